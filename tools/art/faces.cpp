// The five computer opponents drawn from simple shapes (head, eyes, brows,
// mouth, hair or hat, an accessory each), their table faces, chooser
// portraits and info cards, and the network-player, loading and free-seat
// pictures.
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "tools/art/paint_kit.h"
#include "tools/art/recipes.h"

namespace zolvane::art {

namespace {

const QColor kLine(46, 30, 20);

// Colours and head size for one opponent. headW and headH are half-axes, not full sizes, because
// Head passes them to drawEllipse as radii.
struct Look {
  QColor background1, background2;
  QColor skin, hair, clothes, accent;
  qreal headW, headH;
};

// The values are matched to the fields of Look by position, so reordering the fields would
// silently swap colours. Any number outside 0 to 3 gets the last set, just as DrawCharacter falls
// back to its last figure.
Look LookOf(int who) {
  switch (who) {
    case 0:
      return {{178, 208, 232}, {110, 150, 196}, {250, 214, 186}, {214, 120, 60}, {86, 120, 170}, {200, 40, 40}, 35, 35};
    case 1:
      return {{190, 226, 190}, {100, 160, 110}, {248, 216, 182}, {150, 96, 46}, {70, 130, 70}, {120, 86, 54}, 29, 35};
    case 2:
      return {{242, 206, 200}, {190, 110, 120}, {250, 222, 200}, {120, 44, 28}, {120, 60, 140}, {220, 180, 60}, 28, 34};
    case 3:
      return {{190, 206, 210}, {80, 104, 116}, {240, 206, 176}, {200, 200, 204}, {40, 44, 60}, {150, 20, 40}, 30, 36};
    default: return {{120, 60, 60}, {50, 20, 24}, {236, 200, 168}, {36, 26, 22}, {28, 26, 30}, {200, 170, 80}, 29, 36};
  }
}

// Paints from back to front: white, iris, pupil, highlight and then the lid. The colour of the lid
// is fixed and does not follow the opponent's skin.
void Eye(QPainter& p, QPointF c, qreal lid, QColor iris) {
  // lid: 0 wide open .. 1 half closed
  p.setPen(QPen(kLine, 0.9));
  p.setBrush(Qt::white);
  // The white shrinks evenly above and below c as the lid closes. At lid 0.75 the factor is 1 -
  // 0.3375 = 0.6625, so the height falls from 9.2 to about 6.1 while the width stays 13.
  QRectF white(c.x() - 6.5, c.y() - 4.6 * (1 - 0.45 * lid), 13, 9.2 * (1 - 0.45 * lid));
  p.drawEllipse(white);
  p.setPen(Qt::NoPen);
  p.setBrush(iris);
  // The iris flattens less than the white does, by 0.3 against 0.45, so a half-closed eye shows
  // proportionally more iris.
  p.drawEllipse(c + QPointF(0.5, 0.3), 3.2, 3.2 * (1 - 0.3 * lid));
  p.setBrush(QColor(16, 12, 10));
  p.drawEllipse(c + QPointF(0.5, 0.3), 1.6, 1.6 * (1 - 0.3 * lid));
  p.setBrush(QColor(255, 255, 255, 230));
  p.drawEllipse(c + QPointF(1.6, -1.0), 0.9, 0.9);
  // At exactly 0 no lid is drawn at all; even a small value such as 0.15 adds this outlined fold
  // along the top.
  if (lid > 0) {  // heavy upper lid
    QPainterPath l;
    l.moveTo(white.left() - 0.5, c.y());
    l.cubicTo(white.left(), white.top() - 1, white.right(), white.top() - 1, white.right() + 0.5, c.y());
    l.lineTo(white.right() + 0.5, white.top() - 1.5);
    l.lineTo(white.left() - 0.5, white.top() - 1.5);
    l.closeSubpath();
    p.setBrush(QColor(210, 170, 140));
    p.setPen(QPen(kLine, 0.9));
    p.drawPath(l);
  }
}

// ctrl bends the line without lying on it: the middle of the curve gets only halfway to it. With
// ends at y = 44 and 40 and ctrl at 37, the middle is at 21 + 18.5 = 39.5.
void Brow(QPainter& p, QPointF a, QPointF b, QPointF ctrl, QColor hair, qreal width) {
  QPainterPath path;
  path.moveTo(a);
  path.quadTo(ctrl, b);
  p.setPen(QPen(hair.darker(140), width, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// All figure helpers share a drawing space 170 wide and 142 high with the middle at x = 85. width
// is half the span at the bottom. The body ends at 143, so its lower outline falls on the edge of
// the picture.
void Shoulders(QPainter& p, const Look& k, qreal width) {
  QPainterPath body;
  body.moveTo(85 - width, 143);
  body.cubicTo(85 - width + 2, 118, 60, 110, 72, 106);
  body.lineTo(98, 106);
  body.cubicTo(110, 110, 85 + width - 2, 118, 85 + width, 143);
  body.closeSubpath();
  QLinearGradient g(0, 104, 0, 142);
  g.setColorAt(0, k.clothes.lighter(120));
  g.setColorAt(1, k.clothes.darker(120));
  p.setPen(QPen(kLine, 1));
  p.setBrush(g);
  p.drawPath(body);
}

// Has to come after Shoulders and before Head: it overlaps the top of the clothes, and the chin
// then covers its upper end.
void Neck(QPainter& p, const Look& k) {
  p.setPen(QPen(kLine, 0.9));
  p.setBrush(k.skin.darker(108));
  p.drawRect(QRectF(74, 86, 22, 24));
}

void Head(QPainter& p, const Look& k, QPointF c) {
  // Ears first, then the face with a soft shading towards the jaw.
  p.setPen(QPen(kLine, 1));
  p.setBrush(k.skin.darker(104));
  // The ear centres lie one unit inside the edge of the face, so the face drawn afterwards hides
  // their inner halves.
  p.drawEllipse(QPointF(c.x() - k.headW + 1, c.y() + 4), 5.5, 8.5);
  p.drawEllipse(QPointF(c.x() + k.headW - 1, c.y() + 4), 5.5, 8.5);
  // The bright centre is up and to the left of the face, which puts the light there and darkens
  // the jaw on the right.
  QRadialGradient g(c - QPointF(6, 10), k.headH * 1.4);
  g.setColorAt(0, k.skin.lighter(106));
  g.setColorAt(1, k.skin.darker(112));
  p.setBrush(g);
  p.drawEllipse(c, k.headW, k.headH);
}

// size sets how far the nose reaches above and below c; its sideways bulge is fixed, so a larger
// size gives a longer nose, not a wider one.
void Nose(QPainter& p, QPointF c, qreal size) {
  QPainterPath n;
  n.moveTo(c + QPointF(-1, -size));
  n.quadTo(c + QPointF(-4.5, size * 0.6), c + QPointF(-0.5, size * 0.75));
  n.quadTo(c + QPointF(3, size * 0.9), c + QPointF(4, size * 0.45));
  p.setPen(QPen(kLine, 1.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(n);
}

void Cheeks(QPainter& p, QPointF c, qreal dx, int alpha) {
  // A gradient is tied to a position, so two cheeks need two of them. They fade to nothing at
  // radius 8, the same as the ellipses, which leaves no visible rim.
  QRadialGradient g1(c + QPointF(-dx, 0), 8), g2(c + QPointF(dx, 0), 8);
  for (auto* g : {&g1, &g2}) {
    g->setColorAt(0, QColor(230, 90, 90, alpha));
    g->setColorAt(1, QColor(230, 90, 90, 0));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(g1);
  p.drawEllipse(c + QPointF(-dx, 0), 8, 8);
  p.setBrush(g2);
  p.drawEllipse(c + QPointF(dx, 0), 8, 8);
}

void Teapot(QPainter& p, const Look& k) {
  const QPointF c(85, 64);
  Shoulders(p, k, 72);
  // A knitted scarf.
  p.setPen(QPen(kLine, 1));
  p.setBrush(k.accent);
  p.drawRoundedRect(QRectF(62, 100, 46, 13), 6, 6);
  p.drawRoundedRect(QRectF(92, 106, 12, 34), 4, 4);
  p.setPen(QPen(QColor(255, 240, 220, 160), 1.2));
  // Knitted stripes at y = 114, 121, 128 and 135, inside the hanging end, which stops at 140.
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(93, 114 + 7 * i), QPointF(103, 114 + 7 * i));
  Neck(p, k);
  Head(p, k, c);
  // Bald crown with tufts of ginger hair at the sides and one on top.
  p.setPen(QPen(kLine, 0.8));
  p.setBrush(k.hair);
  // side mirrors one set of offsets about the middle of the head, so both tufts change together.
  for (int side : {-1, 1}) {
    QPainterPath tuft;
    tuft.moveTo(c.x() + side * 33, c.y() - 2);
    tuft.cubicTo(c.x() + side * 40, c.y() - 14, c.x() + side * 38, c.y() - 24, c.x() + side * 28, c.y() - 22);
    tuft.cubicTo(c.x() + side * 31, c.y() - 14, c.x() + side * 30, c.y() - 8, c.x() + side * 33, c.y() - 2);
    p.drawPath(tuft);
  }
  QPainterPath curl;
  curl.moveTo(c.x() - 2, c.y() - 34);
  curl.cubicTo(c.x() - 6, c.y() - 46, c.x() + 8, c.y() - 48, c.x() + 5, c.y() - 39);
  curl.cubicTo(c.x() + 3, c.y() - 43, c.x() - 1, c.y() - 42, c.x() + 1, c.y() - 35);
  p.drawPath(curl);
  // Worried brows, surprised round mouth, rosy cheeks.
  Brow(p, {68, 44}, {80, 40}, {72, 37}, k.hair, 2.4);
  Brow(p, {90, 40}, {102, 44}, {98, 37}, k.hair, 2.4);
  Eye(p, {74, 56}, 0, QColor(80, 120, 180));
  Eye(p, {96, 56}, 0, QColor(80, 120, 180));
  // Big round glasses.
  p.setPen(QPen(QColor(40, 34, 30), 2.2));
  // The lenses are nearly clear white and are painted after the eyes, which therefore show
  // through.
  p.setBrush(QColor(255, 255, 255, 40));
  p.drawEllipse(QPointF(74, 56), 11, 11);
  p.drawEllipse(QPointF(96, 56), 11, 11);
  p.drawLine(QPointF(85, 55), QPointF(85, 55));
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From 30
  // degrees over a span of 120, this is the upper arch of the bridge, just above the point at x =
  // 85 where the lenses meet.
  p.drawArc(QRectF(81, 50, 8, 8), 30 * 16, 120 * 16);
  Nose(p, {85, 70}, 6);
  Cheeks(p, {85, 78}, 20, 110);
  p.setPen(QPen(kLine, 1));
  p.setBrush(QColor(120, 40, 40));
  p.drawEllipse(QPointF(85, 86), 4.5, 5.5);
}

void Beginner(QPainter& p, const Look& k) {
  const QPointF c(85, 66);
  Shoulders(p, k, 66);
  // Open shirt collar.
  p.setPen(QPen(kLine, 1));
  p.setBrush(QColor(245, 242, 230));
  QPainterPath collar;
  collar.moveTo(70, 104);
  collar.lineTo(85, 122);
  collar.lineTo(100, 104);
  collar.lineTo(92, 112);
  collar.lineTo(85, 108);
  collar.lineTo(78, 112);
  collar.closeSubpath();
  p.drawPath(collar);
  Neck(p, k);
  Head(p, k, c);
  // Flat cap: crown and visor, tweed dots.
  QPainterPath cap;
  // The cap goes on after the head and rises above the crown, so no bald top shows over it.
  cap.moveTo(c.x() - 31, c.y() - 14);
  cap.cubicTo(c.x() - 34, c.y() - 44, c.x() + 30, c.y() - 50, c.x() + 33, c.y() - 16);
  cap.cubicTo(c.x() + 10, c.y() - 22, c.x() - 10, c.y() - 22, c.x() - 31, c.y() - 14);
  QLinearGradient cg(0, c.y() - 46, 0, c.y() - 14);
  cg.setColorAt(0, k.accent.lighter(125));
  cg.setColorAt(1, k.accent.darker(115));
  p.setPen(QPen(kLine, 1));
  p.setBrush(cg);
  p.drawPath(cap);
  QPainterPath visor;
  visor.moveTo(c.x() - 22, c.y() - 19);
  visor.cubicTo(c.x() - 5, c.y() - 26, c.x() + 30, c.y() - 26, c.x() + 44, c.y() - 14);
  visor.cubicTo(c.x() + 28, c.y() - 13, c.x() + 2, c.y() - 14, c.x() - 22, c.y() - 19);
  // The visor is darker than the cap and drawn over its lower edge, which separates the two
  // shapes.
  p.setBrush(k.accent.darker(135));
  p.drawPath(visor);
  Dice dots(7);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 40, 20, 90));
  for (int i = 0; i < 40; ++i)
    p.drawEllipse(QPointF(c.x() - 24 + dots.Unit() * 50, c.y() - 40 + dots.Unit() * 18), 0.8, 0.8);
  // A tuft of hair escaping from under the cap.
  p.setPen(QPen(kLine, 0.8));
  p.setBrush(k.hair);
  QPainterPath tuft;
  // Drawn after the cap, so this lock lies in front of its edge instead of vanishing beneath it.
  tuft.moveTo(c.x() - 28, c.y() - 16);
  tuft.cubicTo(c.x() - 22, c.y() - 4, c.x() - 16, c.y() - 10, c.x() - 12, c.y() - 18);
  tuft.closeSubpath();
  p.drawPath(tuft);
  Brow(p, {66, 50}, {79, 48}, {72, 45}, k.hair, 2.2);
  Brow(p, {91, 48}, {104, 50}, {98, 45}, k.hair, 2.2);
  Eye(p, {73, 58}, 0, QColor(90, 70, 40));
  Eye(p, {97, 58}, 0, QColor(90, 70, 40));
  Nose(p, {85, 70}, 6);
  // Freckles and a wide grin with teeth.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(190, 120, 80, 170));
  Dice fr(11);
  for (int i = 0; i < 14; ++i) {
    // Even numbers go to the left cheek and odd ones to the right, so 14 freckles make seven on
    // either side.
    int side = i % 2 ? 1 : -1;
    p.drawEllipse(QPointF(85 + side * (13 + fr.Unit() * 10), 72 + fr.Unit() * 7), 0.9, 0.9);
  }
  QPainterPath grin;
  grin.moveTo(72, 82);
  grin.cubicTo(76, 96, 94, 96, 98, 82);
  grin.cubicTo(90, 85, 80, 85, 72, 82);
  p.setPen(QPen(kLine, 1));
  p.setBrush(QColor(130, 40, 40));
  p.drawPath(grin);
  QPainterPath teeth;
  // The teeth begin slightly inside the corners of the grin and have no outline, so the dark mouth
  // remains visible below them.
  teeth.moveTo(74, 83);
  teeth.cubicTo(80, 86, 90, 86, 96, 83);
  teeth.lineTo(95, 87);
  teeth.cubicTo(88, 89, 82, 89, 75, 87);
  teeth.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(teeth);
}

void Amateur(QPainter& p, const Look& k) {
  const QPointF c(85, 64);
  // Long hair falls behind the shoulders.
  QPainterPath back;
  // This must come first, because the shoulders, neck and face are all painted on top of it.
  back.moveTo(c.x() - 30, c.y() - 18);
  back.cubicTo(c.x() - 48, c.y() + 20, c.x() - 44, c.y() + 56, c.x() - 36, c.y() + 66);
  back.lineTo(c.x() + 36, c.y() + 66);
  back.cubicTo(c.x() + 44, c.y() + 56, c.x() + 48, c.y() + 20, c.x() + 30, c.y() - 18);
  back.closeSubpath();
  // The gradient runs over fixed heights from 20 to 130 and is used again for the fringe, so the
  // front and back hair have the same shade at the same height.
  QLinearGradient hg(0, 20, 0, 130);
  hg.setColorAt(0, k.hair.lighter(130));
  hg.setColorAt(1, k.hair.darker(120));
  p.setPen(QPen(kLine, 1));
  p.setBrush(hg);
  p.drawPath(back);
  Shoulders(p, k, 60);
  // Necklace.
  Neck(p, k);
  p.setPen(QPen(k.accent, 1.6));
  p.setBrush(Qt::NoBrush);
  // From 200 degrees over a span of 140, this is the lower part of the ellipse. Its lowest point
  // is (85, 92 + 22) = (85, 114), exactly where the pendant hangs.
  p.drawArc(QRectF(72, 92, 26, 22), 200 * 16, 140 * 16);
  p.setPen(QPen(kLine, 0.6));
  p.setBrush(k.accent);
  p.drawEllipse(QPointF(85, 114), 2.6, 2.6);
  Head(p, k, c);
  // Fringe swept to the side.
  QPainterPath fringe;
  // Goes over the forehead but under the brows and eyes, so the order of head, fringe, brows must
  // stay.
  fringe.moveTo(c.x() - 29, c.y() + 4);
  fringe.cubicTo(c.x() - 34, c.y() - 40, c.x() + 30, c.y() - 48, c.x() + 30, c.y() + 2);
  fringe.cubicTo(c.x() + 22, c.y() - 22, c.x() + 2, c.y() - 26, c.x() - 12, c.y() - 20);
  fringe.cubicTo(c.x() - 20, c.y() - 16, c.x() - 26, c.y() - 8, c.x() - 29, c.y() + 4);
  p.setPen(QPen(kLine, 1));
  p.setBrush(hg);
  p.drawPath(fringe);
  // Earrings.
  p.setPen(QPen(kLine, 0.6));
  p.setBrush(k.accent);
  p.drawEllipse(QPointF(c.x() - 28, c.y() + 14), 2.4, 2.4);
  p.drawEllipse(QPointF(c.x() + 28, c.y() + 14), 2.4, 2.4);
  Brow(p, {67, 47}, {79, 46}, {73, 43}, k.hair, 1.6);
  Brow(p, {91, 46}, {103, 47}, {97, 43}, k.hair, 1.6);
  Eye(p, {73, 56}, 0.15, QColor(60, 120, 80));
  Eye(p, {97, 56}, 0.15, QColor(60, 120, 80));
  // Lashes.
  p.setPen(QPen(kLine, 1.1, Qt::SolidLine, Qt::RoundCap));
  for (qreal x : {66.0, 68.5}) p.drawLine(QPointF(x, 54), QPointF(x - 2.5, 51.5));
  // Mirror image of the left lashes about x = 85: 170 - 66 = 104 and 170 - 68.5 = 101.5. Both
  // pairs slant outwards.
  for (qreal x : {104.0, 101.5}) p.drawLine(QPointF(x, 54), QPointF(x + 2.5, 51.5));
  Nose(p, {85, 68}, 5);
  Cheeks(p, {85, 74}, 18, 80);
  // Red lips, a knowing smile.
  QPainterPath lips;
  lips.moveTo(76, 83);
  lips.cubicTo(80, 79, 83, 80, 85, 81.5);
  lips.cubicTo(87, 80, 90, 79, 94, 83);
  lips.cubicTo(90, 89, 80, 89, 76, 83);
  p.setPen(QPen(QColor(120, 20, 30), 0.8));
  p.setBrush(QColor(200, 40, 60));
  p.drawPath(lips);
  // The line between the lips uses the dark red pen still set from their outline.
  p.drawLine(QPointF(77, 83), QPointF(93, 83));
}

void Pro(QPainter& p, const Look& k) {
  const QPointF c(85, 62);
  Shoulders(p, k, 70);
  // White shirt, lapels and a bow tie.
  QPainterPath shirt;
  // A long white triangle pointing down; the lapels drawn next cover its slanted sides, leaving a
  // narrow opening.
  shirt.moveTo(72, 104);
  shirt.lineTo(85, 142);
  shirt.lineTo(98, 104);
  shirt.closeSubpath();
  p.setPen(QPen(kLine, 0.8));
  p.setBrush(QColor(248, 248, 244));
  p.drawPath(shirt);
  p.setBrush(k.clothes.lighter(140));
  // The right lapel mirrors the left about x = 85, so a point at x has its partner at 170 - x,
  // such as 62 and 108. Change them in pairs.
  QPainterPath lapelL, lapelR;
  lapelL.moveTo(72, 104);
  lapelL.lineTo(84, 142);
  lapelL.lineTo(64, 126);
  lapelL.lineTo(70, 118);
  lapelL.lineTo(62, 112);
  lapelL.closeSubpath();
  lapelR.moveTo(98, 104);
  lapelR.lineTo(86, 142);
  lapelR.lineTo(106, 126);
  lapelR.lineTo(100, 118);
  lapelR.lineTo(108, 112);
  lapelR.closeSubpath();
  p.drawPath(lapelL);
  p.drawPath(lapelR);
  Neck(p, k);
  QPainterPath bow;
  // Two triangles meet at (85, 108), and the round knot covers the joint. The tie comes after Neck
  // because it overlaps the neck's lower end at 110.
  bow.moveTo(85, 108);
  bow.lineTo(73, 102);
  bow.lineTo(73, 115);
  bow.closeSubpath();
  bow.moveTo(85, 108);
  bow.lineTo(97, 102);
  bow.lineTo(97, 115);
  bow.closeSubpath();
  p.setBrush(k.accent);
  p.drawPath(bow);
  p.drawEllipse(QPointF(85, 108), 3, 3);
  Head(p, k, c);
  // Silver hair, neatly parted, and a trimmed beard.
  QPainterPath hair;
  hair.moveTo(c.x() - 30, c.y() + 2);
  hair.cubicTo(c.x() - 36, c.y() - 44, c.x() + 34, c.y() - 46, c.x() + 30, c.y() + 2);
  hair.cubicTo(c.x() + 27, c.y() - 18, c.x() + 14, c.y() - 28, c.x() - 8, c.y() - 27);
  hair.cubicTo(c.x() - 20, c.y() - 22, c.x() - 27, c.y() - 14, c.x() - 30, c.y() + 2);
  // The shading ends at y = 70. The beard and moustache use the same brush but start lower, at 72
  // or below, so they come out in the flat darker grey of the last stop while the hair is shaded.
  QLinearGradient hg(0, 20, 0, 70);
  hg.setColorAt(0, QColor(236, 236, 240));
  hg.setColorAt(1, QColor(170, 170, 178));
  p.setPen(QPen(kLine, 0.9));
  p.setBrush(hg);
  p.drawPath(hair);
  QPainterPath beard;
  beard.moveTo(c.x() - 27, c.y() + 10);
  beard.cubicTo(c.x() - 24, c.y() + 44, c.x() + 24, c.y() + 44, c.x() + 27, c.y() + 10);
  beard.cubicTo(c.x() + 18, c.y() + 28, c.x() - 18, c.y() + 28, c.x() - 27, c.y() + 10);
  p.drawPath(beard);
  QPainterPath moustache;
  moustache.moveTo(c.x(), c.y() + 17);
  moustache.cubicTo(c.x() - 8, c.y() + 13, c.x() - 16, c.y() + 18, c.x() - 14, c.y() + 22);
  moustache.cubicTo(c.x() - 8, c.y() + 19, c.x() - 3, c.y() + 20, c.x(), c.y() + 20);
  moustache.cubicTo(c.x() + 3, c.y() + 20, c.x() + 8, c.y() + 19, c.x() + 14, c.y() + 22);
  moustache.cubicTo(c.x() + 16, c.y() + 18, c.x() + 8, c.y() + 13, c.x(), c.y() + 17);
  p.drawPath(moustache);
  Brow(p, {66, 45}, {79, 45}, {72, 41}, QColor(200, 200, 204), 2.4);
  Brow(p, {91, 45}, {104, 45}, {98, 41}, QColor(200, 200, 204), 2.4);
  Eye(p, {73, 54}, 0.35, QColor(70, 90, 120));
  Eye(p, {97, 54}, 0.35, QColor(70, 90, 120));
  // A monocle with its chain.
  p.setPen(QPen(QColor(200, 160, 60), 1.8));
  p.setBrush(QColor(255, 255, 255, 40));
  // The monocle has the same centre as the right eye and is nearly clear, so it must follow Eye.
  // The chain starts just outside the rim at (106, 59).
  p.drawEllipse(QPointF(97, 54), 10, 10);
  QPainterPath chain;
  chain.moveTo(106, 59);
  chain.cubicTo(118, 76, 112, 96, 104, 108);
  p.setPen(QPen(QColor(200, 160, 60), 0.9, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawPath(chain);
  Nose(p, {85, 66}, 7);
  p.setPen(QPen(kLine, 1.1, Qt::SolidLine, Qt::RoundCap));
  // The lower part of a flat ellipse gives a slight smile, drawn over the beard so that it is not
  // hidden.
  p.drawArc(QRectF(79, 80, 12, 6), 200 * 16, 140 * 16);
}

void Sharper(QPainter& p, const Look& k) {
  const QPointF c(85, 68);
  Shoulders(p, k, 70);
  // Dark shirt with a pale tie.
  p.setPen(QPen(kLine, 0.8));
  p.setBrush(QColor(230, 220, 190));
  QPainterPath tie;
  tie.moveTo(81, 108);
  tie.lineTo(89, 108);
  tie.lineTo(92, 134);
  tie.lineTo(85, 142);
  tie.lineTo(78, 134);
  tie.closeSubpath();
  p.drawPath(tie);
  Neck(p, k);
  Head(p, k, c);
  // Sideburns.
  p.setPen(Qt::NoPen);
  p.setBrush(k.hair);
  p.drawRoundedRect(QRectF(c.x() - 29, c.y() - 12, 6, 20), 3, 3);
  p.drawRoundedRect(QRectF(c.x() + 23, c.y() - 12, 6, 20), 3, 3);
  // Narrow, knowing eyes under a low fedora.
  Brow(p, {65, 56}, {79, 55}, {72, 52}, k.hair, 2.4);
  Brow(p, {91, 53}, {105, 51}, {98, 48}, k.hair, 2.4);
  Eye(p, {73, 62}, 0.75, QColor(60, 100, 60));
  Eye(p, {97, 61}, 0.6, QColor(60, 100, 60));
  Nose(p, {85, 74}, 7);
  // Pencil moustache and a sideways smirk with a gold tooth.
  p.setPen(QPen(k.hair, 2.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(75, 85), QPointF(84, 83.5));
  p.drawLine(QPointF(86, 83.5), QPointF(95, 85));
  QPainterPath smirk;
  smirk.moveTo(76, 91);
  smirk.cubicTo(84, 94, 92, 93, 98, 87);
  p.setPen(QPen(kLine, 1.3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(smirk);
  p.setPen(Qt::NoPen);
  p.setBrush(k.accent);
  p.drawRect(QRectF(90, 90, 3, 2.5));
  // The fedora: brim, crown with a pinch, band, and a card in the band.
  QPainterPath crown;
  // The hat is built upwards from the crown, then the card, the band and the brim. The order
  // matters because the later pieces hide the lower edges of the earlier ones.
  crown.moveTo(c.x() - 27, c.y() - 24);
  crown.cubicTo(c.x() - 28, c.y() - 56, c.x() - 8, c.y() - 58, c.x(), c.y() - 50);
  crown.cubicTo(c.x() + 8, c.y() - 58, c.x() + 28, c.y() - 56, c.x() + 27, c.y() - 24);
  crown.closeSubpath();
  QLinearGradient hat(0, c.y() - 58, 0, c.y() - 20);
  hat.setColorAt(0, QColor(70, 64, 60));
  hat.setColorAt(1, QColor(30, 28, 28));
  p.setPen(QPen(QColor(10, 8, 8), 1));
  p.setBrush(hat);
  p.drawPath(crown);
  // The playing card tucked into the band.
  p.save();
  // Moves the origin to the band before tilting, so the card turns about that point. It extends
  // five units below the origin, and the band painted next covers that end, which makes it look
  // tucked in.
  p.translate(c.x() + 15, c.y() - 34);
  p.rotate(14);
  p.setPen(QPen(QColor(60, 60, 60), 0.6));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(-5, -10, 11, 15), 1.2, 1.2);
  DrawSuit(p, 1, QRectF(-3, -7, 7, 8));
  p.restore();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 30, 30));
  // Spans the 54 units of the crown's base and ends level with it; the brim then overlaps its
  // lower edge.
  p.drawRect(QRectF(c.x() - 27, c.y() - 31, 54, 7));
  QPainterPath brim;
  brim.moveTo(c.x() - 46, c.y() - 20);
  brim.cubicTo(c.x() - 30, c.y() - 30, c.x() + 30, c.y() - 30, c.x() + 46, c.y() - 22);
  brim.cubicTo(c.x() + 30, c.y() - 14, c.x() - 30, c.y() - 14, c.x() - 46, c.y() - 20);
  p.setPen(QPen(QColor(10, 8, 8), 1));
  p.setBrush(QColor(40, 36, 34));
  p.drawPath(brim);
  // Shadow of the brim across the forehead.
  QLinearGradient sh(0, c.y() - 18, 0, c.y() - 4);
  sh.setColorAt(0, QColor(0, 0, 0, 90));
  sh.setColorAt(1, QColor(0, 0, 0, 0));
  p.setBrush(sh);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(c.x() - 28, c.y() - 22, 56, 22));
}

void DrawBackground(QPainter& p, const QRectF& r, const Look& k) {
  // The light centre is 15 percent of the height above the middle, roughly behind the head. The
  // radius follows the longer side, so the gradient adapts to wide and narrow pictures alike.
  QRadialGradient g(r.center() - QPointF(0, r.height() * 0.15), std::max(r.width(), r.height()) * 0.75);
  g.setColorAt(0, k.background1);
  g.setColorAt(1, k.background2);
  p.fillRect(r, g);
  // Faint diagonal wallpaper stripes.
  p.save();
  p.setClipRect(r);
  p.setPen(QPen(QColor(255, 255, 255, 22), 6));
  // Stripes rise at 45 degrees, so they start one full height to the left of the picture to fill
  // its upper left corner too. The clip cuts off whatever sticks out.
  for (qreal x = r.left() - r.height(); x < r.right(); x += 22)
    p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
  p.restore();
}

// The row is anchored at its right end and takes 5.5 times size in width. It has five stars
// whatever count is; the ones not earned are drawn faint.
void DrawStars(QPainter& p, QPointF topRight, int count, qreal size) {
  for (int i = 0; i < 5; ++i) {
    QPointF c(topRight.x() - size * 0.55 - i * size * 1.1, topRight.y() + size * 0.55);
    QPainterPath star = StarPath(c, size * 0.5, size * 0.22);
    p.setPen(QPen(QColor(70, 50, 10, 200), 0.7));
    // i counts from the right, so 4 - i is the place from the left and the lit stars fill from
    // that side. With count = 2 only i = 4 and i = 3 pass, the two leftmost.
    p.setBrush(4 - i < count ? QColor(250, 204, 60) : QColor(255, 255, 255, 60));
    p.drawPath(star);
  }
}

void DrawFilmBands(QPainter& p, const QRectF& r, bool vertical) {
  // Sprocketed film edges: left and right for faces, top and bottom for portraits.
  const qreal band = 11;
  p.save();
  p.setPen(Qt::NoPen);
  for (int side = 0; side < 2; ++side) {
    QRectF b = vertical ? QRectF(side ? r.right() - band : r.left(), r.top(), band, r.height())
                        : QRectF(r.left(), side ? r.bottom() - band : r.top(), r.width(), band);
    p.setBrush(QColor(18, 16, 14));
    p.drawRect(b);
    p.setBrush(QColor(236, 230, 214));
    const qreal len = vertical ? r.height() : r.width();
    // Holes are 6 long and start 12 apart. The test with t + 6 stops before a hole would touch or
    // cross the far end. Across the band they sit centred: 3 + 5 + 3 = 11.
    for (qreal t = 4; t + 6 < len; t += 12) {
      QRectF hole = vertical ? QRectF(b.left() + 3, r.top() + t, 5, 6) : QRectF(r.left() + t, b.top() + 3, 6, 5);
      p.drawRoundedRect(hole, 1.2, 1.2);
    }
  }
  p.restore();
}

// The opponents are numbered by position in these tables, in the same order as in LookOf and
// DrawCharacter. A new opponent needs an entry in all of them, and the limit of 4 in CharacterName
// and CharacterStars must grow too.
const char* const kNames[] = {"Чайник", "Новичок", "Любитель", "Профи", "Шулер"};
// Indexed directly by the painters below, so the opponent number has to be 0 to 4.
const char* const kMottos[] = {"«А козыри сегодня какие?»", "«Я только правила выучил!»", "«Вист — дело чести»",
                               "«Каждая карта на счету»", "«Карта не лошадь...»"};
// Adjacent literals join into one string, so the commas alone separate the five entries. The line
// breaks inside are turned into spaces by PaintInfoCard, which does its own wrapping.
const char* const kAbout[] = {
    "Знает, что пики старше треф, — но не всегда.\nТоргуется азартно и часто остаётся без своих.\n"
    "Лучший соперник для первого знакомства с игрой.",
    "Правила выучил, опыта пока маловато.\nИграет осторожно и мизер заказывает редко.\nХорош для спокойной пули.",
    "Играет по вечерам и делает это с удовольствием.\nВистует смело и замечает чужие ошибки.\n"
    "Расслабляться за столом с ней не стоит.",
    "Помнит каждую снесённую карту и каждый ход.\nЗря не вистует и не прощает перебора.\n"
    "Достойный противник для опытного игрока.",
    "Кажется, что он видит ваши карты насквозь.\nЛовит мизеры и торгуется до последнего.\nСильнейший игрок клуба."};

// Only the background follows r; the figure and the strip are at fixed places for a picture 170
// wide and 142 high.
void NamedSilhouette(QPainter& p, const QRectF& r) {
  QLinearGradient bg(r.topLeft(), r.bottomLeft());
  bg.setColorAt(0, QColor(150, 162, 170));
  bg.setColorAt(1, QColor(86, 96, 106));
  p.fillRect(r, bg);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(44, 50, 58));
  p.drawEllipse(QPointF(85, 56), 27, 31);
  QPainterPath body;
  body.moveTo(24, 126);
  body.cubicTo(26, 100, 56, 90, 85, 90);
  body.cubicTo(114, 90, 144, 100, 146, 126);
  body.closeSubpath();
  p.drawPath(body);
  // The white strip the program writes the player's name on.
  p.setBrush(Qt::white);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  // Covers the lower edge of the body, which ends at 126. The half-unit offsets let the one-unit
  // outline fall on whole pixels when the painter is not scaled.
  p.drawRect(QRectF(4.5, 123.5, 161, 16));
}

}  // namespace

// Clamps instead of failing: -1 gives the first name and 9 the last.
QString CharacterName(int who) { return QString::fromUtf8(kNames[std::clamp(who, 0, 4)]); }
// Strength is simply the position in the table plus one, so the order of the opponents is also
// their ranking from one to five stars.
int CharacterStars(int who) { return std::clamp(who, 0, 4) + 1; }

// Fits the 170 by 142 drawing space to box. Width and height scale separately, so a box of other
// proportions distorts the figure. There is no clipping here; a caller that needs a hard edge sets
// its own.
void DrawCharacter(QPainter& p, int who, const QRectF& box) {
  p.save();
  // The move comes before the scaling, so the box position itself is not scaled.
  p.translate(box.topLeft());
  p.scale(box.width() / 170.0, box.height() / 142.0);
  p.setRenderHint(QPainter::Antialiasing);
  const Look k = LookOf(who);
  switch (who) {
    case 0: Teapot(p, k); break;
    case 1: Beginner(p, k); break;
    case 2: Amateur(p, k); break;
    case 3: Pro(p, k); break;
    default: Sharper(p, k); break;
  }
  p.restore();
}

void PaintFace(QPainter& p, const PictureDef& s) {
  const QRectF r(0, 0, s.width, s.height);
  // The low four bits choose the picture: 0 to 4 are opponents, 5 the silhouette, 7 the loading
  // sign and 8 the free seat. Bit 16 asks for film edges, which only the opponent pictures honour
  // because the others return early.
  const int who = s.arg & 15;
  if (who == 5) {
    NamedSilhouette(p, r);
    return;
  }
  if (who == 7 || who == 8) {
    QLinearGradient bg(r.topLeft(), r.bottomLeft());
    bg.setColorAt(0, QColor(60, 70, 60));
    bg.setColorAt(1, QColor(24, 30, 24));
    p.fillRect(r, bg);
    if (who == 7) {  // the photo is on its way
      QImage cursor(32, 32, QImage::Format_ARGB32_Premultiplied);
      // A new QImage has undefined contents, so it must be cleared before anything is painted on
      // it.
      cursor.fill(Qt::transparent);
      {
        // The inner block ends this painter before the image is drawn onto the picture; an image
        // should not be read while a painter is still active on it.
        QPainter c(&cursor);
        c.setRenderHint(QPainter::Antialiasing);
        PaintClockCursor(c);
      }
      // Enlarges the 32-unit clock to 60 and centres it, as 55 + 60 / 2 = 85.
      p.drawImage(QRectF(55, 18, 60, 60), cursor);
      DrawShadowText(p, QRectF(0, 88, 170, 24), QString::fromUtf8("Загрузка фото..."), SansFont(14, true),
                     QColor(240, 230, 200), QColor(0, 0, 0, 160));
    } else {  // a free seat: an empty chair at the table
      // The gradient spans the whole picture, so the separate wooden parts shade as one piece from
      // left to right.
      QLinearGradient wood(0, 0, 170, 0);
      wood.setColorAt(0, pal::kWood);
      wood.setColorAt(1, pal::kWoodLight);
      p.setPen(QPen(pal::kWoodDark, 1.2));
      p.setBrush(wood);
      p.drawRoundedRect(QRectF(58, 14, 54, 52), 8, 8);  // back rest
      p.setBrush(QColor(150, 40, 40));
      p.drawRoundedRect(QRectF(64, 20, 42, 40), 6, 6);  // upholstery
      p.setBrush(wood);
      p.drawRect(QRectF(60, 64, 6, 30));
      p.drawRect(QRectF(104, 64, 6, 30));
      // Drawn after the two posts, which reach down to 94, so the seat hides their lower ends. The
      // front legs start at its lower edge, 86 + 12 = 98.
      p.drawRoundedRect(QRectF(50, 86, 70, 12), 4, 4);  // seat
      p.drawRect(QRectF(54, 98, 6, 20));
      p.drawRect(QRectF(110, 98, 6, 20));
      DrawShadowText(p, QRectF(0, 116, 170, 22), QString::fromUtf8("Место свободно"), SansFont(14, true),
                     QColor(240, 230, 200), QColor(0, 0, 0, 160));
    }
    return;
  }
  const Look k = LookOf(who);
  DrawBackground(p, r, k);
  DrawCharacter(p, who, r);
  DrawStars(p, QPointF(s.width - 4, 4), CharacterStars(who), 11);
  // A thin dark frame so the face reads as a window on the table.
  p.setPen(QPen(QColor(20, 14, 8), 2));
  // Without clearing the brush, drawRect would fill the whole picture with the colour left over
  // from the stars.
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(1, 1, -1, -1));
  // Last of all, so the film edges lie over the frame and the scene.
  if (s.arg & 16) DrawFilmBands(p, r, true);
}

void PaintPortrait(QPainter& p, const PictureDef& s) {
  const QRectF r(0, 0, s.width, s.height);
  // Uses the same bits as PaintFace, but without the special pictures; the motto lookup needs a
  // number from 0 to 4.
  const int who = s.arg & 15;
  const Look k = LookOf(who);
  DrawBackground(p, r, k);
  const qreal scale = 1.2;
  // The box is 204 by 170.4 and is set against the bottom edge, so the shoulders are cut off there
  // whatever the height of the picture.
  DrawCharacter(p, who, QRectF(4, s.height - 142 * scale, 170 * scale, 142 * scale));
  // Name plate on the right.
  QRectF plate(202, 26, 130, 132);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRoundedRect(plate, 8, 8);
  qreal px = 24;
  // Shrinks the font in half steps until the name fits in 130 - 12 = 118 units. It stops at 12
  // even if the name is still too wide.
  while (px > 12 && QFontMetricsF(SerifFont(px, true)).horizontalAdvance(CharacterName(who)) > plate.width() - 12)
    px -= 0.5;
  DrawBrassText(p, QRectF(plate.left(), plate.top() + 8, plate.width(), 34), CharacterName(who), SerifFont(px, true));
  // Five stars of size 22 take 121 units, which just fits the plate of 130 with 8 kept free on the
  // right.
  DrawStars(p, QPointF(plate.right() - 8, plate.top() + 48), CharacterStars(who), 22);
  QFont motto = SerifFont(11);
  motto.setItalic(true);
  DrawShadowText(p, QRectF(plate.left() + 4, plate.top() + 74, plate.width() - 8, 44), QString::fromUtf8(kMottos[who]),
                 motto, QColor(255, 248, 230), QColor(0, 0, 0, 150), Qt::AlignCenter | Qt::TextWordWrap);
  p.setPen(QPen(QColor(20, 14, 8), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(1, 1, -1, -1));
  if (s.arg & 16) DrawFilmBands(p, r, false);
}

void PaintInfoCard(QPainter& p, const PictureDef& s) {
  const QRectF r(0, 0, s.width, s.height);
  // Here the argument is read in decimal digits, not bits: units are the opponent, tens the side,
  // and 100 or more adds the film badge. For example, 113 is opponent 3, on the right, with the
  // badge. The units digit must be 0 to 4 for the text tables.
  const int who = s.arg % 10;
  const int page = (s.arg % 100) / 10;
  const bool videos = s.arg >= 100;
  DrawPanel(p, r, QString(), 91u + who, 11, 0);
  const QRectF in = r.adjusted(24, 18, -24, -18);
  p.setPen(pal::kInk);
  DrawShadowText(p, QRectF(in.left(), in.top(), in.width(), 34), CharacterName(who), SerifFont(28, true), pal::kInk,
                 QColor(255, 255, 255, 160), Qt::AlignLeft | Qt::AlignVCenter);
  // Shares its rectangle with the name: one is aligned left and the other right, so they sit on
  // the same line.
  DrawShadowText(p, QRectF(in.left(), in.top(), in.width(), 34),
                 QString::fromUtf8(page ? "соперник справа" : "соперник слева"), SansFont(14), QColor(110, 80, 50),
                 QColor(255, 255, 255, 140), Qt::AlignRight | Qt::AlignVCenter);
  p.setPen(QPen(pal::kBrassDark, 1.2));
  p.drawLine(QPointF(in.left(), in.top() + 40), QPointF(in.right(), in.top() + 40));
  DrawShadowText(p, QRectF(in.left(), in.top() + 50, 80, 24), QString::fromUtf8("Сила:"), SansFont(16, true), pal::kInk,
                 QColor(255, 255, 255, 140), Qt::AlignLeft | Qt::AlignVCenter);
  // The row is anchored at its right end, and five stars of size 20 take 5 * 22 = 110 units, so it
  // begins right where the 80-unit label ends.
  DrawStars(p, QPointF(in.left() + 80 + 5 * 22, in.top() + 50), CharacterStars(who), 20);
  // A small likeness in the corner.
  const QRectF thumb(in.right() - 96, in.top() + 50, 96, 80);
  p.save();
  // DrawCharacter does not clip, and the shoulders reach slightly below its box, so the clip keeps
  // the figure inside the thumbnail.
  p.setClipRect(thumb);
  DrawBackground(p, thumb, LookOf(who));
  DrawCharacter(p, who, thumb);
  p.restore();
  p.setPen(QPen(pal::kBrassDark, 2));
  p.setBrush(Qt::NoBrush);
  // Lies one unit outside the thumbnail and so has to wait for the restore, which lifts the clip.
  p.drawRect(thumb.adjusted(-1, -1, 1, 1));
  // One paragraph, wrapped clear of the likeness.
  DrawShadowText(p, QRectF(in.left(), in.top() + 84, thumb.left() - in.left() - 16, 110),
                 QString::fromUtf8(kAbout[who]).replace(QLatin1Char('\n'), QLatin1Char(' ')), SerifFont(16), pal::kInk,
                 QColor(255, 255, 255, 140), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
  QFont motto = SerifFont(15);
  motto.setItalic(true);
  // Leaves 90 units free on the right, enough for the 82-unit badge and a gap of 8, whether or not
  // the badge is drawn.
  DrawShadowText(p, QRectF(in.left(), in.bottom() - 26, in.width() - 90, 26), QString::fromUtf8(kMottos[who]), motto,
                 QColor(120, 50, 30), QColor(255, 255, 255, 140), Qt::AlignLeft | Qt::AlignVCenter);
  if (videos) {  // a small film badge: this opponent talks back in clips
    QRectF badge(in.right() - 82, in.bottom() - 26, 82, 24);
    p.setPen(QPen(QColor(20, 16, 12), 1));
    p.setBrush(QColor(36, 32, 28));
    p.drawRoundedRect(badge, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 222, 200));
    // Seven holes at steps of 11 run from 5 to 76 of the 82 units, in two rows equally far from
    // the top and bottom edges.
    for (int i = 0; i < 7; ++i) {
      p.drawRect(QRectF(badge.left() + 5 + 11 * i, badge.top() + 2.5, 5, 3));
      p.drawRect(QRectF(badge.left() + 5 + 11 * i, badge.bottom() - 5.5, 5, 3));
    }
    DrawShadowText(p, badge, QString::fromUtf8("видео"), SansFont(12, true), QColor(250, 220, 120),
                   QColor(0, 0, 0, 200));
  }
}

}  // namespace zolvane::art
