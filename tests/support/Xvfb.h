// A virtual X display of the test's own: Xvfb picks a free display number itself (-displayfd),
// so concurrent runs never fight over one. Stopped when the object goes.
#pragma once
#include <string>

#include "support/TempDir.h"

namespace fwtest {

class Xvfb {
 public:
  // Starts Xvfb with one screen of the given size; waits up to 30 s for it to take clients.
  Xvfb(const TempDir& dir, int width = 1280, int height = 720);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return !display_.empty(); }
  // ":N" for DISPLAY; empty when it did not start.
  const std::string& display() const { return display_; }
  // Why it did not start.
  const std::string& error() const { return error_; }

  static bool Installed();

 private:
  int pid_ = -1;
  std::string display_, error_;
};

}  // namespace fwtest
