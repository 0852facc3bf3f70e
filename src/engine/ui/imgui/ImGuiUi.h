// Draws the shown canvases' widgets over the frame with Dear ImGui's draw lists and its OpenGL3
// renderer. Display only: the widgets' behaviour lives in UiSystem, fed from Input.
#pragma once
#include <cstdint>
#include <memory>

namespace fw {

class UiFonts;

class ImGuiUi {
 public:
  ImGuiUi();
  ~ImGuiUi();
  ImGuiUi(const ImGuiUi&) = delete;
  ImGuiUi& operator=(const ImGuiUi&) = delete;

  // Needs the GL context current (it makes the renderer's shaders). False when they cannot be made.
  bool Init();
  // Draws into the bound framebuffer; the GL backend calls it after the scene (SetOverlay).
  void Draw(int screenW, int screenH);
  void Shutdown();
  bool initialized() const;

  // The fonts in use (characters baked, rebuild count and time).
  const UiFonts& fonts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
