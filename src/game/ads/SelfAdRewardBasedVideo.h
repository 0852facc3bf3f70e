// The program's own stand-in for a rewarded video: a picked image shown for a fixed time with a
// countdown and a skip button; at the end the reward is granted, at once or on the close button.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "game/ads/AdOrientation.h"

namespace fw {
class Button;
class Image;
class Text;
}  // namespace fw

namespace fw::game {

class SelfAdRewardBasedVideo : public Component {
  FW_COMPONENT(SelfAdRewardBasedVideo)
 public:
  using Orientation = HouseAdOrientation;

  using ImageURLPair = FullScreenAdImage;
  struct RewardTypeAmountPair {
    std::string typeName;
    float amount = -1;
  };

  std::vector<ImageURLPair> rbvImageList;
  float displayDuration = 5;  // seconds of real time
  bool autoRewardAfterDisplay = true;
  std::vector<RewardTypeAmountPair> rewardTypeAmountList;
  bool randomized = true;
  Ref<Image> imageHolder;  // its object is the whole display
  Ref<Button> btnRBV;
  Ref<Button> btnSkip;
  Ref<Button> btnClose;
  Ref<Text> txtCountdown;
  Event SelfRewardBasedVideo_Rewarded{"SelfRewardBasedVideo_Rewarded", this};
  Event SelfRewardBasedVideo_Closed{"SelfRewardBasedVideo_Closed", this};

  void Show();
  // Hides the display and stops its countdown and end-of-display wait.
  void Destroy();
  bool IsShowing() const { return isShowing; }
  // Whether the last display ended with the reward.
  bool IsRewarded() const { return rewarded; }
  // The amount of the last entry of that type, or -1 when there is none.
  float RewardAmount(const std::string& typeName) const;
  int CurrentIndex() const { return currentIndex; }

  void Start() override;
  void WriteState(StateWriter& state) const override;

 private:
  void Pick();
  void ShowButtons(bool skip, bool close);
  Routine Countdown(float value);
  Routine EndAfter(float delay);
  void EndOfDisplay();
  void Reward();
  void Skip();
  void OpenCurrentLink();

  RoutineId crtDDCD = 0;
  RoutineId crtDPBAD = 0;
  bool isShowing = false;
  bool rewarded = false;
  Orientation currentOrientation = Orientation::Undefined;
  int currentIndex = -1;
  bool reportedEmpty = false;
  bool reportedNoImage = false;
};

}  // namespace fw::game
