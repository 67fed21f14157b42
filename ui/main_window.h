// The game's main window: borderless, full screen and black, seeing every
// key first. It shows the primary surface of the screen scaled to fit,
// with black bars where the window's shape differs from 800 x 600.
#pragma once

#include <QWidget>

#include "ui/screen.h"

namespace zolvane {

class TForm1 : public QWidget, public IScreenHost {
  Q_OBJECT
 public:
  explicit TForm1(media::TMediaContext* media = nullptr, QWidget* parent = nullptr);

  // Where the 800 x 600 screen lies in the window.
  QRect ScreenRect() const;
  // A window point on the 800 x 600 screen (clamped to it).
  QPoint ToScreen(QPoint windowPoint) const;

  // ---- IScreenHost ----
  void Present() override;
  void PresentNow() override;
  void SetWindowCursor(std::string_view image) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  media::TMediaContext* media_;
};

// The caption every copy of the game shows.
QString GameCaption();

}  // namespace zolvane
