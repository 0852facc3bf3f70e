/*
 * Runs the game clock and derives the sky from it. Update adds the scaled frame time to
 * fieldSeconds, turns it into hours and hands day and time to the ObserverSun. The sun's altitude
 * and hour angle then decide the day section, the light, skybox and ambient colours, and the daily
 * events. The order matters, since each step uses the clock or angles left by the one before.
 */
#include "game/lighting/DayNightCycle.h"

#include "engine/core/StateWriter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "game/lighting/ObserverSun.h"

namespace fw::game {

const char* DayNightCycle::DaySectionName(DaySection s) {
  switch (s) {
    case DaySection::Dawn: return "Dawn";
    case DaySection::Day: return "Day";
    case DaySection::Dusk: return "Dusk";
    case DaySection::Night: return "Night";
  }
  return "?";
}

// The value is read back from the sun because the sun limits it: 95 becomes 89 here too. Without a
// sun the raw value is kept, and Start passes it on if it finds one.
void DayNightCycle::SetObserverLatitude(float val) {
  if (ObserverSun* sun = observerSun.get()) {
    sun->SetObserverLatitude(val);
    observerLatitude = sun->GetObserverLatitude();
  } else {
    observerLatitude = val;
  }
}

void DayNightCycle::SetDay(float val) {
  if (ObserverSun* sun = observerSun.get()) {
    sun->SetDay(val);
    dayOfTheYear = sun->GetDay();
  } else {
    dayOfTheYear = val;
  }
}

void DayNightCycle::SetTime(float val) {
  if (ObserverSun* sun = observerSun.get()) {
    sun->SetTime(val);
    timeOfTheDay = sun->GetTime();
  } else {
    timeOfTheDay = val;
  }
  // Keeps the clock in step with the hours: 6 h gives 21600 s. Update also comes through here, so
  // the sun's limit of 24 h caps the clock at 86400.
  fieldSeconds = timeOfTheDay * static_cast<float>(secondsPerDay) / 24.0f;
}

// A larger value makes the day slower. It is at least 1 because Update divides by it.
void DayNightCycle::SetSpeed(int sec_per_field_day) { secondsPerFieldDay = sec_per_field_day < 1 ? 1 : sec_per_field_day; }

void DayNightCycle::ResetEvents() {
  SunRiseSent = SunSetSent = DawnStartSent = DawnEndSent = false;
  DuskStartSent = DuskEndSent = MidNightSent = MidDaySent = false;
}

void DayNightCycle::Awake() {
  if (sunLight) sunLightTransform = sunLight->transform();
}

void DayNightCycle::Start() {
  // A light wired after creation is still picked up before the first frame.
  if (!sunLightTransform && sunLight) sunLightTransform = sunLight->transform();
  observerSun = GetComponent<ObserverSun>();
  if (observerSun) {
    SetObserverLatitude(observerLatitude);
    SetDay(dayOfTheYear);
    SetTime(timeOfTheDay);
  }
}

void DayNightCycle::Update() {
  if (secondsPerFieldDay < 1) secondsPerFieldDay = 1;
  // With 60 seconds per game day, a frame of 0.5 s adds 0.5 * 86400 / 60 = 720 game seconds, or 12
  // minutes.
  fieldSeconds += Time::deltaTime() * static_cast<float>(secondsPerDay) / static_cast<float>(secondsPerFieldDay);
  timeOfTheDay = fieldSeconds * 24.0f / static_cast<float>(secondsPerDay);
  UpdateDayTime();
  UpdateDaySection();
  ChangeSky();
  EventChecker();
}

void DayNightCycle::UpdateDayTime() {
  ObserverSun* sun = observerSun.get();
  if (!sun) return;
  SetDay(dayOfTheYear);
  SetTime(timeOfTheDay);
  sun->UpdateAngles();
}

void DayNightCycle::UpdateDaySection() {
  ObserverSun* sun = observerSun.get();
  if (!sun) return;
  const float a = sun->GetSolarAltitude();
  const float h = sun->GetSolarHourAngle();
  // Within 12 degrees of the horizon, altitude alone cannot tell morning from evening, so the hour
  // angle decides: 5 degrees of altitude is Dawn at -80 and Dusk at 80.
  if (a < -12.0f) daySection = DaySection::Night;
  else if (a > 12.0f) daySection = DaySection::Day;
  else if (h <= 0.0f) daySection = DaySection::Dawn;
  else daySection = DaySection::Dusk;
}

void DayNightCycle::SetSkybox(const MaterialPtr& m) {
  if (m && m != RenderSettings::skybox()) RenderSettings::SetSkybox(m);
}

void DayNightCycle::ChangeSky() {
  if (fieldSeconds >= static_cast<float>(secondsPerDay)) {
    ResetEvents();
    fieldSeconds = 0;  // the part of the frame past midnight is dropped
    ++fieldDays;
  }

  Light* light = sunLight.get();
  Transform* lightXform = sunLightTransform.get();
  ObserverSun* sun = observerSun.get();
  if (!sun) {
    if (skyboxNight && skyboxNight != RenderSettings::skybox()) {
      RenderSettings::SetSkybox(skyboxNight);
      RenderSettings::SetAmbientSkyColor(nightColor);
      RenderSettings::SetAmbientIntensity(1.5f);
    }
    if (light) light->intensity = 0;
    RenderSettings::UpdateEnvironment();
    return;
  }

  const float a = sun->GetSolarAltitude();
  const float h = sun->GetSolarHourAngle();
  const float az = sun->GetSolarAzimuth();

  // Yaw the light to look away from the sun's compass direction, then pitch it down by the altitude.
  if (lightXform) {
    lightXform->SetRotation(math::Euler(0, az + 180.0f, 0));
    // A sun in the east (90) at 30 degrees gives a yaw of 270, facing west, and a pitch of 30. The
    // pitch comes second and in the light's own space, so that it follows the yaw.
    lightXform->Rotate(Vec3(a, 0, 0), Space::Self);
  }
  if (light) light->intensity = a > 0.0f ? intensity : 0.0f;

  if (a > -6.0f) SetSkybox(skyboxDay);
  else if (a > -12.0f) SetSkybox(skyboxTwilight);
  else SetSkybox(skyboxNight);

  Color ambient;
  float ambientIntensity;
  if (a > 6.0f) {
    ambient = dayColor;
    ambientIntensity = 0.75f;
  } else if (a > -6.0f) {
    if (h > 0.0f) {
      ambient = sunsetColor;
      ambientIntensity = 0.5f;
    } else {
      ambient = twilightColor;
      ambientIntensity = 1.0f;
    }
  } else if (a > -12.0f) {
    // Fades from twilight at -6 to night at -12; -9 gives 0.5, halfway between.
    ambient = Color::Lerp(nightColor, twilightColor, (a + 12.0f) / 6.0f);
    ambientIntensity = 1.0f;
  } else {
    ambient = nightColor;
    ambientIntensity = 2.0f;
  }
  RenderSettings::SetAmbientSkyColor(ambient);
  RenderSettings::SetAmbientIntensity(ambientIntensity);
  if (light) light->color = ambient;

  if (MaterialPtr sky = RenderSettings::skybox()) {
    // The evening sky thickens from 1 at 12 degrees to 5 at -12.
    const bool evening = a > -12.0f && a <= 12.0f && h > 0.0f;
    // At the horizon in the evening this gives (-12 / -24) * 4 + 1 = 3.
    sky->SetFloat("_AtmosphereThickness", evening ? ((a - 12.0f) / -24.0f) * 4.0f + 1.0f : 0.9f);
  }

  RenderSettings::UpdateEnvironment();
}

void DayNightCycle::EventChecker() {
  ObserverSun* sun = observerSun.get();
  if (!sun) return;
  const float a = sun->GetSolarAltitude();
  const float h = sun->GetSolarHourAngle();
  auto fire = [](bool condition, bool& sent, Event& e) {
    if (condition && !sent) {
      sent = true;
      e.Invoke();
    }
  };
  fire(a >= 0.0f && h < 0.0f, SunRiseSent, SunRise);
  // In the midnight frame the flags are already cleared while the sun still stands at hour angle
  // 180. The h < 180 tests keep the new day's noon and evening events from being raised in that
  // frame.
  fire(a <= 0.0f && h > 0.0f && h < 180.0f, SunSetSent, SunSet);
  fire(a >= -12.0f && h <= 0.0f, DawnStartSent, DawnStart);
  fire(a >= 12.0f && h <= 0.0f, DawnEndSent, DawnEnd);
  fire(a <= 12.0f && h >= 0.0f && h < 180.0f, DuskStartSent, DuskStart);
  fire(a <= -12.0f && h >= 0.0f && h < 180.0f, DuskEndSent, DuskEnd);
  // The conditions are ranges, not moments: a clock started at 8 h (hour angle -60) raises
  // MidNight on its first check.
  fire(h >= -180.0f && h < 0.0f, MidNightSent, MidNight);
  fire(h >= 0.0f && h < 180.0f, MidDaySent, MidDay);
}

void DayNightCycle::WriteState(StateWriter& state) const {
  state.Set("fieldDays", fieldDays);
  state.Set("fieldSeconds", fieldSeconds);
  state.Set("daySection", DaySectionName(daySection));
  state.Set("timeOfTheDay", timeOfTheDay);
  if (const ObserverSun* sun = observerSun.get()) {
    state.Set("solarAltitude", sun->GetSolarAltitude());
    state.Set("solarAzimuth", sun->GetSolarAzimuth());
  } else {
    state.SetNull("solarAltitude");
    state.SetNull("solarAzimuth");
  }
}

}  // namespace fw::game
