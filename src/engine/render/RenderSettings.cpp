/*
 * Holds one program-wide set of sky and ambient values, which the static accessors read and write
 * through a single shared state. Setters only store; nothing is recomputed here.
 */
#include "engine/render/RenderSettings.h"

namespace fw {

namespace {
struct State {
  MaterialPtr skybox;
  Color ambientSkyColor;
  float ambientIntensity;
  uint64_t environmentUpdates;
};

MaterialPtr DefaultSky() {
  auto m = std::make_shared<Material>("Default-Skybox", ShaderKind::Sky);
  m->color = {0.5f, 0.5f, 0.5f, 1};
  m->SetColor("_GroundColor", {0.37f, 0.35f, 0.34f, 1});
  m->SetFloat("_AtmosphereThickness", 1);
  m->SetFloat("_Exposure", 1.3f);
  m->SetFloat("_SunSize", 0.04f);
  return m;
}

State Initial() { return {DefaultSky(), {0.212f, 0.227f, 0.259f, 1}, 1.0f, 0}; }

// Built on the first call, so static initialisers elsewhere can use the settings in any order.
State& S() {
  static State s = Initial();
  return s;
}
}  // namespace

MaterialPtr RenderSettings::skybox() { return S().skybox; }
void RenderSettings::SetSkybox(MaterialPtr m) { S().skybox = std::move(m); }
Color RenderSettings::ambientSkyColor() { return S().ambientSkyColor; }
void RenderSettings::SetAmbientSkyColor(const Color& c) { S().ambientSkyColor = c; }
float RenderSettings::ambientIntensity() { return S().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float v) { S().ambientIntensity = v; }
// Ambient light is read from the settings every frame, so a refresh only needs counting.
void RenderSettings::UpdateEnvironment() { ++S().environmentUpdates; }
uint64_t RenderSettings::environmentUpdates() { return S().environmentUpdates; }
// Builds a fresh default sky, so edits made to the old material through its shared pointer do not
// survive, though other holders keep that old one. The update count returns to 0 too.
void RenderSettings::Reset() { S() = Initial(); }

}  // namespace fw
