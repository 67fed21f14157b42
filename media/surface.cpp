#include "media/surface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zolvane::media {
namespace {

// The keyed row copy is the hot loop of every screen composition: written
// as a select so that the compiler turns it into vector compares.
inline void KeyedRow(Pixel* __restrict dst, const Pixel* __restrict src, int n, Pixel key) {
  for (int i = 0; i < n; ++i) {
    Pixel s = src[i];
    dst[i] = s == key ? dst[i] : s;
  }
}

}  // namespace

std::shared_ptr<TSurface> TSurface::Create(int width, int height) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
    throw std::invalid_argument("bad surface size");
  return std::shared_ptr<TSurface>(new TSurface(width, height));
}

bool TSurface::BltFast(int x, int y, const TSurface& src, TRect srcRect, bool useSrcKey) {
  if (!src.Contains(srcRect)) return false;
  const int w = srcRect.Width(), h = srcRect.Height();
  // Computed in 64 bits so that huge x or y cannot wrap round.
  if (x < 0 || y < 0 || static_cast<long long>(x) + w > width_ || static_cast<long long>(y) + h > height_) return false;
  const bool keyed = useSrcKey && src.key_.has_value();
  const Pixel key = keyed ? *src.key_ : 0;
  if (&src == this) {
    // Overlapping copy within one surface: go through a copy of the source.
    std::vector<Pixel> tmp(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
      std::memcpy(tmp.data() + static_cast<size_t>(r) * w, src.Row(srcRect.Top + r) + srcRect.Left,
                  static_cast<size_t>(w) * sizeof(Pixel));
    for (int r = 0; r < h; ++r) {
      const Pixel* s = tmp.data() + static_cast<size_t>(r) * w;
      if (keyed) KeyedRow(Row(y + r) + x, s, w, key);
      else std::memcpy(Row(y + r) + x, s, static_cast<size_t>(w) * sizeof(Pixel));
    }
    return true;
  }
  for (int r = 0; r < h; ++r) {
    const Pixel* s = src.Row(srcRect.Top + r) + srcRect.Left;
    Pixel* d = Row(y + r) + x;
    if (keyed) KeyedRow(d, s, w, key);
    else std::memcpy(d, s, static_cast<size_t>(w) * sizeof(Pixel));
  }
  return true;
}

bool TSurface::Blt(TRect dstRect, const TSurface& src, TRect srcRect, bool useSrcKey) {
  if (!src.Contains(srcRect) || !Contains(dstRect)) return false;
  const int dw = dstRect.Width(), dh = dstRect.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  if (dw == sw && dh == sh) return BltFast(dstRect.Left, dstRect.Top, src, srcRect, useSrcKey);
  const bool keyed = useSrcKey && src.key_.has_value();
  const Pixel key = keyed ? *src.key_ : 0;
  // Source of the same surface: read from a copy, so the result does not
  // depend on the order of the rows.
  std::shared_ptr<TSurface> copy;
  const TSurface* from = &src;
  if (&src == this) {
    copy = std::shared_ptr<TSurface>(new TSurface(*this));
    from = copy.get();
  }
  // Nearest pixel, centre sampling, 16.16 fixed point.
  const uint64_t stepX = (static_cast<uint64_t>(sw) << 16) / dw;
  const uint64_t stepY = (static_cast<uint64_t>(sh) << 16) / dh;
  std::vector<int> cols(dw);
  for (int i = 0; i < dw; ++i)
    cols[i] = srcRect.Left + std::min<int>(sw - 1, static_cast<int>((stepX * i + stepX / 2) >> 16));
  for (int r = 0; r < dh; ++r) {
    int sy = srcRect.Top + std::min<int>(sh - 1, static_cast<int>((stepY * r + stepY / 2) >> 16));
    const Pixel* s = from->Row(sy);
    Pixel* d = Row(dstRect.Top + r) + dstRect.Left;
    if (keyed) {
      for (int i = 0; i < dw; ++i)
        if (s[cols[i]] != key) d[i] = s[cols[i]];
    } else {
      for (int i = 0; i < dw; ++i) d[i] = s[cols[i]];
    }
  }
  return true;
}

void TSurface::Fill(TRect rect, Pixel colour) {
  rect.Left = std::max(rect.Left, 0);
  rect.Top = std::max(rect.Top, 0);
  rect.Right = std::min(rect.Right, width_);
  rect.Bottom = std::min(rect.Bottom, height_);
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return;
  for (int y = rect.Top; y < rect.Bottom; ++y) std::fill(Row(y) + rect.Left, Row(y) + rect.Right, colour);
}

void TSurface::Draw(const TBitmap565& bitmap) {
  if (bitmap.Empty() || bitmap.Pixels.size() != static_cast<size_t>(bitmap.Width) * bitmap.Height) return;
  const int w = std::min(bitmap.Width, width_), h = std::min(bitmap.Height, height_);
  for (int y = 0; y < h; ++y)
    std::memcpy(Row(y), bitmap.Pixels.data() + static_cast<size_t>(y) * bitmap.Width,
                static_cast<size_t>(w) * sizeof(Pixel));
}

}  // namespace zolvane::media
