#include "engine/core/Quoted.h"

#include <cstdio>

#include "engine/core/Utf8.h"

namespace fw {

namespace {

// Appends `s` escaped, up to `maxChars` characters of `s` (or, for a whole line, of what is
// written: an escape counts as wide as it is); false when it was cut.
bool AppendEscaped(std::string& out, std::string_view s, size_t maxChars, bool inQuotes) {
  size_t i = 0, chars = 0;
  while (i < s.size() && chars < maxChars) {
    const size_t before = i, written = out.size();
    char32_t c = utf8::Next(s, i);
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
    const size_t width = out.size() - written;
    if (!inQuotes && width > 1 && out[written] == '\\') {
      if (chars + width > maxChars) {
        out.resize(written);
        i = before;
        break;
      }
      chars += width;
    } else {
      ++chars;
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
