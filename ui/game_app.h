// The program's objects and their start-up: the game context with the AI
// library, the media layer, the screen and the main window, wired together.
//
// Start-up order: the window's media (surfaces, sound), the game's fonts,
// the engine data, the sixteen sounds, the picture archive, the player
// files, then the start screen.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <QTimer>

#include "game/context.h"
#include "media/media.h"
#include "media/music.h"
#include "ui/reaction_screen.h"
#include "ui/reactions.h"
#include "ui/main_window.h"
#include "ui/qt_pump.h"
#include "ui/screen.h"
#include "ui/settings.h"

namespace zolvane {

// Raised when the game cannot start; what() is the message for the player.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game's fonts: "Tmk.ttf" of the data folder answers to the screens'
// "PresentScript", Liberation Sans to "Arial Cyr" (the pool sheet). False
// when the font file cannot be loaded (text then falls back to a default
// face).
bool InstallScreenFonts(const std::filesystem::path& dataDir);

struct TGameAppOptions {
  std::filesystem::path DataDir;      // empty: the media layer's default
  std::filesystem::path UserDataDir;  // empty: $XDG_DATA_HOME/zolvane
  std::filesystem::path SettingsFile; // empty: the program's own settings
  bool Fast = false;                  // every effect and timer ends at once
  bool ShowWindow = true;
};

class TGameApp {
 public:
  // ai may be null (the computer seats then fall back as on a failing library).
  TGameApp(IAi* ai, const TGameAppOptions& options);
  ~TGameApp();
  TGameApp(const TGameApp&) = delete;
  TGameApp& operator=(const TGameApp&) = delete;

  // Everything up to the start screen. Throws StartupError.
  void Start();

  GameContext& Game() { return game_; }
  media::TMediaContext& Media() { return media_; }
  TScreen& Screen() { return *screen_; }
  TForm1& Window() { return *window_; }
  TReactions& Reactions() { return *reactions_; }
  media::TMusicPlayer& Music() { return *music_; }
  TSettingsStore& Settings() { return *settings_; }

 private:
  TGameAppOptions options_;
  GameContext game_;
  media::TMediaContext media_;
  TQtEventPump pump_;
  TFastClock fastClock_;
  std::unique_ptr<TSettingsStore> settings_;
  std::unique_ptr<TForm1> window_;
  std::unique_ptr<TScreen> screen_;
  std::unique_ptr<media::TMusicPlayer> music_;
  std::unique_ptr<TScreenReactions> faces_;
  std::unique_ptr<TReactions> reactions_;
  // The bubbles' timers and the music's restart, looked at ten times a second.
  QTimer ticks_;
};

}  // namespace zolvane
