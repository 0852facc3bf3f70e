#pragma once
// The scene of the offscreen drawing test, built in its own file to keep the drawing test small.
namespace fw {
class Scene;
}

namespace uigl {

struct Box {
  int x, y, w, h;  // pixels from the top-left
};
struct LabelScene {
  Box chinese, japanese, question, picture, field;
};
// White labels on a black panel, a picture (top half red, bottom half blue) and a focused field.
LabelScene BuildLabelScene(fw::Scene& s);
// Swaps the picture's texture to solid green (a new version to upload).
void RepaintPicture(fw::Scene& s);
void SetLabel(fw::Scene& s, const char* object, const char* text);

}  // namespace uigl
