/*
 * Answers HTTP requests on loopback from background threads. One thread accepts connections and
 * starts a worker for each, which reads the request, picks a registered body or a built-in route,
 * replies and closes. The mutex guards the registered bodies and the worker list; the flags and
 * counters are atomics. Shutdown sets the stop flag first, since the waiting loops watch it, and
 * joins the acceptor before the workers.
 */
#include "support/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace fwtest {

std::string BigBody() {
  std::string s;
  s.reserve(1 << 20);
  // The last line overshoots 1 MiB and the resize cuts it, so the result is exactly 1048576 bytes
  // and the same on each call.
  for (int i = 0; s.size() < (1u << 20); ++i) s += "line " + std::to_string(i) + "\n";
  s.resize(1 << 20);
  return s;
}

HttpServer::HttpServer() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, and getsockname then tells which one. If bind or
  // listen fails, port_ stays 0, ok() is false and no thread starts.
  a.sin_port = 0;
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 64) == 0) {
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
}

HttpServer::~HttpServer() {
  stop_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> workers;
  {
    // With the acceptor joined, no worker can be added any more. The joins happen outside the lock
    // because Answer takes the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& t : workers) t.join();
  ::close(fd_);
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::Serve(const std::string& path, std::string body, int code) {
  std::lock_guard<std::mutex> lock(mutex_);
  bodies_[path] = {code, std::move(body)};
}

int HttpServer::ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

void HttpServer::AcceptLoop() {
  for (int served = 0; !stop_ && served < 500;) {
    pollfd p{fd_, POLLIN, 0};
    // The 20 ms timeout lets the loop notice stop_ even when no client connects.
    if (::poll(&p, 1, 20) <= 0) continue;
    int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    ++served;
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([this, c] { Answer(c); });
  }
}

bool HttpServer::WaitReadable(int c) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!stop_ && std::chrono::steady_clock::now() < end) {
    pollfd p{c, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) return true;
  }
  return false;
}

void HttpServer::Answer(int c) {
  std::string req;
  char buf[4096];
  // The headers may arrive in pieces, so reading goes on until the blank line that ends them.
  while (req.find("\r\n\r\n") == std::string::npos && req.size() < 65536 && WaitReadable(c)) {
    ssize_t n = ::recv(c, buf, sizeof buf, 0);
    if (n <= 0) break;
    req.append(buf, size_t(n));
  }
  std::string path;
  // In "GET /hello HTTP/1.1" the second space is at 10, so 10 - 4 = 6 characters give "/hello".
  // Another method leaves the path empty.
  if (req.rfind("GET ", 0) == 0) path = req.substr(4, req.find(' ', 4) - 4);
  ++requests_;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Both waits end when the server stops; the client sees the connection close.
  auto waitWhile = [&](auto cond) {
    while (cond() && !stop_ && std::chrono::steady_clock::now() < end) {
      pollfd none{-1, 0, 0};
      ::poll(&none, 0, 5);
    }
  };
  if (path == "/hang") {
    waitWhile([] { return true; });
    ::close(c);
    return;
  }
  waitWhile([this] { return hold_.load(); });
  int code = 200;
  std::string body, extra, type = "text/plain; charset=utf-8";
  bool served = false;
  {
    // Copies the entry out, so the lock is not held while sending.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = bodies_.find(path);
    if (it != bodies_.end()) {
      code = it->second.first;
      body = it->second.second;
      type = "application/json; charset=utf-8";
      served = true;
    }
  }
  if (served) {
    // The test's own body wins over a fixed route.
  } else if (path == "/hello") {
    body = "Hello, Fareway\n";
  } else if (path == "/utf8") {
    body = "{\"GREETING\": \"你好 こんにちは\"}";
  } else if (path == "/big") {
    body = BigBody();
  } else if (path == "/redirect") {
    code = 302;
    extra = "Location: /hello\r\n";
  } else {
    code = 404;
    body = "no such file";
  }
  const char* reason = code == 200 ? "OK" : code == 302 ? "Found" : code == 404 ? "Not Found" : "Status";
  std::string out = "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\n" + extra + "Content-Type: " + type +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  size_t sent = 0;
  while (sent < out.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone into an error return instead of a SIGPIPE, which would by default end the test process.
    ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += size_t(n);
  }
  ::close(c);
  if (sent == out.size()) ++answered_;
}

}  // namespace fwtest
