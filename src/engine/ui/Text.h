// A label: UTF-8 text in a font size and alignment, wrapped at its rectangle's width.
#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace fw {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
  FW_COMPONENT(Text)
 public:
  // Dark grey like the usual UI default, so that labels on white buttons read.
  Text() {
    raycastTarget = false;
    color = Color{0.196f, 0.196f, 0.196f, 1};
  }
  std::string text;
  int fontSize = 18;
  TextAnchor alignment = TextAnchor::MiddleLeft;
  // Long lines break at the rectangle's width (see TextLayout).
  bool wrap = true;
  // Distance between the tops of two lines, in font sizes.
  float lineSpacing = 1;
};

}  // namespace fw
