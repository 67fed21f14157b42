// The game's mouse cursors: the pictures "ARROW2", "HAND" and "CLOCK" that
// the data folder ships (cursors.txt names each picture file and its hot
// spot: name TAB file TAB hot x TAB hot y), made into the window's cursors
// at the size the screen is shown at.
#pragma once

#include <QCursor>
#include <QPixmap>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zolvane {

class TWindowCursors {
 public:
  // Reads the cursors of the data folder; false when cursors.txt is
  // missing or names no picture that loads (the window then keeps Qt's
  // own cursors).
  bool Load(const std::filesystem::path& dataFolder);
  bool Empty() const { return cursors_.empty(); }
  bool Has(std::string_view name) const { return cursors_.count(std::string(name)) != 0; }
  // The cursor of that name for a screen shown at scale (1 = 800 x 600);
  // none for an unknown name.
  std::optional<QCursor> Cursor(std::string_view name, double scale) const;
  // The hot spot at scale 1.
  std::optional<QPoint> HotSpot(std::string_view name) const;

 private:
  struct TCursorPicture {
    QPixmap Picture;
    QPoint Hot;
  };
  std::map<std::string, TCursorPicture> cursors_;
};

}  // namespace zolvane
