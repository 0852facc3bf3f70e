/*
 * Captures and encodes the frame in memory before touching the disk, so a failed encoding leaves
 * an existing file alone.
 */
#include "game/sharing/FrameToPng.h"

#include <cstdio>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/RenderSystem.h"

namespace fw::game {

FrameWrite WriteFrameToPng(const std::string& path) {
  RenderSystem* rs = RenderSystem::Current();
  FrameImage img;
  if (!rs || !rs->CaptureFrame(img)) return FrameWrite::NoFrame;
  std::vector<uint8_t> png;
  std::string why;
  // The reason comes from here or from the file writer, so both failures share one report.
  if (!EncodePng(img, png)) why = "the frame could not be encoded";
  else if (WriteFileAtomically(path, png.data(), png.size(), &why)) return FrameWrite::Written;
  std::fprintf(stderr, "fareway: cannot write screenshot %s: %s\n", path.c_str(), why.c_str());
  return FrameWrite::Failed;
}

}  // namespace fw::game
