// Radar marker templates: a shape on the radar layer, drawn unlit in the colour of its owner's kind.
#pragma once
#include "engine/render/Material.h"

namespace fw {
class GameObject;
class Scene;
}  // namespace fw

namespace fw::content {

enum class MarkerShape { Box, Sphere, Bar };

// The template of one marker; `m` should be an unlit material.
GameObject* MakeRadarMarkerTemplate(Scene& s, const char* name, MarkerShape shape, const MaterialPtr& m);

}  // namespace fw::content
