#include "engine/core/Scene.h"
#include "content/Scenes.h"

namespace fw::content {

void BuildSandbox(Scene& s) { s.CreateObject("Level"); }

}  // namespace fw::content
