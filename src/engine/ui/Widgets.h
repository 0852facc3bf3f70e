// Retained UI widgets: canvases, rectangles, texts, images, buttons, toggles, drop-downs and
// input fields. The window draws them with Dear ImGui; scripts and tests operate them by name.
#pragma once
#include <cstdint>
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
  // Canvases on active objects, enabled, in drawing order (lowest first; equal orders in the
  // order the canvases were made).
  static std::vector<Canvas*> shown();

  Canvas();
  Canvas(const Canvas& o);
  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
  uint64_t creationIndex() const { return seq_; }

 private:
  uint64_t seq_;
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
  // Size and corner relative to the pivot, in pixels (x, y = -pivot * size).
  Rect rect() const;
  // The rectangle this one is placed in: the nearest parent RectTransform's, else the screen.
  Rect parentRect() const;
  // Where this rectangle lies inside a given parent rectangle.
  Rect RectIn(const Rect& parent) const;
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
  // Dark grey like the usual UI default, so that labels on white buttons read.
  Text() {
    raycastTarget = false;
    color = Color{0.196f, 0.196f, 0.196f, 1};
  }
  std::string text;
  int fontSize = 18;
  TextAnchor alignment = TextAnchor::MiddleLeft;
  // Long lines break at the rectangle's width (see TextLayout).
  bool wrap = true;
  // Distance between the tops of two lines, in font sizes.
  float lineSpacing = 1;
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
  // Whether a pointer press or a script may operate it now.
  bool IsInteractable() const { return interactable && live(); }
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
  // Both show the graphics for the value (the graphics may be set after the toggle is added).
  void Awake() override;
  void Start() override;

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
  int fontSize = 18;
  Color textColor{0.1f, 0.1f, 0.1f, 1};
  void Show() { expanded = !options.empty(); }
  void Hide() { expanded = false; }
  Dropdown() = default;
  Dropdown(const Dropdown&) = default;
  ~Dropdown() override;
  void OnEnable() override;
  void OnDisable() override;
  // The open list: one row per option, below the drop-down (above it when there is no room).
  Rect optionRect(int index) const;
  Rect listRect() const;
  // The option row at a screen point, or -1.
  int OptionAt(const Vec2& screenPoint) const;

 private:
  int value_ = 0;
};

class InputField : public Selectable {
  FW_COMPONENT(InputField)
 public:
  int characterLimit = 0;  // 0 = none; counted in characters, not bytes
  std::string placeholder;
  const std::string& text() const { return text_; }
  // Cut to characterLimit; raises onValueChanged when the text changes.
  void SetText(const std::string& t);
  // Typing ends: raises onEndEdit.
  void EndEdit();
  Event onValueChanged{"onValueChanged", this};
  Event onEndEdit{"onEndEdit", this};
  bool focused = false;
  int fontSize = 18;
  Color textColor{0.1f, 0.1f, 0.1f, 1};
  Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
  // Typing at the end of the text: what fits within characterLimit is added.
  void Append(const std::string& utf8);
  // Removes the last character (not byte).
  void Backspace();
  InputField() = default;
  InputField(const InputField&) = default;
  ~InputField() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string text_;
};

class EventSystem {
 public:
  // Whether the mouse pointer (or the given finger) is over a widget that takes the pointer.
  static bool PointerOverWidget();
  static bool PointerOverWidget(int fingerId);
  // The top-most pointer-taking widget at a screen point (pixels, bottom-left), or null. An open
  // drop-down list takes the whole screen (a press beside it closes it).
  static GameObject* WidgetAt(const Vec2& screenPoint);
  // The open drop-down on a shown canvas, if any.
  static Dropdown* ExpandedDropdown();
};

namespace ui {
// Operate widgets by object name, as scripts and tests do; false when no such widget, or when
// it cannot be operated (inactive, not interactable, out-of-range index). Click presses a button
// (or flips a toggle); Type replaces a field's text and ends the edit.
bool Click(const std::string& name);
bool Type(const std::string& name, const std::string& text);
bool Select(const std::string& name, int index);
bool SetToggle(const std::string& name, bool on);
}  // namespace ui

}  // namespace fw
