// The clip player on clips the tests write themselves: frames drawn into
// the face window on a scripted clock, the start frame, pause and stop, the
// sound on the mixer, and the clips that must play nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/tests/temp_dir.h"
#include "clip_writer.h"
#include "media/video.h"

namespace zolvane::media {
namespace {

using test::TClipSpec;
using test::TRgb;

const bool kHeadless = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

class Scratch {
 public:
  std::filesystem::path operator/(const std::string& name) const { return dir_.Path() / name; }

 private:
  zolvane::test::TempDir dir_{"zolvane-clip"};
};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const std::vector<TRgb> kColours = {{200, 40, 40},  {40, 200, 40},  {40, 40, 200},
                                    {200, 200, 40}, {40, 200, 200}, {200, 40, 200}};
constexpr Pixel kBackground = Rgb565(8, 16, 24);
// The face window of seat A on the table.
constexpr TRect kFace{56, 54, 226, 196};

// A screen, a clock that moves only in the player's idle calls, a log, and
// a record of every drawn frame (onFrame may look at the screen then).
struct Rig {
  std::shared_ptr<TSurface> screen = TSurface::Create(800, 600);
  uint64_t now = 5000;
  std::vector<std::string> log;
  struct Shown {
    int64_t frame;
    TRect rect;
    uint64_t at;
    bool sound;  // a mixer channel was playing
  };
  std::vector<Shown> shown;
  std::function<void()> onFrame;
  TClipPlayer player{TClipHooks{[this] { return now; },
                                [this](const TRect& r) {
                                  shown.push_back({player.CurrentFrame(), r, now, Mix_Playing(-1) > 0});
                                  if (onFrame) onFrame();
                                },
                                [this](std::string_view l) { log.emplace_back(l); }}};
  TClipWait wait{[this](uint32_t ms) { now += ms; }, {}};
  // The mixer stays open for the whole test, so its channels can be asked.
  TAudioDeviceHold device;
  Rig() {
    screen->Fill(kBackground);
    std::string reason;
    EXPECT_TRUE(device.Acquire(reason)) << reason;
  }
};

// Whether the window shows frame k of the clip (within tol per 8-bit
// channel) with the clip's own size, and the rest of the screen untouched.
::testing::AssertionResult ShowsFrame(const TSurface& s, const TClipSpec& spec, int k, int tol) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const Pixel p = s.At(x, y);
      const bool inClip =
          x >= kFace.Left && x < kFace.Left + spec.Width && y >= kFace.Top && y < kFace.Top + spec.Height;
      if (!inClip) {
        if (p != kBackground)
          return ::testing::AssertionFailure() << "pixel outside the clip changed at " << x << "," << y;
        continue;
      }
      const TRgb want = test::ExpectedPixel(spec, k, y - kFace.Top);
      const int dr = std::abs(Red8(p) - Red8(Rgb565(want.r, want.g, want.b)));
      const int dg = std::abs(Green8(p) - Green8(Rgb565(want.r, want.g, want.b)));
      const int db = std::abs(Blue8(p) - Blue8(Rgb565(want.r, want.g, want.b)));
      if (std::max({dr, dg, db}) > tol)
        return ::testing::AssertionFailure() << "frame " << k << " pixel " << x << "," << y << " is " << int(Red8(p))
                                             << "," << int(Green8(p)) << "," << int(Blue8(p));
    }
  return ::testing::AssertionSuccess();
}

struct CodecCase {
  const char* name;
  AVCodecID codec;
  int tolerance;  // per 8-bit channel
};

class ClipCodecs : public ::testing::TestWithParam<CodecCase> {};

// From start frame 2 on a clock that moves 100 ms per frame: frames 2 to 5
// are drawn in turn into the face window, each exactly once and at its time.
TEST_P(ClipCodecs, DrawsEachFrameFromTheStartFrameOnTheClock) {
  Scratch dir;
  TClipSpec spec;
  spec.Codec = GetParam().codec;
  spec.Top = kColours;
  spec.Tone = true;
  test::WriteClip(dir / "12-a1.avi", spec);

  Rig rig;
  // Checked at every drawn frame, while the wait is still inside the clip.
  std::vector<std::string> failures;
  rig.onFrame = [&] {
    auto ok = ShowsFrame(*rig.screen, spec, static_cast<int>(rig.player.CurrentFrame()), GetParam().tolerance);
    if (!ok) failures.push_back(ok.message());
  };
  const uint64_t t0 = rig.now;
  EXPECT_EQ(PlayClipFile(rig.player, dir / "12-a1.avi", *rig.screen, kFace, 2, rig.wait), TClipEnd::Finished);
  EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
  ASSERT_EQ(rig.shown.size(), 4u);
  for (size_t i = 0; i < rig.shown.size(); ++i) {
    EXPECT_EQ(rig.shown[i].frame, static_cast<int64_t>(i) + 2);
    EXPECT_EQ(rig.shown[i].at - t0, 100 * i);
    EXPECT_EQ(rig.shown[i].rect, (TRect{56, 54, 56 + 32, 54 + 32}));
    EXPECT_TRUE(rig.shown[i].sound) << "the clip's sound plays on the mixer";
  }
  EXPECT_EQ(rig.now - t0, 400u) << "the clip ends when its last frame has had its time";
  EXPECT_EQ(Mix_Playing(-1), 0) << "the clip's sound is stopped";
  EXPECT_TRUE(rig.log.empty());
  EXPECT_TRUE(ShowsFrame(*rig.screen, spec, 5, GetParam().tolerance)) << "the last frame stays";
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipCodecs,
                         ::testing::Values(CodecCase{"Raw", AV_CODEC_ID_RAWVIDEO, 0},
                                           CodecCase{"Mjpeg", AV_CODEC_ID_MJPEG, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// One six-frame MJPEG clip with sound, written once for the tests below.
class ClipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new Scratch;
    spec_.Codec = AV_CODEC_ID_MJPEG;
    spec_.Top = kColours;
    spec_.Tone = true;
    test::WriteClip(Clip(), spec_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::filesystem::path Clip() { return *dir_ / "clip.avi"; }
  static std::vector<int64_t> Frames(const Rig& rig) {
    std::vector<int64_t> f;
    for (const auto& s : rig.shown) f.push_back(s.frame);
    return f;
  }
  static inline Scratch* dir_ = nullptr;
  static inline TClipSpec spec_;
};

TEST_F(ClipTest, StartFramesPickWhereTheClipBegins) {
  struct Row {
    int64_t start;
    std::vector<int64_t> frames;
  };
  const Row rows[] = {
      {-1, {0, 1, 2, 3, 4, 5}}, {0, {0, 1, 2, 3, 4, 5}}, {4, {4, 5}}, {5, {5}}, {6, {}}, {1000, {}},
  };
  for (const Row& row : rows) {
    Rig rig;
    EXPECT_EQ(PlayClipFile(rig.player, Clip(), *rig.screen, kFace, row.start, rig.wait), TClipEnd::Finished)
        << row.start;
    EXPECT_EQ(Frames(rig), row.frames) << "start frame " << row.start;
    EXPECT_TRUE(rig.log.empty()) << row.start;
  }
}

TEST_F(ClipTest, PauseHoldsTheFrameAndThePositionUntilPlayGoesOn) {
  Rig rig;
  TClipPlayer& p = rig.player;
  ASSERT_TRUE(p.Open(Clip()));
  EXPECT_EQ(p.Mode(), TPlayerMode::Stopped);
  EXPECT_EQ(p.FrameCount(), 6);
  EXPECT_EQ(p.LengthMs(), 600);
  EXPECT_TRUE(p.HasSound());
  p.SetDisplay(rig.screen.get(), kFace);
  p.Play();
  rig.now += 150;
  p.Advance();
  EXPECT_EQ(p.CurrentFrame(), 1);
  p.Pause();
  EXPECT_EQ(p.Mode(), TPlayerMode::Paused);
  rig.now += 5000;
  p.Advance();
  EXPECT_EQ(p.CurrentFrame(), 1);
  EXPECT_EQ(p.PositionMs(), 150);
  p.Play();
  p.Advance();
  EXPECT_EQ(p.CurrentFrame(), 1);
  rig.now += 50;
  p.Advance();
  EXPECT_EQ(p.CurrentFrame(), 2);
  rig.now += 1000;
  p.Advance();
  EXPECT_EQ(p.Mode(), TPlayerMode::Stopped);
  EXPECT_EQ(p.PositionMs(), p.LengthMs()) << "an ended clip stands at its end";
  EXPECT_EQ(Frames(rig), (std::vector<int64_t>{0, 1, 2, 5})) << "late frames are skipped, the last one drawn";
  p.Close();
  EXPECT_EQ(p.Mode(), TPlayerMode::NotReady);
  EXPECT_EQ(p.PositionMs(), 0);
  EXPECT_EQ(p.LengthMs(), 0);
}

TEST_F(ClipTest, WaitEndsWhenStoppedOrAborted) {
  {
    Rig rig;
    // A key handler run by the pump stops the clip after its second frame.
    rig.wait.Idle = [&](uint32_t ms) {
      rig.now += ms;
      if (rig.player.CurrentFrame() == 1) rig.player.Stop();
    };
    EXPECT_EQ(PlayClipFile(rig.player, Clip(), *rig.screen, kFace, -1, rig.wait), TClipEnd::Stopped);
    EXPECT_EQ(Frames(rig), (std::vector<int64_t>{0, 1}));
  }
  {
    Rig rig;
    int idles = 0;
    rig.wait.Idle = [&](uint32_t ms) { rig.now += ms, ++idles; };
    rig.wait.Abort = [&] { return rig.player.CurrentFrame() >= 2; };
    EXPECT_EQ(PlayClipFile(rig.player, Clip(), *rig.screen, kFace, -1, rig.wait), TClipEnd::Aborted);
    EXPECT_EQ(Frames(rig), (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(rig.player.Mode(), TPlayerMode::NotReady) << "closed";
    EXPECT_EQ(Mix_Playing(-1), 0);
  }
  {
    // Paused, the wait goes on (the pump keeps running) until play resumes.
    Rig rig;
    int idles = 0;
    rig.wait.Idle = [&](uint32_t ms) {
      ++idles;
      if (idles == 1) rig.player.Pause();
      else if (idles == 50) rig.player.Play();
      else rig.now += ms;
    };
    EXPECT_EQ(PlayClipFile(rig.player, Clip(), *rig.screen, kFace, -1, rig.wait), TClipEnd::Finished);
    EXPECT_EQ(Frames(rig), (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_GT(idles, 50);
  }
}

TEST_F(ClipTest, ALargerClipIsCutToTheWindow) {
  Scratch dir;
  TClipSpec big;
  big.Width = 200;
  big.Height = 160;
  big.Top = {{200, 40, 40}};
  test::WriteClip(dir / "big.avi", big);
  Rig rig;
  EXPECT_EQ(PlayClipFile(rig.player, dir / "big.avi", *rig.screen, kFace, -1, rig.wait), TClipEnd::Finished);
  ASSERT_EQ(rig.shown.size(), 1u);
  EXPECT_EQ(rig.shown[0].rect, kFace);
  EXPECT_EQ(rig.screen->At(kFace.Right - 1, kFace.Bottom - 1), Rgb565(120, 120, 120));
  EXPECT_EQ(rig.screen->At(kFace.Right, kFace.Top), kBackground);
  EXPECT_EQ(rig.screen->At(kFace.Left, kFace.Bottom), kBackground);
  EXPECT_FALSE(rig.player.HasSound());
}

// Clips that cannot be played draw nothing, play no sound, leave one line
// in the log and return at once.
TEST_F(ClipTest, UnplayableClipsPlayNothing) {
  const std::string good = ReadAll(Clip());
  std::string unknownCodec = good;
  for (size_t at; (at = unknownCodec.find("MJPG")) != std::string::npos;) unknownCodec.replace(at, 4, "QQZZ");
  struct Row {
    const char* what;
    std::string bytes;  // empty: no file at all
  };
  const Row rows[] = {
      {"missing", ""},
      {"cut in its header", good.substr(0, 100)},
      {"unknown codec", unknownCodec},
      {"not a clip", std::string(4000, '\x5a')},
  };
  for (const Row& row : rows) {
    Scratch dir;
    if (!row.bytes.empty()) WriteAll(dir / "x.avi", row.bytes);
    Rig rig;
    EXPECT_EQ(PlayClipFile(rig.player, dir / "x.avi", *rig.screen, kFace, -1, rig.wait), TClipEnd::Failed) << row.what;
    EXPECT_TRUE(rig.shown.empty()) << row.what;
    EXPECT_EQ(rig.now, 5000u) << row.what;
    EXPECT_EQ(rig.log.size(), 1u) << row.what;
    EXPECT_EQ(rig.screen->At(kFace.Left, kFace.Top), kBackground) << row.what;
    EXPECT_EQ(rig.player.Mode(), TPlayerMode::NotReady) << row.what;
    // The intro reads "position reached length" as the end of its logo.
    EXPECT_EQ(rig.player.PositionMs(), rig.player.LengthMs()) << row.what;
  }
}

// Without a sound device a clip still plays its pictures, silent.
TEST_F(ClipTest, NoSoundDevicePlaysThePicturesSilent) {
  std::vector<int64_t> frames;
  bool sound = true;
  {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto screen = TSurface::Create(800, 600);
    uint64_t now = 0;
    TClipPlayer player({[&] { return now; }, [&](const TRect&) { frames.push_back(player.CurrentFrame()); }, {}});
    TClipWait wait{[&](uint32_t ms) { now += ms; }, {}};
    ASSERT_TRUE(player.Open(Clip()));
    sound = player.HasSound();
    player.Close();
    EXPECT_EQ(PlayClipFile(player, Clip(), *screen, kFace, -1, wait), TClipEnd::Finished);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  EXPECT_FALSE(sound);
  EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
}

// A clip cut part-way plays its frames up to the cut and ends there.
TEST_F(ClipTest, AClipCutPartWayPlaysUpToTheCut) {
  const std::string good = ReadAll(Clip());
  Scratch dir;
  WriteAll(dir / "cut.avi", good.substr(0, good.size() * 55 / 100));
  Rig rig;
  EXPECT_EQ(PlayClipFile(rig.player, dir / "cut.avi", *rig.screen, kFace, -1, rig.wait), TClipEnd::Finished);
  const auto frames = Frames(rig);
  ASSERT_FALSE(frames.empty());
  EXPECT_LT(frames.size(), 6u);
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], static_cast<int64_t>(i));
  EXPECT_EQ(rig.log.size(), 1u);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace zolvane::media
