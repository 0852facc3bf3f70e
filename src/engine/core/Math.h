// Vector, rotation and colour types of the world, with its conventions in one place:
// left-handed, y up, +z forward/north; angles in degrees; Euler (x, y, z) = yaw(y) * pitch(x) * roll(z).
#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/mat4x4.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace fw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static Color Lerp(const Color& a, const Color& b, float t);
  Vec4 ToVec4() const { return {r, g, b, a}; }
};

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

namespace math {
const Vec3 kUp{0, 1, 0};
const Vec3 kForward{0, 0, 1};
const Vec3 kRight{1, 0, 0};

// Rotation from Euler angles in degrees: roll about z, then pitch about x, then yaw about y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
// Euler angles in degrees (each in [0, 360)) of a rotation; inverse of Euler().
Vec3 ToEuler(const Quat& q);
// Rotation whose forward (+z) looks along `forward` with `up` as near as possible to up.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
Quat AngleAxis(float degrees, const Vec3& axis);
Quat Identity();
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float Distance(const Vec3& a, const Vec3& b);
// Angle in degrees between two directions.
float Angle(const Vec3& a, const Vec3& b);
// Fixed-point text with `decimals` places ("F0", "F2"); infinity and NaN as "Infinity", "-Infinity", "NaN".
std::string FormatFixed(double v, int decimals);
// Integer with leading zeros to `digits` digits ("D3", "D4").
std::string FormatDigits(long long v, int digits);
}  // namespace math
}  // namespace fw
