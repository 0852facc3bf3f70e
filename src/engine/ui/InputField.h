// A text field: focused by a press, typed into at the end, limited in characters (not bytes).
#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace fw {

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

}  // namespace fw
