/*
 * Paints the cloth, wood, parchment, brass and lettering that pictures are built from, into QImage
 * pixels or through a caller's QPainter. The noise functions stack up: Hash01 gives one value per
 * lattice point, ValueNoise blends four of them, Fbm sums several ValueNoise layers, and FillFelt
 * and AddGrain turn that into brightness. DrawPanel lays DrawParchment first and DrawWoodFrame
 * over its edge. Randomness comes from the seed arguments alone, so equal arguments give equal
 * noise. The one piece of shared state is the set of font families, filled on first use.
 */
#include "tools/art/paint_kit.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zolvane::art {

namespace {

struct Families {
  QString sans = "DejaVu Sans";
  QString serif = "DejaVu Serif";
  QString condensed = "DejaVu Sans";
};

const Families& LoadFamilies() {
  static Families families;
  static std::once_flag once;
  // call_once keeps two threads from registering the files twice; later calls just return the
  // filled struct. QFontDatabase needs a QGuiApplication, so one must exist before the first font
  // is requested.
  std::call_once(once, [] {
    const char* dir = "/usr/share/fonts/truetype/dejavu/";
    const char* files[] = {"DejaVuSans.ttf",       "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf",
                           "DejaVuSerif-Bold.ttf", "DejaVuSansMono.ttf",  "DejaVuSansMono-Bold.ttf"};
    for (const char* f : files) {
      int id = QFontDatabase::addApplicationFont(QString(dir) + f);
      if (id < 0) continue;
      QStringList fams = QFontDatabase::applicationFontFamilies(id);
      if (fams.isEmpty()) continue;
      // The hyphen matters: DejaVuSans-Bold.ttf passes, while DejaVuSansMono.ttf does not, so the
      // monospaced family cannot replace the sans one. The mono files are registered but set no
      // field.
      if (QString(f).startsWith("DejaVuSans-") || QString(f) == "DejaVuSans.ttf") families.sans = fams[0];
      if (QString(f).startsWith("DejaVuSerif")) families.serif = fams[0];
    }
    families.condensed = families.sans;
  });
  return families;
}

QFont MakeFont(const QString& family, qreal pixels, bool bold) {
  QFont f(family);
  f.setPixelSize(std::max(1, int(std::lround(pixels))));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
  return f;
}

uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

int Clamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

}  // namespace

QFont SansFont(qreal pixels, bool bold) { return MakeFont(LoadFamilies().sans, pixels, bold); }
QFont SerifFont(qreal pixels, bool bold) { return MakeFont(LoadFamilies().serif, pixels, bold); }
QFont CondensedFont(qreal pixels, bool bold) {
  QFont f = MakeFont(LoadFamilies().condensed, pixels, bold);
  f.setStretch(82);
  return f;
}

// Mixes y with the seed first and x into that result, so x and y play different parts. Negative
// coordinates wrap to unsigned, which is well defined. The low 24 bits over 2^24 stay below 1.
double Hash01(int x, int y, uint32_t seed) {
  uint32_t h = Mix(uint32_t(x) * 0x8da6b343u ^ Mix(uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu));
  return (h & 0xFFFFFF) / double(0x1000000);
}

double ValueNoise(double x, double y, uint32_t seed) {
  // floor, not a cast, so that -0.3 falls in cell -1 with a fraction of 0.7; truncating to 0 would
  // leave -0.3 and push the blend outside its corner values.
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  double fx = Smooth(x - x0), fy = Smooth(y - y0);
  double a = Hash01(x0, y0, seed), b = Hash01(x0 + 1, y0, seed);
  double c = Hash01(x0, y0 + 1, seed), d = Hash01(x0 + 1, y0 + 1, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Needs at least one octave, since zero would divide 0 by 0. Three octaves weigh 0.5, 0.25 and
// 0.125, and dividing by their sum of 0.875 brings the result back to [0,1).
double Fbm(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x, y, seed + 977u * i);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

// Overwrites the part of area inside the image with opaque pixels; an area fully outside changes
// nothing. Rows are written as QRgb, so the image must have 32 bits per pixel. Noise is taken at
// image coordinates, not relative to area, so adjoining areas with the same seed and base join
// without a seam when vignette is off.
void FillFelt(QImage& img, const QRect& area, uint32_t seed, bool vignette, QColor base) {
  const QRect r = area.intersected(img.rect());
  const double cx = r.center().x(), cy = r.center().y();
  const double rx = r.width() / 2.0, ry = r.height() / 2.0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      double clouds = Fbm(x / 90.0, y / 90.0, seed, 3) - 0.5;  // soft light patches
      double fibre = Hash01(x, y, seed ^ 0x55u) - 0.5;         // the nap of the cloth
      double streak = ValueNoise(x / 1.5, y / 7.0, seed ^ 0x99u) - 0.5;
      double k = 1.0 + clouds * 0.16 + fibre * 0.07 + streak * 0.05;
      if (vignette) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        // d is 0 at the centre, about 0.71 halfway along an edge and about 1 in a corner. The
        // factor at these places is 1.08, 0.82 and 0.53, so the middle is slightly brightened too.
        double d = std::sqrt(dx * dx + dy * dy) / 1.41421356;
        k *= 1.08 - 0.55 * std::pow(std::clamp(d, 0.0, 1.0), 2.2);
      }
      line[x] = qRgb(Clamp255(base.red() * k), Clamp255(base.green() * k), Clamp255(base.blue() * k));
    }
  }
}

void AddGrain(QImage& img, const QRect& area, uint32_t seed, int amount, double scale) {
  const QRect r = area.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      QRgb c = line[x];
      int a = qAlpha(c);
      if (a == 0) continue;
      // The clouds reach amount and the per-pixel speckle half of it, so an amount of 7 shifts a
      // channel by at most 10.5 levels.
      double n =
          (Fbm(x / scale, y / scale, seed, 3) - 0.5) * 2 * amount + (Hash01(x, y, seed ^ 0x3131u) - 0.5) * amount;
      // Premultiplied pixels: keep every channel within the alpha.
      auto ch = [&](int v) { return std::clamp(int(std::lround(v + n * a / 255.0)), 0, a); };
      // One n serves all three channels, so the grain changes lightness more than hue. It shrinks
      // with alpha: an n of 10 at alpha 128 adds 5, and a channel of 125 would reach 130 but is
      // held at 128.
      line[x] = qRgba(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)), a);
    }
  }
}

// Aligns each line sideways by its own width, while the block as a whole is placed vertically. The
// flags are tested as bits; with none set the text starts at the left and top. Two lines of 20 px
// centred in a box 100 px high start 30 px down. Nothing is wrapped or clipped to the box.
QPainterPath TextPath(const QRectF& box, const QString& text, const QFont& font, int align) {
  QPainterPath path;
  QFontMetricsF fm(font);
  const QStringList lines = text.split('\n');
  const qreal lineH = fm.height();
  const qreal total = lineH * lines.size();
  qreal top = box.top();
  if (align & Qt::AlignVCenter) top = box.center().y() - total / 2;
  if (align & Qt::AlignBottom) top = box.bottom() - total;
  for (int i = 0; i < lines.size(); ++i) {
    qreal w = fm.horizontalAdvance(lines[i]);
    qreal x = box.left();
    if (align & Qt::AlignHCenter) x = box.center().x() - w / 2;
    if (align & Qt::AlignRight) x = box.right() - w;
    path.addText(QPointF(x, top + i * lineH + fm.ascent()), font, lines[i]);
  }
  return path;
}

void DrawBrassText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, int align, qreal outline) {
  QPainterPath path = TextPath(box, text, font, align);
  QRectF b = path.boundingRect();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Drop shadow.
  p.translate(1.5, 2.5);
  p.fillPath(path, QColor(0, 0, 0, 130));
  p.translate(-1.5, -2.5);
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  g.setColorAt(0.0, pal::kBrassLight);
  g.setColorAt(0.45, pal::kBrass);
  g.setColorAt(0.55, QColor(168, 124, 48));
  g.setColorAt(1.0, QColor(236, 200, 110));
  p.setPen(QPen(QColor(58, 34, 10), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  // The stroke straddles the glyph edge: with an outline of 1.6, 0.8 px covers the fill and 0.8 px
  // widens the letter. An outline of 0 still draws a thin line, as Qt treats that width as
  // cosmetic.
  p.drawPath(path);
  p.restore();
}

void DrawShadowText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, QColor colour,
                    QColor shadow, int align) {
  p.save();
  p.setFont(font);
  p.setPen(shadow);
  p.drawText(box.translated(1, 1), align, text);
  p.setPen(colour);
  p.drawText(box, align, text);
  p.restore();
}

void DrawWoodFrame(QPainter& p, const QRectF& outer, qreal thickness, qreal radius, uint32_t seed) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath out;
  out.addRoundedRect(outer, radius, radius);
  QRectF innerR = outer.adjusted(thickness, thickness, -thickness, -thickness);
  QPainterPath in;
  qreal ir = std::max<qreal>(2, radius - thickness * 0.6);
  in.addRoundedRect(innerR, ir, ir);
  QPainterPath ring = out.subtracted(in);

  QLinearGradient g(outer.topLeft(), outer.bottomRight());
  g.setColorAt(0, pal::kWoodLight);
  g.setColorAt(0.5, pal::kWood);
  g.setColorAt(1, QColor(80, 42, 18));
  p.fillPath(ring, g);

  // Grain: long wavy strokes following the frame, clipped to the ring.
  p.setClipPath(ring);
  Dice dice(seed);
  // Strokes alternate between horizontal and vertical, and the clip hides what crosses the
  // opening. An 800 by 600 frame gets 272 + 363 = 635 of them. Each stroke takes three numbers
  // from dice in a fixed order, position, shade and width, so adding or moving a draw changes
  // every later stroke.
  for (int i = 0; i < int(outer.height() / 2.2) + int(outer.width() / 2.2); ++i) {
    bool horizontal = i % 2 == 0;
    QPainterPath grain;
    if (horizontal) {
      qreal y = outer.top() + dice.Unit() * outer.height();
      grain.moveTo(outer.left(), y);
      for (qreal x = outer.left(); x <= outer.right() + 20; x += 20) grain.lineTo(x, y + std::sin(x / 37.0 + i) * 1.2);
    } else {
      qreal x = outer.left() + dice.Unit() * outer.width();
      grain.moveTo(x, outer.top());
      for (qreal y = outer.top(); y <= outer.bottom() + 20; y += 20) grain.lineTo(x + std::sin(y / 41.0 + i) * 1.2, y);
    }
    int shade = int(dice.Range(0, 60));
    p.setPen(QPen(QColor(40 + shade / 3, 20, 6, 40 + shade), dice.Range(0.5, 1.3)));
    p.drawPath(grain);
  }
  p.setClipping(false);
  // Bevel: light on the outer top-left, dark on the inner edge.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 220, 170, 90), 1.2));
  p.drawRoundedRect(outer.adjusted(0.8, 0.8, -0.8, -0.8), radius, radius);
  p.setPen(QPen(QColor(20, 8, 2, 200), 1.4));
  p.drawRoundedRect(outer.adjusted(0.3, 0.3, -0.3, -0.3), radius, radius);
  // Brass fillet along the inner edge.
  QLinearGradient b(innerR.topLeft(), innerR.bottomLeft());
  b.setColorAt(0, pal::kBrassLight);
  b.setColorAt(1, pal::kBrassDark);
  p.setPen(QPen(QBrush(b), 2.0));
  // Moved out by 1 with a pen of 2, the brass covers the 2 px of wood next to the opening; the
  // dark line after it covers the first pixel inside.
  p.drawRoundedRect(innerR.adjusted(-1, -1, 1, 1), ir + 1, ir + 1);
  p.setPen(QPen(QColor(30, 16, 4, 160), 1.0));
  p.drawRoundedRect(innerR.adjusted(0.5, 0.5, -0.5, -0.5), ir, ir);
  p.restore();
}

void DrawParchment(QPainter& p, const QRectF& r, qreal radius, uint32_t seed) {
  // Painted into a scratch image so the grain can be added per pixel.
  QRect ir = r.toAlignedRect();
  QImage scratch(ir.size(), QImage::Format_ARGB32_Premultiplied);
  scratch.fill(Qt::transparent);
  {
    QPainter s(&scratch);
    s.setRenderHint(QPainter::Antialiasing);
    QRectF local(r.left() - ir.left(), r.top() - ir.top(), r.width(), r.height());
    // With a radius of 0.75 of the longer side, the ends of that side lie at 0.67, just before the
    // 0.7 stop, and a square's corners at 0.94, so the dark tone gathers in the corners.
    QRadialGradient g(local.center(), std::max(local.width(), local.height()) * 0.75);
    g.setColorAt(0, QColor(250, 242, 218));
    g.setColorAt(0.7, pal::kParchment);
    g.setColorAt(1, pal::kParchmentDark);
    s.setPen(Qt::NoPen);
    s.setBrush(g);
    s.drawRoundedRect(local, radius, radius);
  }
  AddGrain(scratch, scratch.rect(), seed, 7, 26.0);
  p.drawImage(ir.topLeft(), scratch);
}

void DrawPanel(QPainter& p, const QRectF& r, const QString& title, uint32_t seed, qreal frame, qreal titleBand) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal radius = 14;
  // Soft shadow is left out on purpose: the panel is keyed, so its edge
  // must stay crisp against whatever lies under it.
  DrawParchment(p, r.adjusted(frame - 2, frame - 2, -frame + 2, -frame + 2), 6, seed);
  // The frame comes after the parchment and hides its outer 2 px, so no gap shows between their
  // smoothed edges.
  DrawWoodFrame(p, r, frame, radius, seed + 1);
  if (titleBand > 0) {
    QRectF band(r.left() + frame, r.top() + frame, r.width() - 2 * frame, titleBand);
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, QColor(92, 52, 24));
    g.setColorAt(1, QColor(58, 30, 12));
    p.fillRect(band, g);
    p.setPen(QPen(pal::kBrass, 1.5));
    p.drawLine(band.bottomLeft() + QPointF(0, 0.5), band.bottomRight() + QPointF(0, 0.5));
    p.setPen(QPen(QColor(255, 230, 170, 60), 1));
    p.drawLine(band.topLeft() + QPointF(0, 0.5), band.topRight() + QPointF(0, 0.5));
    if (!title.isEmpty())
      DrawShadowText(p, band.adjusted(0, 1, 0, 0), title, SerifFont(std::min<qreal>(21, titleBand * 0.6), true),
                     QColor(250, 228, 160), QColor(0, 0, 0, 200));
  }
  p.restore();
}

void DrawInset(QPainter& p, const QRectF& r, qreal radius, QColor fill) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r, radius, radius);
  QLinearGradient shade(r.topLeft(), r.topLeft() + QPointF(0, 6));
  shade.setColorAt(0, QColor(0, 0, 0, 90));
  shade.setColorAt(1, QColor(0, 0, 0, 0));
  p.setBrush(shade);
  p.drawRoundedRect(r, radius, radius);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(60, 36, 16, 200), 1));
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.setPen(QPen(QColor(255, 250, 235, 160), 1));
  // This highlight lies just below r, so it needs one more pixel row than the rectangle itself.
  p.drawLine(QPointF(r.left() + radius, r.bottom() + 0.5), QPointF(r.right() - radius, r.bottom() + 0.5));
  p.restore();
}

QPainterPath StarPath(QPointF c, qreal outer, qreal inner) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    // Starts straight up, since y grows downward, and goes round in 36 degree steps; even corners
    // use outer and odd ones inner, which makes five points.
    qreal a = -M_PI / 2 + i * M_PI / 5;
    qreal rr = i % 2 ? inner : outer;
    QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    if (i == 0) path.moveTo(pt);
    else path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

}  // namespace zolvane::art
