/*
 * Gives tests a component that writes its lifecycle and event calls to one shared log, and a
 * helper that steps a world. The log lasts for the whole process, so clear it before the calls to
 * be compared.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace fwtest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Records its lifecycle calls as "Call name".
class Probe : public fw::Component {
  FW_COMPONENT(Probe)
 public:
  fw::Ref<fw::GameObject> other;
  fw::Ref<Probe> peer;
  std::vector<fw::Ref<fw::Transform>> parts;
  fw::Event Ping{"Ping", this};
  int updates = 0, lateUpdates = 0, pings = 0;
  void Awake() override { Rec("Awake"); }
  void OnEnable() override { Rec("OnEnable"); }
  void OnDisable() override { Rec("OnDisable"); }
  void Start() override { Rec("Start"); }
  // Counted and not logged, so frames do not fill the log.
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnDestroy() override { Rec("OnDestroy"); }
  void OnPing() {
    ++pings;
    Rec("ping");
  }
  void OnPing2() { Rec("ping2"); }
  // A probe without an object logs "?" as its name.
  void Rec(const std::string& what) { Log().push_back(what + " " + (gameObject() ? gameObject()->name() : "?")); }
};

inline void Steps(fw::World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step(1.0f / 60.0f);
}

}  // namespace fwtest
