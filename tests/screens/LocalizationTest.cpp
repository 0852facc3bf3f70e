/*
 * Drives LocalizationManager, the labels and the start-up scene through whole frames of a World
 * and checks the table, the ready flag and the lines written to stderr. The data directory decides
 * how a load runs: a temporary folder gives a load that is finished on return, a server URL gives
 * a download that needs frames to complete. The manager is reached through a static instance and
 * the data directory is process-wide, so the fixture checks the first and sets and resets the
 * second around each test. Tests that download hold the server's answers back to make the waiting
 * state certain.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/WebRequest.h"
#include "engine/ui/Widgets.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/LocalizedText.h"
#include "game/screens/StartupManager.h"
#include "support/HttpServer.h"
#include "support/TempDir.h"

using fw::game::LocalizationManager;
using fw::game::LocalizedText;
using fw::game::StartupManager;

namespace {

// Builds the text of a language file: {{"A", "a"}} becomes {"items":[{"key":"A","value":"a"}]}.
// The items form an array, so order and repeated keys survive, which the repeat cases below depend
// on.
std::string Items(const std::vector<std::pair<std::string, std::string>>& kv) {
  nlohmann::json items = nlohmann::json::array();
  for (auto& [k, v] : kv) items.push_back({{"key", k}, {"value", v}});
  return nlohmann::json{{"items", items}}.dump();
}

// Counts newline characters, so a message without a closing newline counts as 0, and a newline let
// through from a file's text would raise the count.
int Lines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

std::string ValueOr(const LocalizationManager& m, const std::string& key, const std::string& none = "<none>") {
  const std::string* v = m.GetLocalizedValue(key);
  return v ? *v : none;
}

// The two files share one key and each has one the other lacks. The shared key shows which
// language is loaded, the others show whether entries of an earlier load are left.
const std::string kEnglish = Items({{"GREETING_VERSION_PREFIX", "Version"}, {"STATUS_IDLING", "Idling"}});
const std::string kChinese = Items({{"GREETING_VERSION_PREFIX", "版本"}, {"STATUS_WALKING", "步行中"}});

class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The instance is static, so a manager left by an earlier test would make the one created here
    // a later manager, which destroys itself.
    ASSERT_FALSE(LocalizationManager::instance) << "a manager outlived its world";
    dir = tmp.path();
    ASSERT_FALSE(dir.empty());
    fw::Paths::SetDataDir(dir);
    Write("Fareway_en.json", kEnglish);
    Write("Fareway_zh.json", kChinese);
  }
  // The data directory outlives the fixture, so it must not go on naming a temporary folder or a
  // server that is gone.
  void TearDown() override { fw::Paths::SetDataDir(""); }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before any
    // load. Binary mode keeps the bytes as given, including the NUL in one of the cases.
    std::ofstream(fw::Paths::Combine(dir, name), std::ios::binary) << text;
  }
  // Creates the object in the active scene. The name matters only where a test makes a second
  // manager or looks the object up.
  LocalizationManager* MakeManager(const std::string& name = "Localization") {
    return scene().CreateObject(name)->AddComponent<LocalizationManager>();
  }
  fw::Scene& scene() { return *w.activeScene(); }
  // One frame, and the download failures reported as the runner does after each frame.
  void Step() {
    w.Step(1.0f / 60.0f);
    Report();
  }
  static void Report() { fw::WebRequest::ReportFailures(); }
  // Steps frames (letting the network thread work) until `done` or 5 s have passed.
  template <class F>
  int StepUntil(F done) {
    // The result is the number of frames stepped, 0 if `done` held from the start. Running out of
    // time returns normally too, so callers must check their condition again afterwards.
    int frames = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Step();
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Reports once more after the loop, which also covers the case where no frame was stepped at
    // all.
    Report();
    return frames;
  }

  // Members are destroyed in reverse order, so the world and its components go before the
  // temporary folder. `first` gives the world an active scene, which scene() dereferences without
  // a check.
  fwtest::TempDir tmp{"fw-l10n"};
  std::string dir;
  fw::World w;
  fw::Scene& first = w.CreateEmptyScene("Start");
};

}  // namespace

// ---------------------------------------------------------------- the one manager

TEST_F(LocalizationTest, FirstManagerBecomesTheInstanceAndSurvivesSceneLoads) {
  LocalizationManager* m = MakeManager();
  EXPECT_EQ(LocalizationManager::instance.get(), m);
  // The object has left the scene it was made in for the persistent one, which is why loading
  // "Next" below doesn't take it away.
  EXPECT_EQ(m->gameObject()->scene(), &w.persistentScene());
  EXPECT_FALSE(m->GetIsReady());
  w.RegisterScene("Next", [](fw::Scene& s) { s.CreateObject("Something"); });
  ASSERT_TRUE(w.LoadSceneNow("Next"));
  Step();
  EXPECT_EQ(LocalizationManager::instance.get(), m);
}

TEST_F(LocalizationTest, ALaterManagerDestroysItselfAndLeavesTheFirstAsItWas) {
  w.RegisterScene("Welcome", [](fw::Scene& s) { s.CreateObject("Localization")->AddComponent<LocalizationManager>(); });
  w.RegisterScene("Level", [](fw::Scene& s) {
    s.CreateObject("Level localization")->AddComponent<LocalizationManager>();
    s.CreateObject("City");
  });
  ASSERT_TRUE(w.LoadSceneNow("Welcome"));
  LocalizationManager* m = LocalizationManager::instance.get();
  ASSERT_NE(m, nullptr);
  // The index and the loaded texts mark the first manager: if the level's manager replaced it or
  // reset it, the checks on them below would fail.
  m->languageIndex = 2;
  m->LoadLocalizedText("Fareway_en.json");
  ASSERT_TRUE(w.LoadSceneNow("Level"));
  // The level's own manager is looked for only after a frame has run, so its destruction may take
  // until then.
  Step();
  EXPECT_EQ(w.FindObject("Level localization"), nullptr);
  EXPECT_NE(w.FindObject("City"), nullptr);
  EXPECT_EQ(LocalizationManager::instance.get(), m);
  EXPECT_EQ(m->GetLanguageIndex(), 2);
  EXPECT_TRUE(m->GetIsReady());
  EXPECT_EQ(ValueOr(*m, "STATUS_IDLING"), "Idling");
}

TEST_F(LocalizationTest, DestroyingTheManagerEmptiesTheInstance) {
  LocalizationManager* m = MakeManager();
  // Once the frame after this has run, m must not be used any more. The rest of the test goes
  // through the instance and a new manager, which can only take the place if it was really given
  // up.
  fw::Component::Destroy(m->gameObject());
  Step();
  EXPECT_FALSE(LocalizationManager::instance);
  LocalizationManager* again = MakeManager("Localization again");
  EXPECT_EQ(LocalizationManager::instance.get(), again);
}

TEST_F(LocalizationTest, LanguageIndexAccessors) {
  LocalizationManager* m = MakeManager();
  EXPECT_EQ(m->GetLanguageIndex(), 0);
  m->SetLanuageIndex(1);
  // The accessors and the public field must agree, since other tests write languageIndex directly
  // and read it through GetLanguageIndex().
  EXPECT_EQ(m->GetLanguageIndex(), 1);
  EXPECT_EQ(m->languageIndex, 1);
}

// ---------------------------------------------------------------- loading

TEST_F(LocalizationTest, LocalFileIsReadyWhenTheLoadReturns) {
  LocalizationManager* m = MakeManager();
  EXPECT_EQ(m->GetLocalizedValue("STATUS_IDLING"), nullptr);  // nothing loaded yet
  m->LoadLocalizedText("Fareway_zh.json");
  EXPECT_TRUE(m->isReady);
  EXPECT_EQ(ValueOr(*m, "GREETING_VERSION_PREFIX"), "版本");
  EXPECT_EQ(ValueOr(*m, "STATUS_WALKING"), "步行中");
  EXPECT_EQ(m->GetLocalizedValue("status_walking"), nullptr);  // keys are case-sensitive
  EXPECT_EQ(m->GetLocalizedValue("STATUS_WALKING "), nullptr);
  // LocalizedOrEmpty is static and needs no manager pointer. It gives an empty string where
  // GetLocalizedValue gives null, so its callers can't tell a missing key from an empty text.
  EXPECT_EQ(LocalizationManager::LocalizedOrEmpty("STATUS_WALKING"), "步行中");
  EXPECT_EQ(LocalizationManager::LocalizedOrEmpty("NO_SUCH_KEY"), "");
}

TEST_F(LocalizationTest, LoadingASecondLanguageDropsTheFirstOnesEntries) {
  LocalizationManager* m = MakeManager();
  m->LoadLocalizedText("Fareway_en.json");
  ASSERT_EQ(ValueOr(*m, "STATUS_IDLING"), "Idling");
  // A load replaces the table rather than merging into it: a merge would leave "Idling" from the
  // English file behind.
  m->LoadLocalizedText("Fareway_zh.json");
  EXPECT_TRUE(m->isReady);
  EXPECT_EQ(m->GetLocalizedValue("STATUS_IDLING"), nullptr);  // only the English file had it
  EXPECT_EQ(ValueOr(*m, "GREETING_VERSION_PREFIX"), "版本");
}

TEST_F(LocalizationTest, EmptyItemsGiveAReadyManagerWithoutTexts) {
  Write("empty.json", R"({"items": []})");
  LocalizationManager* m = MakeManager();
  // The English texts are loaded first so that the checks at the end show the empty file clearing
  // them. An empty array is valid, hence no message.
  m->LoadLocalizedText("Fareway_en.json");
  testing::internal::CaptureStderr();
  m->LoadLocalizedText("empty.json");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(m->isReady);
  EXPECT_EQ(m->GetLocalizedValue("STATUS_IDLING"), nullptr);
  EXPECT_EQ(m->GetLocalizedValue("GREETING_VERSION_PREFIX"), nullptr);
}

TEST_F(LocalizationTest, MissingFileIsReadyAtOnceAndSaysSoOnce) {
  LocalizationManager* m = MakeManager();
  m->LoadLocalizedText("Fareway_en.json");
  testing::internal::CaptureStderr();
  // A missing file must still end in ready, because the start-up scene waits for that flag before
  // it goes on. The old texts are dropped all the same.
  m->LoadLocalizedText("Fareway_xx.json");
  EXPECT_TRUE(m->isReady);
  EXPECT_EQ(m->GetLocalizedValue("STATUS_IDLING"), nullptr);
  m->LoadLocalizedText("Fareway_en.json");
  // The successful load in between must not make the manager forget that it has reported this
  // file, so both failures together give one line.
  m->LoadLocalizedText("Fareway_xx.json");  // the same file again: already told
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(err), 1) << err;
  // rfind with position 0 tests for a prefix: it returns 0 only if the line starts with "fareway:
  // ".
  EXPECT_EQ(err.rfind("fareway: ", 0), 0u) << err;
  EXPECT_NE(err.find("Fareway_xx.json"), std::string::npos) << err;
  EXPECT_TRUE(m->isReady);
  EXPECT_EQ(m->GetLocalizedValue("STATUS_IDLING"), nullptr);
}

TEST_F(LocalizationTest, UnreadableFilesStillReachReadyWithWhatCouldBeRead) {
  struct Case {
    std::string name, text, message;
    std::vector<std::pair<std::string, std::string>> entries;
  } cases[] = {
      {"broken.json", R"({"items": [ {"key": "A", "value": "a"} )", "not valid JSON", {}},
      {"blank.json", "", "not valid JSON", {}},
      {"noitems.json", R"({"itemz": [{"key": "A", "value": "a"}]})", "no \"items\" array", {}},
      {"itemsobject.json", R"({"items": {"key": "A", "value": "a"}})", "no \"items\" array", {}},
      {"rootarray.json", R"([{"key": "A", "value": "a"}])", "no \"items\" array", {}},
      {"badentries.json",
       R"({"items": [{"key": "A", "value": "a"}, {"key": "B"}, {"key": 3, "value": "x"}, "text",
                     {"key": "C", "value": "c"}, {"value": "d"}]})",
       "4 item(s)",
       {{"A", "a"}, {"C", "c"}}},
      {"repeated.json", R"({"items": [{"key": "A", "value": "first"}, {"key": "B", "value": "b"},
                                      {"key": "A", "value": "second"}]})",
       "key \"A\" repeated",
       {{"A", "first"}, {"B", "b"}}},
      {"extra.json", R"({"version": 2, "items": [{"key": "A", "value": "a", "note": "x"}]})", "", {{"A", "a"}}},
      // Numbers beyond a double, anywhere in the file.
      {"hugenumber.json", R"({"items": [], "n": 1e400})", "not valid JSON", {}},
      {"hugeinitem.json", R"({"items": [{"key": "A", "value": "a", "n": -1e400}]})", "not valid JSON", {}},
      // Nesting and size within limits, and past them.
      {"deep64.json", R"({"items": [{"key": "A", "value": "a"}], "x": )" + std::string(63, '[') + std::string(63, ']') + "}",
       "", {{"A", "a"}}},
      {"deep65.json", R"({"items": [{"key": "A", "value": "a"}], "x": )" + std::string(64, '[') + std::string(64, ']') + "}",
       "nested deeper than 64 levels", {}},
      {"brackets.json", std::string(1 << 20, '['), "nested deeper than 64 levels", {}},
      {"bracketsinstrings.json", R"({"items": [{"key": "A", "value": ")" + std::string(200, '[') + R"(\""}]})", "",
       {{"A", std::string(200, '[') + "\""}}},
      {"large.json", R"({"items": [{"key": "A", "value": ")" + std::string(5 << 20, 'x') + R"("}]})", "larger than 4 MiB", {}},
      {"nul.json", std::string(R"({"items": [{"key": "A", "value": "a"}]})") + std::string(1, '\0') + "junk", "NUL byte", {}},
      // Repeats of any number and any text give one short line.
      {"repeats.json", Items(std::vector<std::pair<std::string, std::string>>(1000, {"A", "a"})),
       "999 keys repeated (the first \"A\")", {{"A", "a"}}},
      {"oddrepeat.json", Items({{"B" + std::string(100000, 'b') + "\nfareway: fake", "1"}, {"A", "a"},
                                {"B" + std::string(100000, 'b') + "\nfareway: fake", "2"}}),
       "key \"Bbbb", {{"A", "a"}}},
  };
  // One manager takes all the cases in turn, so each load must also clear what the case before it
  // left in the table.
  LocalizationManager* m = MakeManager();
  for (const Case& c : cases) {
    Write(c.name, c.text);
    testing::internal::CaptureStderr();
    m->LoadLocalizedText(c.name);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m->isReady) << c.name;
    if (c.message.empty()) {
      EXPECT_EQ(err, "") << c.name;
    } else {
      EXPECT_EQ(Lines(err), 1) << c.name << ": " << err;
      // oddrepeat.json has a key of over 100000 characters with a newline in it. The message may
      // quote neither in full, or the length or the line count would fail.
      EXPECT_LT(err.size(), 300u) << c.name << ": texts from the file are cut";
      EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
      EXPECT_NE(err.find(c.name), std::string::npos) << c.name << ": " << err;
    }
    for (auto& [k, v] : c.entries) EXPECT_EQ(ValueOr(*m, k), v) << c.name;
    // Checks the keys in both directions: one listed in the case must be there, and one not listed
    // must be absent, so a rejected file can't leave part of its items behind.
    for (const char* k : {"A", "B", "C"}) {
      bool expected = false;
      for (auto& e : c.entries) expected |= e.first == k;
      EXPECT_EQ(m->GetLocalizedValue(k) != nullptr, expected) << c.name << " " << k;
    }
  }
}

TEST_F(LocalizationTest, UrlPathIsReadyOnlyAfterTheDownloadCompletes) {
  fwtest::HttpServer server;
  ASSERT_TRUE(server.ok());
  server.Serve("/lang/Fareway_zh.json", kChinese);
  // Holding starts before the load, so the answer can't arrive early and the checks for "not
  // ready" don't depend on timing.
  server.Hold(true);
  fw::Paths::SetDataDir(server.Url("/lang"));
  LocalizationManager* m = MakeManager();
  m->LoadLocalizedText("Fareway_zh.json");
  EXPECT_FALSE(m->isReady);
  // The frames and pauses give the request time to reach the server. The manager must stay unready
  // and its table empty while the answer is held.
  for (int i = 0; i < 5; ++i) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(m->isReady);
  EXPECT_EQ(m->GetLocalizedValue("STATUS_WALKING"), nullptr);
  server.Hold(false);
  int frames = StepUntil([&] { return m->isReady; });
  ASSERT_TRUE(m->isReady);
  // At least one frame has to run, since a finished download is taken over during a step and not
  // behind the caller's back.
  EXPECT_GE(frames, 1);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(ValueOr(*m, "STATUS_WALKING"), "步行中");
  EXPECT_EQ(ValueOr(*m, "GREETING_VERSION_PREFIX"), "版本");
}

TEST_F(LocalizationTest, FailedDownloadsStillReachReadyWithoutTexts) {
  fwtest::HttpServer server;
  ASSERT_TRUE(server.ok());
  // An answer other than 2xx is no language file, even when its body reads like one.
  for (int code : {500, 503, 404, 300})
    server.Serve("/status" + std::to_string(code) + "/Fareway_en.json", kEnglish, code);
  // /lang was never served, so the server itself answers 404, and port 1 on the loopback address
  // normally has no listener, so connecting fails. The other cases send a full English file with a
  // bad status, which would fill the table if the status were ignored.
  struct Case {
    std::string url, says;
  } cases[] = {{server.Url("/lang"), "HTTP 404"},
               {"http://127.0.0.1:1/lang", "failed"},
               {server.Url("/status500"), "HTTP 500"},
               {server.Url("/status503"), "HTTP 503"},
               {server.Url("/status404"), "HTTP 404"},
               {server.Url("/status300"), "HTTP 300"}};
  for (const Case& c : cases) {
    fw::Paths::SetDataDir(c.url);
    // The first round creates the manager and later rounds reuse it, since a second one would
    // destroy itself.
    LocalizationManager* m = LocalizationManager::instance ? LocalizationManager::instance.get() : MakeManager();
    testing::internal::CaptureStderr();
    m->LoadLocalizedText("Fareway_en.json");
    // From the second round on this also shows that a load resets the flag, because the round
    // before left it true.
    EXPECT_FALSE(m->isReady);
    StepUntil([&] { return m->isReady; });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(m->isReady) << c.url;
    EXPECT_EQ(m->GetLocalizedValue("STATUS_IDLING"), nullptr) << c.url;
    // The capture covers the load and the failure reports made in each step, so a failed download
    // may be mentioned only once in all of that.
    EXPECT_EQ(Lines(err), 1) << c.url << ": " << err;
    EXPECT_NE(err.find("Fareway_en.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  // The same server's 200 answer is loaded.
  server.Serve("/ok/Fareway_en.json", kEnglish);
  // The failures must leave nothing behind that keeps the same manager from loading a good answer.
  fw::Paths::SetDataDir(server.Url("/ok"));
  LocalizationManager* m = LocalizationManager::instance.get();
  ASSERT_NE(m, nullptr);
  m->LoadLocalizedText("Fareway_en.json");
  StepUntil([&] { return m->isReady; });
  EXPECT_EQ(ValueOr(*m, "STATUS_IDLING"), "Idling");
}

TEST_F(LocalizationTest, ANewLoadReplacesADownloadStillInFlight) {
  fwtest::HttpServer server;
  ASSERT_TRUE(server.ok());
  server.Serve("/lang/Fareway_zh.json", kChinese);
  server.Hold(true);
  fw::Paths::SetDataDir(server.Url("/lang"));
  LocalizationManager* m = MakeManager();
  m->LoadLocalizedText("Fareway_zh.json");
  // Lets the download get under way before the second load replaces it.
  Step();
  // Changing the data directory makes the next load a local one, which is ready on return while
  // the first request is still held by the server.
  fw::Paths::SetDataDir(dir);
  m->LoadLocalizedText("Fareway_en.json");
  ASSERT_TRUE(m->isReady);
  server.Hold(false);
  // Until the held answer has arrived and its request is done, then a few frames more for a
  // stale routine (if one were left) to fill the table.
  StepUntil([&] { return server.answered() == 1 && fw::WebRequest::InFlight() == 0; });
  ASSERT_EQ(server.answered(), 1);
  ASSERT_EQ(fw::WebRequest::InFlight(), 0);
  // If the replaced download still had a routine waiting, it would run in these frames and put the
  // Chinese entries over the English ones.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(m->isReady);
  EXPECT_EQ(ValueOr(*m, "STATUS_IDLING"), "Idling");
  EXPECT_EQ(m->GetLocalizedValue("STATUS_WALKING"), nullptr);
}

// ---------------------------------------------------------------- labels

TEST_F(LocalizationTest, LocalizedTextShowsItsKeyOrKeepsTheSceneText) {
  LocalizationManager* m = MakeManager();
  m->LoadLocalizedText("Fareway_en.json");
  // Makes an object with a text and a LocalizedText beside it. The key is set before the first
  // frame, because the label looks it up when it starts.
  auto label = [&](const std::string& name, const std::string& key) {
    fw::GameObject* o = scene().CreateObject(name);
    auto* t = o->AddComponent<fw::Text>();
    t->text = "Scene text";
    o->AddComponent<LocalizedText>()->key = key;
    return t;
  };
  fw::Text* known = label("Version", "GREETING_VERSION_PREFIX");
  fw::Text* unknown = label("Other", "NOT_IN_THE_FILE");
  // An object without a text has nothing to show its key in. The test only needs the frame to pass
  // without a crash.
  fw::GameObject* bare = scene().CreateObject("No label");
  bare->AddComponent<LocalizedText>()->key = "STATUS_IDLING";
  EXPECT_EQ(known->text, "Scene text");  // not before it starts
  Step();
  EXPECT_EQ(known->text, "Version");
  EXPECT_EQ(unknown->text, "Scene text");

  // After a language change the labels follow only when asked.
  m->LoadLocalizedText("Fareway_zh.json");
  Step();
  EXPECT_EQ(known->text, "Version");
  // UpdateContent() looks the key up again. For the unknown key it must leave the text alone
  // instead of blanking it.
  for (LocalizedText* lt : scene().FindComponents<LocalizedText>()) lt->UpdateContent();
  EXPECT_EQ(known->text, "版本");
  EXPECT_EQ(unknown->text, "Scene text");
}

TEST_F(LocalizationTest, LocalizedTextWithoutAManagerKeepsItsText) {
  fw::GameObject* o = scene().CreateObject("Label");
  auto* t = o->AddComponent<fw::Text>();
  t->text = "Scene text";
  auto* lt = o->AddComponent<LocalizedText>();
  lt->key = "STATUS_IDLING";
  Step();
  // Both ways to the lookup, the start during the frame and the direct call, have to cope with an
  // empty instance.
  lt->UpdateContent();
  EXPECT_EQ(t->text, "Scene text");
}

// ---------------------------------------------------------------- start-up scene

TEST_F(LocalizationTest, StartupLoadsRootOnlyOnceTheManagerIsReady) {
  fwtest::HttpServer server;
  ASSERT_TRUE(server.ok());
  server.Serve("/lang/Fareway_en.json", kEnglish);
  server.Hold(true);
  w.RegisterScene("Root", [](fw::Scene& s) { s.CreateObject("Root marker"); });
  w.RegisterScene("Startup", [](fw::Scene& s) {
    s.CreateObject("Localization")->AddComponent<LocalizationManager>();
    s.CreateObject("Startup")->AddComponent<StartupManager>();
  });
  ASSERT_TRUE(w.LoadSceneNow("Startup"));
  LocalizationManager* m = LocalizationManager::instance.get();
  ASSERT_NE(m, nullptr);
  // A manager exists but no load was requested, so the start-up scene must wait for the ready flag
  // and not just for the instance.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(w.activeScene()->name(), "Startup");  // nothing loaded yet: never ready

  fw::Paths::SetDataDir(server.Url("/lang"));
  m->LoadLocalizedText("Fareway_en.json");
  // The download is now running but held, and a load in progress must not let the start-up scene
  // go on either.
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(w.activeScene()->name(), "Startup");
  server.Hold(false);

  // Both frame numbers start at -1 for "not seen yet", and only the first ready frame is kept. The
  // loop ends when Root is active or after 5000 frames.
  long long readyFrame = -1, rootFrame = -1;
  for (long long frame = 0; frame < 5000 && rootFrame < 0; ++frame) {
    Step();
    if (m->isReady && readyFrame < 0) readyFrame = frame;
    if (w.activeScene()->name() == "Root") {
      rootFrame = frame;
      ASSERT_TRUE(m->isReady);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(rootFrame, 0);
  // Root must be active in the frame the manager became ready or the one after: ready in frame 40
  // allows 40 or 41.
  EXPECT_LE(rootFrame - readyFrame, 1);
  EXPECT_NE(w.FindObject("Root marker"), nullptr);
  // The manager was created in the Startup scene and must come through the change to Root with its
  // texts.
  EXPECT_EQ(LocalizationManager::instance.get(), m);
  EXPECT_EQ(ValueOr(*m, "STATUS_IDLING"), "Idling");
}

TEST_F(LocalizationTest, StartupWithALocalFileLoadsRootOnTheNextFrame) {
  w.RegisterScene("Root", [](fw::Scene& s) { s.CreateObject("Root marker"); });
  w.RegisterScene("Startup", [](fw::Scene& s) { s.CreateObject("Startup")->AddComponent<StartupManager>(); });
  ASSERT_TRUE(w.LoadSceneNow("Startup"));
  for (int i = 0; i < 3; ++i) Step();  // no manager yet: it waits
  EXPECT_EQ(w.activeScene()->name(), "Startup");
  LocalizationManager* m = MakeManager();
  // A manager that has loaded nothing isn't enough to leave the start-up scene.
  Step();
  EXPECT_EQ(w.activeScene()->name(), "Startup");
  m->LoadLocalizedText("Fareway_en.json");
  // The local load was ready on return, so a single frame has to be enough to reach Root.
  Step();
  EXPECT_EQ(w.activeScene()->name(), "Root");
}

// ---------------------------------------------------------------- the packaged files

TEST(LocalizationFilesTest, EveryLanguageHasEveryKeyTheGameLooksUp) {
  const std::vector<std::string> keys = {
      "GREETING_VERSION_PREFIX", "INSTRUCTIONS_A_MOMENT_LOADING", "PHOTOTAKING_RIDES_IN",
      "STATUS_IDLING", "STATUS_WAITING_FOR_A_CAR", "STATUS_WALKING", "STATUS_RIDING_A_CAR",
      "STATUS_ARRIVED_DESTINATION", "TICKETSTATUS_SEE_A_CAR_HIRED", "TICKETSTATUS_SEE_A_CAR_OUT_OF_SERVICE",
      "TICKETSTATUS_SEE_A_CAR_FOR_HIRE", "PHOTOSHARE_SUBJECT", "PHOTOSHARE_HAS_ARRIVED_AT", "PHOTOSHARE_TAKEN_AT",
      "SHARING_CHOOSER_HEADING", "SANDBOX_TITLE"};
  fw::World w;
  w.CreateEmptyScene();
  fw::Paths::SetDataDir("");
  auto* m = w.activeScene()->CreateObject("Localization")->AddComponent<LocalizationManager>();
  std::set<std::string> firstKeys;
  for (const char* file : {"Fareway_en.json", "Fareway_zh.json", "Fareway_jp.json"}) {
    testing::internal::CaptureStderr();
    m->LoadLocalizedText(file);
    // Silence matters here: repeated keys and unusable items are reported on stderr, and the sets
    // compared below would hide a repeat.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << file;
    ASSERT_TRUE(m->isReady);
    for (const std::string& k : keys) {
      const std::string* v = m->GetLocalizedValue(k);
      ASSERT_NE(v, nullptr) << file << " " << k;
      EXPECT_FALSE(v->empty()) << file << " " << k;
    }
    // The same keys in every language.
    auto text = nlohmann::json::parse(*fw::ReadAllText(fw::Paths::Combine(fw::Paths::DataDir(), file)));
    std::set<std::string> fileKeys;
    for (auto& it : text["items"]) fileKeys.insert(it["key"].get<std::string>());
    // The first file becomes the reference for the other two. Whole sets are compared, so a key
    // that is missing and one that is extra both fail, even if it isn't in the list above.
    if (firstKeys.empty()) firstKeys = fileKeys;
    EXPECT_EQ(fileKeys, firstKeys) << file;
  }
}
