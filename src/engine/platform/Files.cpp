/*
 * Reads, writes and copies whole files through POSIX calls, reporting failure by return value and
 * error text. Writing goes through a hidden temporary file that is renamed over the target, and
 * RemoveStaleTempFiles later clears those whose writer has died; the two must agree on the name
 * pattern. ReadAllText and WriteAllBytes wrap the core functions and print failures to stderr.
 */
#include "engine/platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fw {

namespace {

std::string ErrnoText(int e) { return std::strerror(e); }

// write may take fewer bytes than asked or be interrupted by a signal, so it loops until nothing
// is left. On false, errno holds the reason.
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

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can be opened as a
// folder.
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

// stat follows symbolic links, so a link to a regular file counts.
bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `text` may hold part of the file after a read error, so check `ok` before using it. A file of
// exactly maxBytes is accepted.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
  FileRead res;
  // Non-blocking, so that opening a FIFO does not wait for a writer; only regular files are read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
    res.missing = errno == ENOENT || errno == ENOTDIR;
    res.error = ErrnoText(errno);
    return res;
  }
  struct stat st;
  // Asks the open descriptor rather than the path, so the checks apply to the very file that is
  // read.
  if (::fstat(fd, &st) != 0) {
    res.error = ErrnoText(errno);
    ::close(fd);
    return res;
  }
  if (!S_ISREG(st.st_mode)) {
    res.error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    ::close(fd);
    return res;
  }
  if (size_t(st.st_size) > maxBytes) {
    res.error = "larger than " + std::to_string(maxBytes) + " bytes";
    ::close(fd);
    return res;
  }
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      res.error = ErrnoText(errno);
      ::close(fd);
      return res;
    }
    if (r == 0) break;
    res.text.append(buf, size_t(r));
    // A file still growing is cut off where it passes the limit.
    if (res.text.size() > maxBytes) {
      res.error = "larger than " + std::to_string(maxBytes) + " bytes";
      res.text.clear();
      ::close(fd);
      return res;
    }
  }
  ::close(fd);
  res.ok = true;
  return res;
}

std::optional<std::string> ReadAllText(const std::string& path) {
  FileRead r = ReadRegularFile(path);
  if (r.ok) return std::move(r.text);
  // A missing file gives nullopt silently, while other failures are also printed.
  if (!r.missing) std::fprintf(stderr, "fareway: cannot read %s: %s\n", path.c_str(), r.error.c_str());
  return std::nullopt;
}

int RemoveStaleTempFiles(const std::string& path) {
  const std::string dir = DirOf(path);
  const std::string prefix = "." + BaseOf(path) + ".tmp.";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // ".NAME.tmp.PID.N": left behind when the writer died between creating and renaming it.
    const std::string rest = name.substr(prefix.size());
    const size_t dot = rest.find('.');
    // For ".save.json.tmp.4321.7" the rest is "4321.7" and dot is 4. At most nine digits are let
    // through, so the number fits a pid_t and stol cannot overflow.
    if (dot == 0 || dot == std::string::npos || dot > 9 || rest.find_first_not_of("0123456789.") != std::string::npos)
      continue;
    const long pid = std::stol(rest.substr(0, dot));
    // Files with this process's own pid may belong to a write still running in another thread.
    if (pid <= 0 || pid == long(::getpid())) continue;
    // Signal 0 delivers nothing and just probes the pid. ESRCH alone proves the process gone; a
    // permission error means it exists.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;  // its writer may still be at work
    if (::unlink((dir + "/" + name).c_str()) == 0) ++removed;
  }
  ::closedir(d);
  return removed;
}

// Creates the growing prefixes in turn: "a/b/c" makes "a", "a/b" and "a/b/c". An empty path counts
// as success, and new folders are open to the owner only.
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
  // EEXIST is also returned when a plain file has the name, so the end result is checked here.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = dir + " is not a folder";
    return false;
  }
  return true;
}

// Order matters: the data is synced before the rename, or a crash could leave the final name on
// incomplete contents. The temporary file shares the target's folder because rename cannot cross
// file systems.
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
  // Takes the error by value, since close and unlink may overwrite errno.
  auto fail = [&](int e) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    if (error) *error = ErrnoText(e);
    return false;
  };
  if (!WriteAll(fd, static_cast<const char*>(data), size)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    // The descriptor must not be closed again even if close failed, as its number may already be
    // reused; -1 tells `fail` to skip it.
    fd = -1;
    return fail(errno);
  }
  fd = -1;
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(errno);
  // Make the rename itself durable.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new file is already in place, so failing to sync the folder does not fail the write.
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
  FileRead in = ReadRegularFile(file);
  if (!in.ok) return fail("cannot read " + file + ": " + in.error);
  const std::string& bytes = in.text;
  std::string why;
  if (!MakeDirs(dir, &why)) return fail(why);

  const std::string base = BaseOf(file);
  const size_t dot = base.find_last_of('.');
  // "photo.png" is retried as "photo-2.png". A name whose last dot comes first, such as
  // ".profile", has no extension and becomes ".profile-2".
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
    // Removes the partial copy, which also frees the claimed name.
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
