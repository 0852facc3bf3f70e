// Every text of the welcome screens (the graphics options too) fits its widget in each language at the window sizes we
// support, measured with the UI font the way the window breaks lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/imgui/TextMeasure.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/LocalizedText.h"
#include "game/screens/OptionsMenu.h"
#include "support/TempDir.h"

using fw::game::LocalizationManager;

namespace {

// Loads the root scene, opens the welcome and options screens in one language at one window size,
// and measures their texts, input fields and drop-down entries against the widgets' rectangles.
// Check() breaks a text into lines and records a Misfit when it is too wide or too tall; they are
// reported together at the end, so one run shows every overflow it found. Three languages and two
// sizes give six runs. The settings file and screen size outlive the world, so they are set before
// it is built and put back after it is gone.
struct Misfit {
  std::string what;
  float width, height, boxW, boxH;
};

// The texts drawn for `t` in its box: how wide and tall.
void Check(fw::TextMeasure& m, const std::string& what, const std::string& text, float size, float spacing,
           const fw::Rect& box, bool wrap, std::vector<Misfit>& out) {
  if (text.empty()) return;
  const auto lines = m.Lines(text, size, box.width, wrap);
  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, l.width);
  // Spacing applies between lines, and the last one adds only its plain size: three lines of size
  // 20 with spacing 1.5 need 20 * 1.5 * 2 + 20 = 80.
  const float height = size * spacing * static_cast<float>(lines.size() - 1) + size;
  if (widest > box.width + 0.5f || height > box.height + 0.5f)
    out.push_back({what, widest, height, box.width, box.height});
}

}  // namespace

// The parameters are indexes into kFiles and kSizes, in that order.
class WelcomeTextFit : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(WelcomeTextFit, NoTextOverflowsItsWidget) {
  static const char* kFiles[] = {"Fareway_en.json", "Fareway_zh.json", "Fareway_jp.json"};
  static const int kSizes[][2] = {{1280, 720}, {854, 480}};
  const int lang = std::get<0>(GetParam());
  const int* size = kSizes[std::get<1>(GetParam())];
  fw::TextMeasure measure;
  // Without the font nothing can be measured: a CI run fails, a local one is skipped. Both leave
  // before any setting or screen size is changed.
  if (!measure.Load()) {
    if (std::getenv("CI")) FAIL() << "the UI font (fonts-wqy-microhei) is not installed";
    GTEST_SKIP() << "the UI font (fonts-wqy-microhei) is not installed";
  }
  const fwtest::TempDir dir("fareway-fit");
  fw::Settings::SetFileForTesting(dir / "settings.json");
  fw::Time::Reset();
  // Set before the scene is built, because the boxes measured below are screen rectangles.
  fw::Screen::SetSize(size[0], size[1]);
  {
    // The enclosing block destroys the world before the settings and screen are reset.
    fw::World w;
    w.RegisterScene("Root", fw::content::BuildRoot);
    ASSERT_TRUE(w.LoadSceneNow("Root"));
    LocalizationManager* m = LocalizationManager::instance.get();
    ASSERT_NE(m, nullptr);
    m->LoadLocalizedText(kFiles[lang]);
    w.Step(1.0f / 60);

    // Every screen at once, with its texts in the language, and the texts the flow puts in.
    const char* screens[] = {"userSetupMenu", "waitingScreen", "welcomeScreen", "instructionsScreen",
                             "privacyPolicyMenu", "OptionsMenu"};
    std::vector<fw::Canvas*> canvases;
    for (const char* name : screens) {
      fw::GameObject* g = w.FindObject(name);
      ASSERT_NE(g, nullptr) << name;
      g->SetActive(true);
      // The options screen fills its drop-down in the language when it opens.
      if (auto* options = g->GetComponent<fw::game::OptionsMenu>()) options->Open();
      canvases.push_back(g->GetComponent<fw::Canvas>());
    }
    // Gives the newly opened screens a frame before their rectangles are read.
    w.Step(1.0f / 60);
    std::vector<Misfit> misfits;
    for (fw::Canvas* c : canvases) {
      // Refreshes the localized texts first, so that the loop below measures strings of the chosen
      // language.
      for (auto* lt : c->gameObject()->GetComponentsInChildren<fw::game::LocalizedText>(true)) lt->UpdateContent();
      for (fw::Text* t : c->gameObject()->GetComponentsInChildren<fw::Text>(true)) {
        const fw::Rect box = t->GetComponent<fw::RectTransform>()->screenRect();
        const std::string name = t->gameObject()->name();
        std::vector<std::string> texts = {t->text};
        // For this widget and the next one, the text found in the scene is replaced by the one to
        // be measured.
        if (name == "WMVersion")
          texts = {LocalizationManager::LocalizedOrEmpty("GREETING_VERSION_PREFIX") + " 10.10.10"};
        if (name == "WTMessage") texts = {"A moment please. Loading ..."};
        // Here the extra message is added, so the widget must hold both texts.
        if (name == "INActionMessage")
          texts.push_back(LocalizationManager::LocalizedOrEmpty("INSTRUCTIONS_A_MOMENT_LOADING"));
        for (const std::string& text : texts)
          Check(measure, name, text, static_cast<float>(t->fontSize), t->lineSpacing, box, t->wrap, misfits);
        EXPECT_TRUE(t->text.empty() || measure.HasGlyphs(t->text)) << name << " has characters the font lacks";
      }
      // The longest name the field takes, and each language's own name in the drop-down.
      for (auto* f : c->gameObject()->GetComponentsInChildren<fw::InputField>(true)) {
        fw::Rect box = f->GetComponent<fw::RectTransform>()->screenRect();
        box.width -= 16;
        std::string longest;
        // Appended one at a time because the character takes three bytes in UTF-8: a limit of 10
        // gives 10 characters in 30 bytes.
        for (int i = 0; i < f->characterLimit; ++i) longest += "鳥";
        Check(measure, f->gameObject()->name() + " (full)", longest, static_cast<float>(f->fontSize), 1, box, false,
              misfits);
        Check(measure, f->gameObject()->name() + " (placeholder)", f->placeholder, static_cast<float>(f->fontSize), 1,
              box, false, misfits);
      }
      for (auto* d : c->gameObject()->GetComponentsInChildren<fw::Dropdown>(true)) {
        fw::Rect box = d->GetComponent<fw::RectTransform>()->screenRect();
        // 36 in all, so a box 200 wide leaves 164 for the text.
        box.width -= 16 + 12 + 8;  // the padding on both sides and the arrow
        for (const std::string& o : d->options)
          Check(measure, d->gameObject()->name() + " " + o, o, static_cast<float>(d->fontSize), 1, box, false, misfits);
      }
    }
    for (const Misfit& f : misfits)
      ADD_FAILURE() << kFiles[lang] << " at " << size[0] << "x" << size[1] << ": " << f.what << " needs " << f.width
                    << " x " << f.height << " in " << f.boxW << " x " << f.boxH;
  }
  fw::Settings::SetFileForTesting("");
  fw::Screen::ResetForTesting();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, WelcomeTextFit,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 1)));
