/*
 * Drops any earlier subscription before following the manager, and plays the hit clip once for
 * each collision that begins with an object tagged "Cars".
 */
#include "game/props/Billboard.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"

namespace fw::game {

void Billboard::BillboardStart() {
  audsrc = GetComponent<AudioSource>();
  RemoveHandlerForGameManagerStatus();
  FollowGameManagerAtStart();
}

void Billboard::OnCollisionEnter(const Collision& c) {
  if (!c.gameObject || !c.gameObject->CompareTag("Cars")) return;
  // Without a source or a clip the hit stays silent.
  if (AudioSource* src = audsrc.get(); src && hitSound) src->PlayOneShot(hitSound);
}

}  // namespace fw::game
