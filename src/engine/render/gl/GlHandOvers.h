// Hands the draws queued so far to the driver, keeping a bounded number of hand-overs in flight.
// A software rasteriser holds every handed-over batch's binned triangles until its threads have
// drawn them. At night this thread bins faster than two rasteriser threads draw, so without a
// bound the driver kept most of a frame binned ahead (30-40 MB in the lit blocks). Waiting for
// the oldest batch once kInFlight are queued keeps the rasteriser just as busy. Needs the
// context current. Internal to the GL backend.
#pragma once

#include <epoxy/gl.h>

#include <deque>

namespace fw {

class GlHandOvers {
 public:
  static constexpr int kInFlight = 4;

  GlHandOvers() = default;
  GlHandOvers(const GlHandOvers&) = delete;
  GlHandOvers& operator=(const GlHandOvers&) = delete;
  ~GlHandOvers() { Forget(); }

  // Flushes, then waits until at most kInFlight hand-overs are not yet drawn. Gives how many
  // were not yet drawn when it was done waiting, as the driver says.
  int HandOver();
  // Drops the record of what is in flight (after a finish, or before the context goes).
  void Forget();

 private:
  std::deque<GLsync> fences_;  // oldest first
};

}  // namespace fw
