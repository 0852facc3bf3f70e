/*
 * Configures a site's beam lights, switches them after a random delay, scatters loose pieces and
 * builds a lit copy of a site. A switch request only starts a routine; the lamps and the status
 * change together when its delay ends. The scattering happens in Awake, so the pieces are in place
 * before Start runs.
 */
#include "game/rides/LitSite.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/lighting/Beamlight.h"

namespace fw::game {

// --- LitSite ---

void LitSite::Start() {
  for (auto& ref : beamlights) {
    Beamlight* b = ref.get();
    if (!b) continue;
    b->SetIntensity(beamIntensity);
    b->SetRange(beamRange);
    b->SetAngle(beamAngle);
    b->SetColor(beamColor);
  }
  DestinationStart();
}

void LitSite::SwitchLights(bool tgtstatus) {
  if (tgtstatus == lightsOn) return;
  StartRoutine(DelayedSwitchLights(tgtstatus, Random::Range(0.0f, switchLightsDelay)));
}

Routine LitSite::DelayedSwitchLights(bool tgtstatus, float delay) {
  co_await WaitRealSeconds(delay);
  SwitchBeamlights(tgtstatus);
  lightsOn = tgtstatus;
}

void LitSite::SwitchBeamlights(bool tgtstatus) {
  for (auto& ref : beamlights)
    if (Beamlight* b = ref.get()) b->SwitchLights(tgtstatus);
}

// --- Scattered pieces ---

namespace {
// Uniform over all orientations (Shoemake's method).
Quat RandomRotation() {
  const float u1 = Random::Value(), u2 = Random::Value() * 6.2831853f, u3 = Random::Value() * 6.2831853f;
  // The squares of a and b add up to 1, so the four components already have unit length: u1 = 0.25
  // gives 0.75 + 0.25. Normalizing only removes rounding error.
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(Quat{a * std::cos(u2), a * std::sin(u2), b * std::sin(u3), b * std::cos(u3)});
}
}  // namespace

void ScatterPieces(const std::vector<Ref<GameObject>>& pieces, int xMax, int xMin, int zMax, int zMin) {
  for (auto& ref : pieces) {
    GameObject* g = ref.get();
    if (!g) continue;
    Transform* t = g->transform();
    t->SetLocalRotation(RandomRotation());
    const int x = Random::Range(xMin, xMax);
    const int z = Random::Range(zMin, zMax);
    // Just x and z are drawn; the piece keeps the height it has in the scene.
    t->SetLocalPosition(Vec3{static_cast<float>(x), t->localPosition().y, static_cast<float>(z)});
  }
}

void TheBlocks::Awake() {
  LitSite::Awake();
  ScatterPieces(blocks, xMax, xMin, zMax, zMin);
}

void TheForum::Awake() {
  LitSite::Awake();
  ScatterPieces(separators, xMax, xMin, zMax, zMin);
}

// --- DestinationController ---

void DestinationController::Start() {
  LitSite* s = site.get();
  if (!s) return;
  // Set before copying so that the copy takes over the zero delay and its lamps switch without a
  // random wait; the site itself keeps the zero too.
  s->switchLightsDelay = 0;
  Transform* t = s->transform();
  GameObject* copy = World::Get().Instantiate(s->gameObject(), t->position(), t->rotation());
  if (!copy) return;
  cloneSite = copy->GetComponent<LitSite>();
  LitSite* c = cloneSite.get();
  if (!c) return;
  // A copy that already reports the wanted status would not switch; set its lamps anyway so they
  // agree with it whatever the template's bulbs show.
  if (c->IsLightsOn() == lightsOn) c->SwitchBeamlights(lightsOn);
  else c->SwitchLights(lightsOn);
}

}  // namespace fw::game
