// The game clock and the sky of the city level: a game day passes in `secondsPerFieldDay` scaled
// seconds; the sun light, skybox and ambient light follow the solar model, with eight daily events.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace fw::game {

class ObserverSun;

class DayNightCycle : public Component {
  FW_COMPONENT(DayNightCycle)
 public:
  enum class DaySection : int32_t { Dawn = 0, Day = 1, Dusk = 2, Night = 3 };
  static const char* DaySectionName(DaySection s);

  static constexpr int secondsPerDay = 86400;
  static constexpr int secondsPerHalfDay = 43200;
  static constexpr int secondsPerQuarterDay = 21600;
  // Seconds since midnight: 4:30, 7:30, 16:30 and 19:30. The day section itself comes from the
  // sun's altitude, not from these.
  static constexpr int dawnStartSecond = 16200;
  static constexpr int dawnEndSecond = 27000;
  static constexpr int duskStartSecond = 59400;
  static constexpr int duskEndSecond = 70200;

  // --- Set by the scene ---
  Ref<Light> sunLight;
  // The clock does not advance this: fieldDays counts the days while the sun keeps the path of
  // this one.
  float dayOfTheYear = 250;
  float timeOfTheDay = 0;  // hours
  float observerLatitude = 30;
  // Scaled seconds, at least 1; Update raises a smaller value.
  int32_t secondsPerFieldDay = 60;
  // A null skybox leaves the current one in place.
  MaterialPtr skyboxDay;
  MaterialPtr skyboxTwilight;
  MaterialPtr skyboxNight;
  float intensity = 1.5f;
  // Ambient colours, also given to the sun light: day above 6 degrees of altitude, sunset or
  // twilight down to -6, a blend down to -12, then night.
  Color dayColor{1, 1, 1, 1};
  Color twilightColor{0.25f, 0.25f, 1, 1};
  Color sunsetColor{0.7569f, 0.6039f, 0.1529f, 1};
  Color nightColor{0, 0, 0.2f, 1};

  // Each event is raised at most once between two midnights.
  Event SunRise{"SunRise", this};
  Event SunSet{"SunSet", this};
  Event DawnStart{"DawnStart", this};
  Event DawnEnd{"DawnEnd", this};
  Event DuskStart{"DuskStart", this};
  Event DuskEnd{"DuskEnd", this};
  Event MidNight{"MidNight", this};
  Event MidDay{"MidDay", this};

  void SetObserverLatitude(float val);
  void SetDay(float val);
  // Hours; also moves the clock of the current game day.
  void SetTime(float val);
  void SetSpeed(int sec_per_field_day);

  float GetObserverLatitude() const { return observerLatitude; }
  float GetDay() const { return dayOfTheYear; }
  float GetTime() const { return timeOfTheDay; }
  int GetSpeed() const { return secondsPerFieldDay; }
  int GetFieldDays() const { return fieldDays; }
  float GetFieldSeconds() const { return fieldSeconds; }
  DaySection GetDaySection() const { return daySection; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void WriteState(StateWriter& state) const override;

 private:
  void ResetEvents();
  void UpdateDayTime();
  void UpdateDaySection();
  void ChangeSky();
  void EventChecker();
  void SetSkybox(const MaterialPtr& m);

  // The running clock, in game seconds since midnight. Update derives timeOfTheDay from it, so
  // hours written straight to that field are lost on the next frame; SetTime moves both.
  float fieldSeconds = 0;
  int32_t fieldDays = 0;
  DaySection daySection = DaySection::Dawn;
  bool SunRiseSent = false;
  bool SunSetSent = false;
  bool DawnStartSent = false;
  bool DawnEndSent = false;
  bool DuskStartSent = false;
  bool DuskEndSent = false;
  bool MidNightSent = false;
  bool MidDaySent = false;
  // Looked up in Start on the same object. While it is empty, the sun light stays dark and no
  // daily events are raised.
  Ref<ObserverSun> observerSun;
  Ref<Transform> sunLightTransform;
};

}  // namespace fw::game
