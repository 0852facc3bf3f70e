// A scene's reward-video trigger: asked to show, it raises RewardBasedVideo_Rewarded when the
// reward is granted (at once when no video can be shown) or RewardBasedVideo_Closed on a skip.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw::game {

class ShowRewardBasedVideoAds : public Component {
  FW_COMPONENT(ShowRewardBasedVideoAds)
 public:
  // Kept with the trigger: the facade's reward-video operations take no name.
  std::string adUnitName = "Refill Health and Ammo";
  bool forcedLoadOnStart = false;
  bool forcedLoadOnBecameVisible = true;
  Event RewardBasedVideo_Rewarded{"RewardBasedVideo_Rewarded", this};
  Event RewardBasedVideo_Closed{"RewardBasedVideo_Closed", this};

  void Show();
  void ReloadRBV();
  bool IsLoaded() const;
  void SetAdUnitName(const std::string& n) { adUnitName = n; }
  const std::string& GetAdUnitName() const { return adUnitName; }

  void Start() override;
  void OnBecameVisible() override;

 private:
  void Subscribe(bool on);
  void OnRewarded();
  void OnClosed();
};

}  // namespace fw::game
