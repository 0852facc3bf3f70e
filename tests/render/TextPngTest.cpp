/*
 * Checks drawn lettering by measuring it rather than by comparing it with stored pictures, and
 * checks the PNG writer against its own encoder. RasterizeText gives a texture, InkOf reduces its
 * alpha channel to a count and a bounding box, and the tests reason about that box. The tests that
 * draw need the lettering font and begin by asking for its path; the PNG test builds its own image
 * and does not.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/render/RenderBackend.h"
#include "engine/render/TextRaster.h"
#include "support/Need.h"

namespace fw {
namespace {

// The limits start inverted, so the first inked pixel sets all four. With no ink minX stays above
// maxX, so the box means something only when pixels is above zero.
struct Ink {
  int pixels = 0;
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Ink InkOf(const Texture& t) {
  Ink k;
  // Four bytes a pixel, the fourth being alpha: at width 64, pixel (2, 1) has its alpha at (1 * 64
  // + 2) * 4 + 3 = 267. Alpha of 64 or less, such as a faint smoothed edge, is not ink.
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (t.pixels()[(size_t(y) * t.width() + x) * 4 + 3] > 64) {
        ++k.pixels;
        k.minX = std::min(k.minX, x);
        k.maxX = std::max(k.maxX, x);
        k.minY = std::min(k.minY, y);
        k.maxY = std::max(k.maxY, y);
      }
  return k;
}

class TextRasterTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    FW_NEED(!LetteringFontPath().empty(), "the CJK font (fonts-wqy-microhei) is not installed");
  }
};

TEST_P(TextRasterTest, InkIsCentredAndFitsTheWidth) {
  auto t = RasterizeText(GetParam(), 128, 48, {{1, 1, 1, 1}, {0, 0, 0, 0}, 40, true});
  ASSERT_EQ(t->width(), 128);
  Ink k = InkOf(*t);
  EXPECT_GT(k.pixels, 60);
  // Centred: the ink's middle is near the texture's middle both ways.
  EXPECT_NEAR((k.minX + k.maxX) / 2.0, 64, 8);
  EXPECT_NEAR((k.minY + k.maxY) / 2.0, 24, 10);
  EXPECT_GE(k.minX, 0);
  EXPECT_LE(k.maxX, 127);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextRasterTest, ::testing::Values("For hire", "空车", "空車"));

TEST(TextRaster, ShrinksLongLinesToFit) {
  FW_NEED(!LetteringFontPath().empty(), "the CJK font (fonts-wqy-microhei) is not installed");
  auto wide = RasterizeText("A very long line of lettering for a small flag", 64, 64, {{1, 1, 1, 1}, {0, 0, 0, 0}, 32, true});
  Ink k = InkOf(*wide);
  EXPECT_GT(k.pixels, 0);
  EXPECT_GE(k.minX, 0);
  EXPECT_LE(k.maxX - k.minX, 64);
  EXPECT_LT(k.maxY - k.minY, 32) << "shrunk, so shorter than the asked height";
}

TEST(TextRaster, LinesStackTopToBottom) {
  FW_NEED(!LetteringFontPath().empty(), "the CJK font (fonts-wqy-microhei) is not installed");
  // Texture rows go from the bottom up: the first line's ink sits in higher rows.
  auto top = RasterizeText("X\n", 64, 64, {{1, 1, 1, 1}, {0, 0, 0, 0}, 24, true});
  auto bottom = RasterizeText("\nX", 64, 64, {{1, 1, 1, 1}, {0, 0, 0, 0}, 24, true});
  // The lowest row of the upper X must clear the highest row of the lower one, so the two lines
  // may not share a row.
  EXPECT_GT(InkOf(*top).minY, InkOf(*bottom).maxY);
}

TEST(TextRaster, ForegroundOverBackgroundAndOddInput) {
  FW_NEED(!LetteringFontPath().empty(), "the CJK font (fonts-wqy-microhei) is not installed");
  auto t = RasterizeText("I", 16, 32, {{1, 0, 0, 1}, {0, 0, 1, 1}, 30, true});
  Color corner = t->GetPixel(0, 0), middle = t->GetPixel(8, 16);
  EXPECT_EQ(corner, Color(0, 0, 1, 1));
  EXPECT_GT(middle.r, 0.5f);
  // A glyph the font lacks, broken UTF-8 and an empty text draw without crashing.
  auto odd = RasterizeText("\xF0\x9F\x9B\xB8 \xC3 \xFF ok", 64, 32);
  EXPECT_EQ(odd->width(), 64);
  EXPECT_GT(InkOf(*odd).pixels, 0);
  EXPECT_EQ(InkOf(*RasterizeText("", 8, 8)).pixels, 0);
}

TEST(TextRaster, BadBytesDrawAsOneReplacementCharacterEach) {
  if (LetteringFontPath().empty()) GTEST_SKIP();
  // The piece cut short before "B" is one character; "\xFF" is one more.
  auto broken = RasterizeText("A\xE6\x97" "B\xFF", 96, 32);
  auto clean = RasterizeText("A\xEF\xBF\xBD" "B\xEF\xBF\xBD", 96, 32);
  EXPECT_GT(InkOf(*clean).pixels, 0);
  EXPECT_EQ(broken->pixels(), clean->pixels());
}

TEST(Png, EncodesAndWritesAndReportsFailure) {
  FrameImage img{3, 2, {}};
  // Six pixels of three bytes fill the 3 by 2 image, with red running from 0 to 200 in steps of
  // 40.
  for (int i = 0; i < 6; ++i) img.rgb.insert(img.rgb.end(), {uint8_t(i * 40), 0, 255});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodePng(img, bytes));
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes[1], 'P');
  EXPECT_EQ(bytes[2], 'N');
  std::string path = ::testing::TempDir() + "/fw_png_test.png";
  ASSERT_TRUE(WritePng(img, path));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Equal only if encoding the same image twice gives the same bytes, so the encoder must stay
  // deterministic.
  EXPECT_EQ(file, bytes);
  std::remove(path.c_str());
  EXPECT_FALSE(WritePng(img, "/nonexistent-dir/x.png"));
  EXPECT_FALSE(EncodePng(FrameImage{}, bytes));
}

}  // namespace
}  // namespace fw
