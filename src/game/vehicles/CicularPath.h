// A camera rig: flies its object (holding the "Main Camera" child) on an elliptical orbit
// around a target, with a turn-in before and a turn-out after, timed by the game's running time.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fw {
class NavMeshAgent;
}

namespace fw::game {

class CicularPath : public Component {
  FW_COMPONENT(CicularPath)
 public:
  float FOV = 40;
  Ref<GameObject> target;  // required
  Vec3 targetOffset{0, 10, 0};
  float xRadius = 30, yRadius = 30, zRadius = 30;
  Vec3 offset{0, 0, 0};
  Vec3 phase{90, 0, 0};  // degrees
  float xPeriod = 10, yPeriod = 10, zPeriod = 10;
  float panInDuration = 5;
  float circularDuration = 20;
  float panOutDuration = 5;
  Vec3 panInDirection{-90, 0, 0};
  Vec3 panOutDirection{-90, 0, 0};

  void Start() override;
  void Update() override;

 private:
  void LookAtTarget();

  float panTimer = 0, circularTimer = 0;
  bool panningIn = false, panningOut = false;
  Quat fromDirection{1, 0, 0, 0}, toDirection{1, 0, 0, 0};
  float startX = 0, startY = 0, startZ = 0;
  float lastX = 0, lastY = 0, lastZ = 0;
  Ref<NavMeshAgent> agent;
};

}  // namespace fw::game
