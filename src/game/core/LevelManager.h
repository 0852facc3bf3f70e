// The level-wide owner of a playable scene: cameras, actor templates, the sound, radar and
// lights switches with their events, the score record, the terrain bounds, random free points
// on the navigation mesh and compass names for headings.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Material.h"
#include "game/core/Scoring.h"

namespace fw {
class AudioSource;
class Camera;
class NavMeshAgent;
}  // namespace fw

namespace fw::game {

class DayNightCycle;
class FPCameraController;

class LevelManager : public Component {
  FW_COMPONENT(LevelManager)
 public:
  static constexpr float FIELDMARGINNAVMESHSAMPLING = 50.0f;
  static constexpr float MAXDISTANCEFORNAVMESHSAMPLING = 100.0f;
  static constexpr const char* SOUNDON = "SoundOn";
  static constexpr const char* RADARON = "RadarOn";

  // --- Set by the scene ---
  Ref<Camera> mainCamera;
  Ref<Camera> radarCamera;  // required
  std::vector<Ref<GameObject>> destinations;
  std::vector<Ref<GameObject>> roadSideItems;
  std::vector<Ref<GameObject>> passengers;
  std::vector<Ref<GameObject>> tickets;
  std::vector<Ref<GameObject>> cars;
  AudioClipPtr backgroundSound;

  Event LightsStatusChanged{"LightsStatusChanged", this};
  Event SoundStatusChanged{"SoundStatusChanged", this};
  Event PassengerTakingPhoto{"PassengerTakingPhoto", this};
  Event PassengerArrivedDestination{"PassengerArrivedDestination", this};
  Event PassengerTakenWalkAroundShot{"PassengerTakenWalkAroundShot", this};
  Event PassengerWalkAroundFinished{"PassengerWalkAroundFinished", this};

  FPCameraController* GetMainCameraController() const;
  Scoring& GetCurrentScore() { return ScoresCurrent; }
  const Scoring& GetCurrentScore() const { return ScoresCurrent; }
  bool IsLightsOn() const { return lightsOn; }
  bool IsSoundOn() const { return soundOn; }
  bool IsRadarOn() const { return radarOn; }
  void SwitchLights(bool tgtstatus);
  void SwitchSound(bool tgtstatus);

  static std::string DegreesToCardinal(float degrees);
  static std::string DegreesToCardinalDetailed(float degrees);

  // Scene configuration of the protected switches and radar materials.
  void ConfigureSwitches(bool sound, bool radar, bool lights) {
    soundOn = sound;
    radarOn = radar;
    lightsOn = lights;
  }
  MaterialPtr radarMaterialCar, radarMaterialDestination, radarMaterialPassenger;

  float TerrainMinX() const { return terrainMinX; }
  float TerrainMaxX() const { return terrainMaxX; }
  float TerrainMinZ() const { return terrainMinZ; }
  float TerrainMaxZ() const { return terrainMaxZ; }
  // Public for the spawning code and tests; see the .cpp for the rule.
  bool RandomPointOnNavMesh(NavMeshAgent* agt, Vec3& result, bool checkOverlap, float radius);

  void Awake() override;
  void Start() override;
  void Update() override;
  void WriteState(StateWriter& state) const override;

 protected:
  // The level's start and per-frame steps, for derived managers that extend them.
  void LevelStart();
  void LevelFrame();
  void UpdateAudioStatus();
  void UpdateCameraDisplayStatus();
  void OnSunRise() { SwitchLights(false); }
  void OnSunSet() { SwitchLights(true); }

  bool soundOn = true;
  bool radarOn = true;
  bool lightsOn = false;
  Scoring ScoresCurrent;
  Ref<AudioSource> audsrc;
  Ref<FPCameraController> mainCameraController;
  Ref<DayNightCycle> dayNightCycle;
  float terrainMinX = 0, terrainMaxX = 0, terrainMinZ = 0, terrainMaxZ = 0;
};

// An animation scene's manager: the level manager's start and frame work, nothing more.
class AnimationManager : public LevelManager {
  FW_COMPONENT(AnimationManager)
};

}  // namespace fw::game
