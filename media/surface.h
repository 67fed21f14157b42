// Off-screen RGB565 surfaces: the three screens (primary, back, work) and one
// per picture. A surface owns its pixels (top row first, no padding) and is
// shared by reference count: the registry entry "bb2" and the work surface
// are the same surface, and freeing the registry must not free the screen.
//
// Blits never read or write outside either surface. A blit whose rectangles
// do not lie wholly inside their surfaces, or are empty or inverted, is
// refused as a whole (returns false, draws nothing); the callers clip first
// where clipping is wanted (BltPicture does).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "media/bmp_format.h"

namespace zolvane::media {

// Right and bottom are exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

class TSurface {
 public:
  // Throws std::invalid_argument unless 1 <= side <= the limit; the
  // caller turns that into its own message.
  static std::shared_ptr<TSurface> Create(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Pixel* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const Pixel* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  Pixel* Bits() { return pixels_.data(); }
  const Pixel* Bits() const { return pixels_.data(); }
  size_t BytesPerLine() const { return static_cast<size_t>(width_) * sizeof(Pixel); }
  Pixel At(int x, int y) const { return Row(y)[x]; }

  // The source colour key used by keyed blits from this surface.
  void SetSrcColorKey(Pixel key) { key_ = key; }
  std::optional<Pixel> SrcColorKey() const { return key_; }

  // Copies srcRect of src to (x, y) of this surface; with useSrcKey the
  // source pixels equal to src's colour key are left out (a source without
  // a key copies everything).
  bool BltFast(int x, int y, const TSurface& src, TRect srcRect, bool useSrcKey);
  // Stretched copy of srcRect of src onto dstRect, nearest pixel.
  bool Blt(TRect dstRect, const TSurface& src, TRect srcRect, bool useSrcKey);
  // Fills a rectangle, cut to the surface.
  void Fill(TRect rect, Pixel colour);
  void Fill(Pixel colour) { Fill({0, 0, width_, height_}, colour); }
  // Copies the pixels of a decoded picture to (0, 0), cut to the surface.
  void Draw(const TBitmap565& bitmap);

  // Surfaces are never lost here; kept so that the screens can call it
  // wherever the game restores its surfaces.
  bool Restore() { return true; }

  bool Contains(const TRect& r) const {
    return r.Left >= 0 && r.Top >= 0 && r.Left < r.Right && r.Top < r.Bottom && r.Right <= width_ &&
           r.Bottom <= height_;
  }

 private:
  TSurface(int w, int h) : width_(w), height_(h), pixels_(static_cast<size_t>(w) * h, 0) {}
  int width_;
  int height_;
  std::vector<Pixel> pixels_;
  std::optional<Pixel> key_;
};

using TSurfaceRef = std::shared_ptr<TSurface>;

}  // namespace zolvane::media
