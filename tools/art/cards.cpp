// Suit symbols and the playing cards: faces with Russian corner indices,
// classic pip layouts, a big ace pip, mirrored court figures, and the back.
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <vector>

#include "tools/art/paint_kit.h"
#include "tools/art/recipes.h"

namespace zolvane::art {

namespace {

// Maps fractions of the box to painter coordinates: (0, 0) is its top left corner and (1, 1) its
// bottom right. Nothing is clamped, so a value such as -0.02 gives a point just outside, which
// still works as a control point.
QPointF U(const QRectF& b, qreal x, qreal y) { return QPointF(b.left() + x * b.width(), b.top() + y * b.height()); }

}  // namespace

// Builds the outline from fractions of b, so the shape stretches with the box. Suits 1 to 4 have
// their own cases; 5 and any other number get the ring. The path carries its fill rule with it, so
// DrawSuit does not have to choose one.
QPainterPath SuitPath(int suit, const QRectF& b) {
  QPainterPath p;
  // The club is laid down as overlapping ellipses. Odd-even filling would knock out the areas
  // where two of them overlap, while winding filling keeps those areas solid.
  p.setFillRule(Qt::WindingFill);
  switch (suit) {
    case 1: {  // spade: an upturned heart on a flared stem
      p.moveTo(U(b, 0.5, 0.0));
      p.cubicTo(U(b, 0.36, 0.2), U(b, 0.0, 0.36), U(b, 0.02, 0.62));
      p.cubicTo(U(b, 0.04, 0.86), U(b, 0.36, 0.9), U(b, 0.46, 0.7));
      p.quadTo(U(b, 0.44, 0.9), U(b, 0.26, 1.0));
      p.lineTo(U(b, 0.74, 1.0));
      p.quadTo(U(b, 0.56, 0.9), U(b, 0.54, 0.7));
      p.cubicTo(U(b, 0.64, 0.9), U(b, 0.96, 0.86), U(b, 0.98, 0.62));
      p.cubicTo(U(b, 1.0, 0.36), U(b, 0.64, 0.2), U(b, 0.5, 0.0));
      p.closeSubpath();
      break;
    }
    case 2: {  // club: three leaves and a stem
      const qreal r = 0.215;
      // The radius is a fraction of the width in both directions, which keeps a leaf round in a
      // box that is not square. In a 15 by 17 box it is 0.215 * 15 = 3.225 units, and the vertical
      // offset of 0.215 * 15 / 17 of the height comes to the same 3.225. The height must not be
      // zero.
      auto leaf = [&](qreal cx, qreal cy) {
        p.addEllipse(
            QRectF(U(b, cx - r, cy - r * b.width() / b.height()), QSizeF(2 * r * b.width(), 2 * r * b.width())));
      };
      leaf(0.5, 0.25);
      leaf(0.26, 0.56);
      leaf(0.74, 0.56);
      // Fills the gap left in the middle, between the bottom of the top leaf and the inner edges
      // of the two lower ones.
      p.addEllipse(QRectF(U(b, 0.38, 0.4), QSizeF(0.24 * b.width(), 0.22 * b.height())));
      QPainterPath stem;
      stem.moveTo(U(b, 0.46, 0.55));
      stem.quadTo(U(b, 0.44, 0.88), U(b, 0.26, 1.0));
      stem.lineTo(U(b, 0.74, 1.0));
      stem.quadTo(U(b, 0.56, 0.88), U(b, 0.54, 0.55));
      stem.closeSubpath();
      p.addPath(stem);
      break;
    }
    case 3: {  // diamond with gently curved sides
      // The control points lie inside the straight edges, so the sides bend inwards. At x = 0.68 a
      // straight side would be at y = 0.20, but the control point is at 0.28.
      p.moveTo(U(b, 0.5, 0.0));
      p.quadTo(U(b, 0.68, 0.28), U(b, 0.94, 0.5));
      p.quadTo(U(b, 0.68, 0.72), U(b, 0.5, 1.0));
      p.quadTo(U(b, 0.32, 0.72), U(b, 0.06, 0.5));
      p.quadTo(U(b, 0.32, 0.28), U(b, 0.5, 0.0));
      p.closeSubpath();
      break;
    }
    case 4: {  // heart
      // Starts in the notch and runs down the left side to the tip, then back up the right. The
      // two control points at y = -0.02 are above the box, yet the lobes themselves stay inside
      // it.
      p.moveTo(U(b, 0.5, 0.26));
      p.cubicTo(U(b, 0.47, 0.02), U(b, 0.04, -0.02), U(b, 0.02, 0.32));
      p.cubicTo(U(b, 0.0, 0.58), U(b, 0.3, 0.72), U(b, 0.5, 1.0));
      p.cubicTo(U(b, 0.7, 0.72), U(b, 1.0, 0.58), U(b, 0.98, 0.32));
      p.cubicTo(U(b, 0.96, -0.02), U(b, 0.53, 0.02), U(b, 0.5, 0.26));
      p.closeSubpath();
      break;
    }
    default: {  // no trump: a ring with a bar, the sign of "no suit"
      QRectF ring(U(b, 0.08, 0.08), QSizeF(0.84 * b.width(), 0.84 * b.height()));
      p.addEllipse(ring);
      p.addEllipse(ring.adjusted(0.16 * b.width(), 0.16 * b.height(), -0.16 * b.width(), -0.16 * b.height()));
      // Both ellipses run in the same direction, so winding filling would paint the hole as well.
      // The rule has to change before the union below, because united() works on the filled areas
      // of its operands.
      p.setFillRule(Qt::OddEvenFill);
      QPainterPath bar;
      bar.moveTo(U(b, 0.16, 0.76));
      bar.lineTo(U(b, 0.76, 0.16));
      bar.lineTo(U(b, 0.84, 0.24));
      bar.lineTo(U(b, 0.24, 0.84));
      bar.closeSubpath();
      // A true union is needed here: added as a plain subpath under odd-even filling, the bar
      // would cut gaps in the ring where it crosses it.
      p = p.united(bar);
      break;
    }
  }
  return p;
}

// Numbers outside 1 to 5 come out black. SuitPath draws the ring for them too, so only suit 5
// gives a navy ring.
QColor SuitColour(int suit) {
  if (suit == 3 || suit == 4) return pal::kCardRed;
  if (suit == 5) return pal::kNavy;
  return pal::kCardBlack;
}

// The shading spans the box rather than the outline, so two symbols in equal boxes are lit alike.
// Saving and restoring the painter lets callers draw a symbol in the middle of other work without
// losing their pen and brush.
void DrawSuit(QPainter& p, int suit, const QRectF& box, QColor colour) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path = SuitPath(suit, box);
  // A faint lighter top gives the ink a printed, slightly glossy feel.
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setColorAt(0, colour.lighter(135));
  g.setColorAt(0.5, colour);
  g.setColorAt(1, colour.darker(115));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(path);
  p.restore();
}

// Uses the suit's normal ink; the overload above is for callers that have already looked the
// colour up or want another one.
void DrawSuit(QPainter& p, int suit, const QRectF& box) { DrawSuit(p, suit, box, SuitColour(suit)); }

// Fixes the rank order for the whole file: 0 to 3 are the number cards, 4 jack, 5 queen, 6 king
// and 7 ace. The mask keeps the index inside the eight names, so 8 wraps round to "7".
QString RankName(int rank) {
  static const char* names[] = {"7", "8", "9", "10", "В", "Д", "К", "Т"};
  return QString::fromUtf8(names[rank & 7]);
}

namespace {

// Pip centres on an 85x118 card; a pip below the middle is drawn upside down.
struct Pip {
  // Offsets from the card's top left corner, in card units.
  qreal x, y;
};

// Returns 7, 8, 9 or 10 centres for ranks 0 to 3. DrawCard calls it only for ranks up to 3, so the
// default case serves the ten. The columns at 28 and 57 lie evenly about the centre line at 42.5.
std::vector<Pip> PipLayout(int rank) {
  const qreal L = 28, R = 57, C = 42.5;
  const qreal top = 21, bottom = 97, mid = 59;
  // Splits the height into thirds for the four-row layouts: 21 + 76 / 3 = 46.33 and 21 + 152 / 3 =
  // 71.67. The sevens and eights use the three rows at 21, 59 and 97 instead.
  const qreal r4a = top + (bottom - top) / 3, r4b = top + 2 * (bottom - top) / 3;
  // clang-format off
  switch (rank) {
    case 0: return {{L, top}, {R, top}, {L, mid}, {R, mid}, {L, bottom}, {R, bottom}, {C, (top + mid) / 2}};
    case 1: return {{L, top}, {R, top}, {L, mid}, {R, mid}, {L, bottom}, {R, bottom}, {C, (top + mid) / 2},
                    {C, (mid + bottom) / 2}};
    case 2: return {{L, top}, {R, top}, {L, r4a}, {R, r4a}, {L, r4b}, {R, r4b}, {L, bottom}, {R, bottom}, {C, mid}};
    default: return {{L, top}, {R, top}, {L, r4a}, {R, r4a}, {L, r4b}, {R, r4b}, {L, bottom}, {R, bottom},
                     {C, (top + r4a) / 2}, {C, (r4b + bottom) / 2}};
  }
  // clang-format on
}

// Runs draw with the origin moved to centre, so the callback must draw around (0, 0). Because the
// turn comes after the move, a flipped pip rotates about its own middle and stays in place. The
// callback finishes before the function returns, so it may capture locals by reference.
void DrawUpright(QPainter& p, QPointF centre, bool flipped, const std::function<void()>& draw) {
  p.save();
  p.translate(centre);
  if (flipped) p.rotate(180);
  draw();
  p.restore();
}

void DrawIndex(QPainter& p, const QRectF& card, int suit, int rank) {
  const QColor ink = SuitColour(suit);
  const QString r = RankName(rank);
  // The ten is the only two-character index. It takes the condensed font and tighter letter
  // spacing to fit the same 19-unit column as the single characters.
  QFont f = rank == 3 ? CondensedFont(15, true) : SansFont(15, true);
  if (rank == 3) f.setLetterSpacing(QFont::AbsoluteSpacing, -1.2);
  for (int corner = 0; corner < 2; ++corner) {
    p.save();
    // The second pass repeats the same drawing calls after a half turn about the card's centre,
    // which carries the top left index to the bottom right, upside down.
    if (corner == 1) {
      p.translate(card.center());
      p.rotate(180);
      p.translate(-card.center());
    }
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRectF(card.left() + 1, card.top() + 3, 19, 17), Qt::AlignHCenter | Qt::AlignTop, r);
    // The symbol is centred under the rank: 5.5 + 10 / 2 and 1 + 19 / 2 both give 10.5.
    DrawSuit(p, suit, QRectF(card.left() + 5.5, card.top() + 21, 10, 11), ink);
    p.restore();
  }
}

// One half of a court figure in a 51x45 box: bust, head and head-dress.
void DrawCourtHalf(QPainter& p, int suit, int rank) {
  // Works in its own coordinates, which DrawCourt places and squeezes. It leaves the pen, brush
  // and render hint changed, so the caller has to save the painter around it. Red suits wear a red
  // robe with a blue sash, and the others the reverse.
  const bool red = suit == 3 || suit == 4;
  const QColor robe = red ? QColor(186, 28, 44) : QColor(30, 52, 118);
  const QColor robe2 = red ? QColor(30, 52, 118) : QColor(186, 28, 44);
  const QColor gold(214, 168, 56), goldDark(140, 100, 24);
  const QColor skin(246, 218, 184), line(40, 28, 20);
  p.setRenderHint(QPainter::Antialiasing);

  // Robe with shoulders, trimmed with gold and a contrasting sash.
  QPainterPath body;
  // The robe runs down to 46, one unit past the box, so its lower outline falls at the cut between
  // the halves instead of leaving a gap there.
  body.moveTo(0, 46);
  body.lineTo(0, 37);
  body.cubicTo(2, 32, 10, 30, 18, 29);
  body.lineTo(33, 29);
  body.cubicTo(41, 30, 49, 32, 51, 37);
  body.lineTo(51, 46);
  body.closeSubpath();
  p.setPen(QPen(line, 0.8));
  p.setBrush(robe);
  p.drawPath(body);
  QPainterPath sash;
  sash.moveTo(14, 45);
  sash.lineTo(30, 29.5);
  sash.lineTo(36, 30);
  sash.lineTo(21, 45);
  sash.closeSubpath();
  p.setBrush(robe2);
  p.drawPath(sash);
  // Collar.
  QPainterPath collar;
  collar.moveTo(17, 29);
  collar.lineTo(25.5, 37);
  collar.lineTo(34, 29);
  collar.closeSubpath();
  p.setBrush(QColor(250, 246, 236));
  p.drawPath(collar);
  p.setPen(QPen(gold, 1.4));
  p.drawLine(QPointF(3, 44), QPointF(11, 33));
  p.drawLine(QPointF(48, 44), QPointF(40, 33));
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(25.5, 39.5 + 2.6 * i), 0.9, 0.9);

  // Head and head-dress are drawn a little larger than the bust.
  p.save();
  // Move, scale and move back enlarge the head about (25.5, 27), near the chin, so it stays seated
  // on the collar. The top of the face at y = 11 rises to 27 - 16 * 1.22 = 7.48.
  p.translate(25.5, 27);
  p.scale(1.22, 1.22);
  p.translate(-25.5, -27);

  // Head.
  QRectF head(18, 11, 15, 17);
  // Beard and long hair go down before the face, whose ellipse then covers their inner edges. The
  // moustache has to wait until after the face.
  if (rank == 6) {  // king: a full white beard under the face
    QPainterPath beard;
    beard.moveTo(18.5, 20);
    beard.cubicTo(18, 30, 22, 34, 25.5, 35);
    beard.cubicTo(29, 34, 33, 30, 32.5, 20);
    beard.closeSubpath();
    p.setPen(QPen(line, 0.7));
    p.setBrush(QColor(236, 234, 228));
    p.drawPath(beard);
  }
  if (rank == 5) {  // queen: long hair falling to the shoulders
    QPainterPath hair;
    hair.moveTo(17, 16);
    hair.cubicTo(13, 24, 14, 31, 12, 34);
    hair.lineTo(20, 31);
    hair.lineTo(31, 31);
    hair.lineTo(39, 34);
    hair.cubicTo(37, 31, 38, 24, 34, 16);
    hair.closeSubpath();
    p.setPen(QPen(line, 0.7));
    p.setBrush(red ? QColor(120, 64, 26) : QColor(214, 170, 80));
    p.drawPath(hair);
  }
  p.setPen(QPen(line, 0.8));
  p.setBrush(skin);
  p.drawEllipse(head);
  if (rank == 6) {  // moustache over the beard
    p.setBrush(QColor(236, 234, 228));
    p.drawEllipse(QRectF(21.5, 22.2, 4.5, 2.2));
    p.drawEllipse(QRectF(25, 22.2, 4.5, 2.2));
  }
  // Eyes, brows, mouth.
  p.setPen(Qt::NoPen);
  p.setBrush(line);
  p.drawEllipse(QPointF(22.6, 18.6), 0.9, 1.0);
  p.drawEllipse(QPointF(28.4, 18.6), 0.9, 1.0);
  p.setPen(QPen(line, 0.6));
  p.drawLine(QPointF(21.4, 16.6), QPointF(23.8, 16.3));
  p.drawLine(QPointF(27.2, 16.3), QPointF(29.6, 16.6));
  // The king gets no mouth line, as his moustache occupies that spot.
  if (rank != 6) {
    p.setPen(QPen(QColor(170, 50, 50), 0.9));
    p.drawLine(QPointF(24.2, 24.2), QPointF(26.8, 24.2));
  }

  // Head-dress.
  p.setPen(QPen(goldDark, 0.7));
  if (rank == 6) {  // crown with three points and jewels
    QPainterPath crown;
    crown.moveTo(17.5, 13.5);
    crown.lineTo(17, 4);
    crown.lineTo(21.5, 9);
    crown.lineTo(25.5, 2);
    crown.lineTo(29.5, 9);
    crown.lineTo(34, 4);
    crown.lineTo(33.5, 13.5);
    crown.closeSubpath();
    p.setBrush(gold);
    p.drawPath(crown);
    p.setPen(Qt::NoPen);
    p.setBrush(robe);
    p.drawEllipse(QPointF(25.5, 10.5), 1.3, 1.3);
    p.setBrush(robe2);
    p.drawEllipse(QPointF(20.5, 11.5), 0.9, 0.9);
    p.drawEllipse(QPointF(30.5, 11.5), 0.9, 0.9);
  } else if (rank == 5) {  // queen: a small tiara on the hair
    QPainterPath hairTop;
    hairTop.moveTo(17.5, 18);
    hairTop.cubicTo(17, 9, 34, 9, 33.5, 18);
    hairTop.cubicTo(30, 13, 21, 13, 17.5, 18);
    p.setPen(QPen(line, 0.6));
    // Must match the colour chosen for the long hair above, since the two shapes read as one head
    // of hair.
    p.setBrush(red ? QColor(120, 64, 26) : QColor(214, 170, 80));
    p.drawPath(hairTop);
    QPainterPath tiara;
    tiara.moveTo(19, 12);
    tiara.lineTo(21.5, 7.5);
    tiara.lineTo(23.5, 10);
    tiara.lineTo(25.5, 5.5);
    tiara.lineTo(27.5, 10);
    tiara.lineTo(29.5, 7.5);
    tiara.lineTo(32, 12);
    tiara.cubicTo(28, 10.5, 23, 10.5, 19, 12);
    p.setPen(QPen(goldDark, 0.6));
    p.setBrush(gold);
    p.drawPath(tiara);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 255));
    p.drawEllipse(QPointF(25.5, 8.6), 0.9, 0.9);
  } else {  // jack: a beret with a feather
    QPainterPath hair;
    hair.moveTo(17.6, 21);
    hair.cubicTo(16.5, 13, 34.5, 13, 33.4, 21);
    hair.cubicTo(31, 15.5, 20, 15.5, 17.6, 21);
    p.setPen(QPen(line, 0.6));
    p.setBrush(QColor(112, 66, 30));
    p.drawPath(hair);
    QPainterPath beret;
    beret.moveTo(14, 14.5);
    beret.cubicTo(15, 6, 36, 5, 37, 13.5);
    beret.cubicTo(30, 11.5, 21, 11.5, 14, 14.5);
    p.setBrush(robe2);
    p.drawPath(beret);
    QPainterPath feather;
    feather.moveTo(33, 9);
    feather.cubicTo(40, 2, 45, 3, 47, 1);
    feather.cubicTo(45, 6, 40, 9, 34, 11);
    feather.closeSubpath();
    p.setBrush(QColor(250, 246, 236));
    p.drawPath(feather);
    p.setPen(QPen(gold, 1.2));
    p.drawLine(QPointF(15, 13.8), QPointF(36, 12.8));
  }
  p.restore();
}

void DrawCourt(QPainter& p, const QRectF& card, int suit, int rank) {
  // On an 85 by 118 card this panel is centred, with 19 units free at either side and 13 above and
  // below. Its height of 92 gives two halves of 46.
  const QRectF panel(card.left() + 19, card.top() + 13, 47, 92);
  const QColor ink = SuitColour(suit);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(panel.topLeft(), panel.bottomLeft());
  bg.setColorAt(0, QColor(253, 244, 214));
  bg.setColorAt(0.5, QColor(244, 226, 180));
  bg.setColorAt(1, QColor(253, 244, 214));
  p.setPen(Qt::NoPen);
  p.setBrush(bg);
  p.drawRect(panel);
  // Each half holds the figure; the lower one is the upper turned round.
  for (int half = 0; half < 2; ++half) {
    p.save();
    // The clip is set before the half turn, so it is measured in upright card coordinates: the
    // first pass may paint only the upper 46 units and the second only the lower 46.
    p.setClipRect(QRectF(panel.left(), panel.top() + half * 46, panel.width(), 46));
    if (half == 1) {
      p.translate(panel.center());
      p.rotate(180);
      p.translate(-panel.center());
    }
    p.translate(panel.left(), panel.top() + 1);
    // Squeezes the 51-unit figure into the 47-unit panel, a factor of about 0.92. Heights are left
    // alone.
    p.scale(panel.width() / 51.0, 1.0);
    DrawCourtHalf(p, suit, rank);
    p.restore();
    // The corner symbol gets a fresh save, free of the clip and the squeeze, and repeats only the
    // half turn.
    p.save();
    if (half == 1) {
      p.translate(panel.center());
      p.rotate(180);
      p.translate(-panel.center());
    }
    DrawSuit(p, suit, QRectF(panel.left() + 3, panel.top() + 3, 9, 10), ink);
    p.restore();
  }
  // This line and the frames come after both figures, so they cover the seam and the cut edges.
  p.setPen(QPen(QColor(140, 100, 24), 0.8));
  p.drawLine(QPointF(panel.left(), panel.center().y()), QPointF(panel.right(), panel.center().y()));
  // Double frame in the suit's ink.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(ink, 1.3));
  p.drawRect(panel.adjusted(0.5, 0.5, -0.5, -0.5));
  p.setPen(QPen(QColor(200, 160, 60), 0.8));
  p.drawRect(panel.adjusted(-2, -2, 2, 2));
  p.restore();
}

}  // namespace

// Only the outline, and the centring of the ace and the corner indices, follow the size of card.
// Pips and court panel sit at fixed offsets meant for 85 by 118, so another size would leave them
// off centre.
void DrawCard(QPainter& p, const QRectF& card, int suit, int rank, bool cream) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Half a unit of inset keeps the one-unit outline wholly inside the card.
  QRectF body = card.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient face(body.topLeft(), body.bottomRight());
  QColor base = cream ? pal::kCardCream : pal::kCardFace;
  face.setColorAt(0, base.lighter(102));
  face.setColorAt(1, base.darker(104));
  p.setPen(QPen(QColor(96, 96, 96), 1.0));
  p.setBrush(face);
  p.drawRoundedRect(body, 6, 6);
  DrawIndex(p, card, suit, rank);
  const QColor ink = SuitColour(suit);
  if (rank <= 3) {
    for (const Pip& pip : PipLayout(rank)) {
      // The threshold lies just below the middle row at 59, so the centre pip of the nine stays
      // upright while the eight's lower pip at 78 is turned over.
      const bool flipped = pip.y > 59.5;
      DrawUpright(p, QPointF(card.left() + pip.x, card.top() + pip.y), flipped,
                  [&] { DrawSuit(p, suit, QRectF(-7.5, -8.5, 15, 17), ink); });
    }
  } else if (rank == 7) {  // ace: one big pip inside a fine engraved ring
    QPointF c(card.center());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(ink.red(), ink.green(), ink.blue(), 70), 0.8));
    p.drawEllipse(c, 31, 31);
    p.drawEllipse(c, 28, 28);
    // 24 ticks at steps of pi / 12, or 15 degrees, join the two circles.
    for (int i = 0; i < 24; ++i) {
      qreal a = i * M_PI / 12;
      p.drawLine(QPointF(c.x() + 28 * std::cos(a), c.y() + 28 * std::sin(a)),
                 QPointF(c.x() + 31 * std::cos(a), c.y() + 31 * std::sin(a)));
    }
    DrawSuit(p, suit, QRectF(c.x() - 20, c.y() - 23, 40, 45), ink);
  } else {
    DrawCourt(p, card, suit, rank);
  }
  p.restore();
}

void DrawCardBack(QPainter& p, const QRectF& card) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QRectF body = card.adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor(96, 96, 96), 1.0));
  p.setBrush(pal::kCardFace);
  p.drawRoundedRect(body, 6, 6);
  QRectF field = card.adjusted(5, 5, -5, -5);
  QLinearGradient g(field.topLeft(), field.bottomRight());
  g.setColorAt(0, QColor(40, 62, 138));
  g.setColorAt(1, QColor(18, 30, 82));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(field, 3, 3);
  // Lattice of fine diagonal lines with dots where they cross.
  p.save();
  p.setClipRect(field.adjusted(2, 2, -2, -2));
  p.setPen(QPen(QColor(120, 150, 220, 150), 0.8));
  // One pass draws both directions from the same point on the top edge. Starting a full height to
  // the left and ending a full height past the right edge lets the slanted lines reach all
  // corners; the clip trims the rest.
  for (qreal t = -field.height(); t < field.width() + field.height(); t += 7) {
    p.drawLine(QPointF(field.left() + t, field.top()), QPointF(field.left() + t - field.height(), field.bottom()));
    p.drawLine(QPointF(field.left() + t, field.top()), QPointF(field.left() + t + field.height(), field.bottom()));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 180, 90, 200));
  for (qreal y = field.top(); y < field.bottom() + 7; y += 7)
    for (qreal x = field.left() + (int((y - field.top()) / 7) % 2 ? 3.5 : 0); x < field.right() + 7; x += 7)
      p.drawEllipse(QPointF(x, y + 3.5), 0.8, 0.8);
  p.restore();
  // Gold frame and central medallion with the game's initial.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(214, 180, 90), 1.2));
  // This frame lies along the edge of the clip and hides the cut ends of the lattice.
  p.drawRoundedRect(field.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
  QPointF c = card.center();
  QRadialGradient m(c, 19);
  m.setColorAt(0, QColor(60, 86, 170));
  m.setColorAt(1, QColor(20, 34, 90));
  p.setBrush(m);
  p.setPen(QPen(QColor(222, 188, 100), 1.6));
  p.drawEllipse(c, 17, 21);
  p.setPen(QPen(QColor(222, 188, 100, 160), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 14, 18);
  DrawBrassText(p, QRectF(c.x() - 15, c.y() - 16, 30, 32), QString::fromUtf8("З"), SerifFont(24, true), Qt::AlignCenter,
                0.8);
  p.restore();
}

void PaintCardFace(QPainter& p, const PictureDef& s) {
  // The low six bits hold the card as (suit - 1) * 8 + rank, and bit 64 selects the cream face.
  // For example, 29 gives suit 29 / 8 + 1 = 4 and rank 29 % 8 = 5, the queen of hearts; 93 is the
  // same card in cream.
  int code = s.arg & 63;
  DrawCard(p, QRectF(0, 0, s.width, s.height), code / 8 + 1, code % 8, (s.arg & 64) != 0);
}

void PaintCardBack(QPainter& p, const PictureDef& s) { DrawCardBack(p, QRectF(0, 0, s.width, s.height)); }

}  // namespace zolvane::art
