// What the fuzz targets share: a broken invariant ends the run at once (libFuzzer keeps the input),
// the game's stderr lines are caught so their number and shape can be checked, and a scratch folder.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace fwfuzz {

// Prints what broke (and, in a replay, which file) and aborts.
[[noreturn]] void Fail(const std::string& what);
// The file the replay is feeding, named in failures.
extern std::string currentInput;

#define FWFUZZ_CHECK(cond, what)                                                  \
  do {                                                                            \
    if (!(cond)) ::fwfuzz::Fail(std::string("check failed: " #cond ": ") + (what)); \
  } while (0)

// While one lives, what the game writes to stderr goes to memory instead.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // The complete lines written so far (a last line without its newline counts too).
  std::vector<std::string> Lines();

 private:
  char* buf_ = nullptr;
  size_t len_ = 0;
  void* mem_ = nullptr;
  void* saved_ = nullptr;
};

// A message line a player may read: one line, no control bytes, at most so many characters.
bool IsTidyLine(const std::string& s, size_t maxChars);

// One scratch folder per process, made on first use (in memory where /dev/shm is there, so that
// the fsync of every settings write costs nothing) and removed at exit.
const std::string& ScratchDir();

// The bytes as a short printable text for failure messages.
std::string Shown(const std::string& s, size_t maxBytes = 80);

}  // namespace fwfuzz
