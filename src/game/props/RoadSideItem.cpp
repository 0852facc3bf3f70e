/*
 * Fetches the audio source at start, then uses it for both the looping background sound and the
 * hits.
 */
#include "game/props/RoadSideItem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"

namespace fw::game {

void RoadSideItem::Start() {
  audsrc = GetComponent<AudioSource>();
  FollowGameManagerAtStart();
  BackgroundSound();
}

void RoadSideItem::BackgroundSound() {
  AudioSource* src = audsrc.get();
  if (!src || !destinationBackgroundSound) return;
  src->loop = true;
  src->clip = destinationBackgroundSound;
  src->Play();
}

void RoadSideItem::OnCollisionEnter(const Collision& c) {
  GameObject* other = c.gameObject;
  if (!other || !(other->CompareTag("Cars") || other->CompareTag("Passengers"))) return;
  // A one-shot plays on top of the looping clip, so a hit does not cut the background sound off.
  if (AudioSource* src = audsrc.get(); src && hitSound) src->PlayOneShot(hitSound);
}

}  // namespace fw::game
