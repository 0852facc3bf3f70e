#include "engine/platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace fw::process {

namespace {

bool Executable(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// Everything the child needs is made before fork: between fork and exec it may only make
// async-signal-safe calls, as another thread may hold the allocator's lock.
struct Prepared {
  std::string exe;
  std::vector<std::string> args;
  std::vector<char*> argv;
  sigset_t none;
  struct sigaction dfl;

  bool Make(const std::vector<std::string>& in, std::string* error) {
    if (in.empty() || in[0].empty()) {
      if (error) *error = "no program given";
      return false;
    }
    exe = FindProgram(in[0]);
    if (exe.empty()) {
      if (error) *error = in[0] + " not found";
      return false;
    }
    args = in;
    args[0] = exe;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    sigemptyset(&none);
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    return true;
  }

  // In the child: default signals, only stdio and `keep` open, then exec. Never returns.
  [[noreturn]] void Exec(int report) const {
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::sigaction(SIGPIPE, &dfl, nullptr);
#ifdef SYS_close_range
    // The game's sockets and files stay with the game.
    if (report > 3) ::syscall(SYS_close_range, 3u, unsigned(report - 1), 0u);
    ::syscall(SYS_close_range, unsigned(report + 1), ~0u, 0u);
#endif
    ::execve(argv[0], argv.data(), environ);
    int e = errno;
    ssize_t ignored = ::write(report, &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
};

void Reap(pid_t pid, int* status) {
  int s = 0;
  while (::waitpid(pid, &s, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = s;
}

// The errno a failed exec wrote to the report pipe, or 0 when exec worked (the pipe closed).
int ReadExecError(int fd) {
  int e = 0;
  ssize_t n;
  while ((n = ::read(fd, &e, sizeof e)) < 0 && errno == EINTR) {
  }
  return n == sizeof e ? e : 0;
}

}  // namespace

std::string FindProgram(const std::string& program) {
  if (program.empty()) return "";
  if (program.find('/') != std::string::npos) return Executable(program) ? program : "";
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t colon = path.find(':', pos);
    if (colon == std::string::npos) colon = path.size();
    const std::string dir = colon > pos ? path.substr(pos, colon - pos) : std::string(".");
    std::string candidate = dir + "/" + program;
    if (Executable(candidate)) return candidate;
    pos = colon + 1;
  }
  return "";
}

bool Launch(const std::vector<std::string>& in, std::string* error) {
  Prepared p;
  if (!p.Make(in, error)) return false;
  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  // Twice forked: the middle child exits at once and is reaped here, the program is adopted by
  // init, so nothing waits on it and no zombie is left.
  pid_t child = ::fork();
  if (child < 0) {
    int e = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    if (error) *error = std::strerror(e);
    return false;
  }
  if (child == 0) {
    ::close(fds[0]);
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    p.Exec(fds[1]);
  }
  ::close(fds[1]);
  int status = 0;
  Reap(child, &status);
  int execErrno = ReadExecError(fds[0]);
  ::close(fds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (error) *error = "fork failed";
    return false;
  }
  if (execErrno) {
    if (error) *error = p.exe + ": " + std::strerror(execErrno);
    return false;
  }
  return true;
}

std::optional<std::string> Output(const std::vector<std::string>& in, double timeoutSeconds, std::string* error) {
  Prepared p;
  if (!p.Make(in, error)) return std::nullopt;
  int out[2], rep[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  if (::pipe2(rep, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return std::nullopt;
  }
  const int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t child = ::fork();
  if (child < 0) {
    int e = errno;
    for (int fd : {out[0], out[1], rep[0], rep[1], devnull})
      if (fd >= 0) ::close(fd);
    if (error) *error = std::strerror(e);
    return std::nullopt;
  }
  if (child == 0) {
    // stdout into our pipe, stdin from nothing: the program must not wait for the player.
    if (devnull >= 0) ::dup2(devnull, 0);
    ::dup2(out[1], 1);
    p.Exec(rep[1]);
  }
  ::close(out[1]);
  ::close(rep[1]);
  if (devnull >= 0) ::close(devnull);

  std::string text;
  bool timedOut = false;
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd pfd{out[0], POLLIN, 0};
    int r = ::poll(&pfd, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) {
      timedOut = true;
      break;
    }
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the program closed its stdout (it ended, most likely)
    text.append(buf, size_t(n));
  }
  ::close(out[0]);
  int status = 0;
  // A program that closed its stdout may still be running: it gets what is left of the time.
  while (!timedOut) {
    pid_t r = ::waitpid(child, &status, WNOHANG);
    if (r == child) break;
    if (r < 0 && errno != EINTR) break;
    if (Clock::now() >= end) {
      timedOut = true;
      break;
    }
    ::usleep(2000);
  }
  if (timedOut) {
    ::kill(child, SIGKILL);
    Reap(child, &status);
  }
  int execErrno = ReadExecError(rep[0]);
  ::close(rep[0]);
  if (execErrno) {
    if (error) *error = p.exe + ": " + std::strerror(execErrno);
    return std::nullopt;
  }
  if (timedOut) {
    if (error) *error = in[0] + " did not answer within " + std::to_string(static_cast<int>(timeoutSeconds + 0.5)) + " s";
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (error) *error = in[0] + " failed";
    return std::nullopt;
  }
  return text;
}

}  // namespace fw::process
