// The game's main window: borderless, full screen and black, seeing every
// key first. Escape and Alt+F4 close it.
#pragma once

#include <QWidget>

namespace zolvane {

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
};

// The caption every copy of the game shows.
QString GameCaption();

}  // namespace zolvane
