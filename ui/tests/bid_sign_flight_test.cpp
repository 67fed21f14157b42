// A declaration sign's fly-in on the game's built data with a scripted
// clock: its path, size and frame count, the old sign crumbling through the
// program's generator, the face window kept, and the resting sign at the
// end; and the geometry of one star-burst frame.
#include <gtest/gtest.h>

#include "game/steps.h"
#include "media/event_pump.h"
#include "ui/reaction_screen.h"
#include "ui/reactions.h"
#include "ui/tests/screen_fixture.h"
#include "ui/tests/scripted_time.h"

namespace zolvane {
namespace {

using media::Pixel;
using media::TRect;
using test::BoxOf;
using test::PixelsOf;

constexpr Pixel kSign = 0xF81F;  // a colour the table does not use
constexpr Pixel kRing = 0x001F;
constexpr Pixel kKey = 0x0001;

// A plain square picture of one colour, keyed on another.
std::unique_ptr<media::TVDBitmap> Plain(int side, Pixel colour) {
  media::TBitmap565 b;
  b.Width = b.Height = side;
  b.Pixels.assign(static_cast<size_t>(side) * side, colour);
  auto pic = std::make_unique<media::TVDBitmap>();
  pic->LoadFromBitmap(b);
  pic->Width = pic->Height = side;
  pic->Surface->SetSrcColorKey(kKey);
  return pic;
}

class SignFlightTest : public test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    game.Random = &random;
    game.Clock = &clock;
    game.Pump = &pump;
    GiveCards(game);
    random.Draws.clear();
    faces = std::make_unique<TScreenReactions>(*screen, nullptr);
    reactions = std::make_unique<TReactions>(game, *faces);
    screen->SetReactions(reactions.get());
  }
  void TearDown() override {
    screen->SetReactions(nullptr);
    reactions.reset();
    faces.reset();
    ScreenFixture::TearDown();
  }
  // The big sign of seven (A's bid of seven spades) becomes a plain
  // 60 x 60 square and the ring of spades goes: the frames then show the
  // sign alone, easy to find.
  void PlainSevenSign() {
    game.Deal.Bids[0] = {kBidSix + 1, kSpades};
    media.PictureList.Remove("bmp\\buttons\\gn7");
    media.PictureList.Add("bmp\\buttons\\gn7", Plain(60, kSign));
    media.PictureList.Remove("bmp\\buttons\\gs");
  }
  test::TScriptedClock clock;
  test::TStepPump pump{clock, 11};
  test::TCountingRandom random;
  std::unique_ptr<TScreenReactions> faces;
  std::unique_ptr<TReactions> reactions;
};

TEST_F(SignFlightTest, FliesInTurningAndShrinkingToItsPlace) {
  PlainSevenSign();
  Show({"mainscene"});
  const TRect region{80, 0, 460, 280};
  ASSERT_GE(BoxOf(*media.PrimarySurface, kSign, region).Left, BoxOf(*media.PrimarySurface, kSign, region).Right);
  // A clip's last frame still in A's face window.
  constexpr Pixel kClipFrame = 0x39E7;
  media.PrimarySurface->Fill({56, 54, 226, 196}, kClipFrame);
  std::vector<TRect> frames;
  bool faceKept = true, held = true;
  pump.OnPump = [&] {
    frames.push_back(BoxOf(*media.PrimarySurface, kSign, region));
    faceKept = faceKept && media.PrimarySurface->At(150, 150) == kClipFrame;
    held = held && game.Flags.InputBusy;
  };
  screen->FlyBidSign('A');
  ASSERT_EQ(frames.size(), 51u);
  // From (217,124) to (302,213) in 50 steps, the 60 px square scaled from 1
  // to 0.05: frame 15 is centred at x = 242.5 and frame 25 at y = 168.5,
  // both rounded to the even neighbour.
  const struct {
    int frame;
    TRect box;
  } want[] = {{0, {187, 94, 247, 154}},
              {15, {242 - 21, 151 - 21, 242 + 21, 151 + 21}},
              {25, {260 - 16, 168 - 16, 260 + 16, 168 + 16}},
              {50, {300, 211, 304, 215}}};
  for (const auto& w : want) EXPECT_EQ(frames[w.frame], w.box) << "frame " << w.frame;
  EXPECT_TRUE(faceKept);
  EXPECT_TRUE(held);
  // 201 pixels a frame, uniform over the old sign's place (122 x 20).
  EXPECT_EQ(random.Draws, (std::map<uint32_t, int>{{20, 51 * 201}, {122, 51 * 201}}));
  EXPECT_EQ(game.Seats.BidSignShown[0], 1);
  EXPECT_FALSE(game.Flags.InputBusy);
  EXPECT_EQ(reactions->LastClipSeat(), '!');
  const std::vector<Pixel> shown = PixelsOf(*media.PrimarySurface);
  screen->RedrawScreen();
  EXPECT_EQ(shown, PixelsOf(*media.PrimarySurface)) << "the sign rests as the composition draws it";
}

struct FrameRow {
  const char* what;
  bool videos;
  char lastClip, seat;
  int frames;
};

void PrintTo(const FrameRow& r, std::ostream* os) { *os << r.what; }

class SignFrameTest : public SignFlightTest, public ::testing::WithParamInterface<FrameRow> {};

TEST_P(SignFrameTest, ComesQuicklyRightAfterTheSeatsOwnClip) {
  const FrameRow& r = GetParam();
  game.Options.Options[GameOptions::kVideos] = r.videos;
  game.Deal.Bids[SeatIndex(r.seat)] = {kBidPass, 0};
  reactions->SetLastClipSeat(r.lastClip);
  Show({"mainscene"});
  screen->FlyBidSign(r.seat);
  EXPECT_EQ(pump.Count, r.frames);
  const int crumbleWidth = r.seat == 'C' ? 72 : 122;
  EXPECT_EQ(random.Draws[static_cast<uint32_t>(crumbleWidth)], r.frames * 201);
  EXPECT_EQ(reactions->LastClipSeat(), '!');
}

INSTANTIATE_TEST_SUITE_P(Rows, SignFrameTest,
                         ::testing::Values(FrameRow{"after its own clip", true, 'B', 'B', 11},
                                           FrameRow{"after the other seat's clip", true, 'A', 'B', 51},
                                           FrameRow{"with the videos off", false, 'B', 'B', 51},
                                           FrameRow{"the player's own sign", true, 'C', 'C', 11}));

// Every seat's fly-in ends on the composed table with its sign at rest,
// whether each frame is drawn, frames are skipped, or the fast switch is on.
TEST_F(SignFlightTest, EndsOnTheRestingSignWhateverTheClock) {
  TFastClock fast;
  const struct {
    char seat;
    int32_t kind, suit;
  } signs[] = {{'A', kBidSix + 1, kHearts}, {'B', kBidMisere, 0}, {'C', kBidHalfWhist, 0}};
  for (uint64_t ms : {11, 40, 0}) {
    for (const auto& s : signs) {
      SCOPED_TRACE(std::string(1, s.seat) + " " + std::to_string(ms));
      game.Seats.BidSignShown[SeatIndex(s.seat)] = 0;
      game.Deal.Bids[SeatIndex(s.seat)] = {s.kind, s.suit};
      Show({"mainscene"});
      pump.Count = 0;
      pump.Step = ms;
      game.Clock = ms ? static_cast<IClock*>(&clock) : &fast;
      screen->FlyBidSign(s.seat);
      const std::vector<Pixel> shown = PixelsOf(*media.PrimarySurface);
      screen->RedrawScreen();
      EXPECT_EQ(shown, PixelsOf(*media.PrimarySurface));
      EXPECT_EQ(game.Seats.BidSignShown[SeatIndex(s.seat)], 1);
      if (ms == 0) {
        EXPECT_EQ(pump.Count, 0);
      }
    }
  }
  // The generator saw 201 pixels a frame in every run, drawn or not.
  EXPECT_EQ(random.Draws[122], 2 * 3 * 51 * 201);
  EXPECT_EQ(random.Draws[72], 3 * 51 * 201);
}

// ---- One frame of the star burst ----

struct BurstRow {
  const char* what;
  int cx, cy;
  double scale;
  int angle;
  double radius;
  TRect centre;                             // the centre picture's rectangle to draw
  std::vector<std::pair<int, int>> ringAt;  // centres of ring icons left in sight
  TRect ringBox;                            // where the ring shows
  TRect sign;                               // where the centre shows
};

void PrintTo(const BurstRow& r, std::ostream* os) { *os << r.what; }

class StarBurstTest : public ::testing::TestWithParam<BurstRow> {};

TEST_P(StarBurstTest, RingAndCentreLieWhereTheyShould) {
  const BurstRow& r = GetParam();
  test::EnsureApp();
  const auto ring = Plain(40, kRing);
  const auto centre = Plain(40, kSign);
  auto dest = media::TSurface::Create(200, 200);
  TScreen::DrawStarBurst(*dest, ring.get(), centre.get(), r.centre, r.cx, r.cy, r.scale, r.angle, 6, r.radius);
  EXPECT_EQ(BoxOf(*dest, kSign, {0, 0, 200, 200}), r.sign);
  EXPECT_EQ(BoxOf(*dest, kRing, {0, 0, 200, 200}), r.ringBox);
  for (auto [x, y] : r.ringAt) EXPECT_EQ(dest->At(x, y), kRing) << x << "," << y;
}

// Offsets at radius 40 for the six icons: (40,0), (20,35), (-20,35),
// (-40,0), (-20,-35), (20,-35); turned a quarter: (0,40), (-35,20),
// (-35,-20), (0,-40), (35,-20), (35,20).
constexpr TRect kNone{200, 200, 0, 0};
INSTANTIATE_TEST_SUITE_P(
    Rows, StarBurstTest,
    // clang-format off
    ::testing::Values(
        BurstRow{"full size: icons of 40 px on a ring of 40 px", 100, 100, 1.0, 0, 40, {0, 0, 40, 40},
                 {{140, 100}, {120, 135}, {80, 135}, {60, 100}, {80, 65}, {120, 65}}, {40, 45, 160, 155},
                 {80, 80, 120, 120}},
        BurstRow{"turned a quarter", 100, 100, 1.0, 90, 40, {0, 0, 40, 40},
                 {{100, 140}, {65, 120}, {65, 80}, {100, 60}, {135, 80}, {135, 120}}, {45, 40, 155, 160},
                 {80, 80, 120, 120}},
        BurstRow{"half size 10.5 goes to 10, the ring alone", 100, 100, 0.525, 0, 0, {0, 0, 0, 0}, {{100, 100}},
                 {90, 90, 110, 110}, kNone},
        BurstRow{"the last frame: 5 per cent, no radius", 100, 100, 0.05, 540, 0, {0, 0, 40, 40}, {}, kNone,
                 {99, 99, 101, 101}},
        BurstRow{"cut at the surface's bottom", 100, 190, 1.0, 0, 0, {0, 0, 40, 40}, {}, kNone,
                 {80, 170, 120, 200}}));
// clang-format on

}  // namespace
}  // namespace zolvane
