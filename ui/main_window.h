// The game's main window: borderless, full screen and black, seeing every
// key first. It shows the primary surface of the screen scaled to fit,
// with black bars where the window's shape differs from 800 x 600, and hands
// the keys and the mouse to the screen's input handlers behind the guards
// that keep input out of a step that is running.
//
// It also runs the program's life around the game: the intro on its 50 ms
// timer (the logo clip, the splash with the music, the wait for the player),
// the switch away from the game and back (full screen left and taken again,
// music and clips paused and played on, every picture of the screen loaded
// afresh), the idle reaction of the opponents, the bubbles' and the music's
// timers, the mouse cursors and the close.
//
// Until the game's start-up has run the window shows an intro picture of
// its own (black, the logo's frames, the splash); from then on the screen's
// primary surface.
#pragma once

#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "base/event_guard.h"
#include "media/surface.h"
#include "ui/cursors.h"
#include "ui/screen.h"
#include "ui/system_lock.h"

namespace zolvane {

namespace media {
class TClipPlayer;
class TMusicPlayer;
}  // namespace media
class TReactions;

// The intro's states, in the order they normally come. The numbers are the
// ones the test driver's state line shows (the logo's start came last).
enum class TIntroState : int32_t {
  NotBegun = 0,     // the first tick is still to come
  LogoStarted = 6,  // the logo clip was just started
  LogoPlaying = 1,  // the logo clip plays (the window is still blank)
  LogoDone = 2,     // the logo clip is to be closed
  SplashDue = 3,    // splash and music are to be shown
  SplashShown = 4,  // the splash waits for the player
  GameStarted = 5,  // the game's start-up runs or has run
};

inline constexpr int kIntroTickMs = 50;
inline constexpr int kIdleReactionMs = 80000;
inline constexpr int kBlinkMs = 500;
inline constexpr int kMediaTickMs = 100;

// The program's parts the window works with; the program fills them in
// (ui/game_app.h), tests fill in what they look at.
struct TWindowParts {
  media::TClipPlayer* MPAvi = nullptr;        // the logo clip and the reaction clips
  media::TMusicPlayer* MIDI = nullptr;        // the background music
  TReactions* Reactions = nullptr;            // the bubbles' timers
  std::filesystem::path DataFolder;           // "logo.avi", "Music.mid", the cursors
  std::function<void()> InitGame;             // the game's start-up (intro state 5)
  std::function<void(int status)> FormClose;  // the program's ordered end
  // What the window's timers, slots and input handlers run under (none:
  // the window's own, which only notes a failure in the log).
  const TEventGuard* Guard = nullptr;
};

class TForm1 : public QWidget, public IScreenHost {
  Q_OBJECT
 public:
  explicit TForm1(media::TMediaContext* media = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  // The screen the input goes to (none: keys only close the window).
  void SetScreen(TScreen* screen) { screen_ = screen; }
  void SetParts(TWindowParts parts) { parts_ = std::move(parts); }
  // Every timer and effect ends at once (the fast switch): the intro steps
  // every millisecond.
  void SetFast(bool fast);

  // ---- The window's life (all flags start clear but BeforeIntro) ----
  TIntroState IntroState() const { return introState_; }
  // The intro is to run from its first step (the game's create handler).
  void RestartIntro() { introState_ = TIntroState::NotBegun; }
  // No intro: the game is taken as started (the network road).
  void SkipIntro() {
    introState_ = TIntroState::GameStarted;
    beforeIntro_ = false;
  }
  void SetIntroStateForTest(TIntroState state) { introState_ = state; }
  // The intro has not begun: its first step, or the game's start-up, ends this.
  bool BeforeIntro() const { return beforeIntro_; }
  // The close has begun: no event is handled any more.
  bool Closing() const { return closing_; }
  void BeginClosing() { closing_ = true; }
  void SetClosingForTest(bool closing) { closing_ = closing; }
  // A repaint raised (the media may be broken).
  bool PaintFailed() const { return paintFailed_; }
  char IdleSeat = 'A';  // the opponent whose idle reaction comes next

  // The window's part of the create handler: the cursors of the data
  // folder, the game's caption, the window's cursor, the switch-away handler.
  void FormCreate();
  // The window is shown: starts the intro (once: a window shown again after
  // a minimise does not start it again).
  void FormShow();
  // One step of the intro.
  void Timer3Timer();
  // The logo clip's next frame, while the logo plays.
  void LogoTick();
  // AppDeactivate and AppRestore answer the switches from here on (the
  // intro's first step does this, the network road at its start).
  void InstallSwitchHandlers() { switchHandlers_ = restoreHandler_ = true; }
  // Switching away from the game and back.
  void AppDeactivate();
  void AppRestore();
  // Full screen, in front, with the desktop's screen saver held off.
  void SetVideoMode();
  void LockSystem(bool lock);
  // The desktop's own look again: out of full screen (and hidden).
  void RestoreDesktop();
  // Every way out of the program (the menus, Alt+F4, the desktop's close,
  // a signal, a start-up that failed, a failure inside the game): the
  // close is allowed, a failed repaint no longer holds back the clean-up,
  // and the window closes, which ends the program in order with the status.
  void Quit(int status = 0);
  // The close of the window: taken once Quit allowed it, then the program ends
  // in order with the status.
  void Close(int status = 0);
  bool FormCloseQuery() const { return quitAllowed_; }
  // Stops every timer of the window (the close).
  void StopTimers();

  // ---- Timers ----
  void WaitTimeTimer();  // the idle reaction (80 s while the player has to act)
  void Timer5Timer();    // the text cursor's blink
  void MediaTick();      // the bubbles' timers and the music's restart
  bool IdleTimerRunning() const { return waitTime_.isActive(); }
  bool BlinkTimerRunning() const { return timer5_.isActive(); }
  bool IntroTimerRunning() const { return timer3_.isActive(); }

  bool Deactivated() const;
  // What the window shows: the intro's picture until the game's start-up,
  // then the screen's primary surface (null before it exists).
  media::TSurface& IntroSurface() { return *introSurface_; }
  const media::TSurface* ShownSurface() const;
  // The cursor image the window shows now ("" for Qt's own arrow).
  const std::string& CursorImage() const { return cursorImage_; }
  const TWindowCursors& Cursors() const { return cursors_; }
  const TSystemLock& SystemLock() const { return systemLock_; }

  // Where the 800 x 600 screen lies in the window.
  QRect ScreenRect() const;
  // A window point on the 800 x 600 screen (clamped to it).
  QPoint ToScreen(QPoint windowPoint) const;
  // A point of the 800 x 600 screen in the window (the centre of its pixel).
  QPoint FromScreen(QPoint screenPoint) const;

  // ---- Input, as the window's events give it ----
  // A key went down: its virtual-key number; autoRepeat while it is held.
  void FormKeyDown(uint8_t vk, Qt::KeyboardModifiers mods, bool autoRepeat);
  // The character it typed (code page 1251), after the key-down.
  void FormKeyPress(uint8_t ch);
  void FormKeyUp(uint8_t vk, Qt::KeyboardModifiers mods);
  // Mouse events in window pixels.
  void FormMouseDown(QPoint windowPoint, bool left);
  void FormMouseMove(QPoint windowPoint);
  void FormMouseUp(QPoint windowPoint, bool left);

  // ---- IScreenHost ----
  void Present() override;
  void PresentNow() override;
  void SetWindowCursor(std::string_view image) override;
  std::optional<TScreenPoint> PointerPosition() const override;
  void SetIdleTimer(bool on) override;
  void StopCursorTimer() override;
  void Minimise() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // The application's events pass here first: the cursor follows the
  // screen's cursor name, and once the close has begun nothing is handled.
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Tab is a game key: it never moves Qt's focus.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  // Runs what the event loop called (a timer, a slot, an input handler)
  // under the program's guard: nothing it raises leaves into the loop.
  template <class F>
  void Guarded(const char* what, F&& handler);
  void IntroStep();
  void SetDeactivated(bool on);
  void OnApplicationState(Qt::ApplicationState state);
  bool NetGame() const;
  bool GameReady() const;
  bool InputBusy() const;
  bool ResultClipPlaying() const;
  void Log(std::string_view line) const;
  void DrawSplash();
  void ApplyCursor();

  media::TMediaContext* media_;
  TScreen* screen_ = nullptr;
  TWindowParts parts_;
  TEventGuard ownGuard_;  // without the program's: notes a failure
  media::TSurfaceRef introSurface_;
  bool deactivated_ = false;
  bool shown_ = false;           // FormShow ran
  bool switchHandlers_ = false;  // AppDeactivate is installed
  bool restoreHandler_ = false;  // AppRestore is installed
  bool closed_ = false;          // the close ran
  TIntroState introState_ = TIntroState::NotBegun;
  bool beforeIntro_ = true;   // the intro has not begun
  bool closing_ = false;      // the close has begun
  bool quitAllowed_ = false;  // a close request is taken
  bool paintFailed_ = false;  // a repaint raised
  QTimer timer3_;             // the intro
  QTimer logoTimer_;          // the logo clip's frames
  QTimer waitTime_;           // the idle reaction
  QTimer timer5_;             // the text cursor's blink
  QTimer mediaTicks_;         // the bubbles and the music
  TWindowCursors cursors_;
  std::string cursorImage_;
  TSystemLock systemLock_;
};

// The caption of the game's windows until the start-up gives the main
// window its own, and the one a second copy of the game looks for.
QString GameCaption();
// The main window's caption once the game has started.
QString MainWindowCaption();

}  // namespace zolvane
