// The declaration signs: each seat's current bid, pass, whist, half-whist or
// misère as a small sign on the table, with the suit beside it; and the
// fly-in of a new sign, which spins in from the seat's side on a closing
// ring of suit icons while the old sign crumbles into the table.
#include <algorithm>
#include <cmath>

#include "ui/effects.h"
#include "ui/reactions.h"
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

int HalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A nearest-pixel stretch of srcRect of src onto dst, cut to dest's edges
// (a sign flying in from below the screen is partly outside it). The
// pixels kept are those the whole stretch would have drawn there.
void StretchClipped(media::TSurface& dest, media::TRect dst, const media::TSurface& src, media::TRect srcRect,
                    bool keyed) {
  srcRect.Right = std::min(srcRect.Right, src.Width());
  srcRect.Bottom = std::min(srcRect.Bottom, src.Height());
  const int dw = dst.Width(), dh = dst.Height(), sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || srcRect.Left < 0 || srcRect.Top < 0) return;
  const int x0 = std::max(0, -dst.Left), x1 = std::min(dw, dest.Width() - dst.Left);
  const int y0 = std::max(0, -dst.Top), y1 = std::min(dh, dest.Height() - dst.Top);
  if (x0 >= x1 || y0 >= y1) return;
  const std::optional<media::Pixel> key = keyed ? src.SrcColorKey() : std::nullopt;
  // Centre sampling in 16.16 fixed point, as the surfaces' own stretch.
  const uint64_t stepX = (static_cast<uint64_t>(sw) << 16) / dw;
  const uint64_t stepY = (static_cast<uint64_t>(sh) << 16) / dh;
  for (int r = y0; r < y1; ++r) {
    const int sy = srcRect.Top + std::min<int>(sh - 1, static_cast<int>((stepY * r + stepY / 2) >> 16));
    const media::Pixel* s = src.Row(sy);
    media::Pixel* d = dest.Row(dst.Top + r) + dst.Left;
    for (int i = x0; i < x1; ++i) {
      const media::Pixel p = s[srcRect.Left + std::min<int>(sw - 1, static_cast<int>((stepX * i + stepX / 2) >> 16))];
      if (!key || p != *key) d[i] = p;
    }
  }
}

// Where each seat's sign flies from and to, the part of the screen the
// frames show, and where the old sign lies.
struct TSignFlight {
  TScreenPoint Start, End;
  media::TRect Region;
  media::TRect Crumble;  // left, top, right, bottom
};

const TSignFlight* SignFlightOf(char seat) {
  static const TSignFlight kFlights[3] = {
      {{217, 124}, {302, 213}, {80, 0, 460, 280}, {287, 213, 287 + 122, 213 + 20}},
      {{606, 124}, {490, 213}, {340, 0, 700, 280}, {475, 213, 475 + 122, 213 + 20}},
      {{214, 602}, {108, 492}, {0, 300, 300, 600}, {93, 492, 93 + 72, 492 + 20}},
  };
  const int i = SeatIndex(seat);
  return i < 0 ? nullptr : &kFlights[i];
}

constexpr int kCrumblePixels = 201;
constexpr int kSignFrameMs = 11;  // more than 10 ms a frame
constexpr double kPi = 3.14159265358979323846;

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

void TScreen::DrawStarBurst(media::TSurface& dest, const media::TVDBitmap* ringPicture,
                            const media::TVDBitmap* centrePicture, media::TRect centreRect, int cx, int cy,
                            double scale, int angleDeg, int count, double radius) {
  if (!centrePicture || !centrePicture->Surface) return;
  if (ringPicture && ringPicture->Surface) {
    const int f = HalfEven(scale * 20);
    for (int k = 0; k < count; ++k) {
      const double angle = k * 2 * kPi / count + angleDeg * 2 * kPi / 360;
      const int x = cx + HalfEven(radius * std::cos(angle)), y = cy + HalfEven(radius * std::sin(angle));
      StretchClipped(dest, {x - f, y - f, x + f, y + f}, *ringPicture->Surface, {0, 0, 40, 40}, true);
    }
  }
  const int hw = HalfEven(centreRect.Width() * scale / 2), hh = HalfEven(centreRect.Height() * scale / 2);
  StretchClipped(dest, {cx - hw, cy - hh, cx + hw, cy + hh}, *centrePicture->Surface, centreRect, true);
}

void TScreen::FlyBidSign(char seat) {
  if (state_.Deactivated) return;
  const TSignFlight* flight = SignFlightOf(seat);
  if (!flight) return;
  SetTurnClock(kNoSeat);
  if (game_.Flags.NetGame && !game_.Flags.IsGameHost) RedrawScreen();
  if (game_.Flags.InGameMenu) return;
  const TBusyUntilDone busy(game_);
  if (Ready()) {
    // A clip's last frame still showing in the face window stays there
    // through the frames.
    TScreenPoint at;
    if (const media::TVDBitmap* face = FaceWindow(seat, at)) {
      const media::TRect r{at.X, at.Y, at.X + face->Width, at.Y + face->Height};
      BltClipped(Primary(), Back(), r, false);
      BltClipped(Primary(), Work(), r, false);
    }
  }
  // Right after the seat's own clip the sign comes in quickly.
  const int n = game_.Options.VideosOn() && LastClipSeat() == seat ? 10 : 50;
  const double dx = static_cast<double>(flight->End.X - flight->Start.X) / n;
  const double dy = static_cast<double>(flight->End.Y - flight->Start.Y) / n;
  const double dscale = (0.05 - 1) / n, dradius = -40.0 / n, dangle = 3 * kPi / n;
  const media::TVDBitmap* table = media_.FindPicture("bmp\\bg\\mainfon");
  const media::TVDBitmap* suit = GetBidSuitPicture(seat, false);
  const media::TVDBitmap* sign = GetBidSignPicture(seat, false);
  const media::TRect signRect = sign ? media::TRect{0, 0, sign->Width, sign->Height} : media::TRect{};
  const media::TRect& area = flight->Crumble;

  RunEffectSteps(game_, n + 1, kSignFrameMs, [&](int first, int last) {
    // The old sign crumbles into the table, 201 pixels a frame; frames that
    // were not drawn crumble too, so the generator sees the same draws
    // whatever the clock does.
    for (int i = first; i <= last; ++i)
      for (int p = 0; p < kCrumblePixels; ++p) {
        const int px = area.Left + static_cast<int>(game_.Random->Below(static_cast<uint32_t>(area.Width())));
        const int py = area.Top + static_cast<int>(game_.Random->Below(static_cast<uint32_t>(area.Height())));
        if (table && table->Surface && Ready() && px < table->Surface->Width() && py < table->Surface->Height())
          Back().Row(py)[px] = table->Surface->At(px, py);
      }
    if (state_.Deactivated || !Ready()) return;
    BltClipped(Back(), Work(), flight->Region, false);
    DrawStarBurst(Work(), suit, sign, signRect, HalfEven(flight->Start.X + last * dx),
                  HalfEven(flight->Start.Y + last * dy), 1 + last * dscale, HalfEven(last * dangle / kPi * 180), 6,
                  40 + last * dradius);
    PresentRect(flight->Region);
  });

  game_.Seats.BidSignShown[SeatIndex(seat)] = 1;
  RedrawScreen();
  if (reactions_) reactions_->SetLastClipSeat(kNoSeat);
}

}  // namespace zolvane
