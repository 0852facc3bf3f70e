/*
 * Fetches text with curl, either on one network thread for Get() or on the calling thread for
 * GetBlocking(). Get() enters the request in the ledger and queues it; the thread gives it a curl
 * handle, gathers the body, and Evaluate() turns the outcome into text, status and error. Finish()
 * then takes it off the ledger, stores the result and sets done_, which is what the polling thread
 * waits for. Failures of queued requests stay in the ledger until ReportFailures() or Settle()
 * prints them, so the network thread itself writes nothing to stderr.
 */
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#ifndef FAREWAY_VERSION
#define FAREWAY_VERSION "0.1.0"
#endif

namespace fw {

namespace {

// Atomic because tests set them while the network thread may be reading them in Configure().
std::atomic<long> g_connectMs{5000};
std::atomic<long> g_totalMs{15000};
// Text files only; a runaway answer must not eat the memory.
constexpr size_t kMaxBody = size_t(64) << 20;

// Get() and GetBlocking() may come first from different threads; call_once lets curl's global
// setup run once before either makes a handle.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  std::string data;
  bool tooLarge = false;
};

size_t OnData(char* p, size_t size, size_t n, void* user) {
  Body* b = static_cast<Body*>(user);
  size_t bytes = size * n;
  // Exactly 64 MiB still fits; the chunk that would pass it is dropped whole and what came before
  // is kept.
  if (b->data.size() + bytes > kMaxBody) {
    b->tooLarge = true;
    return 0;  // aborts the transfer
  }
  b->data.append(p, bytes);
  return bytes;
}

// curl keeps the raw pointers to body and errbuf, so both must outlive the transfer; it copies the
// URL.
void Configure(CURL* easy, const std::string& url, Body* body, char* errbuf) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM on a worker thread
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, g_connectMs.load());
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, g_totalMs.load());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Fareway/" FAREWAY_VERSION);
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE));
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
}

struct Outcome {
  std::string text;
  long code = 0;
  std::string error;
};

// Must run before the handle is cleaned up, since the status is read from it. The body is moved
// out and kept on errors too: a 404 with a page gives that page as text, code 404 and error "HTTP
// 404".
Outcome Evaluate(CURL* easy, CURLcode rc, Body& body, const char* errbuf) {
  Outcome o;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &o.code);
  o.text = std::move(body.data);
  if (rc != CURLE_OK) {
    if (body.tooLarge)
      o.error = "response larger than 64 MiB";
    else
      o.error = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
  } else if (o.code != 0 && (o.code < 200 || o.code >= 300)) {
    // Only a 2xx answer carries the file; a 3xx left unfollowed is no file either (file:// gives 0).
    o.error = "HTTP " + std::to_string(o.code);
  }
  return o;
}

void PrintFailure(const std::string& url, const std::string& error) {
  std::fprintf(stderr, "fareway: GET %s failed: %s\n", url.c_str(), error.c_str());
}

// Requests not done yet, and the failures the main thread has not reported. Never destroyed:
// the network thread may still finish a request while statics go away at exit.
struct Ledger {
  std::mutex mutex;
  std::condition_variable settled;
  std::map<const WebRequest*, std::string> inFlight;
  std::vector<WebRequest::Failure> failures;
};
Ledger& L() {
  static Ledger* l = new Ledger;
  return *l;
}

}  // namespace

// One request in flight on the network thread.
struct WebTransfer {
  // Keeps the request alive when the caller drops its pointer before the end.
  std::shared_ptr<WebRequest> request;
  CURL* easy = nullptr;
  Body body;
  char errbuf[CURL_ERROR_SIZE] = {};

  static void Finish(WebRequest& r, std::string text, long code, std::string error) {
    r.Finish(std::move(text), code, std::move(error));
  }
  void Complete(CURLcode rc) {
    Outcome o = Evaluate(easy, rc, body, errbuf);
    Finish(*request, std::move(o.text), o.code, std::move(o.error));
  }
};

namespace {

// The network thread: every request runs concurrently on one curl multi handle.
class NetworkThread {
 public:
  static NetworkThread& Instance() {
    static NetworkThread t;
    return t;
  }

  void Add(std::shared_ptr<WebRequest> r) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_.push_back(std::move(r));
    }
    // Ends the poll in Run() early; without it a new request could wait up to a second.
    curl_multi_wakeup(multi_);
  }

  ~NetworkThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(multi_);
  }

 private:
  NetworkThread() {
    GlobalInit();
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
  }

  void Start(std::shared_ptr<WebRequest> r) {
    auto t = std::make_unique<WebTransfer>();
    t->request = std::move(r);
    t->easy = curl_easy_init();
    if (!t->easy) {
      // A request that cannot start is still finished with an error, or it would stay in flight
      // and never be done.
      WebTransfer::Finish(*t->request, "", 0, "cannot start a web request");
      return;
    }
    Configure(t->easy, t->request->url(), &t->body, t->errbuf);
    if (curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
      curl_easy_cleanup(t->easy);
      WebTransfer::Finish(*t->request, "", 0, "cannot start a web request");
      return;
    }
    CURL* key = t->easy;
    active_[key] = std::move(t);
  }

  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<WebRequest>> added;
      bool stopping;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping under the lock keeps it short, so Add() does not wait while transfers run.
        added.swap(pending_);
        stopping = stop_;
      }
      if (stopping) {
        for (auto& r : added) WebTransfer::Finish(*r, "", 0, "cancelled: the game is closing");
        for (auto& [easy, t] : active_) {
          curl_multi_remove_handle(multi_, easy);
          WebTransfer::Finish(*t->request, "", 0, "cancelled: the game is closing");
          curl_easy_cleanup(easy);
        }
        active_.clear();
        return;
      }
      for (auto& r : added) Start(std::move(r));
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out first: msg is no longer valid once the handle is removed from the multi.
        CURL* easy = msg->easy_handle;
        CURLcode rc = msg->data.result;
        curl_multi_remove_handle(multi_, easy);
        auto it = active_.find(easy);
        if (it != active_.end()) {
          it->second->Complete(rc);
          active_.erase(it);
        }
        curl_easy_cleanup(easy);
      }
      // Sleeps until a socket is ready, a curl timeout is due, Add() or the destructor wakes it,
      // or a second has passed.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  // Guards pending_ and stop_; active_ is used on the network thread and needs no lock.
  std::mutex mutex_;
  std::vector<std::shared_ptr<WebRequest>> pending_;
  bool stop_ = false;
  CURLM* multi_ = nullptr;
  std::map<CURL*, std::unique_ptr<WebTransfer>> active_;
  std::thread thread_;
};

}  // namespace

WebRequest::WebRequest(Key, std::string url) : url_(std::move(url)) {}

void WebRequest::Finish(std::string text, long code, std::string error, bool queued) {
  Ledger& l = L();
  {
    // The erase and the queued failure share one lock, so when Settle() sees nothing in flight the
    // failures are already listed.
    std::lock_guard<std::mutex> lock(l.mutex);
    l.inFlight.erase(this);
    if (queued && !error.empty()) l.failures.push_back({url_, error});
  }
  text_ = std::move(text);
  code_ = code;
  error_ = std::move(error);
  // Release pairs with the acquire in isDone(): a thread that sees true also sees the three
  // results, so this must come after them.
  done_.store(true, std::memory_order_release);
  l.settled.notify_all();
}

std::vector<WebRequest::Failure> WebRequest::ReportFailures() {
  std::vector<Failure> out;
  {
    Ledger& l = L();
    std::lock_guard<std::mutex> lock(l.mutex);
    out.swap(l.failures);
  }
  for (const Failure& f : out) PrintFailure(f.url, f.error);
  return out;
}

int WebRequest::InFlight() {
  Ledger& l = L();
  std::lock_guard<std::mutex> lock(l.mutex);
  return static_cast<int>(l.inFlight.size());
}

std::vector<WebRequest::Failure> WebRequest::Settle(double seconds) {
  Ledger& l = L();
  std::vector<Failure> running;
  {
    std::unique_lock<std::mutex> lock(l.mutex);
    l.settled.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return l.inFlight.empty(); });
    for (const auto& [r, url] : l.inFlight) running.push_back({url, "still running when the game closed"});
  }
  // ReportFailures() takes the same non-recursive mutex, so the block above must have released it.
  std::vector<Failure> out = ReportFailures();
  for (const Failure& f : running) PrintFailure(f.url, f.error);
  out.insert(out.end(), running.begin(), running.end());
  return out;
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  auto r = std::make_shared<WebRequest>(Key{}, url);
  if (url.empty()) {
    std::fprintf(stderr, "fareway: GET failed: empty URL\n");
    // Passes false because the line above already reported it; the caller gets a request that is
    // already done.
    r->Finish("", 0, "empty URL", false);
    return r;
  }
  {
    Ledger& l = L();
    std::lock_guard<std::mutex> lock(l.mutex);
    // Entered before Add(): the network thread could otherwise finish first, and the entry would
    // then never be erased.
    l.inFlight[r.get()] = url;
  }
  NetworkThread::Instance().Add(r);
  return r;
}

std::string WebRequest::GetBlocking(const std::string& url, bool* ok) {
  if (ok) *ok = false;
  if (url.empty()) {
    std::fprintf(stderr, "fareway: GET failed: empty URL\n");
    return "";
  }
  GlobalInit();
  CURL* easy = curl_easy_init();
  if (!easy) {
    std::fprintf(stderr, "fareway: GET %s failed: cannot start a web request\n", url.c_str());
    return "";
  }
  Body body;
  char errbuf[CURL_ERROR_SIZE] = {};
  Configure(easy, url, &body, errbuf);
  CURLcode rc = curl_easy_perform(easy);
  Outcome o = Evaluate(easy, rc, body, errbuf);
  curl_easy_cleanup(easy);
  if (!o.error.empty()) PrintFailure(url, o.error);
  if (ok) *ok = o.error.empty() && (o.code == 0 || (o.code >= 200 && o.code < 300));
  return o.text;
}

// Takes effect for requests configured afterwards; ones already running keep their limits.
void WebRequest::SetTimeoutsForTesting(long connectMs, long totalMs) {
  g_connectMs = connectMs > 0 ? connectMs : 5000;
  g_totalMs = totalMs > 0 ? totalMs : 15000;
}

}  // namespace fw
