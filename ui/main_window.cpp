#include "ui/main_window.h"

#include <QKeyEvent>
#include <QPainter>

namespace zolvane {

QString GameCaption() { return QString::fromUtf8("Зольван - [ Полная Версия ]"); }

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setWindowTitle(GameCaption());
  setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

void TForm1::keyPressEvent(QKeyEvent* e) {
  const bool altF4 = e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier);
  if (e->key() == Qt::Key_Escape || altF4) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TForm1::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
}

}  // namespace zolvane
