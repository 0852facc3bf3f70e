// Text from the keyboard or an input method reaches the focused field through the window
// system's events: each commit is one or more SDL text events, whole characters each.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/input/SdlInput.h"
#include "ui/UiTestUtil.h"

using namespace fw;
using fwtest::UiFixture;

namespace {

// One commit as the window system sends it: pieces that fit the event, cut between characters.
std::vector<SDL_Event> TextEvents(const std::string& utf8) {
  std::vector<SDL_Event> out;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t end = i;
    while (end < utf8.size()) {
      const size_t next = utf8::NextBoundary(utf8, end);
      if (next - i > sizeof(SDL_Event{}.text.text) - 1) break;
      end = next;
    }
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, utf8.data() + i, end - i);
    out.push_back(e);
    i = end;
  }
  return out;
}
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}

class SdlTyping : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    field = MakeWidget<InputField>("USMScreenName", MakeCanvas("Canvas"), 100, 100, 300, 40);
    field->focused = true;
  }
  void Commit(std::initializer_list<const char*> events) {
    for (const char* t : events)
      for (const SDL_Event& e : TextEvents(t)) FeedSdlEvent(e);
    Step();
  }
  void Backspace() {
    FeedSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    Step();
    FeedSdlEvent(KeyEvent(SDL_KEYUP, SDLK_BACKSPACE));
    Step();
  }
  InputField* field = nullptr;
};

}  // namespace

TEST_F(SdlTyping, InputMethodCommitsArriveWholeAndBackspaceTakesOneCharacter) {
  const struct {
    std::initializer_list<const char*> events;  // in one frame
    std::string text, afterBackspace;
  } cases[] = {
      {{"M", "i", "a"}, "Mia", "Mi"},
      {{"小明"}, "小明", "小"},
      // A long commit comes as several events, each of whole characters.
      {{"東京都渋谷区神南一丁目二番地"}, "東京都渋谷区神南一丁目二番地", "東京都渋谷区神南一丁目二番"},
      {{"さくら", " ", "🚕"}, "さくら 🚕", "さくら "},
      {{" ", " "}, "  ", " "},
  };
  for (const auto& c : cases) {
    field->SetText("");
    Commit(c.events);
    EXPECT_EQ(field->text(), c.text);
    Backspace();
    EXPECT_EQ(field->text(), c.afterBackspace);
  }
}
