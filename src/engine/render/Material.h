// Surface settings of a renderer: colour, main texture with offset/scale, emission and named
// float/colour properties (e.g. "_AtmosphereThickness" of a sky material).
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace fw {

enum class ShaderKind {
  Standard,  // lit by the sun, ambient and up to 4 lights
  Unlit,     // colour * texture, no lighting (radar markers, lettering)
  Sky,       // procedural sky; colours from the "_SkyTint", "_GroundColor" properties
};

class Material {
 public:
  explicit Material(std::string name = "Material", ShaderKind kind = ShaderKind::Standard);
  static std::shared_ptr<Material> Create(std::string name, const Color& c, ShaderKind kind = ShaderKind::Standard);

  std::string name;
  ShaderKind shader = ShaderKind::Standard;
  Color color{1, 1, 1, 1};
  TexturePtr mainTexture;
  Vec2 mainTextureScale{1, 1};
  // Light the surface gives off by itself (lit windows, lamp bulbs, signs); black = none.
  Color emission{0, 0, 0, 1};

  // Offset of a named texture; "_MainTex" is the main texture.
  void SetTextureOffset(const std::string& prop, const Vec2& offset);
  Vec2 GetTextureOffset(const std::string& prop) const;
  Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetFloat(const std::string& prop, float v) { floats_[prop] = v; }
  float GetFloat(const std::string& prop, float fallback = 0) const;
  bool HasFloat(const std::string& prop) const { return floats_.count(prop) != 0; }
  // "_Color" (and "_SkyTint") is `color`, "_EmissionColor" is `emission`; an unknown name reads
  // transparent black, or `fallback`.
  void SetColor(const std::string& prop, const Color& c);
  Color GetColor(const std::string& prop) const;
  Color GetColor(const std::string& prop, const Color& fallback) const;
  bool HasColor(const std::string& prop) const;

 private:
  std::unordered_map<std::string, float> floats_;
  std::unordered_map<std::string, Color> colors_;
  std::unordered_map<std::string, Vec2> offsets_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace fw
