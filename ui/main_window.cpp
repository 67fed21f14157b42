#include "ui/main_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "media/canvas.h"
#include "ui/keys.h"

namespace zolvane {

namespace {

using namespace keys;

bool Alt(Qt::KeyboardModifiers m) { return m & Qt::AltModifier; }
bool CtrlAlt(Qt::KeyboardModifiers m) { return (m & Qt::ControlModifier) && (m & Qt::AltModifier); }

}  // namespace

QString GameCaption() { return QString::fromUtf8("Зольван - [ Полная Версия ]"); }

TForm1::TForm1(media::TMediaContext* media, QWidget* parent) : QWidget(parent), media_(media) {
  setWindowTitle(GameCaption());
  setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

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

void TForm1::Present() { update(); }

void TForm1::PresentNow() { repaint(); }

void TForm1::SetWindowCursor(std::string_view image) {
  if (image == "ARROW2") setCursor(Qt::ArrowCursor);
  else if (image == "HAND") setCursor(Qt::PointingHandCursor);
  else if (image == "CLOCK") setCursor(Qt::WaitCursor);
}

void TForm1::Minimise() { showMinimized(); }

template <class F>
void TForm1::Guarded(const char* what, F&& handler) {
  // An error of the game's input handling must not leave a Qt event
  // handler: it is noted and the game goes on.
  try {
    handler();
  } catch (const std::exception& e) {
    if (screen_) Diagnose(screen_->Game(), std::string(what) + " failed: " + e.what());
  }
}

// ---- Keys -------------------------------------------------------------------------

void TForm1::FormKeyDown(uint8_t vk, Qt::KeyboardModifiers mods, bool autoRepeat) {
  const bool quit = vk == kVkF4 && Alt(mods);
  if (!screen_) {
    if (quit) close();
    return;
  }
  GameContext& g = screen_->Game();
  TScreenState& s = screen_->State;
  // An effect or a decision is being taken: nothing reaches the game.
  if (g.Flags.InputBusy) return;
  // Any key ends the wait for the result clip to be dismissed.
  if (s.ResultClipPlaying && g.Waits.WaitCount == 1) g.Waits.WaitCount = 0;
  if (quit) {
    close();
    return;
  }
  if (s.ResultClipPlaying) {
    Guarded("Clip key", [&] { screen_->ResultClipKey(vk); });
    return;
  }
  if (vk == kVkTab && Alt(mods)) return;
  // A held Enter or Space would press its button again and again.
  if (autoRepeat && (vk == kVkReturn || vk == kVkSpace)) return;
  if (!g.Flags.GameReady || s.ChatOpen) return;
  Guarded("Key", [&] { screen_->SceneKey(vk == kVkOem3 ? kGraveAsScene : vk); });
}

void TForm1::FormKeyPress(uint8_t ch) {
  // The character itself is never logged: it may be a password's.
  if (!screen_ || screen_->Game().Flags.InputBusy) return;
  TScreenState& s = screen_->State;
  if (s.ChatOpen && !s.KeyHandled) Guarded("Typed key", [&] { screen_->SceneKey(ch); });
  s.KeyHandled = false;
}

void TForm1::FormKeyUp(uint8_t vk, Qt::KeyboardModifiers mods) {
  if (!screen_) return;
  GameFlags& f = screen_->Game().Flags;
  if (f.InputBusy) return;
  // The debug switches, in single play only: every hand open, and the next
  // computer bid a misère, its next whist answer a half-whist or a pass.
  if (f.NetGame) return;
  const bool ca = CtrlAlt(mods);
  if (vk == kVkDivide || (ca && vk == 'O')) f.ShowAllCards = !f.ShowAllCards;
  else if (vk == kVkSubtract || (ca && vk == 'M')) f.DebugForceMisere = 1;
  else if (vk == kVkNumpad0 + 8 || (ca && vk == 'H')) f.DebugForceHalfWhist = 1;
  else if (vk == kVkF1 || (ca && vk == 'P')) f.DebugForcePass = 1;
  else return;
  Guarded("Redraw", [&] { screen_->RedrawScreen(); });
}

void TForm1::keyPressEvent(QKeyEvent* e) {
  const uint8_t vk = VirtualKeyOf(e->key(), e->modifiers() & Qt::KeypadModifier, e->nativeScanCode());
  FormKeyDown(vk, e->modifiers(), e->isAutoRepeat());
  // With Alt held a key types nothing.
  if (Alt(e->modifiers())) return;
  const std::u32string text = e->text().toStdU32String();
  if (const uint8_t ch = TypedCharOf(e->key(), text)) FormKeyPress(ch);
}

void TForm1::keyReleaseEvent(QKeyEvent* e) {
  if (e->isAutoRepeat()) return;
  FormKeyUp(VirtualKeyOf(e->key(), e->modifiers() & Qt::KeypadModifier, e->nativeScanCode()), e->modifiers());
}

// ---- The mouse ---------------------------------------------------------------------

void TForm1::FormMouseDown(QPoint windowPoint, bool left) {
  if (!screen_) return;
  GameContext& g = screen_->Game();
  TScreenState& s = screen_->State;
  if (g.Flags.InputBusy) return;
  if (s.ResultClipPlaying) {
    if (g.Waits.WaitCount == 1) g.Waits.WaitCount = 0;
    return;
  }
  if (!g.Flags.GameReady || s.Deactivated) return;
  const QPoint p = ToScreen(windowPoint);
  Guarded("Mouse down", [&] { screen_->SceneMouseDown(p.x(), p.y(), left); });
}

void TForm1::FormMouseMove(QPoint windowPoint) {
  if (!screen_) return;
  GameContext& g = screen_->Game();
  TScreenState& s = screen_->State;
  if (g.Flags.InputBusy || !g.Flags.GameReady || s.ResultClipPlaying || s.Deactivated) return;
  const QPoint p = ToScreen(windowPoint);
  Guarded("Mouse move", [&] { screen_->SceneMouseMove(p.x(), p.y()); });
}

void TForm1::FormMouseUp(QPoint windowPoint, bool left) {
  if (!screen_ || screen_->Game().Flags.InputBusy) return;
  // Only a release after the screen's own press acts, so no readiness test.
  const QPoint p = ToScreen(windowPoint);
  Guarded("Mouse up", [&] { screen_->SceneMouseUp(p.x(), p.y(), left); });
}

void TForm1::mousePressEvent(QMouseEvent* e) {
  FormMouseDown(e->position().toPoint(), e->button() == Qt::LeftButton);
}

void TForm1::mouseMoveEvent(QMouseEvent* e) { FormMouseMove(e->position().toPoint()); }

void TForm1::mouseReleaseEvent(QMouseEvent* e) {
  FormMouseUp(e->position().toPoint(), e->button() == Qt::LeftButton);
}

void TForm1::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect target = ScreenRect();
  // The bars around the screen.
  p.fillRect(rect(), Qt::black);
  if (!media_ || !media_->PrimarySurface || target.isEmpty()) return;
  const QImage screen = media::SurfaceView(*media_->PrimarySurface);
  p.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != screen.size());
  p.drawImage(target, screen);
}

}  // namespace zolvane
