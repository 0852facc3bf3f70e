// Destinations with spot lights that follow the level's lights after a random real-time delay;
// TheBlocks and TheForum also scatter their decorative pieces when they are created.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "game/rides/Destination.h"

namespace fw::game {

class Beamlight;

class LitSite : public Destination {
  FW_COMPONENT(LitSite)
 public:
  // --- Set by the scene ---
  std::vector<Ref<Beamlight>> beamlights;  // every entry set
  float switchLightsDelay = 2;             // upper bound of the delay, real seconds
  float beamIntensity = 3;
  float beamRange = 150;
  float beamAngle = 50;
  Color beamColor{1, 1, 141.0f / 255.0f, 1};

  void SwitchLights(bool tgtstatus) override;
  void SwitchSound(bool tgtstatus) override { Destination::SwitchSound(tgtstatus); }
  // All set beam lights at once.
  void SwitchBeamlights(bool tgtstatus);

  void Start() override;

 protected:
  Routine DelayedSwitchLights(bool tgtstatus, float delay);
};

// Integer x in [xMin, xMax) and z in [zMin, zMax) for each piece, with a random orientation.
void ScatterPieces(const std::vector<Ref<GameObject>>& pieces, int xMax, int xMin, int zMax, int zMin);

class TheBlocks : public LitSite {
  FW_COMPONENT(TheBlocks)
 public:
  std::vector<Ref<GameObject>> blocks;
  int xMax = 0, xMin = 0, zMax = 0, zMin = 0;

  void Awake() override;
};

class TheForum : public LitSite {
  FW_COMPONENT(TheForum)
 public:
  std::vector<Ref<GameObject>> separators;
  int xMax = 0, xMin = 0, zMax = 0, zMin = 0;

  void Awake() override;
};

// Shows a copy of one lit site with its lights set, with no level manager involved.
class DestinationController : public Component {
  FW_COMPONENT(DestinationController)
 public:
  Ref<LitSite> site;
  bool lightsOn = true;

  LitSite* GetCloneSite() const { return cloneSite.get(); }
  void Start() override;

 private:
  Ref<LitSite> cloneSite;
};

}  // namespace fw::game
