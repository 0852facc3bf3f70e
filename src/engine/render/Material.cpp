/*
 * Holds a material's name, shader kind and values looked up by property name. Colours go through
 * one set of names that map to fields, with a map for the rest, so setter, getters and HasColor
 * must agree on those names.
 */
#include "engine/render/Material.h"

namespace fw {

Material::Material(std::string n, ShaderKind kind) : name(std::move(n)), shader(kind) {}

std::shared_ptr<Material> Material::Create(std::string name, const Color& c, ShaderKind kind) {
  auto m = std::make_shared<Material>(std::move(name), kind);
  m->color = c;
  return m;
}

void Material::SetTextureOffset(const std::string& prop, const Vec2& offset) { offsets_[prop] = offset; }

// A property never set reads as no offset, and reading does not add an entry.
Vec2 Material::GetTextureOffset(const std::string& prop) const {
  auto it = offsets_.find(prop);
  return it == offsets_.end() ? Vec2{0, 0} : it->second;
}

float Material::GetFloat(const std::string& prop, float fallback) const {
  auto it = floats_.find(prop);
  return it == floats_.end() ? fallback : it->second;
}

// The main colour and the emission are fields; their usual property names reach them too.
void Material::SetColor(const std::string& prop, const Color& c) {
  // Both names share one field, so setting either changes what the other returns.
  if (prop == "_Color" || prop == "_SkyTint") {
    color = c;
  } else if (prop == "_EmissionColor") {
    emission = c;
  } else {
    colors_[prop] = c;
  }
}

// Unset colours come back as black with zero alpha.
Color Material::GetColor(const std::string& prop) const { return GetColor(prop, Color{0, 0, 0, 0}); }

Color Material::GetColor(const std::string& prop, const Color& fallback) const {
  if (prop == "_Color" || prop == "_SkyTint") return color;
  if (prop == "_EmissionColor") return emission;
  auto it = colors_.find(prop);
  return it == colors_.end() ? fallback : it->second;
}

bool Material::HasColor(const std::string& prop) const {
  // The field-backed names always exist, even when nobody has set them.
  if (prop == "_Color" || prop == "_SkyTint" || prop == "_EmissionColor") return true;
  return colors_.count(prop) != 0;
}

}  // namespace fw
