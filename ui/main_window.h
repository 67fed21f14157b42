// The game's main window: borderless, full screen and black, seeing every
// key first. It shows the primary surface of the screen scaled to fit,
// with black bars where the window's shape differs from 800 x 600, and hands
// the keys and the mouse to the screen's input handlers.
#pragma once

#include <QWidget>

#include "ui/screen.h"

namespace zolvane {

class TForm1 : public QWidget, public IScreenHost {
  Q_OBJECT
 public:
  explicit TForm1(media::TMediaContext* media = nullptr, QWidget* parent = nullptr);

  // The screen the input goes to (none: keys only close the window).
  void SetScreen(TScreen* screen) { screen_ = screen; }

  // Where the 800 x 600 screen lies in the window.
  QRect ScreenRect() const;
  // A window point on the 800 x 600 screen (clamped to it).
  QPoint ToScreen(QPoint windowPoint) const;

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
  void Minimise() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  // Tab is a game key: it never moves Qt's focus.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  // Runs an input handler; nothing it raises leaves the event handler.
  template <class F>
  void Guarded(const char* what, F&& handler);

  media::TMediaContext* media_;
  TScreen* screen_ = nullptr;
};

// The caption every copy of the game shows.
QString GameCaption();

}  // namespace zolvane
