// The screen as the game sees it: size in pixels, the wanted orientation, the device's
// orientation and the display sleep setting. The window (or the headless runner) sets the size
// and reads displaySleep() to decide whether the screen saver may start. Main thread only.
#pragma once

namespace fw {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

struct DisplaySleep {
  static constexpr int Never = -1;
  static constexpr int System = -2;
};

class Screen {
 public:
  static int width();
  static int height();
  // Non-positive sizes are ignored.
  static void SetSize(int w, int h);

  static ScreenOrientation orientation();
  static void SetOrientation(ScreenOrientation o);

  // On the desktop it follows the screen's shape: landscape-left when width >= height, else
  // portrait. A device backend may report the real one with SetDeviceOrientation (Unknown
  // goes back to the shape rule).
  static DeviceOrientation deviceOrientation();
  static void SetDeviceOrientation(DeviceOrientation o);

  // DisplaySleep::Never, DisplaySleep::System, or seconds before dimming; other
  // negative values are ignored.
  static int displaySleep();
  static void SetDisplaySleep(int t);

  // 1280x720, landscape-left, system sleep setting.
  static void ResetForTesting();
};

}  // namespace fw
