/*
 * Turns a JSON text into key and value pairs. ParseJsonText enforces the size and depth limits
 * first, then the "items" array is walked and each usable pair appended to the caller's vector,
 * whose earlier entries stay.
 */
#include "engine/platform/KeyValueItems.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonText.h"

namespace fw {

bool ReadKeyValueItems(const std::string& text, const std::string& source, std::vector<KeyValueItem>& out,
                       bool quietIfNotJson) {
  using nlohmann::json;
  json doc;
  std::string why;
  if (!ParseJsonText(text, doc, why)) {
    if (!quietIfNotJson) std::fprintf(stderr, "fareway: %s: %s; no texts loaded\n", source.c_str(), why.c_str());
    return false;
  }
  auto items = doc.is_object() ? doc.find("items") : doc.end();
  // An empty "items" array passes this test: the result is true with nothing added.
  if (!doc.is_object() || items == doc.end() || !items->is_array()) {
    std::fprintf(stderr, "fareway: %s: no \"items\" array; no texts loaded\n", source.c_str());
    return false;
  }
  int skipped = 0;
  for (const json& it : *items) {
    auto k = it.is_object() ? it.find("key") : it.end();
    auto v = it.is_object() ? it.find("value") : it.end();
    // The order matters: k and v are dereferenced only once both are known to be found.
    if (!it.is_object() || k == it.end() || v == it.end() || !k->is_string() || !v->is_string()) {
      ++skipped;
      continue;
    }
    out.push_back({k->get<std::string>(), v->get<std::string>()});
  }
  if (skipped > 0)
    std::fprintf(stderr, "fareway: %s: %d item(s) without a string \"key\" and \"value\" left out\n", source.c_str(),
                 skipped);
  return true;
}

}  // namespace fw
