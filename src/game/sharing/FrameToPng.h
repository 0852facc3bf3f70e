// The step both share components take at the end of a frame: the finished frame (scene and UI)
// read back and written as a PNG named after the device's local time.
#pragma once
#include <string>

namespace fw::game {

enum class FrameWrite { NoFrame, Written, Failed };
// Writes the last finished frame to `path` (replacing any file there). NoFrame when nothing is
// drawn (headless runs); Failed after one line "fareway: cannot write screenshot PATH: why".
FrameWrite WriteFrameToPng(const std::string& path);

}  // namespace fw::game
