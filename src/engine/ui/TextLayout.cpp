/*
 * Splits UTF-8 text into lines given as byte ranges and pixel widths, without copying the text.
 * BreakLines takes one '\n' paragraph at a time and fills lines greedily, remembering the latest
 * place it may break; on overflow it ends the line at that place and measures the next one from
 * there. BreakableBetween supplies the break places that are not blanks.
 */
#include "engine/ui/TextLayout.h"

#include "engine/core/Utf8.h"

namespace fw::textlayout {

namespace {

bool WrittenWithoutBlanks(char32_t c) {
  return (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1100 && c <= 0x11FF);
}

bool In(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// Characters that do not start a line (closing marks, small kana, the long-vowel mark) and
// those that do not end one (opening marks).
constexpr std::u32string_view kNoStart =
    U")]}>,.;:!?%、。，．：；？！）」』】〕〉》”’・ー々…ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
constexpr std::u32string_view kNoEnd = U"([{<（「『【〔〈《“‘";

}  // namespace

// One such character on either side is enough: 'a' and 中 may part, 'a' and 'b' may not, nor may 中
// and 。, since 。 is in kNoStart.
bool BreakableBetween(char32_t before, char32_t after) {
  if (!WrittenWithoutBlanks(before) && !WrittenWithoutBlanks(after)) return false;
  return !In(after, kNoStart) && !In(before, kNoEnd);
}

std::vector<Line> BreakLines(std::string_view s, float width, bool wrap,
                             const std::function<float(char32_t)>& advance) {
  std::vector<Line> lines;
  const bool wrapping = wrap && width > 0;
  size_t para = 0;
  for (;;) {
    size_t nl = s.find('\n', para);
    if (nl == std::string_view::npos) nl = s.size();
    size_t pos = para;
    bool first = true;
    for (;;) {
      // A wrapped line does not start with the blank it broke at.
      if (!first)
        while (pos < nl && s[pos] == ' ') ++pos;
      if (!first && pos >= nl) break;
      float w = 0;
      size_t breakAt = 0, resumeAt = 0;
      float breakWidth = 0;
      bool hasBreak = false, broke = false;
      char32_t prev = 0;
      size_t i = pos;
      // With 10 px characters and width 40, "ab cd" marks the blank at byte 2 (breakWidth 20),
      // overflows at 'd' (50 > 40), pushes {0, 2, 20} and resumes at byte 3.
      while (i < nl) {
        size_t j = i;
        const char32_t c = utf8::Next(s, j);
        if (c == ' ') {
          breakAt = i;
          resumeAt = j;
          breakWidth = w;
          hasBreak = true;
        } else if (i > pos && prev != ' ' && BreakableBetween(prev, c)) {
          breakAt = resumeAt = i;
          breakWidth = w;
          hasBreak = true;
        }
        const float cw = advance(c);
        // A blank may hang past the edge. The i > pos test leaves at least one character on a
        // line, so a box narrower than one character still makes progress.
        if (wrapping && c != ' ' && w + cw > width && i > pos) {
          if (hasBreak && breakAt > pos) {
            lines.push_back({pos, breakAt, breakWidth});
            pos = resumeAt;
          } else {
            lines.push_back({pos, i, w});
            pos = i;
          }
          broke = true;
          break;
        }
        w += cw;
        prev = c;
        i = j;
      }
      first = false;
      if (!broke) {
        // Also gives an empty paragraph its line of width 0, so "a\n" makes two lines.
        lines.push_back({pos, nl, w});
        break;
      }
    }
    if (nl >= s.size()) break;
    para = nl + 1;
  }
  return lines;
}

}  // namespace fw::textlayout
