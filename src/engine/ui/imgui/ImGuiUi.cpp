/*
 * Draws the shown widget trees over the frame with Dear ImGui's OpenGL 3 backend, using only its
 * draw lists and no ImGui windows. Draw collects the nodes of the root canvases, makes sure the
 * font atlas has their characters, frees dead textures, then paints the nodes in order and the
 * open drop-down list last. Layout has its origin at the bottom-left and ImGui at the top-left, so
 * rectangles pass through ToBox, which flips and scales them. Init has to succeed before Draw does
 * anything, and the GL context must be current for Init, Draw and Shutdown.
 */
#include "engine/ui/imgui/ImGuiUi.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiTree.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/imgui/UiFonts.h"

namespace fw {

namespace {

// The tint darkens the colour channels and leaves opacity to alpha. Values are clamped, then
// rounded: 0.5 with tint 0.78 is 0.39, which becomes 99.
ImU32 Col(const Color& c, float tint = 1, float alpha = 1) {
  auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return IM_COL32(b(c.r * tint), b(c.g * tint), b(c.b * tint), b(c.a * alpha));
}

// A rectangle in ImGui's terms: frame pixels, with y growing downwards.
struct Box {
  ImVec2 tl, br;
  float w() const { return br.x - tl.x; }
  float h() const { return br.y - tl.y; }
};

}  // namespace

struct ImGuiUi::Impl {
  ImGuiContext* ctx = nullptr;
  ImFontAtlas* atlas = nullptr;
  UiFonts fonts;
  struct Tex {
    // Weak, so the cache does not keep a texture alive and PurgeTextures can tell when it has
    // gone.
    std::weak_ptr<Texture> src;
    GLuint id = 0;
    // The Texture version last uploaded to id.
    uint64_t version = 0;
  };
  // Keyed by address, which may be used again after a texture is freed; src tells the old owner
  // from the new.
  std::unordered_map<const Texture*, Tex> textures;
  // Frame pixels per layout pixel, set at the start of each Draw together with layoutH and the
  // pointer.
  float sx = 1, sy = 1;
  float layoutH = 720;
  // In layout pixels from the bottom-left, so it is compared with Rects and not with Boxes.
  Vec2 pointer{-1, -1};
  bool pointerHeld = false;

  // With a layout 600 high and a scale of 2, {10, 20, 100, 50} has its top at 600 - 70 = 530 and
  // becomes (20, 1060) to (220, 1160).
  Box ToBox(const Rect& r) const {
    return {{r.x * sx, (layoutH - (r.y + r.height)) * sy}, {(r.x + r.width) * sx, (layoutH - r.y) * sy}};
  }
  ImFont* Font(float size) const {
    ImFont* f = fonts.FontFor(size);
    return f ? f : ImGui::GetFont();
  }

  ImTextureID TextureFor(const TexturePtr& t);
  void PurgeTextures();
  void DrawText(ImDrawList* dl, const std::string& s, const Box& b, float size, TextAnchor a, ImU32 col, bool wrap,
                float lineSpacing = 1);
  void DrawObject(ImDrawList* dl, const uitree::Node& n);
  void DrawDropdownList(ImDrawList* dl, const Dropdown& d);
  void NoteStrings(GameObject* go);
};

// ------------------------------------------------------------------ textures

ImTextureID ImGuiUi::Impl::TextureFor(const TexturePtr& t) {
  Tex& e = textures[t.get()];
  if (e.src.lock() != t) e.version = 0;  // a new texture at the address of a freed one
  e.src = t;
  if (!e.id) glGenTextures(1, &e.id);
  // Uploads only when the version has changed and there are enough bytes for width x height RGBA,
  // as glTexImage2D would otherwise read past the buffer. If there are too few, the version stays
  // as it was and the next call tries again.
  if (e.version != t->version() && t->pixels().size() >= static_cast<size_t>(t->width()) * t->height() * 4) {
    // The binding and the alignment are put back afterwards, so other GL code does not find them
    // changed.
    GLint prevTex = 0, prevAlign = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &prevAlign);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, prevAlign);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(prevTex));
    e.version = t->version();
    // Comes after the upload, which reads the pixels.
    t->ReleasePixels();
  }
  // ImGui carries the GL name as an opaque id, and the OpenGL backend casts it back when drawing.
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(e.id));
}

void ImGuiUi::Impl::PurgeTextures() {
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.src.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      // erase returns the next entry, so the iterator moves on only in the other branch.
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// ------------------------------------------------------------------ text

void ImGuiUi::Impl::DrawText(ImDrawList* dl, const std::string& s, const Box& b, float size, TextAnchor a, ImU32 col,
                             bool wrap, float lineSpacing) {
  if (s.empty() || size <= 0) return;
  // The atlas holds the characters our reader sees; bad bytes reach the drawing as U+FFFD.
  if (!utf8::IsValid(s)) return DrawText(dl, utf8::Cleaned(s), b, size, a, col, wrap, lineSpacing);
  ImFont* f = Font(size);
  const float width = b.w();
  // Measured with the same font and size that AddText uses, so the breaks agree with the drawn
  // widths.
  const std::vector<textlayout::Line> lines = textlayout::BreakLines(s, width, wrap, UiFonts::Advance(f, size));
  // Three lines of size 20 with spacing 1.5 step by 30 and take 80 in all. BreakLines returns at
  // least one line, so the size() - 1 below does not wrap round.
  const float lineH = size * lineSpacing;
  // The last line takes only the font's height: spacing goes between lines.
  const float total = lineH * static_cast<float>(lines.size() - 1) + size;
  // Relies on TextAnchor running through the rows from left to right: 4 gives row 1 and column 1,
  // the centre.
  const int ai = static_cast<int>(a);
  const int row = ai / 3, column = ai % 3;  // upper/middle/lower, left/center/right
  float y = row == 0 ? b.tl.y : row == 1 ? b.tl.y + (b.h() - total) * 0.5f : b.br.y - total;
  for (const textlayout::Line& line : lines) {
    const float w = line.width;
    const float x = column == 0 ? b.tl.x : column == 1 ? b.tl.x + (width - w) * 0.5f : b.br.x - w;
    // Whole-pixel positions avoid blurring the glyphs between pixels.
    dl->AddText(f, size, ImVec2(std::round(x), std::round(y)), col, s.data() + line.begin, s.data() + line.end);
    y += lineH;
  }
}

// ------------------------------------------------------------------ widgets

void ImGuiUi::Impl::NoteStrings(GameObject* go) {
  // Runs for the collected nodes before the fonts are checked, so that new characters can enter
  // the atlas before they are drawn.
  for (auto& c : go->components()) {
    if (auto* t = dynamic_cast<Text*>(c.get())) fonts.Want(t->text);
    else if (auto* d = dynamic_cast<Dropdown*>(c.get())) {
      for (auto& o : d->options) fonts.Want(o);
    } else if (auto* f = dynamic_cast<InputField*>(c.get())) {
      fonts.Want(f->text());
      fonts.Want(f->placeholder);
    }
  }
}

void ImGuiUi::Impl::DrawObject(ImDrawList* dl, const uitree::Node& n) {
  if (!n.rt) return;
  GameObject* go = n.go;
  const Rect r = n.rect;
  const Box b = ToBox(r);
  // A stretched rectangle can turn out negative when its margins exceed its parent, and then
  // nothing is drawn.
  if (b.w() <= 0 || b.h() <= 0) return;

  // The object's selectable tints its graphics like a pressed, hovered or disabled control.
  float tint = 1, alpha = 1;
  Selectable* sel = nullptr;
  // Looks on this object alone, unlike SelectableOf, so images on child objects keep their plain
  // colour.
  for (auto* s : go->GetComponents<Selectable>())
    if (s->live()) {
      sel = s;
      break;
    }
  if (sel) {
    const bool over = r.Contains(pointer);
    // Disabled comes before pressed, and pressed before hovered.
    if (!sel->interactable) {
      tint = 0.78f;
      alpha = 0.5f;
    } else if (over && pointerHeld) {
      tint = 0.78f;
    } else if (over) {
      tint = 0.96f;
    }
  }
  // An Image on the same object serves as the control's background; a plain fill as well could
  // cover it.
  const bool hasImage = go->GetComponent<Image>() != nullptr;

  for (auto& c : go->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->live()) continue;
    if (auto* img = dynamic_cast<Image*>(g)) {
      if (img->sprite && img->sprite->width() > 0 && img->sprite->height() > 0) {
        Box ib = b;
        if (img->preserveAspect) {
          // The larger fit that stays inside the box, centred: a square sprite in a 200 by 100 box
          // becomes 100 by 100 with 50 free on both sides.
          const float aspect = static_cast<float>(img->sprite->width()) / static_cast<float>(img->sprite->height());
          float w = b.w(), h = b.h();
          if (w / h > aspect) w = h * aspect;
          else h = w / aspect;
          ib.tl = {b.tl.x + (b.w() - w) * 0.5f, b.tl.y + (b.h() - h) * 0.5f};
          ib.br = {ib.tl.x + w, ib.tl.y + h};
        }
        // Texture rows run from the bottom up.
        dl->AddImage(TextureFor(img->sprite), ib.tl, ib.br, ImVec2(0, 1), ImVec2(1, 0), Col(img->color, tint, alpha));
      } else {
        dl->AddRectFilled(b.tl, b.br, Col(img->color, tint, alpha));
      }
    } else if (auto* t = dynamic_cast<Text*>(g)) {
      // Font sizes are in layout pixels and follow the vertical scale. Text takes neither the tint
      // nor the fade of its object's selectable.
      DrawText(dl, t->text, b, static_cast<float>(t->fontSize) * sy, t->alignment, Col(t->color), t->wrap,
               t->lineSpacing);
    } else if (auto* btn = dynamic_cast<Button*>(g)) {
      if (!hasImage) {
        dl->AddRectFilled(b.tl, b.br, Col(btn->color, tint, alpha), 4);
        dl->AddRect(b.tl, b.br, Col(Color{0.4f, 0.4f, 0.4f, 1}, 1, alpha), 4);
      }
    } else if (auto* tg = dynamic_cast<Toggle*>(g)) {
      // The built-in box and tick are only for a toggle with no graphics assigned and no image
      // found under its children.
      bool childImage = false;
      for (Transform* ch : go->transform()->children())
        if (ch->gameObject()->GetComponentInChildren<Image>(true)) childImage = true;
      if (!tg->onGraphic && !tg->offGraphic && !childImage) {
        const float side = std::min(b.h(), 20.0f * sy);
        const ImVec2 tl{b.tl.x, b.tl.y + (b.h() - side) * 0.5f};
        const ImVec2 br{tl.x + side, tl.y + side};
        dl->AddRectFilled(tl, br, Col(tg->color, tint, alpha), 3);
        dl->AddRect(tl, br, Col(Color{0.3f, 0.3f, 0.3f, 1}, 1, alpha), 3);
        if (tg->isOn()) {
          const ImU32 mark = Col(Color{0.15f, 0.15f, 0.15f, 1}, 1, alpha);
          const float th = std::max(2.0f, side * 0.12f);
          // Two strokes placed as fractions of the side: at 20 px they run (4, 10) to (8.4, 15) to
          // (16, 5).
          dl->AddLine({tl.x + side * 0.2f, tl.y + side * 0.5f}, {tl.x + side * 0.42f, tl.y + side * 0.75f}, mark, th);
          dl->AddLine({tl.x + side * 0.42f, tl.y + side * 0.75f}, {tl.x + side * 0.8f, tl.y + side * 0.25f}, mark, th);
        }
      }
    } else if (auto* d = dynamic_cast<Dropdown*>(g)) {
      if (!hasImage) dl->AddRectFilled(b.tl, b.br, Col(d->color, tint, alpha), 3);
      dl->AddRect(b.tl, b.br, Col(Color{0.4f, 0.4f, 0.4f, 1}, 1, alpha), 3);
      const float pad = 8 * sx;
      // 35% of the height, up to 12 layout pixels: a box 30 high at scale 1 gets 10.5.
      const float arrow = std::min(b.h() * 0.35f, 12.0f * sy);
      const float ax = b.br.x - pad - arrow, ay = b.tl.y + b.h() * 0.5f;
      dl->AddTriangleFilled({ax, ay - arrow * 0.4f}, {ax + arrow, ay - arrow * 0.4f}, {ax + arrow * 0.5f, ay + arrow * 0.4f},
                            Col(d->textColor, 1, alpha));
      // The value can lie outside the options, as with an empty list, so it is checked before
      // indexing.
      if (d->value() >= 0 && d->value() < static_cast<int>(d->options.size())) {
        const Box tb{{b.tl.x + pad, b.tl.y}, {ax - pad, b.br.y}};
        DrawText(dl, d->options[d->value()], tb, static_cast<float>(d->fontSize) * sy, TextAnchor::MiddleLeft,
                 Col(d->textColor, 1, alpha), false);
      }
    } else if (auto* f = dynamic_cast<InputField*>(g)) {
      if (!hasImage) dl->AddRectFilled(b.tl, b.br, Col(f->color, tint, alpha), 3);
      dl->AddRect(b.tl, b.br, f->focused ? IM_COL32(60, 120, 220, 255) : Col(Color{0.4f, 0.4f, 0.4f, 1}, 1, alpha), 3,
                  0, f->focused ? 2.0f : 1.0f);
      const float pad = 8 * sx;
      const Box inner{{b.tl.x + pad, b.tl.y}, {b.br.x - pad, b.br.y}};
      const float size = static_cast<float>(f->fontSize) * sy;
      ImFont* font = Font(size);
      const std::string& shown = f->text().empty() ? f->placeholder : f->text();
      // Zero while the placeholder shows, which puts the caret at the start and not after the
      // placeholder.
      const float textW = f->text().empty() ? 0 : font->CalcTextSizeA(size, FLT_MAX, 0, f->text().c_str()).x;
      // Long text scrolls so that its end, where typing goes, stays in view.
      Box tb = inner;
      // Text 130 wide in a space of 100 starts 30 px left of it, and the clip rectangle hides that
      // part.
      if (textW > inner.w()) tb.tl.x = inner.br.x - textW;
      dl->PushClipRect(inner.tl, inner.br, true);
      DrawText(dl, shown, tb, size, TextAnchor::MiddleLeft,
               f->text().empty() ? Col(f->placeholderColor, 1, alpha) : Col(f->textColor, 1, alpha), false);
      // Blinks on real time: shown for the first half of each second.
      if (f->focused && std::fmod(Time::real(), 1.0) < 0.5) {
        const float cx = std::round(tb.tl.x + textW) + 1;
        const float cy = b.tl.y + (b.h() - size) * 0.5f;
        dl->AddLine({cx, cy}, {cx, cy + size}, Col(f->textColor), std::max(1.0f, sx));
      }
      dl->PopClipRect();
    }
  }
}

void ImGuiUi::Impl::DrawDropdownList(ImDrawList* dl, const Dropdown& d) {
  const Box lb = ToBox(d.listRect());
  dl->AddRectFilled(lb.tl, lb.br, IM_COL32(250, 250, 250, 255));
  for (int i = 0; i < static_cast<int>(d.options.size()); ++i) {
    // The same rectangles that OptionAt tests, so the row highlighted under the pointer is the one
    // a press chooses.
    const Rect rr = d.optionRect(i);
    const Box rb = ToBox(rr);
    if (i == d.value()) dl->AddRectFilled(rb.tl, rb.br, IM_COL32(200, 220, 250, 255));
    else if (rr.Contains(pointer)) dl->AddRectFilled(rb.tl, rb.br, IM_COL32(230, 230, 230, 255));
    const float pad = 8 * sx;
    DrawText(dl, d.options[i], {{rb.tl.x + pad, rb.tl.y}, {rb.br.x - pad, rb.br.y}}, static_cast<float>(d.fontSize) * sy,
             TextAnchor::MiddleLeft, Col(d.textColor), false);
  }
  dl->AddRect(lb.tl, lb.br, IM_COL32(100, 100, 100, 255));
}

// ------------------------------------------------------------------ the overlay

ImGuiUi::ImGuiUi() : impl_(std::make_unique<Impl>()) {}
ImGuiUi::~ImGuiUi() { Shutdown(); }

bool ImGuiUi::initialized() const { return impl_->ctx != nullptr; }
const UiFonts& ImGuiUi::fonts() const { return impl_->fonts; }

bool ImGuiUi::Init() {
  Impl& m = *impl_;
  // A repeated call keeps the existing context and reports success.
  if (m.ctx) return true;
  IMGUI_CHECKVERSION();
  // An atlas passed to CreateContext stays the caller's: DestroyContext does not free it, so it is
  // deleted separately, after the context.
  m.atlas = IM_NEW(ImFontAtlas)();
  m.ctx = ImGui::CreateContext(m.atlas);
  ImGui::SetCurrentContext(m.ctx);
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.BackendPlatformName = "fareway";
  if (!m.fonts.Load(UiFonts::DefaultFontPath()))
    std::fprintf(stderr, "fareway: the CJK font (fonts-wqy-microhei) is missing; widgets show Latin text only\n");
  // GL 3.3 core: the renderer's GLSL 1.30 shaders under a 330 header.
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    // Undone by hand, because Shutdown would also shut down a backend that did not start.
    ImGui::DestroyContext(m.ctx);
    IM_DELETE(m.atlas);
    m.ctx = nullptr;
    m.atlas = nullptr;
    return false;
  }
  // Built before the device objects, since creating them uploads the atlas as a texture.
  m.fonts.Build(*m.atlas);
  if (!ImGui_ImplOpenGL3_CreateDeviceObjects()) {
    Shutdown();
    return false;
  }
  m.atlas->ClearTexData();  // the driver holds the atlas now
  return true;
}

void ImGuiUi::Shutdown() {
  Impl& m = *impl_;
  if (!m.ctx) return;
  // The backend's calls act on the current context, which may be another one by now.
  ImGui::SetCurrentContext(m.ctx);
  for (auto& [k, t] : m.textures)
    if (t.id) glDeleteTextures(1, &t.id);
  m.textures.clear();
  // The backend keeps its data in the ImGui context, so it has to go first, then the context, then
  // the atlas.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(m.ctx);
  IM_DELETE(m.atlas);
  m.ctx = nullptr;
  m.atlas = nullptr;
}

void ImGuiUi::Draw(int screenW, int screenH) {
  Impl& m = *impl_;
  World* world = World::TryGet();
  if (!m.ctx || !world || screenW <= 0 || screenH <= 0) return;
  ImGui::SetCurrentContext(m.ctx);

  // Widgets are laid out on Screen's size; the frame may be drawn at another.
  m.layoutH = static_cast<float>(Screen::height());
  // The lower bound of 1 avoids dividing by zero when Screen reports no size.
  m.sx = static_cast<float>(screenW) / static_cast<float>(std::max(1, Screen::width()));
  m.sy = static_cast<float>(screenH) / static_cast<float>(std::max(1, Screen::height()));
  const Vec3 mp = Input::mousePosition();
  m.pointer = {mp.x, mp.y};
  m.pointerHeld = Input::GetButton("Fire1");

  // Collected once for both the font pass and the drawing. The nodes hold plain pointers, so they
  // are not kept beyond this call.
  std::vector<std::vector<uitree::Node>> trees;
  for (Canvas* c : uitree::RootCanvases()) {
    trees.emplace_back();
    uitree::Collect(c, trees.back());
    for (auto& n : trees.back()) m.NoteStrings(n.go);
  }
  if (m.fonts.dirty()) {
    // Everything the scenes may show, so that switching screens does not rebuild again.
    m.fonts.WantAllStrings(*world);
    // Has to happen before NewFrame, which locks the atlas against changes. The old texture goes,
    // the atlas is rebuilt, and the new one is uploaded before its pixels are cleared.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    m.fonts.Build(*m.atlas);
    ImGui_ImplOpenGL3_CreateFontsTexture();
    m.atlas->ClearTexData();
  }
  // Done before drawing starts, so this frame's draw list does not refer to a deleted texture
  // name.
  m.PurgeTextures();

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(screenW), static_cast<float>(screenH));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  // ImGui requires a positive time step, and two draws may fall on the same clock value.
  io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
  io.MousePos = ImVec2(mp.x * m.sx, (m.layoutH - mp.y) * m.sy);
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::GetMouseButton(b);
  if (!Input::inputString().empty()) io.AddInputCharactersUTF8(Input::inputString().c_str());

  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  // The background list needs no window and lies behind ImGui windows.
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  // Canvases come lowest first and parents before children, so later nodes cover earlier ones.
  for (auto& tree : trees)
    for (auto& n : tree) m.DrawObject(dl, n);
  // Drawn over the other widgets, to match WidgetAt, which gives an open list the pointer first.
  if (Dropdown* d = EventSystem::ExpandedDropdown()) m.DrawDropdownList(dl, *d);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace fw
