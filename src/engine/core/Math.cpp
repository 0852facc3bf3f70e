/*
 * Implements colour blending, rotation conversions, scalar helpers and number text. Euler builds a
 * quaternion as yaw * pitch * roll, and ToEuler reads the angles back from the matrix that this
 * order gives, so the two must change together. LookRotation builds a rotation from three
 * perpendicular axes instead. Nothing here keeps state between calls.
 */
#include "engine/core/Math.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace fw {

Color Color::Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

Quat Identity() { return Quat(1, 0, 0, 0); }

Quat Euler(const Vec3& d) {
  // glm's rotation about y by +a maps +z towards +x: a positive yaw turns right, as the world wants.
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in float; this brings it to 0 and
  // keeps the range half open.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 ToEuler(const Quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: fold the roll into the yaw.
    z = 0;
    // With z at 0 the first column is (cos y, 0, -sin y), so atan2 gets the yaw back from it.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Identity();
  Vec3 f = forward / len;
  // With up (0,1,0) and f (0,0,1) this gives (1,0,0): the order of the operands makes right +x.
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: pick any right-hand side.
    r = glm::cross(std::fabs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
float Angle(const Vec3& a, const Vec3& b) {
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  return std::acos(Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

std::string FormatFixed(double v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string FormatDigits(long long v, int digits) {
  char buf[64];
  // The sign is written apart so that the width counts digits only: -5 with 3 digits gives -005,
  // not -05.
  if (v < 0) std::snprintf(buf, sizeof buf, "-%0*lld", digits, -v);
  else std::snprintf(buf, sizeof buf, "%0*lld", digits, v);
  return buf;
}

}  // namespace math
}  // namespace fw
