// A fresh folder of its own under the system's temp directory (mkdtemp), removed with everything
// in it when the object goes (kept when FAREWAY_KEEP_TEST_FILES is set, to look into a failure);
// concurrent runs of the suites never share a file name.
#pragma once
#include <string>
#include <vector>

namespace fwtest {

class TempDir {
 public:
  // `tag` only makes the folder easier to recognise; the folder is unique either way.
  explicit TempDir(const std::string& tag = "fw-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // File names directly inside the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
};

// File names directly inside `dir`, sorted; none when it is missing.
std::vector<std::string> FilesIn(const std::string& dir);

}  // namespace fwtest
