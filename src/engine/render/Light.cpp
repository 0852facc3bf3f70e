#include "engine/render/Light.h"

#include <algorithm>

namespace fw {

namespace {
std::vector<Light*>& Registry() {
  static std::vector<Light*> r;
  return r;
}
}  // namespace

Light::~Light() { OnDisable(); }

void Light::OnEnable() {
  // Looked up rather than trusting the flag: a clone copies the flag of its original.
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
  registered_ = true;
}

void Light::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  registered_ = false;
}

const std::vector<Light*>& Light::all() { return Registry(); }

}  // namespace fw
