// The UI's fonts: the CJK font baked at a few sizes with only the characters the scenes use,
// rebuilt (in milliseconds) when new characters appear. No GL here; ImGuiUi uploads the atlas.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/FontFile.h"

struct ImFont;
struct ImFontAtlas;

namespace fw {

class World;

class UiFonts {
 public:
  // The font file all lettering uses; empty when it is not installed.
  static const std::string& DefaultFontPath();
  // Reads the font file; false (and ImGui's built-in Latin font later) when it cannot.
  bool Load(const std::string& path);
  bool loaded() const { return ttf_ != nullptr; }

  // Notes the characters of `utf8`; true when one of them is not in the atlas yet.
  bool Want(const std::string& utf8);
  // Every string of the widgets in the loaded scenes, templates included.
  void WantAllStrings(const World& world);
  bool dirty() const { return dirty_; }

  // Clears `atlas` and bakes every wanted character (and printable ASCII) at each size.
  void Build(ImFontAtlas& atlas);
  // The baked font to draw `pixelSize` text with (drawn at pixelSize, scaled from its own size).
  ImFont* FontFor(float pixelSize) const;
  // A character's width in pixels when `font` draws at `pixelSize` (what line breaking measures).
  static std::function<float(char32_t)> Advance(const ImFont* font, float pixelSize);
  // Whether a character was asked for and baked from the font file.
  bool Baked(uint32_t codepoint) const;

  int builds() const { return builds_; }
  double lastBuildMs() const { return lastBuildMs_; }
  int wantedCount() const { return wantedCount_; }
  static const std::vector<float>& BakedSizes();

 private:
  FontBytes ttf_;
  std::vector<bool> wanted_ = std::vector<bool>(0x10000, false);
  std::vector<bool> baked_ = std::vector<bool>(0x10000, false);
  std::vector<uint16_t> ranges_;  // ImWchar pairs, zero-terminated
  std::vector<ImFont*> fonts_;
  int wantedCount_ = 0;
  bool dirty_ = true;
  int builds_ = 0;
  double lastBuildMs_ = 0;
};

}  // namespace fw
