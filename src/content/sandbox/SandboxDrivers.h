// Small scene drivers of the sandbox scene: things that move, cycle and step so that every part
// of the engine has something to show.
#pragma once
#include "engine/core/Component.h"

namespace fw {
class Dropdown;
class InputField;
class Toggle;
class Text;
}

namespace fw::game {
class AssignTextureController;
class ShowRewardBasedVideoAds;
class FPCameraController;
class TaxiFlag;
}

namespace fw::content {

using namespace fw::game;

// Drives its object round a circle, facing where it goes.
class SandboxOrbiter : public Component {
  FW_COMPONENT(SandboxOrbiter)
 public:
  Vec3 center{0, 0, 0};
  float radius = 30;
  float degreesPerSecond = 20;
  float phase = 0;
  void Update() override;
};

// Shows the taxi sign's three statuses in the three languages, one after another.
class SandboxFlagCycler : public Component {
  FW_COMPONENT(SandboxFlagCycler)
 public:
  Ref<TaxiFlag> flag;
  float secondsPerStep = 1.5f;
  int step = 0;
  void Start() override;
  void ShowStep();
};

// Key C (or the "Next View" button) steps the main camera through its views; B goes back to the base.
class SandboxViewKeys : public Component {
  FW_COMPONENT(SandboxViewKeys)
 public:
  Ref<FPCameraController> controller;
  Ref<GameObject> followTarget;
  void Update() override;
  void NextView();
};

// Steps a texture controller to its next texture, for a periodic action's start event.
class SandboxTextureStepper : public Component {
  FW_COMPONENT(SandboxTextureStepper)
 public:
  Ref<AssignTextureController> controller;
  void Step();
};

// Loads the first language as soon as the scene is created.
class SandboxLanguageLoader : public Component {
  FW_COMPONENT(SandboxLanguageLoader)
 public:
  std::string fileName = "Fareway_en.json";
  void Awake() override;
};

// Tells the trace what the pointer, keys and fingers are doing and what the demo widgets hold, so
// that an unattended run can see its script arrive.
class SandboxInputEcho : public Component {
  FW_COMPONENT(SandboxInputEcho)
 public:
  Ref<Toggle> toggle;
  Ref<Dropdown> dropdown;
  Ref<InputField> field;
  void WriteState(StateWriter& state) const override;
};

// Counts what the reward-video trigger grants, so that the reward can be seen.
class SandboxRewardCounter : public Component {
  FW_COMPONENT(SandboxRewardCounter)
 public:
  Ref<ShowRewardBasedVideoAds> trigger;
  Ref<Text> label;
  int coins = 0;
  void Start() override;
  void Rewarded();
  void Skipped();
};

}  // namespace fw::content
