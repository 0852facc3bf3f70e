/*
 * Finds the widget under a pointer and operates widgets by object name. The pointer tests both go
 * through WidgetAt, which asks ExpandedDropdown first. The ui functions check IsInteractable and
 * then use the widget's own methods, so listeners are told as they are for a user.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiTree.h"

namespace fw {

Dropdown* EventSystem::ExpandedDropdown() {
  for (Dropdown* d : uitree::LiveDropdowns())
    if (d->expanded && d->live() && uitree::OnShownCanvas(d->gameObject())) return d;
  return nullptr;
}

// Both lists are walked backwards, so the last matching entry wins. Objects without a live graphic
// that has raycastTarget set are passed over; a Text has it off by default, so a button's label
// lets the press reach the button.
GameObject* EventSystem::WidgetAt(const Vec2& p) {
  if (Dropdown* d = ExpandedDropdown()) return d->gameObject();
  std::vector<Canvas*> canvases = uitree::RootCanvases();
  std::vector<uitree::Node> nodes;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    nodes.clear();
    uitree::Collect(*it, nodes);
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
      if (!n->rt || !n->rect.Contains(p)) continue;
      for (auto& c : n->go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && g->live()) return n->go;
    }
  }
  return nullptr;
}

bool EventSystem::PointerOverWidget() {
  const Vec3 m = Input::mousePosition();
  return WidgetAt({m.x, m.y}) != nullptr;
}

// A finger's id is not its index, so the touches are searched; an id that is not touching gives
// false.
bool EventSystem::PointerOverWidget(int fingerId) {
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId == fingerId) return WidgetAt(t.position) != nullptr;
  }
  return false;
}

namespace ui {

namespace {
template <class T>
T* Find(const std::string& name) {
  GameObject* go = GameObject::FindByName(name);
  return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

bool Click(const std::string& name) {
  if (auto* b = Find<Button>(name)) {
    if (!b->IsInteractable()) return false;
    b->Click();
    return true;
  }
  // Reached only when the named object has no Button; a button that is not interactable has
  // already returned false.
  if (auto* t = Find<Toggle>(name)) {
    if (!t->IsInteractable()) return false;
    t->SetIsOn(!t->isOn());
    return true;
  }
  return false;
}

// onEndEdit is raised even when the text stays the same, whereas onValueChanged is not.
bool Type(const std::string& name, const std::string& text) {
  auto* f = Find<InputField>(name);
  if (!f || !f->IsInteractable()) return false;
  f->SetText(text);
  f->EndEdit();
  return true;
}

bool Select(const std::string& name, int index) {
  auto* d = Find<Dropdown>(name);
  // The range is checked here because SetValue ignores a bad index without telling the caller.
  // Choosing the current value still returns true.
  if (!d || !d->IsInteractable() || index < 0 || index >= static_cast<int>(d->options.size())) return false;
  d->SetValue(index);
  d->Hide();
  return true;
}

bool SetToggle(const std::string& name, bool on) {
  auto* t = Find<Toggle>(name);
  if (!t || !t->IsInteractable()) return false;
  t->SetIsOn(on);
  return true;
}

}  // namespace ui

}  // namespace fw
