// The font file that lettering and the UI's text share: mapped once and kept while someone draws
// with it. The CJK font is 5 MB, of which a level touches a small part: mapped, only the pages
// read count, and they are the file's own (a read copy would all stay resident).
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace fw {

// A font file's bytes, read-only: mapped from the file, or read into memory where it cannot be.
class FontData {
 public:
  FontData(const FontData&) = delete;
  FontData& operator=(const FontData&) = delete;
  ~FontData();
  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  friend std::shared_ptr<const FontData> ReadFontFile(const std::string& path);
  FontData() = default;
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::vector<unsigned char> copy_;
};

using FontBytes = std::shared_ptr<const FontData>;

// The installed CJK font (fonts-wqy-microhei), which covers Latin, Chinese and kana; empty when
// it is not installed.
const std::string& CjkFontPath();
// The file's bytes, the same block for every holder of the same path while one holds it; null
// when the file cannot be read or is empty.
FontBytes ReadFontFile(const std::string& path);

}  // namespace fw
