/*
 * Shared helpers for the fuzz targets: ending the process on a failed check, catching stderr,
 * judging and escaping text, and one scratch folder per process. A capture swaps the global stderr
 * pointer for a memory stream, so a direct write to descriptor 2, as in Fail, passes it by. Nested
 * captures must end in reverse order, since each puts back the pointer it found.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fwfuzz {

std::string currentInput;

void Fail(const std::string& what) {
  // Straight to the descriptor: stderr itself may be caught at this moment.
  std::string line = "fuzz: " + what + (currentInput.empty() ? "" : " (input " + currentInput + ")") + "\n";
  ssize_t ignored = write(2, line.data(), line.size());
  (void)ignored;
  std::abort();
}

StderrCapture::StderrCapture() {
  FILE* mem = open_memstream(&buf_, &len_);
  if (!mem) Fail("open_memstream failed");
  saved_ = stderr;
  stderr = mem;
  mem_ = mem;
}

StderrCapture::~StderrCapture() {
  stderr = static_cast<FILE*>(saved_);
  // Closing can still flush into the buffer and move it, so it is freed only afterwards.
  std::fclose(static_cast<FILE*>(mem_));
  std::free(buf_);
}

std::vector<std::string> StderrCapture::Lines() {
  // The flush brings buf_ and len_ up to date. Nothing is consumed, so a later call returns the
  // earlier lines again.
  std::fflush(static_cast<FILE*>(mem_));
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < len_; ++i) {
    if (buf_[i] == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += buf_[i];
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool IsTidyLine(const std::string& s, size_t maxChars) {
  size_t chars = 0;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) return false;
    chars += (c & 0xC0) != 0x80;  // continuation bytes are part of the character before
  }
  return chars <= maxChars;
}

const std::string& ScratchDir() {
  // Never destroyed: the removal at exit still needs the name.
  static const std::string* dir = [] {
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
    else if (access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    std::string tmpl = base + "/fareway-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) Fail("cannot make a scratch folder under " + base);
    return new std::string(tmpl);
  }();
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ec;
      // std::abort skips exit handlers, so the folder stays after Fail.
      std::filesystem::remove_all(*dir, ec);
    });
    return true;
  }();
  (void)removedAtExit;
  return *dir;
}

std::string Shown(const std::string& s, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < s.size() && i < maxBytes; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The backslash is escaped too: a literal \x0a in the input shows as \x5cx0a, distinct from a
    // newline byte.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (s.size() > maxBytes) out += "...(" + std::to_string(s.size()) + " bytes)";
  return out;
}

}  // namespace fwfuzz
