#include "engine/physics/Terrain.h"

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"

namespace fw {

namespace {
// Enabled terrains in the order they were enabled.
std::vector<Terrain*>& Enabled() {
  static std::vector<Terrain*> list;
  return list;
}
void Unlist(Terrain* t) {
  auto& l = Enabled();
  l.erase(std::remove(l.begin(), l.end(), t), l.end());
}
}  // namespace

Terrain::~Terrain() {
  if (listed_) Unlist(this);
}

Terrain* Terrain::activeTerrain() {
  auto& l = Enabled();
  return l.empty() ? nullptr : l.front();
}

Vec3 Terrain::GetPosition() const { return transform()->position(); }

float Terrain::SampleHeight(const Vec3& /*worldPosition*/) const { return 0; }

void Terrain::OnEnable() {
  if (listed_) return;
  Enabled().push_back(this);
  listed_ = true;
}

void Terrain::OnDisable() {
  if (!listed_) return;
  Unlist(this);
  listed_ = false;
}

}  // namespace fw
