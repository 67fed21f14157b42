// Full-screen backdrops (table, start, splash, chooser, result), the pool
// sheet, the misère panel, speech bubbles, the chat box, the about box, and
// the keyed panels and message forms.
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

#include "tools/art/layout.h"
#include "tools/art/paint_kit.h"
#include "tools/art/recipes.h"

namespace zolvane::art {

namespace {

// The cloth is painted into an image of its own and then copied, because FillFelt takes a QImage
// rather than a painter. The image starts with undefined pixels, so FillFelt is handed its whole
// rectangle, counted from (0,0); the offset of the area comes in when the image is drawn.
void FeltInto(QPainter& p, const QRect& area, uint32_t seed, QColor base, bool vignette) {
  QImage felt(area.size(), QImage::Format_ARGB32_Premultiplied);
  FillFelt(felt, felt.rect(), seed, vignette, base);
  p.drawImage(area.topLeft(), felt);
}

// A framed window (face, portrait): wood outside, brass fillet, dark inside.
void WindowFrame(QPainter& p, const QRectF& window, qreal thickness, uint32_t seed) {
  // The window rectangle is the opening, and the wood grows outwards from it. The left face window
  // (56,54) 170x142 with thickness 7 gives an outer edge of (49,47) 184x156, so neighbours must
  // leave that margin plus 3 and 4 units for the shadow.
  QRectF outer = window.adjusted(-thickness, -thickness, thickness, thickness);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(outer.translated(3, 4), 8, 8);
  p.restore();
  DrawWoodFrame(p, outer, thickness, 8, seed);
  // Filled last, and opaque, so it hides the part of the shadow that fell inside the opening.
  p.fillRect(window, QColor(10, 8, 6));
}

// A stitched place mark on the cloth (for the talon).
void StitchedPlace(QPainter& p, const QRectF& r) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 36));
  p.drawRoundedRect(r, 12, 12);
  QPen stitch(QColor(220, 200, 140, 110), 1.4, Qt::CustomDashLine);
  // Dash lengths are counted in pen widths, so 3 on and 3 off at width 1.4 are stitches and gaps
  // of about 4.2 units.
  stitch.setDashPattern({3, 3});
  p.setPen(stitch);
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(4, 4, -4, -4), 9, 9);
  p.restore();
}

// The card is 85x118 about its own centre. The shadow is the same rectangle moved by (2,3) within
// the rotated coordinates, so it turns with the card. When back is true, suit and rank are
// ignored.
void CardInto(QPainter& p, QPointF centre, qreal angle, int suit, int rank, bool back = false) {
  p.save();
  p.translate(centre);
  p.rotate(angle);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRoundedRect(QRectF(-40.5, -56, 85, 118), 6, 6);
  if (back) DrawCardBack(p, QRectF(-42.5, -59, 85, 118));
  else DrawCard(p, QRectF(-42.5, -59, 85, 118), suit, rank, false);
  p.restore();
}

// The pairs are (suit, rank). Card i is turned by start + spread * i about the pivot, with its
// centre 120 units above it, so start -45 and spread 15 give -45, -30, -15 and 0 degrees. Later
// cards lie over earlier ones, and scale stretches the distance from the pivot as well as the
// cards.
void Fan(QPainter& p, QPointF pivot, const std::vector<std::pair<int, int>>& cards, qreal spread, qreal start,
         qreal scale = 1.0) {
  p.save();
  p.translate(pivot);
  p.scale(scale, scale);
  for (size_t i = 0; i < cards.size(); ++i) {
    // The inner save and restore undo the turn after each card; without them the angles would add
    // up from card to card.
    p.save();
    p.rotate(start + spread * i);
    CardInto(p, QPointF(0, -120), 0, cards[i].first, cards[i].second);
    p.restore();
  }
  p.restore();
}

// The last argument follows the letter size, about 3.3 at 92 px and 4.6 at 128 px, so the effect
// keeps its proportion on screens with different titles.
void Title(QPainter& p, const QRectF& box, qreal px) {
  DrawBrassText(p, box, QString::fromUtf8("Зольван"), SerifFont(px, true), Qt::AlignCenter, px / 28);
}

// The radius is half the diagonal, so the full alpha is reached exactly in the corners. On an
// 800x600 area that is 500 units: clear up to 275 from the centre, then darkening steadily.
void Vignette(QPainter& p, const QRectF& r, int alpha) {
  QRadialGradient v(r.center(), std::hypot(r.width(), r.height()) / 2);
  v.setColorAt(0.55, QColor(0, 0, 0, 0));
  v.setColorAt(1, QColor(0, 0, 0, alpha));
  p.fillRect(r, v);
}

}  // namespace

// Only the cloth and the rail follow the picture size. The windows, the talon place and the ring
// stand at fixed points laid out for a table 800 wide, and must move together with whatever is
// later drawn in them.
void PaintMainFon(QPainter& p, const PictureDef& s) {
  const QRect all(0, 0, s.width, s.height);
  FeltInto(p, all, 2024, pal::kFelt, true);
  // A brass-edged rail round the table.
  DrawWoodFrame(p, QRectF(all), 9, 0, 5);
  // Windows for the two opponents' faces.
  WindowFrame(p, QRectF(56, 54, 170, 142), 7, 11);
  // Mirrors the left window: 574 + 170 = 744, which is 56 from the right edge of an 800 wide
  // table, as the left one is 56 from its edge.
  WindowFrame(p, QRectF(574, 54, 170, 142), 7, 12);
  // The talon's place in the middle of the far side.
  StitchedPlace(p, QRectF(322, 40, 152, 158));
  // A faint ring where tricks are played.
  p.setPen(QPen(QColor(255, 255, 255, 18), 2));
  p.setBrush(QColor(0, 0, 0, 14));
  // The last two arguments are radii, so the ring is 236 wide and 168 high. Pen and brush stay
  // changed on return, so a caller must set its own.
  p.drawEllipse(QPointF(400, 345), 118, 84);
}

void PaintStartFon(QPainter& p, const PictureDef& s) {
  const QRect all(0, 0, s.width, s.height);
  FeltInto(p, all, 77, pal::kFeltDark.lighter(150), true);
  // Adds to the vignette already in the felt, and comes before the cards so that it darkens the
  // cloth and not their faces.
  Vignette(p, all, 150);
  Fan(p, QPointF(160, 610), {{1, 7}, {2, 7}, {3, 7}, {4, 7}}, 15, -45);
  Fan(p, QPointF(630, 610), {{4, 6}, {4, 5}, {4, 4}}, 15, 14);
  // The rail comes after the fans because it has to cover their outer tips. The first card of the
  // left fan, at -45 degrees, reaches to about x 3, well inside the 18 unit border.
  DrawWoodFrame(p, QRectF(all), 18, 0, 8);
  // Title and subtitle stay above y 122 and 166, where the records and the
  // login panels begin.
  Title(p, QRectF(0, 22, s.width, 110), 92);
  QFont sub = SerifFont(22);
  sub.setItalic(true);
  DrawShadowText(p, QRectF(0, 126, s.width, 34), QString::fromUtf8("карточная игра на троих"), sub,
                 QColor(240, 226, 180), QColor(0, 0, 0, 160));
}

void PaintSplash(QPainter& p, const PictureDef& s) {
  const QRect all(0, 0, s.width, s.height);
  FeltInto(p, all, 99, pal::kFelt, true);
  Vignette(p, all, 170);
  DrawWoodFrame(p, QRectF(all), 18, 0, 9);
  // Five cards 17 degrees apart starting at -34 end at +34, so the fan is symmetrical. At scale
  // 1.2 the lowest corners end near y 508, which leaves the prompt at y 548 free.
  Fan(p, QPointF(400, 540), {{1, 7}, {4, 6}, {3, 5}, {2, 4}, {1, 3}}, 17, -34, 1.2);
  Title(p, QRectF(0, 60, s.width, 150), 128);
  QFont sub = SerifFont(26);
  sub.setItalic(true);
  DrawShadowText(p, QRectF(0, 200, s.width, 40), QString::fromUtf8("карточная игра на троих"), sub,
                 QColor(240, 226, 180), QColor(0, 0, 0, 160));
  DrawShadowText(p, QRectF(0, 548, s.width, 28), QString::fromUtf8("Нажмите любую клавишу"), SansFont(16),
                 QColor(220, 206, 160), QColor(0, 0, 0, 160));
}

// The two pages are mirror layouts: the window takes one side and the heading the other. Any arg
// but 1 gives the left page. The arg also goes into the seeds of felt and frame, so the pages do
// not share one texture.
void PaintChooseFon(QPainter& p, const PictureDef& s) {
  const QRect all(0, 0, s.width, s.height);
  FeltInto(p, all, 300 + s.arg, pal::kFeltDark.lighter(150), true);
  Vignette(p, all, 140);
  DrawWoodFrame(p, QRectF(all), 14, 0, 13);
  const bool right = s.arg == 1;
  WindowFrame(p, QRectF(right ? 423 : 35, 37, 340, 185), 8, 21 + s.arg);
  // The heading has to clear the window's 8 unit frame. On the left page the frame ends at 35 +
  // 340 + 8 = 383 and the heading starts at 390; on the right page the frame starts at 415 and the
  // heading ends at 410.
  const QRectF heading = right ? QRectF(30, 30, 380, 90) : QRectF(390, 30, 380, 90);
  DrawBrassText(p, heading.adjusted(0, 0, 0, -40), QString::fromUtf8(right ? "Соперник справа" : "Соперник слева"),
                SerifFont(30, true));
  DrawShadowText(p, heading.adjusted(0, 48, 0, 0), QString::fromUtf8("Выберите, с кем играть"), SerifFont(17),
                 QColor(240, 226, 180), QColor(0, 0, 0, 170));
  DrawShadowText(p, QRectF(0, 566, s.width, 22),
                 QString::fromUtf8("Enter — играть      Esc — назад      ← сильнее      → слабее"), SansFont(13),
                 QColor(210, 196, 150), QColor(0, 0, 0, 170));
}

void PaintEndFon(QPainter& p, const PictureDef& s) {
  const QRect all(0, 0, s.width, s.height);
  FeltInto(p, all, 400 + s.arg, pal::kFeltDark.lighter(140), true);
  Vignette(p, all, 160);
  // The result clip fills (56,18)-(688,560); frame it like a painting.
  WindowFrame(p, QRectF(56, 18, 632, 542), 14, 31 + s.arg);
  // The side column starts where the big frame ends: 688 + 14 = 702.
  QRectF side(702, 18, 86, 542);
  DrawBrassText(p, QRectF(side.left(), 40, side.width(), 40), QString::fromUtf8("Итог"), SerifFont(22, true));
  p.save();
  // With the origin at the column's centre (745,289) and a quarter turn clockwise, the name reads
  // from top to bottom. Its 480 long box then spans y 49 to 529, and the likeness painted later
  // covers whatever reaches that far down.
  p.translate(side.center());
  p.rotate(90);
  DrawBrassText(p, QRectF(-240, -30, 480, 60), CharacterName(s.arg), SerifFont(40, true));
  p.restore();
  // 80x67 keeps very nearly the proportions of the 170x142 character design box, so the figure is
  // not visibly stretched.
  const QRectF likeness(707, 478, 80, 67);
  WindowFrame(p, likeness, 3, 41 + s.arg);
  p.save();
  // The clip is set after the frame is drawn, since the frame lies outside this rectangle. It
  // keeps the figure off the wood, and restore removes it again before the caption.
  p.setClipRect(likeness);
  p.fillRect(likeness, QColor(200, 190, 170));
  DrawCharacter(p, s.arg, likeness);
  p.restore();
  QFont sub = SerifFont(16);
  sub.setItalic(true);
  DrawShadowText(p, QRectF(56, 572, 632, 24), QString::fromUtf8("Пуля сыграна"), sub, QColor(236, 222, 176),
                 QColor(0, 0, 0, 170));
}

void PaintPoolSheet(QPainter& p, const PictureDef& s) {
  // Sheet coordinates are screen coordinates minus (264,106): the program
  // writes the columns at fixed screen points inside the drawing.
  const QRectF sheet(0.5, 0.5, s.width - 1, s.height - 1);
  DrawParchment(p, sheet, 8, 4242);
  p.setPen(QPen(QColor(110, 80, 44), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(sheet, 8, 8);
  p.setPen(QPen(QColor(150, 110, 60, 160), 0.8));
  p.drawRoundedRect(sheet.adjusted(5, 5, -5, -5), 5, 5);
  DrawShadowText(p, QRectF(0, 14, s.width, 34), QString::fromUtf8("П У Л Я"), SerifFont(24, true), QColor(92, 44, 20),
                 QColor(255, 255, 255, 170));
  p.setPen(QPen(QColor(150, 110, 60), 1));
  p.drawLine(QPointF(40, 48.5), QPointF(232, 48.5));

  // Turns screen points into sheet points, so the numbers below can be compared directly with the
  // program's text positions: P(400, 290) is (136, 184) on the sheet.
  auto P = [](qreal x, qreal y) { return QPointF(x - 264, y - 106); };
  const qreal L = 316, R = 484, T = 166, B = 386;
  // The meeting point of the three sectors lies on the middle axis but below the middle of the
  // frame, which would be y 276.
  const QPointF centre = P(400, 290);
  // A is the left player's sector, B the right one and C the triangle at the bottom. They share
  // their edges and together fill the frame without overlapping, so no tint is laid twice.
  QPainterPath sectorA, sectorB, sectorC;
  // clang-format off
  sectorA.moveTo(P(L, T)); sectorA.lineTo(P(400, T)); sectorA.lineTo(centre); sectorA.lineTo(P(L, B)); sectorA.closeSubpath();
  sectorB.moveTo(P(400, T)); sectorB.lineTo(P(R, T)); sectorB.lineTo(P(R, B)); sectorB.lineTo(centre); sectorB.closeSubpath();
  sectorC.moveTo(P(L, B)); sectorC.lineTo(centre); sectorC.lineTo(P(R, B)); sectorC.closeSubpath();
  // clang-format on

  // Soft tints: whists (outer), pool (middle), mountain (inner).
  const QColor whist(120, 150, 210, 34), pool(90, 170, 90, 34), mountain(210, 90, 80, 34);
  // Fills a plain rectangle and lets the sector's outline trim it, which gives the bands their
  // slanted ends. The clip is dropped by restore, so the next band starts unclipped.
  auto band = [&](const QPainterPath& clip, const QRectF& r, QColor c) {
    p.save();
    p.setClipPath(clip);
    p.fillRect(r, c);
    p.restore();
  };
  // Bands are given from the outer edge inwards. In sector A they are 316 to 338, 338 to 355 and
  // 355 to 372, and the rest up to 400 stays untinted. Sector C runs the same way from the bottom
  // up.
  band(sectorA, QRectF(P(L, T), P(338, B)), whist);
  band(sectorA, QRectF(P(338, T), P(355, B)), pool);
  band(sectorA, QRectF(P(355, T), P(372, B)), mountain);
  band(sectorB, QRectF(P(462, T), P(R, B)), whist);
  band(sectorB, QRectF(P(447, T), P(462, B)), pool);
  band(sectorB, QRectF(P(430, T), P(447, B)), mountain);
  band(sectorC, QRectF(P(L, 366), P(R, B)), whist);
  band(sectorC, QRectF(P(L, 349), P(R, 366)), pool);
  band(sectorC, QRectF(P(L, 328), P(R, 349)), mountain);

  const QPen ink(QColor(40, 50, 110), 1.2);
  p.setPen(ink);
  auto lineIn = [&](const QPainterPath& clip, QPointF a, QPointF b) {
    p.save();
    p.setClipPath(clip);
    p.drawLine(a, b);
    p.restore();
  };
  // These positions repeat the band edges above and must change with them. The lines are drawn
  // full length and cut by the clip: the one at x 372 stops where the sector border passes, at 290
  // + 96 * 28 / 84 = 322.
  for (qreal x : {338.0, 355.0, 372.0}) lineIn(sectorA, P(x, T), P(x, B));
  for (qreal x : {462.0, 447.0, 430.0}) lineIn(sectorB, P(x, T), P(x, B));
  for (qreal y : {366.0, 349.0, 328.0}) lineIn(sectorC, P(L, y), P(R, y));
  // Each whist band is split between the two neighbours.
  p.drawLine(P(L, 261), P(338, 261));
  // The three splits are not mirror images (y 261 left, y 294 right, x 396 below). They need no
  // clip, because both ends lie on the edges of their whist band.
  p.drawLine(P(462, 294), P(R, 294));
  p.drawLine(P(396, 366), P(396, B));
  // Sector borders and the outer frame.
  p.setPen(QPen(QColor(40, 50, 110), 1.6));
  p.drawLine(centre, P(L, B));
  p.drawLine(centre, P(R, B));
  p.drawLine(centre, P(400, T));
  // The frame must be drawn without a brush; a filled rectangle would wipe out the sectors beneath
  // it.
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(P(L, T), P(R, B)));
  // The pool's heart: the size of the pool is written in it.
  p.setBrush(QColor(250, 242, 220));
  // Opaque and drawn after the borders, so it hides the point at (400,290) where they meet. It
  // covers y 264 to 304.
  p.drawEllipse(P(400, 284), 22, 20);
  p.setPen(QPen(QColor(40, 50, 110, 120), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(P(400, 284), 19, 17);
  // Legend under the drawing.
  DrawShadowText(p, QRectF(0, P(0, 390).y(), s.width, 16), QString::fromUtf8("висты  ·  пуля  ·  гора"), SerifFont(11),
                 QColor(110, 80, 50), QColor(255, 255, 255, 150));
}

void PaintMisereFon(QPainter& p, const PictureDef& s) {
  const QRectF r(0.5, 0.5, s.width - 1, s.height - 1);
  DrawParchment(p, r, 8, 515);
  p.setPen(QPen(pal::kBrassDark, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r, 8, 8);
  // Rank columns are written at x = 170 - 20k, rows at y = 4 + 20j.
  for (int j = 0; j < 4; ++j) {
    // Rows start at 4, 24, 44 and 64 and end at 84, the same span as the divider below. The rows
    // for j 0 and 2 are shaded.
    const qreal y = 4 + 20 * j;
    if (j % 2 == 0) p.fillRect(QRectF(28, y, 166, 20), QColor(150, 110, 60, 24));
    // Row j holds suit j + 1, so from the top: spades, clubs, diamonds, hearts. The 2.5 offset
    // centres the 15 high sign in its 20 high row.
    DrawSuit(p, j + 1, QRectF(8, y + 2.5, 14, 15));
  }
  p.setPen(QPen(QColor(150, 110, 60, 140), 0.8));
  p.drawLine(QPointF(27.5, 4), QPointF(27.5, 84));
}

void PaintBubble(QPainter& p, const PictureDef& s) {
  const bool right = s.arg == 1;
  QPainterPath bubble;
  bubble.addRoundedRect(QRectF(1.5, 1.5, s.width - 3, 54), 18, 18);
  QPainterPath tail;
  // The tail's root is at x 176 or 86 and its tip 18 further out, at 194 or 68, down to y 68.5.
  // The root starts at y 46, inside the body, so that the two shapes overlap and can be merged.
  const qreal tx = right ? 176 : 86;
  const qreal tip = right ? 18 : -18;
  tail.moveTo(tx - 16, 46);
  tail.quadTo(tx + tip * 0.2, 58, tx + tip, 68.5);
  tail.quadTo(tx + tip * 0.1 + 6, 60, tx + 16, 46);
  tail.closeSubpath();
  // Merging gives one outline. Drawn separately, the body's lower edge would cut across the top of
  // the tail.
  bubble = bubble.united(tail);
  QLinearGradient g(0, 0, 0, 56);
  g.setColorAt(0, QColor(255, 255, 252));
  g.setColorAt(1, QColor(236, 232, 218));
  p.setPen(QPen(pal::kNavy, 1.6));
  p.setBrush(g);
  p.drawPath(bubble);
}

void PaintChatBox(QPainter& p, const PictureDef& s) {
  const QRectF r(0.5, 0.5, s.width - 1, s.height - 1);
  QLinearGradient rim(r.topLeft(), r.bottomLeft());
  rim.setColorAt(0, pal::kBrassLight);
  rim.setColorAt(1, pal::kBrassDark);
  p.setPen(QPen(QColor(40, 24, 8), 1));
  p.setBrush(rim);
  p.drawRoundedRect(r, 8, 8);
  DrawInset(p, QRectF(5, 5, s.width - 10, s.height - 10), 5, QColor(252, 248, 236));
  // A little pen at the right end marks the box as a place to type.
  p.save();
  // The pen is drawn about its own origin, 22 units from the right edge at half height. Its nib
  // points down before the turn, and -35 degrees swings it to the lower right.
  p.translate(s.width - 22, s.height / 2.0);
  p.rotate(-35);
  p.setPen(QPen(QColor(40, 30, 20), 0.8));
  p.setBrush(pal::kNavy);
  p.drawRoundedRect(QRectF(-2.5, -12, 5, 18), 1.5, 1.5);
  p.setBrush(pal::kBrass);
  QPolygonF nib;
  nib << QPointF(-2.5, 6) << QPointF(2.5, 6) << QPointF(0, 12);
  p.drawPolygon(nib);
  p.restore();
}

void PaintAbout(QPainter& p, const PictureDef& s) {
  const QRectF r(0.5, 0.5, s.width - 1, s.height - 1);
  p.setPen(QPen(QColor(150, 110, 60), 1.2));
  p.setBrush(QColor(250, 244, 226));
  p.drawRoundedRect(r, 10, 10);
  p.setPen(QPen(QColor(150, 110, 60, 140), 0.8));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(5, 5, -5, -5), 7, 7);
  // Pivot and scale keep the cards clear of the text. The rightmost one, at 13 degrees, ends near
  // x 169, while the text boxes start at 190.
  Fan(p, QPointF(100, 270), {{1, 7}, {4, 7}, {3, 7}, {2, 7}}, 9, -14, 0.85);
  DrawBrassText(p, QRectF(200, 24, 300, 70), QString::fromUtf8("Зольван"), SerifFont(52, true), Qt::AlignCenter, 2.0);
  QFont sub = SerifFont(13);
  sub.setItalic(true);
  DrawShadowText(p, QRectF(190, 92, 320, 24), QString::fromUtf8("карточная игра на троих · версия 1.0"), sub,
                 QColor(100, 60, 30), QColor(255, 255, 255, 160));
  const QString credits = QString::fromUtf8(
      "Правила, торговля и розыгрыш —\nпо законам классической пули.\n\n"
      "За столом: Чайник, Новичок,\nЛюбитель, Профи и Шулер.\n\n"
      "Рисунки, звуки и музыка\nсозданы специально для игры.");
  // AlignTop fixes the first line at y 126, so any added line extends the block downwards.
  DrawShadowText(p, QRectF(195, 126, 310, 150), credits, SerifFont(14), pal::kInk, QColor(255, 255, 255, 150),
                 Qt::AlignHCenter | Qt::AlignTop);
}

void PaintPanel(QPainter& p, const PictureDef& s) {
  const QRectF r(0, 0, s.width, s.height);
  const QString title = QString::fromUtf8(s.label.c_str());
  const bool menu = s.arg >= 6;
  // Records also satisfies the menu test, so the choice of band height below must ask for it
  // first.
  const bool records = s.arg == 9;  // fixed rows from y 186 leave the band 28 px
  DrawPanel(p, r, title, 600u + uint32_t(s.arg), 12, records ? 28 : menu ? 36 : 30);
  const QColor hint(110, 80, 50);
  const QColor hintShadow(255, 255, 255, 150);
  auto Hint = [&](qreal y, const char* text) {
    DrawShadowText(p, QRectF(12, y, s.width - 24, 16), QString::fromUtf8(text), SansFont(11.5), hint, hintShadow);
  };
  // Trays and hints take a height from the panel's top and span its width, so the cases below give
  // little more than y.
  auto Tray = [&](qreal y, qreal h) { DrawInset(p, QRectF(14, y, s.width - 28, h), 8, QColor(226, 206, 160)); };
  switch (s.arg) {
    case 1:  // bidding
      // Starts 4 above the bid row and is 8 higher than a bid, leaving a 4 unit border above and
      // below.
      Tray(layout::kBidRowY - 4, layout::kBidH + 8);
      Hint(146, "1 мизер · 2 играю · 3 пас · ← → ставка");
      break;
    case 2:  // the declarer's contract
      Tray(layout::kBidRowY - 4, layout::kBidH + 8);
      Hint(105, "Выберите игру и нажмите на неё");
      break;
    case 3: Hint(94, "1 вист · 2 полвиста · 3 пас"); break;
    case 4: Hint(94, "Вы вистуете один: открыть карты?"); break;
    case 5: Hint(148, "Esc — отмена"); break;
    case 8: {  // settings: two grooves for the volume steps
      const struct {
        const char* label;
        qreal y;
      } rows[] = {{"Звуки", 67}, {"Музыка", 130}};
      for (const auto& row : rows) {
        DrawShadowText(p, QRectF(26, row.y - 2, 126, 22), QString::fromUtf8(row.label), SerifFont(19, true), pal::kInk,
                       hintShadow, Qt::AlignLeft | Qt::AlignVCenter);
        // This colour must equal the background that PaintLevel fills in, because the volume steps
        // are opaque and would otherwise show as boxes in the groove. For y 67 the groove spans 63
        // to 89 and its captions start at 90.
        DrawInset(p, QRectF(157, row.y - 4, 218, 26), 4, QColor(26, 18, 10));
        DrawShadowText(p, QRectF(159, row.y + 23, 214, 14), QString::fromUtf8("тише"), SansFont(10), hint, hintShadow,
                       Qt::AlignLeft | Qt::AlignVCenter);
        DrawShadowText(p, QRectF(159, row.y + 23, 214, 14), QString::fromUtf8("громче"), SansFont(10), hint, hintShadow,
                       Qt::AlignRight | Qt::AlignVCenter);
      }
      break;
    }
    case 9: {  // records: column heads and striped rows
      // The numbers in this case are screen points; subtracting the panel's own position turns
      // them into panel points.
      const qreal ox = layout::kRecords.x, oy = layout::kRecords.y;
      DrawShadowText(p, QRectF(231 - ox, 163 - oy, 223, 21), QString::fromUtf8("Игрок"), SerifFont(16, true),
                     QColor(92, 44, 20), hintShadow);
      DrawShadowText(p, QRectF(454 - ox, 163 - oy, 117, 21), QString::fromUtf8("Очки"), SerifFont(16, true),
                     QColor(92, 44, 20), hintShadow);
      for (int i = 0; i < 9; ++i) {
        // Nine rows of 26, from screen y 186 to 420, which is where the column line ends too. Even
        // values of i get a stripe, so the first and the last row are both shaded.
        const qreal y = 186 - oy + 26 * i;
        if (i % 2 == 0) p.fillRect(QRectF(22, y - 1, s.width - 44, 25), QColor(150, 110, 60, 30));
        DrawShadowText(p, QRectF(22, y, 30, 24), QString::number(i + 1) + ".", SerifFont(15, true), QColor(110, 80, 50),
                       hintShadow, Qt::AlignRight | Qt::AlignVCenter);
      }
      p.setPen(QPen(QColor(150, 110, 60, 160), 1));
      p.drawLine(QPointF(454 - ox, 184 - oy), QPointF(454 - ox, 186 - oy + 26 * 9));
      break;
    }
    case 10: {  // login: labels and two fields
      // Screen points again, made local by the panel's position. A label and its field share y and
      // height, so the vertically centred label stays level with its field; move them in pairs.
      const qreal ox = layout::kEnter.x, oy = layout::kEnter.y;
      DrawShadowText(p, QRectF(20, 227 - oy, 156, 32), QString::fromUtf8("Имя:"), SerifFont(20, true), pal::kInk,
                     hintShadow, Qt::AlignRight | Qt::AlignVCenter);
      DrawShadowText(p, QRectF(20, 294 - oy, 156, 31), QString::fromUtf8("Пароль:"), SerifFont(20, true), pal::kInk,
                     hintShadow, Qt::AlignRight | Qt::AlignVCenter);
      DrawInset(p, QRectF(364 - ox, 227 - oy, 185, 32), 4, QColor(255, 253, 246));
      DrawInset(p, QRectF(364 - ox, 294 - oy, 185, 31), 4, QColor(255, 253, 246));
      DrawShadowText(
          p, QRectF(20, 332 - oy, s.width - 40, 34),
          QString::fromUtf8("Имя и пароль — до десяти латинских букв и цифр.\nTab — следующее поле, Enter — войти."),
          SansFont(11.5), hint, hintShadow);
      break;
    }
    // An arg without a case, such as 6 or 7, gives a panel with its title and nothing inside.
    default: break;
  }
}

void PaintForm(QPainter& p, const PictureDef& s) {
  // The program writes the title (white) on the dark band and the text
  // (black) on the parchment; its buttons sit 76 px above the bottom.
  const QRectF r(0, 0, s.width, s.height);
  // The title is passed empty because the program writes it at run time; only the 38 unit band is
  // prepared for it.
  DrawPanel(p, r, QString(), 700u + uint32_t(s.arg), 12, 38);
  p.setPen(QPen(QColor(150, 110, 60, 120), 1));
  // Lies 10.5 above the tops of the buttons. The half unit puts the one unit line on a single
  // pixel row instead of blurring it over two.
  p.drawLine(QPointF(34, s.height - 86.5), QPointF(s.width - 34, s.height - 86.5));
}

}  // namespace zolvane::art
