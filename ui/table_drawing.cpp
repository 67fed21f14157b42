// Small changes of the table between full compositions: single buttons,
// sprites and the turn clock drawn into the back and work surfaces, their
// rectangles collected and flushed to the screen as one bounding box. The
// timed effects are in effects.cpp.
#include <algorithm>

#include "game/deal_commands.h"
#include "game/net_kinds.h"
#include "game/sounds.h"
#include "ui/screen.h"

namespace zolvane {

namespace {

constexpr int kMouseSquare = 50;
constexpr int kCursorArea = 40;
constexpr int kClockWidth = 42, kClockHeight = 55;

media::TRect ClipToScreen(media::TRect r) {
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, kScreenWidth);
  r.Bottom = std::min(r.Bottom, kScreenHeight);
  return r;
}

}  // namespace

void TScreen::PresentRect(media::TRect rect) {
  if (!Ready()) return;
  rect = ClipToScreen(rect);
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return;
  Primary().BltFast(rect.Left, rect.Top, Work(), rect, false);
  host_->Present();
}

void TScreen::PresentPrimaryNow(media::TRect) { host_->PresentNow(); }

void TScreen::PresentAll() { PresentRect({0, 0, kScreenWidth, kScreenHeight}); }

void TScreen::FlushDirtyRects() {
  if (state_.Deactivated || state_.DirtyRects.empty() || !Ready()) return;
  const media::TRect mouse{state_.MousePos.X, state_.MousePos.Y, state_.MousePos.X + kMouseSquare,
                           state_.MousePos.Y + kMouseSquare};
  state_.DirtyRects.push_back(mouse);
  // The box over every left and right, every top and bottom: an inverted
  // rectangle still counts with both its edges.
  media::TRect box{kScreenWidth, kScreenHeight, 0, 0};
  for (const media::TRect& r : state_.DirtyRects) {
    box.Left = std::min({box.Left, r.Left, r.Right});
    box.Top = std::min({box.Top, r.Top, r.Bottom});
    box.Right = std::max({box.Right, r.Left, r.Right});
    box.Bottom = std::max({box.Bottom, r.Top, r.Bottom});
  }
  PresentRect(box);
  state_.DirtyRects.assign(1, mouse);
}

void TScreen::BltClipped(const media::TSurface& src, media::TSurface& dest, media::TRect rect, bool keyed) {
  rect = ClipToScreen(rect);
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return;
  dest.BltFast(rect.Left, rect.Top, src, rect, keyed);
}

void TScreen::BltClippedAt(const media::TSurface& src, media::TSurface& dest, int x, int y, media::TRect srcRect,
                           bool keyed) {
  // Cut the moved rectangle at the screen's right and bottom edges.
  const int w = std::min(srcRect.Width(), kScreenWidth - x);
  const int h = std::min(srcRect.Height(), kScreenHeight - y);
  if (w <= 0 || h <= 0 || x < 0 || y < 0) return;
  dest.BltFast(x, y, src, {srcRect.Left, srcRect.Top, srcRect.Left + w, srcRect.Top + h}, keyed);
}

void TScreen::DrawSpriteFrame(int x, int y, int srcX, int srcY, int w, int h, std::string_view picture, bool keyed,
                              bool alsoBack) {
  state_.DirtyRects.push_back({x, y, x + w, y + h});
  const media::TVDBitmap* pic = media_.FindPicture(picture);
  if (!pic || !pic->Surface || !Ready()) return;
  const media::TRect src{srcX, srcY, srcX + w, srcY + h};
  if (alsoBack) BltClippedAt(*pic->Surface, Back(), x, y, src, keyed);
  BltClippedAt(*pic->Surface, Work(), x, y, src, keyed);
}

void TScreen::DrawButton(TGEButton& button) {
  const TGEBitmap* image = Engine().FindBitmap(button.Image);
  if (!image) return;
  const int frame = ButtonFrame(button);
  const int fw = image->Width / button.NState;
  if (!media_.FindPicture(image->FileName)) return;
  DrawSpriteFrame(image->X, image->Y, fw * frame, 0, fw, image->Height, image->FileName, image->Transparent, true);
}

void TScreen::HideCursor() {
  // Only where a cursor picture is drawn by the program itself; the
  // pointer here is the window's own, so this restores nothing unless the
  // engine data names a bitmap after the cursor.
  if (!Engine().FindBitmap(runtime_->CursorName) || !Ready()) return;
  BltClipped(Back(), Work(),
             {state_.MousePos.X, state_.MousePos.Y, state_.MousePos.X + kCursorArea, state_.MousePos.Y + kCursorArea},
             false);
}

bool TScreen::ClockPosition(char seat, TScreenPoint& point) {
  switch (seat) {
    case 'A': point = {227, 208}; return true;
    case 'B': point = {411, 208}; return true;
    case 'C': point = {34, 505}; return true;
    default: return false;
  }
}

void TScreen::SetTurnClock(char seat) {
  const TDealRecord& d = game_.Deal;
  const bool client = game_.Flags.NetGame && !game_.Flags.IsGameHost;
  // A human whister moves the open passer's cards.
  auto humanWhister = [&] {
    for (char s : {'C', 'B', 'A'})
      if (GetSeatWhist(d, s) == kRoleWhister && game_.Seats.Kind(s) != kSeatComputer) return true;
    return false;
  };
  // On the machine that runs the game a computer seat playing for itself
  // leaves the clock where it is.
  const bool acts = client || game_.Seats.Kind(seat) == kSeatRemote || seat == 'C' || seat == kNoSeat ||
                    (GetSeatWhist(d, seat) == kRoleOpenPasser && seat == d.Mover && humanWhister()) ||
                    (d.Contract == kContractMisere && seat != d.Declarer &&
                     game_.Options.Options[GameOptions::kComputerCatchesMisere] == 0);
  if (!acts) return;
  TScreenPoint old{}, now{};
  const bool hadClock = ClockPosition(game_.Play.TurnClockSeat, old);
  const bool getsClock = ClockPosition(seat, now);
  game_.Play.ClockTicking = 0;
  const bool changed = seat != game_.Play.TurnClockSeat;
  const bool hidden = game_.Flags.InGameMenu || state_.Deactivated || !Ready();
  if (changed) {
    if (game_.Play.TurnClockSeat == 'C') media_.StopSound(kSoundClock);
    const bool sheet = SceneStacked("pylascene");
    // The clock leaves its old place, also when it goes to another seat.
    if (hadClock && !hidden && !(getsClock && sheet)) EraseClock(old);
    if (getsClock) {
      if (seat == 'C') {
        media_.SetSoundLooping(kSoundClock, true);
        media_.PlaySound(kSoundClock);
        game_.Play.ClockTicking = 1;
      }
      if (sheet) {
        game_.Play.TurnClockSeat = seat;
        RedrawScreen();
      } else if (!hidden) {
        HideCursor();
        for (media::TSurface* s : {&Work(), &Back(), &Primary()})
          media_.BltPicture(*s, now.X, now.Y, "bmp\\buttons\\clock", true);
        host_->Present();
      }
    }
  }
  game_.Play.TurnClockSeat = seat;
  if (game_.Flags.IsGameHost && game_.Flags.NetGame && changed) Broadcast(game_, kMsgTurnClock);
}

void TScreen::EraseClock(TScreenPoint at) {
  // The back surface holds the clock as well (it is drawn there, and the
  // composition draws it there): the screen is composed without the clock
  // on surfaces aside, and the clock's rectangle comes from there.
  if (!asideBack_) asideBack_ = media::TSurface::Create(kScreenWidth, kScreenHeight);
  if (!asideWork_) asideWork_ = media::TSurface::Create(kScreenWidth, kScreenHeight);
  struct TAside {
    TScreen& s;
    char seat;
    TAside(TScreen& screen) : s(screen), seat(screen.game_.Play.TurnClockSeat) {
      std::swap(s.media_.BackSurface, s.asideBack_);
      std::swap(s.media_.WorkSurface, s.asideWork_);
      s.game_.Play.TurnClockSeat = kNoSeat;
    }
    ~TAside() {
      std::swap(s.media_.BackSurface, s.asideBack_);
      std::swap(s.media_.WorkSurface, s.asideWork_);
      s.game_.Play.TurnClockSeat = seat;
    }
  };
  {
    TAside aside(*this);
    MakeBack();
  }
  const media::TRect r{at.X, at.Y, at.X + kClockWidth, at.Y + kClockHeight};
  for (media::TSurface* s : {&Back(), &Work(), &Primary()}) BltClipped(*asideWork_, *s, r, false);
  host_->Present();
}

}  // namespace zolvane
