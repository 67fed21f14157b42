// The two-line wrap of bubbles and the chat line, with measurers whose
// widths are known: every character 10 px, and one that is not additive
// (a text is wider than the sum of its parts, as kerning and hinting make
// real fonts).
#include <gtest/gtest.h>

#include <string>

#include "ui/text_wrap.h"

namespace zolvane {
namespace {

int Fixed10(std::string_view s) { return static_cast<int>(s.size()) * 10; }

struct WrapRow {
  const char* name;
  std::string text;
  bool cursor;
  std::string line1;
  std::string line2;
};

class WrapTest : public ::testing::TestWithParam<WrapRow> {};

TEST_P(WrapTest, SplitsAsTheLinesAllow) {
  const WrapRow& r = GetParam();
  const TWrappedText w = WrapTwoLines(r.text, Fixed10, r.cursor);
  EXPECT_EQ(w.Line1, r.line1);
  EXPECT_EQ(w.Line2, r.line2);
  EXPECT_EQ(ChatLine1(r.text, Fixed10, r.cursor), r.line1);
  EXPECT_EQ(ChatLine2(r.text, Fixed10, r.cursor), r.line2);
}

// 27 characters fit a 276 px line at 10 px; the second line keeps 27 too
// (270 <= 275).
INSTANTIATE_TEST_SUITE_P(
    Rows, WrapTest,
    ::testing::Values(WrapRow{"Fits", "short text", false, "short text", ""},
                      WrapRow{"FitsWithCursor", "short", true, "short_", ""},
                      WrapRow{"ExactlyFull", std::string(27, 'a'), false, std::string(27, 'a'), ""},
                      WrapRow{"BreakKeepsTheBlank", "aaaa bbbb cccc dddd eeee ffff gggg", false,
                              "aaaa bbbb cccc dddd eeee ", "ffff gggg"},
                      WrapRow{"LongFirstWordIsCut", std::string(30, 'x') + " y", false, std::string(27, 'x'), "xxx y"},
                      // The blank after a full first line does not fit it: it starts line 2.
                      WrapRow{"SecondLineCut", std::string(27, 'a') + " " + std::string(40, 'b'), false,
                              std::string(27, 'a'), " " + std::string(26, 'b')},
                      WrapRow{"CursorMovesToTheSecondLine", std::string(27, 'a'), true, std::string(27, 'a'), "_"}),
    [](const auto& info) { return info.param.name; });

TEST(ChatTextFullTest, BoundaryOfTheTwoLines) {
  // Text plus cursor narrower than 277 px is never full.
  EXPECT_FALSE(ChatTextFull(std::string(26, 'a'), Fixed10));
  // Two full lines with the cursor spilling over is full.
  const std::string two = std::string(26, 'a') + " " + std::string(27, 'b');
  EXPECT_TRUE(ChatTextFull(two, Fixed10));
  EXPECT_FALSE(ChatTextFull(std::string(26, 'a') + " " + std::string(26, 'b'), Fixed10));
}

// Widths that grow faster than the characters: a prefix measured on its own
// is narrower than its share of the whole text. The wrap still ends and
// still keeps both lines inside their widths.
TEST(WrapTest, EndsWithAWidthThatIsNotAdditive) {
  auto kerned = [](std::string_view s) {
    const int n = static_cast<int>(s.size());
    return n * 9 + (n * n) / 20;
  };
  for (size_t len : {10u, 40u, 80u, 300u, 2000u}) {
    std::string text;
    for (size_t i = 0; i < len; ++i) text += (i % 7 == 6) ? ' ' : static_cast<char>('a' + i % 26);
    const TWrappedText w = WrapTwoLines(text, kerned, true);
    EXPECT_LE(kerned(w.Line1), kWrapWidth) << len;
    EXPECT_LE(kerned(w.Line2), kWrapWidth - 1) << len;
    EXPECT_FALSE(w.Line1.empty()) << len;
    ChatTextFull(text, kerned);
  }
}

}  // namespace
}  // namespace zolvane
