/*
 * Turns rectangles given in design pixels into anchored scene objects and builds the widgets on
 * top of them. Node creates an object and lets Hung place it; Panel, Label, MakeButton and
 * IconToggle start from Node, and Caption is a Label with a localisation key. Strip and MakeCanvas
 * set up their rectangles themselves. The sizes written here are unscaled: the ScreenFit that
 * MakeCanvas puts on the root scales them later.
 */
#include "content/screens/ScreenBuilder.h"

#include "content/screens/ScreenFit.h"
#include "engine/core/Scene.h"
#include "game/screens/LocalizedText.h"
#include "game/screens/ToggleImage.h"

namespace fw::content {

// Except for Fill, both anchors and the pivot share one point, so sizeDelta is the plain size and
// the offset runs from that point. The engine's y grows upwards, hence -y where y counts
// downwards, and -x on the right-hand side: TopRight with x 30 and y 20 gives (-30, -20). Centre
// counts y downwards too, so y -40 lies above the middle. Fill does not use x and y.
RectTransform* Hung(GameObject* g, Hang h, float x, float y, float w, float hgt) {
  auto* rt = g->AddComponent<RectTransform>();
  rt->sizeDelta = {w, hgt};
  switch (h) {
    case Hang::TopLeft:
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
      rt->anchoredPosition = {x, -y};
      break;
    case Hang::Top:
      rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1};
      rt->anchoredPosition = {x, -y};
      break;
    case Hang::TopRight:
      rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
      rt->anchoredPosition = {-x, -y};
      break;
    case Hang::Centre:
      rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
      rt->anchoredPosition = {x, -y};
      break;
    case Hang::BottomLeft:
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
      rt->anchoredPosition = {x, y};
      break;
    case Hang::Bottom:
      rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0};
      rt->anchoredPosition = {x, y};
      break;
    case Hang::BottomRight:
      rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};
      rt->anchoredPosition = {-x, y};
      break;
    case Hang::Fill:
      rt->Stretch(0);
      break;
  }
  return rt;
}

GameObject* ScreenBuilder::Node(Transform* parent, const std::string& name, Hang h, float x, float y, float w,
                                float hgt) {
  GameObject* g = s.CreateObject(name, parent);
  Hung(g, h, x, y, w, hgt);
  return g;
}

Image* ScreenBuilder::Panel(Transform* parent, const std::string& name, Hang h, float x, float y, float w, float hgt,
                            const Color& c) {
  auto* img = Node(parent, name, h, x, y, w, hgt)->AddComponent<Image>();
  img->color = c;
  img->raycastTarget = false;  // a backdrop is not a control: taps go through to the city
  return img;
}

// With the pivot at the lower left, the position is the lower corner's offset, and sizeDelta is
// what is added to the span between the anchors. With anchors (0, 0) and (1, 0), lo (10, 10) and
// hi (-10, 50), sizeDelta is (-20, 40): 20 narrower than the parent and 40 high.
Image* ScreenBuilder::Strip(Transform* parent, const std::string& name, Vec2 anchorLo, Vec2 anchorHi, Vec2 lo,
                           Vec2 hi, const Color& c) {
  GameObject* g = s.CreateObject(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = anchorLo;
  rt->anchorMax = anchorHi;
  rt->pivot = {0, 0};
  rt->anchoredPosition = lo;
  rt->sizeDelta = hi - lo;
  auto* img = g->AddComponent<Image>();
  img->color = c;
  img->raycastTarget = false;
  return img;
}

Text* ScreenBuilder::Label(Transform* parent, const std::string& name, Hang h, float x, float y, float w, float hgt,
                           int size, const Color& c, TextAnchor a, const std::string& text) {
  auto* t = Node(parent, name, h, x, y, w, hgt)->AddComponent<Text>();
  t->fontSize = size;
  t->color = c;
  t->alignment = a;
  t->text = text;
  return t;
}

Text* ScreenBuilder::Caption(Transform* parent, const std::string& key, const std::string& english, Hang h, float x,
                             float y, float w, float hgt, int size, const Color& c, TextAnchor a) {
  Text* t = Label(parent, "Caption " + key, h, x, y, w, hgt, size, c, a, english);
  t->gameObject()->AddComponent<game::LocalizedText>()->key = key;
  return t;
}

Button* ScreenBuilder::MakeButton(Transform* parent, const std::string& name, const std::string& key,
                                  const std::string& english, Hang h, float x, float y, float w, float hgt, int size,
                                  const Color& c) {
  GameObject* g = Node(parent, name, h, x, y, w, hgt);
  auto* b = g->AddComponent<Button>();
  b->color = c;
  Text* label = Caption(g->transform(), key, english, Hang::Fill, 0, 0, 0, 0, size, kInk, TextAnchor::MiddleCenter);
  // Caption has just named this object after its key, so the name is replaced to follow the button
  // instead.
  label->gameObject()->SetName(name + " Label");
  return b;
}

game::ToggleImage* ScreenBuilder::IconToggle(Transform* parent, const std::string& name, TexturePtr on, TexturePtr off,
                                             Hang h, float x, float y, float side) {
  GameObject* g = Node(parent, name, h, x, y, side, side);
  auto* back = g->AddComponent<Image>();
  back->color = kPanel;
  auto* t = g->AddComponent<game::ToggleImage>();
  t->color = Color(1, 1, 1, 1);
  // Both pictures fill the same square with a margin of 12 % of its side, 6 pixels for a side of
  // 50. They ignore taps, so that a tap on a picture is left to the toggle beneath.
  for (int i = 0; i < 2; ++i) {
    GameObject* pic = s.CreateObject(i == 0 ? "ImageOn" : "ImageOff", g->transform());
    pic->AddComponent<RectTransform>()->Stretch(side * 0.12f);
    auto* img = pic->AddComponent<Image>();
    img->sprite = i == 0 ? on : off;
    img->preserveAspect = true;
    img->raycastTarget = false;
  }
  return t;
}

// The object gets no parent, so each canvas is a root of its own, and sortingOrder decides which
// one lies above another.
Canvas* ScreenBuilder::MakeCanvas(const std::string& name, int order, float minScale) {
  GameObject* root = s.CreateObject(name);
  root->AddComponent<RectTransform>()->Stretch(0);
  auto* c = root->AddComponent<Canvas>();
  c->sortingOrder = order;
  root->AddComponent<ScreenFit>()->minScale = minScale;
  return c;
}

}  // namespace fw::content
