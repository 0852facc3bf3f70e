// What the one-, two- and four-sided billboards share: a poster board and a beam light per face,
// found under "Physical Structure", and lights that switch after their own random real-time
// delay so that a street lights up gradually.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/lighting/Beamlight.h"
#include "game/props/Billboard.h"

namespace fw::game {

class PosterBillboard : public Billboard {
 public:
  float spotlightIntensity = 1.5f;
  Color spotlightColor{255, 255, 150, 1};  // raw channel numbers, as the scene gives them
  float spotlightRange = 80;
  float spotlightAngle = 100;
  float switchLightsDelay = 2;  // seconds of real time, upper end of the random delay

  // Starts a delayed switch unless the status is already applied.
  void SwitchLights(bool tgtstatus) override;
  void SwitchBeamlights(bool tgtstatus);
  const std::vector<Ref<Beamlight>>& GetBeamlights() const { return beamlights; }

  void Awake() override;
  void Start() override;

 protected:
  enum Side : int { kFront = 0, kBack = 1, kLeft = 2, kRight = 3 };
  explicit PosterBillboard(int sides) : sideCount(sides) {}
  virtual TexturePtr PosterOfSide(int side) const = 0;
  // Puts the poster on that side's own material; nothing without a poster or a board.
  void SetSidePoster(const TexturePtr& poster, int side);
  Renderer* PosterRenderer(int side) const;
  Routine DelayedSwitchingLights(bool tgtstatus, float delay);

 private:
  int sideCount;
  Ref<Transform> beamlightFrontXform, beamlightBackXform, beamlightLeftXform, beamlightRightXform;
  Ref<Transform> posterFrontXform, posterBackXform, posterLeftXform, posterRightXform;
  std::vector<Ref<Beamlight>> beamlights;
  Ref<Renderer> rendererPosterFront, rendererPosterBack, rendererPosterLeft, rendererPosterRight;
};

}  // namespace fw::game
