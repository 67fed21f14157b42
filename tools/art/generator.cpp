/*
 * Paints each table picture on a transparent canvas, flattens it, encodes it as a 24-bit BMP and
 * writes it under the output folder. GenerateAll drives this, gathering the list lines in memory
 * while the pictures and then the cursors are saved. The text lists are written last, so a run
 * that fails on a picture or cursor leaves its earlier image files but writes no new lists.
 */
#include "tools/art/generator.h"

#include <fstream>
#include <sstream>

#include "tools/art/bmp_file.h"

namespace zolvane::art {

namespace {

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  // The result in ec is not looked at: if the folder cannot be made, opening the file fails and
  // the stream state reports it.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

QImage PaintPicture(const PictureDef& pic) {
  QImage canvas(pic.width, pic.height, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  // A picture without a recipe stays fully transparent. The inner block ends the painter before
  // the canvas is returned.
  if (pic.recipe) {
    QPainter p(&canvas);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    pic.recipe(p, pic);
  }
  return canvas;
}

QImage RenderPicture(const PictureDef& pic) { return FlattenPicture(PaintPicture(pic), pic.keyed, pic.matte); }

QImage RenderCursor(const CursorDef& pic) {
  QImage canvas(32, 32, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  pic.paint(p);
  return canvas;
}

std::filesystem::path PictureFilePath(const std::string& name) {
  std::string rel = name;
  for (char& c : rel)
    if (c == '\\') c = '/';
  // The extension is appended as text, so a dot inside the name is kept.
  return std::filesystem::path(rel + ".bmp");
}

int GenerateAll(const std::filesystem::path& outdir, std::string* error) {
  std::ostringstream list, layout, cursors;
  int count = 0;
  for (const PictureDef& pic : PictureTable()) {
    const std::string bytes = EncodeBmp24(RenderPicture(pic));
    const auto path = outdir / PictureFilePath(pic.name);
    if (!WriteBytes(path, bytes)) {
      if (error) *error = "cannot write " + path.string();
      return -1;
    }
    list << pic.name << '\t' << pic.width << '\t' << pic.height << '\t' << (pic.keyed ? 1 : 0) << '\n';
    layout << pic.name << '\t' << pic.frames << '\t' << FrameWidth(pic) << '\t' << pic.x << '\t' << pic.y << '\n';
    ++count;
  }
  for (const CursorDef& c : CursorTable()) {
    const auto rel = std::filesystem::path("cursors") / (c.name + ".png");
    std::error_code ec;
    std::filesystem::create_directories(outdir / "cursors", ec);
    if (!RenderCursor(c).save(QString::fromStdString((outdir / rel).string()), "PNG")) {
      if (error) *error = "cannot write " + (outdir / rel).string();
      return -1;
    }
    cursors << c.name << '\t' << rel.generic_string() << '\t' << c.hotX << '\t' << c.hotY << '\n';
  }
  // Reached only when all images are saved. The returned count covers pictures, not cursors.
  if (!WriteBytes(outdir / "pictures.txt", list.str()) || !WriteBytes(outdir / "layout.txt", layout.str()) ||
      !WriteBytes(outdir / "cursors.txt", cursors.str())) {
    if (error) *error = "cannot write the lists in " + outdir.string();
    return -1;
  }
  return count;
}

}  // namespace zolvane::art
