// A small HTTP/1.1 server on 127.0.0.1 (a port of the system's choice) that serves fixed bodies
// by path, 404 otherwise; it can hold answers back to show that a caller waits. Waits are bounded.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace fwtest {

// One background thread accepts connections and answers them one at a time, so a held request also
// delays those queued behind it. The test thread shares only the atomics and the mutex-guarded
// bodies_ with it.
class LocalHttpServer {
 public:
  LocalHttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding with port 0 lets the system pick a free port, which getsockname then reads back. If
    // bind or listen fails, port_ stays 0, ok() is false and no thread is started.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 16) == 0) {
      socklen_t len = sizeof a;
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
      port_ = ntohs(a.sin_port);
      thread_ = std::thread([this] { Loop(); });
    }
  }
  ~LocalHttpServer() {
    stop_ = true;
    // Loop() polls for at most 20 ms at a time, so it soon sees stop_. The join comes before the
    // close so that the thread never polls a closed descriptor.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;

  bool ok() const { return port_ != 0; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Serve(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    bodies_[path] = std::move(body);
  }
  // While held, requests wait (up to 5 s) before they are answered.
  void Hold(bool h) { hold_ = h; }
  int requests() const { return requests_; }

 private:
  void Loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) Answer(c);
    }
  }
  void Answer(int c) {
    std::string req;
    char buf[2048];
    // One deadline covers both reading the request and being held: a client that takes 2 s to send
    // its header can be held for 3 s at most.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (req.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end && !stop_) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.append(buf, size_t(n));
    }
    // Counted before the hold, so a test can see that a request has arrived while its answer is
    // still kept back.
    ++requests_;
    while (hold_ && !stop_ && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string path;
    // For "GET /a HTTP/1.1" the next space is at 6, so substr(4, 2) gives "/a". Other methods
    // leave the path empty.
    if (req.rfind("GET ", 0) == 0) path = req.substr(4, req.find(' ', 4) - 4);
    std::string body = "not here";
    int code = 404;
    {
      // The body is copied under the lock, so the sending below doesn't block Serve().
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = bodies_.find(path);
      if (it != bodies_.end()) {
        body = it->second;
        code = 200;
      }
    }
    std::string out = "HTTP/1.1 " + std::to_string(code) + (code == 200 ? " OK" : " Not Found") +
                      "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < out.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
      // hung up into an error return instead of a SIGPIPE that would end the test program.
      ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
    ::close(c);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hold_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::string> bodies_;
};

}  // namespace fwtest
