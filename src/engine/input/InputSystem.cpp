/*
 * In the input phase of a frame, opens Input's new frame and then passes a change of focus on to
 * the live components of active objects.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace fw {

InputSystem::InputSystem(World& world) : System(SystemSlot::Input), world_(world) { Input::ForgetAppliedFrame(); }

InputSystem::~InputSystem() = default;

void InputSystem::Step(Phase phase) {
  if (phase != Phase::Input) return;
  Input::BeginFrameOnce(Screen::height());
  // Negative means no change; 1 is sent as true, any other value as false.
  const int change = Input::focusChange();
  if (change < 0) return;
  // Collected first: a handler may add or destroy components.
  std::vector<RefBase> targets;
  world_.ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (auto& c : go.components())
      if (c->live()) targets.emplace_back(c.get());
  });
  // Checked again just before the call, since an earlier handler may have destroyed it.
  for (auto& t : targets)
    if (auto* c = static_cast<Component*>(t.raw()); c && c->live()) c->OnApplicationFocus(change == 1);
}

}  // namespace fw
