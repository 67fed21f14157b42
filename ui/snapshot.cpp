// The deal snapshot ('S'): the deal's log, the deal as it was dealt and a
// half-size 16-colour picture of the table with every hand open, three files
// named after the moment in the player's own folder. For finding out later
// what happened in a deal.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "base/cp1251.h"
#include "base/files.h"
#include "ui/bmp4.h"
#include "ui/screen.h"

namespace zolvane {

namespace {

constexpr int kPictureWidth = kScreenWidth / 2;
constexpr int kPictureHeight = kScreenHeight / 2;
// Only the player reads the snapshot: it shows every hand.
constexpr mode_t kSnapshotMode = 0600;

std::tm NowLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

// Every other pixel of every other row, each in its nearest colour of the
// 16.
std::vector<uint8_t> HalfSizeIndices(const media::TSurface& s) {
  std::vector<uint8_t> out(static_cast<size_t>(kPictureWidth) * kPictureHeight);
  std::vector<int16_t> nearest(65536, -1);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      const media::Pixel p = s.At(std::min(2 * x, s.Width() - 1), std::min(2 * y, s.Height() - 1));
      int16_t& n = nearest[p];
      if (n < 0) n = NearestPaletteIndex(kVgaPalette, {media::Red8(p), media::Green8(p), media::Blue8(p)});
      out[static_cast<size_t>(y) * kPictureWidth + x] = static_cast<uint8_t>(n);
    }
  return out;
}

}  // namespace

bool TScreen::WriteDealSnapshot(std::string& error) {
  if (game_.UserDataDir.empty()) {
    error = "no folder for the player's files";
    return false;
  }
  const std::tm t = LocalTime ? LocalTime() : NowLocal();
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%d-%m-%y  %H-%M-%S", &t);
  const std::filesystem::path base = game_.UserDataDir / stamp;
  auto write = [&](const std::string& extension, std::string_view bytes) {
    std::filesystem::path path = base;
    path += extension;
    if (WriteFileAtomic(path, bytes, kSnapshotMode)) return true;
    error = "cannot write " + path.string();
    return false;
  };

  std::string log;
  for (const std::string& line : game_.GameLog) log += ToCp1251(line) + "\r\n";
  if (!write(".txt", log)) return false;

  // The table with every hand open, composed off the screen: the picture
  // the player sees stays as it is.
  std::string picture;
  if (Ready()) {
    uint8_t& all = game_.Flags.ShowAllCards;
    const uint8_t was = all;
    all = 1;
    MakeBack();
    all = was;
    picture = EncodeBmp4(kPictureWidth, kPictureHeight, HalfSizeIndices(Back()), kVgaPalette);
    // The work surface is what every later small redraw shows pieces of:
    // it must not keep the open hands.
    MakeBack();
  }

  std::string dealt(sizeof(TDealRecord), '\0');
  std::memcpy(dealt.data(), &game_.InitialDeal, sizeof(TDealRecord));
  if (!write(".dat", dealt)) return false;
  if (!picture.empty() && !write(".bmp", picture)) return false;
  return true;
}

void TScreen::SnapshotKey() {
  // In a network game the snapshot would open the other players' hands.
  if (game_.Flags.NetGame) return;
  std::string error;
  if (WriteDealSnapshot(error)) return;
  Diagnose(game_, "Deal snapshot failed: " + error);
  ShowMessageFormEx(kFormSmall, kFormOk, "Не удалось записать\r\nснимок сдачи.", "ОШИБКА", true);
}

}  // namespace zolvane
