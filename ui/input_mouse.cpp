// The mouse: a press picks the login field, sets a volume bar, lifts the
// card under it and holds the button down; a move keeps the pointer's
// picture, the hovered card and the lit button in step; a release ends a
// click wait, discards or plays the card under it, or runs the button's
// command. A press and its release are paired: a second press before the
// release, or a release without a press, does nothing.
#include <algorithm>

#include "game/sounds.h"
#include "game/tricks.h"
#include "ui/screen.h"

namespace zolvane {

namespace {

// The offer dialog's rectangle, edges included: a release outside leaves it.
bool InOfferDialog(int x, int y) { return x >= 260 && x <= 541 && y >= 249 && y <= 427; }

bool Selectable(const TCard& c) { return (c.Flags & kCardChoosable) != 0; }

}  // namespace

// A card the player may lift or pick: one of the hand it controls, or, while
// the player discards, one at the talon place.
static bool PlayerCard(const GameContext& g, const TCardHit& hit) {
  const char holder = g.Play.ControllableSeat;
  if (hit.Owner == 0 || hit.Card.Rank == 0) return false;
  if (hit.Owner == holder && IsSeat(holder) && Selectable(hit.Card)) return true;
  return hit.Owner == kTalonPlace && g.Play.DiscardMode && holder == 'C';
}

void TScreen::SceneMouseDown(int x, int y, bool left) {
  // While a button flashes its command comes first: the press is not
  // taken, so its release does nothing either.
  if (state_.FlashActive || state_.SceneMouseHeld) return;
  state_.SceneMouseHeld = left;
  if (!left) return;
  if (SceneStacked("enterscene") && x > 364 && x < 549) {
    const int field = y >= 227 && y <= 259 ? 1 : y >= 294 && y <= 325 ? 2 : 0;
    if (field) {
      state_.LoginField = field;
      RedrawScreen();
    }
  }
  if (!game_.Flags.GameReady) return;
  // The volume bars are live only while the settings screen shows: a
  // notice that takes its place (a player left) keeps its own clicks.
  if (state_.SetupShown && runtime_->TopSceneName() == "setupscene" && x > 340 && x < 550) {
    const bool sound = y > 242 && y < 264;
    const bool music = y > 306 && y < 330;
    if (sound || music) {
      const int32_t v = std::min((x - 340) / 10, 20);
      int32_t& volume = sound ? state_.SoundVolume : state_.MusicVolume;
      if (v != volume) {
        volume = v;
        if (volumeChanged_) volumeChanged_(music, v);
      }
      RedrawScreen();
      return;
    }
  }
  const TObjectHit under = runtime_->ObjectAtPoint(x, y);
  // The cards lift only on the bare table: under a menu, a form or the
  // sheet they are not there to take.
  PlayState& p = game_.Play;
  if (TableOnTop()) {
    const TCardHit hit = CardAtPoint(x, y);
    if (PlayerCard(game_, hit)) {
      if (!p.BusyCursor && !(p.HoveredCard.SameCard(hit.Card) && p.HoveredCard.Flags != 0)) SetHoveredCard(hit.Card);
    } else if (p.HoveredCard.Rank != 0) {
      SetHoveredCard(TCard{});
    }
  }
  if (under.Button) {
    under.Button->Pressed = true;
    if (!IsCardButtonName(under.Button->Name)) DrawButton(*under.Button);
    DrawCursorAt(x, y);
    FlushDirtyRects();
    media_.PlaySound(kSoundClick);
  }
}

void TScreen::SceneMouseMove(int x, int y) {
  HideCursor();
  const GameFlags& f = game_.Flags;
  PlayState& p = game_.Play;
  const bool clickWait = p.WaitClickMode && !f.InGameMenu;
  const bool remoteWait = p.RemoteWait && !p.WaitClickMode && !f.InGameMenu;
  std::string cursor;
  if (clickWait) cursor = "curHand";
  if (remoteWait) cursor = "curClock";
  if (p.BusyCursor) cursor = "curClock";
  if (game_.SceneStack.size() > 1 || BottomScene() != kMainScene) cursor = "curArrow";

  const TObjectHit under = runtime_->ObjectAtPoint(x, y);
  if (TableOnTop()) {
    const TCardHit hit = CardAtPoint(x, y);
    if (PlayerCard(game_, hit) && f.DecisionUp && !p.BusyCursor) {
      cursor = "curHand";
      if (!(p.HoveredCard.SameCard(hit.Card) && p.HoveredCard.Flags != 0)) SetHoveredCard(hit.Card);
    } else {
      if (!clickWait && !remoteWait && !p.BusyCursor) cursor = "curArrow";
      if (p.HoveredCard.Rank != 0) SetHoveredCard(TCard{});
    }
  }

  // The lit state follows the pointer; a held button stays down only while
  // the pointer is on it.
  const bool wasActive = under.Button && under.Button->Active;
  for (auto& [name, b] : runtime_->ActiveButtons) {
    b->Active = false;
    if (b->Enabled) b->Pressed = b->Pressed && under.Button && under.Button->Name == b->Name;
  }
  runtime_->CursorName = cursor;
  state_.MousePos = {x, y};

  if (TGEButton* b = under.Button) {
    const std::string name = b->Name;
    // The pointer has just come onto it (and it did not hold the focus).
    if (b->Enabled && !wasActive) runtime_->RunAction(b->ActiveAction);
    if (TGEButton* now = Engine().FindButton(name)) {
      if (now->Enabled) now->Active = true;
      if (!IsCardButtonName(name)) {
        if (TGEButton* old = runtime_->HoveredButton; old && old != now) DrawButton(*old);
        runtime_->HoveredButton = now;
        DrawButton(*now);
        DrawCursorAt(x, y);
        FlushDirtyRects();
      }
    }
  } else if (under.None()) {
    if (TGEButton* old = runtime_->HoveredButton) DrawButton(*old);
    DrawCursorAt(x, y);
    FlushDirtyRects();
    runtime_->HoveredButton = nullptr;
  }
  host_->SetWindowCursor(CursorImageName(runtime_->CursorName));
}

void TScreen::SceneMouseUp(int x, int y, bool left) {
  if (!left || !state_.SceneMouseHeld) return;
  state_.SceneMouseHeld = false;
  if (state_.FlashActive) return;
  GameFlags& f = game_.Flags;
  PlayState& p = game_.Play;
  if (SceneStacked("myscene") && !InOfferDialog(x, y)) {
    SceneKey('N');
    return;
  }
  if (!f.InGameMenu && p.WaitClickMode && p.ClickAwaited[SeatIndex('C')] && game_.SceneStack.size() == 1) {
    if (p.BusyCursor) return;
    CompleteClick(game_, 'C');
    if (!game_.Pool.SettlementRunning) {
      if (f.IsGameHost && !f.IsNetClient) SetTurnClock(kNoSeat);
      if (p.RemoteWait || p.BusyCursor) SetCursor("curClock");
      else if (game_.Waits.WaitCount == 0) SetCursor("curArrow");
      DrawCursorAt(x, y);
      FlushDirtyRects();
    }
    return;
  }
  // A card is played or discarded only from the bare table; the menu, a
  // form or the sheet over it take the click for their own buttons.
  if (f.GameReady && !p.BusyCursor && TableOnTop()) {
    BuildHitMap();
    const TCardHit hit = CardAtPoint(x, y);
    const TCard hovered = p.HoveredCard;
    bool taken = false;
    if (p.DiscardMode && PlayerCard(game_, hit)) {
      taken = DiscardCard(hit.Card, hit.Owner);
    } else if (p.CardChoiceMode && hit.Owner == p.ControllableSeat && PlayerCard(game_, hit)) {
      taken = PickCard(game_, hit.Card);
    }
    p.HoveredCard = TCard{};
    if (!taken && hovered.Rank != 0) SetHoveredCard(TCard{});
  }
  const TObjectHit under = runtime_->ObjectAtPoint(x, y);
  if (TGEButton* b = under.Button) {
    const std::string name = b->Name;
    const std::string action = b->PressAction;
    b->Pressed = false;
    // A decision holds input off until its deal step has taken it.
    if (IsDecisionButtonName(name)) f.InputBusy = 1;
    if (!IsCardButtonName(name)) DrawButton(*b);
    DrawCursorAt(x, y);
    FlushDirtyRects();
    runtime_->RunAction(action);
    if (TGEButton* again = Engine().FindButton(name)) again->Active = false;
    // What the command drew of its own (a bid panel's new bid) is shown
    // now, not at the next move of the pointer.
    FlushDirtyRects();
  }
}

}  // namespace zolvane
