// The keyboard's way round the screen: which button holds the focus, where
// Tab and the arrows move it (by the buttons' places on the screen), the
// hovered card moved along a hand, a card put onto the discard or taken
// back, and the flash of a button the keyboard presses.
#include <algorithm>

#include "game/contract_steps.h"
#include "game/sounds.h"
#include "game/steps.h"
#include "ui/screen.h"

namespace zolvane {

namespace {

constexpr char kNoCard = '!';
// How long a flashed button stays lit.
constexpr uint32_t kFlashMs = 200;

// A card the keyboard can walk to: face up and ready in the hand.
bool Selectable(const TCard& c) { return (c.Flags & kCardChoosable) != 0 && c.Present(); }

struct TPlace {
  int X = 0, Y = 0;
};

}  // namespace

bool IsCardButtonName(std::string_view name) { return name.size() == 2 || (name.size() == 3 && name.front() == '_'); }

char TScreen::HandOfPlayer() const { return IsSeat(game_.Play.ControllableSeat) ? game_.Play.ControllableSeat : 'C'; }

bool TScreen::FocusCandidate(const TGEButton& b) const {
  if (!IsCardButtonName(b.Name)) return true;
  if (!game_.Flags.DecisionUp) return false;
  // A card takes the focus only from the hand the player holds: the other
  // card buttons are hidden faces or cards no longer in play.
  const char seat = HandOfPlayer();
  const std::string_view face = b.Name.size() == 3 ? std::string_view(b.Name).substr(1) : std::string_view(b.Name);
  if (b.Name.size() == 3 && !game_.Options.VideosOn()) return false;
  if (b.Name.size() == 2 && game_.Options.VideosOn()) return false;
  for (const TCard& c : game_.Deal.Hands[SeatIndex(seat)])
    if (c.Present() && c.Rank == face[0] && c.Suit == face[1]) return true;
  return false;
}

TGEButton* TScreen::FindActiveButton() {
  auto& list = runtime_->ActiveButtons;
  for (auto& [name, b] : list)
    if (b->Active && b->Enabled && FocusCandidate(*b)) return b;
  return list.empty() ? nullptr : list.back().second;
}

TGEButton* TScreen::FindNavButton(std::string_view text) {
  auto& list = runtime_->ActiveButtons;
  for (auto& [name, b] : list)
    if (FocusCandidate(*b) && b->Name.find(text) != std::string::npos) return b;
  return list.empty() ? nullptr : list.back().second;
}

namespace {

struct TCandidate {
  TGEButton* Button;
  int X, Y;
};

// The next place from (x0, y0): the same row onwards, else the nearest row
// beyond, else round to the first place. Forward is left to right and top
// to bottom, backward the mirror; the first of equals in list order wins.
TGEButton* PickNext(const std::vector<TCandidate>& all, int x0, int y0, bool forward) {
  const int s = forward ? 1 : -1;
  auto better = [&](const TCandidate& a, const TCandidate* best) {
    if (!best) return true;
    if (a.Y != best->Y) return s * a.Y < s * best->Y;
    return s * a.X < s * best->X;
  };
  const TCandidate* best = nullptr;
  for (const TCandidate& c : all)
    if (c.Y == y0 && s * c.X > s * x0 && better(c, best)) best = &c;
  if (!best)
    for (const TCandidate& c : all)
      if (s * c.Y > s * y0 && better(c, best)) best = &c;
  if (!best)
    for (const TCandidate& c : all)
      if (better(c, best)) best = &c;
  return best ? best->Button : nullptr;
}

}  // namespace

std::vector<TScreen::TFocusPlace> TScreen::FocusPlaces(bool cardsOnly) {
  std::vector<TFocusPlace> all;
  for (auto& [name, b] : runtime_->ActiveButtons) {
    if (!b->Enabled || !FocusCandidate(*b) || (cardsOnly && !IsCardButtonName(b->Name))) continue;
    const TGEBitmap* image = Engine().FindBitmap(b->Image);
    // A button waiting off the screen cannot hold a focus the player sees.
    if (!image || image->X < 0 || image->X >= kScreenWidth || image->Y < 0 || image->Y >= kScreenHeight) continue;
    all.push_back({b, image->X, image->Y});
  }
  return all;
}

TGEButton* TScreen::NextButton(const TGEButton* from, bool forward) {
  if (!from) return nullptr;
  const TGEBitmap* fromImage = Engine().FindBitmap(from->Image);
  if (!fromImage) return nullptr;
  std::vector<TCandidate> all;
  for (const TFocusPlace& p : FocusPlaces(false)) all.push_back({p.Button, p.X, p.Y});
  return PickNext(all, fromImage->X, fromImage->Y, forward);
}

void TScreen::WalkCardButtons(bool right) {
  std::vector<TCandidate> all;
  for (const TFocusPlace& p : FocusPlaces(true)) all.push_back({p.Button, p.X, p.Y});
  if (all.empty()) return;
  const TCard& hovered = game_.Play.HoveredCard;
  const TGEButton* from =
      hovered.Rank ? Engine().FindButton(CardPictureName(hovered.Rank, hovered.Suit, game_.Options.VideosOn()))
                   : nullptr;
  const TGEBitmap* at = from ? Engine().FindBitmap(from->Image) : nullptr;
  // Nothing hovered: the walk starts beyond the first card in its direction.
  const int x0 = at ? at->X : (right ? -1 : kScreenWidth);
  const int y0 = at ? at->Y : (right ? -1 : kScreenHeight);
  TGEButton* next = PickNext(all, x0, y0, right);
  if (!next) return;
  game_.Play.HoveredCard = CardOfButton(*next);
  DrawHand(HandOfPlayer());
  DrawCursorAt(state_.MousePos.X, state_.MousePos.Y);
  FlushDirtyRects();
}

TCard TScreen::CardOfButton(const TGEButton& b) const {
  const std::string_view face = b.Name.size() == 3 ? std::string_view(b.Name).substr(1) : std::string_view(b.Name);
  if (face.size() != 2) return TCard{};
  for (const TCard& c : game_.Deal.Hands[SeatIndex(HandOfPlayer())])
    if (c.Present() && c.Rank == face[0] && c.Suit == face[1]) return c;
  return TCard{};
}

TGEButton* TScreen::NextButtonForward(const TGEButton* from) { return NextButton(from, true); }
TGEButton* TScreen::NextButtonBackward(const TGEButton* from) { return NextButton(from, false); }

TCard TScreen::NextCard(bool right) {
  const char mover = game_.Deal.Mover;
  TCard result = MakeCard(kNoCard, kNoCard, 0);
  if (!IsSeat(mover)) return result;
  // Every card's place as the table draws it now.
  std::vector<TPlacedCard> placed = LayoutTable(CardTableOf(game_));
  auto placeOf = [&](const TCard& c, TPlace& at) {
    for (const TPlacedCard& p : placed)
      if (p.Owner == mover && p.Place == ECardPlace::Hand && p.Card.SameCard(c)) {
        at = {p.PictureX, p.PictureY};
        return true;
      }
    return false;
  };
  const TCard& hovered = game_.Play.HoveredCard;
  const TCard* hand = game_.Deal.Hands[SeatIndex(mover)];
  const int s = right ? 1 : -1;
  TPlace h, r;
  bool haveResult = false;
  if (hovered.Flags != 0 && placeOf(hovered, h)) {
    for (int i = 0; i < 12; ++i) {
      const TCard& c = hand[i];
      TPlace b;
      if (!Selectable(c) || c.SameCard(hovered) || !placeOf(c, b)) continue;
      // Nearest in the direction of travel: the same row first, then the
      // rows beyond.
      bool take = (!haveResult && b.Y == h.Y && s * b.X > s * h.X) || s * b.Y > s * h.Y;
      if (!take && haveResult)
        take = (b.Y == r.Y && s * b.X < s * r.X && s * b.X > s * h.X) || (s * b.Y > s * r.Y && s * b.X < s * r.X);
      if (take) {
        result = c;
        r = b;
        haveResult = true;
      }
    }
  }
  if (hovered.Flags == 0 && !haveResult) {
    // Nothing hovered: the first card of the hand in the direction of travel.
    for (int i = 0; i < 12; ++i) {
      const TCard& c = hand[i];
      TPlace b;
      if (!Selectable(c) || !placeOf(c, b)) continue;
      if (!haveResult || s * b.Y < s * r.Y || (b.Y == r.Y && s * b.X < s * r.X)) {
        result = c;
        r = b;
        haveResult = true;
      }
    }
  }
  return result;
}

TCard TScreen::NextCardRight() { return NextCard(true); }
TCard TScreen::NextCardLeft() { return NextCard(false); }

// The card comes by value: it may be the discard slot itself, which the
// take-back empties.
bool TScreen::DiscardCard(TCard card, char from) {
  GameFlags& f = game_.Flags;
  const char holder = game_.Play.ControllableSeat;
  const bool takingBack = game_.Waits.WaitCount == 1 && card.SameCard(game_.Deal.Discard[0]);
  // A network client's first discard has gone to the host already: it
  // cannot be taken back there, so it is not taken back here either.
  if (takingBack && f.IsNetClient) return false;
  if (f.IsNetClient) game_.Play.ChosenCard = card;
  if (!zolvane::DiscardCard(game_, card, from)) return false;
  if (takingBack) runtime_->CursorName = "curArrow";
  DrawHand(kTalonPlace);
  DrawHand(holder);
  DrawCursorAt(state_.MousePos.X, state_.MousePos.Y);
  FlushDirtyRects();
  return true;
}

bool TScreen::FlashButton(TGEButton& button) {
  if (state_.FlashActive) return false;
  const std::string name = button.Name;
  state_.FlashActive = true;
  button.Active = button.Pressed = true;
  media_.PlaySound(kSoundClick);
  HideCursor();
  if (!IsCardButtonName(name)) DrawButton(button);
  DrawCursorAt(state_.MousePos.X, state_.MousePos.Y);
  FlushDirtyRects();
  // Input that arrives meanwhile is held off: a second Enter would run the
  // button's command twice.
  PumpWait(game_, kFlashMs);
  state_.FlashActive = false;
  // The pause handled every event: the button may be gone with its scene.
  if (TGEButton* b = Engine().FindButton(name)) {
    b->Active = b->Pressed = false;
    if (!IsCardButtonName(name)) DrawButton(*b);
    FlushDirtyRects();
  }
  return true;
}

bool IsDecisionButtonName(std::string_view name) {
  for (std::string_view d :
       {"torg1game", "torg1pass", "torg1mizer", "endtorggame", "visttorgvi", "visttorgpass", "visttorgvist"})
    if (name == d) return true;
  return false;
}

void TScreen::PressByKey(TGEButton& button) {
  const std::string name = button.Name;
  const std::string action = button.PressAction;
  if (!FlashButton(button)) return;
  // A decision holds input off until its deal step has taken it, as its
  // click does.
  if (IsDecisionButtonName(name)) game_.Flags.InputBusy = 1;
  runtime_->RunAction(action);
}

}  // namespace zolvane
