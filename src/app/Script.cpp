/*
 * Turns script text into a list of commands and plays them into the input layer and the widgets as
 * the run's time passes. ParseScript checks the count and form of each command's arguments, so Run
 * can convert them without checking again. ScriptPlayer holds timed commands in one queue and
 * event-bound ones in another, until OnEvent gives those a time. Feed, called once a frame before
 * the world steps, sends the releases and commands that are due. A press leaves its release in
 * pending_ for a later Feed, and screenshots are only queued for the caller to take once the frame
 * is presented.
 */
#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Quoted.h"
#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"

namespace fw::app {

namespace {

// Times, positions and indices all stay within this: anything larger is a typo, and would
// turn into infinity as a float or overflow an int.
constexpr double kLargestNumber = 1e7;

// The whole word must be a number: "12x" stops strtod at the x and is refused, as are "nan" and
// "inf". `out` may be overwritten even when the result is false.
bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out) && std::fabs(out) <= kLargestNumber;
}

bool ToInt(const std::string& s, int& out) {
  double d;
  if (!ToDouble(s, d) || d != std::trunc(d)) return false;
  out = static_cast<int>(d);
  return true;
}

// For words ParseScript has already passed through ToInt; anything else would quietly become 0.
int IntOf(const std::string& s) {
  int k = 0;
  ToInt(s, k);
  return k;
}

std::optional<TouchPhase> PhaseFromName(const std::string& s) {
  std::string l = s;
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (l == "began" || l == "begin" || l == "down") return TouchPhase::Began;
  if (l == "moved" || l == "move") return TouchPhase::Moved;
  if (l == "stationary") return TouchPhase::Stationary;
  if (l == "ended" || l == "end" || l == "up") return TouchPhase::Ended;
  if (l == "canceled" || l == "cancelled") return TouchPhase::Canceled;
  return std::nullopt;
}

// Splits off the next word; a word in double quotes may hold spaces ("Next View").
bool NextToken(const std::string& line, size_t& pos, std::string& out, std::string& why) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  // False has two meanings: at the end of the line `why` stays as it was, at an unclosed quote it
  // is filled. Callers that care must look at `why`.
  out.clear();
  if (pos >= line.size()) return false;
  if (line[pos] == '"') {
    size_t end = line.find('"', pos + 1);
    if (end == std::string::npos) {
      why = "unclosed quote";
      return false;
    }
    // The quotes are dropped and the word may be empty, which still returns true. A quote counts
    // only at the start of a word; inside one it is an ordinary character.
    out = line.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    return true;
  }
  size_t end = line.find_first_of(" \t", pos);
  if (end == std::string::npos) end = line.size();
  out = line.substr(pos, end - pos);
  pos = end;
  return true;
}

// "Name" or "Name#K": an event name (letters, digits, '_') and which raising, from 1.
bool ParseEventWait(const std::string& word, std::string& name, int& count) {
  size_t hash = word.find('#');
  // Without a '#', find gives npos and substr takes the whole word.
  name = word.substr(0, hash);
  if (name.empty()) return false;
  for (unsigned char ch : name)
    if (!std::isalnum(ch) && ch != '_') return false;
  count = 1;
  if (hash == std::string::npos) return true;
  const std::string k = word.substr(hash + 1);
  // Nine digits at most keep atoi within an int (999999999 fits). "Name#" and "Name#-1" fail here,
  // "Name#0" at the last test.
  if (k.empty() || k.size() > 9 || k.find_first_not_of("0123456789") != std::string::npos) return false;
  count = std::atoi(k.c_str());
  return count >= 1;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, const std::string& fileName,
                                                      std::string& error) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& why) {
    // The words of the line are echoed: whatever they hold, the message stays one short line.
    error = fileName + ":" + std::to_string(n) + ": " + OneLine(why);
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the file.
    ++n;
    // getline leaves the '\r' of a CRLF file, which would otherwise stick to the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    size_t pos = 0;
    std::string head, when, verb, why;
    NextToken(line, pos, head, why);
    NextToken(line, pos, when, why);
    ScriptCommand c;
    if (head == "at") {
      if (!ToDouble(when, c.at) || c.at < 0) return fail("bad time '" + when + "'");
      NextToken(line, pos, verb, why);
    } else if (head == "after") {
      if (!ParseEventWait(when, c.afterEvent, c.afterCount))
        return fail("bad event '" + when + "' (EVENT or EVENT#K, K >= 1)");
      // The delay is optional: the next word is either "+SECONDS" or the command.
      NextToken(line, pos, verb, why);
      // For these commands `at` holds a delay, not a time: "after Foo +0.5 click Play" stores 0.5,
      // and OnEvent adds the moment of the event. A lone "+" leaves an empty number and is
      // refused.
      if (!verb.empty() && verb[0] == '+') {
        if (!ToDouble(verb.substr(1), c.at) || c.at < 0) return fail("bad delay '" + verb + "'");
        NextToken(line, pos, verb, why);
      }
    } else {
      return fail("expected 'at SECONDS COMMAND ...' or 'after EVENT[#K] [+SECONDS] COMMAND ...'");
    }
    if (verb.empty()) return fail("missing command");
    c.verb = verb;
    c.line = n;
    if (verb == "type") {
      std::string widget;
      if (!NextToken(line, pos, widget, why) || widget.empty()) return fail(why.empty() ? "type needs WIDGET TEXT" : why);
      // The text is the raw rest of the line, not split into words: one separating space goes,
      // while further spaces and quotes are kept. It may be empty, but args still gets two
      // entries, which Run relies on.
      std::string rest = pos < line.size() ? line.substr(pos) : std::string();
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      c.args = {widget, rest};
    } else {
      std::string a;
      while (NextToken(line, pos, a, why)) c.args.push_back(a);
      // The loop above ends both at the end of the line and at an unclosed quote; only the latter
      // sets `why`.
      if (!why.empty()) return fail(why);
    }
    const auto& g = c.args;
    double d;
    int k;
    // Leaves the parsed value in `d`. The `d < 0` tests below therefore apply to the last word
    // checked, the duration, and negative coordinates pass.
    auto isNum = [&](size_t i) { return i < g.size() && ToDouble(g[i], d); };
    if (verb == "tap" || verb == "move") {
      if (g.size() != 2 || !isNum(0) || !isNum(1)) return fail(verb + " needs X Y");
    } else if (verb == "hold") {
      if (g.size() != 3 || !isNum(0) || !isNum(1) || !isNum(2) || d < 0) return fail("hold needs X Y SECONDS");
    } else if (verb == "key") {
      if (g.size() != 1 || KeyFromName(g[0]) == KeyCode::None) return fail("key needs a known key name");
    } else if (verb == "hold-key") {
      if (g.size() != 2 || KeyFromName(g[0]) == KeyCode::None || !isNum(1) || d < 0)
        return fail("hold-key needs NAME SECONDS");
    } else if (verb == "click") {
      if (g.size() != 1) return fail("click needs WIDGET");
    } else if (verb == "type") {
      // checked above
    } else if (verb == "select") {
      if (g.size() != 2 || !ToInt(g[1], k)) return fail("select needs WIDGET INDEX");
    } else if (verb == "toggle") {
      if (g.size() != 2 || (g[1] != "on" && g[1] != "off")) return fail("toggle needs WIDGET on|off");
    } else if (verb == "touch") {
      // The phase is checked here because Run dereferences PhaseFromName's result without a test.
      if (g.size() < 3 || g.size() > 4 || !isNum(0) || !isNum(1) || !PhaseFromName(g[2]) || (g.size() == 4 && !ToInt(g[3], k)))
        return fail("touch needs X Y PHASE [FINGER]");
    } else if (verb == "screenshot") {
      if (g.size() != 1) return fail("screenshot needs FILE");
    } else if (verb == "quit" || verb == "state") {
      if (!g.empty()) return fail(verb + " takes nothing");
    } else {
      return fail("unknown command '" + verb + "'");
    }
    out.push_back(std::move(c));
  }
  // Timed commands by time; the waiting ones keep their line order.
  std::stable_sort(out.begin(), out.end(), [](const ScriptCommand& a, const ScriptCommand& b) {
    // Two waiting commands compare equal, so the stable sort leaves them as written; so do two
    // timed ones with the same time.
    if (a.afterEvent.empty() != b.afterEvent.empty()) return a.afterEvent.empty();
    return a.afterEvent.empty() && a.at < b.at;
  });
  return out;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> cmds, std::string fileName) : fileName_(std::move(fileName)) {
  // Sorting again below keeps cmds_ in time order whatever order the caller passed, since Feed
  // walks it with next_ and stops at the first command not yet due.
  for (auto& c : cmds) (c.afterEvent.empty() ? cmds_ : waiting_).push_back(std::move(c));
  std::stable_sort(cmds_.begin(), cmds_.end(), [](const ScriptCommand& a, const ScriptCommand& b) { return a.at < b.at; });
}

void ScriptPlayer::OnEvent(const std::string& name, double now) {
  if (waiting_.empty()) return;
  // Raisings are counted from the start for as long as any command waits, so "Foo#2" matches the
  // second Foo exactly and leaves waiting_ for good.
  const int n = ++raised_[name];
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->afterEvent == name && it->afterCount == n) {
      ScriptCommand c = std::move(*it);
      // The delay becomes a time: "after Foo#2 +0.5" with the second Foo at 3.0 is due at 3.5.
      // Nothing runs here; Feed picks it up.
      c.at += now;
      // Due ones run by time, then in line order.
      auto pos = std::upper_bound(due_.begin(), due_.end(), c, [](const ScriptCommand& a, const ScriptCommand& b) {
        return a.at < b.at || (a.at == b.at && a.line < b.line);
      });
      due_.insert(pos, std::move(c));
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<std::string> ScriptPlayer::TakeScreenshotRequests() {
  std::vector<std::string> out;
  // The swap empties shots_, so each request is handed out once.
  out.swap(shots_);
  return out;
}

bool ScriptPlayer::Feed(double now) {
  const double eps = 1e-9;
  // Releases first, so that a press and its release never land in one frame.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->at <= now + eps) {
      // Kind 0 releases the pointer at x, y; kind 1 releases the key in `code`.
      if (it->kind == 0) {
        Button(it->x, it->y, false);
      } else if (it->kind == 1) {
        Input::FeedKey(static_cast<KeyCode>(it->code), false);
      }
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  while (next_ < cmds_.size() && cmds_[next_].at <= now + eps) Run(cmds_[next_++], now);
  while (!due_.empty() && due_.front().at <= now + eps) {
    // Taken out of due_ before it runs, so the command stays valid should an event raised
    // meanwhile make OnEvent insert into due_.
    ScriptCommand c = std::move(due_.front());
    due_.erase(due_.begin());
    Run(c, now);
  }
  // A quit does not cut the frame short: other commands due in this call still run, unless a
  // missing widget has set failed_.
  return !quit_;
}

void ScriptPlayer::Move(float x, float y) {
  if (sink_.move) sink_.move(x, y);
  else Input::FeedMouseMove(x, y);
}

void ScriptPlayer::Button(float x, float y, bool down) {
  if (sink_.button) {
    sink_.button(x, y, down);
    return;
  }
  // The move goes first so that the button changes at x, y and not at the pointer's last place.
  Input::FeedMouseMove(x, y);
  Input::FeedMouseButton(0, down);
}

namespace {
template <class... Kinds>
bool HasWidget(const std::string& name) {
  GameObject* g = GameObject::FindByName(name);
  return g && (... || (g->GetComponent<Kinds>() != nullptr));
}
}  // namespace

// A widget that exists but cannot be operated now (hidden, not interactable) is passed over, as a
// player's click on it would be; one that is nowhere in the scene is a fault of the script.
bool ScriptPlayer::Known(const ScriptCommand& c) {
  // Commands without arguments (state, quit) name no widget.
  if (c.args.empty()) return true;
  const std::string& name = c.args[0];
  const char* kind = nullptr;
  if (c.verb == "click") {
    // fw::Button is qualified because the plain name means the method ScriptPlayer::Button here.
    if (HasWidget<fw::Button, Toggle>(name)) return true;
    kind = "button or toggle";
  } else if (c.verb == "type") {
    if (HasWidget<InputField>(name)) return true;
    kind = "input field";
  } else if (c.verb == "select") {
    if (HasWidget<Dropdown>(name)) return true;
    kind = "drop-down";
  } else if (c.verb == "toggle") {
    if (HasWidget<Toggle>(name)) return true;
    kind = "toggle";
  } else {
    // The first argument of the other verbs is a coordinate, key or file, not a widget.
    return true;
  }
  std::fprintf(stderr, "fareway: %s:%d: %s: no %s named %s in the scene; the run stops here\n",
               fileName_.c_str(), c.line, c.verb.c_str(), kind, Quoted(name).c_str());
  // failed_ makes Run skip whatever else is due in this frame and turns an otherwise good exit
  // code into kExitBadArguments; quit_ ends the loop.
  failed_ = true;
  quit_ = true;
  return false;
}

void ScriptPlayer::Run(const ScriptCommand& c, double now) {
  if (failed_ || !Known(c)) return;
  const auto& g = c.args;
  auto num = [&](size_t i) { return static_cast<float>(std::strtod(g[i].c_str(), nullptr)); };
  // Something held for no time still lasts one frame.
  const double oneFrame = 1e-6;
  if (c.verb == "tap") {
    Button(num(0), num(1), true);
    pending_.push_back({now + oneFrame, 0, num(0), num(1), 0});
  } else if (c.verb == "hold") {
    Button(num(0), num(1), true);
    // Counted from the scripted time, not from `now`, so frame rounding does not lengthen the
    // hold: at 1.005 for 0.5 s, the release is due at 1.505.
    pending_.push_back({c.at + std::max<double>(num(2), oneFrame), 0, num(0), num(1), 0});
  } else if (c.verb == "move") {
    Move(num(0), num(1));
  } else if (c.verb == "key") {
    KeyCode k = KeyFromName(g[0]);
    Input::FeedKey(k, true);
    pending_.push_back({now + oneFrame, 1, 0, 0, static_cast<int>(k)});
  } else if (c.verb == "hold-key") {
    KeyCode k = KeyFromName(g[0]);
    Input::FeedKey(k, true);
    pending_.push_back({c.at + std::max<double>(num(1), oneFrame), 1, 0, 0, static_cast<int>(k)});
  } else if (c.verb == "click") {
    ui::Click(g[0]);
  } else if (c.verb == "type") {
    ui::Type(g[0], g[1]);
  } else if (c.verb == "select") {
    ui::Select(g[0], IntOf(g[1]));
  } else if (c.verb == "toggle") {
    ui::SetToggle(g[0], g[1] == "on");
  } else if (c.verb == "touch") {
    int finger = g.size() == 4 ? IntOf(g[3]) : 0;
    Input::FeedTouch(finger, *PhaseFromName(g[2]), num(0), num(1));
  } else if (c.verb == "screenshot") {
    shots_.push_back(g[0]);
  } else if (c.verb == "state") {
    // Called at once, before this frame's step, so the state written is what the last step and the
    // commands already run have left.
    if (stateSink_) stateSink_();
  } else if (c.verb == "quit") {
    quit_ = true;
  }
}

}  // namespace fw::app
