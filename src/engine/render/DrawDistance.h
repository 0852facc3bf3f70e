// How far small props are drawn: a renderer whose bounds are small is left out of a perspective
// camera's picture beyond the quality preset's distance. Backend-neutral; the backend asks per object.
#pragma once
#include "engine/render/GraphicsOptions.h"
#include "engine/render/Mesh.h"

namespace fw {

class Camera;

// Bounds whose longest side is at most this many units count as a small prop.
inline constexpr float kSmallPropSize = 2.0f;

bool IsSmallProp(const Bounds& b);
// True when `b` is a small prop farther than `distance` from the eye of a perspective camera at
// `eye` (the nearest point of the bounds counts). Orthographic views (the radar) keep every prop.
bool BeyondDrawDistance(const Bounds& b, const Vec3& eye, bool orthographic, float distance);
bool BeyondDrawDistance(const Camera& cam, const Bounds& b, float distance);

// The per-pixel and per-vertex light slots the preset gives an object seen by `cam`: far from a
// perspective camera its lights go per vertex (the per-pixel path is what a weak machine feels).
struct LightSlots {
  int pixel, vertex;
};
LightSlots LightSlotsFor(const Camera& cam, const Bounds& b, const QualityLimits& q);

}  // namespace fw
