// A home of the test's own: a temp folder with config, cache and data folders, and the XDG
// variables pointing there (for this process and every program it starts) until it goes.
#pragma once
#include <memory>
#include <string>

#include "support/EnvVar.h"
#include "support/TempDir.h"

namespace fwtest {

class TestHome {
 public:
  TestHome();
  const TempDir& dir() const { return dir_; }
  std::string operator/(const std::string& name) const { return dir_ / name; }
  std::string Path(const std::string& name) const { return dir_ / name; }
  // Writes `text` to the file `name` inside the home.
  void Write(const std::string& name, const std::string& text) const;
  std::string config() const { return dir_ / "config"; }
  std::string cache() const { return dir_ / "cache"; }
  std::string data() const { return dir_ / "data"; }
  // Where a program started in this home saves pictures; made by the program when it needs it.
  std::string pictures() const { return dir_ / "pictures"; }

 private:
  TempDir dir_{"fw-home"};
  std::unique_ptr<EnvVar> config_, cache_, data_;
};

}  // namespace fwtest
