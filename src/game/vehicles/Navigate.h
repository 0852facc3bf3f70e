// Makes an object with a path agent wander: keeps choosing a random target ahead of it, inside
// the terrain and on the navigation mesh, every `timeTargetChange` seconds or once it is reached.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace fw {
class NavMeshAgent;
}

namespace fw::game {

class Navigate : public Component {
  FW_COMPONENT(Navigate)
 public:
  enum class BoundaryStyle : int { Clamp = 0, Bounce = 1 };

  static constexpr float FIELDMARGINNAVMESHSAMPLING = 50.0f;
  static constexpr float POSITIONMARGIN = 10.0f;
  // Candidate targets tried per call before giving up until the next call.
  static constexpr int MAXTARGETSEARCHES = 32;

  float timeTargetChange = 10;
  float targetAngleVariance = 90;  // degrees either side of the heading
  float maxNavMeshSearchDist = 150;
  float targetForwardOffset = 150;
  float speedFractionalVariation = 0;

  void RandomDirectionalTarget();
  Vec3 TerrainClamp(const Vec3& pos, BoundaryStyle style, float defaultY) const;
  void AddSpeedVariation(float fraction);
  void SetTarget(const Vec3& newTarget);

  Vec3 GetCurrentTarget() const { return currentTarget; }
  float GetOriginalSpeed() const { return originalSpeed; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool AgentUsable() const;

  Ref<NavMeshAgent> agent;
  float originalSpeed = 0;
  Vec3 currentTarget{0, 0, 0};
  float terrainMinX = 0, terrainMaxX = 0, terrainMinZ = 0, terrainMaxZ = 0;
  bool hasTerrain = false;
};

}  // namespace fw::game
