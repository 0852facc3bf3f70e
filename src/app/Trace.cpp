#include "app/Trace.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "engine/core/JsonStateWriter.h"
#include "engine/core/World.h"

namespace fw::app {

namespace {
Trace* g_trace = nullptr;

nlohmann::json Stamp() {
  nlohmann::json j;
  j["frame"] = Time::frameCount();
  j["time"] = std::round(Time::time() * 1e4) / 1e4;
  j["real"] = std::round(Time::real() * 1e4) / 1e4;
  return j;
}
}  // namespace

bool Trace::Open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write trace file " + path;
    return false;
  }
  return true;
}

Trace::~Trace() {
  Detach();
  if (file_) std::fclose(file_);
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
  if (g_trace) g_trace->WriteEvent(e);
}

void Trace::WriteLine(const std::string& s) {
  if (!file_) return;
  std::fputs(s.c_str(), file_);
  std::fputc('\n', file_);
}

void Trace::WriteEvent(const Event& e) {
  Object* owner = e.owner();
  std::string object = owner ? owner->TraceName() : std::string();
  std::string key = object + '\x1f' + e.name();
  long long frame = Time::frameCount();
  auto it = lastRaised_.find(key);
  bool repeat = it != lastRaised_.end() && it->second == frame - 1;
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
  j["state"] = std::move(state);
  WriteLine(j.dump());
}

void Trace::AfterFrame(World& world) {
  if (!file_) return;
  if (Time::real() + 1e-9 >= nextState_) {
    WriteState(world);
    nextState_ += 1.0;
  }
}

void Trace::Note(const std::string& key, const std::string& value) {
  nlohmann::json j = Stamp();
  j[key] = value;
  WriteLine(j.dump());
  if (file_) std::fflush(file_);
}

}  // namespace fw::app
