#include "engine/core/Quoted.h"

#include <cstdio>

#include "engine/core/Utf8.h"

namespace fw {

namespace {

// Appends `s` escaped, up to `maxChars` characters; false when it was cut.
bool AppendEscaped(std::string& out, std::string_view s, size_t maxChars, bool inQuotes) {
  size_t i = 0, chars = 0;
  while (i < s.size() && chars < maxChars) {
    char32_t c = utf8::Next(s, i);
    ++chars;
    if (inQuotes && (c == '"' || c == '\\')) {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) {
      char buf[12];
      std::snprintf(buf, sizeof buf, c < 0x80 ? "\\x%02x" : "\\u%04x", unsigned(c));
      out += buf;
    } else {
      utf8::Append(out, c);
    }
  }
  return i >= s.size();
}

}  // namespace

std::string Quoted(std::string_view s, size_t maxChars) {
  std::string out = "\"";
  const bool whole = AppendEscaped(out, s, maxChars, true);
  out += '"';
  if (!whole) out += "...";
  return out;
}

std::string OneLine(std::string_view s, size_t maxChars) {
  std::string out;
  if (!AppendEscaped(out, s, maxChars, false)) out += "...";
  return out;
}

}  // namespace fw
