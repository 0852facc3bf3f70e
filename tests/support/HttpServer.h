// A small HTTP/1.1 server on 127.0.0.1 (a port of the system's choice) for tests of downloads.
// Fixed routes: /hello, /utf8, /big (1 MiB), /redirect (-> /hello), /hang (never answers until the
// server stops); bodies added with Serve(); 404 "no such file" otherwise. Every wait is bounded.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fwtest {

// The 1 MiB body of /big.
std::string BigBody();

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool ok() const { return port_ != 0; }
  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  // Answers `path` with `body` (JSON) and the status `code` from now on.
  void Serve(const std::string& path, std::string body, int code = 200);
  // While held, requests wait (up to 5 s) before they are answered.
  void Hold(bool h) { hold_ = h; }
  // Requests read so far, and answers sent in full.
  int requests() const { return requests_; }
  int answered() const { return answered_; }
  // A port on which nothing listens.
  static int ClosedPort();

 private:
  void AcceptLoop();
  bool WaitReadable(int c);
  void Answer(int c);

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hold_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> answered_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::map<std::string, std::pair<int, std::string>> bodies_;
};

}  // namespace fwtest
