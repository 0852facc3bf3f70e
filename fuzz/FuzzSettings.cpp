// The stored settings: the bytes are the settings file as found at start. Garbage is never taken
// for settings, what loads reads back as it was, a change is written and a written file loads
// back to the same values (and writes the same bytes again), with at most one line on stderr.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Settings.h"

namespace {

using nlohmann::json;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// What a settings file must hold to be taken: our own reading of its shape.
bool HasSettingsShape(const json& doc) {
  if (!doc.is_object()) return false;
  if (auto s = doc.find("strings"); s != doc.end()) {
    if (!s->is_object()) return false;
    for (auto& [k, v] : s->items())
      if (!v.is_string()) return false;
  }
  if (auto i = doc.find("ints"); i != doc.end()) {
    if (!i->is_object()) return false;
    for (auto& [k, v] : i->items()) {
      if (!v.is_number_integer()) return false;
      if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                 : v.get<int64_t>() < std::numeric_limits<int>::min() ||
                                       v.get<int64_t>() > std::numeric_limits<int>::max())
        return false;
    }
  }
  return true;
}

void CheckLines(fwfuzz::StderrCapture& cap, size_t most, const char* when) {
  auto lines = cap.Lines();
  FWFUZZ_CHECK(lines.size() <= most, std::string(when) + ": " + std::to_string(lines.size()) + " stderr lines");
  for (const std::string& l : lines)
    FWFUZZ_CHECK(fwfuzz::IsTidyLine(l, 600), std::string(when) + ": untidy line " + fwfuzz::Shown(l));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fwfuzz::ScratchDir() + "/settings.json";
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::remove((path + ".bad").c_str());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
  }
  fw::Settings::SetFileForTesting(path);

  // Loading: a file we cannot take is moved aside, in one line.
  bool rejected;
  {
    fwfuzz::StderrCapture cap;
    fw::Settings::HasKey("");
    CheckLines(cap, 1, "load");
    rejected = Exists(path + ".bad");
    FWFUZZ_CHECK(rejected == !cap.Lines().empty(), "a file moved aside is told, a file taken is not");
  }
  const json doc = json::parse(text, nullptr, false);
  const bool wellFormed = text.find('\0') == std::string::npos && !doc.is_discarded();
  if (!wellFormed || !HasSettingsShape(doc)) FWFUZZ_CHECK(rejected, "garbage was taken for settings");
  if (!rejected) {
    // What the file holds reads back as it was.
    if (auto s = doc.find("strings"); s != doc.end())
      for (auto& [k, v] : s->items())
        FWFUZZ_CHECK(fw::Settings::GetString(k, "\x01") == v.get<std::string>(), "string " + fwfuzz::Shown(k));
    if (auto i = doc.find("ints"); i != doc.end())
      for (auto& [k, v] : i->items()) {
        const int want = int(v.get<int64_t>());
        FWFUZZ_CHECK(fw::Settings::GetInt(k, 1) == want && fw::Settings::GetInt(k, 2) == want,
                     "int " + fwfuzz::Shown(k));
      }
  }

  // Changes, under keys made of the input's first bytes (which need not be UTF-8).
  const std::string tag = text.substr(0, 12);
  const std::string sKey = "fuzz.s." + tag, iKey = "fuzz.i." + tag, value = text.substr(text.size() / 2, 24);
  const int number = int(size * 2654435761u);
  {
    fwfuzz::StderrCapture cap;
    fw::Settings::SetString(sKey, value);
    fw::Settings::SetInt(iKey, number);
    CheckLines(cap, 0, "write");
  }
  FWFUZZ_CHECK(fw::Settings::GetString(sKey, "\x01") == value, "a string set reads back");
  FWFUZZ_CHECK(fw::Settings::GetInt(iKey, number + 1) == number, "an int set reads back");
  FWFUZZ_CHECK(!fw::Settings::HasKey(sKey) || fw::Settings::GetInt(sKey, 7) == 7, "a string key holds no int");

  // The written file is ours: well formed, one kind of value per key, and it loads back quietly
  // to the same values.
  const std::string written = ReadFile(path);
  json out = json::parse(written, nullptr, false);
  FWFUZZ_CHECK(!out.is_discarded() && HasSettingsShape(out), "the written file is not a settings file");
  // (A hand-edited file may hold a key as both kinds, and a key that is not UTF-8 is stored as
  // its cleaned form; the keys we set otherwise hold one kind.)
  if (fw::utf8::Cleaned(tag) == tag)
    for (const std::string& k : {sKey, iKey})
      FWFUZZ_CHECK(!(out["strings"].contains(k) && out["ints"].contains(k)),
                 "key " + fwfuzz::Shown(k) + " written as a string and an int");
  {
    fwfuzz::StderrCapture cap;
    fw::Settings::Reload();
    CheckLines(cap, 0, "reload");
  }
  FWFUZZ_CHECK(!Exists(path + ".bad") || rejected, "our own file was moved aside");
  FWFUZZ_CHECK(fw::Settings::GetString(fw::utf8::Cleaned(sKey), "\x01") == fw::utf8::Cleaned(value),
               "a saved string loads back");
  FWFUZZ_CHECK(fw::Settings::GetInt(fw::utf8::Cleaned(iKey), number + 1) == number, "a saved int loads back");
  // Saved again, the same values give the same bytes.
  fw::Settings::DeleteKey(fw::utf8::Cleaned(iKey));
  fw::Settings::SetInt(fw::utf8::Cleaned(iKey), number);
  FWFUZZ_CHECK(ReadFile(path) == written, "a reloaded file saves to other bytes");
  return 0;
}
