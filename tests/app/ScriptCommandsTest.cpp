// Every script command run for real in the sandbox: the program runs headless (or offscreen for
// pictures) with a script, and the effect shows in its trace or in the file it wrote.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Need.h"
#include "support/RunProgram.h"
#include "support/TestHome.h"

using nlohmann::json;

namespace {

// The lines of one run's trace, with lookups by real time. A check asks for the state some time
// after a command was due, which leaves the command a few frames to take effect.
struct Trace {
  std::vector<json> lines;
  // The "input" part of the first state line written at or after real time `t`.
  json InputAt(double t) const {
    // The 1e-9 lets a line whose time fell just short of `t` by rounding still count. With no such
    // line the result is a null json; indexing that gives null again, so a check fails on its
    // comparison rather than crashing.
    for (const auto& j : lines)
      if (j.contains("state") && j["real"].get<double>() + 1e-9 >= t) return j["state"].value("input", json());
    return json();
  }
  // Same search as `InputAt`, but it gives the whole state.
  json StateAt(double t) const {
    for (const auto& j : lines)
      if (j.contains("state") && j["real"].get<double>() + 1e-9 >= t) return j["state"];
    return json();
  }
  // Real times of an event raised by an object.
  std::vector<double> Times(const std::string& event, const std::string& object) const {
    std::vector<double> out;
    for (const auto& j : lines)
      if (j.contains("event") && j["event"] == event && j["object"] == object) out.push_back(j["real"]);
    return out;
  }
};

// Writes the script, runs the program and reads the trace back. The file names are fixed, so a
// second run in the same home replaces the first one's files. The default of 4 s leaves room for
// the latest time a check looks at, which is 3.
Trace RunSandbox(const fwtest::TestHome& home, const std::string& script, const std::string& seconds = "4") {
  const std::string scriptFile = home / "script.txt", traceFile = home / "trace.jsonl";
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(scriptFile) << script;
  fwtest::RunResult r = fwtest::RunFareway(
      {"--headless", "--scene", "Sandbox", "--seconds", seconds, "--script", scriptFile, "--trace", traceFile}, home.dir());
  // `EXPECT` and not `ASSERT`, because gtest's fatal checks work only in functions that return
  // void.
  EXPECT_EQ(r.rc, 0) << r.err;
  return Trace{fwtest::ReadTrace(traceFile)};
}

// A decoded picture with three bytes a pixel. Empty `rgb` means that the file could not be read as
// a picture.
struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Distinct colours among the pixels (capped: we only want to know there are several).
  int Colours(int cap = 16) const {
    std::vector<unsigned> seen;
    // `i + 2` keeps the last pixel whole, and the cap keeps the list that is searched for each
    // pixel short.
    for (size_t i = 0; i + 2 < rgb.size() && int(seen.size()) < cap; i += 3) {
      // The three bytes are packed into one number: 255, 128, 0 becomes 0xFF8000.
      unsigned c = rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2];
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return int(seen.size());
  }
};

// The last argument makes stb_image deliver three channels whatever the file holds, so the size
// below is width x height x 3. The pixels are copied out, since stb_image's buffer has to be freed
// by its own call.
Png Decode(const std::string& path) {
  Png p;
  int n = 0;
  if (unsigned char* px = stbi_load(path.c_str(), &p.width, &p.height, &n, 3)) {
    p.rgb.assign(px, px + size_t(p.width) * p.height * 3);
    stbi_image_free(px);
  }
  return p;
}

// The "Next View" button: (12, 86) with size 160 x 36 from the top-left of the 1280 x 720 screen.
constexpr const char* kOnButton = "92 104";

}  // namespace

// One command: the verb names the test, the script runs it, and `check` looks for its effect in
// the trace.
struct ScriptCase {
  const char* verb;
  std::string script;
  std::function<void(const Trace&)> check;
};

// gtest finds this by the parameter's type, so it must stay in the same namespace as `ScriptCase`.
// Failures then show the verb rather than raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.verb; }

class ScriptCommand : public ::testing::TestWithParam<ScriptCase> {};

// Each case has a home of its own, so no settings or files carry over from one command to the
// next.
TEST_P(ScriptCommand, TheCommandTakesEffect) {
  fwtest::TestHome home;
  const ScriptCase& c = GetParam();
  Trace t = RunSandbox(home, c.script);
  ASSERT_FALSE(t.lines.empty());
  c.check(t);
}

// Commands start at 0.5 s and the checks read the state at 1, 2 or 3 s, between or after the
// steps. For `move`, y turns over with the screen height: 720 - 200 = 520.
const ScriptCase kCases[] = {
    {"move", "at 0.5 move 300 200\n",
     [](const Trace& t) {
       // Pixels from the top-left in the script, from the bottom-left in the game.
       EXPECT_EQ(t.InputAt(1)["pointer"], json::array({300, 520, 0}));
       EXPECT_EQ(t.InputAt(1)["mouseDown"], false);
     }},
    {"hold", std::string("at 0.5 hold ") + kOnButton + " 1.0\n",
     [](const Trace& t) {
       EXPECT_EQ(t.InputAt(1)["mouseDown"], true) << "still pressed half-way";
       EXPECT_EQ(t.InputAt(2)["mouseDown"], false);
       auto clicks = t.Times("onClick", "Next View");
       ASSERT_EQ(clicks.size(), 1u) << "one click, on release";
       // Pressed at 0.5 and held for 1.0, the button is released at 1.5. The lower bound allows
       // for rounding, the upper one for a few frames of delay.
       EXPECT_GE(clicks[0], 1.5 - 1e-6);
       EXPECT_LT(clicks[0], 1.6);
     }},
    {"key", "at 0.5 key c\n",
     [](const Trace& t) {
       EXPECT_EQ(t.StateAt(1)["cameraView"], "Follow") << "C steps from the base view to the next";
       EXPECT_EQ(t.InputAt(1)["keysHeld"], json::array()) << "a key press lasts one frame";
     }},
    {"hold-key", "at 0.5 hold-key c 1.0\n",
     [](const Trace& t) {
       EXPECT_EQ(t.InputAt(1)["keysHeld"], json::array({"c"}));
       EXPECT_EQ(t.InputAt(2)["keysHeld"], json::array());
       // Looked at well after the release: had the held key counted once a frame, the view would
       // have stepped on past `Follow`.
       EXPECT_EQ(t.StateAt(3)["cameraView"], "Follow") << "a held key goes down once";
     }},
    {"type", "at 0.5 type \"Demo Field\" Tamsel Ri\n",
     [](const Trace& t) {
       EXPECT_EQ(t.InputAt(1)["field"], "Tamsel Ri");
       EXPECT_EQ(t.Times("onEndEdit", "Demo Field").size(), 1u);
     }},
    {"select", "at 0.5 select \"Demo Dropdown\" 2\nat 1.5 select \"Demo Dropdown\" 9\n",
     [](const Trace& t) {
       EXPECT_EQ(t.InputAt(1)["dropdown"], 2);
       EXPECT_EQ(t.InputAt(2)["dropdown"], 2) << "an index out of range changes nothing";
       // One event for two commands: the refused index 9 must not raise a change either.
       EXPECT_EQ(t.Times("onValueChanged", "Demo Dropdown").size(), 1u);
     }},
    {"toggle", "at 0.5 toggle \"Demo Toggle\" off\nat 1.5 toggle \"Demo Toggle\" off\n",
     [](const Trace& t) {
       EXPECT_EQ(t.InputAt(1)["toggle"], false);
       EXPECT_EQ(t.InputAt(2)["toggle"], false);
       EXPECT_EQ(t.Times("onValueChanged", "Demo Toggle").size(), 1u) << "it starts on; off twice changes it once";
     }},
    {"touch", std::string("at 0.5 touch ") + kOnButton + " began\nat 1.5 touch " + kOnButton + " ended\n",
     [](const Trace& t) {
       EXPECT_EQ(t.InputAt(1)["touches"], 1);
       EXPECT_EQ(t.InputAt(2)["touches"], 0);
       auto clicks = t.Times("onClick", "Next View");
       ASSERT_EQ(clicks.size(), 1u) << "a finger up on the button clicks it";
       // The click comes with the finger's release at 1.5, not with its landing at 0.5.
       EXPECT_GE(clicks[0], 1.5 - 1e-6);
     }},
};

// gtest allows only letters, digits and underscores in these names, so `hold-key` becomes
// `hold_key`. Names must also differ, so a second case for the same verb would need another way to
// name it.
INSTANTIATE_TEST_SUITE_P(Commands, ScriptCommand, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n = info.param.verb;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

// Pictures need GL: the offscreen run. Both the script's screenshot and --screenshot at the end
// write a real PNG of the run's size that shows a scene, not one colour.
TEST(ScriptCommand, ScreenshotsAreRealPictures) {
  // The 60 frames must reach past 0.5 s, or the script's picture would never be taken.
  fwtest::TestHome home;
  const std::string script = home / "shot.txt", trace = home / "shot.jsonl";
  const std::string during = home / "during.png", atEnd = home / "end.png";
  std::ofstream(script) << "at 0.5 screenshot " << during << "\n";
  fwtest::RunResult r = fwtest::RunFareway({"--offscreen", "--scene", "Sandbox", "--size", "320x200", "--frames", "60",
                                            "--script", script, "--trace", trace, "--screenshot", atEnd},
                                           home.dir());
  // Comes before the check for 0, so that a machine without GL is told apart from a failed run.
  FW_NEED(r.rc != 3, "no offscreen GL: " << r.err);
  ASSERT_EQ(r.rc, 0) << r.err;
  for (const std::string& f : {during, atEnd}) {
    SCOPED_TRACE(f);
    Png p = Decode(f);
    ASSERT_FALSE(p.rgb.empty()) << "not a PNG";
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 200);
    // `Colours` stops counting at 16, so a bound above that could never be met.
    EXPECT_GE(p.Colours(), 8) << "a uniform picture";
  }
  // Counts only the script's picture, by its exact path.
  int noted = 0;
  for (const auto& j : fwtest::ReadTrace(trace))
    if (j.contains("fileWritten") && j["fileWritten"] == during) ++noted;
  EXPECT_EQ(noted, 1) << "the script's screenshot is in the trace";
}
