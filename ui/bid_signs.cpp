// The declaration signs: each seat's current bid, pass, whist, half-whist or
// misère as a small sign on the table, with the suit beside it.
#include <algorithm>

#include "ui/screen.h"

namespace zolvane {

namespace {

// The sign and suit picture names of a declaration; "" for none.
std::string SignName(int32_t kind, int32_t suit, bool small) {
  const std::string tail = small ? "1" : "";
  if (IsGameBid(kind)) {
    const bool red = suit == kDiamonds || suit == kHearts;
    return "bmp\\buttons\\gn" + std::to_string(kind + 1) + tail + (red ? "r" : "");
  }
  switch (kind) {
    case kBidPass: return "bmp\\buttons\\gnpass" + tail;
    case kBidWhist: return "bmp\\buttons\\gnvist" + tail;
    case kBidMisere: return "bmp\\buttons\\gnmizer" + tail;
    case kBidHalfWhist: return "bmp\\buttons\\gnpolvist" + tail;
    default: return "";
  }
}

std::string SuitSignName(int32_t kind, int32_t suit, bool small) {
  const std::string tail = small ? "1" : "";
  if (IsGameBid(kind)) {
    static const char* const kSuits[] = {"gs", "gc", "gd", "gh", "g!"};
    if (suit < 1 || suit > 5) return "";
    return std::string("bmp\\buttons\\") + kSuits[suit - 1] + tail;
  }
  switch (kind) {
    case kBidPass: return "bmp\\buttons\\gpass" + tail;
    case kBidWhist: return "bmp\\buttons\\gvist" + tail;
    case kBidMisere: return "bmp\\buttons\\gmizer" + tail;
    default: return "";
  }
}

}  // namespace

media::TVDBitmap* TScreen::GetBidSignPicture(char seat, bool small) const {
  const std::string name = SignName(GetSeatBid(game_.Deal, seat), GetSeatBidSuit(game_.Deal, seat), small);
  return name.empty() ? nullptr : media_.FindPicture(name);
}

media::TVDBitmap* TScreen::GetBidSuitPicture(char seat, bool small) const {
  const std::string name = SuitSignName(GetSeatBid(game_.Deal, seat), GetSeatBidSuit(game_.Deal, seat), small);
  return name.empty() ? nullptr : media_.FindPicture(name);
}

void TScreen::DrawBidSign(char seat) {
  const int i = SeatIndex(seat);
  if (i < 0) return;
  const int32_t kind = GetSeatBid(game_.Deal, seat);
  // In a misère the passers show no sign.
  if (kind == kBidPass && game_.Deal.Contract == kContractMisere) return;
  const int d = kind == kBidHalfWhist ? 0 : 3;
  constexpr int kX[3] = {282, 470, 88};
  constexpr int kY[3] = {213, 213, 492};
  if (!game_.Seats.BidSignShown[i]) return;
  const int x = kX[i] + d, y = kY[i];
  if (const media::TVDBitmap* sign = GetBidSignPicture(seat, true); sign && sign->Surface)
    Back().BltFast(x, y, *sign->Surface, {0, 0, sign->Width, sign->Height}, true);
  if (const media::TVDBitmap* suit = GetBidSuitPicture(seat, true); suit && suit->Surface)
    Back().BltFast(x + 20, y, *suit->Surface, {0, 0, std::min(20, suit->Width), std::min(20, suit->Height)}, true);
}

}  // namespace zolvane
