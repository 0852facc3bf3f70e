// The ad facade with its three house ads as scene content: the banner, the interstitial and the
// reward video with their widgets (named for scripts: AdBanner, AdInterstitial, AdClose, AdSkip,
// AdCollect), their entries for the maker's other products, lettered in the player's language.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace fw {
class Scene;
}

namespace fw::game {
class AdSystem;
}

namespace fw::content {

// Adds the facade and its house ads to the scene (for the first scene: the facade then lives
// through every later scene load).
game::AdSystem* AddHouseAds(Scene& s);

// The facade that is already running, or else a new one in this scene (a later first scene's
// own copy then gives way to it).
game::AdSystem* EnsureHouseAds(Scene& s);

// Keeps a canvas shown only while the object it holds is: the banner's canvas is on screen (and
// among the shown screens) only while the banner is up.
class CanvasShownWith : public Component {
  FW_COMPONENT(CanvasShownWith)
 public:
  Ref<GameObject> content;
  void Start() override;
  void LateUpdate() override;

 private:
  void Follow();
};

// Letters the house ads in the language of the localisation manager: the pictures and the
// buttons' captions follow a change of language.
class HouseAdLettering : public Component {
  FW_COMPONENT(HouseAdLettering)
 public:
  int LetteredIn() const { return lettered; }

  void Start() override;
  void Update() override;

 private:
  void Letter(int language);
  int lettered = -1;
  bool textsReady = false;
};

}  // namespace fw::content
