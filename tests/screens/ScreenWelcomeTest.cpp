// The welcome flow on a small scene of its own: first run, stored settings good and bad, the
// waiting text, the title screen's key guard, instructions, privacy policy, a change of language
// and the start of the level.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Widgets.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/LocalizedText.h"
#include "game/screens/ScreenWelcome.h"
#include "support/TempDir.h"

using fw::Canvas;
using fw::game::LocalizationManager;
using fw::game::LocalizedText;
using fw::game::ScreenWelcome;
using State = ScreenWelcome::State;

namespace {

// Makes the text of a language file, such as {"items":[{"key":"IN_TITLE","value":"How to play"}]}.
// nlohmann turns a braced list of pairs that start with a string into an object, which is why the
// inner braces give objects and not arrays.
std::string Items(const std::vector<std::pair<std::string, std::string>>& kv) {
  nlohmann::json items = nlohmann::json::array();
  for (auto& [k, v] : kv) items.push_back({{"key", k}, {"value", v}});
  return nlohmann::json{{"items", items}}.dump();
}

// These tables share one index, which is also the dropdown value and the stored language number: 1
// selects "版本", "玩法说明" and Fareway_zh.json.
const char* const kVersionPrefix[] = {"Version", "版本", "バージョン"};
const char* const kLoading[] = {"Loading the city", "城市加载中", "街を読み込み中"};
const char* const kTitle[] = {"How to play", "玩法说明", "遊び方"};
const char* const kFiles[] = {"Fareway_en.json", "Fareway_zh.json", "Fareway_jp.json"};

// Runs the welcome flow against a temporary directory that holds the language files and the
// settings. SetUp registers the scenes but builds nothing, so a test can store settings first and
// then call Build(), which fills the active scene. Loops over cases load "Root" again to get an
// empty scene for the next Build().
class WelcomeFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The instance is static; a manager surviving from an earlier test would bring its own
    // language into this one.
    ASSERT_FALSE(LocalizationManager::instance);
    fw::Time::Reset();
    fw::Input::Reset();
    fw::Application::ResetForTesting();
    fw::Screen::ResetForTesting();
    dir = tmp.path();
    ASSERT_FALSE(dir.empty());
    fw::Paths::SetDataDir(dir);
    // Every language gets its own text for each key, so a label filled from the wrong file fails
    // its check.
    for (int i = 0; i < 3; ++i)
      Write(kFiles[i], Items({{"GREETING_VERSION_PREFIX", kVersionPrefix[i]},
                              {"INSTRUCTIONS_A_MOMENT_LOADING", kLoading[i]},
                              {"IN_TITLE", kTitle[i]}}));
    // Settings live in the temporary directory as well, where Store() can replace the file by
    // hand.
    fw::Settings::SetFileForTesting(dir + "/settings.json");
    w.RegisterScene("Root", [](fw::Scene&) {});
    // The level brings its own manager, for runs that start there.
    w.RegisterScene("Vevudodu Rure",
                    [](fw::Scene& s) { s.CreateObject("Level Localization")->AddComponent<LocalizationManager>(); });
  }
  void TearDown() override {
    // These are static and outlive the fixture. They are reset while the directory still exists,
    // since tmp is a member and goes only after TearDown.
    fw::Settings::SetFileForTesting("");
    fw::Paths::SetDataDir("");
    fw::Input::Reset();
    fw::Application::ResetForTesting();
    fw::Screen::ResetForTesting();
    fw::Time::Reset();
  }

  void Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it; binary mode keeps the bytes as given.
    std::ofstream(fw::Paths::Combine(dir, name), std::ios::binary) << text;
  }
  void Store(const std::string& settingsJson) {
    std::ofstream(dir + "/settings.json") << settingsJson;
    // The file was written behind the back of Settings, so it must be read again for the new
    // values to count.
    fw::Settings::Reload();
  }

  // The scene: the manager, the five screens with their widgets, and the welcome component.
  void Build() {
    // Takes the active scene and not `first`, which names only the starting scene and no longer
    // serves once "Root" has been loaded again.
    fw::Scene& s = *w.activeScene();
    s.CreateObject("Localization")->AddComponent<LocalizationManager>();
    auto canvas = [&](const char* name) { return s.CreateObject(name)->AddComponent<Canvas>(); };
    sw = s.CreateObject("Welcome")->AddComponent<ScreenWelcome>();
    sw->userSetupMenu = canvas("userSetupMenu");
    sw->waitingScreen = canvas("waitingScreen");
    sw->welcomeScreen = canvas("welcomeScreen");
    sw->instructionsScreen = canvas("instructionsScreen");
    sw->privacyPolicyMenu = canvas("privacyPolicyMenu");
    auto under = [&](const char* name, const fw::Ref<Canvas>& c) { return s.CreateObject(name, c->transform()); };
    sw->USMScreenName = under("USMScreenName", sw->userSetupMenu)->AddComponent<fw::InputField>();
    auto* drop = under("USMLanguage", sw->userSetupMenu)->AddComponent<fw::Dropdown>();
    // The order has to match kFiles and the other tables, because the selected index is what gets
    // stored as the language.
    drop->options = {"English", "中文", "日本語"};
    sw->USMLanguage = drop;
    sw->USMOK = under("USMOK", sw->userSetupMenu)->AddComponent<fw::Button>();
    sw->USMOK->onClick.AddSceneListener(sw, &ScreenWelcome::UserSetupOK);
    sw->WTMessage = under("WTMessage", sw->waitingScreen)->AddComponent<fw::Text>();
    sw->WMVersion = under("WMVersion", sw->welcomeScreen)->AddComponent<fw::Text>();
    sw->INActionMessage = under("INActionMessage", sw->instructionsScreen)->AddComponent<fw::Text>();
    title = under("Title", sw->instructionsScreen)->AddComponent<fw::Text>();
    // Differs from all the titles in the files, so a label that was never localized cannot pass
    // for a translated one.
    title->text = "scene text";
    title->gameObject()->AddComponent<LocalizedText>()->key = "IN_TITLE";
    sw->PPMPrivacyPolicyView = under("PPMPrivacyPolicyView", sw->privacyPolicyMenu);
    sw->PPMOK = under("PPMOK", sw->privacyPolicyMenu)->AddComponent<fw::Button>();
    sw->PPMOK->onClick.AddSceneListener(sw, &ScreenWelcome::PrivacyPolicyOK);
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) w.Step(1.0f / 60.0f);
  }
  // Steps until the state is `s` (at most two seconds of frames).
  bool StepUntil(State s) {
    // The state is looked at before each step, so nothing runs if it already holds, and a caller
    // can count its frames from the one that reached the state.
    for (int i = 0; i < 120 && sw->GetState() != s; ++i) Step();
    return sw->GetState() == s;
  }
  // Which screens are shown: U setup, T waiting, W welcome, I instructions, P privacy.
  std::string Shown() const {
    // Letters come in the order U T W I P. The result is empty when no screen is up, as it is
    // between OK and the next step.
    std::string out;
    const std::pair<const fw::Ref<Canvas>*, char> all[] = {{&sw->userSetupMenu, 'U'},
                                                           {&sw->waitingScreen, 'T'},
                                                           {&sw->welcomeScreen, 'W'},
                                                           {&sw->instructionsScreen, 'I'},
                                                           {&sw->privacyPolicyMenu, 'P'}};
    for (auto& [c, letter] : all)
      if ((*c)->gameObject()->activeInHierarchy()) out += letter;
    return out;
  }
  void EnterSetup(const std::string& name, int language) {
    sw->USMScreenName->SetText(name);
    sw->USMLanguage->SetValue(language);
    // The click reaches UserSetupOK through the listener added in Build(), so the answers are
    // handled within this call, without a step.
    sw->USMOK->Click();
  }
  // From a first run to the instructions screen, as a new player does.
  void ToInstructions(const std::string& name, int language) {
    Build();
    Step();
    EnterSetup(name, language);
    ASSERT_TRUE(StepUntil(State::Welcome));
    // 40 frames of 1/60 s are about 0.67 s, past the half second in which the welcome screen
    // ignores input.
    Step(40);
    fw::Input::FeedKey(fw::KeyCode::Space, true);
    Step();
    // The frame with the key down has already moved the flow on; the release only keeps the key
    // from staying held in later steps.
    fw::Input::FeedKey(fw::KeyCode::Space, false);
    ASSERT_EQ(sw->GetState(), State::Instructions);
  }

  fwtest::TempDir tmp{"fareway-welcome"};
  std::string dir;
  fw::World w;
  // Declaration order matters here: `first` and `input` are both made from w, so w has to stand
  // above them.
  fw::Scene& first = w.CreateEmptyScene("Root");
  fw::InputSystem input{w};
  ScreenWelcome* sw = nullptr;
  fw::Text* title = nullptr;
};

}  // namespace

TEST(WelcomeStates, IntegerValuesAreFixed) {
  // The numbers are written out instead of counted up, so inserting or reordering a state fails
  // here and names the state that moved.
  const std::pair<State, int> values[] = {
      {State::Null, 0},         {State::InitialUserSetup, 1}, {State::Welcome, 2},
      {State::Instructions, 3}, {State::UpdateUserSetup, 4},  {State::ShowPrivacyPolicy, 5},
      {State::StartLevel, 6},   {State::WaitToWelcome, 7},    {State::WaitToInstructions, 8}};
  for (auto [s, v] : values) EXPECT_EQ(static_cast<int>(s), v) << ScreenWelcome::StateName(s);
}

TEST_F(WelcomeFlow, FirstRunAsksForANameWithAnEmptyFieldAndTheFirstLanguage) {
  Build();
  Step();
  EXPECT_EQ(sw->GetState(), State::InitialUserSetup);
  EXPECT_EQ(Shown(), "U") << "the other screens are hidden";
  EXPECT_EQ(sw->USMScreenName->text(), "");
  EXPECT_EQ(sw->USMLanguage->value(), 0);
  EXPECT_TRUE(sw->USMOK->gameObject()->activeInHierarchy());
  EXPECT_EQ(fw::Time::timeScale(), 0) << "the game is frozen while the player types";
}

TEST_F(WelcomeFlow, OkWithAnEmptyNameDoesNothing) {
  Build();
  Step();
  // A valid language is picked so that the last check means something: a refused OK stores neither
  // answer, not even the good one.
  sw->USMLanguage->SetValue(2);
  sw->USMOK->Click();
  Step(30);
  EXPECT_EQ(sw->GetState(), State::InitialUserSetup);
  EXPECT_EQ(Shown(), "U");
  EXPECT_TRUE(sw->USMOK->gameObject()->activeInHierarchy());
  EXPECT_FALSE(fw::Settings::HasKey(ScreenWelcome::SCREENNAME));
  EXPECT_FALSE(fw::Settings::HasKey(ScreenWelcome::SCREENLANG));
}

TEST_F(WelcomeFlow, TheNameIsStoredExactlyAsEnteredWithTheLanguageAndTheTitleGreetsInIt) {
  // The names cover other scripts, an emoji and blanks at the ends, none of which may be trimmed
  // or altered. Two blanks count as a name; only an empty one is refused.
  const struct {
    std::string name;
    int language;
  } cases[] = {{"Mia", 0}, {"小明", 1}, {"  ", 2}, {"さくら 🚕", 2}, {" José ", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Answers stored by the previous case would skip the setup menu.
    fw::Settings::DeleteAll();
    Build();
    Step();
    EnterSetup(c.name, c.language);
    EXPECT_EQ(Shown(), "") << "OK hides the menu";
    EXPECT_EQ(fw::Time::timeScale(), 1);
    // OK itself only hides the menu and lets time run. This step brings the waiting screen, and
    // the one after it the welcome screen.
    Step();
    EXPECT_EQ(sw->GetState(), State::WaitToWelcome);
    EXPECT_EQ(Shown(), "T");
    Step();
    EXPECT_EQ(sw->GetState(), State::Welcome) << "a local file is ready at once";
    EXPECT_EQ(Shown(), "W");
    // The fallbacks "?" and -9 match none of the cases, so a key that was never stored cannot
    // pass.
    EXPECT_EQ(fw::Settings::GetString(ScreenWelcome::SCREENNAME, "?"), c.name);
    EXPECT_EQ(fw::Settings::GetInt(ScreenWelcome::SCREENLANG, -9), c.language);
    EXPECT_EQ(LocalizationManager::instance->languageIndex, c.language);
    EXPECT_EQ(sw->WMVersion->text, std::string(kVersionPrefix[c.language]) + " " + fw::Application::version());
    EXPECT_EQ(fw::Screen::orientation(), fw::ScreenOrientation::LandscapeLeft);
    // Next case: a fresh scene.
    w.LoadSceneNow("Root");
  }
}

// What the first frame makes of the stored settings. A language outside the table (only a
// hand-edited file has one) or one stored as text counts as no language: the player picks one.
TEST_F(WelcomeFlow, StoredSettingsDecideBetweenTheSetupAndTheWelcome) {
  // `first` is the state after one step. `name` and `dropdown` are what the setup menu must be
  // filled with, and are not looked at when the flow goes straight on. With languages 0 to 2, a
  // stored 3 or -7 opens the setup with the dropdown at 0, while an empty name with language 2
  // keeps the 2.
  const struct {
    const char* file;
    State first;
    std::string name;
    int dropdown;
  } cases[] = {
      {R"({"strings":{"Screen Name":"Mia"},"ints":{"Screen Language":1}})", State::WaitToWelcome, "", 0},
      {R"({"strings":{"Screen Name":"  "},"ints":{"Screen Language":0}})", State::WaitToWelcome, "", 0},
      {R"({"strings":{"Screen Name":"Mia"},"ints":{"Screen Language":-1}})", State::InitialUserSetup, "Mia", 0},
      {R"({"strings":{"Screen Name":"Mia"}})", State::InitialUserSetup, "Mia", 0},
      {R"({"strings":{"Screen Name":""},"ints":{"Screen Language":2}})", State::InitialUserSetup, "", 2},
      {R"({"ints":{"Screen Language":2}})", State::InitialUserSetup, "", 2},
      {R"({"strings":{"Screen Name":"Mia"},"ints":{"Screen Language":3}})", State::InitialUserSetup, "Mia", 0},
      {R"({"strings":{"Screen Name":"Mia"},"ints":{"Screen Language":-7}})", State::InitialUserSetup, "Mia", 0},
      {R"({"strings":{"Screen Name":"Mia","Screen Language":"1"}})", State::InitialUserSetup, "Mia", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Stored before Build(), because the first frame is what decides between the two ways.
    Store(c.file);
    Build();
    Step();
    EXPECT_EQ(sw->GetState(), c.first);
    if (c.first == State::InitialUserSetup) {
      EXPECT_EQ(Shown(), "U");
      EXPECT_EQ(sw->USMScreenName->text(), c.name) << "the stored name is filled in";
      EXPECT_EQ(sw->USMLanguage->value(), c.dropdown);
    } else {
      EXPECT_EQ(Shown(), "T");
      Step();
      EXPECT_EQ(sw->GetState(), State::Welcome) << "a returning player goes straight to the welcome screen";
    }
    w.LoadSceneNow("Root");
  }
}

TEST_F(WelcomeFlow, TheWaitingTextCyclesUntilTheLanguageIsReady) {
  Build();
  Step();
  EnterSetup("Mia", 1);
  Step();
  ASSERT_EQ(sw->GetState(), State::WaitToWelcome);
  // As if the file came over the network: not ready for a while.
  LocalizationManager::instance->isReady = false;
  std::vector<std::string> seen;
  // fewestFrames starts above anything that 60 frames can reach, so the first finished text
  // replaces it.
  int framesOfLast = 0, fewestFrames = 1000;
  for (int i = 0; i < 60; ++i) {
    Step();
    const std::string& t = sw->WTMessage->text;
    if (seen.empty() || seen.back() != t) {
      // Only texts that have been replaced are counted; the one still showing when the loop ends
      // may have been cut short.
      if (!seen.empty()) fewestFrames = std::min(fewestFrames, framesOfLast);
      seen.push_back(t);
      framesOfLast = 0;
    }
    ++framesOfLast;
  }
  // Nine texts are two full rounds of four and the start of a third, so seen[8] must be cycle[0]
  // again and the wrap-around is covered.
  ASSERT_GE(seen.size(), 9u);
  const char* cycle[] = {"A moment please. Loading", "A moment please. Loading .", "A moment please. Loading ..",
                         "A moment please. Loading ..."};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], cycle[i % 4]) << i;
  EXPECT_GE(fewestFrames, 2) << "a frame shows the next text or counts down, never both";
  EXPECT_EQ(sw->GetState(), State::WaitToWelcome);
  EXPECT_EQ(Shown(), "T");
  LocalizationManager::instance->isReady = true;
  Step();
  EXPECT_EQ(sw->GetState(), State::Welcome);
}

TEST_F(WelcomeFlow, OnTheWelcomeScreenInputIsIgnoredForHalfASecond) {
  enum Kind { Key, Mouse, Touch };
  // The half second falls between the early and the late cases. A press from 0.3 to 0.45 is lost,
  // while one held from 0.3 to 0.8 still moves on, because it is down when the guard ends.
  const struct {
    Kind kind;
    double downAt, upAt;  // seconds after the welcome screen shows
    bool movesOn;
  } cases[] = {
      {Key, 0.1, 0.2, false},   {Key, 0.3, 0.45, false}, {Mouse, 0.2, 0.3, false},
      {Touch, 0.2, 0.3, false}, {Key, 0.6, 0.7, true},   {Mouse, 0.6, 0.7, true},
      {Touch, 0.6, 0.7, true},  {Key, 0.3, 0.8, true},  // held from before the half second to after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.downAt));
    fw::Settings::DeleteAll();
    // Stored answers skip the setup, so the flow reaches the welcome screen by itself and f counts
    // from the frame that did so.
    fw::Settings::SetString(ScreenWelcome::SCREENNAME, "Mia");
    fw::Settings::SetInt(ScreenWelcome::SCREENLANG, 0);
    Build();
    ASSERT_TRUE(StepUntil(State::Welcome));
    bool down = false, up = false;
    // 66 frames are 1.1 s, later than the last release at 0.8. For the early presses this leaves
    // over half a second in which a remembered input would show.
    for (int f = 1; f <= 66; ++f) {
      const double t = f / 60.0;
      auto feed = [&](bool press) {
        if (c.kind == Key) fw::Input::FeedKey(fw::KeyCode::Space, press);
        if (c.kind == Mouse) fw::Input::FeedMouseButton(0, press);
        if (c.kind == Touch) fw::Input::FeedTouch(0, press ? fw::TouchPhase::Began : fw::TouchPhase::Ended, 300, 300);
      };
      // Input is fed ahead of the Step that should see it: a press at 0.6 goes in before frame 36.
      // The assignment marks it as done and passes true in one go.
      if (!down && t >= c.downAt) feed(down = true);
      if (!up && t >= c.upAt) {
        feed(false);
        up = true;
      }
      Step();
    }
    EXPECT_EQ(sw->GetState(), c.movesOn ? State::Instructions : State::Welcome);
    EXPECT_EQ(Shown(), c.movesOn ? "I" : "W");
    // A key, button or touch must not carry over into the next case.
    fw::Input::Reset();
    w.LoadSceneNow("Root");
  }
}

TEST_F(WelcomeFlow, InstructionsShowTheirTextsInTheChosenLanguage) {
  ToInstructions("小明", 1);
  EXPECT_EQ(Shown(), "I");
  // The label sat under a hidden canvas while the file was read, so it has to have its text by the
  // time its screen opens.
  EXPECT_EQ(title->text, kTitle[1]);
  EXPECT_EQ(fw::Time::timeScale(), 1);
}

TEST_F(WelcomeFlow, PrivacyPolicyAndBack) {
  ToInstructions("Mia", 0);
  sw->PPMPrivacyPolicyView->SetActive(false);  // the menu shows its view and button itself
  sw->ShowPrivacyPolicy();
  EXPECT_EQ(sw->GetState(), State::ShowPrivacyPolicy);
  EXPECT_EQ(Shown(), "P");
  EXPECT_TRUE(sw->PPMPrivacyPolicyView->activeInHierarchy());
  EXPECT_TRUE(sw->PPMOK->gameObject()->activeInHierarchy());
  Step(5);
  EXPECT_EQ(sw->GetState(), State::ShowPrivacyPolicy) << "nothing leaves the policy but its button";
  // Clicking calls PrivacyPolicyOK directly, so the way back needs no step.
  sw->PPMOK->Click();
  EXPECT_EQ(sw->GetState(), State::Instructions);
  EXPECT_EQ(Shown(), "I");
}

TEST_F(WelcomeFlow, ChangingTheLanguageFromTheInstructionsReloadsTheFileAndRefreshesTheLabels) {
  ToInstructions("Mia", 0);
  ASSERT_EQ(title->text, kTitle[0]);
  sw->UserSetupChange();
  EXPECT_EQ(sw->GetState(), State::UpdateUserSetup);
  EXPECT_EQ(Shown(), "U");
  EXPECT_EQ(sw->USMScreenName->text(), "Mia") << "the stored answers are filled in";
  EXPECT_EQ(sw->USMLanguage->value(), 0);
  EXPECT_EQ(fw::Time::timeScale(), 0);
  // An empty name is refused here too.
  sw->USMScreenName->SetText("");
  sw->USMOK->Click();
  // A few frames pass to show that the refused OK did not leave a change pending.
  Step(3);
  EXPECT_EQ(sw->GetState(), State::UpdateUserSetup);
  // The Japanese file changed since it was last read: the new text shows.
  Write(kFiles[2], Items({{"IN_TITLE", "あそびかた"}, {"GREETING_VERSION_PREFIX", "v"}}));
  EnterSetup("ミア", 2);
  Step();
  EXPECT_EQ(sw->GetState(), State::WaitToInstructions);
  Step();
  EXPECT_EQ(sw->GetState(), State::Instructions) << "back to the instructions, not to the welcome screen";
  EXPECT_EQ(Shown(), "I");
  // This label has already shown "How to play" once, so it must take its text anew after the
  // change and not just on its first appearance.
  EXPECT_EQ(title->text, "あそびかた");
  EXPECT_EQ(LocalizationManager::instance->languageIndex, 2);
  EXPECT_EQ(fw::Settings::GetString(ScreenWelcome::SCREENNAME), "ミア");
  EXPECT_EQ(fw::Settings::GetInt(ScreenWelcome::SCREENLANG), 2);
}

TEST_F(WelcomeFlow, AgreeShowsTheLoadingMessageAndLoadsTheLevelKeepingTheManager) {
  ToInstructions("Mia", 2);
  // Kept as a plain pointer to compare identity after the scene change; an equal language alone
  // would not prove that it is the same manager.
  LocalizationManager* m = LocalizationManager::instance.get();
  sw->AgreeAndContinue();
  // Message and state are checked before the Step, because sw belongs to the scene which that step
  // replaces.
  EXPECT_EQ(sw->INActionMessage->text, kLoading[2]);
  EXPECT_EQ(sw->GetState(), State::StartLevel);
  Step();
  ASSERT_NE(w.activeScene(), nullptr);
  EXPECT_EQ(w.activeScene()->name(), "Vevudodu Rure");
  EXPECT_EQ(LocalizationManager::instance.get(), m) << "the level's own manager gave way";
  EXPECT_EQ(m->languageIndex, 2);
  ASSERT_NE(m->GetLocalizedValue("IN_TITLE"), nullptr);
  EXPECT_EQ(*m->GetLocalizedValue("IN_TITLE"), kTitle[2]);
  // Gives the level's surplus manager object a few frames to disappear before it is looked up by
  // name.
  Step(3);
  EXPECT_EQ(w.FindObject("Level Localization"), nullptr);
}

TEST_F(WelcomeFlow, AMissingOrBrokenLanguageFileLetsTheFlowGoOn) {
  const struct {
    const char* content;  // nullptr: no file
    // Upper bound for lines on stderr: a broken file may be reported once at most, and silence
    // passes too.
    int maxLines;
  } cases[] = {{nullptr, 1}, {"{ not json", 1}, {R"({"items": 3})", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(missing)");
    fw::Settings::DeleteAll();
    // Removed in every case, so the nullptr case really has no file and the others write theirs
    // from scratch. The result is ignored, as the file may already be gone.
    std::remove(fw::Paths::Combine(dir, kFiles[1]).c_str());
    if (c.content) Write(kFiles[1], c.content);
    testing::internal::CaptureStderr();
    Build();
    Step();
    EnterSetup("Mia", 1);
    const bool welcomed = StepUntil(State::Welcome);
    // The capture ends before the checks and covers everything from Build() on, so messages from
    // any step of the flow are counted.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(welcomed);
    // The missing prefix leaves an empty text, but the blank between prefix and version stays.
    EXPECT_EQ(sw->WMVersion->text, " " + fw::Application::version()) << "no prefix without texts";
    int lines = 0;
    // The comparison adds 1 for each newline and 0 for any other character.
    for (char ch : err) lines += ch == '\n';
    EXPECT_LE(lines, c.maxLines) << err;
    w.LoadSceneNow("Root");
  }
}

TEST_F(WelcomeFlow, OnATouchDeviceTheScreenStaysLitWhileThePlayerTypesOrReads) {
  // SetUp resets the application state, so the platform is chosen here, ahead of the first frame.
  // With nothing stored, that frame opens the setup menu, where the player types.
  fw::Application::SetPlatform(fw::PlatformKind::TouchDevice);
  Build();
  Step();
  EXPECT_EQ(fw::Screen::displaySleep(), fw::DisplaySleep::Never);
}
