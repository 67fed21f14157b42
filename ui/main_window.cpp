#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "media/canvas.h"
#include "media/media_log.h"
#include "media/music.h"
#include "media/video.h"
#include "ui/keys.h"
#include "ui/reactions.h"

namespace zolvane {

namespace {

using namespace keys;

bool Alt(Qt::KeyboardModifiers m) { return m & Qt::AltModifier; }
bool CtrlAlt(Qt::KeyboardModifiers m) { return (m & Qt::ControlModifier) && (m & Qt::AltModifier); }

// The logo clip is drawn at this place of the screen, in its own size.
constexpr media::TRect kLogoWindow{80, 60, kScreenWidth, kScreenHeight};
// The logo's frames are looked at faster than the intro's steps.
constexpr int kLogoFrameMs = 10;

// The states before the logo clip is over: the window is still blank.
bool LogoStates(TIntroState state) {
  return state == TIntroState::NotBegun || state == TIntroState::LogoPlaying || state == TIntroState::LogoStarted;
}

}  // namespace

QString GameCaption() { return QString::fromUtf8("Зольван - [ Полная Версия ]"); }

QString MainWindowCaption() { return QString::fromUtf8("Zolvane VELDOKAN 2000   "); }

TForm1::TForm1(media::TMediaContext* media, QWidget* parent) : QWidget(parent), media_(media) {
  setWindowTitle(GameCaption());
  setWindowFlags(Qt::FramelessWindowHint | Qt::Window | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setCursor(Qt::ArrowCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  introSurface_ = media::TSurface::Create(kScreenWidth, kScreenHeight);
  timer3_.setInterval(kIntroTickMs);
  connect(&timer3_, &QTimer::timeout, this, [this] { Timer3Timer(); });
  logoTimer_.setInterval(kLogoFrameMs);
  connect(&logoTimer_, &QTimer::timeout, this, [this] { LogoTick(); });
  waitTime_.setInterval(kIdleReactionMs);
  connect(&waitTime_, &QTimer::timeout, this, [this] { WaitTimeTimer(); });
  timer5_.setInterval(kBlinkMs);
  connect(&timer5_, &QTimer::timeout, this, [this] { Timer5Timer(); });
  mediaTicks_.setInterval(kMediaTickMs);
  connect(&mediaTicks_, &QTimer::timeout, this, [this] { MediaTick(); });
  ownGuard_.SetFailure([](const std::string& line) { media::Log(line); });
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

TForm1::~TForm1() {
  StopTimers();
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

void TForm1::SetFast(bool fast) { timer3_.setInterval(fast ? 1 : kIntroTickMs); }

void TForm1::Log(std::string_view line) const { media::Log(line); }

bool TForm1::NetGame() const { return screen_ && screen_->Game().Flags.NetGame; }
bool TForm1::GameReady() const { return screen_ && screen_->Game().Flags.GameReady; }
bool TForm1::InputBusy() const { return screen_ && screen_->Game().Flags.InputBusy; }
bool TForm1::ResultClipPlaying() const { return screen_ && screen_->ScreenState().ResultClipPlaying; }
bool TForm1::Deactivated() const { return deactivated_; }

void TForm1::SetDeactivated(bool on) {
  deactivated_ = on;
  if (screen_) screen_->SetDeactivated(on);
}

// ---- The create handler, the show and the intro ---------------------------------

void TForm1::FormCreate() {
  // The program's cursors, the window's caption and cursor.
  cursors_.Load(parts_.DataFolder);
  setWindowTitle(MainWindowCaption());
  SetWindowCursor("ARROW2");
  // From here on a switch away from the game is answered.
  switchHandlers_ = true;
  SetDeactivated(false);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::applicationStateChanged, this, &TForm1::OnApplicationState, Qt::UniqueConnection);
  mediaTicks_.start();
}

void TForm1::FormShow() {
  // Only the first show starts the intro: a window shown again after a
  // switch away must not run the game's start-up a second time.
  if (shown_) return;
  shown_ = true;
  timer3_.start();
}

template <class F>
void TForm1::Guarded(const char* what, F&& handler) {
  (parts_.Guard ? *parts_.Guard : ownGuard_).Run(what, std::forward<F>(handler));
}

void TForm1::LogoTick() {
  Guarded("Logo frame", [this] {
    if (parts_.MPAvi && LogoStates(introState_)) parts_.MPAvi->Advance();
  });
}

void TForm1::Timer3Timer() {
  Guarded("Intro step", [this] { IntroStep(); });
}

void TForm1::IntroStep() {
  Log("Timer3 EVENT");
  const bool single = !NetGame();
  switch (introState_) {
    case TIntroState::NotBegun:
      switchHandlers_ = restoreHandler_ = true;
      beforeIntro_ = false;
      if (single) SetVideoMode();
      introState_ = TIntroState::LogoPlaying;
      introSurface_->Fill(0);
      PresentNow();
      if (single && parts_.MPAvi) {
        // Without a logo clip (or one that cannot be played) the open
        // leaves one line in the log, position and length both 0, and the
        // next tick goes on to the splash.
        media::TClipPlayer& logo = *parts_.MPAvi;
        if (logo.Open(parts_.DataFolder / "logo.avi")) {
          logo.SetDisplay(introSurface_.get(), kLogoWindow);
          logo.SetStartFrame(0);
          logo.Play();
          logo.Advance();
          logoTimer_.start();
          introState_ = TIntroState::LogoStarted;
        }
      }
      break;
    case TIntroState::LogoStarted: introState_ = TIntroState::LogoPlaying; break;
    case TIntroState::LogoPlaying:
      if (single) {
        if (parts_.MPAvi) parts_.MPAvi->Advance();
        if (!parts_.MPAvi || parts_.MPAvi->PositionMs() >= parts_.MPAvi->LengthMs())
          introState_ = TIntroState::LogoDone;
      }
      break;
    case TIntroState::LogoDone:
      if (single) {
        logoTimer_.stop();
        if (parts_.MPAvi) parts_.MPAvi->Close();
        introState_ = TIntroState::SplashDue;
      }
      break;
    case TIntroState::SplashDue:
      if (single) {
        DrawSplash();
        PresentNow();
        if (parts_.MIDI) parts_.MIDI->StartMusic(parts_.DataFolder / "Music.mid");
        introState_ = TIntroState::SplashShown;
      }
      break;
    case TIntroState::SplashShown: break;
    case TIntroState::GameStarted:
      // A click during the logo skips the intro's first step: the game's
      // start-up ends the time before the intro all the same.
      timer3_.stop();
      beforeIntro_ = false;
      if (parts_.InitGame) parts_.InitGame();
      break;
    default: break;
  }
}

void TForm1::DrawSplash() {
  // A missing or broken splash leaves the window black.
  if (!media_) return;
  try {
    media::TBitmap565 splash;
    media_->LoadBitmapRes(splash, "bmp\\bg\\zastavka");
    if (splash.Empty()) return;
    const int w = std::min(splash.Width, kScreenWidth), h = std::min(splash.Height, kScreenHeight);
    for (int y = 0; y < h; ++y) {
      media::Pixel* row = introSurface_->Row(y);
      for (int x = 0; x < w; ++x) row[x] = splash.At(x, y);
    }
  } catch (const std::exception& e) {
    Log(std::string("Splash: ") + e.what());
  }
}

// ---- Full screen, the desktop's hold, switching away and back --------------------

void TForm1::SetVideoMode() {
  // Without a window manager a full-screen request alone does not size
  // the window: give it the whole screen first.
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) setGeometry(s->geometry());
  showFullScreen();
  // Without a real screen there is nothing to be in front of.
  const QString platform = QGuiApplication::platformName();
  if (platform != "offscreen" && platform != "minimal") {
    raise();
    activateWindow();
  }
}

void TForm1::LockSystem(bool lock) {
  if (lock) systemLock_.Lock();
  else systemLock_.Unlock();
}

void TForm1::RestoreDesktop() {
  if (isFullScreen()) showNormal();
  hide();
}

void TForm1::OnApplicationState(Qt::ApplicationState state) {
  if (closing_) return;
  Guarded("Switch", [&] {
    if (state == Qt::ApplicationActive) {
      if (restoreHandler_) AppRestore();
    } else if (switchHandlers_ && !deactivated_ && !beforeIntro_ && isVisible() && !isMinimized()) {
      // Another program's window took the focus.
      AppDeactivate();
    }
  });
}

void TForm1::AppDeactivate() {
  Log("Deactive Enter");
  if (closing_) return;
  Log("Deactive Process");
  SetDeactivated(true);
  showMinimized();
  if (parts_.MIDI && parts_.MIDI->Mode() == media::TPlayerMode::Playing) parts_.MIDI->OnDeactivate();
  if (parts_.MPAvi) {
    const media::TPlayerMode m = parts_.MPAvi->Mode();
    if (m != media::TPlayerMode::NotReady && m != media::TPlayerMode::Paused) parts_.MPAvi->Pause();
  }
  // The desktop's own look: full screen is left by the minimise.
  LockSystem(false);
  Log("Deactivate Close");
}

void TForm1::AppRestore() {
  Log("Restore");
  if (!deactivated_) return;
  Log("Enter Restore");
  SetDeactivated(false);
  SetVideoMode();
  LockSystem(true);
  if (LogoStates(introState_)) {
    introSurface_->Fill(0);
    Present();
  }
  if (!NetGame() && parts_.MPAvi && parts_.MPAvi->Mode() == media::TPlayerMode::Paused) parts_.MPAvi->Play();
  if (introState_ == TIntroState::GameStarted && GameReady() && screen_ && media_) {
    // Every picture of the screen is loaded afresh before it is drawn.
    media_->FreeAllPictures();
    screen_->Scenes().LoadScenePictures();
    screen_->RedrawScreen();
    if (!ResultClipPlaying() && parts_.MIDI) parts_.MIDI->OnRestore();
    Log("Restore close");
  }
}

void TForm1::Minimise() { AppDeactivate(); }

// ---- The close -------------------------------------------------------------------

void TForm1::Quit(int status) {
  quitAllowed_ = true;
  paintFailed_ = false;
  Close(status);
}

void TForm1::Close(int status) {
  if (closed_) return;
  if (!FormCloseQuery()) return;
  closed_ = true;
  if (parts_.FormClose) parts_.FormClose(status);
  else hide();
}

void TForm1::closeEvent(QCloseEvent* e) {
  // Whoever asks the window to close (the desktop's Alt+F4 or close
  // button, the session's end, the application's quit) ends the game as
  // its own Alt+F4 does.
  e->accept();
  Guarded("Close", [this] { Quit(); });
}

void TForm1::StopTimers() {
  timer3_.stop();
  logoTimer_.stop();
  waitTime_.stop();
  timer5_.stop();
  mediaTicks_.stop();
}

// ---- Timers --------------------------------------------------------------------

void TForm1::SetIdleTimer(bool on) {
  if (on) waitTime_.start();
  else waitTime_.stop();
}

void TForm1::WaitTimeTimer() {
  Log("WaitTimer EVent");
  if (deactivated_ || !screen_) return;
  Guarded("Idle timer", [this] {
    GameContext& g = screen_->Game();
    if (g.SceneStack.empty() || g.SceneStack.front() != kMainScene || !g.Flags.GameRunning || g.Flags.InGameMenu ||
        screen_->ScreenState().ResultClipPlaying)
      return;
    // The opponent grows impatient with a player who takes long over a card.
    if (g.Deal.Phase == kPhaseTrickPlay && !screen_->SceneStacked("pylascene"))
      g.Reactions->PlayReaction(kReactUserIdle, "a", IdleSeat);
    IdleSeat = IdleSeat == 'A' ? 'B' : 'A';
  });
}

void TForm1::Timer5Timer() {
  Log("Timer5 EVent");
  if (!screen_) return;
  Guarded("Blink timer", [this] {
    screen_->BlinkTextCursor();
    if (!screen_->ScreenState().TextEntryOn) timer5_.stop();
  });
}

void TForm1::StopCursorTimer() { timer5_.stop(); }

void TForm1::MediaTick() {
  if (closing_) return;
  Guarded("Media tick", [this] {
    if (parts_.Reactions) parts_.Reactions->PollTimers();
    if (parts_.MIDI) parts_.MIDI->Poll();
  });
}

// ---- Painting and the screen's place ------------------------------------------------

QRect TForm1::ScreenRect() const {
  const int w = width(), h = height();
  if (w <= 0 || h <= 0) return {};
  // The largest 4:3 rectangle that fits, centred.
  int sw = w, sh = w * kScreenHeight / kScreenWidth;
  if (sh > h) {
    sh = h;
    sw = h * kScreenWidth / kScreenHeight;
  }
  return {(w - sw) / 2, (h - sh) / 2, sw, sh};
}

QPoint TForm1::ToScreen(QPoint p) const {
  const QRect r = ScreenRect();
  if (r.width() <= 0 || r.height() <= 0) return {};
  const int x = (p.x() - r.left()) * kScreenWidth / r.width();
  const int y = (p.y() - r.top()) * kScreenHeight / r.height();
  return {std::clamp(x, 0, kScreenWidth - 1), std::clamp(y, 0, kScreenHeight - 1)};
}

QPoint TForm1::FromScreen(QPoint p) const {
  const QRect r = ScreenRect();
  return {r.left() + (2 * p.x() + 1) * r.width() / (2 * kScreenWidth),
          r.top() + (2 * p.y() + 1) * r.height() / (2 * kScreenHeight)};
}

const media::TSurface* TForm1::ShownSurface() const {
  if (introState_ != TIntroState::GameStarted || !GameReady() || !media_ || !media_->PrimarySurface)
    return introSurface_.get();
  return media_->PrimarySurface.get();
}

void TForm1::Present() { update(); }

void TForm1::PresentNow() { repaint(); }

void TForm1::paintEvent(QPaintEvent*) {
  Log("Paint");
  try {
    QPainter p(this);
    const QRect target = ScreenRect();
    // The bars around the screen.
    p.fillRect(rect(), Qt::black);
    const media::TSurface* shown = ShownSurface();
    if (!shown || target.isEmpty()) return;
    // The surfaces are never lost here, so a repaint only shows what the
    // screen last composed.
    const QImage image = media::SurfaceView(const_cast<media::TSurface&>(*shown));
    p.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != image.size());
    p.drawImage(target, image);
  } catch (const std::exception& e) {
    paintFailed_ = true;
    Log(std::string("Paint failed: ") + e.what());
  }
}

void TForm1::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The cursors keep their size on the scaled screen.
  ApplyCursor();
}

// ---- The cursors -----------------------------------------------------------------------

void TForm1::SetWindowCursor(std::string_view image) {
  if (cursorImage_ == image) return;
  cursorImage_ = std::string(image);
  ApplyCursor();
}

std::optional<TScreenPoint> TForm1::PointerPosition() const {
  const QPoint local = mapFromGlobal(QCursor::pos());
  if (!ScreenRect().contains(local)) return std::nullopt;
  const QPoint at = ToScreen(local);
  return TScreenPoint{at.x(), at.y()};
}

void TForm1::ApplyCursor() {
  const QRect r = ScreenRect();
  const double scale = r.width() > 0 ? static_cast<double>(r.width()) / kScreenWidth : 1.0;
  if (std::optional<QCursor> c = cursors_.Cursor(cursorImage_, scale)) {
    setCursor(*c);
    return;
  }
  // Without the data's cursors, Qt's own shapes stand in.
  if (cursorImage_ == "HAND") setCursor(Qt::PointingHandCursor);
  else if (cursorImage_ == "CLOCK") setCursor(Qt::WaitCursor);
  else setCursor(Qt::ArrowCursor);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  // Once the close has begun, nothing is handled any more.
  if (closing_) return true;
  // The arrow and the hand follow the screen's cursor name; the clock is
  // set where it is needed.
  if (screen_ && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease)) {
    const std::string& name = screen_->Scenes().CursorName;
    if (name == "curArrow") SetWindowCursor("ARROW2");
    else if (name == "curHand") SetWindowCursor("HAND");
  }
  return QWidget::eventFilter(watched, e);
}

// ---- Keys ---------------------------------------------------------------------------

void TForm1::FormKeyDown(uint8_t vk, Qt::KeyboardModifiers mods, bool autoRepeat) {
  // An effect or a decision is being taken: nothing reaches the game.
  if (InputBusy()) return;
  Log("Key Down");
  // A key at the splash starts the game.
  if (introState_ == TIntroState::SplashShown) introState_ = TIntroState::GameStarted;
  // Any key ends the wait for the result clip to be dismissed.
  if (screen_ && ResultClipPlaying()) screen_->EndResultClipWait();
  if (vk == kVkF4 && Alt(mods)) {
    Guarded("Quit", [this] { Quit(); });
    return;
  }
  if (ResultClipPlaying() && (vk == kVkBack || vk == kVkSpace || vk == kVkEscape)) {
    Guarded("Clip key", [&] { screen_->ResultClipKey(vk); });
    return;
  }
  if (closing_ || !screen_) return;
  if (vk == kVkTab && Alt(mods)) {
    if (introState_ == TIntroState::SplashShown || introState_ == TIntroState::GameStarted) AppDeactivate();
    return;
  }
  // A held Enter or Space would press its button again and again.
  if (autoRepeat && (vk == kVkReturn || vk == kVkSpace)) return;
  if (!GameReady() || ResultClipPlaying() || screen_->ScreenState().ChatOpen) return;
  Guarded("Key", [&] { screen_->SceneKey(vk == kVkOem3 ? kGraveAsScene : vk); });
}

void TForm1::FormKeyPress(uint8_t ch) {
  // The character itself is never logged: it may be a password's.
  if (InputBusy()) return;
  // A typed character cuts the logo clip short (a key alone does not).
  if (LogoStates(introState_)) {
    introState_ = TIntroState::LogoDone;
    return;
  }
  if (closing_ || !screen_) return;
  const TScreenState& s = screen_->ScreenState();
  if (s.ChatOpen && !s.KeyHandled) Guarded("Typed key", [&] { screen_->SceneKey(ch); });
  // Backspace where nothing takes text puts the game away at once.
  if (ch == kVkBack && !s.TextEntryOn && !s.ChatOpen) AppDeactivate();
  screen_->EndKeyPress();
}

void TForm1::FormKeyUp(uint8_t vk, Qt::KeyboardModifiers mods) {
  if (InputBusy()) return;
  if ((vk == kVkTab && Alt(mods)) || vk == kVkLWin) {
    AppDeactivate();
    return;
  }
  if (!screen_) return;
  GameFlags& f = screen_->Game().Flags;
  // The debug switches, in single play only and on their Ctrl+Alt chords
  // alone: every hand open, and the next computer bid a misère, its next
  // whist answer a half-whist or a pass. A bare key is a player's key (F1
  // the sheet, the keypad's digits a password's), never a switch.
  if (f.NetGame || !CtrlAlt(mods)) return;
  if (vk == 'O') f.ShowAllCards = !f.ShowAllCards;
  else if (vk == 'M') f.DebugForceMisere = 1;
  else if (vk == 'H') f.DebugForceHalfWhist = 1;
  else if (vk == 'P') f.DebugForcePass = 1;
  else return;
  // Nothing is drawn before the game has started.
  if (f.GameReady) Guarded("Redraw", [&] { screen_->RedrawScreen(); });
}

void TForm1::keyPressEvent(QKeyEvent* e) {
  const uint8_t vk = VirtualKeyOf(e->key(), e->modifiers() & Qt::KeypadModifier, e->nativeScanCode());
  FormKeyDown(vk, e->modifiers(), e->isAutoRepeat());
  // With Alt held a key types nothing.
  if (Alt(e->modifiers()) || closing_) return;
  const std::u32string text = e->text().toStdU32String();
  if (const uint8_t ch = TypedCharOf(e->key(), text)) FormKeyPress(ch);
}

void TForm1::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  FormKeyUp(VirtualKeyOf(e->key(), e->modifiers() & Qt::KeypadModifier, e->nativeScanCode()), e->modifiers());
}

// ---- The mouse ---------------------------------------------------------------------

void TForm1::FormMouseDown(QPoint windowPoint, bool left) {
  if (InputBusy()) return;
  // A click at the splash starts the game.
  if (introState_ == TIntroState::SplashShown) introState_ = TIntroState::GameStarted;
  if (ResultClipPlaying()) {
    screen_->EndResultClipWait();
    return;
  }
  // A click cuts the logo clip short.
  if (LogoStates(introState_)) {
    introState_ = TIntroState::LogoDone;
    return;
  }
  if (!screen_ || !GameReady() || deactivated_) return;
  const QPoint p = ToScreen(windowPoint);
  Guarded("Mouse down", [&] { screen_->SceneMouseDown(p.x(), p.y(), left); });
}

void TForm1::FormMouseMove(QPoint windowPoint) {
  if (!screen_ || InputBusy() || !GameReady() || closing_ || ResultClipPlaying() || deactivated_) return;
  const QPoint p = ToScreen(windowPoint);
  // A failure here puts the game away rather than leave it half drawn.
  try {
    screen_->SceneMouseMove(p.x(), p.y());
  } catch (const std::exception& e) {
    Diagnose(screen_->Game(), std::string("Mouse move failed: ") + e.what());
    AppDeactivate();
  }
}

void TForm1::FormMouseUp(QPoint windowPoint, bool left) {
  if (!screen_ || InputBusy()) return;
  Log("Mouse Up");
  if (closing_) return;
  Log("Mouse Up2");
  // Only a release after the screen's own press acts, so no readiness test.
  const QPoint p = ToScreen(windowPoint);
  Guarded("Mouse up", [&] { screen_->SceneMouseUp(p.x(), p.y(), left); });
}

void TForm1::mousePressEvent(QMouseEvent* e) { FormMouseDown(e->position().toPoint(), e->button() == Qt::LeftButton); }

void TForm1::mouseMoveEvent(QMouseEvent* e) { FormMouseMove(e->position().toPoint()); }

void TForm1::mouseReleaseEvent(QMouseEvent* e) { FormMouseUp(e->position().toPoint(), e->button() == Qt::LeftButton); }

}  // namespace zolvane
