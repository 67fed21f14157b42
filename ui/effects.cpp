// The screen's timed effects: the tile wipe that reveals a composed screen,
// the zoom that opens the pool sheet, a played card's flight onto the trick,
// and keeping the last frame of a face clip as the face.
//
// Each effect draws straight to the screen in steps timed on the game's
// clock and ends on the same picture however many of its steps were drawn.
#include "ui/effects.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "ui/screen.h"

namespace zolvane {

void RunEffectSteps(GameContext& game, int steps, const std::function<uint64_t(int)>& dueMs,
                    const std::function<void(int, int)>& show) {
  if (steps <= 0) return;
  if (!game.Clock) {
    show(0, steps - 1);
    return;
  }
  const uint64_t start = game.Clock->NowMs();
  int next = 0;  // the first step not drawn yet
  for (;;) {
    const uint64_t elapsed = game.Clock->NowMs() - start;
    int due = next;
    while (due < steps && dueMs(due) <= elapsed) ++due;
    if (due > next) {
      show(next, due - 1);
      next = due;
    }
    if (next == steps && elapsed >= dueMs(steps)) return;
    // Asleep until the next step (or the end) is due, or an event comes.
    if (game.Pump) game.Pump->PumpOrSleep(dueMs(next) - elapsed);
    else std::this_thread::yield();
  }
}

void RunEffectSteps(GameContext& game, int steps, uint64_t periodMs, const std::function<void(int, int)>& show) {
  RunEffectSteps(
      game, steps, [periodMs](int k) { return static_cast<uint64_t>(k) * periodMs; }, show);
}

namespace {

// The wipe: 40 x 40 tiles of 20 x 15 pixels, revealed one anti-diagonal a
// step from the bottom-right corner to the top-left one.
constexpr int kTileWidth = 20, kTileHeight = 15, kTiles = 40;
constexpr int kWipeSteps = 2 * kTiles - 1;
// The first half of the wipe waits more than 0 ms a step, the second more
// than 5 ms.
uint64_t WipeDueMs(int k) { return k <= kTiles ? k : kTiles + 6ull * (k - kTiles); }

// The zoom: 51 steps, more than 3 ms each, from the centre to the sheet.
constexpr int kZoomSteps = 51;
constexpr int kZoomStepMs = 4;
constexpr int kSheetHalfWidth = 136, kSheetHalfHeight = 194;

// The card flight: 51 steps of more than 2 ms; the card starts 7 px above
// the place it was last drawn at.
constexpr int kFlightSteps = 51;
constexpr int kFlightStepMs = 3;
constexpr int kFlightLift = 7;

int HalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

media::TRect Union(const media::TRect& a, const media::TRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// ---- The tile wipe -------------------------------------------------------------

void TScreen::Reveal() { RevealScreen(); }

void TScreen::RevealScreen() {
  if (state_.Deactivated) {
    MakeBack();
    return;
  }
  if (!Ready()) return;
  const TBusyUntilDone busy(game_);
  for (const auto& e : Engine().List(EKind::Buttons).Entries()) static_cast<TGEButton&>(*e).Active = false;
  for (auto& [name, button] : runtime_->ActiveButtons) button->Active = false;
  runtime_->HoveredButton = nullptr;
  HideCursor();
  // The composition leaves the clock out while input is held: it goes on
  // with the wipe.
  TScreenPoint clock;
  if (!game_.Flags.InGameMenu && game_.Flags.GameRunning && ClockPosition(game_.Play.TurnClockSeat, clock))
    media_.BltPicture(Work(), clock.X, clock.Y, "bmp\\buttons\\clock", true);

  auto tile = [this](int x, int y) { Primary().BltFast(x, y, Work(), {x, y, x + kTileWidth, y + kTileHeight}, false); };
  RunEffectSteps(game_, kWipeSteps, WipeDueMs, [&](int first, int last) {
    if (state_.Deactivated) return;
    for (int k = first; k <= last; ++k) {
      if (k < kTiles) {
        const int s = k + 1;  // growing from the bottom-right corner
        for (int i = 0; i < s; ++i) tile(kScreenWidth - kTileWidth * s + kTileWidth * i, 585 - kTileHeight * i);
      } else {
        const int s = kWipeSteps - k;  // shrinking toward the top-left corner
        for (int i = 0; i < s; ++i) tile(kTileWidth * i, kTileHeight * (s - 1) - kTileHeight * i);
      }
    }
    host_->Present();
  });
}

// ---- The pool sheet's zoom -------------------------------------------------------

void TScreen::ZoomIn() { ZoomInEffect(); }

void TScreen::ZoomInEffect() {
  if (state_.Deactivated || !Ready()) return;
  state_.SheetHighlightColor = kBgrBlue;
  // With the sheet stacked the composition writes it onto the back surface
  // (once: its smoothed text written twice would come out bolder than the
  // composed sheet); otherwise the sheet alone goes there.
  if (SceneStacked("pylascene")) MakeBack();
  else DrawPulya();
  {
    THoldInput hold(game_);
    RunEffectSteps(game_, kZoomSteps, kZoomStepMs, [&](int, int last) {
      if (state_.Deactivated) return;
      // Each rectangle holds the ones before it: the latest one is enough.
      const int hw = HalfEven(last * kSheetHalfWidth / 50.0);
      const int hh = HalfEven(last * kSheetHalfHeight / 50.0);
      if (hw <= 0 || hh <= 0) return;
      const media::TRect r{400 - hw, 300 - hh, 400 + hw, 300 + hh};
      Primary().BltFast(r.Left, r.Top, Back(), r, false);
      host_->Present();
    });
  }
  if (!game_.Pool.PendingSheetSound.empty()) {
    media_.PlaySound(game_.Pool.PendingSheetSound);
    game_.Pool.PendingSheetSound.clear();
  }
}

// ---- A card's flight -------------------------------------------------------------

void TScreen::MoveCardPicture(int x, int y, char rank, char suit) {
  if (game_.Flags.InGameMenu || state_.Deactivated || !Ready()) return;
  TGEBitmap* card = Engine().FindBitmap(CardPictureName(rank, suit, game_.Options.VideosOn()));
  if (!card) return;
  const double startX = card->X, startY = card->Y - kFlightLift;
  // The table without the flying card, on both surfaces.
  RedrawScreen();
  Work().BltFast(0, 0, Back(), {0, 0, kScreenWidth, kScreenHeight}, false);
  state_.HoldCardPositions = true;
  card->X = static_cast<int32_t>(startX);
  card->Y = static_cast<int32_t>(startY);
  const double dx = (x - startX) / (kFlightSteps - 1), dy = (y - startY) / (kFlightSteps - 1);
  {
    THoldInput hold(game_);
    RunEffectSteps(game_, kFlightSteps, kFlightStepMs, [&](int, int last) {
      const media::TRect old{card->X, card->Y, card->X + card->Width, card->Y + card->Height};
      card->X = HalfEven(startX + last * dx);
      card->Y = HalfEven(startY + last * dy);
      if (state_.Deactivated) return;
      const media::TRect now{card->X, card->Y, card->X + card->Width, card->Y + card->Height};
      BltClipped(Back(), Work(), old, false);
      media_.BltPicture(Work(), card->X, card->Y, card->FileName, true);
      PresentRect(Union(old, now));
    });
  }
  state_.HoldCardPositions = false;
}

// ---- Face windows ----------------------------------------------------------------

media::TVDBitmap* TScreen::FaceWindow(char seat, TScreenPoint& at) const {
  if (seat != 'A' && seat != 'B') return nullptr;
  const bool a = seat == 'A';
  const bool videos = game_.Options.VideosOn();
  const std::string character = std::to_string(game_.Seats.SeatCharacter[SeatIndex(seat)]);
  std::string name;
  if (BottomScene() == kMainScene) {
    name = (videos ? "bmp\\pic\\_face" : "bmp\\pic\\face") + character;
    at = {a ? 56 : 574, 54};
  } else {
    name = (videos ? "bmp\\pic\\_player" : "bmp\\pic\\player") + character;
    at = {a ? 35 : 423, 37};
  }
  return media_.FindPicture(name);
}

void TScreen::CaptureFace(char seat) {
  if (state_.Deactivated || !Ready()) return;
  TScreenPoint at;
  media::TVDBitmap* face = FaceWindow(seat, at);
  if (!face || !face->Surface) return;
  // What the screen shows there (the clip's last frame) becomes the face
  // until the pictures are loaded again.
  const int w = std::min({face->Width, face->Surface->Width(), kScreenWidth - at.X});
  const int h = std::min({face->Height, face->Surface->Height(), kScreenHeight - at.Y});
  if (w <= 0 || h <= 0) return;
  face->Surface->BltFast(0, 0, Primary(), {at.X, at.Y, at.X + w, at.Y + h}, false);
}

}  // namespace zolvane
