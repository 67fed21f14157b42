// Pictures in memory and the BMP files they come from. A picture is kept as
// RGB565 pixels, top row first, exactly what the 16-bit surfaces hold; a
// colour becomes RGB565 by dropping its low bits (red and blue keep 5 bits,
// green 6), the same truncation the old 16-bit screen did, so two colours
// that truncate alike are one colour on the screen and for the colour key.
//
//   TBitmap565 pic = DecodeBmp(bytes);   // throws TBmpError on bad input
//   std::string file = EncodeBmp24(w, h, rgb);   // for the data builder
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane::media {

using Pixel = uint16_t;

constexpr Pixel Rgb565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<Pixel>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// The game's colour constants are stored blue-green-red ($00BBGGRR).
constexpr Pixel Rgb565FromColor(uint32_t bgr) {
  return Rgb565(static_cast<uint8_t>(bgr), static_cast<uint8_t>(bgr >> 8), static_cast<uint8_t>(bgr >> 16));
}
constexpr uint8_t Red8(Pixel p) { return static_cast<uint8_t>(((p >> 11) & 31) << 3); }
constexpr uint8_t Green8(Pixel p) { return static_cast<uint8_t>(((p >> 5) & 63) << 2); }
constexpr uint8_t Blue8(Pixel p) { return static_cast<uint8_t>((p & 31) << 3); }

// No picture side may exceed this: backgrounds are 800 x 600, cards 85 x 118,
// a photo is shown 170 x 142. Larger images are refused before any pixel
// buffer is allocated.
constexpr int kMaxPictureSide = 2048;

// A platform bitmap: the decoded picture. Empty (0 x 0) when nothing was
// loaded, which is what a missing archive entry leaves.
struct TBitmap565 {
  int Width = 0;
  int Height = 0;
  std::vector<Pixel> Pixels;  // Width * Height, top row first
  bool Empty() const { return Width <= 0 || Height <= 0; }
  Pixel At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

class TBmpError : public std::runtime_error {
 public:
  TBmpError() : std::runtime_error("Bitmap image is not valid") {}
};

// Decodes a whole BMP file (file header included) held in bytes; nothing
// past bytes is ever read. Uncompressed 1, 4, 8, 16, 24 and 32 bits a pixel,
// bit fields for 16 and 32, top-down and bottom-up rows, the old 12-byte
// header and the 40/52/56/108/124-byte ones.
TBitmap565 DecodeBmp(std::string_view bytes);

// A 24-bit bottom-up BMP file from rgb (3 bytes a pixel, top row first).
std::string EncodeBmp24(int width, int height, std::string_view rgb);

}  // namespace zolvane::media
