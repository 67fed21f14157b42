// Where a player's photo lives and how it is kept: always a file right in
// the photo folder, named after the player made safe, the one the game
// shows at the seat.
#include "net/photo.h"
#include "base/files.h"
#include "media/media.h"
#include "net/form_tests/form_fixture.h"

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

// A JPEG with texts of its sender in it: a comment (as the picture's
// "Description") and an EXIF block with an image description.
std::string JpegWithTexts(const std::string& comment, const std::string& exifText) {
  QImage img(200, 150, QImage::Format_RGB32);
  img.fill(QColor(30, 120, 200));
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter writer(&buf, "jpeg");
  if (!comment.empty()) writer.setText("Description", QString::fromStdString(comment));
  writer.write(img);
  std::string jpeg(out.constData(), static_cast<size_t>(out.size()));
  if (exifText.empty()) return jpeg;
  // TIFF header (little-endian), one IFD entry: ImageDescription, ASCII.
  std::string tiff = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);
  const std::string value = exifText + '\0';
  auto u16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
  auto u32 = [&](int v) { return u16(v & 0xFFFF) + u16(v >> 16 & 0xFFFF); };
  tiff += u16(1) + u16(0x010E) + u16(2) + u32(static_cast<int>(value.size())) + u32(26) + u32(0) + value;
  const std::string payload = std::string("Exif\0\0", 6) + tiff;
  const int length = static_cast<int>(payload.size()) + 2;
  const std::string app1 =
      std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
  return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

// Neither a received photo as stored nor the own photo as sent keeps any
// text of the file it came from: only the picture goes on.
TEST(ReceivedPhoto, KeepsNoTextOfTheSender) {
  TTempDir dir;
  struct Row {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"a comment", JpegWithTexts("secret-comment Ivanov, Moscow", "")},
      {"an EXIF description", JpegWithTexts("", "secret-exif Camera owner")},
      {"both", JpegWithTexts("secret-comment", "secret-exif")},
  };
  for (const Row& r : rows) {
    const QImage in =
        QImage::fromData(reinterpret_cast<const uchar*>(r.bytes.data()), static_cast<int>(r.bytes.size()));
    ASSERT_FALSE(in.isNull()) << r.name;
    const std::optional<std::string> stored = ReencodeReceivedPhoto(r.bytes);
    ASSERT_TRUE(stored) << r.name;
    ASSERT_TRUE(WriteFileAtomic(dir.Path() / "own.jpg", r.bytes, 0644));
    const std::optional<std::string> sent = LoadOwnPhoto(dir.Path(), "own");
    ASSERT_TRUE(sent) << r.name;
    for (const std::string* out : {&*stored, &*sent}) {
      EXPECT_EQ(out->find("secret"), std::string::npos) << r.name;
      EXPECT_EQ(out->find("Exif"), std::string::npos) << r.name;
      const QImage img = QImage::fromData(reinterpret_cast<const uchar*>(out->data()), static_cast<int>(out->size()));
      EXPECT_EQ(img.size(), QSize(kPhotoWidth, kPhotoHeight)) << r.name;
      EXPECT_TRUE(img.textKeys().isEmpty()) << r.name << ": " << img.textKeys().join(',').toStdString();
    }
  }
}
}  // namespace
