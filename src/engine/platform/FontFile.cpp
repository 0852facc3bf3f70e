#include "engine/platform/FontFile.h"

#include <fstream>
#include <map>
#include <mutex>

namespace fw {

const std::string& CjkFontPath() {
  static const std::string path = [] {
    for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"})
      if (std::ifstream(p).good()) return std::string(p);
    return std::string();
  }();
  return path;
}

FontBytes ReadFontFile(const std::string& path) {
  // Only a weak hold: the bytes go when the last reader lets them go.
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<const std::vector<unsigned char>>> open;
  if (path.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  if (FontBytes held = open[path].lock()) return held;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  if (size <= 0) return nullptr;
  auto bytes = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) return nullptr;
  open[path] = bytes;
  return bytes;
}

}  // namespace fw
