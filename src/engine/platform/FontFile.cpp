/*
 * Finds the CJK font and hands out font files as shared read-only blocks. ReadFontFile keeps a
 * mutex-guarded table of weak pointers by path, so readers of one path share a block, and the last
 * one to let go runs the destructor, which undoes the mapping.
 */
#include "engine/platform/FontFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>

namespace fw {

// The search runs once, on the first call; a font installed later is not seen until the next
// start.
const std::string& CjkFontPath() {
  static const std::string path = [] {
    for (const char* p : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"})
      if (std::ifstream(p).good()) return std::string(p);
    return std::string();
  }();
  return path;
}

FontData::~FontData() {
  if (mapped_) munmap(const_cast<unsigned char*>(data_), size_);
}

FontBytes ReadFontFile(const std::string& path) {
  // Only a weak hold: the bytes go when the last reader lets them go.
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<const FontData>> open;
  if (path.empty()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  // A new path gets an empty entry here, whose lock() yields null, so loading goes on.
  if (FontBytes held = open[path].lock()) return held;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Only a regular file is mapped or read: a FIFO or device would block or never end.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return nullptr;
  }
  std::shared_ptr<FontData> font(new FontData);
  font->size_ = static_cast<size_t>(st.st_size);
  void* map = mmap(nullptr, font->size_, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map != MAP_FAILED) {
    font->data_ = static_cast<const unsigned char*>(map);
    font->mapped_ = true;
  } else {
    // Fallback when mapping fails: a short read returns null, never a partly filled font.
    font->copy_.resize(font->size_);
    size_t got = 0;
    while (got < font->size_) {
      const ssize_t n = ::read(fd, font->copy_.data() + got, font->size_ - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got != font->size_) {
      ::close(fd);
      return nullptr;
    }
    font->data_ = font->copy_.data();
  }
  ::close(fd);
  open[path] = font;
  return font;
}

}  // namespace fw
