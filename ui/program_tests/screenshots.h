// What a screenshot of the game should show: the scenes' own pictures out
// of the built data, and how much of a region of the screen shows them.
#pragma once

#include <QImage>
#include <QRect>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "media/bmp_format.h"
#include "media/res_archive.h"

namespace zolvane::test {

// The pictures of the data's picture archive, as the window shows them
// (16-bit colour widened to 24 bits).
class TPictures {
 public:
  explicit TPictures(const std::filesystem::path& dataDir) {
    res_.SetProgramFolder(dataDir);
    res_.OpenResFile("graphics.res");
  }
  const QImage& Get(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second;
    QImage image;
    const int index = res_.FindResEntry(media::LowerResName(name));
    if (index >= 0) {
      const media::TBitmap565 b = media::DecodeBmp(res_.ReadResEntry(index));
      image = QImage(b.Width, b.Height, QImage::Format_RGB32);
      for (int y = 0; y < b.Height; ++y)
        for (int x = 0; x < b.Width; ++x) {
          const media::Pixel p = b.At(x, y);
          const int r = (p >> 11) & 31, g = (p >> 5) & 63, bl = p & 31;
          image.setPixel(x, y, qRgb((r << 3) | (r >> 2), (g << 2) | (g >> 4), (bl << 3) | (bl >> 2)));
        }
    }
    return cache_[name] = image;
  }

 private:
  media::TResArchive res_;
  std::map<std::string, QImage> cache_;
};

inline bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The share of the region's pixels (less the rectangles left out) where
// the screenshot shows the picture laid at `at`.
inline double Showing(const QImage& shot, const QImage& picture, QPoint at, QRect region,
                      const std::vector<QRect>& leftOut = {}) {
  region = region.intersected(shot.rect()).intersected(picture.rect().translated(at));
  long long total = 0, same = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      bool out = false;
      for (const QRect& r : leftOut) out = out || r.contains(x, y);
      if (out) continue;
      ++total;
      same += Near(shot.pixel(x, y), picture.pixel(x - at.x(), y - at.y()), 8);
    }
  return total ? static_cast<double>(same) / static_cast<double>(total) : 0.0;
}

// Which of the full-screen scene pictures the screenshot shows most, and
// by how much more than the next best.
inline std::pair<std::string, double> MostShown(TPictures& pictures, const QImage& shot,
                                                const std::vector<std::string>& names) {
  std::string best;
  double first = -1, second = -1;
  for (const std::string& n : names) {
    const double f = Showing(shot, pictures.Get(n), {0, 0}, shot.rect());
    if (f > first) {
      second = first;
      first = f;
      best = n;
    } else if (f > second) {
      second = f;
    }
  }
  return {best, first - second};
}

// The share of pixels two screenshots have in common.
inline double Same(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0.0;
  long long same = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) same += Near(a.pixel(x, y), b.pixel(x, y), 0);
  return static_cast<double>(same) / (static_cast<double>(a.width()) * a.height());
}

}  // namespace zolvane::test
