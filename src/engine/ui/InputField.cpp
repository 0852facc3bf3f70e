/*
 * Edits a field's text at its end, in whole characters, and raises events. Append goes through
 * SetText, so the limit and the change test apply to typing as well.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/Utf8.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {
std::string Truncated(const std::string& t, int limit) {
  if (limit <= 0) return t;
  return t.substr(0, utf8::PrefixBytes(t, static_cast<size_t>(limit)));
}
}  // namespace

InputField::~InputField() { UiSystem::Leave(this); }
void InputField::OnEnable() { UiSystem::Join(this); }
void InputField::OnDisable() {
  focused = false;
  UiSystem::Leave(this);
}

void InputField::SetText(const std::string& t) {
  std::string cut = Truncated(t, characterLimit);
  // Compared after the cut: with a limit of 5, typing "x" after "hello" changes nothing and raises
  // nothing.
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
  text_.erase(utf8::PrevBoundary(text_, text_.size()));
  onValueChanged.Invoke();
}

void InputField::EndEdit() {
  // Cleared before the event, so listeners see the field unfocused.
  focused = false;
  onEndEdit.Invoke();
}

}  // namespace fw
