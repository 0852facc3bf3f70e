// What a component tells the trace about itself: keyed values and nested objects, written
// without knowing the file format. The trace (and tests) pass a JSON-backed writer.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class StateWriter {
 public:
  virtual ~StateWriter() = default;

  virtual void Set(std::string_view key, bool v) = 0;
  virtual void Set(std::string_view key, long long v) = 0;
  virtual void Set(std::string_view key, double v) = 0;
  virtual void Set(std::string_view key, std::string_view v) = 0;
  virtual void SetNull(std::string_view key) = 0;
  virtual void SetStrings(std::string_view key, const std::vector<std::string>& v) = 0;
  // [x, y, z]
  virtual void Set(std::string_view key, const Vec3& v) = 0;

  void Set(std::string_view key, int v) { Set(key, static_cast<long long>(v)); }
  void Set(std::string_view key, float v) { Set(key, static_cast<double>(v)); }
  void Set(std::string_view key, const char* v) { Set(key, std::string_view(v)); }
  void Set(std::string_view key, const std::string& v) { Set(key, std::string_view(v)); }

  // Opens the object under key (what is already there is kept); later calls write into it.
  virtual void Open(std::string_view key) = 0;
  // Appends a new object to the array under key and opens it.
  virtual void OpenAppended(std::string_view arrayKey) = 0;
  virtual void Close() = 0;
};

// Opens an object for the length of a block.
class StateScope {
 public:
  StateScope(StateWriter& w, std::string_view key, bool appended = false) : w_(w) {
    if (appended) w.OpenAppended(key);
    else w.Open(key);
  }
  ~StateScope() { w_.Close(); }
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;

 private:
  StateWriter& w_;
};

}  // namespace fw
