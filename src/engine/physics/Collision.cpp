/*
 * Reaches the other side's transform through gameObject, null when that is unset.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"

namespace fw {

Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }

}  // namespace fw
