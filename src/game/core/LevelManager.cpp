/*
 * Holds the sound, radar and lights switches of a level and carries them to the engine and to
 * listening actors. Awake reads the terrain bounds that RandomPointOnNavMesh later draws from,
 * LevelStart collects the components and ties the lights to sunrise and sunset, and LevelFrame
 * reapplies the sound and radar switches. Listeners get no value with an event and read the switch
 * back from this object.
 */
#include "game/core/LevelManager.h"

#include <cmath>

#include "engine/core/StateWriter.h"

#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Terrain.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/core/Random.h"
#include "game/cameras/FPCameraController.h"
#include "game/lighting/DayNightCycle.h"

namespace fw::game {

FPCameraController* LevelManager::GetMainCameraController() const { return mainCameraController.get(); }

void LevelManager::Awake() {
  Terrain* t = Terrain::activeTerrain();
  // Without an active terrain the bounds keep their initial zeros.
  if (!t) return;
  Vec3 p = t->transform()->localPosition();
  terrainMinX = p.x;
  terrainMinZ = p.z;
  terrainMaxX = terrainMinX + t->size.x;
  terrainMaxZ = terrainMinZ + t->size.z;
}

void LevelManager::Start() { LevelStart(); }

void LevelManager::Update() { LevelFrame(); }

void LevelManager::LevelStart() {
  audsrc = GetComponent<AudioSource>();
  if (Camera* cam = mainCamera.get()) mainCameraController = cam->GetComponent<FPCameraController>();
  dayNightCycle = GetComponent<DayNightCycle>();
  if (DayNightCycle* dnc = dayNightCycle.get()) {
    dnc->SunRise.AddListener(this, &LevelManager::OnSunRise);
    dnc->SunSet.AddListener(this, &LevelManager::OnSunSet);
  }
  if (Application::platform() == PlatformKind::TouchDevice) Screen::SetDisplaySleep(DisplaySleep::Never);
  if (AudioSource* src = audsrc.get(); src && backgroundSound) {
    src->loop = true;
    src->clip = backgroundSound;
    src->Play();
  }
}

void LevelManager::LevelFrame() {
  UpdateAudioStatus();
  UpdateCameraDisplayStatus();
}

void LevelManager::UpdateAudioStatus() {
  // Reapplied each frame, so a direct write to soundOn, as a derived manager may make, reaches the
  // background source too.
  if (AudioSource* src = audsrc.get()) src->mute = !soundOn;
}

void LevelManager::UpdateCameraDisplayStatus() {
  Camera* cam = radarCamera.get();
  if (!cam) return;  // the scene must give one; without it there is nothing to switch
  // The camera is touched only when its state differs from the switch.
  bool activeAndEnabled = cam->live();
  if (radarOn && !activeAndEnabled) cam->SetEnabled(true);
  else if (!radarOn && activeAndEnabled) cam->SetEnabled(false);
}

void LevelManager::SwitchLights(bool tgtstatus) {
  if (tgtstatus == lightsOn) return;
  // Stored before the event, because ManagedActor's handler asks IsLightsOn for the new value.
  lightsOn = tgtstatus;
  LightsStatusChanged.Invoke();
}

void LevelManager::SwitchSound(bool tgtstatus) {
  if (tgtstatus == soundOn) return;
  soundOn = tgtstatus;
  AudioListener::SetPause(!tgtstatus);
  SoundStatusChanged.Invoke();
}

// Draws one random point and tries it once. On failure the result is zero and the return value
// false, so a caller that wants a point has to call again.
bool LevelManager::RandomPointOnNavMesh(NavMeshAgent* agt, Vec3& result, bool checkOverlap, float radius) {
  float x0 = terrainMinX + FIELDMARGINNAVMESHSAMPLING, x1 = terrainMaxX - FIELDMARGINNAVMESHSAMPLING;
  float z0 = terrainMinZ + FIELDMARGINNAVMESHSAMPLING, z1 = terrainMaxZ - FIELDMARGINNAVMESHSAMPLING;
  // A terrain narrower than the two 50-unit margins gives crossed limits: a width of 60 from 0
  // yields 50 and 10, swapped to 10 and 50.
  if (x0 > x1) std::swap(x0, x1);
  if (z0 > z1) std::swap(z0, z1);
  float x = Random::Range(x0, x1);
  float z = Random::Range(z0, z1);
  Vec3 candidate(x, 0, z);
  NavMeshHit hit;
  bool found = agt ? NavMesh::SamplePosition(candidate, hit, MAXDISTANCEFORNAVMESHSAMPLING,
                                             NavMeshQueryFilter{agt->agentTypeID, NavMesh::AllAreas})
                   : NavMesh::SamplePosition(candidate, hit, MAXDISTANCEFORNAVMESHSAMPLING, NavMesh::AllAreas);
  if (!found) {
    result = Vec3(0);
    return false;
  }
  if (agt) {
    result = hit.position;
    // With an agent the result keeps the mesh height and the offset cancels it; without one the
    // result is put at height 0.
    agt->baseOffset = -hit.position.y;
  } else {
    result = Vec3(hit.position.x, 0, hit.position.z);
  }
  if (!checkOverlap) return true;
  for (Collider* c : Physics::OverlapSphere(result, radius, Physics::AllLayers, QueryTriggerInteraction::Collide)) {
    // Colliders tagged Terrain are expected under the point; any other, triggers included, rejects
    // it.
    if (!c->gameObject()->CompareTag("Terrain")) {
      result = Vec3(0);
      return false;
    }
  }
  return true;
}

namespace {
// Round half to even, as the headings' tables need.
int RoundHalfEven(float r) { return static_cast<int>(std::nearbyint(r)); }
}  // namespace

std::string LevelManager::DegreesToCardinal(float degrees) {
  static const char* kNames[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW", "N"};
  // No heading at all (NaN, infinity) reads as north rather than as an index off the table.
  if (!std::isfinite(degrees)) return kNames[0];
  float r = std::fmod(degrees, 360.0f) / 45.0f;
  // 350 degrees gives 7.78, rounded to 8, the second "N" at the table's end. A half goes to the
  // even step: 22.5 reads "N", 67.5 reads "E".
  int i = RoundHalfEven(r);
  // -45 gives -1, which becomes 7, "NW".
  if (i < 0) i += 8;  // headings below 0 count round from north the other way
  return kNames[i % 9];
}

std::string LevelManager::DegreesToCardinalDetailed(float degrees) {
  static const char* kNames[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE", "S",
                                 "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW", "N"};
  if (!std::isfinite(degrees)) return kNames[0];
  float tenths = degrees * 10.0f;
  // Headings so large that tenths overflow are wrapped first.
  if (!std::isfinite(tenths)) tenths = std::fmod(degrees, 360.0f) * 10.0f;
  // Sixteen steps of 22.5 degrees, counted in tenths: 33.75 degrees is 337.5 tenths, or 1.5 steps,
  // which rounds to 2, "NE".
  float r = std::fmod(tenths, 3600.0f) / 225.0f;
  int i = RoundHalfEven(r);
  if (i < 0) i += 16;
  return kNames[i % 17];
}

void LevelManager::WriteState(StateWriter& state) const {
  state.Set("lightsOn", lightsOn);
  state.Set("soundOn", soundOn);
  state.Set("radarOn", radarOn);
}

}  // namespace fw::game
