/*
 * Checks the solar model on its own, without a world or a clock. Latitude, day and time go in
 * through clamping setters, and UpdateAngles then computes declination, altitude and azimuth, so
 * it must follow a change of input. Expected values come from known sun positions, symmetry
 * between morning and afternoon, and the extreme cases of polar latitudes and a sun straight
 * overhead or underfoot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/lighting/ObserverSun.h"

using fw::game::ObserverSun;

namespace {

ObserverSun At(float latitude, float day, float hours) {
  ObserverSun s;
  s.SetObserverLatitude(latitude);
  s.SetDay(day);
  s.SetTime(hours);
  s.UpdateAngles();
  return s;
}

}  // namespace

TEST(ObserverSunTest, SetTimeClampsAndGivesTheHourAngle) {
  // The hour angle is (time - 12) * 15 after clamping, so 18 h gives 90 and -3 h gives -180. It is
  // ready without UpdateAngles. 0 h and 24 h stay apart as -180 and 180.
  struct Case {
    float in, time, hourAngle;
  } cases[] = {{12, 12, 0}, {0, 0, -180}, {24, 24, 180}, {-3, 0, -180}, {30, 24, 180}, {18, 18, 90}, {6, 6, -90}};
  for (const Case& c : cases) {
    ObserverSun s;
    s.SetTime(c.in);
    EXPECT_FLOAT_EQ(s.GetTime(), c.time) << c.in;
    EXPECT_FLOAT_EQ(s.GetSolarHourAngle(), c.hourAngle) << c.in;
  }
}

TEST(ObserverSunTest, LatitudeAndDayAreClamped) {
  ObserverSun s;
  s.SetObserverLatitude(95);
  EXPECT_FLOAT_EQ(s.GetObserverLatitude(), 89);
  s.SetObserverLatitude(-120);
  EXPECT_FLOAT_EQ(s.GetObserverLatitude(), -89);
  s.SetObserverLatitude(45.5f);
  EXPECT_FLOAT_EQ(s.GetObserverLatitude(), 45.5f);
  s.SetDay(400);
  EXPECT_FLOAT_EQ(s.GetDay(), ObserverSun::DaysInAYear);
  s.SetDay(-1);
  EXPECT_FLOAT_EQ(s.GetDay(), 0);
}

// The inputs have usable defaults, but the computed angles read 0 until UpdateAngles runs.
TEST(ObserverSunTest, DefaultsBeforeAnyComputation) {
  ObserverSun s;
  EXPECT_FLOAT_EQ(s.GetDay(), 250);
  EXPECT_FLOAT_EQ(s.GetTime(), 12);
  EXPECT_FLOAT_EQ(s.GetObserverLatitude(), 0);
  EXPECT_FLOAT_EQ(s.GetSolarAltitude(), 0);
  EXPECT_FLOAT_EQ(s.GetSolarAzimuth(), 0);
  EXPECT_FLOAT_EQ(s.GetSolarDeclination(), 0);
}

TEST(ObserverSunTest, DeclinationFollowsTheSeasons) {
  EXPECT_NEAR(At(30, 250, 12).GetSolarDeclination(), 9.39f, 0.01f);
  // The year is 365.25 days, so 91.3125 is a quarter of it. Declination crosses zero there, peaks
  // at half a year and is lowest at its end.
  EXPECT_FLOAT_EQ(At(30, 91.3125f, 12).GetSolarDeclination(), 0);
  EXPECT_NEAR(At(30, 91.3125f + 91.3125f, 12).GetSolarDeclination(), 23.45f, 1e-3f);
  EXPECT_NEAR(At(30, 91.3125f * 3 + 91.3125f, 12).GetSolarDeclination(), -23.45f, 1e-3f);
}

TEST(ObserverSunTest, AnglesAtLatitude30OnDay250) {
  // With a declination of 9.39, the noon altitude is 90 - 30 + 9.39 = 69.39 and the midnight one
  // is -(90 - 30 - 9.39) = -50.61.
  struct Case {
    float hours, altitude, azimuth;
  } cases[] = {
      {12, 69.4f, 180},   // due south, high
      {6, 4.7f, 81.9f},   // just risen in the east-north-east
      {18, 4.7f, 278.1f}, // mirrored in the west
      {0, -50.6f, 0},     // due north, far below
  };
  for (const Case& c : cases) {
    ObserverSun s = At(30, 250, c.hours);
    EXPECT_NEAR(s.GetSolarAltitude(), c.altitude, 0.05f) << c.hours << " h";
    EXPECT_NEAR(s.GetSolarAzimuth(), c.azimuth, 0.1f) << c.hours << " h";
  }
}

TEST(ObserverSunTest, MorningAzimuthsAreEastAndAfternoonOnesWest) {
  // Starts at 0.5 h and skips noon in the body, because on the meridian neither half of the
  // compass applies.
  for (float h = 0.5f; h < 24; h += 0.5f) {
    ObserverSun s = At(30, 250, h);
    if (h < 12) {
      EXPECT_GE(s.GetSolarAzimuth(), 0) << h;
      EXPECT_LE(s.GetSolarAzimuth(), 180) << h;
    } else if (h > 12) {
      EXPECT_GE(s.GetSolarAzimuth(), 180) << h;
      EXPECT_LE(s.GetSolarAzimuth(), 360) << h;
    }
  }
}

TEST(ObserverSunTest, AtTheEquinoxOnTheEquatorTheSunIsDueEastThenDueWest) {
  // Here the sun climbs through the zenith, so its azimuth stays at 90 and then jumps to 270. Noon
  // and midnight are left out because direction is undefined there.
  for (float h : {0.5f, 3.f, 6.f, 9.f, 11.5f}) EXPECT_NEAR(At(0, 91.3125f, h).GetSolarAzimuth(), 90, 1e-3f) << h;
  for (float h : {12.5f, 15.f, 18.f, 21.f, 23.5f}) EXPECT_NEAR(At(0, 91.3125f, h).GetSolarAzimuth(), 270, 1e-3f) << h;
}

TEST(ObserverSunTest, SunriseAndSunsetHourAnglesMatchTheHorizon) {
  ObserverSun s = At(30, 250, 12);
  const float set = s.GetSunsetHourAngle();
  EXPECT_NEAR(set, 95.48f, 0.01f);
  EXPECT_FLOAT_EQ(s.GetSunriseHourAngle(), -set);
  // At the sunset hour angle the model puts the sun on the horizon.
  s.SetTime(12 + set / 15);
  // 95.48 / 15 is about 6.37 h, so the sun sets near 18.37 h. The angles must be recomputed after
  // SetTime.
  s.UpdateAngles();
  EXPECT_NEAR(s.GetSolarAltitude(), 0, 0.01f);
  s.SetTime(12 - set / 15);
  s.UpdateAngles();
  EXPECT_NEAR(s.GetSolarAltitude(), 0, 0.01f);
}

TEST(ObserverSunTest, SunsetHourAngleIsNotANumberInPolarDayAndNight) {
  // The sun never meets the horizon on these days, so no hour angle exists. Callers must be ready
  // for NaN.
  EXPECT_TRUE(std::isnan(At(89, 355, 12).GetSunsetHourAngle()));  // polar night
  EXPECT_TRUE(std::isnan(At(89, 172, 12).GetSunsetHourAngle()));  // midnight sun
}

TEST(ObserverSunTest, SunOverheadKeepsAFiniteAzimuth) {
  ObserverSun s = At(30, 250, 12);
  s.SetObserverLatitude(s.GetSolarDeclination());
  s.UpdateAngles();
  EXPECT_NEAR(s.GetSolarAltitude(), 90, 0.05f);
  // The direction is undefined there, but the sun light must still get a usable yaw.
  EXPECT_FALSE(std::isnan(s.GetSolarAzimuth()));
  EXPECT_GE(s.GetSolarAzimuth(), 0);
  EXPECT_LE(s.GetSolarAzimuth(), 360);
}

TEST(ObserverSunTest, SunStraightOverheadOrUnderfootHasAFiniteAltitude) {
  // Where the latitude equals the declination the sun passes the zenith at noon, and the nadir
  // at midnight on the opposite latitude; in floats the arcsine's argument can round past ±1.
  for (int day = 0; day <= 365; ++day) {
    // Declination depends on the day alone, so the latitude and hour passed here do not matter.
    const float declination = At(0, float(day), 12).GetSolarDeclination();
    const struct {
      float latitude, hours, altitude;
    } cases[] = {{declination, 12, 90}, {-declination, 0, -90}, {-declination, 24, -90}};
    for (const auto& c : cases) {
      ObserverSun s = At(c.latitude, float(day), c.hours);
      ASSERT_TRUE(std::isfinite(s.GetSolarAltitude())) << "day " << day << " latitude " << c.latitude;
      // Near the zenith a rounding step of 6e-8 in the sine already shifts the angle by about 0.02
      // degrees, so the tolerance is loose.
      EXPECT_NEAR(s.GetSolarAltitude(), c.altitude, 0.1f) << "day " << day;
      EXPECT_TRUE(std::isfinite(s.GetSolarAzimuth())) << "day " << day;
    }
  }
}
