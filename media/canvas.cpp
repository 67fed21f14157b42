#include "media/canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>
#include <QTransform>
#include <map>
#include <tuple>

#include "base/cp1251.h"

namespace zolvane::media {
namespace {

QString FromGame(std::string_view cp1251) { return QString::fromStdString(FromCp1251(cp1251)); }

}  // namespace

QImage SurfaceView(TSurface& surface) {
  return QImage(reinterpret_cast<uchar*>(surface.Bits()), surface.Width(), surface.Height(),
                static_cast<qsizetype>(surface.BytesPerLine()), QImage::Format_RGB16);
}

QImage SurfaceToImage(const TSurface& surface) {
  QImage view(reinterpret_cast<const uchar*>(surface.Bits()), surface.Width(), surface.Height(),
              static_cast<qsizetype>(surface.BytesPerLine()), QImage::Format_RGB16);
  return view.copy();
}

TBitmap565 BitmapFromImage(const QImage& image) {
  TBitmap565 out;
  if (image.isNull() || image.width() < 1 || image.height() < 1) return out;
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  out.Width = rgb.width();
  out.Height = rgb.height();
  out.Pixels.resize(static_cast<size_t>(out.Width) * out.Height);
  for (int y = 0; y < out.Height; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    Pixel* dst = out.Pixels.data() + static_cast<size_t>(y) * out.Width;
    for (int x = 0; x < out.Width; ++x)
      dst[x] = Rgb565(static_cast<uint8_t>(qRed(row[x])), static_cast<uint8_t>(qGreen(row[x])),
                      static_cast<uint8_t>(qBlue(row[x])));
  }
  return out;
}

bool LoadGameFont(const std::filesystem::path& fontFile, std::string_view faceName, int* fontId) {
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(fontFile.string()));
  if (fontId) *fontId = id;
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) return false;
  QFont::insertSubstitution(FromGame(faceName), families.front());
  return true;
}

QColor ColorFromBgr(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

TCanvas::TCanvas(TSurface& surface) : image_(SurfaceView(surface)), painter_(&image_) {
  font_.setStyleStrategy(QFont::PreferAntialias);
  painter_.setFont(font_);
}

TCanvas::~TCanvas() { painter_.end(); }

void TCanvas::SetFont(std::string_view face, int pixelHeight, bool bold) {
  font_ = QFont(FromGame(face));
  font_.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
  font_.setBold(bold);
  font_.setStyleStrategy(QFont::PreferAntialias);
  painter_.setFont(font_);
}

void TCanvas::SetFontCell(std::string_view face, int cellHeight, bool bold) {
  // Fonts differ in how much of the cell the letters take; find the size
  // once per face, height and weight.
  static std::map<std::tuple<std::string, int, bool>, int> sizes;
  const auto key = std::make_tuple(std::string(face), cellHeight, bold);
  auto it = sizes.find(key);
  if (it == sizes.end()) {
    int size = cellHeight > 1 ? cellHeight : 1;
    for (; size > 1; --size) {
      QFont f(FromGame(face));
      f.setPixelSize(size);
      f.setBold(bold);
      if (QFontMetrics(f).height() <= cellHeight) break;
    }
    it = sizes.emplace(key, size).first;
  }
  SetFont(face, it->second, bold);
}

void TCanvas::SetTextColor(uint32_t bgr) { text_ = ColorFromBgr(bgr); }

void TCanvas::SetBrush(std::optional<uint32_t> bgr) {
  if (bgr) brush_ = ColorFromBgr(*bgr);
  else brush_.reset();
}

void TCanvas::FillRect(TRect rect, uint32_t bgr) {
  painter_.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ColorFromBgr(bgr));
}

void TCanvas::TextOut(int x, int y, std::string_view text) { TextOutAngled(x, y, text, 0); }

void TCanvas::TextOutAngled(int x, int y, std::string_view text, int angleDeg) {
  const QString s = FromGame(text);
  if (s.isEmpty()) return;
  const QFontMetrics fm(font_);
  QTransform turn;
  turn.translate(x, y);
  if (angleDeg % 360 != 0) turn.rotate(-angleDeg);  // the screen's y runs down: counter-clockwise is negative
  // What the text may change, with its cell's top left corner at (0, 0):
  // the cell (the background, when there is one) and all of its glyphs'
  // ink, which stands out of the cell above (the marks over capitals),
  // below (descenders) and at both ends. Smoothing spills a pixel further.
  const QRect cell(0, 0, fm.horizontalAdvance(s), fm.height());
  const QRect ink = fm.boundingRect(s).translated(0, fm.ascent());
  const QRect covered = turn.mapRect(cell.united(ink).adjusted(-2, -2, 2, 2)).intersected(image_.rect());
  if (covered.isEmpty()) return;
  // Glyphs are rasterised on a 32-bit copy of what the text covers and
  // copied back: Qt's glyph drawing straight onto 16-bit pixels repeats the
  // text sideways. The round trip 565 -> 888 -> 565 leaves untouched pixels
  // as they were.
  QImage scratch = image_.copy(covered).convertToFormat(QImage::Format_RGB32);
  {
    QPainter p(&scratch);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(-covered.left(), -covered.top());
    p.setTransform(turn, true);
    p.setFont(font_);
    if (brush_) p.fillRect(cell, *brush_);
    p.setPen(text_);
    p.drawText(QPoint(0, fm.ascent()), s);
  }
  painter_.setCompositionMode(QPainter::CompositionMode_Source);
  painter_.drawImage(covered.topLeft(), scratch.convertToFormat(QImage::Format_RGB16));
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::Ellipse(TRect box, uint32_t bgr) {
  const QColor c = ColorFromBgr(bgr);
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setPen(c);
  painter_.setBrush(c);
  painter_.drawEllipse(QRectF(box.Left + 0.5, box.Top + 0.5, box.Width() - 1, box.Height() - 1));
  painter_.restore();
}

int TCanvas::TextWidth(std::string_view text) { return QFontMetrics(font_).horizontalAdvance(FromGame(text)); }

int TCanvas::TextHeight() { return QFontMetrics(font_).height(); }

void TCanvas::Draw(int x, int y, const QImage& image) {
  TBitmap565 bmp = BitmapFromImage(image);
  if (bmp.Empty()) return;
  // Through a scratch surface, so the colours are truncated exactly as a
  // loaded picture's are.
  if (bmp.Width > kMaxPictureSide || bmp.Height > kMaxPictureSide) return;
  auto tmp = TSurface::Create(bmp.Width, bmp.Height);
  tmp->Draw(bmp);
  QImage view = SurfaceView(*tmp);
  painter_.drawImage(QPoint(x, y), view);
}

}  // namespace zolvane::media
