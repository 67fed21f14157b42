// A small writer of 16-colour BMP files (4 bits a pixel, a palette of 16
// entries), the form the deal snapshot's picture takes; and the standard
// 16-colour palette with its nearest-colour match.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zolvane {

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
};

// Black, maroon, green, olive, navy, purple, teal, silver, grey, red,
// lime, yellow, blue, fuchsia, aqua, white: the order of the old 16-colour
// displays.
extern const std::array<TRgb, 16> kVgaPalette;

// The palette entry nearest to a colour (by the sum of the squared
// differences; the first of equals).
uint8_t NearestPaletteIndex(const std::array<TRgb, 16>& palette, TRgb colour);

// The whole file: file header, 40-byte information header, the palette and
// the rows bottom-up, two pixels a byte (the left one in the high half),
// each row padded to four bytes. indices holds width * height palette
// entries (0 to 15), top row first.
std::string EncodeBmp4(int width, int height, const std::vector<uint8_t>& indices, const std::array<TRgb, 16>& palette);

}  // namespace zolvane
