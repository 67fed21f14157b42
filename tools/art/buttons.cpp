// Button strips: four frames side by side (normal, lit, pressed, disabled)
// of ivory buttons in a brass rim with dark lettering.
#include <QFontMetricsF>
#include <QLinearGradient>

#include <algorithm>

#include "tools/art/paint_kit.h"
#include "tools/art/recipes.h"

namespace zolvane::art {

namespace {

// The values are also the frame positions from left to right, because ForEachFrame uses its loop
// counter as the state. Reordering them would reorder the strip.
enum State { kNormal, kLit, kPressed, kDisabled };

QColor InkFor(int state) { return state == kDisabled ? QColor(150, 146, 138) : pal::kInk; }

// The face of one frame; returns the area left for the content.
QRectF DrawButtonFace(QPainter& p, const QRectF& frame, int state) {
  // Low buttons get tighter corners: a height of 28 gives 7, and from 32 upwards the radius stays
  // at 8.
  const qreal radius = std::min<qreal>(8, frame.height() / 4);
  // The half-pixel inset keeps the one-pixel outline, which is centred on the edge, wholly inside
  // the frame.
  QRectF outer = frame.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient rim(outer.topLeft(), outer.bottomLeft());
  if (state == kDisabled) {
    rim.setColorAt(0, QColor(200, 198, 192));
    rim.setColorAt(1, QColor(128, 126, 120));
  } else if (state == kLit) {
    rim.setColorAt(0, QColor(255, 236, 160));
    rim.setColorAt(0.5, QColor(230, 184, 80));
    rim.setColorAt(1, QColor(150, 104, 30));
  } else {
    rim.setColorAt(0, pal::kBrassLight);
    rim.setColorAt(0.5, pal::kBrass);
    rim.setColorAt(1, pal::kBrassDark);
  }
  p.setPen(QPen(state == kDisabled ? QColor(90, 88, 84) : QColor(44, 26, 8), 1.0));
  p.setBrush(rim);
  p.drawRoundedRect(outer, radius, radius);

  // The rim is not drawn as a ring: the face is painted over the filled outer shape, and the three
  // pixels left around it are the brass.
  QRectF face = outer.adjusted(3, 3, -3, -3);
  QLinearGradient g(face.topLeft(), face.bottomLeft());
  switch (state) {
    case kNormal:
      g.setColorAt(0, QColor(255, 250, 234));
      g.setColorAt(0.5, QColor(243, 230, 198));
      g.setColorAt(1, QColor(222, 200, 154));
      break;
    case kLit:
      g.setColorAt(0, QColor(255, 253, 240));
      g.setColorAt(0.5, QColor(255, 238, 190));
      g.setColorAt(1, QColor(246, 206, 120));
      break;
    // The gradient runs from dark to light, the reverse of the normal face, which makes the button
    // look sunken.
    case kPressed:
      g.setColorAt(0, QColor(204, 184, 140));
      g.setColorAt(0.5, QColor(226, 208, 168));
      g.setColorAt(1, QColor(240, 228, 200));
      break;
    default:
      g.setColorAt(0, QColor(228, 226, 220));
      g.setColorAt(1, QColor(198, 196, 190));
      break;
  }
  p.setPen(QPen(QColor(90, 62, 22, state == kDisabled ? 80 : 150), 0.8));
  p.setBrush(g);
  p.drawRoundedRect(face, radius * 0.6, radius * 0.6);
  if (state == kPressed) {  // inner shadow along the top edge
    QLinearGradient sh(face.topLeft(), face.topLeft() + QPointF(0, 5));
    sh.setColorAt(0, QColor(60, 36, 10, 110));
    sh.setColorAt(1, QColor(60, 36, 10, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sh);
    p.drawRoundedRect(face, radius * 0.6, radius * 0.6);
  } else if (state != kDisabled) {  // highlight on the upper half
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawLine(QPointF(face.left() + radius, face.top() + 1.2), QPointF(face.right() - radius, face.top() + 1.2));
  }
  // Only the content area moves by a pixel when pressed; the face itself is already painted and
  // stays in place.
  return state == kPressed ? face.translated(1, 1) : face;
}

// The biggest font up to `pixels` in which text fits `width`.
QFont FitFont(const QString& text, qreal width, qreal pixels, bool serif) {
  // Sizes are tried downwards in half-pixel steps, so the first fit is the biggest. If nothing
  // above 8 fits, the result is the sans font at 8, even when serif was asked for and even if the
  // text is still too wide.
  for (qreal px = pixels; px > 8; px -= 0.5) {
    QFont f = serif ? SerifFont(px, true) : SansFont(px, true);
    if (QFontMetricsF(f).horizontalAdvance(text) <= width) return f;
  }
  return SansFont(8, true);
}

void DrawLabel(QPainter& p, const QRectF& area, const QString& text, const QFont& font, int state) {
  if (state != kDisabled) DrawShadowText(p, area, text, font, InkFor(state), QColor(255, 255, 255, 150));
  else DrawShadowText(p, area, text, font, InkFor(state), QColor(255, 255, 255, 110));
}

// `dir` is 0 for left, 1 for right, 2 for up and anything else for down. The triangle is `size`
// long from tip to base and 1.2 times `size` across the base.
void DrawTriangle(QPainter& p, QPointF c, qreal size, int dir, QColor colour) {
  QPolygonF t;
  // clang-format off
  switch (dir) {
    case 0: t << c + QPointF(-size * 0.55, 0) << c + QPointF(size * 0.45, -size * 0.6) << c + QPointF(size * 0.45, size * 0.6); break;
    case 1: t << c + QPointF(size * 0.55, 0) << c + QPointF(-size * 0.45, -size * 0.6) << c + QPointF(-size * 0.45, size * 0.6); break;
    case 2: t << c + QPointF(0, -size * 0.55) << c + QPointF(-size * 0.6, size * 0.45) << c + QPointF(size * 0.6, size * 0.45); break;
    default: t << c + QPointF(0, size * 0.55) << c + QPointF(-size * 0.6, -size * 0.45) << c + QPointF(size * 0.6, -size * 0.45); break;
  }
  // clang-format on
  p.setPen(QPen(colour.darker(130), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(colour);
  p.drawPolygon(t);
}

// Paints the face of each frame first and then calls `content` with the area left inside it. The
// clip stops long or shifted content from spilling into the next frame, and save/restore drops the
// clip, pen and brush before the next one.
template <typename Content>
void ForEachFrame(QPainter& p, const PictureDef& s, Content content) {
  const qreal fw = FrameWidth(s);
  for (int state = 0; state < s.frames; ++state) {
    p.save();
    QRectF frame(state * fw, 0, fw, s.height);
    p.setClipRect(frame);
    QRectF area = DrawButtonFace(p, frame, state);
    content(area, state);
    p.restore();
  }
}

}  // namespace

// `s.arg` selects the form: 1 to 9 a numbered entry, 10 a plain serif label, 11 and 12 a label
// with a triangle, and other values a plain sans label. The label must be UTF-8.
void PaintButtonStrip(QPainter& p, const PictureDef& s) {
  const QString text = QString::fromUtf8(s.label.c_str());
  ForEachFrame(p, s, [&](const QRectF& area, int state) {
    QRectF textArea = area;
    if (s.arg >= 1 && s.arg <= 9) {  // menu entry with its number key in a brass disc
      // The disc leaves 5 pixels above and below. In an area 30 high it is 20 wide, so the text
      // area starts 6 + 20 + 4 = 30 pixels from the left.
      const qreal d = area.height() - 10;
      QRectF disc(area.left() + 6, area.center().y() - d / 2, d, d);
      QLinearGradient g(disc.topLeft(), disc.bottomLeft());
      g.setColorAt(0, state == kDisabled ? QColor(200, 198, 192) : pal::kBrassLight);
      g.setColorAt(1, state == kDisabled ? QColor(140, 138, 132) : pal::kBrassDark);
      p.setPen(QPen(QColor(60, 40, 12), 0.8));
      p.setBrush(g);
      p.drawEllipse(disc);
      DrawShadowText(p, disc, QString::number(s.arg), SansFont(d * 0.62, true), QColor(50, 30, 8),
                     QColor(255, 240, 200, 140));
      textArea.setLeft(disc.right() + 4);
      DrawLabel(p, textArea, text, FitFont(text, textArea.width() - 8, 17, true), state);
    } else if (s.arg == 10) {
      DrawLabel(p, textArea, text, FitFont(text, textArea.width() - 12, 17, true), state);
    } else if (s.arg == 11 || s.arg == 12) {  // chooser: stronger (up) or weaker (down)
      const qreal size = area.height() * 0.5;
      DrawTriangle(p, QPointF(area.left() + 6 + size / 2, area.center().y()), size, s.arg == 11 ? 2 : 3,
                   state == kDisabled ? QColor(170, 166, 160) : (s.arg == 11 ? QColor(40, 120, 60) : pal::kCardRed));
      textArea.setLeft(area.left() + 10 + size);
      DrawLabel(p, textArea, text, FitFont(text, textArea.width() - 4, 15, false), state);
    } else {
      // The font is also limited by the picture height: at 24 high it starts from 12, and from 34
      // upwards from the full 17.
      DrawLabel(p, textArea, text, FitFont(text, textArea.width() - 10, std::min<qreal>(17, s.height * 0.5), false),
                state);
    }
  });
}

// Values 3 to 27 are bids, five suits to a level: 3 gives level 6 with suit 1, 8 gives level 7
// with suit 1, and 27 gives level 10 with suit 5. Other values get the fixed word instead.
void PaintBidStrip(QPainter& p, const PictureDef& s) {
  const int g = s.arg;
  ForEachFrame(p, s, [&](const QRectF& area, int state) {
    if (g < 3 || g > 27) {
      const QString t = QString::fromUtf8("Играю");
      DrawLabel(p, area, t, FitFont(t, area.width() - 12, 19, true), state);
      return;
    }
    const int bid = g - 3;
    const int level = 6 + bid / 5;
    const int suit = bid % 5 + 1;
    const QString num = QString::number(level);
    QFont f = SansFont(24, true);
    QFontMetricsF fm(f);
    const qreal numW = fm.horizontalAdvance(num);
    QFont bk = SansFont(19, true);
    const QString bkText = QString::fromUtf8("БК");
    // Suit 5 is written as letters and needs its measured width; the drawn suits use a fixed box
    // of 22.
    const qreal suitW = suit == 5 ? QFontMetricsF(bk).horizontalAdvance(bkText) : 22;
    const qreal gap = 5;
    // Number, gap and suit are centred as one group. With widths of 14 and 22 the group is 41 wide
    // and starts 20.5 left of the centre.
    const qreal x0 = area.center().x() - (numW + gap + suitW) / 2;
    const QColor ink = state == kDisabled ? InkFor(state) : pal::kCardBlack;
    DrawShadowText(p, QRectF(x0, area.top(), numW + 2, area.height()), num, f, ink, QColor(255, 255, 255, 150),
                   Qt::AlignLeft | Qt::AlignVCenter);
    const QRectF suitBox(x0 + numW + gap, area.center().y() - 11, suitW, 22);
    if (suit == 5) {
      // The box grows by 4 at top and bottom, giving the letters 30 pixels of height around the
      // same centre line.
      DrawShadowText(p, suitBox.adjusted(0, -4, 0, 4), bkText, bk, state == kDisabled ? InkFor(state) : pal::kNavy,
                     QColor(255, 255, 255, 150), Qt::AlignLeft | Qt::AlignVCenter);
    } else {
      QColor c = state == kDisabled ? QColor(160, 156, 150) : SuitColour(suit);
      DrawSuit(p, suit, suitBox.adjusted(1, 0, -1, 0), c);
    }
  });
}

// `s.arg` goes to DrawTriangle as the direction, so its numbering must match the one there: 0 and
// 1 draw one sideways arrow, higher values a stacked pair.
void PaintArrowStrip(QPainter& p, const PictureDef& s) {
  ForEachFrame(p, s, [&](const QRectF& area, int state) {
    const QColor c = state == kDisabled ? QColor(170, 166, 160) : pal::kInk;
    const QPointF centre = area.center();
    const qreal size = std::min(area.width(), area.height()) * 0.62;
    if (s.arg <= 1) {
      DrawTriangle(p, centre, size, s.arg, c);
    } else {  // a whole level up or down: a double chevron
      // The offset keeps the two triangles apart: with a size of 20 their centres are 14.4 apart
      // and each is 12.4 long, which leaves a gap of 2.
      const qreal dy = size * 0.36;
      DrawTriangle(p, centre - QPointF(0, dy), size * 0.62, s.arg, c);
      DrawTriangle(p, centre + QPointF(0, dy), size * 0.62, s.arg, c);
    }
  });
}

}  // namespace zolvane::art
