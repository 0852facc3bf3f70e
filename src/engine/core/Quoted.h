// Outside text (a key from a data file, a name from a setting) shown in a message line: in
// double quotes, control characters escaped, cut to a few characters so one line stays one line.
// OneLine does the same for a whole message that has outside text in it, without the quotes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// `s` as "text": quotes, backslashes and control bytes escaped (\n, \t, \x01), bad UTF-8 as
// U+FFFD, and after `maxChars` characters cut with "..." behind the closing quote.
std::string Quoted(std::string_view s, size_t maxChars = 40);

// The message with its control bytes escaped and bad UTF-8 as U+FFFD as in Quoted, cut with
// "..." after `maxChars` characters of output, escapes counted as wide as they are (quotes stay).
std::string OneLine(std::string_view s, size_t maxChars = 200);

}  // namespace fw
