// A scene's interstitial trigger as the in-level screens use it: asked to show, it raises
// InterstitialAds_Completed when the ad is done (at once when there is none to show).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw::game {

class ShowInterstitialAds : public Component {
 public:
  Event InterstitialAds_Completed{"InterstitialAds_Completed", this};
  virtual void Show() = 0;
};

}  // namespace fw::game
