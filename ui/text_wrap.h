// The two-line word wrap of the speech bubbles and the chat line. A line is
// at most 276 pixels wide; the first line breaks after the last blank that
// still fits (the blank stays on the first line), and a first word that is
// wider than a line is cut between characters. The second line is cut to
// 275 pixels. Texts are code page 1251 bytes; the width function measures
// them in the font they are drawn in.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zolvane {

using TextWidthFn = std::function<int(std::string_view)>;

inline constexpr int kWrapWidth = 276;

struct TWrappedText {
  std::string Line1;
  std::string Line2;
};

// Both lines of text, with the cursor "_" appended first when withCursor.
TWrappedText WrapTwoLines(std::string_view text, const TextWidthFn& width, bool withCursor);
std::string ChatLine1(std::string_view text, const TextWidthFn& width, bool withCursor);
std::string ChatLine2(std::string_view text, const TextWidthFn& width, bool withCursor);
// True when text and the cursor no longer fit the two lines: the chat line
// takes no further characters then.
bool ChatTextFull(std::string_view text, const TextWidthFn& width);

}  // namespace zolvane
