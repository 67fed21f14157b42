// The network set-up dialog's pictures: its felt backdrop in a wooden
// frame, the brass page titles, the wooden frame of a seat picture, the
// small icons of the player list and the frames of the search animation.
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

#include "tools/art/paint_kit.h"
#include "tools/art/recipes.h"

namespace zolvane::art {

// The felt is filled into an image of its own, then drawn through the painter. The frame comes
// last so that the edge shading darkens the felt and not the wood.
void PaintNetBackdrop(QPainter& p, const PictureDef& s) {
  const QRect all(0, 0, s.width, s.height);
  QImage felt(all.size(), QImage::Format_ARGB32_Premultiplied);
  FillFelt(felt, felt.rect(), 313, true, pal::kFeltDark.lighter(150));
  p.drawImage(0, 0, felt);
  // The radius is half the diagonal, so the darkest stop falls exactly on the corners. At 800x600
  // it is 500, and the shade starts 300 pixels from the centre.
  QRadialGradient v(all.center(), std::hypot(s.width, s.height) / 2);
  v.setColorAt(0.6, QColor(0, 0, 0, 0));
  v.setColorAt(1, QColor(0, 0, 0, 120));
  p.fillRect(all, v);
  DrawWoodFrame(p, QRectF(all), 14, 0, 21);
}

void PaintNetTitle(QPainter& p, const PictureDef& s) {
  DrawBrassText(p, QRectF(0, 0, s.width, s.height), QString::fromStdString(s.label), SerifFont(s.height * 0.66, true),
                Qt::AlignCenter, 1.3);
}

// The wood gives up 3 pixels on the right and bottom, which leaves room for the shadow inside the
// picture.
void PaintSeatFrame(QPainter& p, const PictureDef& s) {
  const QRectF outer(0, 0, s.width, s.height);
  DrawWoodFrame(p, outer.adjusted(0, 0, -3, -3), 7, 6, 31 + s.arg);
  // The drop shadow to the lower right, outside the wood.
  QPainterPath shadow;
  shadow.addRoundedRect(outer.adjusted(3, 3, 0, 0), 6, 6);
  QPainterPath wood;
  wood.addRoundedRect(outer.adjusted(0, 0, -3, -3), 6, 6);
  // Taking the whole wood outline away, opening included, leaves only the strip that sticks out,
  // so the translucent black never tints the frame or the seat picture's place.
  p.fillPath(shadow.subtracted(wood), QColor(0, 0, 0, 150));
}

// The value of arg picks the icon: 0, 1, or anything else for the hourglass. Sizes are mostly
// fractions of the picture, and the brass pen set first outlines the disc or the card.
void PaintPlayerIcon(QPainter& p, const PictureDef& s) {
  const qreal w = s.width, h = s.height;
  const QRectF disc(1, 1, w - 2, h - 2);
  p.setPen(QPen(pal::kBrassDark, 1.2));
  if (s.arg == 0) {  // the standard picture: the grey player of the seats
    QLinearGradient bg(disc.topLeft(), disc.bottomLeft());
    bg.setColorAt(0, QColor(150, 162, 170));
    bg.setColorAt(1, QColor(86, 96, 106));
    p.setBrush(bg);
    p.drawEllipse(disc);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(44, 50, 58));
    p.drawEllipse(QPointF(w / 2, h * 0.40), w * 0.17, h * 0.19);
    QPainterPath body;
    body.moveTo(w * 0.18, h * 0.86);
    body.cubicTo(w * 0.22, h * 0.62, w * 0.40, h * 0.60, w / 2, h * 0.60);
    body.cubicTo(w * 0.60, h * 0.60, w * 0.78, h * 0.62, w * 0.82, h * 0.86);
    body.closeSubpath();
    // The two curves mirror each other about the middle, and closing the path gives the shoulders
    // a flat lower edge.
    p.drawPath(body);
  } else if (s.arg == 1) {  // an own photo: a small framed snapshot
    p.setBrush(QColor(252, 249, 240));
    p.save();
    // With the origin at the centre and the card laid out evenly around it, the tilt turns the
    // card about its own middle.
    p.translate(w / 2, h / 2);
    p.rotate(-8);
    const QRectF card(-w * 0.40, -h * 0.36, w * 0.80, h * 0.72);
    p.drawRect(card);
    const QRectF pic = card.adjusted(2, 2, -2, -h * 0.14);
    QLinearGradient sky(pic.topLeft(), pic.bottomLeft());
    sky.setColorAt(0, QColor(120, 170, 220));
    sky.setColorAt(1, QColor(200, 220, 235));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(pic);
    p.setBrush(QColor(214, 164, 70));
    // The ellipse spans 0.15 to 0.75 of the snapshot's height, so it just touches the ground
    // strip, which fills the last quarter.
    p.drawEllipse(QPointF(pic.center().x(), pic.top() + pic.height() * 0.45), pic.width() * 0.2, pic.height() * 0.3);
    p.setBrush(pal::kFeltLight);
    p.drawRect(QRectF(pic.left(), pic.bottom() - pic.height() * 0.25, pic.width(), pic.height() * 0.25));
    p.restore();
  } else {  // not yet known, or on its way: an hourglass
    p.setBrush(QColor(70, 78, 70));
    p.drawEllipse(disc);
    p.save();
    p.translate(w * 0.14, h * 0.12);
    // Maps a 32x32 square, the size of the cursor canvas, onto 0.72 by 0.78 of the icon. For a 16
    // pixel wide icon the horizontal factor is 0.36.
    p.scale(w * 0.72 / 32, h * 0.78 / 32);
    PaintClockCursor(p);
    p.restore();
  }
}

void PaintSearchStrip(QPainter& p, const PictureDef& s) {
  const int fw = FrameWidth(s);
  const qreal h = s.height;
  for (int f = 0; f < s.frames; ++f) {
    p.save();
    // Frames lie side by side and nothing clips them, so each drawing has to keep within its own
    // width.
    p.translate(f * fw, 0);
    // A sheet of the session list.
    const QRectF sheet(fw * 0.12, h * 0.10, fw * 0.62, h * 0.74);
    p.setPen(QPen(pal::kInk, 1));
    p.setBrush(pal::kParchment);
    p.drawRoundedRect(sheet, 2, 2);
    p.setPen(QPen(pal::kParchmentDark.darker(130), 1.4));
    for (int line = 0; line < 5; ++line) {
      const qreal y = sheet.top() + sheet.height() * (0.2 + 0.15 * line);
      p.drawLine(QPointF(sheet.left() + 4, y), QPointF(sheet.right() - 4 - (line % 2) * 6, y));
    }
    // The magnifier goes round over it.
    const double a = 2 * M_PI * f / s.frames;
    // One full turn is split evenly over the frames, and the last stops one step short of the
    // first, so the loop repeats no position. With 8 frames each step is 45 degrees.
    const QPointF lens(fw * 0.46 + std::cos(a) * fw * 0.14, h * 0.44 + std::sin(a) * h * 0.12);
    const qreal r = fw * 0.17;
    const QPointF dir(std::cos(M_PI / 4), std::sin(M_PI / 4));
    QPen handle(pal::kWoodDark, fw * 0.10, Qt::SolidLine, Qt::RoundCap);
    p.setPen(handle);
    // Drawn before the lens so that the rim covers its start. At the rightmost position the end
    // lies at 0.60 + 0.17 * 2.3 * 0.707, about 0.88 of the frame width, and the round cap adds
    // 0.05, still inside the frame.
    p.drawLine(lens + dir * r * 1.05, lens + dir * r * 2.3);
    QRadialGradient glass(lens - QPointF(r * 0.3, r * 0.3), r * 1.3);
    glass.setColorAt(0, QColor(255, 255, 255, 200));
    // The glass is translucent, so the sheet's lines show through it.
    glass.setColorAt(1, QColor(170, 200, 230, 120));
    p.setPen(QPen(pal::kBrass, fw * 0.06));
    p.setBrush(glass);
    p.drawEllipse(lens, r, r);
    p.restore();
  }
}

}  // namespace zolvane::art
