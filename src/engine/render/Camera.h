// A camera: perspective or orthographic, drawn by depth into its normalised viewport rectangle,
// showing the layers of its culling mask.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fw {

struct Rect {
  float x = 0, y = 0, width = 1, height = 1;  // origin bottom-left
  bool Contains(const Vec2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // normalised
  Vec3 GetPoint(float d) const { return origin + direction * d; }
};

enum class CameraClear { Skybox, SolidColor, DepthOnly };

class Camera : public Component {
  FW_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5;  // half the visible height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 2000;
  float depth = 0;  // drawn in increasing depth order
  Rect rect{};      // normalised viewport
  unsigned cullingMask = ~0u & ~(1u << kLayerRadar);  // every layer but the radar's
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  // The first enabled camera tagged "MainCamera".
  static Camera* main();
  // Enabled cameras on active objects, by depth.
  static std::vector<Camera*> allCameras();

  // Pixel rectangle of the viewport on a screen of the given size.
  Rect pixelRect(int screenW, int screenH) const;
  float aspect(int screenW, int screenH) const;
  Mat4 viewMatrix() const;                            // world -> camera (left-handed, +z ahead)
  Mat4 projectionMatrix(float aspect) const;          // camera -> GL clip space (the one flip)
  bool Sees(const Bounds& worldBounds, float aspect) const;  // frustum test
  // Screen point in pixels from the bottom-left of the screen.
  Ray ScreenPointToRay(const Vec2& screenPoint, int screenW, int screenH) const;
  Vec3 WorldToScreenPoint(const Vec3& p, int screenW, int screenH) const;

  // The six planes (inside where dot(n, p) + w >= 0) of a view-projection matrix's clip volume,
  // and whether a box is at least partly inside them: Sees() for many boxes at once.
  static void FrustumPlanes(const Mat4& viewProj, Vec4 planes[6]);
  static bool PlanesSee(const Vec4 planes[6], const Bounds& b);

 private:
  friend class RenderSystem;
  bool registered_ = false;
};

}  // namespace fw
