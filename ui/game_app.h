// The program's objects and their life: the game context with the AI
// library, the media layer, the screen and the main window, wired together,
// from the create handler to the ordered end.
//
// Single play: StartSinglePlay() runs the create handler (the settings, the
// volumes, the font, the rule options, the picture archive) and shows the
// window, whose intro then runs in the event loop (logo clip, splash, music,
// the wait for the player) and ends in InitGame() (the player files, the
// engine data, the screen's surfaces, the sixteen sounds, the start menu).
// The network road (ui/net_startup.h) runs the create handler and reads the
// engine data before its set-up dialog, so that an installation without its
// data ends there as single play does, and takes Start() once the players
// have agreed: the rest without the intro, at once.
//
// Every end of the program goes through the window's Quit(status) and so
// through FormClose(status): the menus' quit, Alt+F4, the desktop's close,
// a signal, a start-up that failed, the network game's end, an error that
// reached the guard of the event loop's entries. It gives
// back what the start-up took, in order (the font, the desktop's hold, the
// music, the clips, the engine data, the pictures, sounds and surfaces, the
// archive, then what the program holds until its exit: the AI library and
// the single-instance lock), writes the settings and ends the process with
// the status. It never returns into the game: a pool under way is not
// unwound, it simply ends with the program. So whatever a caller deep in
// the stack would give back on its way out is handed to the ordered end
// beforehand (HoldUntilExit, LeaveNetworkGame).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event_guard.h"
#include "game/context.h"
#include "media/event_pump.h"
#include "media/media.h"
#include "media/music.h"
#include "ui/game_sounds.h"
#include "ui/main_window.h"
#include "ui/reaction_screen.h"
#include "ui/reactions.h"
#include "ui/screen.h"
#include "ui/settings.h"

namespace zolvane {

// How the program ends.
enum TExitStatus : int {
  kExitQuit = 0,            // the player quit
  kExitFault = 1,           // an error inside the game ended it
  kExitNoData = 2,          // the data folder holds no game data
  kExitDamagedData = 3,     // an archive or the engine data cannot be read
  kExitNoAi = 4,            // the computer players' library cannot be loaded
  kExitNoDisplay = 5,       // the screen cannot be set up
  kExitAlreadyRunning = 6,  // another copy of the game runs
};
// A signal that ended the program in order: 128 + its number.
constexpr int SignalExitStatus(int signo) { return 128 + signo; }

// Raised when the game cannot start; what() is the message for the player.
class StartupError : public std::runtime_error {
 public:
  explicit StartupError(const std::string& what, int status = kExitDamagedData)
      : std::runtime_error(what), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

// Tells the player why the game cannot start: always on standard error,
// and in a message box when one can be seen (a real screen, and not the
// tests' fast switch, under which nothing may wait for a click).
void ReportStartupFailure(const std::string& text);

// The game's fonts: "Tmk.ttf" of the data folder answers to the screens'
// "PresentScript", Liberation Sans to "Arial Cyr" (the pool sheet). False
// when the font file cannot be loaded (text then falls back to a default
// face). fontId as media::LoadGameFont takes it.
bool InstallScreenFonts(const std::filesystem::path& dataDir, int* fontId = nullptr);

struct TGameAppOptions {
  std::filesystem::path DataDir;       // empty: the media layer's default
  std::filesystem::path UserDataDir;   // empty: $XDG_DATA_HOME/zolvane
  std::filesystem::path SettingsFile;  // empty: the program's own settings
  bool Fast = false;                   // every effect and timer ends at once
  bool ShowWindow = true;
  // The shuffle's seeds count up from this one (tests that must deal the
  // same cards every run); none: from the secure random source.
  std::optional<uint32_t> Seed;
};

class TGameApp {
 public:
  // ai may be null (the computer seats then fall back as on a failing library).
  TGameApp(IAi* ai, const TGameAppOptions& options);
  ~TGameApp();
  TGameApp(const TGameApp&) = delete;
  TGameApp& operator=(const TGameApp&) = delete;

  // ---- The program's life ----
  // Single play: the create handler and the window shown; the intro goes
  // on in the event loop. A failure is reported and ends the program.
  void StartSinglePlay();
  // After FormCreate(), everything up to a ready game at once, without the
  // intro (the network road). Throws StartupError.
  void Start();
  // The create handler: the window's cursors and caption, the settings,
  // the volumes, the font, the rule options, the picture archive. Throws
  // StartupError.
  void FormCreate();
  // The game's start-up: every call renews the in-game menu's stack (not
  // while the menu is up), the shuffle's seed and the login's typing; the
  // first also reads the player files, the engine data, sets up the
  // screen and the sounds and, in single play, shows the start menu.
  // Throws StartupError.
  void InitGame();
  // The engine data of "engine.res", read once (by the game's start-up, or
  // before it on the network road); the picture archive is open again
  // afterwards. Throws StartupError.
  void LoadEngineData();
  // Tells the player, once, what the start-up found wrong with the records
  // file (a form over the start menu); nothing when all was well.
  void TellRecordsNotice();
  // Frees the engine data, the form lines and the media layer.
  void DoneGame();
  // The ordered end (see above), then ExitProcess(status). Runs once.
  void FormClose(int status);
  // A signal asked the program to end.
  void QuitBySignal(int signo);
  // Tells the player why the start-up failed, then ends with its status.
  void FailStartup(const StartupError& e);

  // Something the program holds until its end (the AI library, the
  // single-instance lock): released by FormClose, the last held first.
  void HoldUntilExit(std::string what, std::function<void()> release);
  // Ends the process; by default at once with the status, after standard
  // output is flushed (tests put a recorder here).
  std::function<void(int status)> ExitProcess;
  // The network road's part of the end: the other players are told that
  // this one leaves and the session closes (the network start-up sets it
  // while its session is open); called first thing by FormClose.
  std::function<void()> LeaveNetworkGame;
  // What every timer, slot and posted call of the program runs under: a
  // failure is noted on standard error and in the log, and the program
  // ends in order with kExitFault.
  const TEventGuard& Guard() const { return guard_; }
  bool Closed() const { return closed_; }
  int ExitStatus() const { return exitStatus_; }
  // What FormClose gave back, in its order (tests read it).
  const std::vector<std::string>& ReleaseLog() const { return releaseLog_; }

  GameContext& Game() { return game_; }
  media::TMediaContext& Media() { return media_; }
  TScreen& Screen() { return *screen_; }
  TForm1& Window() { return *window_; }
  TReactions& Reactions() { return *reactions_; }
  TScreenReactions& Faces() { return *faces_; }
  media::TMusicPlayer& Music() { return *music_; }
  TSettingsStore& Settings() { return *settings_; }
  const TGameAppOptions& Options() const { return options_; }
  bool FontInstalled() const { return fontId_ >= 0; }

 private:
  void Released(std::string what);
  // "graphics.res" open as the archive of the pictures. Throws StartupError.
  void OpenPictureArchive();

  TGameAppOptions options_;
  TEventGuard guard_;
  GameContext game_;
  media::TMediaContext media_;
  TGameSounds sounds_{media_};
  TQtEventPump pump_;
  TFastClock fastClock_;
  std::unique_ptr<IRandom> seededRandom_;
  std::unique_ptr<TSettingsStore> settings_;
  std::unique_ptr<TForm1> window_;
  std::unique_ptr<TScreen> screen_;
  std::unique_ptr<media::TMusicPlayer> music_;
  std::unique_ptr<TScreenReactions> faces_;
  std::unique_ptr<TReactions> reactions_;
  struct THeld {
    std::string What;
    std::function<void()> Release;
  };
  std::vector<THeld> held_;
  std::vector<std::string> releaseLog_;
  int fontId_ = -1;
  bool engineLoaded_ = false;
  bool closed_ = false;
  int exitStatus_ = kExitQuit;
};

}  // namespace zolvane
