// How a label's text breaks into lines inside its box: at blanks, and between the characters of
// scripts written without blanks (Chinese, Japanese), never before closing punctuation nor after
// opening brackets. The drawing and the checks that texts fit their widgets share it.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace fw::textlayout {

struct Line {
  size_t begin = 0, end = 0;  // byte range of the line's text (the blank it broke at left out)
  float width = 0;            // pixels
};

// `advance` is a character's width in pixels at the drawn size. With `wrap` off (or a width of 0
// or less) lines end only at '\n'. A word wider than the box is broken between characters.
std::vector<Line> BreakLines(std::string_view s, float width, bool wrap, const std::function<float(char32_t)>& advance);

// Whether a line may end between these two (non-blank) characters.
bool BreakableBetween(char32_t before, char32_t after);

}  // namespace fw::textlayout
