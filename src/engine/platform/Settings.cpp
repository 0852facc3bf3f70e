/*
 * Keeps the settings of the whole process in one in-memory store, read from a JSON file and
 * written back as a whole. Each public call locks the store's mutex first; those that need the
 * contents go through Loaded(), which reads the file on first use. A setter changes the maps and
 * then writes at once. When a write fails the values stay in memory marked dirty, and the next
 * setter or Save() tries again. The helpers ending in Locked expect the caller to hold the mutex.
 */
#include "engine/platform/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Quoted.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Paths.h"

namespace fw {

namespace {

using json = nlohmann::json;

struct Store {
  std::mutex mutex;
  std::string fileOverride;
  std::string path;
  bool loaded = false;
  bool dirty = false;
  // Limits a run of failed writes to one message; a successful write clears it.
  bool writeErrorReported = false;
  std::map<std::string, std::string> strings;
  std::map<std::string, int> ints;
};

Store& S() {
  static Store s;
  return s;
}

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

// Fills the maps from the text; on a bad shape returns false with the reason.
bool Parse(const std::string& text, Store& s, std::string* why) {
  json doc;
  if (!ParseJsonText(text, doc, *why)) return false;
  if (!doc.is_object()) {
    *why = "not a JSON object";
    return false;
  }
  // Both sections are collected in locals and swapped in at the end, so a bad entry halfway leaves
  // the store untouched.
  std::map<std::string, std::string> strings;
  std::map<std::string, int> ints;
  if (auto it = doc.find("strings"); it != doc.end()) {
    if (!it->is_object()) {
      *why = "\"strings\" is not an object";
      return false;
    }
    for (auto& [k, v] : it->items()) {
      if (!v.is_string()) {
        *why = "string setting " + Quoted(k) + " is not a string";
        return false;
      }
      strings[k] = v.get<std::string>();
    }
  }
  if (auto it = doc.find("ints"); it != doc.end()) {
    if (!it->is_object()) {
      *why = "\"ints\" is not an object";
      return false;
    }
    for (auto& [k, v] : it->items()) {
      // The parser holds non-negative numbers as unsigned and negative ones as signed, so each is
      // compared in its own type: 3000000000 fails the upper bound, -5 passes the lower one, and
      // 1.0 is a float and is refused.
      bool fits = v.is_number_integer() &&
                  (v.is_number_unsigned()
                       ? v.get<unsigned long long>() <= unsigned(std::numeric_limits<int>::max())
                       : v.get<long long>() >= std::numeric_limits<int>::min() &&
                             v.get<long long>() <= std::numeric_limits<int>::max());
      if (!fits) {
        *why = "integer setting " + Quoted(k) + " is not an int";
        return false;
      }
      ints[k] = int(v.get<long long>());
    }
  }
  s.strings.swap(strings);
  s.ints.swap(ints);
  return true;
}

// Moving the file keeps the next write from overwriting it. On POSIX the rename replaces an older
// .bad file, so the latest one is kept.
void MoveAside(const std::string& path, const std::string& problem) {
  const std::string bad = path + ".bad";
  if (std::rename(path.c_str(), bad.c_str()) == 0) {
    std::fprintf(stderr,
                 "fareway: settings file %s is %s; moved aside to %s, starting with defaults\n",
                 path.c_str(), OneLine(problem).c_str(), bad.c_str());
  } else {
    std::fprintf(stderr,
                 "fareway: settings file %s is %s; could not move it aside to %s (%s), "
                 "starting with defaults\n",
                 path.c_str(), OneLine(problem).c_str(), bad.c_str(), std::strerror(errno));
  }
}

void LoadLocked(Store& s) {
  // Set before reading, so a missing or bad file is not tried again on each access.
  s.loaded = true;
  s.dirty = false;
  s.strings.clear();
  s.ints.clear();
  s.path = s.fileOverride.empty() ? Paths::Combine(Paths::ConfigDir(), "settings.json")
                                  : s.fileOverride;
  // Writes cut short by a crash leave their temp files behind; nobody else will take them away.
  RemoveStaleTempFiles(s.path);
  FileRead f = ReadRegularFile(s.path, kJsonMaxBytes);
  if (!f.ok) {
    // No file yet (also when a folder on the way is missing or is a file): defaults.
    if (!f.missing) MoveAside(s.path, "unreadable (" + f.error + ")");
    return;
  }
  std::string why;
  if (!Parse(f.text, s, &why)) MoveAside(s.path, "corrupted (" + why + ")");
}

Store& Loaded() {
  Store& s = S();
  if (!s.loaded) LoadLocked(s);
  return s;
}

void WriteLocked(Store& s) {
  json doc = {{"strings", json::object()}, {"ints", json::object()}};
  // Text that is not UTF-8 (a pasted name) is stored with replacement characters, not lost.
  for (auto& [k, v] : s.strings) doc["strings"][utf8::Cleaned(k)] = utf8::Cleaned(v);
  for (auto& [k, v] : s.ints) doc["ints"][utf8::Cleaned(k)] = v;
  // By default dump throws on text that is not UTF-8; the replace handler writes a substitute
  // character instead.
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  std::string error;
  size_t slash = s.path.find_last_of('/');
  // A bare file name, or one directly under the root, has no folder to create; for
  // /a/b/settings.json it makes /a/b first.
  bool ok = (slash == std::string::npos || slash == 0 || MakeDirs(s.path.substr(0, slash), &error)) &&
            WriteFileAtomically(s.path, text.data(), text.size(), &error);
  if (ok) {
    s.dirty = false;
    s.writeErrorReported = false;
    return;
  }
  // Makes Save(), or setting even an unchanged value, write again.
  s.dirty = true;
  if (!s.writeErrorReported) {
    s.writeErrorReported = true;
    std::fprintf(stderr, "fareway: cannot write settings file %s: %s; changes are kept until exit\n",
                 s.path.c_str(), OneLine(error).c_str());
  }
}

}  // namespace

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Store& s = Loaded();
  auto it = s.strings.find(key);
  return it == s.strings.end() ? defaultValue : it->second;
}

int Settings::GetInt(const std::string& key, int defaultValue) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Store& s = Loaded();
  auto it = s.ints.find(key);
  return it == s.ints.end() ? defaultValue : it->second;
}

void Settings::SetString(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Store& s = Loaded();
  auto it = s.strings.find(key);
  // An unchanged value costs no write, unless an earlier write is still owed.
  if (it != s.strings.end() && it->second == value && !s.dirty) return;
  // A key lives in one map at a time: after SetInt("a", 1), SetString("a", "x") removes the
  // integer, and GetInt("a") gives its default.
  s.ints.erase(key);
  s.strings[key] = value;
  WriteLocked(s);
}

void Settings::SetInt(const std::string& key, int value) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Store& s = Loaded();
  auto it = s.ints.find(key);
  if (it != s.ints.end() && it->second == value && !s.dirty) return;
  s.strings.erase(key);
  s.ints[key] = value;
  WriteLocked(s);
}

bool Settings::HasKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Store& s = Loaded();
  return s.strings.count(key) || s.ints.count(key);
}

void Settings::DeleteKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Store& s = Loaded();
  if (s.strings.erase(key) + s.ints.erase(key) > 0) WriteLocked(s);
}

void Settings::DeleteAll() {
  std::lock_guard<std::mutex> lock(S().mutex);
  Store& s = Loaded();
  s.strings.clear();
  s.ints.clear();
  WriteLocked(s);
}

void Settings::Save() {
  std::lock_guard<std::mutex> lock(S().mutex);
  Store& s = Loaded();
  if (s.dirty) WriteLocked(s);
}

// The maps still hold the old file's values until the next access loads the new one; changes that
// were never written are dropped then.
void Settings::SetFileForTesting(const std::string& path) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().fileOverride = path;
  S().loaded = false;
  S().writeErrorReported = false;
}

// Loads at once rather than on next use; changes whose write failed are lost.
void Settings::Reload() {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().writeErrorReported = false;
  LoadLocked(S());
}

std::string Settings::FilePath() {
  std::lock_guard<std::mutex> lock(S().mutex);
  // The path is worked out during loading, so asking for it may read the file.
  return Loaded().path;
}

}  // namespace fw
