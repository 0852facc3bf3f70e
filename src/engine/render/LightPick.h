// Which lights light an object: the frame's lights gathered once, then per object at most four
// per-pixel and four per-vertex ones by render mode and importance. Backend-neutral.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"

namespace fw {

// What one object is lit by: the per-pixel and the per-vertex slots (at most 4 each), and the
// forced per-pixel lights that reach it but found no slot (best first): parts of a large object
// that fewer lights reach can still take them (see LightTiles.h).
struct LightPick {
  int pixel[4];
  int pixelCount = 0;
  int vertex[4];
  int vertexCount = 0;
  static constexpr int kMaxSpare = 12;
  int spare[kMaxSpare];
  int spareCount = 0;
};

// A light as the frame sees it, with what the choice of lights per object needs.
struct FrameLight {
  const Light* light;
  LightType type;
  LightRenderMode mode;
  Vec3 position, direction;  // direction: the way it shines
  float intensity, range, cosHalf, sinHalf;
  Vec3 color;  // colour * intensity
};

// The brightest enabled directional light, or null.
const Light* FindSun(const std::vector<Light*>& lights);
// Lights other than `sun` that can light something this frame.
std::vector<FrameLight> GatherLights(const std::vector<Light*>& lights, const Light* sun);
// Whether light `l` can reach anything within the bounds (its range, and a spot's cone).
bool LightReaches(const FrameLight& l, const Bounds& b);
// Chooses the lights of an object with these world bounds: those whose reach misses the bounds
// are skipped; forced per-pixel first, then automatic by importance (intensity times the fall-off
// at the bounds) take the per-pixel slots; forced per-vertex and the automatic ones left over
// take the per-vertex slots. `maxPixel` and `maxVertex` (0..4) are the slots a quality preset gives.
LightPick PickLights(const std::vector<FrameLight>& lights, const Bounds& b, int maxPixel = 4, int maxVertex = 4);

// The frame's lights filed by the ground they reach (x and z), so that an object only weighs the
// lamps near it instead of every lamp in the city. Picks through it are the same as without.
class LightGrid {
 public:
  void Build(const std::vector<FrameLight>& lights);
  // The lights that may reach the bounds, each once, in rising order.
  void Near(const Bounds& b, std::vector<int>& out) const;

 private:
  static constexpr int kMaxCells = 64;  // along each side
  float x0_ = 0, z0_ = 0, cell_ = 1;
  int nx_ = 0, nz_ = 0;
  std::vector<int> first_;     // per cell, into items_ (nx_ * nz_ + 1 entries)
  std::vector<int> items_;     // light indexes, cell by cell
  std::vector<int> anywhere_;  // directional lights: they reach everything
  int all_ = 0;
  // The cells a box from (x0, z0) to (x1, z1) covers, clamped to the grid.
  void Cells(float x0, float x1, float z0, float z1, int& i0, int& i1, int& j0, int& j1) const;
};
LightPick PickLights(const std::vector<FrameLight>& lights, const LightGrid& grid, const Bounds& b, int maxPixel = 4,
                     int maxVertex = 4);
// Works an object's per-pixel lights out per vertex instead (for objects far off): they go into
// the per-vertex slots ahead of the lights there, as they rank higher; at most four stay.
void DemotePixelLights(LightPick& pick);

}  // namespace fw
