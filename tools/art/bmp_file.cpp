/*
 * Flattens a painted picture to opaque RGB888 and encodes RGB888 as BMP bytes. FlattenPicture
 * decides pixel by pixel between key colour and matte blend, using To565 to keep drawn pixels off
 * the key. Its result suits EncodeBmp24 directly, which converts other formats first.
 */
#include "tools/art/bmp_file.h"

#include "base/bytes.h"

namespace zolvane::art {

uint16_t To565(QRgb c) { return uint16_t(((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3)); }

QImage FlattenPicture(const QImage& painted, bool keyed, QRgb matte) {
  QImage src = painted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(src.size(), QImage::Format_RGB888);
  const uint16_t key565 = To565(kKeyColour);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    uchar* o = out.scanLine(y);
    for (int x = 0; x < src.width(); ++x) {
      QRgb c = in[x];
      int a = qAlpha(c);
      QRgb rgb;
      if (keyed && (a < 128 || (x == 0 && y == 0))) {
        rgb = kKeyColour;
      } else {
        // The channels are premultiplied, so only the matte is scaled; 127 rounds the division.
        // With alpha 128 a matte of 200 adds (200 * 127 + 127) / 255 = 100.
        int inv = 255 - a;
        int r = qRed(c) + (qRed(matte) * inv + 127) / 255;
        int g = qGreen(c) + (qGreen(matte) * inv + 127) / 255;
        int b = qBlue(c) + (qBlue(matte) * inv + 127) / 255;
        rgb = qRgb(std::min(r, 255), std::min(g, 255), std::min(b, 255));
        // A drawn pixel must never read back as the key on a 16-bit surface.
        if (To565(rgb) == key565) rgb = qRgb(qRed(rgb), 12, qBlue(rgb));
      }
      o[3 * x] = uchar(qRed(rgb));
      o[3 * x + 1] = uchar(qGreen(rgb));
      o[3 * x + 2] = uchar(qBlue(rgb));
    }
  }
  return out;
}

std::string EncodeBmp24(const QImage& image) {
  QImage img = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
  const uint32_t w = uint32_t(img.width()), h = uint32_t(img.height());
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, stored as 16.
  const uint32_t stride = (w * 3 + 3) & ~3u;
  const uint32_t pixelBytes = stride * h;
  ByteWriter out;
  // File header.
  out.U8('B');
  out.U8('M');
  out.U32(14 + 40 + pixelBytes);
  out.U32(0);
  out.U32(14 + 40);
  // Info header.
  out.U32(40);
  out.I32(int32_t(w));
  out.I32(int32_t(h));  // positive: rows stored bottom-up
  out.U16(1);
  out.U16(24);
  out.U32(0);  // no compression
  out.U32(pixelBytes);
  out.I32(2835);  // 72 dpi
  out.I32(2835);
  out.U32(0);
  out.U32(0);
  const char pad[3] = {0, 0, 0};
  for (uint32_t row = 0; row < h; ++row) {
    const uchar* line = img.constScanLine(int(h - 1 - row));
    for (uint32_t x = 0; x < w; ++x) {
      // BMP stores blue first, so the RGB888 bytes go out in reverse.
      out.U8(line[3 * x + 2]);
      out.U8(line[3 * x + 1]);
      out.U8(line[3 * x]);
    }
    out.Bytes(pad, stride - w * 3);
  }
  return out.Take();
}

}  // namespace zolvane::art
