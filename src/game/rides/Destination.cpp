/*
 * Sets up a place's marker and sound and answers where a passenger should go. The marker is made
 * in Awake, and the shared start looks up the audio source before it follows the level manager and
 * starts the loop. Both position queries fall back to the place's own transform.
 */
#include "game/rides/Destination.h"

#include "engine/core/StateWriter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace fw::game {

void Destination::Awake() { radarItemObject = RadarItem::CreateFor(radarItem.get(), transform(), true); }

void Destination::Start() { DestinationStart(); }

void Destination::DestinationStart() {
  audsrc = GetComponent<AudioSource>();
  FollowGameManagerAtStart();
  if (AudioSource* src = audsrc.get(); src && destinationBackgroundSound) {
    src->clip = destinationBackgroundSound;
    src->loop = true;
    src->Play();
  }
}

Vec3 Destination::GetArrivalPosition() const {
  Transform* t = arrivalPosition.get();
  return t ? t->position() : transform()->position();
}

Transform* Destination::GetPhotoTakingTransform() const {
  if (photoTakingPoints.empty()) return transform();
  // The upper bound is excluded: with three points the index is 0, 1 or 2.
  const int i = Random::Range(0, static_cast<int>(photoTakingPoints.size()));
  Transform* t = photoTakingPoints[i].get();
  // An empty entry gives the own transform; there is no second draw.
  return t ? t : transform();
}

void Destination::PlayArrivalSound() {
  if (AudioSource* src = audsrc.get(); src && destinationArrivalSound) src->PlayOneShot(destinationArrivalSound);
}

void Destination::WriteState(StateWriter& state) const {
  Vec3 p = GetArrivalPosition();
  StateScope d(state, "destination");
  state.Set("name", gameObject()->name());
  state.Set("arrival", p);
  state.Set("lightsOn", lightsOn);
}

}  // namespace fw::game
