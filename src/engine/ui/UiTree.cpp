/*
 * Finds which objects of the UI are shown and where they lie. RootCanvases picks the outermost
 * canvases, and Collect flattens one of them into nodes, handing the parent's rectangle down so
 * that a child's takes one step instead of a climb to the root. SelectableOf and OnShownCanvas go
 * the other way, from an object up towards its canvas. The live lists are borrowed from the
 * current UiSystem.
 */
#include "engine/ui/UiTree.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {
// The look-ups below return references, so the empty result has to outlive the call.
const std::vector<Dropdown*> kNoDropdowns;
const std::vector<InputField*> kNoFields;

// Exact-type look-up: much cheaper than dynamic_cast in the per-frame walks of the UI tree.
template <class T>
T* Exact(const GameObject* go) {
  // typeid gives the object's dynamic type, so a class derived from T does not match.
  for (auto& c : go->components()) {
    const Component& comp = *c;
    if (typeid(comp) == typeid(T)) return static_cast<T*>(c.get());
  }
  return nullptr;
}

}  // namespace

namespace uitree {

Rect ScreenRect() { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

bool HasCanvasAbove(const GameObject* go) {
  for (Transform* t = go->transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

const std::vector<Dropdown*>& LiveDropdowns() {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->dropdowns() : kNoDropdowns;
}
const std::vector<InputField*>& LiveInputFields() {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->inputFields() : kNoFields;
}

bool OnShownCanvas(const GameObject* go) {
  if (!go || !go->activeInHierarchy()) return false;
  for (const Transform* t = go->transform(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>()) {
      // One disabled canvas on the way up is enough to hide the object. An enabled nested canvas
      // settles nothing, and the climb goes on to the outermost.
      if (!c->enabled()) return false;
      if (!HasCanvasAbove(t->gameObject())) return true;
    }
  return false;
}

std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Canvas::shown())
    if (!HasCanvasAbove(c->gameObject())) out.push_back(c);
  return out;
}

namespace {
void CollectBelow(GameObject* go, const Rect& rect, std::vector<Node>& out) {
  for (Transform* ch : go->transform()->children()) {
    GameObject* g = ch->gameObject();
    if (!g->activeInHierarchy()) continue;
    if (auto* nested = Exact<Canvas>(g); nested && !nested->enabled()) continue;
    const auto* rt = Exact<RectTransform>(g);
    // An object without a rectangle passes its parent's on to its own children.
    const Rect r = rt ? rt->RectIn(rect) : rect;
    out.push_back({g, rt, r});
    CollectBelow(g, r, out);
  }
}
}  // namespace

void Collect(const Canvas* c, std::vector<Node>& out) {
  GameObject* root = c->gameObject();
  if (!root || !root->activeInHierarchy()) return;
  const auto* rt = Exact<RectTransform>(root);
  const Rect r = ScreenRect();
  out.push_back({root, rt, r});
  CollectBelow(root, r, out);
}

Selectable* SelectableOf(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (auto* s : t->gameObject()->GetComponents<Selectable>())
      if (s->live()) return s;
    // The canvas's own object has been tried by now; a Selectable further up does not receive
    // presses made inside this canvas.
    if (t->gameObject()->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace uitree

}  // namespace fw
