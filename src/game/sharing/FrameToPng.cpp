#include "game/sharing/FrameToPng.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/RenderSystem.h"

namespace fw::game {

std::string LocalTimeText(const char* pattern) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, pattern, &local);
  return std::string(buf, n);
}

FrameWrite WriteFrameToPng(const std::string& path) {
  RenderSystem* rs = RenderSystem::Instance();
  FrameImage img;
  if (!rs || !rs->CaptureFrame(img)) return FrameWrite::NoFrame;
  std::vector<uint8_t> png;
  std::string why;
  if (!EncodePng(img, png)) why = "the frame could not be encoded";
  else if (WriteFileAtomically(path, png.data(), png.size(), &why)) return FrameWrite::Written;
  std::fprintf(stderr, "fareway: cannot write screenshot %s: %s\n", path.c_str(), why.c_str());
  return FrameWrite::Failed;
}

}  // namespace fw::game
