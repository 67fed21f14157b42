// Declaration signs (numbers, suits, pass/whist/misère tiles), trick
// counters, the turn clock, the volume step and the mouse cursors.
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

#include "tools/art/paint_kit.h"
#include "tools/art/recipes.h"

namespace zolvane::art {

namespace {

// An ivory tile with a brass rim: the common ground of every sign, so a
// number and its suit placed side by side read as one plaque.
void DrawTile(QPainter& p, const QRectF& r) {
  // Sizes are designed for a tile 40 high and scaled by k, so a sign keeps its look at another
  // size. At height 20, k is 0.5 and the corner radius 3.5.
  const qreal k = r.height() / 40.0;
  const qreal radius = 7 * k;
  QLinearGradient rim(r.topLeft(), r.bottomLeft());
  rim.setColorAt(0, pal::kBrassLight);
  rim.setColorAt(0.5, pal::kBrass);
  rim.setColorAt(1, pal::kBrassDark);
  p.setPen(QPen(QColor(40, 26, 8), 1.0));
  p.setBrush(rim);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  // The rim is 2.2 * k plus a fixed 0.8, so it does not shrink to nothing on small tiles: 3.0 at
  // height 40, still 1.9 at height 20.
  QRectF face = r.adjusted(2.2 * k + 0.8, 2.2 * k + 0.8, -2.2 * k - 0.8, -2.2 * k - 0.8);
  // The bright spot sits above the middle by 30% of the height, which makes the ivory look lit
  // from above.
  QRadialGradient g(face.center() - QPointF(0, face.height() * 0.3), face.width());
  g.setColorAt(0, QColor(255, 252, 240));
  g.setColorAt(1, QColor(238, 226, 196));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(face, radius * 0.7, radius * 0.7);
}

void DrawCentredText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor colour) {
  QPainterPath path = TextPath(r, text, font, Qt::AlignCenter);
  // Centre the real ink, not the font's cell, so digits sit in the middle.
  QRectF ink = path.boundingRect();
  // Shifts the outline by the distance between the two centres: with the tile's centre at y 20 and
  // the ink's at y 17, the digits move down by 3.
  path.translate(r.center() - ink.center());
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(path);
}

}  // namespace

void PaintNumberSign(QPainter& p, const PictureDef& s) {
  const QRectF r(0, 0, s.width, s.height);
  DrawTile(p, r);
  // The arg holds number and colour together: 107 is a red 7, and 7 is a black one.
  const int n = s.arg % 100;
  const bool red = s.arg >= 100;
  const qreal k = s.height / 40.0;
  // The two digits of 10 need a narrower face, a smaller size and tighter spacing to fit the tile
  // that a single digit fills. The spacing is in absolute units, so it has to be scaled by k as
  // well.
  QFont f = n == 10 ? CondensedFont(25 * k, true) : SansFont(27 * k, true);
  if (n == 10) f.setLetterSpacing(QFont::AbsoluteSpacing, -1.5 * k);
  DrawCentredText(p, r, QString::number(n), f, red ? pal::kCardRed : pal::kCardBlack);
}

void PaintSuitSign(QPainter& p, const PictureDef& s) {
  const QRectF r(0, 0, s.width, s.height);
  DrawTile(p, r);
  const qreal in = s.height * 0.22;
  // Top and bottom margins add up to 44% of the height, but the lower one is larger, which lifts
  // the suit slightly: 8.36 above and 9.24 below on a tile 40 high.
  DrawSuit(p, s.arg, r.adjusted(in, in * 0.95, -in, -in * 1.05));
}

void PaintWordSign(QPainter& p, const PictureDef& s) {
  const QRectF r(0, 0, s.width, s.height);
  DrawTile(p, r);
  const qreal k = s.height / 40.0;
  const QString text = QString::fromUtf8(s.label.c_str());
  // The colour is chosen from the text itself, so changing a label can change its colour. The
  // comparison is case-sensitive, and a lower-case letter stays navy.
  QColor ink = text.contains(QString::fromUtf8("М")) ? pal::kCardRed : pal::kNavy;
  DrawCentredText(p, r, text, SansFont(26 * k, true), ink);
}

void PaintWordIcon(QPainter& p, const PictureDef& s) {
  const QRectF r(0, 0, s.width, s.height);
  DrawTile(p, r);
  const qreal k = s.height / 40.0;
  const QPointF c = r.center();
  p.save();
  if (s.arg == 0) {  // pass: a soft grey cross
    p.setPen(QPen(QColor(110, 104, 96), 5 * k, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-8 * k, -8 * k), c + QPointF(8 * k, 8 * k));
    p.drawLine(c + QPointF(8 * k, -8 * k), c + QPointF(-8 * k, 8 * k));
  } else if (s.arg == 1) {  // whist: a small fan of cards
    // Three cards at -22, 0 and 22 degrees turn about a point 9 * k below the tile's centre. The
    // middle one is pure white and carries the heart.
    for (int i = -1; i <= 1; ++i) {
      p.save();
      p.translate(c + QPointF(0, 9 * k));
      p.rotate(i * 22);
      QRectF card(-5.5 * k, -17 * k, 11 * k, 16 * k);
      // The outline never gets thinner than 0.6, a limit that takes over on tiles less than about
      // 27 high.
      p.setPen(QPen(QColor(60, 60, 70), std::max(0.6, 0.9 * k)));
      p.setBrush(i == 0 ? QColor(255, 255, 255) : QColor(236, 240, 250));
      p.drawRoundedRect(card, 1.5 * k, 1.5 * k);
      if (i == 0) DrawSuit(p, 4, QRectF(-3.5 * k, -13 * k, 7 * k, 7.5 * k));
      p.restore();
    }
  } else {  // misère: the empty ring of "not a single trick"
    p.setPen(QPen(pal::kCardRed, 4.2 * k));
    p.setBrush(Qt::NoBrush);
    // Half the pen lies outside the radii, so the ring reaches 10.6 * k sideways and 12.1 * k up
    // and down; allow for that before enlarging it.
    p.drawEllipse(c, 8.5 * k, 10 * k);
  }
  p.restore();
}

void PaintTrickCount(QPainter& p, const PictureDef& s) {
  const QRectF r(0.5, 0.5, s.width - 1, s.height - 1);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, pal::kBrassLight);
  g.setColorAt(0.55, pal::kBrass);
  g.setColorAt(1, pal::kBrassDark);
  p.setPen(QPen(QColor(46, 28, 8), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, 9, 9);
  // Unlike the signs, the counter does not scale: font size and corner radius are fixed, and a
  // different picture size needs new values here.
  QFont f = s.arg == 10 ? CondensedFont(14, true) : SansFont(14, true);
  DrawCentredText(p, QRectF(0, 0, s.width, s.height), QString::number(s.arg), f, QColor(52, 30, 8));
}

void PaintClock(QPainter& p, const PictureDef& s) {
  // A brass stopwatch: crown and ring on top, a white dial with hands.
  const qreal w = s.width;
  // Only the horizontal position follows the picture. With its centre at y 33 and radius 19.5 the
  // case reaches down to 52.5, so a lower picture would cut it off.
  const QPointF c(w / 2, 33);
  const qreal R = 19.5;
  p.setPen(QPen(QColor(50, 32, 10), 1));
  QLinearGradient brass(0, 0, 0, s.height);
  brass.setColorAt(0, pal::kBrassLight);
  brass.setColorAt(0.5, pal::kBrass);
  brass.setColorAt(1, pal::kBrassDark);
  p.setBrush(brass);
  p.drawRoundedRect(QRectF(c.x() - 4, 4, 8, 8), 1.5, 1.5);  // stem
  p.drawRoundedRect(QRectF(c.x() - 7, 0.5, 14, 5), 2, 2);   // crown
  p.save();
  p.translate(c);
  // Turning the painter about the dial's centre carries the button, drawn straight above the case,
  // round to the upper left.
  p.rotate(-40);
  p.drawRoundedRect(QRectF(-3, -R - 5.5, 6, 5), 1.5, 1.5);  // side button
  p.restore();
  QRadialGradient rim(c - QPointF(6, 8), R * 1.6);
  rim.setColorAt(0, pal::kBrassLight);
  rim.setColorAt(0.6, pal::kBrass);
  rim.setColorAt(1, pal::kBrassDark);
  p.setBrush(rim);
  p.drawEllipse(c, R, R);
  QRadialGradient dial(c - QPointF(4, 5), R);
  dial.setColorAt(0, QColor(255, 255, 250));
  dial.setColorAt(1, QColor(230, 224, 206));
  p.setBrush(dial);
  p.setPen(QPen(QColor(90, 64, 20), 0.8));
  p.drawEllipse(c, R - 3.5, R - 3.5);
  for (int i = 0; i < 12; ++i) {
    // The angle starts at twelve o'clock and runs clockwise, hence sine for x and minus cosine for
    // y; i = 3 lands on the right. Every third mark is longer, from 11 to 14.5 out from the centre
    // instead of 12.5 to 14.5.
    const qreal a = i * M_PI / 6;
    const qreal r0 = i % 3 == 0 ? R - 8.5 : R - 7;
    p.setPen(QPen(QColor(40, 30, 20), i % 3 == 0 ? 1.4 : 0.8));
    p.drawLine(QPointF(c.x() + r0 * std::sin(a), c.y() - r0 * std::cos(a)),
               QPointF(c.x() + (R - 5) * std::sin(a), c.y() - (R - 5) * std::cos(a)));
  }
  // A red sector: the time that is running out.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 30, 40, 70));
  // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. Starting at
  // 90 and spanning -120 covers twelve to four o'clock.
  p.drawPie(QRectF(c.x() - (R - 6), c.y() - (R - 6), 2 * (R - 6), 2 * (R - 6)), 90 * 16, -120 * 16);
  p.setPen(QPen(QColor(30, 24, 20), 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(-6, -5));
  p.setPen(QPen(pal::kCardRed, 1.3, Qt::SolidLine, Qt::RoundCap));
  // 2.1 radians is about 120 degrees clockwise from the top, so the red hand lies on the closing
  // edge of the sector. Change both together.
  p.drawLine(c, c + QPointF(10.5 * std::sin(2.1), -10.5 * std::cos(2.1)));
  p.setBrush(QColor(30, 24, 20));
  p.setPen(Qt::NoPen);
  p.drawEllipse(c, 1.8, 1.8);
  // Glint on the glass.
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawEllipse(QRectF(c.x() - 10, c.y() - 13, 9, 5));
}

void PaintLevel(QPainter& p, const PictureDef& s) {
  // Drawn opaque on the settings panel's dark groove.
  p.fillRect(QRectF(0, 0, s.width, s.height), QColor(26, 18, 10));
  QLinearGradient g(0, 0, s.width, 0);
  g.setColorAt(0, QColor(120, 200, 70));
  g.setColorAt(0.45, QColor(200, 240, 120));
  g.setColorAt(1, QColor(70, 150, 40));
  p.setPen(QPen(QColor(20, 60, 10), 0.8));
  p.setBrush(g);
  // The inset leaves a dark margin round the bar, which keeps neighbouring steps apart in the
  // groove.
  p.drawRoundedRect(QRectF(0.9, 1.4, s.width - 1.8, s.height - 2.8), 1.6, 1.6);
}

void PaintArrowCursor(QPainter& p) {
  QPainterPath a;
  a.moveTo(1.5, 1.5);
  a.lineTo(1.5, 22);
  a.lineTo(6.5, 17.5);
  a.lineTo(10.5, 26.5);
  a.lineTo(14, 25);
  a.lineTo(10.2, 16.4);
  a.lineTo(17, 16);
  a.closeSubpath();
  p.translate(1.5, 1.5);
  p.fillPath(a, QColor(0, 0, 0, 70));
  // The painter is not saved here, so the shadow's offset must be taken back by hand before the
  // arrow itself is drawn.
  p.translate(-1.5, -1.5);
  QLinearGradient g(0, 0, 0, 26);
  g.setColorAt(0, QColor(255, 252, 240));
  g.setColorAt(1, QColor(236, 220, 180));
  p.setPen(QPen(QColor(30, 20, 10), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(a);
}

void PaintHandCursor(QPainter& p) {
  // A pointing hand, index finger up; the hot spot is the fingertip.
  QPainterPath h;
  // The outline goes up the index finger, over the three folded fingers, down to the wrist and
  // back round the thumb. The first curve peaks at about (11.25, 2.25), which is where the hot
  // spot belongs.
  h.moveTo(9, 4.5);
  h.cubicTo(9, 1.5, 13.5, 1.5, 13.5, 4.5);
  h.lineTo(13.5, 13);
  h.cubicTo(14, 11, 18, 11, 18, 13.5);
  h.cubicTo(18.5, 11.5, 22.5, 11.8, 22.5, 14.5);
  h.cubicTo(23, 12.8, 27, 13.2, 27, 16);
  h.lineTo(27, 22);
  h.cubicTo(27, 26, 24.5, 29.5, 22, 30);
  h.lineTo(13, 30);
  h.cubicTo(10.5, 28, 8, 25, 5.5, 21);
  h.cubicTo(3.5, 18, 5.5, 15.5, 8, 17.5);
  h.lineTo(9, 18.5);
  h.closeSubpath();
  p.translate(1.2, 1.2);
  p.fillPath(h, QColor(0, 0, 0, 70));
  p.translate(-1.2, -1.2);
  QLinearGradient g(0, 0, 0, 30);
  g.setColorAt(0, QColor(255, 250, 236));
  g.setColorAt(1, QColor(238, 214, 176));
  p.setPen(QPen(QColor(30, 20, 10), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  p.drawPath(h);
  p.setPen(QPen(QColor(30, 20, 10, 170), 0.9));
  // The creases start at the notches between the fingers, x 13.5, 18 and 22.5 in the outline, and
  // must follow if those points move.
  p.drawLine(QPointF(18, 14), QPointF(18, 19));
  p.drawLine(QPointF(22.5, 15), QPointF(22.5, 19.5));
  p.drawLine(QPointF(13.5, 13), QPointF(13.5, 19));
}

void PaintClockCursor(QPainter& p) {
  // An hourglass in a brass frame.
  QLinearGradient brass(0, 0, 32, 0);
  brass.setColorAt(0, pal::kBrassDark);
  brass.setColorAt(0.5, pal::kBrassLight);
  brass.setColorAt(1, pal::kBrassDark);
  p.setPen(QPen(QColor(40, 24, 6), 1));
  p.setBrush(brass);
  p.drawRoundedRect(QRectF(6.5, 2.5, 19, 4), 1.5, 1.5);
  p.drawRoundedRect(QRectF(6.5, 25.5, 19, 4), 1.5, 1.5);
  QPainterPath glass;
  // The glass fills the gap between the two plates, y 6.5 to 25.5, and is symmetrical about x 16.
  // At y 16 it narrows to a neck 3 units wide.
  glass.moveTo(9, 6.5);
  glass.lineTo(23, 6.5);
  glass.cubicTo(23, 13, 17.5, 14, 17.5, 16);
  glass.cubicTo(17.5, 18, 23, 19, 23, 25.5);
  glass.lineTo(9, 25.5);
  glass.cubicTo(9, 19, 14.5, 18, 14.5, 16);
  glass.cubicTo(14.5, 14, 9, 13, 9, 6.5);
  p.setBrush(QColor(230, 240, 255, 210));
  p.drawPath(glass);
  QPainterPath sand;
  sand.moveTo(11, 9.5);
  sand.lineTo(21, 9.5);
  sand.cubicTo(20, 13, 16.5, 14, 16, 16);
  sand.cubicTo(15.5, 14, 12, 13, 11, 9.5);
  // A second moveTo begins the lower heap as a separate shape in the same path. The upper one
  // needs no closing call, because its last curve returns to its starting point.
  sand.moveTo(10.5, 25);
  sand.cubicTo(11.5, 21, 14, 20, 16, 19.5);
  sand.cubicTo(18, 20, 20.5, 21, 21.5, 25);
  sand.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 164, 70));
  p.drawPath(sand);
  p.setPen(QPen(QColor(214, 164, 70), 1));
  // The falling stream runs from the neck to y 21, past the top of the heap at 19.5, so no gap
  // shows between them.
  p.drawLine(QPointF(16, 16), QPointF(16, 21));
}

}  // namespace zolvane::art
