#include "ui/text_wrap.h"

namespace zolvane {

namespace {

// Where the first line ends: after the last blank of the longest prefix that
// fits, else after the last character that fits (at least one). Prefixes are
// measured from the shortest up and the scan stops at the first that does
// not fit, so the work is bounded by what one line can hold whatever the
// font's widths do.
size_t FirstLineEnd(std::string_view s, const TextWidthFn& width) {
  size_t lastFit = 0;
  size_t lastBlankFit = 0;
  for (size_t i = 1; i <= s.size(); ++i) {
    if (width(s.substr(0, i)) > kWrapWidth) break;
    lastFit = i;
    if (s[i - 1] == ' ') lastBlankFit = i;
  }
  if (lastBlankFit > 0) return lastBlankFit;
  return lastFit > 0 ? lastFit : 1;
}

// The split without the second line's trim.
TWrappedText Split(std::string_view s, const TextWidthFn& width) {
  if (width(s) <= kWrapWidth) return {std::string(s), std::string()};
  const size_t end = FirstLineEnd(s, width);
  return {std::string(s.substr(0, end)), std::string(s.substr(end))};
}

}  // namespace

TWrappedText WrapTwoLines(std::string_view text, const TextWidthFn& width, bool withCursor) {
  std::string s(text);
  if (withCursor) s += '_';
  TWrappedText out = Split(s, width);
  if (width(out.Line2) > kWrapWidth) {
    // The longest start of the second line that is at most 275 pixels wide.
    size_t keep = 0;
    for (size_t i = 1; i <= out.Line2.size(); ++i) {
      if (width(std::string_view(out.Line2).substr(0, i)) > kWrapWidth - 1) break;
      keep = i;
    }
    out.Line2.resize(keep);
  }
  return out;
}

std::string ChatLine1(std::string_view text, const TextWidthFn& width, bool withCursor) {
  return WrapTwoLines(text, width, withCursor).Line1;
}

std::string ChatLine2(std::string_view text, const TextWidthFn& width, bool withCursor) {
  return WrapTwoLines(text, width, withCursor).Line2;
}

bool ChatTextFull(std::string_view text, const TextWidthFn& width) {
  std::string s(text);
  s += '_';
  if (width(s) < kWrapWidth + 1) return false;
  return width(Split(s, width).Line2) > kWrapWidth;
}

}  // namespace zolvane
