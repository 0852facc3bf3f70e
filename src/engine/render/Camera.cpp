#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace fw {

namespace {
const std::vector<Camera*> kNone;
const std::vector<Camera*>& Enabled() {
  RenderSystem* rs = RenderSystem::Current();
  return rs ? rs->cameras() : kNone;
}
}  // namespace

Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() {
  // Add looks it up rather than trusting the flag: a clone copies the flag of its original.
  World::Get().Ensure<RenderSystem>().Add(this);
  registered_ = true;
}

void Camera::OnDisable() {
  if (RenderSystem* rs = RenderSystem::Current()) rs->Remove(this);
  registered_ = false;
}

Camera* Camera::main() {
  for (Camera* c : Enabled()) {
    GameObject* go = c->gameObject();
    if (c->enabled() && go && go->activeInHierarchy() && go->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Enabled())
    if (c->live()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Rect Camera::pixelRect(int screenW, int screenH) const {
  // The viewport is clipped to the screen.
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return {x0 * screenW, y0 * screenH, std::max(0.0f, x1 - x0) * screenW, std::max(0.0f, y1 - y0) * screenH};
}

float Camera::aspect(int screenW, int screenH) const {
  Rect r = pixelRect(screenW, screenH);
  return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  const Transform* t = transform();
  if (!t) return Mat4(1.0f);
  // The camera's own axes, unscaled: right = +x, up = +y, ahead = +z.
  Mat4 camToWorld = glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // The one place where the left-handed camera space (+z ahead) meets GL's clip space: the LH
  // projections map +z ahead to increasing depth, so x and y keep their screen directions and
  // front faces stay clockwise on screen (the GL backend sets glFrontFace(GL_CW)).
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect, n, f);
}

void Camera::FrustumPlanes(const Mat4& m, Vec4 planes[6]) {
  Vec4 row[4];
  for (int i = 0; i < 4; ++i) row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  planes[0] = row[3] + row[0];
  planes[1] = row[3] - row[0];
  planes[2] = row[3] + row[1];
  planes[3] = row[3] - row[1];
  planes[4] = row[3] + row[2];
  planes[5] = row[3] - row[2];
}

bool Camera::PlanesSee(const Vec4 planes[6], const Bounds& b) {
  for (int i = 0; i < 6; ++i) {
    const Vec4& p = planes[i];
    // The box corner furthest along the plane's inside direction.
    float reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
    if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w + reach < 0) return false;
  }
  return true;
}

bool Camera::Sees(const Bounds& b, float aspect) const {
  Vec4 planes[6];
  FrustumPlanes(projectionMatrix(aspect) * viewMatrix(), planes);
  return PlanesSee(planes, b);
}

Ray Camera::ScreenPointToRay(const Vec2& sp, int screenW, int screenH) const {
  Rect pr = pixelRect(screenW, screenH);
  float w = pr.width > 0 ? pr.width : 1, h = pr.height > 0 ? pr.height : 1;
  float nx = (sp.x - pr.x) / w * 2 - 1, ny = (sp.y - pr.y) / h * 2 - 1;
  Mat4 inv = glm::inverse(projectionMatrix(aspect(screenW, screenH)) * viewMatrix());
  Vec4 a = inv * Vec4(nx, ny, -1, 1), b = inv * Vec4(nx, ny, 1, 1);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p, int screenW, int screenH) const {
  Rect pr = pixelRect(screenW, screenH);
  Vec4 v = viewMatrix() * Vec4(p, 1);
  Vec4 c = projectionMatrix(aspect(screenW, screenH)) * v;
  float w = std::fabs(c.w) > 1e-12f ? c.w : 1e-12f;
  float nx = c.x / w, ny = c.y / w;
  // z: distance ahead of the camera in world units (negative behind it).
  return {pr.x + (nx + 1) * 0.5f * pr.width, pr.y + (ny + 1) * 0.5f * pr.height, v.z};
}

}  // namespace fw
