#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fw {

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadAllText(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT)
      std::fprintf(stderr, "fareway: cannot read %s: %s\n", path.c_str(), ErrnoText(errno).c_str());
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      std::fprintf(stderr, "fareway: cannot read %s: %s\n", path.c_str(), ErrnoText(e).c_str());
      return std::nullopt;
    }
    if (r == 0) break;
    out.append(buf, size_t(r));
  }
  ::close(fd);
  return out;
}

bool MakeDirs(const std::string& dir, std::string* error) {
  if (dir.empty()) return true;
  std::string cur;
  size_t pos = 0;
  while (pos <= dir.size()) {
    size_t next = dir.find('/', pos);
    if (next == std::string::npos) next = dir.size();
    cur = dir.substr(0, next);
    pos = next + 1;
    if (cur.empty() || cur == "." || cur == "..") continue;
    if (::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = "cannot create " + cur + ": " + ErrnoText(errno);
      return false;
    }
  }
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = dir + " is not a folder";
    return false;
  }
  return true;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error) {
  static std::atomic<unsigned> counter{0};
  const std::string dir = DirOf(path);
  // Hidden and unique, so a reader never sees it and two writers never share it.
  const std::string tmp = dir + "/." + BaseOf(path) + ".tmp." + std::to_string(::getpid()) + "." +
                          std::to_string(counter.fetch_add(1));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = ErrnoText(errno);
    return false;
  }
  auto fail = [&](int e) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    if (error) *error = ErrnoText(e);
    return false;
  };
  if (!WriteAll(fd, static_cast<const char*>(data), size)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    fd = -1;
    return fail(errno);
  }
  fd = -1;
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(errno);
  // Make the rename itself durable.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::string> CopyFileInto(const std::string& file, const std::string& dir, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail("cannot read " + file + ": " + ErrnoText(errno));
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      int e = errno;
      ::close(in);
      return fail("cannot read " + file + ": " + ErrnoText(e));
    }
    if (r == 0) break;
    bytes.append(buf, size_t(r));
  }
  ::close(in);
  std::string why;
  if (!MakeDirs(dir, &why)) return fail(why);

  const std::string base = BaseOf(file);
  const size_t dot = base.find_last_of('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : base.substr(dot);
  for (int n = 1; n < 10000; ++n) {
    const std::string target = dir + "/" + (n == 1 ? base : stem + "-" + std::to_string(n) + ext);
    // O_EXCL picks the name and claims it in one step, so two copies never share a name.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fail("cannot write " + target + ": " + ErrnoText(errno));
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int e = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
      ::unlink(target.c_str());
      return fail("cannot write " + target + ": " + ErrnoText(e));
    }
    return target;
  }
  return fail("no free name for " + base + " in " + dir);
}

bool WriteAllBytes(const std::string& path, const void* data, size_t size) {
  std::string error;
  if (WriteFileAtomically(path, data, size, &error)) return true;
  std::fprintf(stderr, "fareway: cannot write %s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace fw
