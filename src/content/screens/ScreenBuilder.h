// Builds screens as scene content: canvases laid out for 1280 x 720 (and fitted to the screen),
// panels, labels, captions from the localisation files, buttons and icon toggles.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"

namespace fw {
class GameObject;
class Scene;
class Transform;
}  // namespace fw

namespace fw::game {
class ToggleImage;
}

namespace fw::content {

// Where a rectangle hangs from its parent; offsets point inwards (x away from the side it hangs
// on, y down from the top or up from the bottom), in pixels of the 1280 x 720 design.
enum class Hang { TopLeft, Top, TopRight, Centre, BottomLeft, Bottom, BottomRight, Fill };

inline const Color kPanel(0.04f, 0.06f, 0.1f, 0.72f);
inline const Color kInk(0.96f, 0.97f, 1.0f, 1);
inline const Color kCaption(0.72f, 0.78f, 0.88f, 1);
inline const Color kValue(1.0f, 0.86f, 0.42f, 1);
inline const Color kButton(0.16f, 0.42f, 0.72f, 0.92f);
inline const Color kButtonQuiet(0.26f, 0.3f, 0.38f, 0.92f);

RectTransform* Hung(GameObject* g, Hang h, float x, float y, float w, float hgt);

struct ScreenBuilder {
  Scene& s;

  GameObject* Node(Transform* parent, const std::string& name, Hang h, float x, float y, float w, float hgt);
  // A backdrop: not a control, so taps go through it.
  Image* Panel(Transform* parent, const std::string& name, Hang h, float x, float y, float w, float hgt,
               const Color& c = kPanel);
  // A backdrop held between two anchors (fractions of the parent, from the lower left) with its
  // corners `lo` and `hi` pixels off them: it follows the screen's shape, not only its scale.
  Image* Strip(Transform* parent, const std::string& name, Vec2 anchorLo, Vec2 anchorHi, Vec2 lo, Vec2 hi,
               const Color& c);
  Text* Label(Transform* parent, const std::string& name, Hang h, float x, float y, float w, float hgt, int size,
              const Color& c, TextAnchor a = TextAnchor::MiddleLeft, const std::string& text = {});
  // A static text from the localisation files; `english` shows until the texts are loaded.
  Text* Caption(Transform* parent, const std::string& key, const std::string& english, Hang h, float x, float y,
                float w, float hgt, int size, const Color& c = kCaption, TextAnchor a = TextAnchor::MiddleLeft);
  // A button whose label is a caption; the label object is named "NAME Label".
  Button* MakeButton(Transform* parent, const std::string& name, const std::string& key, const std::string& english,
                     Hang h, float x, float y, float w, float hgt, int size = 22, const Color& c = kButton);
  game::ToggleImage* IconToggle(Transform* parent, const std::string& name, TexturePtr on, TexturePtr off, Hang h,
                                float x, float y, float side);
  // A canvas covering the screen, fitted to its size; `minScale` bounds how far it shrinks.
  Canvas* MakeCanvas(const std::string& name, int order, float minScale = 0.78f);
};

}  // namespace fw::content
