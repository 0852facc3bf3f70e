// UTF-8 text read by characters (code points): the one decoder for drawing, counting and editing
// text. Each ill-formed piece (stray, overlong, surrogate, too large or cut short) reads as U+FFFD.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace fw::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// The code point starting at byte `i` (i < s.size()); moves `i` past it. A bad piece ends at
// the first byte that cannot continue it, and that byte starts the next character.
char32_t Next(std::string_view s, size_t& i);

// Byte offset just past the character at `i`, and the start of the character that ends at `i`.
size_t NextBoundary(std::string_view s, size_t i);
size_t PrevBoundary(std::string_view s, size_t i);

// Characters in `s`, and the bytes taken by its first `count` characters.
size_t Length(std::string_view s);
size_t PrefixBytes(std::string_view s, size_t count);

std::u32string Decode(std::string_view s);
// Appends `cp` encoded; a surrogate or a value beyond U+10FFFF is appended as U+FFFD.
void Append(std::string& out, char32_t cp);

// Whether `s` has no bad piece, and `s` with each bad piece replaced by an encoded U+FFFD.
bool IsValid(std::string_view s);
std::string Cleaned(std::string_view s);

}  // namespace fw::utf8
