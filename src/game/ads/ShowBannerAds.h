// A scene's banner trigger as the in-level screens use it: resumed while playing, paused while
// the photo frame is up. The house-ad banner trigger fills it in.
#pragma once
#include "engine/core/Component.h"

namespace fw::game {

class ShowBannerAds : public Component {
 public:
  // Clears the paused flag and puts the banner up.
  virtual void Resume() = 0;
  // Sets the paused flag and takes the banner down.
  virtual void Pause() = 0;
};

}  // namespace fw::game
