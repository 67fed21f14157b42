// The one list of every picture the game needs: its game name (with
// backslashes, as the engine data and the archive name it), size, whether
// it is drawn with a colour key, how many button frames it holds, the
// recipe that paints it and where on the 800x600 screen it is meant to sit.
#pragma once

#include <QPainter>
#include <QRgb>

#include <string>
#include <vector>

namespace zolvane::art {

struct PictureDef;
// Paints the picture onto a transparent premultiplied ARGB canvas of the
// picture's size, anti-aliasing on.
using Recipe = void (*)(QPainter& p, const PictureDef& pic);

struct PictureDef {
  std::string name;  // "bmp\bg\mainfon"
  int width = 0;
  int height = 0;
  bool keyed = false;  // drawn with its top-left colour as transparent key
  int frames = 1;      // button frames side by side (normal, lit, pressed, disabled)
  Recipe recipe = nullptr;
  int arg = 0;               // which card, character, digit... the recipe draws
  std::string label;         // UTF-8 text the recipe writes (button labels, titles)
  QRgb matte = 0xFF0E4426u;  // what soft edges blend into: the felt by default
  int x = -1;                // the screen place the picture is laid out for, or -1
  int y = -1;
};

// Every picture, sorted by name.
const std::vector<PictureDef>& PictureTable();
const PictureDef* FindPicture(const std::string& name);

// Frame size of a button strip.
inline int FrameWidth(const PictureDef& s) { return s.width / (s.frames > 0 ? s.frames : 1); }

// The mouse cursors the program sets (32x32, with their hot spots).
struct CursorDef {
  std::string name;  // "ARROW2", "HAND", "CLOCK"
  int hotX = 0;
  int hotY = 0;
  void (*paint)(QPainter& p) = nullptr;
};
const std::vector<CursorDef>& CursorTable();

}  // namespace zolvane::art
