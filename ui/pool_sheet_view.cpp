/*
 * Turns the score lists of a PoolState into text and paints them for the three seats, with the
 * pool size in the middle. Each column is first cut to its room by PoolColumnText, which measures
 * through the canvas, so the font must be set before the columns are fitted. The settlement
 * figures are added only once the pool is finished.
 */
#include "ui/pool_sheet_view.h"

#include "ui/screen_state.h"

namespace zolvane {

namespace {

constexpr const char* kSheetFace = "Arial Cyr";

struct TColumnPlace {
  int X, Y;
};

// Start points of the columns by seat (A, B, C) in the order mountain,
// pool, whists on next, whists on previous, and their widths.
constexpr TColumnPlace kPlaces[3][4] = {
    {{369, 173}, {353, 173}, {335, 173}, {335, 288}},  // A, turned 270 degrees
    {{434, 328}, {449, 343}, {464, 367}, {464, 281}},  // B, turned 90 degrees
    {{364, 330}, {348, 351}, {339, 366}, {402, 366}},  // C
};
// Room along the writing direction: these widths serve the turned columns of A and B, kOwnWidths
// those of C.
constexpr int kSideWidths[4] = {145, 165, 60, 60};
constexpr int kOwnWidths[4] = {60, 90, 50, 50};
// The changed-flag byte of each column.
constexpr int kColumnFlag[4] = {kChangedGora, kChangedPulya, kChangedVistNext, kChangedVistPrev};

std::string Dotted(int32_t v) { return std::to_string(v) + "."; }

struct TSettlementBox {
  int X, Y, W, H;
};

}  // namespace

// Older and Newest stay separate so that the newest value can get its own colour; an empty list
// gives two empty texts.
TColumnText PoolColumnText(const T1DArray& values, int maxWidth, const TextWidthFn& width) {
  TColumnText t;
  if (values.empty()) return t;
  const size_t k = values.size() - 1;
  for (size_t i = 0; i < k; ++i) t.Older += Dotted(values[i]);
  t.Newest = Dotted(values[k]);
  if (width(t.Older + t.Newest) <= maxWidth) return t;
  t.Older.clear();
  // A shortened column drops the newest value's dot. A single value that is too wide leaves Newest
  // empty and goes into Older through the loop below.
  t.Newest = k > 0 ? std::to_string(values[k]) : std::string();
  // The test comes before each value is put in front, so the last one may
  // make the column wider than its room.
  for (ptrdiff_t j = k > 0 ? static_cast<ptrdiff_t>(k) - 1 : 0; j >= 0 && width("<<<" + t.Older + t.Newest) <= maxWidth;
       --j)
    t.Older = Dotted(values[static_cast<size_t>(j)]) + t.Older;
  // With 10, 20, 30, 40 and room for 8 equally wide characters, "<<<40" and "<<<30.40" pass the
  // test and "<<<20.30.40" stops it, giving "<<20.30." and "40".
  t.Older = "<<" + t.Older;
  return t;
}

void DrawPoolSheet(media::TCanvas& canvas, const PoolState& pool, uint32_t highlightBgr) {
  canvas.SetBrush(std::nullopt);
  const TextWidthFn width = [&](std::string_view s) { return canvas.TextWidth(s); };
  for (char seat : {'B', 'C', 'A'}) {
    const int s = SeatIndex(seat);
    T1DArray columns[4];
    pool.GetGoraList(seat, columns[0]);
    pool.GetPulyaList(seat, columns[1]);
    pool.GetVistNextList(seat, columns[2]);
    pool.GetVistPrevList(seat, columns[3]);
    const int angle = seat == 'B' ? 90 : seat == 'A' ? 270 : 0;
    if (seat == 'C') {
      canvas.SetFontCell(kSheetFace, 17, true);
      canvas.SetTextColor(kBgrBlack);
      const std::string size = std::to_string(pool.PoolSize);
      canvas.TextOut(400 - canvas.TextWidth(size) / 2, 275, size);
      canvas.SetFontCell(kSheetFace, 14, false);
    } else {
      canvas.SetFontCell(kSheetFace, 12, false);
    }
    for (int c = 0; c < 4; ++c) {
      const TColumnPlace at = kPlaces[s][c];
      const int room = seat == 'C' ? kOwnWidths[c] : kSideWidths[c];
      const TColumnText text = PoolColumnText(columns[c], room, width);
      canvas.SetTextColor(kBgrBlack);
      canvas.TextOutAngled(at.X, at.Y, text.Older, angle);
      // The newest value starts where the older ones end: further right for C, further up for B (y
      // shrinks), further down for A (y grows).
      const int along = canvas.TextWidth(text.Older);
      const int nx = seat == 'C' ? at.X + along : at.X;
      const int ny = seat == 'B' ? at.Y - along : seat == 'A' ? at.Y + along : at.Y;
      canvas.SetTextColor(pool.ChangedFlags[s][kColumnFlag[c]] ? highlightBgr : kBgrBlack);
      canvas.TextOutAngled(nx, ny, text.Newest, angle);
    }
  }
  if (!pool.PoolFinished) return;

  canvas.SetFontCell(kSheetFace, 12, true);
  canvas.SetTextColor(kBgrWhite);
  struct TValue {
    int32_t Value;
    TSettlementBox Box;
  };
  const auto& m = pool.SettlementMatrix;
  const TValue values[9] = {
      {pool.FinalScores[0], {356, 231, 40, 40}},
      {pool.FinalScores[1], {405, 231, 40, 40}},
      {pool.FinalScores[2], {380, 316, 40, 40}},
      {m[0][1], {316, 181, 30, 15}},
      {m[0][2], {316, 341, 30, 15}},
      {m[1][0], {456, 181, 30, 15}},
      {m[1][2], {456, 341, 30, 15}},
      {m[2][0], {344, 371, 30, 15}},
      {m[2][1], {434, 371, 30, 15}},
  };
  for (const TValue& v : values) {
    // Negative numbers bring their own minus sign, and zero stays unsigned and black.
    const std::string text = (v.Value > 0 ? "+" : "") + std::to_string(v.Value);
    const uint32_t colour = v.Value > 0 ? kBgrGreen : v.Value < 0 ? kBgrBlue : kBgrBlack;
    const TSettlementBox& b = v.Box;
    canvas.Ellipse({b.X, b.Y, b.X + b.W, b.Y + b.H}, colour);
    canvas.SetBrush(colour);
    // Centred in the box: a text 20 wide and 12 high in the box at 356, 231 of 40 x 40 starts at
    // 366, 245.
    canvas.TextOut(b.X + (b.W - canvas.TextWidth(text)) / 2, b.Y + (b.H - canvas.TextHeight()) / 2, text);
  }
  canvas.SetBrush(std::nullopt);
}

}  // namespace zolvane
