// Drawing on surfaces with Qt: shapes go through a QPainter on a QImage
// (Format_RGB16) that wraps the surface's own pixels. Text is rasterised on
// a 32-bit copy of what it covers (its cell and all of its glyphs' ink) and
// written back, because Qt's glyph drawing on 16-bit images repeats glyphs
// sideways. Also the conversions between
// surfaces, decoded pictures and QImage: the window shows the primary
// surface through SurfaceToImage.
//
//   { TCanvas c(*WorkSurface);
//     c.SetFont("PresentScript", 20, true);
//     c.SetTextColor(0x00FFFFFF);
//     c.SetBrush(std::nullopt);          // transparent text background
//     c.TextOut(100, 50, ToCp1251("Пас")); }   // painting ends with c
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <optional>
#include <string_view>

#include "media/surface.h"

namespace zolvane::media {

// A QImage over the surface's pixels; valid while the surface lives.
QImage SurfaceView(TSurface& surface);
// A deep copy of the surface (for the window, snapshots, saving).
QImage SurfaceToImage(const TSurface& surface);
// Any QImage as RGB565 pixels, each colour truncated (no dithering), the
// same conversion as every other picture gets.
TBitmap565 BitmapFromImage(const QImage& image);

// Adds the game's font file (for "Tmk.ttf") and makes the family it brings
// answer to the face name the screens ask for ("PresentScript"). False
// when the file cannot be loaded; text then falls back to a default face.
// fontId, when given, receives the font database's id of the file (-1 when
// it was not added), for removing it again.
bool LoadGameFont(const std::filesystem::path& fontFile, std::string_view faceName, int* fontId = nullptr);

// Colours here are the game's blue-green-red values ($00BBGGRR).
QColor ColorFromBgr(uint32_t bgr);

// Needs the GUI application object (fonts).
class TCanvas {
 public:
  explicit TCanvas(TSurface& surface);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // face in code page 1251; pixelHeight is the height of the characters
  // (the em square) in pixels. Text is drawn smoothed.
  void SetFont(std::string_view face, int pixelHeight, bool bold);
  // The same by the height of the text's cell (ascent and descent, what
  // the screens' layouts give): the largest character size whose cell is
  // no taller than cellHeight.
  void SetFontCell(std::string_view face, int cellHeight, bool bold);
  void SetTextColor(uint32_t bgr);
  // The text background: a colour, or none (transparent).
  void SetBrush(std::optional<uint32_t> bgr);
  void FillRect(TRect rect, uint32_t bgr);
  // (x, y) is the top left corner of the text's cell.
  void TextOut(int x, int y, std::string_view text);
  // The text turned by angleDeg degrees counter-clockwise about (x, y), the
  // top left corner of its cell: 90 runs upwards, 270 downwards.
  void TextOutAngled(int x, int y, std::string_view text, int angleDeg);
  // An ellipse inside box, filled and outlined in one colour, smoothed.
  void Ellipse(TRect box, uint32_t bgr);
  int TextWidth(std::string_view text);
  int TextHeight();
  // Draws an image converted to the surface's colours.
  void Draw(int x, int y, const QImage& image);

  QPainter& Painter() { return painter_; }
  QImage& Image() { return image_; }

 private:
  QImage image_;
  QPainter painter_;
  QFont font_;
  QColor text_ = Qt::black;
  std::optional<QColor> brush_;
};

}  // namespace zolvane::media
