// A picture in a widget's rectangle (a texture, tinted by the colour).
#pragma once
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace fw {

class Image : public Graphic {
  FW_COMPONENT(Image)
 public:
  TexturePtr sprite;
  bool preserveAspect = false;
};

}  // namespace fw
