// Turning a painted picture into the game's file form: transparent parts
// become the colour key (pure magenta) without any blending, no other pixel
// may collide with the key once the game reduces it to 16 bits, and the
// result is written as an uncompressed 24-bit bottom-up BMP.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>

namespace zolvane::art {

inline constexpr QRgb kKeyColour = 0xFFFF00FFu;  // (255, 0, 255)

// The 5-6-5 value the game's 16-bit surfaces store for an RGB colour.
uint16_t To565(QRgb c);

// Flattens a premultiplied ARGB picture into opaque RGB888. Keyed: pixels at
// least half covered keep their colour (soft edges blended into `matte`),
// the rest become exactly the key, and (0,0) is always the key. Any opaque
// pixel that would round to the key's 16-bit value is nudged off it.
// Not keyed: everything is blended onto `matte`.
QImage FlattenPicture(const QImage& painted, bool keyed, QRgb matte);

// The bytes of a 24-bit BMP file of an RGB888 (or any) image.
std::string EncodeBmp24(const QImage& image);

}  // namespace zolvane::art
