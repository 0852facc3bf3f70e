// Where the sun stands for an observer at a latitude, on a day of the year and at a local solar
// time: declination, hour angle, altitude and azimuth in degrees (simple model, no refraction).
#pragma once
#include "engine/core/Component.h"

namespace fw::game {

class ObserverSun : public Component {
  FW_COMPONENT(ObserverSun)
 public:
  static constexpr float DaysInAYear = 365.25f;

  void SetObserverLatitude(float lat);
  void SetDay(float val);
  // Hours of local solar time; also sets the hour angle (-180 at 0 h, 0 at noon, +180 at 24 h).
  void SetTime(float val);
  // Declination, then altitude, then azimuth (each uses the one before).
  virtual void UpdateAngles();

  float GetObserverLatitude() const { return observerLatitude; }
  float GetDay() const { return dayOfTheYear; }
  float GetTime() const { return timeOfTheDay; }
  float GetSolarDeclination() const { return solarDeclination; }
  float GetSolarAltitude() const { return solarAltitude; }
  // From north through east (90), south (180) and west (270).
  float GetSolarAzimuth() const { return solarAzimuth; }
  float GetSolarHourAngle() const { return solarHourAngle; }
  // NaN where the sun never sets or never rises.
  float GetSunsetHourAngle() const;
  float GetSunriseHourAngle() const { return -GetSunsetHourAngle(); }

 protected:
  // Protected rather than private so that a test sun can pin exact angles.
  float dayOfTheYear = 250;
  float timeOfTheDay = 12;
  float observerLatitude = 0;
  float solarDeclination = 0;
  float solarAltitude = 0;
  float solarAzimuth = 0;
  float solarHourAngle = 0;

 private:
  void UpdateDeclination();
  void UpdateAltitude();
  void UpdateAzimuth();
};

}  // namespace fw::game
