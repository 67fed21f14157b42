/*
 * Loads the listed cursor pictures into a map by name and makes window cursors from them on
 * request. Load fills the map that Cursor and HotSpot search, so before it runs both return
 * nothing. Pictures are kept at their own size and scaled afresh for each call.
 */
#include "ui/cursors.h"

#include <QImage>

#include <cmath>
#include <fstream>
#include <sstream>

namespace zolvane {

namespace {

// A cursor is never shown smaller than its picture nor absurdly large.
constexpr double kMinScale = 1.0;
constexpr double kMaxScale = 4.0;
constexpr int kMaxCursorSide = 256;

}  // namespace

bool TWindowCursors::Load(const std::filesystem::path& dataFolder) {
  // Cleared before the list is opened, so a failed reload leaves no cursors rather than the old
  // ones.
  cursors_.clear();
  std::ifstream list(dataFolder / "cursors.txt");
  if (!list) return false;
  for (std::string line; std::getline(list, line);) {
    std::istringstream row(line);
    std::string name, file;
    int hotX = 0, hotY = 0;
    // A bad row is skipped without stopping the load; a later row with the same name replaces the
    // earlier one.
    if (!std::getline(row, name, '\t') || !std::getline(row, file, '\t') || !(row >> hotX >> hotY)) continue;
    // The picture must lie inside the data folder.
    const std::filesystem::path rel(file);
    if (rel.is_absolute() || file.find("..") != std::string::npos) continue;
    QImage image(QString::fromStdString((dataFolder / rel).string()));
    if (image.isNull() || image.width() > kMaxCursorSide || image.height() > kMaxCursorSide) continue;
    if (hotX < 0 || hotY < 0 || hotX >= image.width() || hotY >= image.height()) continue;
    cursors_[name] = {QPixmap::fromImage(image), QPoint(hotX, hotY)};
  }
  return !cursors_.empty();
}

std::optional<QCursor> TWindowCursors::Cursor(std::string_view name, double scale) const {
  auto it = cursors_.find(std::string(name));
  if (it == cursors_.end()) return std::nullopt;
  const TCursorPicture& c = it->second;
  // Written as a negation so that NaN also becomes 1.
  if (!(scale >= kMinScale)) scale = kMinScale;
  if (scale > kMaxScale) scale = kMaxScale;
  if (scale == 1.0) return QCursor(c.Picture, c.Hot.x(), c.Hot.y());
  // At scale 1.25 a 32 pixel side becomes 40, and a hot spot at 5 moves to 6.
  const QSize size(static_cast<int>(std::lround(c.Picture.width() * scale)),
                   static_cast<int>(std::lround(c.Picture.height() * scale)));
  const QPixmap scaled = c.Picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return QCursor(scaled, static_cast<int>(std::lround(c.Hot.x() * scale)),
                 static_cast<int>(std::lround(c.Hot.y() * scale)));
}

std::optional<QPoint> TWindowCursors::HotSpot(std::string_view name) const {
  auto it = cursors_.find(std::string(name));
  if (it == cursors_.end()) return std::nullopt;
  return it->second.Hot;
}

}  // namespace zolvane
