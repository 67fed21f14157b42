// BMP files: every layout the game may meet decodes to the right RGB565
// pixels, and broken files are refused without reading past their end.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "media/bmp_format.h"
#include "media_test_util.h"

namespace zolvane::media {
namespace {

// Describes a BMP file field by field, so that a test can state just what differs from a plain 2 x
// 2, 24-bit picture. Build turns such a description into bytes without checking it, which lets the
// same code produce both good and broken files. GoodRows pairs layouts with the pixels DecodeBmp
// must return, and the refusal test changes one working layout at a time and expects TBmpError. A
// further test sends the project's own encoder output through the decoder.
struct BmpLayout {
  uint32_t headerSize = 40;
  int32_t width = 2;
  // A negative height means the rows are stored top first.
  int32_t height = 2;
  uint16_t planes = 1;
  uint16_t bpp = 24;
  uint32_t compression = 0;
  // 0 stands for the full palette of the bit depth, such as 16 entries at 4 bits, and the file
  // must then hold them all.
  uint32_t clrUsed = 0;
  std::vector<uint32_t> palette = {};  // 0xRRGGBB
  std::vector<uint32_t> masks = {};    // after a 40-byte header, or inside a longer one
  std::string pixels = {};             // rows as stored, padding included
  // Moves only the recorded pixel offset, and the file size derived from it; the pixels stay where
  // they are.
  int offBitsDelta = 0;
};

// Writes the parts in file order: the 14-byte file header, the info header, masks, palette and
// pixels. Contradictory fields are written as given.
std::string Build(const BmpLayout& s) {
  ByteWriter w;
  const bool core = s.headerSize == 12;
  // Masks add to the offset only after a 40-byte header; a longer one already counts them in its
  // size. Three masks give 14 + 40 + 12 = 66 in the first case and 14 + 124 = 138 with a 124-byte
  // header.
  const size_t extraMasks = (s.headerSize == 40) ? s.masks.size() * 4 : 0;
  const size_t palBytes = s.palette.size() * (core ? 3 : 4);
  const uint32_t off = static_cast<uint32_t>(14 + s.headerSize + extraMasks + palBytes + s.offBitsDelta);
  w.U8('B');
  w.U8('M');
  w.U32(static_cast<uint32_t>(off + s.pixels.size()));
  w.U32(0);
  w.U32(off);
  w.U32(s.headerSize);
  // The 12-byte header has 16-bit sizes and ends after the bit depth, so compression, clrUsed and
  // masks are not written for it.
  if (core) {
    w.U16(static_cast<uint16_t>(s.width));
    w.U16(static_cast<uint16_t>(s.height));
    w.U16(s.planes);
    w.U16(s.bpp);
  } else {
    w.I32(s.width);
    w.I32(s.height);
    w.U16(s.planes);
    w.U16(s.bpp);
    w.U32(s.compression);
    w.U32(static_cast<uint32_t>(s.pixels.size()));
    w.U32(2835);
    w.U32(2835);
    w.U32(s.clrUsed);
    w.U32(0);
    // The fields above, from the header size on, come to 40 bytes. With a 124-byte header and
    // three masks the count reaches 52, and 72 zero bytes fill the rest.
    size_t written = 40;
    for (uint32_t m : s.masks) {
      w.U32(m);
      written += 4;
    }
    while (written < s.headerSize) {
      w.U8(0);
      ++written;
    }
  }
  for (uint32_t c : s.palette) {
    // Palette entries are stored blue, green, red, with a fourth filler byte except after the
    // 12-byte header.
    w.U8(static_cast<uint8_t>(c));
    w.U8(static_cast<uint8_t>(c >> 8));
    w.U8(static_cast<uint8_t>(c >> 16));
    if (!core) w.U8(0);
  }
  w.Bytes(s.pixels);
  return w.Take();
}

// Takes ints so that values above 127 need no cast at the call, and keeps zero bytes, at which a
// string built from a literal would end.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

constexpr Pixel kRed = Rgb565(255, 0, 0), kGreen = Rgb565(0, 255, 0), kBlue = Rgb565(0, 0, 255), kWhite = 0xFFFF,
                kBlack = 0;

struct GoodRow {
  const char* what;
  BmpLayout layout;
  std::vector<Pixel> expected;  // 2 x 2, top row first
};

// Most rows encode the same picture, red and green over blue and white, so a failure points at the
// layout and not the content. Each stored row is padded to a multiple of 4 bytes: two 24-bit
// pixels take 6 bytes plus 2.
std::vector<GoodRow> GoodRows() {
  const std::vector<uint32_t> pal4 = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  std::vector<GoodRow> rows;
  // Bottom-up 24-bit: the stored first row is the bottom one.
  rows.push_back({"24-bit bottom-up",
                  {.pixels = B({255, 0, 0, 255, 255, 255, 0, 0,  // blue, white
                                0, 0, 255, 0, 255, 0, 0, 0})},   // red, green
                  {kRed, kGreen, kBlue, kWhite}});
  rows.push_back({"24-bit top-down",
                  {.height = -2, .pixels = B({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0})},
                  {kRed, kGreen, kBlue, kWhite}});
  rows.push_back({"8-bit palette",
                  {.bpp = 8, .clrUsed = 4, .palette = pal4, .pixels = B({2, 3, 0, 0, 0, 1, 0, 0})},
                  {kRed, kGreen, kBlue, kWhite}});
  // Index 9 lies beyond the two stored colours, yet the file is accepted and the pixel comes out
  // black.
  rows.push_back({"8-bit full palette, index past the used colours is black",
                  {.bpp = 8, .clrUsed = 2, .palette = {0xFF0000, 0x00FF00}, .pixels = B({9, 1, 0, 0, 0, 1, 0, 0})},
                  {kRed, kGreen, kBlack, kGreen}});
  // The high half of a byte is the left pixel: 0x34 is index 3, then 4, which is blue, then white.
  rows.push_back({"4-bit",
                  {.bpp = 4,
                   .palette =
                       [] {
                         std::vector<uint32_t> p(16, 0);
                         p[1] = 0xFF0000;
                         p[2] = 0x00FF00;
                         p[3] = 0x0000FF;
                         p[4] = 0xFFFFFF;
                         return p;
                       }(),
                   .pixels = B({0x34, 0, 0, 0, 0x12, 0, 0, 0})},
                  {kRed, kGreen, kBlue, kWhite}});
  // The highest bit is the left pixel: 0x40 starts 0, 1 and gives black, white; 0x80 gives white,
  // black.
  rows.push_back({"1-bit",
                  {.bpp = 1, .palette = {0x000000, 0xFFFFFF}, .pixels = B({0x40, 0, 0, 0, 0x80, 0, 0, 0})},
                  {kWhite, kBlack, kBlack, kWhite}});
  // Words are little-endian, so 0xFF, 0x7F is 0x7FFF. Five-bit green has to be widened to six
  // bits: full green 31 must become 63, where a mere shift would give 62 and miss kGreen and
  // kWhite.
  rows.push_back({"16-bit 5-5-5",
                  {.bpp = 16,
                   .pixels = B({0x1F, 0x00, 0xFF, 0x7F,     // blue, white
                                0x00, 0x7C, 0xE0, 0x03})},  // red, green
                  {kRed, kGreen, kBlue, kWhite}});
  rows.push_back({"16-bit bit fields 5-6-5",
                  {.bpp = 16,
                   .compression = 3,
                   .masks = {0xF800, 0x07E0, 0x001F},
                   .pixels = B({0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07})},
                  {kRed, kGreen, kBlue, kWhite}});
  rows.push_back({"32-bit",
                  {.bpp = 32, .pixels = B({255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0})},
                  {kRed, kGreen, kBlue, kWhite}});
  rows.push_back({"124-byte header, 32-bit bit fields",
                  {.headerSize = 124,
                   .bpp = 32,
                   .compression = 3,
                   .masks = {0xFF0000, 0xFF00, 0xFF},
                   .pixels = B({255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0})},
                  {kRed, kGreen, kBlue, kWhite}});
  // This header has no count of used colours, so the palette is filled up to 256 entries of 3
  // bytes.
  rows.push_back({"12-byte header, 8-bit",
                  {.headerSize = 12,
                   .bpp = 8,
                   .palette =
                       [&] {
                         std::vector<uint32_t> p(256, 0);
                         std::copy(pal4.begin(), pal4.end(), p.begin());
                         return p;
                       }(),
                   .pixels = B({2, 3, 0, 0, 0, 1, 0, 0})},
                  {kRed, kGreen, kBlue, kWhite}});
  rows.push_back({"colours truncate to 5-6-5",
                  {.pixels = B({0xFC, 0x01, 0xFA, 0xFF, 0x03, 0xFF, 0, 0, 0xFF, 0x00, 0xF7, 0x07, 0x07, 0x07, 0, 0})},
                  {Rgb565(247, 0, 255), Rgb565(7, 7, 7), Rgb565(250, 1, 252), Rgb565(255, 3, 255)}});
  return rows;
}

TEST(BmpTest, GoodFilesDecode) {
  for (const auto& row : GoodRows()) {
    TBitmap565 pic = DecodeBmp(Build(row.layout));
    ASSERT_EQ(pic.Width, 2) << row.what;
    ASSERT_EQ(pic.Height, 2) << row.what;
    EXPECT_EQ(pic.Pixels, row.expected) << row.what;
  }
  // 250 and 255 both drop to 31 in five bits, and 1 and 3 both to 0 in green, while 247 drops to
  // 30.
  EXPECT_EQ(Rgb565(250, 1, 252), Rgb565(255, 3, 255));
  EXPECT_NE(Rgb565(247, 0, 255), Rgb565(255, 3, 255));
}

TEST(BmpTest, EncoderOutputDecodesBack) {
  // Five pixels take 15 bytes, so each row needs one byte of padding. Red follows x and green
  // follows y, which would expose a flipped or mirrored picture.
  std::string bmp =
      test::MakeBmp(5, 3, [](int x, int y) { return static_cast<uint32_t>(x * 40 << 16 | y * 80 << 8 | 0x18); });
  TBitmap565 pic = DecodeBmp(bmp);
  ASSERT_EQ(pic.Width, 5);
  ASSERT_EQ(pic.Height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(pic.At(x, y), Rgb565(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 80), 0x18));
}

TEST(BmpTest, BrokenFilesAreRefused) {
  const BmpLayout ok{.pixels = std::string(16, '\0')};
  // The unchanged layout has to decode first; otherwise the refusals below would prove nothing
  // about the change made.
  ASSERT_NO_THROW(DecodeBmp(Build(ok)));
  // Each change works on a fresh copy of ok, so the faults do not add up.
  auto with = [&](auto change) {
    BmpLayout s = ok;
    change(s);
    return Build(s);
  };
  std::string good = Build(ok);
  // Some rows are less plain than their names. INT32_MIN has no positive counterpart in 32 bits,
  // so the height cannot simply be negated. The cut palette promises 256 colours and holds two.
  // The bad offset points to 54 + 1000 in a file of 70 bytes.
  struct Row {
    const char* what;
    std::string bytes;
    // clang-format off
  } rows[] = {
      {"empty", ""},
      {"magic only", "BM"},
      {"wrong magic", std::string("XY") + good.substr(2)},
      {"cut in the header", good.substr(0, 30)},
      {"cut in the pixels", good.substr(0, good.size() - 1)},
      {"unknown header size", with([](BmpLayout& s) { s.headerSize = 20; })},
      {"two planes", with([](BmpLayout& s) { s.planes = 2; })},
      {"zero width", with([](BmpLayout& s) { s.width = 0; })},
      {"zero height", with([](BmpLayout& s) { s.height = 0; })},
      {"negative width", with([](BmpLayout& s) { s.width = -2; })},
      {"huge width", with([](BmpLayout& s) { s.width = 100000; })},
      {"most negative height", with([](BmpLayout& s) { s.height = INT32_MIN; })},
      {"7 bits a pixel", with([](BmpLayout& s) { s.bpp = 7; })},
      {"run-length", with([](BmpLayout& s) { s.bpp = 8; s.compression = 1; })},
      {"bit fields on 24 bits", with([](BmpLayout& s) { s.compression = 3; s.masks = {1, 2, 4}; })},
      {"more colours than the bits hold", with([](BmpLayout& s) { s.bpp = 1; s.clrUsed = 3; s.palette = {0, 0, 0}; })},
      {"palette cut", with([](BmpLayout& s) { s.bpp = 8; s.clrUsed = 0; s.palette = {1, 2}; s.pixels = ""; })},
      {"pixel offset past the end", with([](BmpLayout& s) { s.offBitsDelta = 1000; })},
  };
  // clang-format on
  for (const auto& r : rows) EXPECT_THROW(DecodeBmp(r.bytes), TBmpError) << r.what;
}

}  // namespace
}  // namespace zolvane::media
