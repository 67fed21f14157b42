// The pool sheet as the screen writes it over its picture: for every seat
// the four columns of running totals (mountain, pool, whists on the next
// seat, whists on the previous seat) turned towards that seat, the newest
// value of the last deal highlighted, the pool size in the middle, and
// after the settlement the final scores and the balances in coloured
// ellipses.
#pragma once

#include <string>
#include <string_view>

#include "game/pool_sheet.h"
#include "media/canvas.h"
#include "ui/text_wrap.h"

namespace zolvane {

// One column's text: older values, then the newest one drawn after them.
// The full form is "v0.v1.…." + "vk."; when that is wider than maxWidth
// the column starts with "<<", keeps as many of the latest values as fit
// and shows the newest without its dot.
struct TColumnText {
  std::string Older;
  std::string Newest;
};
TColumnText PoolColumnText(const T1DArray& values, int maxWidth, const TextWidthFn& width);

// The sheet onto the canvas (the back surface, over "bmp\bg\pylafon").
void DrawPoolSheet(media::TCanvas& canvas, const PoolState& pool, uint32_t highlightBgr);

}  // namespace zolvane
