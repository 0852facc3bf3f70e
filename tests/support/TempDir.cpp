/*
 * Creates a uniquely named temp folder, lists it and deletes it on destruction. The path stays
 * empty if creation failed, and the destructor then removes nothing.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fwtest {

TempDir::TempDir(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
  // mkdtemp fills in the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  if (path_.empty() || std::getenv("FAREWAY_KEEP_TEST_FILES")) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Names() const { return FilesIn(path_); }

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace fwtest
