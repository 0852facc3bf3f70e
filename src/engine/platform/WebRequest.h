// Web GET of text. Get() starts the request on the platform's one network thread and returns
// at once; the main thread polls isDone() and then reads the result. Connect timeout 5 s,
// whole request 15 s: a host that does not answer ends with an error, it never hangs.
// Failures are reported on the main thread: it calls ReportFailures() once a frame, and
// Settle() before the program exits.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class WebRequest {
  struct Key {};

 public:
  WebRequest(Key, std::string url);
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  static std::shared_ptr<WebRequest> Get(const std::string& url);
  // Runs one request on the calling thread (for tools). *ok: transfer done with a 2xx answer.
  static std::string GetBlocking(const std::string& url, bool* ok = nullptr);

  const std::string& url() const { return url_; }
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  // The rest reads empty or 0 until isDone().
  // The response body as received, also for an error status.
  std::string text() const { return isDone() ? text_ : std::string(); }
  // The HTTP status; 0 when no answer came.
  long responseCode() const { return isDone() ? code_ : 0; }
  // Empty on success; the transfer error, or "HTTP <status>" for a status other than 2xx.
  std::string error() const { return isDone() ? error_ : std::string(); }

  struct Failure {
    std::string url, error;
  };
  // Main thread: writes one "fareway: GET URL failed: WHY" line for each request that failed
  // since the last call, and returns them.
  static std::vector<Failure> ReportFailures();
  // Requests started by Get() and not done yet.
  static int InFlight();
  // Before exit: waits up to `seconds` for the requests in flight, then reports what failed and
  // what is still running (as a failure each).
  static std::vector<Failure> Settle(double seconds);

  // Shorter timeouts so tests of a silent host finish quickly; 0 restores the defaults.
  static void SetTimeoutsForTesting(long connectMs, long totalMs);

 private:
  friend struct WebTransfer;
  // `queued`: a failure waits for ReportFailures() (off the main thread); otherwise it was reported.
  void Finish(std::string text, long code, std::string error, bool queued = true);

  std::string url_;
  std::string text_;
  std::string error_;
  long code_ = 0;
  std::atomic<bool> done_{false};
};

}  // namespace fw
