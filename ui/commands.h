// The command interpreter: the one place where a decision or a menu choice
// takes effect. Its input is a short command line: a button's line from the
// engine data, a line a deal step writes to announce a computer's or a
// remote player's decision exactly as if the local user had pressed the
// button, or a line from the keys, the pool driver or the start-up.
//
// A line is a command word and, usually after a blank, an argument. The
// words are tried in a fixed order, each against the line's first
// characters exactly (letter case counts); no word begins another, so a
// line runs at most one branch. The argument is the part of the line the
// word takes (below), trimmed of blanks at both ends, and compared exactly.
//
//   "my"        the third character alone      offer dialog: 0 all yours,
//                                              1 all mine, 2 own game
//   "torg1"     the rest                       bidding panel
//   "endt"      the rest                       final contract
//   "vistt"     the rest                       whist, half-whist or pass
//   "setupok"   none                           settings closed
//   "opent"     the rest                       open or closed play
//   "enterok"   none                           login / registration OK
//   "logerrok"  none                           nothing
//   "pylat"     none                           pool sheet shown or hidden
//   "okrec"     none                           records closed
//   "start"     the rest, "0".."5"             start menu: join the club,
//                                              new game, records, settings,
//                                              about, exit
//   "game"      characters 5 and 6, "0" "1"    in-game menu: back, leave
//   "chose"     characters 6..15               chooser: prev, next, ok
//   "modal"     the rest, its first character  a form's answer 0 yes,
//                                              1 no, 2 ok
//
// The decisions of a deal ("my", "torg1", "endt", "vistt", "opent", "pylat",
// "modal") are the deal's own commands (game/deal_commands.h); the menus,
// the club, the settings and the chooser are here. A line no word matches,
// or a word with an argument no branch knows, changes nothing and leaves one
// line in the diagnostic log; nothing a line does ends the program by an
// exception. "chose ok" on the chooser's second page plays the whole pool
// inside the call, and every message form waits in a nested loop, so further
// lines arrive while a line runs.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "game/club_files.h"

namespace zolvane {

class TScreen;
struct GameContext;
struct TScreenState;

class TCommandInterpreter {
 public:
  explicit TCommandInterpreter(TScreen& screen);
  TCommandInterpreter(const TCommandInterpreter&) = delete;
  TCommandInterpreter& operator=(const TCommandInterpreter&) = delete;

  void DoCommand(std::string_view line);

  // Leaving the program: "start 5" answered yes, and "game 1" answered yes
  // in a network game. The shell connects it to the window's close, which
  // ends the program in order; unset, the answer changes nothing.
  std::function<void()> QuitHook;
  // The network host's series of pools ("start 1" on the host: a pool, the
  // question "Начать новую игру ?", the table reset, again until No). The
  // network dispatch connects it; unset, "start 1" on a host only notes it.
  std::function<void()> HostPoolLoop;
  // PBKDF2 iterations for passwords hashed at registration and renewed at
  // login (tests lower it to the smallest the club file accepts).
  uint32_t ClubHashRounds = kClubHashRounds;

  // The command words in the order they are tried.
  static std::span<const std::string_view> Words();

 private:
  // One word's branch; false when it knows no such argument.
  bool Run(std::string_view word, std::string_view arg);
  // The menus: settings, records, about, exit, the in-game menu.
  void SetupOk();
  void OkRec();
  bool Start(std::string_view arg);
  void ShowRecords();
  void ShowSetup();
  void ShowAbout();
  void AskExit();
  bool Game(std::string_view arg);
  void LeaveGame();
  // The club: new game, joining, the login scene's OK.
  void NewGame();
  void JoinClub();
  void EnterOk();
  void ShowLoginScene();
  void LoginSucceeded();
  void Register();
  // The opponent chooser.
  bool Chose(std::string_view arg);
  void SetChooserButtons();
  void StartPool();
  void EndPool();

  // The steps every screen change is made of.
  void Close();
  void Open();
  void Sync();
  void Redraw();
  void Compose();
  void Wipe();
  // A message form over the current screen; UTF-8 texts. The answer, or 0
  // when the pool was abandoned while it was up.
  int32_t Form(int32_t size, uint32_t buttons, std::string_view text, std::string_view title, bool overCurrent = true);
  // The red error look of the next form.
  void ErrorColours();
  // The menu the settings and records return to: the in-game menu while a
  // pool runs, else the start menu.
  const char* MenuScene() const;
  void Quit();
  bool NetClient() const;
  bool NetHost() const;

  TScreen& screen_;
  GameContext& game_;
  TScreenState& state_;
};

}  // namespace zolvane
