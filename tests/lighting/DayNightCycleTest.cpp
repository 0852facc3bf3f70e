/*
 * Steps a world at a fixed 1/60 s and checks how DayNightCycle turns its clock into day sections,
 * events, sun light and sky. The fixture adds the cycle to an inactive level object, lets the test
 * configure it, activates it and attaches an event log before the first step. Timing tests use the
 * real ObserverSun, while threshold tests swap in FixedSun, so the clock runs on but the sun stays
 * where the test puts it. Render settings are shared global state, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/JsonStateWriter.h"
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/lighting/DayNightCycle.h"
#include "game/lighting/ObserverSun.h"

using fw::Color;
using fw::RenderSettings;
using fw::game::DayNightCycle;
using fw::game::ObserverSun;
using Section = DayNightCycle::DaySection;

namespace {

// With a 60-second day the clock runs 86400 / 60 = 1440 game seconds per second, so one step adds
// 1440 / 60 = 24.
constexpr float kStep = 1.0f / 60.0f;

// A sun pinned at a given altitude and hour angle, for the thresholds of the sky and events.
class FixedSun : public ObserverSun {
  FW_COMPONENT(FixedSun)
 public:
  float altitude = 0, hourAngle = 0, azimuth = 180;
  // Overwrites the hour angle as well, which SetTime derives from the clock, so the pinned values
  // win at each update.
  void UpdateAngles() override {
    solarAltitude = altitude;
    solarHourAngle = hourAngle;
    solarAzimuth = azimuth;
  }
};

// Records the cycle's events by name, with the frame they came in.
struct EventLog {
  // Parallel lists: names[i] fired in frame frames[i], so both must be appended together.
  std::vector<std::string> names;
  std::vector<long long> frames;
  void Listen(DayNightCycle& c) {
    for (fw::Event* e : {&c.SunRise, &c.SunSet, &c.DawnStart, &c.DawnEnd, &c.DuskStart, &c.DuskEnd, &c.MidNight, &c.MidDay}) {
      std::string name = e->name();
      // The name is captured by value because the loop's string is gone when the event fires. The
      // log is captured by address, so it must stay in place while events can still reach it.
      e->AddListener(nullptr, [this, name] {
        names.push_back(name);
        frames.push_back(fw::Time::frameCount());
      });
    }
  }
  int Count(const std::string& n) const {
    int k = 0;
    for (auto& s : names) k += s == n;
    return k;
  }
  void Clear() {
    names.clear();
    frames.clear();
  }
};

class DayNightCycleTest : public ::testing::Test {
 protected:
  void SetUp() override { RenderSettings::Reset(); }
  void TearDown() override { RenderSettings::Reset(); }

  // The level object with the cycle (and a solar model of type S unless none), configured by
  // `setup` before it comes to life, and a directional sun light.
  template <class S = ObserverSun, class F>
  DayNightCycle* MakeCycle(F&& setup, bool withSun = true, bool withLight = true) {
    if (withLight) {
      fw::GameObject* sunObj = scene.CreateObject("Sun");
      light = sunObj->AddComponent<fw::Light>();
      light->type = fw::LightType::Directional;
    }
    fw::GameObject* level = scene.CreateObject("Level");
    level->SetActive(false);
    if (withSun) sun = level->AddComponent<S>();
    DayNightCycle* c = level->AddComponent<DayNightCycle>();
    if (withLight) c->sunLight = light;
    setup(*c);
    level->SetActive(true);
    // No step has run yet, so the events of the very first frame are still caught.
    log.Listen(*c);
    return c;
  }
  DayNightCycle* MakeCycle() {
    return MakeCycle([](DayNightCycle&) {});
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w.Step(kStep);
  }

  // Members are initialised in declaration order, so the world must stay ahead of the scene
  // reference taken from it.
  fw::World w;
  fw::Scene& scene = w.CreateEmptyScene();
  fw::Light* light = nullptr;
  ObserverSun* sun = nullptr;
  EventLog log;
};

void ExpectColor(const Color& got, const Color& want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

}  // namespace

// ---------------------------------------------------------------- the clock

TEST_F(DayNightCycleTest, StartHandsTheSettingsToTheSolarModel) {
  // Latitude and day are out of range on purpose. The solar model limits them to 89 and 365.25,
  // and the cycle's getters then report the limited values.
  DayNightCycle* c = MakeCycle([](DayNightCycle& c) {
    c.observerLatitude = 95;
    c.dayOfTheYear = 400;
    c.timeOfTheDay = 6;
  });
  Steps(1);
  EXPECT_FLOAT_EQ(sun->GetObserverLatitude(), 89);
  EXPECT_FLOAT_EQ(c->GetObserverLatitude(), 89);
  EXPECT_FLOAT_EQ(sun->GetDay(), 365.25f);
  EXPECT_FLOAT_EQ(c->GetDay(), 365.25f);
  // 6 h, plus one frame of 24 game seconds.
  EXPECT_NEAR(c->GetFieldSeconds(), 6 * 3600 + 24, 0.01f);
  EXPECT_NEAR(sun->GetTime(), 6 + 24.0f / 3600, 1e-4f);
}

TEST_F(DayNightCycleTest, ADayLastsSixtySecondsAndRestartsAtExactlyZero) {
  DayNightCycle* c = MakeCycle();
  std::vector<long long> rollovers;
  int days = 0;
  bool justRolled = false;
  // 3 * 3601 + 5 = 10808 frames leave room for three days of the longest length, but not for a
  // fourth rollover, which needs at least 14400.
  for (int i = 0; i < 3 * 3601 + 5; ++i) {
    Steps(1);
    if (justRolled) {
      // The frame after the rollover starts the new day from zero.
      EXPECT_NEAR(c->GetFieldSeconds(), 24, 1e-3f);
      justRolled = false;
    }
    if (c->GetFieldDays() != days) {
      justRolled = true;
      days = c->GetFieldDays();
      rollovers.push_back(fw::Time::frameCount());
      // The comparison is exact: any excess past midnight is dropped rather than carried into the
      // new day.
      EXPECT_EQ(c->GetFieldSeconds(), 0.0f) << "day " << days;
      EXPECT_EQ(c->GetDaySection(), Section::Night);
    }
  }
  ASSERT_EQ(rollovers.size(), 3u);
  long long prev = 0;
  for (long long f : rollovers) {
    // 60 s of 1/60 s frames; float rounding may leave the last step just short of midnight.
    EXPECT_GE(f - prev, 3600);
    EXPECT_LE(f - prev, 3601);
    prev = f;
  }
}

TEST_F(DayNightCycleTest, ClockStopsAtTimeScaleZero) {
  DayNightCycle* c = MakeCycle();
  Steps(10);
  const float before = c->GetFieldSeconds();
  fw::Time::SetTimeScale(0);
  Steps(100);
  EXPECT_EQ(c->GetFieldSeconds(), before);
  // At double scale one step adds 2 * 24 = 48 game seconds.
  fw::Time::SetTimeScale(2);
  Steps(1);
  EXPECT_NEAR(c->GetFieldSeconds(), before + 48, 1e-2f);
}

TEST_F(DayNightCycleTest, SpeedBelowOneBecomesOne) {
  DayNightCycle* c = MakeCycle([](DayNightCycle& c) { c.secondsPerFieldDay = -5; });
  Steps(1);
  EXPECT_EQ(c->GetSpeed(), 1);
  // One frame of a 1-second day is 1440 game seconds.
  EXPECT_NEAR(c->GetFieldSeconds(), 1440, 0.01f);

  struct Case {
    int in, stored;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {30, 30}};
  for (const Case& k : cases) {
    c->SetSpeed(k.in);
    EXPECT_EQ(c->GetSpeed(), k.stored) << k.in;
  }
  // Writing the public field goes round SetSpeed, yet one frame later the speed reads 1 again.
  c->secondsPerFieldDay = 0;
  Steps(1);
  EXPECT_EQ(c->GetSpeed(), 1);
}

TEST_F(DayNightCycleTest, SetTimePastTheDayClampsAndTheNextFrameRollsOver) {
  DayNightCycle* c = MakeCycle();
  Steps(1);
  // 30 h is cut to 24 h, which is 86400 s. The day count stays at 0 until the next step performs
  // the rollover.
  c->SetTime(30);
  EXPECT_FLOAT_EQ(c->GetTime(), 24);
  EXPECT_FLOAT_EQ(c->GetFieldSeconds(), 86400);
  EXPECT_EQ(c->GetFieldDays(), 0);
  Steps(1);
  EXPECT_EQ(c->GetFieldDays(), 1);
  EXPECT_EQ(c->GetFieldSeconds(), 0.0f);
}

// The limits belong to the solar model. Without one, 95, 400 and 30 h come back as given, and 30 h
// reads as 108000 s.
TEST_F(DayNightCycleTest, SettersWithoutSolarModelStoreValuesUnchanged) {
  DayNightCycle* c = MakeCycle([](DayNightCycle&) {}, /*withSun=*/false);
  c->SetObserverLatitude(95);
  c->SetDay(400);
  c->SetTime(30);
  EXPECT_FLOAT_EQ(c->GetObserverLatitude(), 95);
  EXPECT_FLOAT_EQ(c->GetDay(), 400);
  EXPECT_FLOAT_EQ(c->GetTime(), 30);
  EXPECT_FLOAT_EQ(c->GetFieldSeconds(), 30 * 3600);
}

TEST_F(DayNightCycleTest, SetTimeBackwardsDoesNotClearTheSentFlags) {
  DayNightCycle* c = MakeCycle([](DayNightCycle& c) { c.timeOfTheDay = 9; });
  Steps(1);
  ASSERT_EQ(log.Count("SunRise"), 1);
  // The sent flags survive a jump back in time. 60 steps add 1440 s, or 0.4 h, with the sun below
  // the horizon, and its return at 9 h must not send SunRise again.
  c->SetTime(3);
  Steps(60);  // 3 h to about 3.4 h, then back above the horizon
  c->SetTime(9);
  Steps(5);
  EXPECT_EQ(log.Count("SunRise"), 1);
  EXPECT_EQ(log.Count("MidNight"), 1);
}

// ---------------------------------------------------------------- sections and events

TEST_F(DayNightCycleTest, DaySectionsFollowTheSun) {
  DayNightCycle* c = MakeCycle();
  Steps(1);
  EXPECT_EQ(c->GetDaySection(), Section::Night);  // starts at Dawn, the first frame classifies
  // The section is classified during a step, so each time needs one after SetTime. 6 h and 18 h
  // both fall in the band from -12 to 12 degrees, where the hour angle's sign tells Dawn from
  // Dusk.
  struct Case {
    float hours;
    Section section;
  } cases[] = {{1, Section::Night}, {6, Section::Dawn}, {12, Section::Day}, {18, Section::Dusk}, {23, Section::Night}};
  for (const Case& k : cases) {
    c->SetTime(k.hours);
    Steps(1);
    EXPECT_EQ(c->GetDaySection(), k.section) << k.hours << " h";
  }
}

TEST_F(DayNightCycleTest, DaySectionThresholds) {
  DayNightCycle* c = MakeCycle<FixedSun>([](DayNightCycle&) {});
  auto* fixed = static_cast<FixedSun*>(sun);
  // Night lies strictly below -12 degrees and Day strictly above 12, so both limits belong to Dawn
  // or Dusk. Between them an hour angle of 0 still counts as Dawn, and 0.01 is already Dusk.
  struct Case {
    float altitude, hourAngle;
    Section section;
  } cases[] = {
      {-12.01f, -90, Section::Night}, {-12, -90, Section::Dawn}, {-12, 90, Section::Dusk},
      {0, 0, Section::Dawn},          {0, 0.01f, Section::Dusk}, {12, -90, Section::Dawn},
      {12, 90, Section::Dusk},        {12.01f, 90, Section::Day}, {-40, 179, Section::Night},
  };
  for (const Case& k : cases) {
    fixed->altitude = k.altitude;
    fixed->hourAngle = k.hourAngle;
    Steps(1);
    EXPECT_EQ(c->GetDaySection(), k.section) << "A " << k.altitude << " H " << k.hourAngle;
  }
}

// Dawn is only the initial value: at 0 h the first step would turn it into Night.
TEST_F(DayNightCycleTest, SectionStartsAsDawnBeforeTheFirstFrame) {
  DayNightCycle* c = MakeCycle([](DayNightCycle& c) { c.timeOfTheDay = 0; });
  EXPECT_EQ(c->GetDaySection(), Section::Dawn);
}

TEST_F(DayNightCycleTest, EveryEventOncePerDayInTheOrderOfTheSunsPath) {
  MakeCycle();
  const int days = 3;
  // 3 * 3601 + 2 = 10805 frames reach the fourth day even if each day takes 3601: its first frame
  // is then 10804. That is why the log ends with one more MidNight.
  Steps(days * 3601 + 2);
  const std::vector<std::string> oneDay = {"MidNight", "DawnStart", "SunRise", "DawnEnd",
                                           "MidDay",   "DuskStart", "SunSet",  "DuskEnd"};
  std::vector<std::string> want;
  for (int d = 0; d < days; ++d) want.insert(want.end(), oneDay.begin(), oneDay.end());
  want.push_back("MidNight");  // the fourth day has begun
  EXPECT_EQ(log.names, want);
  // Midnight comes with the first frame of each day; sunrise a little before 6 h game time.
  ASSERT_EQ(log.frames.size(), want.size());
  EXPECT_EQ(log.frames[0], 1);
  // Entry 8 is the second day's MidNight, sent one frame after a rollover at frame 3600 or 3601.
  EXPECT_GE(log.frames[8], 3601);
  EXPECT_LE(log.frames[8], 3602);
  const long long sunriseFrame = log.frames[2];
  // One game hour is 3600 / 24 = 150 frames, so these bounds place sunrise between 5 h and 6 h.
  EXPECT_GT(sunriseFrame, 5 * 150);
  EXPECT_LT(sunriseFrame, 6 * 150);
}

TEST_F(DayNightCycleTest, StartingMidMorningFiresTheMorningEventsOnTheFirstFrame) {
  MakeCycle([](DayNightCycle& c) { c.timeOfTheDay = 9; });
  Steps(1);
  // Events due in the same frame come in the order of the cycle's checks, not of the sun's path,
  // hence SunRise ahead of DawnStart. MidNight is included because its condition holds through the
  // morning half, not just at 0 h.
  EXPECT_EQ(log.names, (std::vector<std::string>{"SunRise", "DawnStart", "DawnEnd", "MidNight"}));
}

TEST_F(DayNightCycleTest, EventConditionsAtTheirBoundaries) {
  // The conditions are ranges, not crossings. SunRise wants an altitude of at least 0 with a
  // negative hour angle, SunSet an altitude of at most 0 with a positive one, so {0, -10} rises
  // and {0, 10} sets. An hour angle of 180 sends nothing.
  struct Case {
    float altitude, hourAngle;
    std::vector<std::string> fired;
  } cases[] = {
      {0, -10, {"SunRise", "DawnStart", "MidNight"}},
      {0, 10, {"SunSet", "DuskStart", "MidDay"}},
      {-12, -10, {"DawnStart", "MidNight"}},
      {-12, 0, {"DawnStart", "DuskStart", "DuskEnd", "MidDay"}},
      {12, -10, {"SunRise", "DawnStart", "DawnEnd", "MidNight"}},
      {12, 10, {"DuskStart", "MidDay"}},
      {-12.5f, 10, {"SunSet", "DuskStart", "DuskEnd", "MidDay"}},
      {-50, 180, {}},  // the rollover frame: clamped to 24 h
      {40, 180, {}},
      {-50, -180, {"MidNight"}},
      {0, 0, {"DawnStart", "DuskStart", "MidDay"}},  // noon exactly: neither rise nor set
      {-5, 0, {"DawnStart", "DuskStart", "MidDay"}},
  };
  for (const Case& k : cases) {
    // Each row gets its own scene, cycle and log, so the sent flags start clear and no earlier row
    // can suppress an event.
    fw::Scene& s = w.CreateEmptyScene("Case");
    fw::GameObject* level = s.CreateObject("Level");
    level->SetActive(false);
    auto* fixed = level->AddComponent<FixedSun>();
    fixed->altitude = k.altitude;
    fixed->hourAngle = k.hourAngle;
    auto* c = level->AddComponent<DayNightCycle>();
    level->SetActive(true);
    EventLog l;
    l.Listen(*c);
    w.Step(kStep);
    EXPECT_EQ(l.names, k.fired) << "A " << k.altitude << " H " << k.hourAngle;
  }
}

TEST_F(DayNightCycleTest, AnEventFiresOnceAPeriodOfHoldingAndAgainAfterTheRollover) {
  DayNightCycle* c = MakeCycle<FixedSun>([](DayNightCycle& c) { c.secondsPerFieldDay = 10; });
  auto* fixed = static_cast<FixedSun*>(sun);
  fixed->altitude = 30;
  fixed->hourAngle = -60;
  // A 10-second day is 600 frames of 144 game seconds. After 599 the clock stands at about 86256
  // s, just short of midnight.
  Steps(599);
  EXPECT_EQ(c->GetFieldDays(), 0);
  EXPECT_EQ(log.Count("SunRise"), 1);
  EXPECT_EQ(log.Count("MidNight"), 1);
  // Three frames cover the rollover even if rounding delays it by one. The conditions still hold,
  // so the cleared flags let the events go out a second time.
  Steps(3);
  EXPECT_EQ(c->GetFieldDays(), 1);
  EXPECT_EQ(log.Count("SunRise"), 2);
  EXPECT_EQ(log.Count("DawnEnd"), 2);
  EXPECT_EQ(log.Count("SunSet"), 0);
}

TEST_F(DayNightCycleTest, PolarNightHasSunsetsButNoSunrise) {
  DayNightCycle* c = MakeCycle([](DayNightCycle& c) {
    c.observerLatitude = 89;
    c.dayOfTheYear = 355;
  });
  // A nonzero start shows that the zero checked below is written by the cycle.
  light->intensity = 7;
  float prevHourAngle = -180;
  int sunsets = 0;
  // SunSet asks only for a sun at or below the horizon after noon, with no sunrise before it, so
  // it comes once a day even in polar night.
  c->SunSet.AddListener(nullptr, [&] {
    ++sunsets;
    // The first frame after solar noon.
    EXPECT_LE(prevHourAngle, 0);
    EXPECT_GT(sun->GetSolarHourAngle(), 0);
  });
  for (int i = 0; i < 3 * 3601 + 2; ++i) {
    // Sampled before the step, so the listener can compare the previous frame's angle with the one
    // just computed.
    prevHourAngle = sun->GetSolarHourAngle();
    Steps(1);
    ASSERT_EQ(light->intensity, 0) << "frame " << i;
    ASSERT_LT(sun->GetSolarAltitude(), 0);
  }
  EXPECT_EQ(log.Count("SunRise"), 0);
  EXPECT_EQ(sunsets, 3);
  EXPECT_EQ(log.Count("MidDay"), 3);
}

TEST_F(DayNightCycleTest, MidnightSunRisesOnTheFirstFrameOfEachDayAndNeverSets) {
  DayNightCycle* c = MakeCycle([](DayNightCycle& c) {
    c.observerLatitude = 89;
    c.dayOfTheYear = 172;
  });
  int days = 0;
  std::vector<long long> dayStarts = {1};
  for (int i = 0; i < 3 * 3601 + 2; ++i) {
    Steps(1);
    ASSERT_GT(sun->GetSolarAltitude(), 0);
    ASSERT_FLOAT_EQ(light->intensity, 1.5f);
    if (c->GetFieldDays() != days) {
      days = c->GetFieldDays();
      // The rollover frame itself sends no SunRise. The new day's events come one frame later,
      // hence the + 1.
      dayStarts.push_back(fw::Time::frameCount() + 1);
    }
  }
  EXPECT_EQ(log.Count("SunSet"), 0);
  // Three whole days and the first frame of the fourth make four sunrises.
  ASSERT_EQ(log.Count("SunRise"), 4);
  std::vector<long long> sunrises;
  for (size_t i = 0; i < log.names.size(); ++i)
    if (log.names[i] == "SunRise") sunrises.push_back(log.frames[i]);
  EXPECT_EQ(sunrises, dayStarts);
}

TEST_F(DayNightCycleTest, WithoutSolarModelTheClockRunsButNoEventsFire) {
  auto night = fw::Material::Create("night", Color(0, 0, 0, 1), fw::ShaderKind::Sky);
  DayNightCycle* c = MakeCycle([&](DayNightCycle& c) { c.skyboxNight = night; }, /*withSun=*/false);
  light->intensity = 3;
  const uint64_t updates = RenderSettings::environmentUpdates();
  Steps(1);
  EXPECT_EQ(RenderSettings::skybox(), night);
  ExpectColor(RenderSettings::ambientSkyColor(), c->nightColor, "night colour at the switch");
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 1.5f);
  EXPECT_EQ(light->intensity, 0);
  // Ambient is written only at the switch to the night sky.
  RenderSettings::SetAmbientSkyColor(Color(1, 0, 0, 1));
  // A day takes at most 3601 frames, so 3602 are sure to include one rollover.
  Steps(3601 + 1);
  ExpectColor(RenderSettings::ambientSkyColor(), Color(1, 0, 0, 1), "left alone after the switch");
  EXPECT_EQ(c->GetFieldDays(), 1);
  // With no sun to classify by, the section keeps its initial value.
  EXPECT_EQ(c->GetDaySection(), Section::Dawn);
  EXPECT_TRUE(log.names.empty());
  // The steps above add up to 1 + 3602 = 3603, one environment update per frame.
  EXPECT_EQ(RenderSettings::environmentUpdates(), updates + 3603);
}

// ---------------------------------------------------------------- the sun light and the sky

TEST_F(DayNightCycleTest, AtNoonTheLightShinesNorthAndDown) {
  DayNightCycle* c = MakeCycle([](DayNightCycle& c) { c.timeOfTheDay = 12; });
  Steps(1);
  // The axes are x east, y up and z north. The noon sun stands in the south, so its light travels
  // towards +z.
  const fw::Vec3 f = light->transform()->forward();
  EXPECT_LT(f.y, 0);
  EXPECT_GT(f.z, 0);
  EXPECT_NEAR(f.x, 0, 0.01f);
  // Pitched down by the altitude.
  EXPECT_NEAR(std::asin(-f.y) * fw::kRad2Deg, sun->GetSolarAltitude(), 0.05f);
  EXPECT_FLOAT_EQ(light->intensity, c->intensity);
  ExpectColor(light->color, c->dayColor, "noon light colour");
}

TEST_F(DayNightCycleTest, InTheMorningTheLightShinesWestFromTheEasternSun) {
  MakeCycle([](DayNightCycle& c) { c.timeOfTheDay = 7; });
  Steps(1);
  const fw::Vec3 f = light->transform()->forward();
  EXPECT_LT(f.x, 0);  // the sun is east, so its light travels west
  EXPECT_LT(f.y, 0);
  // The light's compass heading is opposite the sun's azimuth.
  float heading = std::atan2(f.x, f.z) * fw::kRad2Deg;
  // Adding 180 gives the opposite direction, and subtracting 360 brings it into atan2's range: an
  // azimuth of 90 becomes -90, due west.
  float want = sun->GetSolarAzimuth() + 180 - 360;
  EXPECT_NEAR(heading, want, 0.05f);
}

TEST_F(DayNightCycleTest, AtMidnightTheSunLightIsOff) {
  DayNightCycle* c = MakeCycle();
  light->intensity = 4;
  Steps(1);
  EXPECT_EQ(light->intensity, 0);
  ExpectColor(light->color, c->nightColor, "night light colour");
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 2.0f);
}

TEST_F(DayNightCycleTest, SkyAndAmbientAtTheAltitudeThresholds) {
  // The atmosphere thickness is stored on the sky material, so each sky needs a material of its
  // own to be told apart.
  auto day = fw::Material::Create("day", Color(1, 1, 1, 1), fw::ShaderKind::Sky);
  auto twilight = fw::Material::Create("twilight", Color(1, 1, 1, 1), fw::ShaderKind::Sky);
  auto night = fw::Material::Create("night", Color(1, 1, 1, 1), fw::ShaderKind::Sky);
  const Color dayC(1, 1, 1, 1), twilightC(0.25f, 0.25f, 1, 1), sunsetC(0.7569f, 0.6039f, 0.1529f, 1),
      nightC(0, 0, 0.2f, 1);
  // At -9 the ambient colour is halfway between night at -12 and twilight at -6. With a positive
  // hour angle, the thickness above -12 and up to 12 is (A - 12) / -24 * 4 + 1, which gives 4 at
  // -6, 3 at 0, 2 at 6 and 1 at 12; the other rows expect 0.9. The light is still off at altitude
  // 0 and at full strength by 6.
  struct Case {
    float altitude, hourAngle;
    fw::MaterialPtr sky;
    Color ambient;
    float ambientIntensity, atmosphere, lightIntensity;
  } cases[] = {
      {-12, 90, night, nightC, 2.0f, 0.9f, 0},
      {-13, -90, night, nightC, 2.0f, 0.9f, 0},
      {-9, -90, twilight, Color::Lerp(nightC, twilightC, 0.5f), 1.0f, 0.9f, 0},
      {-6, 90, twilight, twilightC, 1.0f, 4.0f, 0},
      {-6, -90, twilight, twilightC, 1.0f, 0.9f, 0},
      {0, 30, day, sunsetC, 0.5f, 3.0f, 0},
      {6, -30, day, twilightC, 1.0f, 0.9f, 1.5f},
      {6, 30, day, sunsetC, 0.5f, 2.0f, 1.5f},
      {12, 30, day, dayC, 0.75f, 1.0f, 1.5f},
      {12.5f, 30, day, dayC, 0.75f, 0.9f, 1.5f},
      {40, -30, day, dayC, 0.75f, 0.9f, 1.5f},
  };
  DayNightCycle* c = MakeCycle<FixedSun>([&](DayNightCycle& c) {
    c.skyboxDay = day;
    c.skyboxTwilight = twilight;
    c.skyboxNight = night;
  });
  auto* fixed = static_cast<FixedSun*>(sun);
  // One cycle serves all rows in turn, so each row also checks that the values left by the row
  // before are replaced.
  for (const Case& k : cases) {
    const std::string what = "A " + std::to_string(k.altitude) + " H " + std::to_string(k.hourAngle);
    fixed->altitude = k.altitude;
    fixed->hourAngle = k.hourAngle;
    Steps(1);
    EXPECT_EQ(RenderSettings::skybox(), k.sky) << what;
    ExpectColor(RenderSettings::ambientSkyColor(), k.ambient, what);
    ExpectColor(light->color, k.ambient, what + " (light)");
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), k.ambientIntensity) << what;
    EXPECT_NEAR(k.sky->GetFloat("_AtmosphereThickness", -1), k.atmosphere, 1e-5f) << what;
    EXPECT_FLOAT_EQ(light->intensity, k.lightIntensity) << what;
  }
  (void)c;
}

TEST_F(DayNightCycleTest, AnEmptySkyboxLeavesTheCurrentOne) {
  auto day = fw::Material::Create("day", Color(1, 1, 1, 1), fw::ShaderKind::Sky);
  MakeCycle<FixedSun>([&](DayNightCycle& c) { c.skyboxDay = day; });
  auto* fixed = static_cast<FixedSun*>(sun);
  fixed->altitude = 20;
  Steps(1);
  ASSERT_EQ(RenderSettings::skybox(), day);
  fixed->altitude = -9;  // twilight, but no twilight sky is set
  fixed->hourAngle = 100;
  Steps(1);
  EXPECT_EQ(RenderSettings::skybox(), day);
  // The thickness goes to the day sky still in place: -21 / -24 = 0.875, times 4 plus 1 is 4.5.
  EXPECT_NEAR(day->GetFloat("_AtmosphereThickness", -1), ((-9.0f - 12) / -24) * 4 + 1, 1e-5f);
}

TEST_F(DayNightCycleTest, NoSkyboxAtAllAndNoLightStillRuns) {
  RenderSettings::SetSkybox(nullptr);
  DayNightCycle* c = MakeCycle([](DayNightCycle&) {}, true, /*withLight=*/false);
  const uint64_t updates = RenderSettings::environmentUpdates();
  // 200 steps add 4800 game seconds, so it is 1 h 20 min and still night, which is why the ambient
  // colour below is nightColor.
  Steps(200);
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
  EXPECT_EQ(RenderSettings::environmentUpdates(), updates + 200);
  ExpectColor(RenderSettings::ambientSkyColor(), c->nightColor, "ambient without a light");
  EXPECT_GT(c->GetFieldSeconds(), 0);
}

TEST_F(DayNightCycleTest, TraceStateShowsTheClock) {
  DayNightCycle* c = MakeCycle([](DayNightCycle& c) { c.timeOfTheDay = 12; });
  Steps(1);
  nlohmann::json state;
  fw::JsonStateWriter(state).Write(*c);
  EXPECT_EQ(state["fieldDays"], 0);
  EXPECT_NEAR(state["fieldSeconds"].get<float>(), 12 * 3600 + 24, 0.01f);
  EXPECT_EQ(state["daySection"], "Day");
  EXPECT_NEAR(state["solarAltitude"].get<float>(), 69.4f, 0.1f);
  // One step past noon turns the hour angle by 0.1 degrees, which moves the azimuth of so high a
  // sun by nearly 0.3, hence the wider tolerance.
  EXPECT_NEAR(state["solarAzimuth"].get<float>(), 180, 1.0f);
}
