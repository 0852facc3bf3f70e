/*
 * Writes a run's events and periodic state snapshots to a file as JSON lines. The engine's event
 * hook is a plain static function, so it finds the attached trace through one file-level pointer,
 * passes the event to the observer and then to the file. State lines come from the frame loop
 * instead: they gather component state, a picture of the UI and the graphics settings. Everything
 * ends in one line writer, which drops its input when no file is open. The first write error
 * closes the file, and the failure flag it sets stays set, so closing later still reports it.
 */
#include "app/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/core/JsonStateWriter.h"
#include "engine/core/Quoted.h"
#include "engine/core/World.h"
#include "engine/render/GraphicsOptions.h"
#include "engine/ui/UiTree.h"
#include "engine/ui/Widgets.h"

namespace fw::app {

namespace {
// The trace that receives events, or null. Attaching a second trace replaces the first, whose
// later Detach then leaves the hook alone.
Trace* g_trace = nullptr;

// Rounds both clocks to four decimals to keep lines short: 1.23456 is written as 1.2346.
nlohmann::json Stamp() {
  nlohmann::json j;
  j["frame"] = Time::frameCount();
  j["time"] = std::round(Time::time() * 1e4) / 1e4;
  j["real"] = std::round(Time::real() * 1e4) / 1e4;
  return j;
}
// The label a button, toggle or drop-down shows: the first text below it.
const Text* LabelOf(GameObject* go) {
  // Depth first: a child's own text is tried before the child's descendants. Inactive children are
  // skipped with everything below them, and null means no label was found.
  for (Transform* ch : go->transform()->children()) {
    GameObject* g = ch->gameObject();
    if (!g->activeInHierarchy()) continue;
    if (auto* t = g->GetComponent<Text>(); t && t->enabled()) return t;
    if (const Text* t = LabelOf(g)) return t;
  }
  return nullptr;
}

// What the player sees of the UI: the shown canvases in drawing order (the last is on top) and
// every visible widget on them by name with what it shows. Labels inside a control are reported
// as the control's text, not on their own.
nlohmann::json UiState() {
  nlohmann::json ui = nlohmann::json::object();
  nlohmann::json shown = nlohmann::json::array();
  nlohmann::json widgets = nlohmann::json::object();
  std::vector<uitree::Node> nodes;
  for (Canvas* c : uitree::RootCanvases()) {
    shown.push_back(c->gameObject()->name());
    nodes.clear();
    uitree::Collect(c, nodes);
    for (const auto& n : nodes) {
      GameObject* g = n.go;
      nlohmann::json w;
      // The first enabled control type decides what is reported, so plain Text must stay last.
      // Widgets are keyed by object name: when two share a name, the one collected later replaces
      // the earlier.
      if (auto* b = g->GetComponent<Button>(); b && b->enabled()) {
        const Text* label = LabelOf(g);
        w["text"] = label ? label->text : std::string();
      } else if (auto* t = g->GetComponent<Toggle>(); t && t->enabled()) {
        w["on"] = t->isOn();
      } else if (auto* d = g->GetComponent<Dropdown>(); d && d->enabled()) {
        const int v = d->value();
        // A value outside the option list, such as -1 or any value while the list is empty, is
        // reported as an empty string.
        w["selected"] = v >= 0 && v < static_cast<int>(d->options.size()) ? d->options[v] : std::string();
      } else if (auto* f = g->GetComponent<InputField>(); f && f->enabled()) {
        w["text"] = f->text();
      } else if (auto* tx = g->GetComponent<Text>(); tx && tx->enabled()) {
        Transform* parent = g->transform()->parent();
        if (parent && uitree::SelectableOf(parent->gameObject())) continue;
        w["text"] = tx->text;
      } else {
        continue;
      }
      widgets[g->name()] = std::move(w);
    }
  }
  // Must be read before `shown` is moved from on the next line. With no canvas shown it is JSON
  // null.
  ui["canvas"] = shown.empty() ? nlohmann::json() : shown.back();
  ui["shown"] = std::move(shown);
  ui["widgets"] = std::move(widgets);
  return ui;
}

}  // namespace

bool Trace::Open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write trace file " + Quoted(path, 200) + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

Trace::~Trace() {
  Detach();
  Close();
}

// `err` is taken by value because the fclose here may change errno before the message is made.
void Trace::Lost(int err) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // Told once; the rest of the run goes on without a trace.
  if (failed_) return;
  failed_ = true;
  std::fprintf(stderr, "fareway: cannot write trace file %s: %s; the trace ends here\n", Quoted(path_, 200).c_str(),
               std::strerror(err));
}

bool Trace::Close() {
  if (file_) {
    if (std::fflush(file_) != 0) {
      Lost(errno);
    } else {
      // The member is cleared before fclose so that Lost does not close the same stream a second
      // time when fclose fails.
      std::FILE* f = file_;
      file_ = nullptr;
      if (std::fclose(f) != 0) Lost(errno);
    }
  }
  return !failed_;
}

void Trace::Attach() {
  g_trace = this;
  Event::SetTraceHook(&Trace::OnEvent);
}

void Trace::Detach() {
  if (g_trace == this) {
    Event::SetTraceHook(nullptr);
    g_trace = nullptr;
  }
}

void Trace::OnEvent(const Event& e) {
  if (!g_trace) return;
  // The observer is told first and on every raising; the folding of repeats applies only to the
  // file.
  if (g_trace->observer_) g_trace->observer_(e);
  g_trace->WriteEvent(e);
}

void Trace::WriteLine(const std::string& s) {
  if (!file_) return;
  // The stream buffers: a full disk shows at the write that flushes (or at the close).
  if (std::fputs(s.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) Lost(errno);
}

void Trace::WriteEvent(const Event& e) {
  if (!file_) return;
  Object* owner = e.owner();
  std::string object = owner ? owner->TraceName() : std::string();
  // The separator keeps pairs apart that would otherwise join to the same key, such as "ab" + "c"
  // and "a" + "bc".
  std::string key = object + '\x1f' + e.name();
  long long frame = Time::frameCount();
  auto it = lastRaised_.find(key);
  bool repeat = it != lastRaised_.end() && it->second == frame - 1;
  // Stored for repeats too, so a run stays folded: raised in frames 10, 11, 12 and 14, an event is
  // written at 10 and 14. A second raising within one frame does not count as a repeat.
  lastRaised_[key] = frame;
  if (repeat) return;
  nlohmann::json j = Stamp();
  j["event"] = e.name();
  j["object"] = object;
  WriteLine(j.dump());
}

void Trace::WriteState(World& world) {
  nlohmann::json j = Stamp();
  nlohmann::json state = nlohmann::json::object();
  state["timeScale"] = Time::timeScale();
  if (Scene* s = world.activeScene()) state["scene"] = s->name();
  JsonStateWriter writer(state);
  world.ForEachObject([&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    for (auto& c : g.components())
      if (c->live()) c->WriteState(writer);
  });
  state["ui"] = UiState();
  const GraphicsOptions& g = CurrentGraphics();
  state["graphics"] = {{"renderScale", g.renderScale}, {"quality", QualityName(g.quality)}, {"vsync", g.vsync},
                       {"fullscreen", g.fullscreen}};
  j["state"] = std::move(state);
  WriteLine(j.dump());
}

void Trace::AfterFrame(World& world) {
  if (!file_) return;
  if (Time::real() + 1e-9 >= nextState_) {
    WriteState(world);
    // Steps from the due time, not from now, so lines keep to whole seconds. After a stall until
    // 3.5 with 1.0 due, the next three frames write one line each.
    nextState_ += 1.0;
  }
}

void Trace::Note(const std::string& key, const std::string& value) {
  nlohmann::json j = Stamp();
  j[key] = value;
  WriteLine(j.dump());
  // Flushed at once, so the note does not wait in the buffer and a full disk shows here. WriteLine
  // may already have closed the file, hence the check.
  if (file_ && std::fflush(file_) != 0) Lost(errno);
}

}  // namespace fw::app
