#include "ui/main_window.h"

#include <QKeyEvent>
#include <QPainter>

#include "media/canvas.h"

namespace zolvane {

QString GameCaption() { return QString::fromUtf8("Зольван - [ Полная Версия ]"); }

TForm1::TForm1(media::TMediaContext* media, QWidget* parent) : QWidget(parent), media_(media) {
  setWindowTitle(GameCaption());
  setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  setMouseTracking(true);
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

void TForm1::SetWindowCursor(std::string_view) {}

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
  const QRect target = ScreenRect();
  // The bars around the screen.
  p.fillRect(rect(), Qt::black);
  if (!media_ || !media_->PrimarySurface || target.isEmpty()) return;
  const QImage screen = media::SurfaceView(*media_->PrimarySurface);
  p.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != screen.size());
  p.drawImage(target, screen);
}

}  // namespace zolvane
