/*
 * Finds the lamps and poster boards of a billboard by fixed child paths, dresses them at start and
 * switches the lamps after a delay. Awake must run before Start, because it fills the references
 * that Start reads. The side number ties the parts together: it indexes the path tables and
 * selects the renderer, while the derived class supplies the side count and the posters.
 */
#include "game/props/PosterBillboard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace fw::game {

namespace {
const char* const kBeamlightPaths[4] = {
    "Physical Structure/Lights/Pointlight Front", "Physical Structure/Lights/Pointlight Back",
    "Physical Structure/Lights/Pointlight Left", "Physical Structure/Lights/Pointlight Right"};
const char* const kPosterPaths[4] = {"Physical Structure/Boards/Poster Front", "Physical Structure/Boards/Poster Back",
                                     "Physical Structure/Boards/Poster Left", "Physical Structure/Boards/Poster Right"};
}  // namespace

void PosterBillboard::Awake() {
  // These arrays follow the order of the path tables and of Side (front, back, left, right); a
  // change to one needs the same change in the others.
  Ref<Transform>* lightXforms[4] = {&beamlightFrontXform, &beamlightBackXform, &beamlightLeftXform,
                                    &beamlightRightXform};
  Ref<Transform>* posterXforms[4] = {&posterFrontXform, &posterBackXform, &posterLeftXform, &posterRightXform};
  Ref<Renderer>* posterRenderers[4] = {&rendererPosterFront, &rendererPosterBack, &rendererPosterLeft,
                                       &rendererPosterRight};
  beamlights.clear();
  // With a sideCount of 2 just the front and back are looked up; the left and right references
  // stay empty.
  for (int side = 0; side < sideCount; ++side) {
    Transform* x = transform()->Find(kBeamlightPaths[side]);
    *lightXforms[side] = x;
    // Sides without a lamp add no entry, so an index into beamlights is not a side number.
    if (x)
      if (Beamlight* b = x->gameObject()->GetComponent<Beamlight>()) beamlights.emplace_back(b);
  }
  for (int side = 0; side < sideCount; ++side) {
    Transform* x = transform()->Find(kPosterPaths[side]);
    *posterXforms[side] = x;
    *posterRenderers[side] = x ? x->gameObject()->GetComponent<Renderer>() : nullptr;
  }
}

void PosterBillboard::Start() {
  for (int side = 0; side < sideCount; ++side)
    if (TexturePtr poster = PosterOfSide(side)) SetSidePoster(poster, side);
  for (auto& ref : beamlights) {
    Beamlight* b = ref.get();
    if (!b) continue;
    b->SetIntensity(spotlightIntensity);
    b->SetRange(spotlightRange);
    b->SetAngle(spotlightAngle);
    b->SetColor(spotlightColor);
  }
  BillboardStart();
}

Renderer* PosterBillboard::PosterRenderer(int side) const {
  switch (side) {
    case kFront: return rendererPosterFront.get();
    case kBack: return rendererPosterBack.get();
    case kLeft: return rendererPosterLeft.get();
    case kRight: return rendererPosterRight.get();
    default: return nullptr;
  }
}

void PosterBillboard::SetSidePoster(const TexturePtr& poster, int side) {
  if (!poster) return;
  if (Renderer* r = PosterRenderer(side)) r->material()->mainTexture = poster;
}

void PosterBillboard::SwitchLights(bool tgtstatus) {
  if (tgtstatus == lightsOn) return;
  StartRoutine(DelayedSwitchingLights(tgtstatus, Random::Range(0.0f, switchLightsDelay)));
}

void PosterBillboard::SwitchBeamlights(bool tgtstatus) {
  for (auto& ref : beamlights)
    if (Beamlight* b = ref.get()) b->SwitchLights(tgtstatus);
}

// Real time, so that the lights come on also while the game is frozen. The status changes only
// when the delay ends: a switch arriving meanwhile starts its own routine, and the last one to end wins.
Routine PosterBillboard::DelayedSwitchingLights(bool tgtstatus, float delay) {
  co_await WaitRealSeconds(delay);
  SwitchBeamlights(tgtstatus);
  // Named with its class, since a plain call would reach the override here and could start another
  // delay.
  Billboard::SwitchLights(tgtstatus);
  co_await NextFrame();
}

}  // namespace fw::game
