#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace fw {

namespace {
const std::vector<Light*> kNone;
}  // namespace

Light::~Light() { OnDisable(); }

void Light::OnEnable() {
  // Add looks it up rather than trusting the flag: a clone copies the flag of its original.
  World::Get().Ensure<RenderSystem>().Add(this);
  registered_ = true;
}

void Light::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(this);
  registered_ = false;
}

const std::vector<Light*>& Light::all() {
  RenderSystem* rs = RenderSystem::Current();
  return rs ? rs->lights() : kNone;
}

}  // namespace fw
