// Where a player's photo lives and how it is kept: always a file right in
// the photo folder, named after the player made safe, the one the game
// shows at the seat.
#include "media/media.h"
#include "net/form_tests/form_fixture.h"
#include "net/photo.h"

using namespace zolvane;
using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

TEST(PhotoPath, AlwaysAFileRightInTheFolder) {
  TTempDir dir;
  struct Row {
    std::string name;  // UTF-8
    std::string file;
  } rows[] = {
      {"Петя", "Петя.jpg"},
      {"..", "...jpg"},
      {".", "..jpg"},
      {"../../etc/passwd", ".._.._etc_passwd.jpg"},
      {"..\\..\\x", ".._.._x.jpg"},
      {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h.jpg"},
      {"/abs", "_abs.jpg"},
      {std::string(40, 'x'), std::string(40, 'x') + ".jpg"},
  };
  for (const Row& r : rows) {
    const std::filesystem::path p = PhotoPath(dir.Path(), ToCp1251(r.name));
    EXPECT_EQ(p.parent_path(), dir.Path()) << r.name;
    EXPECT_EQ(p.filename().string(), r.file) << r.name;
  }
}

// The lobby stores a photo where the game's picture loader finds it for
// the seat's name.
TEST(PhotoPath, TheGameFindsTheStoredPhoto) {
  TTempDir dir;
  const std::string name = ToCp1251("Маша/..\\x");
  ASSERT_TRUE(StorePhoto(dir.Path(), name, *ReencodeReceivedPhoto(PictureBytes(64, 48))));
  media::TMediaContext media;
  media.Res.SetPhotoFolder(dir.Path());
  media::TBitmap565 bitmap;
  media.LoadBitmapRes(bitmap, media::SafeFileName(name));
  EXPECT_EQ(bitmap.Width, kPhotoWidth);
  EXPECT_EQ(bitmap.Height, kPhotoHeight);
  EXPECT_EQ(FilesUnder(dir.Path()), std::vector<std::string>{FromCp1251(media::SafeFileName(name)) + ".jpg"});
}

TEST(ReceivedPhoto, OnlyABoundedJpegIsTaken) {
  struct Row {
    const char* name;
    std::string bytes;
    bool taken;
  } rows[] = {
      {"a JPEG", PictureBytes(320, 240), true},
      {"a JPEG of 2048 on a side", PictureBytes(2048, 16), true},
      {"a JPEG of 2049 on a side", PictureBytes(16, 2049), false},
      {"a PNG", PictureBytes(32, 32, "png"), false},
      {"a BMP", PictureBytes(32, 32, "bmp"), false},
      {"the start of a JPEG", PictureBytes(320, 240).substr(0, 40), false},
      {"noise", std::string(3000, '\x5A'), false},
      {"nothing", "", false},
  };
  for (const Row& r : rows) {
    std::string why;
    const std::optional<std::string> out = ReencodeReceivedPhoto(r.bytes, &why);
    EXPECT_EQ(out.has_value(), r.taken) << r.name << ": " << why;
    if (!out) continue;
    const QImage img = QImage::fromData(reinterpret_cast<const uchar*>(out->data()), static_cast<int>(out->size()));
    EXPECT_EQ(img.size(), QSize(kPhotoWidth, kPhotoHeight)) << r.name;
    EXPECT_LE(out->size(), size_t{64} << 10) << r.name;
  }
}

}  // namespace
