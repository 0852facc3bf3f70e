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
  std::string config() const { return dir_ / "config"; }
  std::string cache() const { return dir_ / "cache"; }
  std::string data() const { return dir_ / "data"; }

 private:
  TempDir dir_{"fw-home"};
  std::unique_ptr<EnvVar> config_, cache_, data_;
};

}  // namespace fwtest
