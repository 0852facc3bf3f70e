/*
 * Decides by camera distance whether a small prop is still drawn and which light counts an object
 * gets, measured to the nearest point of its box.
 */
#include "engine/render/DrawDistance.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace fw {

bool IsSmallProp(const Bounds& b) {
  const Vec3 e = b.extents;
  // The extents are half sizes, hence the doubling of the longest.
  return 2.0f * glm::max(e.x, glm::max(e.y, e.z)) <= kSmallPropSize;
}

bool BeyondDrawDistance(const Bounds& b, const Vec3& eye, bool orthographic, float distance) {
  // Written as a negated less-than so that NaN, like a huge distance, means no limit.
  if (orthographic || !(distance < 1e29f) || !IsSmallProp(b)) return false;
  // Gap per axis: an eye 10 from the centre with extent 3 gives 7; within the extent it is 0.
  const Vec3 d = glm::max(glm::abs(eye - b.center) - b.extents, Vec3(0));
  return glm::dot(d, d) > distance * distance;
}

namespace {
float DistanceSq(const Bounds& b, const Vec3& eye) {
  const Vec3 d = glm::max(glm::abs(eye - b.center) - b.extents, Vec3(0));
  return glm::dot(d, d);
}
}  // namespace

LightSlots LightSlotsFor(const Camera& cam, const Bounds& b, const QualityLimits& q) {
  // With limits of 4 pixel and 2 vertex lights, a far object gets 0 and 4.
  const bool far = !cam.orthographic && q.pixelLightDistance < 1e29f &&
                   DistanceSq(b, cam.transform()->position()) > q.pixelLightDistance * q.pixelLightDistance;
  // The lights that lose their per-pixel slots keep per-vertex ones.
  return far ? LightSlots{0, std::max(q.vertexLights, q.pixelLights)} : LightSlots{q.pixelLights, q.vertexLights};
}

bool BeyondDrawDistance(const Camera& cam, const Bounds& b, float distance) {
  return BeyondDrawDistance(b, cam.transform()->position(), cam.orthographic, distance);
}

}  // namespace fw
