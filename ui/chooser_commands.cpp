// The opponent chooser: page 1 picks the character of the left opponent
// (seat A), page 2 that of the right one (seat B); "prev" is the stronger
// character, "next" the weaker. With videos on two opponents may not share a
// character, since each has its own clips. OK on page 2 plays the pool.
#include <string_view>

#include "game/pool_driver.h"
#include "ui/commands.h"
#include "ui/screen.h"

namespace zolvane {

namespace {

constexpr int kStrongest = 4;

struct TChooser {
  int a;
  int b;
  bool videos;
  // A character seat B may take.
  bool Allowed(int c) const { return !(videos && c == a); }
};

void Prev(TChooser& c, int page) {
  if (page == 1) {
    if (c.a < kStrongest) ++c.a;
  } else if (c.b < kStrongest) {
    // Skip over seat A's character; at the top there is nothing to skip to.
    if (c.videos && c.a == c.b + 1) {
      if (c.b <= kStrongest - 2) c.b += 2;
    } else {
      ++c.b;
    }
  }
}

void Next(TChooser& c, int page) {
  if (page == 1) {
    if (c.a > 0) --c.a;
  } else if (c.b > 0) {
    if (c.videos && c.a == c.b - 1) {
      if (c.b >= 2) c.b -= 2;
    } else {
      --c.b;
    }
  }
}

}  // namespace

void TCommandInterpreter::SetChooserButtons() {
  const TChooser c{game_.Seats.SeatCharacter[0], game_.Seats.SeatCharacter[1], game_.Options.VideosOn()};
  bool stronger = false, weaker = false;
  if (state_.ChooserPage == 1) {
    stronger = c.a < kStrongest;
    weaker = c.a > 0;
  } else {
    for (int k = c.b + 1; k <= kStrongest; ++k) stronger = stronger || c.Allowed(k);
    for (int k = 0; k < c.b; ++k) weaker = weaker || c.Allowed(k);
  }
  screen_.SetButtonEnabled("chprev", stronger);
  screen_.SetButtonEnabled("chnext", weaker);
}

bool TCommandInterpreter::Chose(std::string_view arg) {
  if (arg != "prev" && arg != "next" && arg != "ok") return false;
  // Only the chooser's own lines: anywhere else "ok" would reset the table
  // under a running pool.
  const int page = state_.ChooserPage;
  if (screen_.BottomScene() != "choosescene" || (page != 1 && page != 2)) {
    Diagnose(game_, "Chooser line off the chooser: chose " + std::string(arg));
    return true;
  }
  TChooser c{game_.Seats.SeatCharacter[0], game_.Seats.SeatCharacter[1], game_.Options.VideosOn()};
  if (arg == "ok") {
    if (page == 2) return StartPool(), true;
    game_.Reactions->PlayReaction(kReactOpponentChosen, "a", 'A');
    state_.ChooserPage = 2;
    c.b = c.a + 1 == kStrongest + 1 ? 0 : c.a + 1;
    game_.Seats.SeatCharacter[1] = static_cast<uint8_t>(c.b);
    SetChooserButtons();
    Sync();
    Compose();
    Wipe();
    Redraw();
    return true;
  }
  if (arg == "prev") Prev(c, page);
  else Next(c, page);
  game_.Seats.SeatCharacter[0] = static_cast<uint8_t>(c.a);
  game_.Seats.SeatCharacter[1] = static_cast<uint8_t>(c.b);
  SetChooserButtons();
  Sync();
  Redraw();
  return true;
}

void TCommandInterpreter::StartPool() {
  SeatTables& seats = game_.Seats;
  SetRecordNameUtf8(game_.Pool.SeatRecords[0], SkillName(seats.SeatCharacter[0]));
  SetRecordNameUtf8(game_.Pool.SeatRecords[1], SkillName(seats.SeatCharacter[1]));
  game_.Reactions->PlayReaction(kReactOpponentChosen, "a", 'B');
  ResetPoolAndTable(game_);
  game_.Flags.GameRunning = 1;
  // Back to the start menu however the pool ends: played out, left from
  // the in-game menu, or cut short by a failure.
  struct TBackToMenu {
    TCommandInterpreter& self;
    ~TBackToMenu() {
      try {
        self.EndPool();
      } catch (...) {
      }
    }
  } back{*this};
  PlayPool(game_);
}

void TCommandInterpreter::EndPool() {
  state_.ResultClipPlaying = false;
  game_.Play.TurnClockSeat = kNoSeat;
  game_.Flags.GameRunning = 0;
  game_.Flags.InGameMenu = 0;
  game_.SavedSceneStack.clear();
  ClearDeal(game_.Deal);
  game_.SceneStack = {"startscene", "startmenuscene"};
  Sync();
  Redraw();
}

}  // namespace zolvane
