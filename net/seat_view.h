// A seat's picture in the lobby: the face (or photo) in a wooden frame, as
// the faces sit at the table. A click on it opens the seat's menu.
#pragma once

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace zolvane::net {

class TSeatView : public QWidget {
 public:
  static constexpr int kFrame = 7;

  TSeatView(int tag, QWidget* parent = nullptr) : QWidget(parent), tag_(tag) {
    setFixedSize(187, 159);
    setCursor(Qt::PointingHandCursor);
  }

  int Tag() const { return tag_; }
  void SetFrame(const QImage& frame) { frame_ = frame; update(); }
  void SetFace(const QImage& face) { face_ = face; update(); }
  void Clear() { face_ = QImage(); update(); }
  // Called with the point (global) where the menu is to open.
  std::function<void(QPoint)> OnMenu;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect window(kFrame, kFrame, 170, 142);
    p.fillRect(window, QColor(10, 8, 6));
    if (!face_.isNull()) p.drawImage(window, face_);
    if (!frame_.isNull()) p.drawImage(0, 0, frame_);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (OnMenu && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton))
      OnMenu(e->globalPosition().toPoint());
  }

 private:
  int tag_;
  QImage frame_;
  QImage face_;
};

}  // namespace zolvane::net
