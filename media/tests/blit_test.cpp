// Blits: clipping at every edge, refused rectangles, the colour key and the
// stretched copy.
#include <gtest/gtest.h>

#include <climits>

#include "media/media.h"

namespace zolvane::media {
namespace {

// Places small pictures on small surfaces and compares the result pixel by pixel with values
// worked out independently of the blitter. The fixture registers one 4 x 3 picture and a
// flat-coloured destination, and the named-picture tests draw through the media context, which
// cuts a picture to the destination. ExpectPlaced is the reference those clipping tests share. The
// StretchTest cases call the surface's own Blt and BltFast without the fixture; there a rectangle
// that does not fit is refused, not cut.
constexpr Pixel kBack = 0xAAAA;
constexpr int kDestW = 10, kDestH = 8, kPicW = 4, kPicH = 3;

// Gives each picture pixel its own value, from 0x100 at (0, 0) to 0x123 at (3, 2), so a shifted or
// swapped copy shows up. None of them equals kBack. The values stay distinct only while the width
// is at most 16.
Pixel PicPixel(int x, int y) { return static_cast<Pixel>(0x100 + 16 * y + x); }

class BlitTest : public ::testing::Test {
 protected:
  TMediaContext M;
  void SetUp() override {
    dest_ = TSurface::Create(kDestW, kDestH);
    dest_->Fill(kBack);
    auto pic = std::make_unique<TVDBitmap>();
    pic->Width = kPicW;
    pic->Height = kPicH;
    pic->Surface = TSurface::Create(kPicW, kPicH);
    for (int y = 0; y < kPicH; ++y)
      for (int x = 0; x < kPicW; ++x) pic->Surface->Row(y)[x] = PicPixel(x, y);
    // -1 makes the top-left pixel the key, here 0x100, so the pixels are filled in before this
    // call.
    pic->SetColorKey(-1);
    M.PictureList.Add("bmp\\test\\pic", std::move(pic));
  }
  void TearDown() override { M.FreeAllPictures(); }

  // What dest must hold after srcRect of the picture lands at (x, y), cut
  // to dest; nothing at all when refused.
  void ExpectPlaced(int x, int y, TRect src, bool refused, const std::string& what) {
    // Works backwards from each destination pixel to the source pixel that should have landed
    // there. With src {1, 0, 4, 2} placed at x = -1, column 0 gives sx = 1 + (0 + 1) = 2, so the
    // first visible column is the picture's third.
    for (int dy = 0; dy < kDestH; ++dy)
      for (int dx = 0; dx < kDestW; ++dx) {
        // Rows pass INT_MIN as a position, and dx - x would overflow in int.
        long long sx = src.Left + (static_cast<long long>(dx) - x);
        long long sy = src.Top + (static_cast<long long>(dy) - y);
        bool covered = !refused && sx >= src.Left && sx < src.Right && sy >= src.Top && sy < src.Bottom;
        Pixel want = covered ? PicPixel(static_cast<int>(sx), static_cast<int>(sy)) : kBack;
        // A failed ASSERT leaves only this helper, so the caller still goes on to its next row.
        ASSERT_EQ(dest_->At(dx, dy), want) << what << " at " << dx << "," << dy;
      }
  }
  TSurfaceRef dest_;
};

// The edge rows come in pairs: 9, 7 leaves one pixel visible and 10, 0 none, while -3 keeps the
// last column and -4 loses it. The extreme positions guard sums such as x + width against
// overflow.
TEST_F(BlitTest, WholePictureIsClippedAtEveryEdge) {
  struct Row {
    int x, y;
    bool refused;
  } rows[] = {
      {0, 0, false},    {3, 2, false}, {-1, 0, false}, {0, -1, false},     {-3, -2, false},    {7, 0, false},
      {0, 6, false},    {8, 7, false}, {9, 7, false},  {-2, 6, false},     {6, 5, false},      {10, 0, true},
      {0, 8, true},     {-4, 0, true}, {0, -3, true},  {INT_MIN, 0, true}, {0, INT_MIN, true}, {INT_MAX, INT_MAX, true},
      {-10, -10, true},
  };
  for (const auto& r : rows) {
    // Without a fresh fill, pixels of the row before would count as wrong background.
    dest_->Fill(kBack);
    M.BltPicture(*dest_, r.x, r.y, "BMP\\Test\\Pic", false);
    ExpectPlaced(r.x, r.y, {0, 0, kPicW, kPicH}, r.refused, "at " + std::to_string(r.x) + "," + std::to_string(r.y));
  }
}

// A source rectangle reaching outside the picture is refused whole rather than trimmed: {0, 0, 5,
// 3} draws nothing although four of its columns exist.
TEST_F(BlitTest, RectangleKeepsItsOwnOffsetAndBadOnesAreRefused) {
  struct Row {
    int x, y;
    TRect src;
    bool refused;
  } rows[] = {
      {2, 2, {1, 1, 3, 3}, false},  {-1, 0, {1, 0, 4, 2}, false},  // left edge moves from 1 to 2
      {0, -1, {0, 1, 2, 3}, false}, {9, 7, {1, 1, 3, 3}, false},  {0, 0, {0, 0, 5, 3}, true},  // wider than the picture
      {0, 0, {0, 0, 4, 4}, true},   {0, 0, {-1, 0, 2, 2}, true},  {0, 0, {2, 0, 1, 3}, true},  // inverted
      {0, 0, {1, 1, 1, 2}, true},                                                              // empty
      {-3, 0, {1, 0, 4, 2}, true},  // nothing left after the cut
  };
  for (const auto& r : rows) {
    dest_->Fill(kBack);
    M.BltPictureRect(*dest_, r.x, r.y, r.src, "bmp\\test\\pic", false);
    ExpectPlaced(r.x, r.y, r.src, r.refused,
                 "rect " + std::to_string(r.src.Left) + "," + std::to_string(r.src.Top) + " at " + std::to_string(r.x) +
                     "," + std::to_string(r.y));
  }
}

// The recorded Width and the surface's real width can disagree. Going by Width alone, the copy
// would read 40 pixels from a row of 4.
TEST_F(BlitTest, PictureWidthBeyondItsSurfaceDrawsNothing) {
  // A strip picture whose recorded width exceeds its pixels.
  M.FindPicture("bmp\\test\\pic")->Width = 40;
  M.BltPicture(*dest_, 0, 0, "bmp\\test\\pic", false);
  ExpectPlaced(0, 0, {0, 0, 0, 0}, true, "too wide");
}

TEST_F(BlitTest, UnknownNameAndNullSurfaceDoNothing) {
  M.BltPicture(*dest_, 0, 0, "bmp\\test\\none", false);
  M.BltPicture(TSurfaceRef(), 0, 0, "bmp\\test\\pic", false);
  ExpectPlaced(0, 0, {0, 0, 0, 0}, true, "unknown");
}

TEST_F(BlitTest, KeyedBlitSkipsExactlyTheKeyColour) {
  TVDBitmap* pic = M.FindPicture("bmp\\test\\pic");
  // Shows that the key is matched by value, not by position.
  pic->Surface->Row(2)[3] = PicPixel(0, 0);  // the key once more, bottom right
  M.BltPicture(*dest_, 1, 1, "bmp\\test\\pic", true);
  for (int y = 0; y < kPicH; ++y)
    for (int x = 0; x < kPicW; ++x) {
      bool key = (x == 0 && y == 0) || (x == 3 && y == 2);
      EXPECT_EQ(dest_->At(1 + x, 1 + y), key ? kBack : pic->Surface->At(x, y)) << x << "," << y;
    }
  // Opaque copies the key colour too.
  M.BltPicture(*dest_, 1, 1, "bmp\\test\\pic", false);
  EXPECT_EQ(dest_->At(1, 1), PicPixel(0, 0));
}

TEST_F(BlitTest, SetColorKeyWithAColourUsesThatColour) {
  TVDBitmap* pic = M.FindPicture("bmp\\test\\pic");
  // p is 0x101, one step of blue away from the top-left pixel's 0x100, so the checks below can
  // tell the given key from the default one.
  const Pixel p = PicPixel(1, 0);
  // Blue-green-red value whose truncation is p.
  uint32_t bgr = static_cast<uint32_t>(Blue8(p)) << 16 | static_cast<uint32_t>(Green8(p)) << 8 | Red8(p);
  pic->SetColorKey(static_cast<int32_t>(bgr));
  // The field keeps the colour as it was passed in, not its 16-bit form.
  EXPECT_EQ(pic->ColorKey, static_cast<int32_t>(bgr));
  M.BltPicture(*dest_, 0, 0, "bmp\\test\\pic", true);
  EXPECT_EQ(dest_->At(1, 0), kBack);
  EXPECT_EQ(dest_->At(0, 0), PicPixel(0, 0));
}

TEST(StretchTest, NearestPixelKeyedAndRefused) {
  auto src = TSurface::Create(2, 2);
  src->Row(0)[0] = 1;
  src->Row(0)[1] = 2;
  src->Row(1)[0] = 3;
  src->Row(1)[1] = 4;
  src->SetSrcColorKey(4);
  auto dst = TSurface::Create(6, 6);
  dst->Fill(9);
  // Two pixels stretched to four make 2 x 2 blocks. The 4s are drawn although 4 is the key,
  // because the last argument is false.
  ASSERT_TRUE(dst->Blt({1, 1, 5, 5}, *src, {0, 0, 2, 2}, false));
  const Pixel want[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->At(1 + x, 1 + y), want[y][x]);
  EXPECT_EQ(dst->At(0, 0), 9);
  EXPECT_EQ(dst->At(5, 5), 9);

  dst->Fill(9);
  // Here each source pixel covers a 3 x 3 block, so (5, 5) falls on source (1, 1), the key, and
  // keeps its 9.
  ASSERT_TRUE(dst->Blt({0, 0, 6, 6}, *src, {0, 0, 2, 2}, true));
  EXPECT_EQ(dst->At(5, 5), 9);  // key left out
  EXPECT_EQ(dst->At(0, 0), 1);

  // Half size.
  auto big = TSurface::Create(4, 4);
  big->Fill(7);
  ASSERT_TRUE(dst->Blt({0, 0, 2, 2}, *big, {0, 0, 4, 4}, false));
  EXPECT_EQ(dst->At(1, 1), 7);

  dst->Fill(9);
  // In turn: destination too wide, source too wide, destination inverted, and a 2 x 2 copy at (5,
  // 5) that would end at 7 on a surface of 6.
  EXPECT_FALSE(dst->Blt({0, 0, 7, 6}, *src, {0, 0, 2, 2}, false));
  EXPECT_FALSE(dst->Blt({0, 0, 6, 6}, *src, {0, 0, 3, 2}, false));
  EXPECT_FALSE(dst->Blt({3, 0, 2, 6}, *src, {0, 0, 2, 2}, false));
  EXPECT_FALSE(dst->BltFast(5, 5, *src, {0, 0, 2, 2}, false));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(dst->At(x, y), 9);
}

TEST(StretchTest, CopyWithinOneSurfaceOverlapping) {
  auto s = TSurface::Create(4, 1);
  for (int x = 0; x < 4; ++x) s->Row(0)[x] = static_cast<Pixel>(x + 1);
  // Pixels 1 2 3 4 must become 1 1 2 3. A plain left-to-right copy would read what it had just
  // written and give 1 1 1 1.
  ASSERT_TRUE(s->BltFast(1, 0, *s, {0, 0, 3, 1}, false));
  EXPECT_EQ(s->At(1, 0), 1);
  EXPECT_EQ(s->At(2, 0), 2);
  EXPECT_EQ(s->At(3, 0), 3);
}

}  // namespace
}  // namespace zolvane::media
