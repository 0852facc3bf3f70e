/*
 * Turns the frame's mouse and keyboard input into widget actions, and holds the lists of enabled
 * widgets that the tree walks read. A press is settled first: an open drop-down takes it,
 * otherwise the Selectable under the pointer flips, opens, gains focus or is remembered as the
 * held button. A release then clicks that button, and typing comes last, so it reaches a field
 * focused by a press in the same frame.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/PointerList.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiTree.h"
#include "engine/ui/Widgets.h"

namespace fw {

UiSystem::UiSystem(World& /*world*/) : System(SystemSlot::Ui) { Input::ForgetAppliedFrame(); }

UiSystem::~UiSystem() = default;


void UiSystem::Add(Canvas* c) { AddOnce(canvases_, c); }
void UiSystem::Remove(Canvas* c) { EraseAll(canvases_, c); }
void UiSystem::Add(Dropdown* d) { AddOnce(dropdowns_, d); }
void UiSystem::Remove(Dropdown* d) { EraseAll(dropdowns_, d); }
void UiSystem::Add(InputField* f) { AddOnce(inputFields_, f); }
void UiSystem::Remove(InputField* f) { EraseAll(inputFields_, f); }

namespace {

// Focused fields on shown canvases; every other focus is dropped by a press.
std::vector<InputField*> FocusedFields() {
  // A separate list, so handlers run by EndEdit may enable or disable fields without upsetting the
  // caller's loop.
  std::vector<InputField*> out;
  for (InputField* f : uitree::LiveInputFields())
    if (f->focused && f->live() && uitree::OnShownCanvas(f->gameObject())) out.push_back(f);
  return out;
}

}  // namespace

void UiSystem::Step(Phase phase) {
  if (phase != Phase::Input) return;
  // Whichever input-phase system runs first applies this frame's input.
  Input::BeginFrameOnce(Screen::height());
  const Vec3 m = Input::mousePosition();
  const Vec2 p{m.x, m.y};

  if (Input::GetButtonDown("Fire1")) {
    pressed_ = nullptr;
    pressedRef_ = RefBase();
    if (Dropdown* open = EventSystem::ExpandedDropdown()) {
      // The open list takes the press: an option chooses, anywhere else just closes it.
      const int i = open->OptionAt(p);
      // The option was looked up while the list was open; closing comes before SetValue, so
      // onValueChanged handlers run after it.
      open->Hide();
      if (i >= 0 && open->IsInteractable()) open->SetValue(i);
    } else {
      Selectable* s = uitree::SelectableOf(EventSystem::WidgetAt(p));
      for (InputField* f : FocusedFields())
        if (f != s) f->EndEdit();
      if (s && s->IsInteractable()) {
        if (auto* b = dynamic_cast<Button*>(s)) {
          pressed_ = b->gameObject();
          pressedRef_ = RefBase(b);
        } else if (auto* t = dynamic_cast<Toggle*>(s)) {
          t->SetIsOn(!t->isOn());
        } else if (auto* d = dynamic_cast<Dropdown*>(s)) {
          d->Show();
        } else if (auto* f = dynamic_cast<InputField*>(s)) {
          f->focused = true;
        }
      }
    }
  }

  if (Input::GetButtonUp("Fire1")) {
    auto* b = static_cast<Button*>(pressedRef_.raw());
    // The widget under the pointer is looked up again, so sliding off the button before letting go
    // cancels the click.
    if (b && uitree::SelectableOf(EventSystem::WidgetAt(p)) == b) b->Click();
    pressed_ = nullptr;
    pressedRef_ = RefBase();
  }

  // Typing goes to the focused field.
  const std::string& typed = Input::inputString();
  const bool back = Input::GetKeyDown(KeyCode::Backspace);
  const bool enter = Input::GetKeyDown(KeyCode::Return);
  if (typed.empty() && !back && !enter) return;
  for (InputField* f : FocusedFields()) {
    if (!f->IsInteractable()) continue;
    // Text goes in before the keys act: "ab" and Backspace in one frame leave "a" added when no
    // limit cuts it.
    f->Append(typed);
    if (back) f->Backspace();
    if (enter) f->EndEdit();
    break;
  }
}

}  // namespace fw
