// Where frames go: the GL backend (window or offscreen) or the null backend of headless runs.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// A captured frame: 24-bit RGB, rows from the top.
struct FrameImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Encodes PNG; false (with one line on stderr) when the file cannot be written.
bool WritePng(const FrameImage& img, const std::string& path);
bool EncodePng(const FrameImage& img, std::vector<uint8_t>& out);
// Writes width x height RGBA pixels (rows from the top) as a PNG with its alpha; false with a
// line on stderr when it cannot.
bool WriteRgbaPng(int width, int height, const std::vector<uint8_t>& rgba, const std::string& path);
// Reads a PNG file back into an RGB image; false (quietly) when it is missing or not a PNG.
bool ReadPng(const std::string& path, FrameImage& out);

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the loaded scenes with every enabled camera, then the UI on top.
  virtual void RenderFrame(int screenW, int screenH) = 0;
  // Reads the finished frame of the screen; false when the backend draws nothing.
  virtual bool CaptureFrame(FrameImage& out) = 0;
  virtual void Present() {}
  virtual const char* name() const = 0;

  // Drawn after the scene into the same frame (the UI); set by the UI layer.
  using Overlay = std::function<void(int screenW, int screenH)>;
  void SetOverlay(Overlay o) { overlay_ = std::move(o); }

 protected:
  Overlay overlay_;
};

class NullRenderBackend : public RenderBackend {
 public:
  void RenderFrame(int, int) override {}
  bool CaptureFrame(FrameImage&) override { return false; }
  const char* name() const override { return "null"; }
};

}  // namespace fw
