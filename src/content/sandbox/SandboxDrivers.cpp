/*
 * Independent little components that turn time, keys and ad events into motion, calls on other
 * components or trace output. They share no state with one another. Referenced objects are checked
 * at each use, so an unset reference skips its effect and the rest of the scene runs on.
 */
#include "content/sandbox/SandboxDrivers.h"

#include <string>

#include "engine/ui/Widgets.h"
#include "game/ads/AdSystem.h"
#include "game/ads/SelfAdRewardBasedVideo.h"
#include "game/ads/ShowRewardBasedVideoAds.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/StateWriter.h"
#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"
#include "game/cameras/FPCameraController.h"
#include "game/props/AssignTextureController.h"
#include "game/screens/LocalizationManager.h"
#include "game/vehicles/TaxiFlag.h"

namespace fw::content {

void SandboxOrbiter::Update() {
  // The phase is in degrees; 0 lies on +z and a positive speed heads towards +x. At 20 degrees a
  // second a full circle takes 18 seconds.
  phase += degreesPerSecond * Time::deltaTime();
  float a = phase * kDeg2Rad;
  Vec3 p = center + Vec3(std::sin(a), 0, std::cos(a)) * radius;
  // Tangent of the circle in the direction of travel.
  Vec3 dir = degreesPerSecond >= 0 ? Vec3(std::cos(a), 0, -std::sin(a)) : Vec3(-std::cos(a), 0, std::sin(a));
  transform()->SetPosition(p);
  transform()->SetRotation(math::LookRotation(dir));
}

void SandboxFlagCycler::Start() {
  // Shows step 0 at once, as the repeat first fires after secondsPerStep.
  ShowStep();
  RepeatEvery([this] {
    ++step;
    ShowStep();
  }, secondsPerStep, secondsPerStep, "ShowStep");
}

void SandboxFlagCycler::ShowStep() {
  if (TaxiFlag* f = flag.get()) {
    // The status changes on each step and the language on every third: step 4 gives status 1 in
    // language 1, and step 9 is back at 0 and 0.
    int status = step % 3;
    int language = (step / 3) % 3;
    f->SetFlag(static_cast<TaxiFlag::FlagStatus>(status), language);
  }
}

void SandboxViewKeys::Update() {
  if (Input::GetKeyDown(KeyCode::C)) NextView();
  if (Input::GetKeyDown(KeyCode::B))
    if (FPCameraController* c = controller.get()) c->ResetAnchor();
}

void SandboxViewKeys::NextView() {
  FPCameraController* c = controller.get();
  if (!c) return;
  // The base view has no successor: leave it for the follow view first.
  if (c->IsAnchoredAtBase() || c->GetCurrentView() == FPCameraController::View::Base) {
    if (GameObject* t = followTarget.get()) c->FollowObject(t);
  } else {
    c->ShuffleViews();
  }
}

void SandboxTextureStepper::Step() {
  if (AssignTextureController* c = controller.get()) c->GoNext(false);
}

void SandboxLanguageLoader::Awake() {
  if (LocalizationManager* m = LocalizationManager::instance.get()) m->LoadLocalizedText(fileName);
}

void SandboxInputEcho::WriteState(StateWriter& state) const {
  StateScope scope(state, "input");
  state.Set("pointer", Input::mousePosition());
  state.Set("mouseDown", Input::GetMouseButton(0));
  state.Set("touches", Input::touchCount());
  std::vector<std::string> held;
  // Counts up from KeyCode::A, so the letter codes must be consecutive; held keys are reported in
  // lower case.
  for (int i = 0; i < 26; ++i)
    if (Input::GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i))) held.emplace_back(1, char('a' + i));
  state.SetStrings("keysHeld", held);
  // A widget that is not set leaves its key out of the state instead of writing a default.
  if (const Toggle* t = toggle.get()) state.Set("toggle", t->isOn());
  if (const Dropdown* d = dropdown.get()) state.Set("dropdown", d->value());
  if (const InputField* f = field.get()) state.Set("field", f->text());
}

void SandboxRewardCounter::Start() {
  if (ShowRewardBasedVideoAds* t = trigger.get()) {
    t->RewardBasedVideo_Rewarded.AddListener(this, &SandboxRewardCounter::Rewarded);
    t->RewardBasedVideo_Closed.AddListener(this, &SandboxRewardCounter::Skipped);
  }
}

void SandboxRewardCounter::Rewarded() {
  AdSystem* ads = AdSystem::instance.get();
  const SelfAdRewardBasedVideo* video = ads ? ads->HouseRewardVideo() : nullptr;
  // The -1 stands for no house video. It and a reward of 0 or less fall back to 10 coins, while a
  // positive amount loses its fraction: 2.5 adds 2.
  const float amount = video ? video->RewardAmount("coins") : -1;
  coins += amount > 0 ? static_cast<int>(amount) : 10;
  if (Text* t = label.get()) t->text = "Coins: " + std::to_string(coins);
}

void SandboxRewardCounter::Skipped() {
  // The total stays as it was; the note goes away when the next reward rewrites the label.
  if (Text* t = label.get()) t->text = "Coins: " + std::to_string(coins) + " (skipped)";
}

}  // namespace fw::content
