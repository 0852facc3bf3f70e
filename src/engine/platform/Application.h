// The running application: which kind of platform it plays as, its version, quitting, opening
// links in other programs and whether the network can be reached. Main thread only.
#pragma once
#include <string>

#include "engine/platform/Screen.h"  // the screen belongs with the application

struct ifaddrs;

namespace fw {

enum class PlatformKind { DesktopPlayer, DevelopmentEditor, TouchDevice, Other };
enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork, ReachableViaCarrierDataNetwork };

class Application {
 public:
  // Set by the runner from --dev / --touch; the desktop player by default.
  static PlatformKind platform();
  static void SetPlatform(PlatformKind p);
  static bool isMobilePlatform();
  static bool isEditor();
  // The project version, e.g. "0.1.0".
  static std::string version();

  // Asks the runner to end after the current frame.
  static void Quit();
  static bool quitRequested();

  // Hands the URL (or a folder's path), as one argument, to the desktop's URL opener (xdg-open)
  // without a shell and without waiting for it. Empty URLs are ignored. False when the opener could not be started.
  static bool OpenURL(const std::string& url);
  // The program OpenURL hands links and folders to (xdg-open unless a test set another).
  static std::string urlOpener();
  // Program used by OpenURL instead of xdg-open ("" restores it).
  static void SetUrlOpenerForTesting(const std::string& program);

  // Via the local network when an interface other than loopback is up and has an address;
  // looked up at most every two seconds.
  static NetworkReachability internetReachability();
  // Forces the answer of internetReachability; ClearReachabilityForTesting undoes it.
  static void SetReachabilityForTesting(NetworkReachability r);
  static void ClearReachabilityForTesting();
  // The rule applied to a getifaddrs list.
  static NetworkReachability ReachabilityOf(const ifaddrs* list);

  // Back to the start-up state (platform, quit flag, opener, reachability).
  static void ResetForTesting();
};

}  // namespace fw
