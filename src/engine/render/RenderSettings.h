// Scene-wide look: the skybox material, the ambient sky colour and intensity.
#pragma once
#include <cstdint>

#include "engine/render/Material.h"

namespace fw {

class RenderSettings {
 public:
  static MaterialPtr skybox();
  static void SetSkybox(MaterialPtr m);
  static Color ambientSkyColor();
  static void SetAmbientSkyColor(const Color& c);
  static float ambientIntensity();
  static void SetAmbientIntensity(float v);
  // Asks for the ambient lighting to be recomputed from the sky settings (counted for tests).
  static void UpdateEnvironment();
  static uint64_t environmentUpdates();
  static void Reset();
};

}  // namespace fw
