/*
 * Implements the widgets' state, their rectangles, the search for the widget under a point, and
 * actions on widgets by name. Widgets enter the UiSystem's lists when enabled and leave when
 * disabled or destroyed; the tree walks and the pointer test start from those lists. Rectangles
 * are in pixels from the bottom-left and follow from the nearest RectTransform above, or the
 * screen. Setters store the new value before raising their event, so a handler that reads the
 * widget sees the new state.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTree.h"

namespace fw {

namespace {

// Numbers canvases in the order they are made, which decides between equal sortingOrder values.
uint64_t g_canvasSeq = 0;

template <class T>
void AddLive(T* t) {
  World::Get().Ensure<UiSystem>().Add(t);
}
template <class T>
void RemoveLive(T* t) {
  // Leaving must not create a UiSystem merely to remove something from it, hence Current and not
  // Ensure.
  if (UiSystem* ui = UiSystem::Current()) ui->Remove(t);
}
const std::vector<Canvas*> kNoCanvases;
const std::vector<Dropdown*> kNoDropdowns;
const std::vector<InputField*> kNoFields;

// Exact-type look-up: much cheaper than dynamic_cast in the per-frame walks of the UI tree.
template <class T>
T* Exact(const GameObject* go) {
  for (auto& c : go->components()) {
    const Component& comp = *c;
    // Matches T itself and not classes derived from it.
    if (typeid(comp) == typeid(T)) return static_cast<T*>(c.get());
  }
  return nullptr;
}

Rect ScreenRect() { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

const RectTransform* ParentRectTransform(const Component* c) {
  // Objects without a RectTransform are passed over, so a plain grouping object does not change
  // the layout below it.
  for (Transform* t = c->transform() ? c->transform()->parent() : nullptr; t; t = t->parent())
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

bool HasCanvasAbove(const GameObject* go) {
  for (Transform* t = go->transform()->parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

// Byte length of the UTF-8 sequence that starts with `c` (1 for stray bytes).
size_t SeqLen(unsigned char c) {
  // The lead byte tells the length: 0xE3 starts a sequence of 3 bytes. A continuation byte (0x80
  // to 0xBF) falls through to 1, so a walk over malformed text still moves on.
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Counts the bytes that are not continuation bytes (10xxxxxx): "aあ" is 61 E3 81 82, which gives 2.
int Utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// ------------------------------------------------------------------ Canvas

Canvas::Canvas() : seq_(++g_canvasSeq) {}
// A copy keeps the sortingOrder but takes a number of its own, so no two canvases compare as
// equal.
Canvas::Canvas(const Canvas& o) : Component(o), sortingOrder(o.sortingOrder), seq_(++g_canvasSeq) {}
// Without this the UiSystem's list would keep a pointer to a destroyed canvas.
Canvas::~Canvas() { OnDisable(); }

void Canvas::OnEnable() { AddLive(this); }
void Canvas::OnDisable() { RemoveLive(this); }

std::vector<Canvas*> Canvas::shown() {
  std::vector<Canvas*> out;
  UiSystem* ui = UiSystem::Current();
  for (Canvas* c : ui ? ui->canvases() : kNoCanvases)
    if (c->live()) out.push_back(c);
  // Lowest first, so that drawing in this order puts higher canvases on top. std::sort does not
  // keep the order of equal items; seq_ makes the result the same from frame to frame.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->seq_ < b->seq_;
  });
  return out;
}

// ------------------------------------------------------------------ RectTransform

Rect RectTransform::parentRect() const {
  if (const RectTransform* p = ParentRectTransform(this)) return p->screenRect();
  return ScreenRect();
}

Rect RectTransform::screenRect() const {
  // Climbs through the parents on each call. Walks over a whole tree use RectIn with the parent's
  // rectangle already at hand.
  const RectTransform* parent = ParentRectTransform(this);
  // A top-level canvas covers the screen whatever its own numbers say.
  if (!parent && GetComponent<Canvas>()) return ScreenRect();
  return RectIn(parent ? parent->screenRect() : ScreenRect());
}

// In a parent of {0, 0, 800, 600}, anchors and pivot at (0.5, 0.5), sizeDelta (200, 100) and
// anchoredPosition (0, 50) put the pivot at (400, 350) and give {300, 300, 200, 100}.
Rect RectTransform::RectIn(const Rect& p) const {
  const Vec2 pmin{p.x, p.y}, psize{p.width, p.height};
  const Vec2 amin = pmin + anchorMin * psize;
  const Vec2 amax = pmin + anchorMax * psize;
  // sizeDelta is the whole size when the two anchors meet; when they are apart it is what is added
  // to the span between them.
  const Vec2 size = (amax - amin) + sizeDelta;
  const Vec2 pivotPos = amin + (amax - amin) * pivot + anchoredPosition;
  const Vec2 corner = pivotPos - pivot * size;
  return {corner.x, corner.y, size.x, size.y};
}

// The same size, measured from the pivot: 200 by 100 with a centred pivot gives {-100, -50, 200,
// 100}.
Rect RectTransform::rect() const {
  const Rect r = screenRect();
  return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

// Takes y downwards from the parent's top, while layout runs upwards, hence the minus. In a parent
// 600 high, y = 10 and h = 40 span 550 to 590.
void RectTransform::SetTopLeft(float x, float y, float w, float h) {
  anchorMin = anchorMax = pivot = {0, 1};
  anchoredPosition = {x, -y};
  sizeDelta = {w, h};
}

void RectTransform::Stretch(float margin) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  // The margin comes off both sides: 10 in a parent 800 wide leaves 780, starting at x = 10.
  sizeDelta = {-2 * margin, -2 * margin};
}

// ------------------------------------------------------------------ Button, Toggle, Dropdown

void Button::Click() {
  // Checked here as well as by the callers, so a direct call on a disabled button raises nothing.
  if (IsInteractable()) onClick.Invoke();
}

void Toggle::Awake() { ShowGraphics(); }
void Toggle::Start() { ShowGraphics(); }

void Toggle::ShowGraphics() {
  if (onGraphic) onGraphic->SetActive(isOn_);
  if (offGraphic) offGraphic->SetActive(!isOn_);
}

void Toggle::SetIsOn(bool v) {
  // Setting the same value raises no event, so a handler that sets the toggle to its current value
  // does not loop.
  if (v == isOn_) return;
  isOn_ = v;
  ShowGraphics();
  onValueChanged.Invoke();
}

void Toggle::SetIsOnWithoutNotify(bool v) {
  isOn_ = v;
  ShowGraphics();
}

Dropdown::~Dropdown() { RemoveLive(this); }
void Dropdown::OnEnable() { AddLive(this); }
void Dropdown::OnDisable() {
  // Closed on disabling, so that the list is not still open when the drop-down is enabled again.
  expanded = false;
  RemoveLive(this);
}

void Dropdown::SetValue(int v) {
  // An index outside the options is ignored, not clamped, and choosing the current option again
  // raises nothing.
  if (v < 0 || v >= static_cast<int>(options.size()) || v == value_) return;
  value_ = v;
  onValueChanged.Invoke();
}

void Dropdown::SetValueWithoutNotify(int v) {
  if (v < 0 || v >= static_cast<int>(options.size())) return;
  value_ = v;
}

Rect Dropdown::listRect() const {
  const auto* rt = GetComponent<RectTransform>();
  const Rect r = rt ? rt->screenRect() : Rect{};
  // One row of the box's height per option. A box at y = 100, 30 high, with 5 options needs 150:
  // below would reach -50, so on a screen 600 high the list starts at 130, above the box. If
  // neither side has room it stays below.
  const float h = r.height * static_cast<float>(options.size());
  // Below the box; above it when the screen's bottom would cut the list.
  const float y = (r.y - h >= 0 || r.y + r.height + h > Screen::height()) ? r.y - h : r.y + r.height;
  return {r.x, y, r.width, h};
}

Rect Dropdown::optionRect(int index) const {
  const Rect l = listRect();
  const float rowH = options.empty() ? 0 : l.height / static_cast<float>(options.size());
  // Option 0 is the top row. With a list at y = 10 and three rows of 30, option 0 starts at 70 and
  // option 2 at 10.
  return {l.x, l.y + l.height - rowH * static_cast<float>(index + 1), l.width, rowH};
}

int Dropdown::OptionAt(const Vec2& p) const {
  for (int i = 0; i < static_cast<int>(options.size()); ++i)
    if (optionRect(i).Contains(p)) return i;
  return -1;
}

// ------------------------------------------------------------------ InputField

namespace {
std::string Truncated(const std::string& t, int limit) {
  // A limit of 0 or less means no limit. Otherwise whole sequences are counted, so a character is
  // not cut in half: "あいう" with limit 2 keeps 6 bytes.
  if (limit <= 0) return t;
  size_t i = 0;
  for (int n = 0; i < t.size() && n < limit; ++n) i += SeqLen(static_cast<unsigned char>(t[i]));
  return t.substr(0, std::min(i, t.size()));
}
}  // namespace

InputField::~InputField() { RemoveLive(this); }
void InputField::OnEnable() { AddLive(this); }
void InputField::OnDisable() {
  // Focus is dropped without EndEdit, so disabling a field does not raise onEndEdit.
  focused = false;
  RemoveLive(this);
}

void InputField::SetText(const std::string& t) {
  std::string cut = Truncated(t, characterLimit);
  // Compared after the cut: typing into a full field changes nothing and raises no event.
  if (cut == text_) return;
  text_ = std::move(cut);
  onValueChanged.Invoke();
}

void InputField::Append(const std::string& utf8) {
  if (utf8.empty()) return;
  SetText(text_ + utf8);
}

void InputField::Backspace() {
  if (text_.empty()) return;
  // Steps back over continuation bytes to the lead byte, so one press removes a whole code point:
  // all 3 bytes of "あ".
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  onValueChanged.Invoke();
}

void InputField::EndEdit() {
  // Cleared before the event, so a handler may set the focus again and have it stay.
  focused = false;
  onEndEdit.Invoke();
}

// ------------------------------------------------------------------ the shown tree

namespace uitree {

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
      if (!c->enabled()) return false;
      // Only the outermost canvas can confirm that the object is shown. An object with no canvas
      // above or on it counts as not shown.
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
    // Skips the whole subtree and not just this object, since the recursion below is not reached.
    if (auto* nested = Exact<Canvas>(g); nested && !nested->enabled()) continue;
    const auto* rt = Exact<RectTransform>(g);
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
  // The root takes the full screen and ignores its own RectTransform numbers, in line with
  // RectTransform::screenRect.
  const Rect r = ScreenRect();
  out.push_back({root, rt, r});
  CollectBelow(root, r, out);
}

Selectable* SelectableOf(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (auto* s : t->gameObject()->GetComponents<Selectable>())
      if (s->live()) return s;
    if (t->gameObject()->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace uitree

// ------------------------------------------------------------------ EventSystem

Dropdown* EventSystem::ExpandedDropdown() {
  for (Dropdown* d : uitree::LiveDropdowns())
    if (d->expanded && d->live() && uitree::OnShownCanvas(d->gameObject())) return d;
  return nullptr;
}

GameObject* EventSystem::WidgetAt(const Vec2& p) {
  // An open list claims the pointer wherever it is, so PointerOverWidget is true for the whole
  // screen until the list closes.
  if (Dropdown* d = ExpandedDropdown()) return d->gameObject();
  std::vector<Canvas*> canvases = uitree::RootCanvases();
  std::vector<uitree::Node> nodes;
  // Both loops run against the drawing order, so the first hit is the widget drawn on top. A node
  // is tested by its own rectangle alone; parents do not clip their children.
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

bool EventSystem::PointerOverWidget(int fingerId) {
  for (int i = 0; i < Input::touchCount(); ++i) {
    // Touches are matched by finger id because their index is not the id. A finger that is not
    // among the current touches gives false.
    Touch t = Input::GetTouch(i);
    if (t.fingerId == fingerId) return WidgetAt(t.position) != nullptr;
  }
  return false;
}

// ------------------------------------------------------------------ by name

namespace ui {

namespace {
template <class T>
T* Find(const std::string& name) {
  GameObject* go = GameObject::FindByName(name);
  return go ? go->GetComponent<T>() : nullptr;
}
}  // namespace

bool Click(const std::string& name) {
  // A button is tried before a toggle on the same object, and one that is not interactable ends
  // the attempt.
  if (auto* b = Find<Button>(name)) {
    if (!b->IsInteractable()) return false;
    b->Click();
    return true;
  }
  if (auto* t = Find<Toggle>(name)) {
    if (!t->IsInteractable()) return false;
    t->SetIsOn(!t->isOn());
    return true;
  }
  return false;
}

bool Type(const std::string& name, const std::string& text) {
  auto* f = Find<InputField>(name);
  if (!f || !f->IsInteractable()) return false;
  // Replaces the text instead of adding to it, and needs no focus. EndEdit follows even when the
  // text was the same, so onEndEdit is raised either way.
  f->SetText(text);
  f->EndEdit();
  return true;
}

bool Select(const std::string& name, int index) {
  auto* d = Find<Dropdown>(name);
  // The range is checked here because SetValue ignores a bad index silently and the caller is to
  // get false.
  if (!d || !d->IsInteractable() || index < 0 || index >= static_cast<int>(d->options.size())) return false;
  d->SetValue(index);
  d->Hide();
  return true;
}

bool SetToggle(const std::string& name, bool on) {
  auto* t = Find<Toggle>(name);
  if (!t || !t->IsInteractable()) return false;
  // Returns true also when the toggle already had this value, though no event is raised then.
  t->SetIsOn(on);
  return true;
}

}  // namespace ui

}  // namespace fw
