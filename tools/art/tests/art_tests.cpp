/*
 * Checks the art pipeline at four points: the picture table in memory, the BMP encoder, the step
 * that turns transparency into a key colour, and the files already written to the output folder.
 * Table tests only look entries up, while the encoder and keying tests feed in tiny hand-made
 * images and compare exact bytes or colours. The fixture tests read the generated files, so the
 * generator must have run first, and they use a BMP parser written here so that the encoder is not
 * checked by its own logic. Whatever draws needs the shared Qt application, which is created once
 * per process.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/files.h"
#include "base/tests/temp_dir.h"
#include "tools/art/bmp_file.h"
#include "tools/art/generator.h"
#include "tools/art/picture_table.h"
#include "tools/databuild/game_names.h"

using namespace zolvane;
using namespace zolvane::art;

namespace {

// Creates the application on the first call through function-local statics, so later calls do
// nothing. QGuiApplication keeps references to argc and argv, which is why they are static rather
// than locals.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "art_tests";
  static char* argv[] = {name, nullptr};
  // The platform must be chosen before the application is constructed. Offscreen lets the tests
  // run without a display, and a value already set in the environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept alive until the process ends: Qt's own exit-time cleanup must not
  // run after a static application object has been destroyed.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

// One expected table entry. The width is compared with the full picture width, not with the width
// of a single frame.
struct Size {
  const char* name;
  int width, height;
  bool keyed;
};
// Sizes the program's drawing code relies on.
// clang-format off
const Size kFixedSizes[] = {
    {"bmp\\bg\\mainfon", 800, 600, false},   {"bmp\\bg\\zastavka", 800, 600, false},
    {"bmp\\bg\\choosefon0", 800, 600, false}, {"bmp\\bg\\choosefon1", 800, 600, false},
    {"bmp\\bg\\endfon0", 800, 600, false},   {"bmp\\bg\\endfon4", 800, 600, false},
    {"bmp\\bg\\pylafon", 272, 388, true},    {"bmp\\buttons\\clock", 42, 55, true},
    {"bmp\\cards\\7s", 85, 118, true},       {"bmp\\cards\\ah", 85, 118, true},
    {"bmp\\cards\\_0d", 85, 118, true},      {"bmp\\cards\\back", 85, 118, true},
    {"bmp\\pic\\face0", 170, 142, false},    {"bmp\\pic\\face7", 170, 142, false},
    {"bmp\\pic\\face8", 170, 142, false},    {"bmp\\pic\\_face4", 170, 142, false},
    {"bmp\\buttons\\gs", 40, 40, true},      {"bmp\\buttons\\g!", 40, 40, true},
    {"bmp\\buttons\\gh1", 20, 20, true},     {"bmp\\buttons\\gn101r", 20, 20, true},
    // The network set-up dialog: its size, a seat picture's frame, the
    // player list's icons.
    {"bmp\\net\\netfon", 780, 580, false},   {"bmp\\net\\seatframe", 187, 159, true},
    {"bmp\\net\\plist0", 24, 24, true},      {"bmp\\net\\plist2", 24, 24, true},
};
// clang-format on

// A parsed 24-bit BMP: size and RGB pixels, top row first.
struct Bmp {
  // Pixel (x, y) is at index y * width + x.
  int width = 0, height = 0;
  std::vector<QRgb> pixels;
};

// Header mismatches are recorded with EXPECT, so parsing carries on and one run can report several
// wrong fields. Rows are taken as bottom-up, which means the height must be positive.
Bmp ParseBmp(const std::string& bytes) {
  ByteReader r(bytes);
  Bmp b;
  EXPECT_EQ(r.Bytes(2), "BM");
  // The size field counts the whole file, headers included.
  EXPECT_EQ(r.U32(), bytes.size());
  r.Skip(4);
  const uint32_t offset = r.U32();
  EXPECT_EQ(r.U32(), 40u);
  b.width = r.I32();
  b.height = r.I32();
  EXPECT_EQ(r.U16(), 1);
  EXPECT_EQ(r.U16(), 24);
  // Compression 0 means plain, uncompressed pixels.
  EXPECT_EQ(r.U32(), 0u);
  // BMP rows are padded to a multiple of four bytes. A card 85 pixels wide has 255 bytes of colour
  // per row, and (255 + 3) with the low two bits cleared gives 256.
  const size_t stride = (size_t(b.width) * 3 + 3) & ~size_t(3);
  b.pixels.resize(size_t(b.width) * b.height);
  // Jumps over the header fields not read above, straight to the pixel data.
  r.Seek(offset);
  for (int row = 0; row < b.height; ++row) {
    // The first row in the file is the bottom of the picture, so with height 2 file row 0 lands in
    // y = 1.
    const int y = b.height - 1 - row;
    for (int x = 0; x < b.width; ++x) {
      // The file stores blue, green, red. Each declarator is evaluated in turn, so the three reads
      // happen in that order.
      uint8_t bl = r.U8(), g = r.U8(), rd = r.U8();
      b.pixels[size_t(y) * b.width + x] = qRgb(rd, g, bl);
    }
    // Skips the padding; without this every row after the first would be read shifted whenever the
    // width needs padding.
    r.Skip(stride - size_t(b.width) * 3);
  }
  // Fails if bytes are left over after the last row.
  EXPECT_TRUE(r.AtEnd());
  return b;
}

// The generator's output of this build (the data target draws it before
// this program is built), read by the tests that check the files: drawing
// every picture takes seconds, and ctest runs each case in a process of its
// own.
class GeneratedArt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApp(); }
  static std::filesystem::path Dir() { return ZOLVANE_ART_DIR; }
  // An unreadable file comes back as an empty string, which leaves the failure to the caller's
  // checks on the contents.
  static std::string Read(const std::filesystem::path& rel) {
    auto bytes = ReadWholeFile(Dir() / rel);
    return bytes ? *bytes : std::string();
  }
};

}  // namespace

TEST(PictureTable, HoldsEveryWantedPicture) {
  const auto wanted = databuild::WantedPictures();
  // Pins the count, so that an empty or shortened list cannot pass the loop below by having little
  // to check.
  ASSERT_EQ(wanted.size(), 139u);
  for (const auto& name : wanted) EXPECT_NE(FindPicture(name), nullptr) << name;
}

TEST(PictureTable, FixedPicturesHaveTheirSizes) {
  for (const Size& s : kFixedSizes) {
    const PictureDef* p = FindPicture(s.name);
    // Has to be ASSERT, because the following lines dereference the pointer.
    ASSERT_NE(p, nullptr) << s.name;
    EXPECT_EQ(p->width, s.width) << s.name;
    EXPECT_EQ(p->height, s.height) << s.name;
    EXPECT_EQ(p->keyed, s.keyed) << s.name;
  }
  const PictureDef* ok = FindPicture("bmp\\buttons\\ok");
  ASSERT_NE(ok, nullptr);
  // Buttons can be strips of several frames side by side, so the size of one frame is what is
  // compared here.
  EXPECT_EQ(FrameWidth(*ok), 110);
  EXPECT_EQ(ok->height, 31);
  for (const char* modal : {"bmp\\buttons\\yes", "bmp\\buttons\\no", "bmp\\buttons\\btnok"})
    EXPECT_EQ(FrameWidth(*FindPicture(modal)), 110) << modal;
  EXPECT_LE(FindPicture("bmp\\buttons\\level")->width, 10);
}

// Builds 4 suits x 8 ranks x 2 prefixes = 64 names, such as bmp\cards\7s and bmp\cards\_7s.
TEST(PictureTable, EveryCardHasBothFaces) {
  for (char suit : std::string("scdh"))
    for (char rank : std::string("7890jqka"))
      for (const char* prefix : {"bmp\\cards\\", "bmp\\cards\\_"})
        EXPECT_NE(FindPicture(prefix + std::string(1, rank) + suit), nullptr) << prefix << rank << suit;
}

TEST(PictureTable, NamesAndStripsAreWellFormed) {
  const auto& table = PictureTable();
  const PictureDef* g3 = FindPicture("bmp\\buttons\\g3");
  for (size_t i = 0; i < table.size(); ++i) {
    const PictureDef& s = table[i];
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(s.name.rfind("bmp\\", 0), 0u) << s.name;
    EXPECT_LE(s.name.size(), 40u) << s.name;  // file names are limited to 40 characters
    if (i > 0) {
      EXPECT_LT(table[i - 1].name, s.name);  // sorted, no duplicates
    }
    EXPECT_GE(s.frames, 1) << s.name;
    // Frames share the strip evenly; a remainder would make the frame boundaries drift.
    EXPECT_EQ(s.width % s.frames, 0) << s.name;
    // The prefix is 13 characters long, so index 13 is the character after the g. Names like g3
    // and g27 qualify, while gs, g! and gh1 do not. The cast keeps isdigit away from negative char
    // values.
    if (s.name.rfind("bmp\\buttons\\g", 0) == 0 && std::isdigit(uint8_t(s.name[13]))) {
      EXPECT_EQ(s.width, g3->width) << s.name;  // every bid picture fits the bid button
      EXPECT_EQ(s.height, g3->height) << s.name;
    }
  }
}

// Every channel of the six pixels has its own value from 1 to 18, so a swapped channel, pixel or
// row shows up in the bytes.
TEST(Bmp, WriterLaysOutHeaderRowsAndPadding) {
  QImage img(3, 2, QImage::Format_RGB888);
  img.setPixel(0, 0, qRgb(1, 2, 3));
  img.setPixel(1, 0, qRgb(4, 5, 6));
  img.setPixel(2, 0, qRgb(7, 8, 9));
  img.setPixel(0, 1, qRgb(10, 11, 12));
  img.setPixel(1, 1, qRgb(13, 14, 15));
  img.setPixel(2, 1, qRgb(16, 17, 18));
  const std::string b = EncodeBmp24(img);
  // 54 is the 14-byte file header plus the 40-byte info header, which makes the whole file 54 + 24
  // = 78 bytes.
  ASSERT_EQ(b.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  ByteReader r(b);
  EXPECT_EQ(r.Bytes(2), "BM");
  EXPECT_EQ(r.U32(), 78u);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_EQ(r.U32(), 54u);
  EXPECT_EQ(r.U32(), 40u);
  EXPECT_EQ(r.I32(), 3);
  EXPECT_EQ(r.I32(), 2);  // positive height: bottom-up
  EXPECT_EQ(r.U16(), 1);
  EXPECT_EQ(r.U16(), 24);
  EXPECT_EQ(r.U32(), 0u);
  // The image size field includes the padding: 2 rows of 12 bytes.
  EXPECT_EQ(r.U32(), 24u);
  r.Seek(54);
  // The bottom row comes first, each pixel blue-green-red, then 3 zero bytes.
  const std::string bottom("\x0c\x0b\x0a\x0f\x0e\x0d\x12\x11\x10\0\0\0", 12);
  // The explicit length keeps the trailing zero bytes, which a plain C string conversion would cut
  // off.
  const std::string top("\x03\x02\x01\x06\x05\x04\x09\x08\x07\0\0\0", 12);
  EXPECT_EQ(r.Bytes(12), bottom);
  EXPECT_EQ(r.Bytes(12), top);
}

TEST(Keying, TransparentPartsBecomeTheExactKeyAndNothingElseDoes) {
  struct Case {
    // Colour channels are already scaled by alpha. In the half covered case the result is the
    // channel plus the matte times (255 - 128) / 255, so red is 100 + 20 * 127 / 255, about 110.
    // In the near-key case green 2 becomes 0 when cut to six bits, whereas 12 becomes 3 and stays
    // distinct.
    QRgb premultiplied;  // painted pixel
    bool keyed;
    QRgb expected;
  };
  const QRgb matte = qRgb(20, 60, 40);
  const Case cases[] = {
      {qRgba(0, 0, 0, 0), true, kKeyColour},       // untouched: key
      {qRgba(50, 10, 10, 100), true, kKeyColour},  // mostly clear edge: key, never a blend of it
      {qRgba(200, 100, 50, 255), true, qRgb(200, 100, 50)},
      {qRgba(100, 50, 25, 128), true, qRgb(110, 80, 45)},   // half covered: blended into the matte
      {qRgba(250, 2, 251, 255), true, qRgb(250, 12, 251)},  // would read back as the key in 16 bits
      {qRgba(0, 0, 0, 0), false, matte},                    // opaque pictures show the matte
  };
  for (const Case& c : cases) {
    // The left pixel stays fully clear in each case, so a keyed picture must show the key there
    // whatever its neighbour holds.
    QImage painted(2, 1, QImage::Format_ARGB32_Premultiplied);
    painted.setPixel(0, 0, qRgba(0, 0, 0, 0));
    painted.setPixel(1, 0, c.premultiplied);
    QImage flat = FlattenPicture(painted, c.keyed, matte);
    // The flattened picture is opaque, so the expected colour is given full alpha before
    // comparing.
    EXPECT_EQ(flat.pixel(1, 0), c.expected | 0xFF000000u) << std::hex << c.premultiplied;
    if (c.keyed) {
      EXPECT_EQ(flat.pixel(0, 0), kKeyColour);
    }
  }
}

TEST_F(GeneratedArt, ListsEveryPictureWithItsSize) {
  std::istringstream list(Read("pictures.txt"));
  std::string line;
  std::vector<std::string> names;
  while (std::getline(list, line)) {
    std::istringstream fields(line);
    std::string name;
    // keyed starts at -1, which matches neither 0 nor 1, so a line cut short before that field
    // fails.
    int w = 0, h = 0, keyed = -1;
    ASSERT_TRUE(std::getline(fields, name, '\t')) << line;
    fields >> w >> h >> keyed;
    const PictureDef* pic = FindPicture(name);
    ASSERT_NE(pic, nullptr) << line;
    EXPECT_EQ(w, pic->width);
    EXPECT_EQ(h, pic->height);
    EXPECT_EQ(keyed, pic->keyed ? 1 : 0);
    names.push_back(name);
  }
  // Also catches a missing list, which would yield no lines and skip the loop entirely.
  EXPECT_EQ(names.size(), PictureTable().size());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  std::istringstream cursors(Read("cursors.txt"));
  std::set<std::string> seen;
  while (std::getline(cursors, line)) {
    std::istringstream fields(line);
    std::string name, file;
    int hx = -1, hy = -1;
    std::getline(fields, name, '\t');
    std::getline(fields, file, '\t');
    fields >> hx >> hy;
    // A file that cannot be loaded gives a null image of size 0 x 0, which fails the size check.
    QImage img(QString::fromStdString((Dir() / file).string()));
    EXPECT_EQ(img.size(), QSize(32, 32)) << line;
    // The hot spot must lie inside the 32 x 32 image.
    EXPECT_TRUE(hx >= 0 && hx < 32 && hy >= 0 && hy < 32) << line;
    seen.insert(name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"ARROW2", "HAND", "CLOCK"}));
}

// For keyed pictures, no painted pixel may turn into the key once colours are reduced to 16 bits,
// since it would then be indistinguishable from a transparent one.
TEST_F(GeneratedArt, KeyedPicturesOwnTheirKeyColour) {
  const uint16_t key565 = To565(kKeyColour);
  for (const PictureDef& pic : PictureTable()) {
    const Bmp bmp = ParseBmp(Read(PictureFilePath(pic.name)));
    // Sizes are asserted before the first pixel is indexed below.
    ASSERT_EQ(bmp.width, pic.width) << pic.name;
    ASSERT_EQ(bmp.height, pic.height) << pic.name;
    if (!pic.keyed) continue;
    // The top left pixel must be the key. The mask drops alpha from both sides.
    ASSERT_EQ(bmp.pixels[0] & 0xFFFFFFu, kKeyColour & 0xFFFFFFu) << pic.name;
    size_t keyPixels = 0, clashes = 0;
    for (QRgb c : bmp.pixels) {
      // An exact match is real transparency; a different 24-bit colour with the same 16-bit value
      // is a clash.
      if ((c & 0xFFFFFFu) == (kKeyColour & 0xFFFFFFu)) ++keyPixels;
      else if (To565(c) == key565) ++clashes;
    }
    EXPECT_EQ(clashes, 0u) << pic.name;
    EXPECT_LT(keyPixels, bmp.pixels.size()) << pic.name << " is all key";
  }
}

// Draws a sample again in this process and compares it with files from an earlier run, so output
// that depends on random or leftover state would differ.
TEST_F(GeneratedArt, RunsAreByteForByteRepeatable) {
  for (const char* name : {"bmp\\bg\\mainfon", "bmp\\cards\\qh", "bmp\\pic\\face4", "bmp\\bg\\pylafon",
                           "bmp\\buttons\\g27", "bmp\\buttons\\start0", "bmp\\pic\\infoface13e"}) {
    const PictureDef* pic = FindPicture(name);
    ASSERT_NE(pic, nullptr) << name;
    EXPECT_EQ(EncodeBmp24(RenderPicture(*pic)), Read(PictureFilePath(name))) << name;
  }
}

// Not a fixture test, so it has to create the application itself.
TEST(Generator, StopsWithAMessageWhenAFileCannotBeWritten) {
  EnsureApp();
  // A plain file where the output folder should be: nothing can go under it.
  const zolvane::test::TempDir folder("zolvane-art");
  const auto blocker = folder.Path() / "blocker";
  ASSERT_TRUE(WriteFileAtomic(blocker, "x"));
  std::string error;
  EXPECT_EQ(GenerateAll(blocker / "out", &error), -1);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}
