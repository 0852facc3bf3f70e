#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace fw {

namespace {
template <class T>
void AddLive(T* t) {
  World::Get().Ensure<UiSystem>().Add(t);
}
template <class T>
void RemoveLive(T* t) {
  if (UiSystem* ui = UiSystem::Current()) ui->Remove(t);
}
}  // namespace

namespace {

// Byte length of the UTF-8 sequence that starts with `c` (1 for stray bytes).
size_t SeqLen(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

int Utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

namespace {

std::string Truncated(const std::string& t, int limit) {
  if (limit <= 0) return t;
  size_t i = 0;
  for (int n = 0; i < t.size() && n < limit; ++n) i += SeqLen(static_cast<unsigned char>(t[i]));
  return t.substr(0, std::min(i, t.size()));
}
}  // namespace

InputField::~InputField() { RemoveLive(this); }
void InputField::OnEnable() { AddLive(this); }
void InputField::OnDisable() {
  focused = false;
  RemoveLive(this);
}

void InputField::SetText(const std::string& t) {
  std::string cut = Truncated(t, characterLimit);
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
  size_t i = text_.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
  text_.erase(i);
  onValueChanged.Invoke();
}

void InputField::EndEdit() {
  focused = false;
  onEndEdit.Invoke();
}

}  // namespace fw
