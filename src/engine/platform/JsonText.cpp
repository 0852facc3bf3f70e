#include "engine/platform/JsonText.h"

#include <nlohmann/json.hpp>

namespace fw {

namespace {

// The depth of brackets outside strings, checked before parsing: the parser's own memory grows
// with the nesting long before it could fail. Also finds NUL bytes, which JSON never holds.
bool CheckShape(const std::string& text, std::string& why) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') {
      why = "not valid JSON (a NUL byte at byte " + std::to_string(i) + ")";
      return false;
    }
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonMaxDepth) {
        why = "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

bool ParseJsonText(const std::string& text, nlohmann::json& doc, std::string& why) {
  using nlohmann::json;
  if (text.size() > kJsonMaxBytes) {
    why = "larger than " + std::to_string(kJsonMaxBytes >> 20) + " MiB";
    return false;
  }
  if (!CheckShape(text, why)) return false;
  try {
    doc = json::parse(text);
    return true;
  } catch (const json::parse_error& e) {
    why = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
  } catch (const json::out_of_range&) {
    why = "not valid JSON (a number too large)";
  } catch (const json::exception& e) {
    why = "not valid JSON (error " + std::to_string(e.id) + ")";
  } catch (const std::exception&) {
    why = "not readable (out of memory)";
  }
  return false;
}

}  // namespace fw
