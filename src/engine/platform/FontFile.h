// The font file that lettering and the UI's text share: read once, byte for byte, and kept while
// someone draws with it (the CJK font is 5 MB; each reader used to hold a copy and a half).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace fw {

using FontBytes = std::shared_ptr<const std::vector<unsigned char>>;

// The installed CJK font (fonts-wqy-microhei), which covers Latin, Chinese and kana; empty when
// it is not installed.
const std::string& CjkFontPath();
// The file's bytes, the same block for every holder of the same path while one holds it; null
// when the file cannot be read or is empty.
FontBytes ReadFontFile(const std::string& path);

}  // namespace fw
