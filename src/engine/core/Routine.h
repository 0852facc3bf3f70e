// Delayed routines as C++20 coroutines. A routine runs to its first wait when started, then
// the frame loop resumes it: co_await WaitRealSeconds(2), WaitSeconds(1) (scaled), NextFrame(),
// EndOfFrame(), Until(pred). It belongs to its owner and stops when the owner is destroyed;
// one that throws is reported once and ends there.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.h"

namespace fw {

struct RoutineWait {
  enum Kind { kNone, kNextFrame, kEndOfFrame, kRealSeconds, kScaledSeconds, kUntil } kind = kNone;
  double until = 0;
  long long frame = 0;
  std::function<bool()> pred;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    // Kept for the World to report: nothing thrown in a routine may reach the frame loop.
    std::exception_ptr error;
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_{};
};

// Identifies a started routine so that it can be stopped; 0 is none.
using RoutineId = uint64_t;

namespace detail {
void SetWait(RoutineWait& w, RoutineWait::Kind kind, double seconds);
}

struct WaitRealSeconds {
  double seconds;
  explicit WaitRealSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise().wait, RoutineWait::kRealSeconds, seconds); }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise().wait, RoutineWait::kScaledSeconds, seconds); }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise().wait, RoutineWait::kNextFrame, 0); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h.promise().wait, RoutineWait::kEndOfFrame, 0); }
  void await_resume() const noexcept {}
};

struct Until {
  std::function<bool()> pred;
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) {
    detail::SetWait(h.promise().wait, RoutineWait::kUntil, 0);
    h.promise().wait.pred = std::move(pred);
  }
  void await_resume() const noexcept {}
};

}  // namespace fw
