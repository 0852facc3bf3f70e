// Retained UI widgets: canvases, rectangles, texts, images, buttons, toggles, drop-downs and
// input fields. The window draws them with Dear ImGui; scripts and tests operate them by name.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"

namespace fw {

// The root of a UI tree. Shown while enabled on an active object; higher sortingOrder on top.
class Canvas : public Component {
  FW_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  // Canvases on active objects, enabled, in drawing order (lowest first).
  static std::vector<Canvas*> shown();
};

// Placement relative to the parent rectangle (the screen for a canvas), like the usual UI
// anchors: anchors and pivot normalised with (0, 0) bottom-left, sizes in pixels.
class RectTransform : public Component {
  FW_COMPONENT(RectTransform)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 30};
  // Screen rectangle in pixels from the bottom-left.
  Rect screenRect() const;
  // Convenience: fixed pixel rectangle from the top-left corner of the parent.
  void SetTopLeft(float x, float y, float w, float h);
  // Fills the parent, inset by `margin` pixels.
  void Stretch(float margin = 0);
};

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
  FW_COMPONENT(Text)
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 18;
  TextAnchor alignment = TextAnchor::MiddleLeft;
};

class Image : public Graphic {
  FW_COMPONENT(Image)
 public:
  TexturePtr sprite;
  bool preserveAspect = false;
};

class Selectable : public Graphic {
 public:
  bool interactable = true;
};

class Button : public Selectable {
  FW_COMPONENT(Button)
 public:
  Event onClick{"onClick", this};
  // A press and release on the button (or a script's click).
  void Click();
};

class Toggle : public Selectable {
  FW_COMPONENT(Toggle)
 public:
  // Shown when on / off (either may be empty).
  Ref<GameObject> onGraphic;
  Ref<GameObject> offGraphic;
  bool isOn() const { return isOn_; }
  // Sets the value; raises onValueChanged when it changes.
  void SetIsOn(bool v);
  void SetIsOnWithoutNotify(bool v);
  Event onValueChanged{"onValueChanged", this};
  void Awake() override;

 private:
  void ShowGraphics();
  bool isOn_ = true;
};

class Dropdown : public Selectable {
  FW_COMPONENT(Dropdown)
 public:
  std::vector<std::string> options;
  int value() const { return value_; }
  // Out-of-range indexes are ignored; raises onValueChanged when it changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  Event onValueChanged{"onValueChanged", this};
  bool expanded = false;  // the option list is open (window only)

 private:
  int value_ = 0;
};

class InputField : public Selectable {
  FW_COMPONENT(InputField)
 public:
  int characterLimit = 0;  // 0 = none; counted in characters, not bytes
  std::string placeholder;
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  // Typing ends: raises onEndEdit.
  void EndEdit();
  Event onValueChanged{"onValueChanged", this};
  Event onEndEdit{"onEndEdit", this};
  bool focused = false;

 private:
  std::string text_;
};

class EventSystem {
 public:
  // Whether the mouse pointer (or the given finger) is over a widget that takes the pointer.
  static bool IsPointerOverGameObject();
  static bool IsPointerOverGameObject(int fingerId);
  // The top-most pointer-taking widget at a screen point (pixels, bottom-left), or null.
  static GameObject* WidgetAt(const Vec2& screenPoint);
};

namespace ui {
// Operate widgets by object name, as scripts and tests do; false when no such widget.
bool Click(const std::string& name);
bool Type(const std::string& name, const std::string& text);
bool Select(const std::string& name, int index);
bool SetToggle(const std::string& name, bool on);
}  // namespace ui

}  // namespace fw
