// Reads the data files of keyed texts, {"items": [{"key": "...", "value": "..."}, ...]}, so that
// game code never parses JSON itself. What cannot be read is reported on stderr naming the source.
#pragma once
#include <string>
#include <vector>

namespace fw {

struct KeyValueItem {
  std::string key;
  std::string value;
};

// Appends the pairs to `out` in file order; items without a string "key" and "value" are left out
// and counted in one line. False when nothing could be read (not JSON, too large or deep, or no "items" array).
// `quietIfNotJson` holds back the not-JSON line when the caller has reported why already (a
// failed download).
bool ReadKeyValueItems(const std::string& text, const std::string& source, std::vector<KeyValueItem>& out,
                       bool quietIfNotJson = false);

}  // namespace fw
