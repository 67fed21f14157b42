// Two controls of the lobby drawn in the game's look: a seat's picture
// (the face or photo in a wooden frame, as the faces sit at the table; a
// click opens the seat's menu) and a rule box (a parchment box with an ink
// tick).
#pragma once

#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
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
  void SetFrame(const QImage& frame) {
    frame_ = frame;
    update();
  }
  void SetFace(const QImage& face, const QString& strip = QString()) {
    face_ = face;
    strip_ = strip;
    update();
  }
  void Clear() {
    face_ = QImage();
    strip_.clear();
    update();
  }
  // Called with the point (global) where the menu is to open.
  std::function<void(QPoint)> OnMenu;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect window(kFrame, kFrame, 170, 142);
    p.fillRect(window, QColor(10, 8, 6));
    if (!face_.isNull()) p.drawImage(window, face_);
    if (!strip_.isEmpty()) {
      // The standard picture's white strip carries the player's name, as
      // at the table.
      QFont f("DejaVu Sans");
      f.setPixelSize(12);
      p.setFont(f);
      p.setPen(Qt::black);
      p.drawText(QRect(kFrame + 6, kFrame + 124, 158, 15), Qt::AlignLeft | Qt::AlignVCenter,
                 p.fontMetrics().elidedText(strip_, Qt::ElideRight, 158));
    }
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
  QString strip_;
};

// A seat's caption (the level's or the player's name, or what the seat
// waits for) in a line of fixed width, so that a longer caption never moves
// the seat's picture: a text too wide is set smaller, and cut short when
// even that is too wide.
class TSeatCaption : public QLabel {
 public:
  static constexpr int kWidth = 130;
  static constexpr int kSmallestPixelSize = 10;

  explicit TSeatCaption(QWidget* parent = nullptr) : QLabel(parent) {
    setFixedWidth(kWidth);
    setAlignment(Qt::AlignCenter);
  }
  // The font the caption is drawn in.
  QFont Fitted() const {
    QFont f = font();
    int size = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    f.setPixelSize(size);
    while (size > kSmallestPixelSize && QFontMetrics(f).horizontalAdvance(text()) > contentsRect().width())
      f.setPixelSize(--size);
    return f;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFont f = Fitted();
    p.setFont(f);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), static_cast<int>(alignment()),
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, contentsRect().width()));
  }
};

class TRuleBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isEnabled();
    const QRectF box(1.5, (height() - 14) / 2.0 + 0.5, 13, 13);
    p.setPen(QPen(on ? QColor(107, 63, 28) : QColor(160, 152, 132), 1.6));
    p.setBrush(on ? QColor(252, 249, 240) : QColor(230, 220, 196));
    p.drawRoundedRect(box, 2.5, 2.5);
    if (isChecked()) {
      QPainterPath tick;
      tick.moveTo(box.left() + 2.6, box.center().y() + 0.2);
      tick.lineTo(box.left() + 5.6, box.bottom() - 2.6);
      tick.lineTo(box.right() - 2.0, box.top() + 2.4);
      p.setPen(QPen(on ? QColor(58, 32, 12) : QColor(130, 120, 100), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(tick);
    }
    p.setPen(on ? QColor(44, 28, 14) : QColor(138, 126, 104));
    p.setFont(font());
    p.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
      p.setPen(QPen(QColor(176, 138, 60), 1, Qt::DotLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(20, 1, p.fontMetrics().horizontalAdvance(text()) + 4, height() - 2));
    }
  }
};

}  // namespace zolvane::net
