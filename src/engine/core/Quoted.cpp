#include "engine/core/Quoted.h"

#include <cstdio>

#include "engine/core/Utf8.h"

namespace fw {

std::string Quoted(std::string_view s, size_t maxChars) {
  std::string out = "\"";
  size_t i = 0, chars = 0;
  while (i < s.size() && chars < maxChars) {
    char32_t c = utf8::Next(s, i);
    ++chars;
    if (c == '"' || c == '\\') {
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
  out += '"';
  if (i < s.size()) out += "...";
  return out;
}

}  // namespace fw
