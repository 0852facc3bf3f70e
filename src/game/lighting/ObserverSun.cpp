#include "game/lighting/ObserverSun.h"

#include <cmath>

namespace fw::game {

namespace {
// The model works in 32-bit floats with these rounded constants throughout.
constexpr float kToRad = 0.017453292f;
constexpr float kToDeg = 57.29578f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kQuarterYear = 91.3125f;
constexpr float kTilt = 23.45f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

void ObserverSun::SetObserverLatitude(float lat) { observerLatitude = Clamp(lat, -89.0f, 89.0f); }

void ObserverSun::SetDay(float val) { dayOfTheYear = Clamp(val, 0.0f, DaysInAYear); }

void ObserverSun::SetTime(float val) {
  float t = Clamp(val, 0.0f, 24.0f);
  timeOfTheDay = t;
  solarHourAngle = (t - 12.0f) * 15.0f;
}

void ObserverSun::UpdateAngles() {
  UpdateDeclination();
  UpdateAltitude();
  UpdateAzimuth();
}

void ObserverSun::UpdateDeclination() {
  float d = kTilt * std::sin(kTwoPi * (dayOfTheYear - kQuarterYear) / DaysInAYear);
  solarDeclination = Clamp(d, -89.0f, 89.0f);
}

void ObserverSun::UpdateAltitude() {
  float phi = observerLatitude * kToRad;
  float delta = solarDeclination * kToRad;
  float h = (timeOfTheDay - 12.0f) * kPi / 12.0f;
  float s = std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(h);
  // With the sun straight overhead or underfoot the sum rounds just past ±1 in floats.
  solarAltitude = std::asin(Clamp(s, -1.0f, 1.0f)) * kToDeg;
}

void ObserverSun::UpdateAzimuth() {
  float phi = observerLatitude * kToRad;
  float delta = solarDeclination * kToRad;
  float h = solarHourAngle * kToRad;
  float alpha = solarAltitude * kToRad;
  float x = (std::sin(delta) * std::cos(phi) - std::sin(phi) * std::cos(delta) * std::cos(h)) / std::cos(alpha);
  // Straight overhead (cos α = 0) the direction is undefined: keep the last azimuth so the
  // sun light never gets a NaN rotation.
  if (std::isnan(x)) return;
  float az;
  if (x >= 1.0f) az = 0.0f;
  else if (x <= -1.0f) az = 180.0f;
  else az = std::acos(x) * kToDeg;
  if (solarHourAngle > 0.0f) az = 360.0f - az;
  solarAzimuth = az;
}

float ObserverSun::GetSunsetHourAngle() const {
  float phi = observerLatitude * kToRad;
  float delta = solarDeclination * kToRad;
  return std::acos(-std::tan(phi) * std::tan(delta)) * kToDeg;
}

}  // namespace fw::game
