// Players' photos in the lobby. A photo lives in the per-user photo folder
// under the player's name made safe as a file name (media::SafeFileName)
// with ".jpg": the same file the game later shows at the player's seat.
//
// Photos that come over the network are never stored as received: they are
// decoded as JPEG under a size limit, cut to the seat's picture size and
// encoded afresh, and written atomically.
#pragma once

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zolvane::net {

// The seat picture's size, which a photo is cut to.
constexpr int kPhotoWidth = 170;
constexpr int kPhotoHeight = 142;
// The largest picture a received photo may decode to.
constexpr int kMaxReceivedPhotoSide = 2048;

std::filesystem::path PhotoPath(const std::filesystem::path& folder, std::string_view cp1251Name);
// Whether a photo of the player is in the folder.
bool PhotoStored(const std::filesystem::path& folder, std::string_view cp1251Name);

// A received photo made ready to store: a JPEG picture of at most
// kMaxReceivedPhotoSide on each side, cut to the seat picture and encoded
// again. Nothing (with why) for anything else.
std::optional<std::string> ReencodeReceivedPhoto(std::string_view bytes, std::string* why = nullptr);

// The player's own photo as it is sent: the file read (a file of up to
// 16 MiB, any picture format Qt reads, up to 8192 on a side), cut to the
// seat picture and encoded as JPEG. Nothing when there is no usable file.
std::optional<std::string> LoadOwnPhoto(const std::filesystem::path& folder, std::string_view cp1251Name);

// The photo file as a picture to show (cut to the seat picture); a null
// image when there is none or it cannot be read.
QImage PhotoPicture(const std::filesystem::path& folder, std::string_view cp1251Name);

// Writes a photo (already re-encoded) as the player's photo file, replacing
// it atomically. False when it cannot be written.
bool StorePhoto(const std::filesystem::path& folder, std::string_view cp1251Name, std::string_view jpeg);

}  // namespace zolvane::net
