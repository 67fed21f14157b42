/*
 * Matches colours to a 16-entry palette and packs palette indices into a complete BMP file held in
 * a string. The encoder works out the row and file sizes first, because the headers precede the
 * pixels and must already state them.
 */
#include "ui/bmp4.h"

#include "base/bytes.h"

namespace zolvane {

// clang-format off
const std::array<TRgb, 16> kVgaPalette = {{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},  {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};
// clang-format on

uint8_t NearestPaletteIndex(const std::array<TRgb, 16>& palette, TRgb c) {
  uint8_t best = 0;
  // A negative distance means no entry has been tried yet. The strict comparison keeps the earlier
  // of equals: (64, 0, 0) is 4096 from both black and maroon, and black at index 0 wins.
  int bestDistance = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    const int dr = c.R - palette[i].R, dg = c.G - palette[i].G, db = c.B - palette[i].B;
    const int d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = static_cast<uint8_t>(i);
    }
  }
  return best;
}

std::string EncodeBmp4(int width, int height, const std::vector<uint8_t>& indices,
                       const std::array<TRgb, 16>& palette) {
  // Bits rounded up to whole 32-bit words: a width of 9 takes 36 bits, hence 2 words or 8 bytes.
  const uint32_t rowBytes = ((static_cast<uint32_t>(width) * 4 + 31) / 32) * 4;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
  // The pixels start after both headers and the palette, at byte 118.
  const uint32_t offset = 14 + 40 + 16 * 4;
  ByteWriter w;
  // The file header.
  w.U8('B');
  w.U8('M');
  w.U32(offset + imageBytes);
  w.U16(0);
  w.U16(0);
  w.U32(offset);
  // The information header: no compression, 16 colours used.
  w.U32(40);
  w.I32(width);
  w.I32(height);
  w.U16(1);
  w.U16(4);
  w.U32(0);
  w.U32(imageBytes);
  w.I32(2835);  // 72 dots an inch
  w.I32(2835);
  w.U32(16);
  w.U32(16);
  for (const TRgb& c : palette) {
    w.U8(c.B);
    w.U8(c.G);
    w.U8(c.R);
    w.U8(0);
  }
  for (int y = height - 1; y >= 0; --y) {
    // The size of indices is not checked here, so the caller must supply width * height entries.
    const uint8_t* row = indices.data() + static_cast<size_t>(y) * width;
    uint32_t written = 0;
    for (int x = 0; x < width; x += 2, ++written) {
      const uint8_t hi = row[x] & 15;
      // With an odd width the last byte has no right pixel, and its low half is zero.
      const uint8_t lo = x + 1 < width ? row[x + 1] & 15 : 0;
      w.U8(static_cast<uint8_t>(hi << 4 | lo));
    }
    for (; written < rowBytes; ++written) w.U8(0);
  }
  return w.Take();
}

}  // namespace zolvane
