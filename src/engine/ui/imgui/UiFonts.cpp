#include "engine/ui/imgui/UiFonts.h"

#include <imgui.h>

#include <chrono>

#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/platform/FontFile.h"
#include "engine/ui/Widgets.h"

namespace fw {

const std::string& UiFonts::DefaultFontPath() { return CjkFontPath(); }

const std::vector<float>& UiFonts::BakedSizes() {
  // Text is drawn from the nearest size at or above it. Baking time grows with the glyphs' area
  // (about 30 ms for 400 ideographs at these three sizes), so a few sizes only.
  static const std::vector<float> sizes{18, 30, 48};
  return sizes;
}

bool UiFonts::Load(const std::string& path) {
  ttf_ = ReadFontFile(path);
  dirty_ = true;
  return ttf_ != nullptr;
}

bool UiFonts::Want(const std::string& utf8) {
  bool fresh = false;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = utf8::Next(utf8, i);
    if (cp < 0x20 || cp >= 0x10000 || wanted_[cp]) continue;
    wanted_[cp] = true;
    ++wantedCount_;
    fresh = true;
  }
  if (fresh) dirty_ = true;
  return fresh;
}

void UiFonts::WantAllStrings(const World& world) {
  auto visit = [&](const GameObject& go) {
    for (auto& c : go.components()) {
      if (auto* t = dynamic_cast<const Text*>(c.get())) Want(t->text);
      else if (auto* d = dynamic_cast<const Dropdown*>(c.get())) {
        for (auto& o : d->options) Want(o);
      } else if (auto* f = dynamic_cast<const InputField*>(c.get())) {
        Want(f->text());
        Want(f->placeholder);
      }
    }
  };
  auto& w = const_cast<World&>(world);
  for (Scene* s : {&w.persistentScene(), w.activeScene()})
    if (s)
      for (auto& o : s->objects()) visit(*o);
}

void UiFonts::Build(ImFontAtlas& atlas) {
  const auto t0 = std::chrono::steady_clock::now();
  atlas.Clear();
  fonts_.clear();
  atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
  if (!ttf_) {
    atlas.AddFontDefault();
    atlas.Build();
    dirty_ = false;
    ++builds_;
    return;
  }
  ImFontGlyphRangesBuilder b;
  for (ImWchar c = 0x20; c < 0x7F; ++c) b.AddChar(c);  // printable ASCII (the fallback '?' among them)
  for (uint32_t cp = 0x20; cp < 0x10000; ++cp)
    if (wanted_[cp]) b.AddChar(static_cast<ImWchar>(cp));
  ImVector<ImWchar> r;
  b.BuildRanges(&r);
  ranges_.assign(r.begin(), r.end());

  // The atlas copies font data it does not own, once per size (15 MB for this font). So it is told
  // it owns our bytes while it bakes, and forgets them (freeing nothing) as soon as it is done.
  void* data = const_cast<unsigned char*>(ttf_->data());
  for (float size : BakedSizes()) {
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = true;
    cfg.FontNo = 0;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    fonts_.push_back(atlas.AddFontFromMemoryTTF(data, static_cast<int>(ttf_->size()), size, &cfg,
                                                reinterpret_cast<const ImWchar*>(ranges_.data())));
  }
  atlas.Build();
  // The pixels exist from here on, so dropping the inputs never makes the atlas bake again.
  unsigned char* pixels = nullptr;
  int tw = 0, th = 0;
  atlas.GetTexDataAsAlpha8(&pixels, &tw, &th);
  for (ImFontConfig& c : atlas.ConfigData) c.FontDataOwnedByAtlas = false;
  atlas.ClearInputData();
  std::fill(baked_.begin(), baked_.end(), false);
  if (!fonts_.empty() && fonts_[0])
    for (uint32_t cp = 0x20; cp < 0x10000; ++cp)
      if (wanted_[cp] && fonts_[0]->FindGlyphNoFallback(static_cast<ImWchar>(cp))) baked_[cp] = true;
  dirty_ = false;
  ++builds_;
  lastBuildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

ImFont* UiFonts::FontFor(float pixelSize) const {
  if (fonts_.empty()) return nullptr;
  const auto& sizes = BakedSizes();
  for (size_t i = 0; i < fonts_.size() && i < sizes.size(); ++i)
    if (sizes[i] >= pixelSize) return fonts_[i];
  return fonts_.back();
}

bool UiFonts::Baked(uint32_t cp) const { return cp < 0x10000 && baked_[cp]; }

std::function<float(char32_t)> UiFonts::Advance(const ImFont* font, float pixelSize) {
  const float scale = pixelSize / font->FontSize;
  // Characters beyond the atlas's 16-bit range draw as the fallback glyph.
  return [font, scale](char32_t c) {
    return (c <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(c)) : font->FallbackAdvanceX) * scale;
  };
}

}  // namespace fw
