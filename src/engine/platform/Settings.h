// The stored settings: a persistent store of string and integer values by key.
//
// Kept in Paths::ConfigDir()/settings.json as {"strings": {key: text}, "ints": {key: number}},
// read on first use and rewritten atomically after every change. A key holds one kind of value:
// setting it as the other kind replaces it. A file that cannot be read or does not have that
// shape is reported once on stderr, moved aside to settings.json.bad, and the game goes on
// with defaults. Main thread only.
#pragma once
#include <string>

namespace fw {

class Settings {
 public:
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetString(const std::string& key, const std::string& value);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes now if an earlier write failed; every change is already written when it is made.
  static void Save();

  // Uses another file from now on ("" = the default one); it is read on next use.
  static void SetFileForTesting(const std::string& path);
  // Drops what is in memory and reads the file again.
  static void Reload();
  static std::string FilePath();
};

}  // namespace fw
