// The shared look of every picture: one palette, the bundled DejaVu fonts,
// seeded noise, and the few building blocks (felt, wood, brass, parchment,
// engraved titles) that the table, panels, buttons and cards are made of.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstdint>

namespace zolvane::art {

namespace pal {
inline const QColor kFeltDark{9, 46, 26};
inline const QColor kFelt{20, 92, 54};
inline const QColor kFeltLight{32, 118, 70};
inline const QColor kWoodDark{46, 24, 10};
inline const QColor kWood{104, 58, 26};
inline const QColor kWoodLight{150, 94, 46};
inline const QColor kBrassDark{112, 80, 26};
inline const QColor kBrass{200, 158, 70};
inline const QColor kBrassLight{244, 218, 140};
inline const QColor kParchment{246, 234, 204};
inline const QColor kParchmentDark{222, 200, 152};
inline const QColor kInk{44, 28, 14};
inline const QColor kNavy{24, 38, 96};
inline const QColor kCardRed{196, 22, 44};
inline const QColor kCardBlack{22, 22, 26};
inline const QColor kCardFace{252, 249, 240};
inline const QColor kCardCream{246, 236, 212};
inline const QColor kGreyText{120, 116, 108};
}  // namespace pal

// Fonts come from the DejaVu files the build installs, never from whatever
// the machine happens to offer, so every run draws the same glyphs.
QFont SansFont(qreal pixels, bool bold = false);
QFont SerifFont(qreal pixels, bool bold = false);
QFont CondensedFont(qreal pixels, bool bold = false);

// Deterministic noise in [0,1): a hashed lattice, smoothly interpolated.
double Hash01(int x, int y, uint32_t seed);
double ValueNoise(double x, double y, uint32_t seed);
double Fbm(double x, double y, uint32_t seed, int octaves = 4);

// Small deterministic generator for scattered details (grain, speckles).
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
  double Range(double a, double b) { return a + (b - a) * Unit(); }

 private:
  uint32_t state_;
};

// Felt cloth into a rectangle of an image: base colour, fine fibre noise,
// larger soft clouds, and optionally a vignette that darkens the edges.
void FillFelt(QImage& img, const QRect& area, uint32_t seed, bool vignette, QColor base = pal::kFelt);
// Adds grain to an already painted area (parchment, wood): ±amount levels.
void AddGrain(QImage& img, const QRect& area, uint32_t seed, int amount, double scale);

// A wooden frame filling `outer` minus `inner` (both rounded), with grain,
// a bevel and a thin brass fillet along the inner edge.
void DrawWoodFrame(QPainter& p, const QRectF& outer, qreal thickness, qreal radius, uint32_t seed);
// Parchment with a soft darker rim.
void DrawParchment(QPainter& p, const QRectF& r, qreal radius, uint32_t seed);
// A whole panel: wood frame, parchment body, optional title on a dark band.
void DrawPanel(QPainter& p, const QRectF& r, const QString& title, uint32_t seed, qreal frame = 12,
               qreal titleBand = 0);
// Brass lettering: gradient fill, dark outline and a drop shadow.
void DrawBrassText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, int align = Qt::AlignCenter,
                   qreal outline = 1.6);
// Plain text with a one-pixel shadow.
void DrawShadowText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, QColor colour,
                    QColor shadow, int align = Qt::AlignCenter);
// A recessed groove or field (an inset rectangle with inner shadow).
void DrawInset(QPainter& p, const QRectF& r, qreal radius, QColor fill);
// A five-pointed star.
QPainterPath StarPath(QPointF centre, qreal outer, qreal inner);
// The path of a text, laid out in box with the given alignment.
QPainterPath TextPath(const QRectF& box, const QString& text, const QFont& font, int align);

}  // namespace zolvane::art
