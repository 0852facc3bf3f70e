// Gives an object a material from a list, picked at random or in sequence, at start and/or
// every `period` seconds of real time.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace fw::game {

class RandomizedMaterial : public Component {
  FW_COMPONENT(RandomizedMaterial)
 public:
  void SetRandom() { sequential = false; }
  void SetSequential() { sequential = true; }

  // --- Scene configuration of the private settings ---
  void ConfigureSubject(GameObject* go) { subject = go; }
  void ConfigureMaterials(std::vector<MaterialPtr> list) { materialList = std::move(list); }
  void ConfigureApplyOnStart(bool on) { applyOnStart = on; }
  void ConfigurePeriod(float seconds) { period = seconds; }

  bool IsSequential() const { return sequential; }
  int32_t GetCurrentIndex() const { return currentIndex; }
  float GetTimer() const { return timer; }

  void Start() override;
  void Update() override;

 private:
  void SetMaterial(GameObject* go, const MaterialPtr& mt);
  void ChooseAndApplyMaterial();

  Ref<GameObject> subject;  // empty: this object
  std::vector<MaterialPtr> materialList;
  bool applyOnStart = true;
  bool sequential = false;
  float period = 0;  // 0 or less: no periodic change
  float timer = 0;
  int32_t currentIndex = 0;
};

}  // namespace fw::game
