/*
 * Turns the bytes of an uncompressed BMP into RGB565 pixels, and writes 24-bit BMPs from raw RGB.
 * Decoding goes in one pass: the header gives size, depth and channel masks, a colour table is
 * loaded for the low depths, the pixel range is checked against the input, and then rows are
 * converted. The two functions share no state, and the encoder's output has a layout that the
 * decoder accepts.
 */
#include "media/bmp_format.h"

#include <array>
#include <bit>

#include "base/bytes.h"

namespace zolvane::media {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// One colour channel given by a bit mask, widened to 8 bits.
struct Channel {
  // A zero mask leaves bits at 0, and Get then returns 0 for that channel.
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(uint32_t m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m >> shift);
    // A channel wider than 8 bits keeps its top 8: a 10-bit mask at bit 20 gives shift 22, bits 8.
    if (bits > 8) {
      shift += bits - 8;
      bits = 8;
    }
  }
  uint8_t Get(uint32_t v) const {
    if (!bits) return 0;
    uint32_t c = (v >> shift) & ((1u << bits) - 1);
    // Replicate the top bits so that full scale stays full scale.
    uint32_t out = c << (8 - bits);
    // Each pass doubles or extends the copied pattern. A 5-bit 16 becomes 0x80, then 0x80 | 0x04 =
    // 0x84; 31 becomes 0xF8, then 0xFF.
    for (int have = bits; have < 8; have += bits) out |= out >> bits;
    return static_cast<uint8_t>(out);
  }
};

}  // namespace

TBitmap565 DecodeBmp(std::string_view bytes) {
  try {
    ByteReader r(bytes);
    if (r.U8() != 'B' || r.U8() != 'M') throw TBmpError();
    r.Skip(8);  // file size and reserved words: often wrong in the wild
    uint32_t offBits = r.U32();
    uint32_t headerSize = r.U32();
    bool core = headerSize == 12;
    // Fixing the possible sizes also keeps 14 + headerSize below from overflowing.
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
      throw TBmpError();
    // 64 bits wide, so that negating the lowest 32-bit height cannot overflow.
    int64_t width, height;
    uint16_t planes, bpp;
    uint32_t compression = kBiRgb, clrUsed = 0;
    uint32_t masks[3] = {0, 0, 0};
    if (core) {
      width = r.U16();
      height = static_cast<int16_t>(r.U16());
      planes = r.U16();
      bpp = r.U16();
    } else {
      width = r.I32();
      height = r.I32();
      planes = r.U16();
      bpp = r.U16();
      compression = r.U32();
      r.Skip(12);  // image size, resolution
      clrUsed = r.U32();
      r.Skip(4);  // important colours
      if (headerSize >= 52 || compression == kBiBitfields) {
        // The masks follow a 40-byte header, or are part of a longer one.
        masks[0] = r.U32();
        masks[1] = r.U32();
        masks[2] = r.U32();
      }
    }
    bool topDown = height < 0;
    if (topDown) height = -height;
    // Both sides are bounded before any size is computed from them, so the products below stay
    // small.
    if (planes != 1 || width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
      throw TBmpError();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) throw TBmpError();
    if (compression == kBiBitfields) {
      if (bpp != 16 && bpp != 32) throw TBmpError();
    } else if (compression != kBiRgb) {
      throw TBmpError();  // run-length and embedded JPEG/PNG are not used by the game
    } else if (bpp == 16) {
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
    } else if (bpp == 32) {
      masks[0] = 0xFF0000;
      masks[1] = 0xFF00;
      masks[2] = 0xFF;
    }

    // The colour table stands right after the header.
    std::array<Pixel, 256> palette{};
    if (bpp <= 8) {
      uint32_t maxColours = 1u << bpp;
      uint32_t count = clrUsed ? clrUsed : maxColours;
      // At most 256 entries pass, the size of palette. Entries the file leaves out stay 0, so a
      // pixel that names one comes out black.
      if (count > maxColours) throw TBmpError();
      r.Seek(14 + headerSize);
      for (uint32_t i = 0; i < count; ++i) {
        uint8_t b = r.U8(), g = r.U8(), rr = r.U8();
        if (!core) r.U8();
        palette[i] = Rgb565(rr, g, b);
      }
    }

    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
    const size_t stride = (w * bpp + 31) / 32 * 4;
    // offBits is tested first, since the subtraction would wrap if it were past the end. The row
    // loops read without further checks and rely on this test.
    if (offBits > bytes.size() || stride * h > bytes.size() - offBits) throw TBmpError();
    const auto* base = reinterpret_cast<const uint8_t*>(bytes.data()) + offBits;

    TBitmap565 out;
    out.Width = static_cast<int>(w);
    out.Height = static_cast<int>(h);
    out.Pixels.resize(w * h);
    Channel cr(masks[0]), cg(masks[1]), cb(masks[2]);
    for (size_t y = 0; y < h; ++y) {
      // Bottom-up files store the last row first: with h = 3, output row 0 comes from stored row
      // 2.
      const uint8_t* row = base + (topDown ? y : h - 1 - y) * stride;
      Pixel* dst = out.Pixels.data() + y * w;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          const int perByte = 8 / bpp;
          const uint8_t mask = static_cast<uint8_t>((1u << bpp) - 1);
          for (size_t x = 0; x < w; ++x) {
            uint8_t byte = row[x / perByte];
            // The leftmost pixel sits in the high bits: at 4 bits a pixel, x = 0 shifts by 4 and x
            // = 1 by 0.
            int shift = 8 - bpp * static_cast<int>(x % perByte + 1);
            dst[x] = palette[(byte >> shift) & mask];
          }
          break;
        }
        case 16:
          for (size_t x = 0; x < w; ++x) {
            uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
            dst[x] = Rgb565(cr.Get(v), cg.Get(v), cb.Get(v));
          }
          break;
        case 24:
          for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 3 * x;
            dst[x] = Rgb565(p[2], p[1], p[0]);
          }
          break;
        case 32:
          for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 4 * x;
            // The top byte is cast before its shift, because a promoted int would have its sign
            // bit hit.
            uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
            dst[x] = Rgb565(cr.Get(v), cg.Get(v), cb.Get(v));
          }
          break;
      }
    }
    return out;
  } catch (const ShortRead&) {
    // Input that ends inside the header or colour table reports the same error as a malformed one.
    throw TBmpError();
  }
}

std::string EncodeBmp24(int width, int height, std::string_view rgb) {
  if (width < 1 || height < 1 || rgb.size() != static_cast<size_t>(width) * height * 3)
    throw std::invalid_argument("EncodeBmp24: size does not match the pixels");
  // Width 2 needs 6 bytes and gets a stride of 8.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  const size_t image = stride * height;
  ByteWriter w;
  w.U8('B');
  w.U8('M');
  w.U32(static_cast<uint32_t>(14 + 40 + image));
  w.U32(0);
  w.U32(14 + 40);
  w.U32(40);
  w.I32(width);
  w.I32(height);
  w.U16(1);
  w.U16(24);
  w.U32(kBiRgb);
  w.U32(static_cast<uint32_t>(image));
  w.U32(2835);
  w.U32(2835);
  w.U32(0);
  w.U32(0);
  // One buffer serves every row; pixels never reach the padding, which therefore stays zero.
  std::string row(stride, '\0');
  // The positive height in the header means bottom-up, so the last row goes out first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const char* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
      row[3 * x] = p[2];
      row[3 * x + 1] = p[1];
      row[3 * x + 2] = p[0];
    }
    w.Bytes(row);
  }
  return w.Take();
}

}  // namespace zolvane::media
