// Renders pictures from the table and writes the output folder the data
// builder reads:
//   bmp/.../<name>.bmp  every picture, its path mirroring the game name;
//   pictures.txt        name TAB width TAB height TAB keyed(0/1), sorted;
//   layout.txt          name TAB frames TAB frame width TAB x TAB y: button
//                       frames, and the screen place a panel or button is
//                       drawn for (-1 -1 when it may go anywhere);
//   cursors/<NAME>.png  32x32 cursors, and cursors.txt:
//                       name TAB file TAB hot x TAB hot y.
#pragma once

#include <QImage>

#include <filesystem>
#include <string>

#include "tools/art/picture_table.h"

namespace zolvane::art {

// The picture as the game stores it: RGB888, keyed pixels exactly the key.
QImage RenderPicture(const PictureDef& pic);
// The painted picture before flattening (for previews).
QImage PaintPicture(const PictureDef& pic);
QImage RenderCursor(const CursorDef& pic);

// "bmp\bg\mainfon" -> "bmp/bg/mainfon.bmp"
std::filesystem::path PictureFilePath(const std::string& name);

// Writes everything under outdir; returns the number of pictures written,
// or -1 (with a message in error) when a file cannot be written.
int GenerateAll(const std::filesystem::path& outdir, std::string* error);

}  // namespace zolvane::art
