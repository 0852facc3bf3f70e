// The program's own banner ad: an image holder with a button on the ad facade's object. While
// shown it rotates its banner images, fits the screen and opens the product's store page on a tap.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "game/ads/AdOrientation.h"

namespace fw {
class Button;
class Image;
class RectTransform;
}  // namespace fw

namespace fw::game {

class SelfAdBanner : public Component {
  FW_COMPONENT(SelfAdBanner)
 public:
  using Orientation = HouseAdOrientation;

  struct ImageURLPair {
    TexturePtr sprite;
    std::string prodName;  // the advertised product's store id
  };

  std::string GooglePlayURLPrefix = "market://details?id=";
  std::vector<ImageURLPair> bannerImageList;
  float updatePeriod = 20;  // seconds of real time per banner
  bool randomized = true;
  Ref<Image> imageHolder;  // its object is the whole banner
  Ref<Button> btnBanner;
  int horizontalMargin = 5;
  int verticalMargin = 5;
  float portraitHeightBoundRatio = 0.2f;
  float portraitWidthBoundRatio = 0.99f;
  float landscapeHeightBoundRatio = 0.15f;
  float landscapeWidthBoundRatio = 0.45f;

  void Show();
  // Hides the banner; it can be shown again.
  void Destroy();
  bool IsShowing() const { return isShowing; }

  // The size the holder gets on a screen of that extent (any order of width and height), for a
  // holder laid out at sceneW x sceneH.
  Vec2 FittedSize(Orientation o, int screenW, int screenH, float sceneW, float sceneH) const;

  int CurrentIndex() const { return currentIndex; }
  Orientation CurrentOrientation() const { return currentOrientation; }

  void Start() override;
  void Update() override;
  void WriteState(StateWriter& state) const override;

 private:
  void FitToScreen();
  void RunContentTimer();
  void UpdateContent();
  void OpenCurrentStorePage();

  Ref<RectTransform> rectXformImageHolder;
  float sceneWidth = 0, sceneHeight = 0;
  Orientation currentOrientation = Orientation::Undefined;
  bool isShowing = false;
  float contentTimer = 0;
  int currentIndex = -1;
  bool reportedEmpty = false;
  bool reportedNoImage = false;
};

}  // namespace fw::game
