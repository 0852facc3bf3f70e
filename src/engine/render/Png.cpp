// PNG encoding of captured frames and decoding of written ones with stb (the implementation
// comes from libstb).
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/render/RenderBackend.h"

namespace fw {

namespace {
// stb calls this with the next piece of the encoded stream, possibly many times per picture, so it
// must add to the end and never replace; `ctx` is the output vector passed to the encoder.
void Append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  auto* p = static_cast<uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

bool EncodePng(const FrameImage& img, std::vector<uint8_t>& out) {
  out.clear();
  // stb gets only a pointer and trusts the dimensions, so a short buffer must stop here. Widening
  // to size_t first keeps the product out of int arithmetic. A 4x2 frame needs 4 * 2 * 3 = 24
  // bytes; extra bytes are ignored.
  if (img.width <= 0 || img.height <= 0 || img.rgb.size() < size_t(img.width) * img.height * 3) return false;
  int ok = stbi_write_png_to_func(Append, &out, img.width, img.height, 3, img.rgb.data(), img.width * 3);
  return ok != 0 && !out.empty();
}

namespace {
bool WriteBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "fareway: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes what is still buffered and can fail by itself, for instance on a full disk. It
  // stands left of && so that the file is closed even after a short write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::fprintf(stderr, "fareway: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return ok;
}
}  // namespace

bool WritePng(const FrameImage& img, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!EncodePng(img, bytes)) {
    std::fprintf(stderr, "fareway: cannot encode a %dx%d picture for %s\n", img.width, img.height, path.c_str());
    return false;
  }
  return WriteBytes(bytes, path);
}

bool WriteRgbaPng(int width, int height, const std::vector<uint8_t>& rgba, const std::string& path) {
  std::vector<uint8_t> bytes;
  bool ok = width > 0 && height > 0 && rgba.size() >= size_t(width) * height * 4 &&
            stbi_write_png_to_func(Append, &bytes, width, height, 4, rgba.data(), width * 4) != 0;
  if (!ok || bytes.empty()) {
    std::fprintf(stderr, "fareway: cannot encode a %dx%d picture for %s\n", width, height, path.c_str());
    return false;
  }
  return WriteBytes(bytes, path);
}

bool ReadPng(const std::string& path, FrameImage& out) {
  int w = 0, h = 0, n = 0;
  // The final 3 makes stb convert to RGB whatever the file holds, so alpha is dropped; `n`
  // receives the file's own channel count. `out` is touched only after a successful load.
  stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!px) return false;
  out.width = w;
  out.height = h;
  out.rgb.assign(px, px + size_t(w) * h * 3);
  stbi_image_free(px);
  return true;
}

}  // namespace fw
