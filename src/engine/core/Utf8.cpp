#include "engine/core/Utf8.h"

namespace fw::utf8 {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes at `i`; `ok` says whether the piece was well-formed.
char32_t DecodeAt(std::string_view s, size_t& i, bool& ok) {
  ok = false;
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) {
    ok = true;
    return c;
  }
  int extra = 0;
  char32_t cp = 0;
  // The second byte's range rules out overlongs (E0, F0), surrogates (ED) and values past
  // U+10FFFF (F4) at once; C0, C1 and F5..FF never start a character.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return kReplacement;
  }
  for (; extra > 0; --extra) {
    if (i >= s.size()) return kReplacement;
    const auto cc = static_cast<unsigned char>(s[i]);
    if (cc < lo || cc > hi) return kReplacement;
    cp = (cp << 6) | (cc & 0x3F);
    ++i;
    lo = 0x80;
    hi = 0xBF;
  }
  ok = true;
  return cp;
}

}  // namespace

char32_t Next(std::string_view s, size_t& i) {
  bool ok;
  return DecodeAt(s, i, ok);
}

size_t NextBoundary(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  Next(s, i);
  return i;
}

size_t PrevBoundary(std::string_view s, size_t i) {
  if (i > s.size()) i = s.size();
  if (i == 0) return 0;
  // A character never holds a byte that can start one beyond its first, so every such byte is a
  // boundary: decode from the nearest one within a character's reach.
  const size_t reach = i >= 4 ? i - 4 : 0;
  size_t j = i - 1;
  while (j > reach && IsContinuation(static_cast<unsigned char>(s[j]))) --j;
  if (IsContinuation(static_cast<unsigned char>(s[j]))) return i - 1;
  // Past the end of that character only stray bytes are left, each one a character.
  return NextBoundary(s, j) >= i ? j : i - 1;
}

size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) Next(s, i);
  return n;
}

size_t PrefixBytes(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < s.size(); ++n) Next(s, i);
  return i;
}

std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) out.push_back(Next(s, i));
  return out;
}

void Append(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsValid(std::string_view s) {
  bool ok = true;
  for (size_t i = 0; i < s.size() && ok;) DecodeAt(s, i, ok);
  return ok;
}

std::string Cleaned(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    bool ok;
    const char32_t cp = DecodeAt(s, i, ok);
    if (ok)
      out.append(s.substr(start, i - start));
    else
      Append(out, cp);
  }
  return out;
}

}  // namespace fw::utf8
