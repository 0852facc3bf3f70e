// The command line: the bytes are the arguments after the program's name, split at NUL bytes
// as the kernel hands them over. Options are taken only with their values in range; a refusal
// gives one tidy line.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string cur;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  if (!cur.empty()) args.push_back(cur);

  std::string error;
  auto o = fw::app::ParseOptions(args, error);
  if (!o) {
    FWFUZZ_CHECK(!error.empty(), "refused without a reason");
    FWFUZZ_CHECK(fwfuzz::IsTidyLine(error, 300), "untidy error " + fwfuzz::Shown(error));
    return 0;
  }
  FWFUZZ_CHECK(o->width >= 16 && o->width <= 16384 && o->height >= 16 && o->height <= 16384, "size");
  FWFUZZ_CHECK(!o->seconds || (std::isfinite(*o->seconds) && *o->seconds >= 0 && *o->seconds <= 1e7), "seconds");
  FWFUZZ_CHECK(!o->frames || *o->frames >= 0, "frames");
  FWFUZZ_CHECK(o->language >= -1 && o->language <= 2, "language");
  if (o->help || o->listScenes || o->version) return 0;
  FWFUZZ_CHECK(!(o->frames && o->seconds), "frames and seconds both taken");
  if (o->mode != fw::app::RunMode::Window) FWFUZZ_CHECK(o->frames || o->seconds, "a headless run without an end");
  if (o->mode == fw::app::RunMode::Headless) FWFUZZ_CHECK(o->screenshotFile.empty(), "a headless screenshot");
  bool sceneGiven = false;
  for (size_t i = 0; i + 1 < args.size(); ++i) sceneGiven = sceneGiven || args[i] == "--scene";
  if (sceneGiven) FWFUZZ_CHECK(!o->scene.empty(), "an empty scene name");
  return 0;
}
