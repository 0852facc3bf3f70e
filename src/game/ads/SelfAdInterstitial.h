// The program's own interstitial: a full-screen panel with a picked image, a tap area that opens
// the entry's link and a close button; it reports the close through SelfInterstitial_Closed.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Texture.h"
#include "game/ads/AdOrientation.h"

namespace fw {
class Button;
class GameObject;
class Image;
}  // namespace fw

namespace fw::game {

class SelfAdInterstitial : public Component {
  FW_COMPONENT(SelfAdInterstitial)
 public:
  using Orientation = HouseAdOrientation;

  using ImageURLPair = FullScreenAdImage;

  std::vector<ImageURLPair> interstitialImageList;
  bool randomized = true;
  Ref<GameObject> panelInterstitial;
  Ref<Image> imageHolder;
  Ref<Button> btnInterstitial;
  Ref<Button> btnClose;
  Event SelfInterstitial_Closed{"SelfInterstitial_Closed", this};

  void Show();
  // Hides the panel; the ad can be shown again.
  void Destroy();
  bool IsShowing() const { return isShowing; }
  int CurrentIndex() const { return currentIndex; }

  void Start() override;
  void Update() override;
  void WriteState(StateWriter& state) const override;

 private:
  void Pick(bool forced);
  void Close();
  void OpenCurrentLink();

  bool isShowing = false;
  Orientation currentOrientation = Orientation::Undefined;
  int currentIndex = -1;
  bool reportedEmpty = false;
  bool reportedNoImage = false;
};

}  // namespace fw::game
