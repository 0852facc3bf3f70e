/*
 * Builds a small UI scene under one canvas for a drawing test and lets the test change it
 * afterwards by object name. BuildLabelScene returns the boxes it placed things by, so the caller
 * can look at the same pixels without repeating the numbers. RepaintPicture and SetLabel find
 * their objects by the names given in the builder, so it must have run first and the names must
 * match.
 */
#include "UiGlScene.h"

#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace uigl {

using namespace fw;

namespace {
GameObject* Rectangle(Scene& s, const char* name, GameObject* parent, const Box& b) {
  GameObject* go = s.CreateObject(name, parent->transform());
  go->AddComponent<RectTransform>()->SetTopLeft(static_cast<float>(b.x), static_cast<float>(b.y),
                                                static_cast<float>(b.w), static_cast<float>(b.h));
  return go;
}
Text* Label(Scene& s, const char* name, GameObject* parent, const Box& b, const char* text) {
  auto* t = Rectangle(s, name, parent, b)->AddComponent<Text>();
  t->text = text;
  t->fontSize = 32;
  t->color = Color{1, 1, 1, 1};
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}
}  // namespace

LabelScene BuildLabelScene(Scene& s) {
  LabelScene L;
  L.chinese = {20, 20, 180, 50};
  L.japanese = {220, 20, 180, 50};
  L.question = {20, 90, 180, 50};
  L.picture = {220, 90, 80, 80};
  L.field = {20, 180, 300, 40};
  GameObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  // Made before its siblings, so that the labels, the picture and the field lie over it.
  auto* back = Rectangle(s, "Back", canvas, {0, 0, 480, 240})->AddComponent<Image>();
  back->color = Color{0, 0, 0, 1};
  Label(s, "Chinese", canvas, L.chinese, "中文字");
  Label(s, "Japanese", canvas, L.japanese, "日本語");
  Label(s, "Question", canvas, L.question, "???");
  auto tex = Texture::Create(4, 4, "halves");
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, y >= 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});  // rows from the bottom
  // Clamping keeps samples at the red top edge from wrapping round to the blue bottom rows.
  tex->wrap = TextureWrap::Clamp;
  Rectangle(s, "Picture", canvas, L.picture)->AddComponent<Image>()->sprite = tex;
  auto* field = Rectangle(s, "Field", canvas, L.field)->AddComponent<InputField>();
  field->placeholder = "名前";
  return L;
}

void RepaintPicture(Scene& s) {
  auto* img = s.Find("Picture")->GetComponent<Image>();
  // The sprite stays the same texture object; its pixels change in place.
  img->sprite->Fill(Color{0, 1, 0, 1});
}

void SetLabel(Scene& s, const char* object, const char* text) { s.Find(object)->GetComponent<Text>()->text = text; }

}  // namespace uigl
