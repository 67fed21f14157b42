#include "net/photo.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

#include "base/files.h"
#include "media/res_archive.h"

namespace zolvane::net {
namespace {

constexpr size_t kMaxOwnPhotoFile = size_t{16} << 20;
constexpr int kMaxOwnPhotoSide = 8192;
// Encoded at this quality a seat picture is 5 to 20 KiB; a busier one is
// encoded coarser until it fits.
constexpr int kPhotoQuality = 85;
constexpr qsizetype kMaxEncodedPhoto = 64 << 10;

// Decodes bytes under the limits; a null image when refused.
QImage Decode(std::string_view bytes, bool jpegOnly, int maxSide, std::string* why) {
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buf(&data);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf);
  reader.setAllocationLimit(256);  // MiB, far above any allowed picture
  if (jpegOnly && reader.format() != "jpeg") {
    if (why) *why = "not a JPEG picture";
    return {};
  }
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > maxSide || size.height() > maxSide) {
    if (why) *why = "picture too large or without a size";
    return {};
  }
  QImage img = reader.read();
  if (img.isNull() || img.width() > maxSide || img.height() > maxSide) {
    if (why) *why = "picture cannot be read";
    return {};
  }
  return img;
}

// Scaled to cover the seat picture and cut to it round the middle, so that
// the game's stretching to the seat never distorts it. Only the pixels are
// kept: the texts a picture file carries (comments, descriptions) would
// otherwise be written again into the JPEG that is sent or stored.
QImage ToSeatPicture(const QImage& img) {
  const QImage cover = img.convertToFormat(QImage::Format_RGB32)
                           .scaled(kPhotoWidth, kPhotoHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  const QImage cut =
      cover.copy((cover.width() - kPhotoWidth) / 2, (cover.height() - kPhotoHeight) / 2, kPhotoWidth, kPhotoHeight);
  QImage pixels(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
  for (int y = 0; y < kPhotoHeight; ++y)
    std::memcpy(pixels.scanLine(y), cut.constScanLine(y), static_cast<size_t>(kPhotoWidth) * 4);
  return pixels;
}

std::optional<std::string> Encode(const QImage& img) {
  for (int quality = kPhotoQuality; quality >= 25; quality -= 15) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(img)) return std::nullopt;
    if (out.size() <= kMaxEncodedPhoto) return std::string(out.constData(), static_cast<size_t>(out.size()));
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path PhotoPath(const std::filesystem::path& folder, std::string_view cp1251Name) {
  // The safe name has no separators and is never "." or "..", so this is
  // always a file right inside the folder.
  const std::string file = media::SafeFileName(cp1251Name) + ".jpg";
  if (auto path = media::LooseFilePath(folder, file)) return *path;
  return folder / "_.jpg";
}

bool PhotoStored(const std::filesystem::path& folder, std::string_view cp1251Name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(PhotoPath(folder, cp1251Name), ec);
}

std::optional<std::string> ReencodeReceivedPhoto(std::string_view bytes, std::string* why) {
  const QImage img = Decode(bytes, true, kMaxReceivedPhotoSide, why);
  if (img.isNull()) return std::nullopt;
  auto out = Encode(ToSeatPicture(img));
  if (!out && why) *why = "picture cannot be encoded";
  return out;
}

std::optional<std::string> LoadOwnPhoto(const std::filesystem::path& folder, std::string_view cp1251Name) {
  FileReadResult file = ReadFileChecked(PhotoPath(folder, cp1251Name), kMaxOwnPhotoFile);
  if (!file.Ok()) return std::nullopt;
  const QImage img = Decode(file.Bytes, false, kMaxOwnPhotoSide, nullptr);
  if (img.isNull()) return std::nullopt;
  return Encode(ToSeatPicture(img));
}

QImage PhotoPicture(const std::filesystem::path& folder, std::string_view cp1251Name) {
  FileReadResult file = ReadFileChecked(PhotoPath(folder, cp1251Name), kMaxOwnPhotoFile);
  if (!file.Ok()) return {};
  const QImage img = Decode(file.Bytes, false, kMaxOwnPhotoSide, nullptr);
  return img.isNull() ? img : ToSeatPicture(img);
}

bool StorePhoto(const std::filesystem::path& folder, std::string_view cp1251Name, std::string_view jpeg) {
  return WriteFileAtomic(PhotoPath(folder, cp1251Name), jpeg, 0644);
}

}  // namespace zolvane::net
