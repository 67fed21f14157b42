// Sounds over the mixer (SDL's dummy audio driver in tests): loading from
// the archive and loose files, play/stop/resume, and the NoSound rules.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <functional>

#include "media/media.h"
#include "media/media_log.h"
#include "media/res_writer.h"
#include "media_test_util.h"

namespace zolvane::media {
namespace {

using test::ScratchDir;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureGuiApp();
    SetProgramFolder(dir_.Path());
    CloseResFile();
    InitMedia(nullptr);
    ASSERT_FALSE(NoSound) << "the dummy audio driver should open";
  }
  void TearDown() override {
    DoneMedia();
    CloseResFile();
  }
  void OpenSounds(int count, bool withBroken = false) {
    TResArchiveWriter w;
    for (int i = 1; i <= count; ++i)
      w.Add("snd\\snd" + std::to_string(i), kResKindWav, test::SilentWave(8000 * 5));
    if (withBroken) w.Add("snd\\broken", kResKindWav, "RIFF....WAVE");
    OpenResMemory("sounds.res", w.Build());
  }
  ScratchDir dir_;
};

TEST_F(SoundTest, SixteenSoundsLoadFromTheArchive) {
  OpenSounds(16);
  for (int i = 1; i <= 16; ++i) LoadSound("snd\\snd" + std::to_string(i));
  EXPECT_FALSE(NoSound);
  ASSERT_EQ(SoundList.Count(), 16u);
  for (size_t i = 0; i < SoundList.Count(); ++i) EXPECT_TRUE(SoundList.Object(i)->Buffer) << i;
  LoadSound("SND\\SND1");  // registered already
  LoadSound("");
  EXPECT_EQ(SoundList.Count(), 16u);
}

TEST_F(SoundTest, StopThenPlayResumesAndPlayDoesNotRestart) {
  OpenSounds(2);
  LoadSound("snd\\snd1");
  LoadSound("snd\\snd2");
  TVDWave* a = FindSound("snd\\snd1");
  TVDWave* b = FindSound("snd\\snd2");
  SetSoundLooping("snd\\snd1", true);
  EXPECT_TRUE(a->Looping);
  EXPECT_FALSE(a->Playing());
  PlaySound("snd\\snd1");
  EXPECT_TRUE(a->Playing());
  EXPECT_FALSE(b->Playing());  // each sound has its own channel
  PlaySound("snd\\snd1");
  EXPECT_TRUE(a->Playing());
  StopSound("snd\\snd1");
  EXPECT_FALSE(a->Playing());
  EXPECT_TRUE(a->Stopped());
  PlaySound("Snd\\Snd1");
  EXPECT_TRUE(a->Playing());
  EXPECT_FALSE(a->Stopped());
  StopSound("snd\\snd2");  // never played: nothing
  EXPECT_FALSE(b->Stopped());
  PlaySound("snd\\nothing");
  FreeAllSounds();
  EXPECT_EQ(SoundList.Count(), 0u);
}

// A restart would first end the sound on its channel; resuming and playing
// on never do.
int g_channelEnds = 0;
void CountChannelEnd(int) { ++g_channelEnds; }

TEST_F(SoundTest, PlayNeverEndsWhatIsPlaying) {
  OpenSounds(1);
  LoadSound("snd\\snd1");
  g_channelEnds = 0;
  Mix_ChannelFinished(CountChannelEnd);
  PlaySound("snd\\snd1");
  PlaySound("snd\\snd1");
  StopSound("snd\\snd1");
  PlaySound("snd\\snd1");
  PlaySound("snd\\snd1");
  EXPECT_TRUE(FindSound("snd\\snd1")->Playing());
  EXPECT_EQ(g_channelEnds, 0);
  FreeAllSounds();  // halts the channel: the counter sees it
  EXPECT_EQ(g_channelEnds, 1);
  Mix_ChannelFinished(nullptr);
}

// A one-shot that has played to its end starts again from the beginning.
std::atomic<int> g_oneShotEnds{0};
void CountOneShotEnd(int) { ++g_oneShotEnds; }

TEST_F(SoundTest, AnEndedOneShotPlaysAgainFromTheStart) {
  TResArchiveWriter w;
  w.Add("snd\\tick", kResKindWav, test::SilentWave(64));
  OpenResMemory("sounds.res", w.Build());
  LoadSound("snd\\tick");
  TVDWave* tick = FindSound("snd\\tick");
  ASSERT_NE(tick, nullptr);
  g_oneShotEnds = 0;
  Mix_ChannelFinished(CountOneShotEnd);
  PlaySound("snd\\tick");
  // The mixer runs on its own thread: wait (boundedly) for the end.
  for (int i = 0; i < 500 && g_oneShotEnds == 0; ++i) SDL_Delay(10);
  ASSERT_EQ(g_oneShotEnds, 1);
  EXPECT_FALSE(tick->Playing());
  EXPECT_FALSE(tick->Stopped());
  PlaySound("snd\\tick");
  for (int i = 0; i < 500 && g_oneShotEnds == 1; ++i) SDL_Delay(10);
  EXPECT_EQ(g_oneShotEnds, 2);
  Mix_ChannelFinished(nullptr);
}

// Waits, boundedly, for the mixer's own thread to get somewhere.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    SDL_Delay(5);
  }
  return false;
}

std::atomic<int> g_modeEnds{0};
void CountModeEnd(int) { ++g_modeEnds; }

TEST_F(SoundTest, ANewLoopModeTakesEffectAtTheNextPlay) {
  struct Row {
    const char* what;
    bool loopedFirst;
    bool stopFirst;
  } rows[] = {
      {"looped and playing, then once", true, false},
      {"looped and stopped part-way, then once", true, true},
      {"once and playing, then looped", false, false},
      {"once and stopped part-way, then looped", false, true},
  };
  TResArchiveWriter w;
  w.Add("snd\\snd1", kResKindWav, test::SilentWave(2000));  // a quarter of a second
  OpenResMemory("sounds.res", w.Build());
  const std::string name = "snd\\snd1";
  Mix_ChannelFinished(CountModeEnd);
  for (const Row& r : rows) {
    FreeAllSounds();
    LoadSound(name);
    TVDWave* s = FindSound(name);
    ASSERT_TRUE(s && s->Buffer) << r.what;
    SetSoundLooping(name, r.loopedFirst);
    PlaySound(name);
    ASSERT_TRUE(WaitFor([&] { return s->Position() > 0; })) << r.what;
    uint64_t stoppedAt = 0;
    if (r.stopFirst) {
      StopSound(name);
      stoppedAt = s->Position();
      ASSERT_GT(stoppedAt, 0u) << r.what;
      ASSERT_LT(stoppedAt, s->Length()) << r.what;
    }
    SetSoundLooping(name, !r.loopedFirst);
    PlaySound(name);
    g_modeEnds = 0;
    EXPECT_TRUE(s->Playing()) << r.what;
    // It goes on from where it stood, not from the start.
    if (r.stopFirst) {
      EXPECT_GE(s->Position(), stoppedAt) << r.what;
    }
    if (r.loopedFirst) {
      // Now once: it plays to its end and stops there.
      EXPECT_TRUE(WaitFor([&] { return g_modeEnds > 0; })) << r.what;
      EXPECT_FALSE(s->Playing()) << r.what;
      EXPECT_FALSE(s->Stopped()) << r.what;
    } else {
      // Now looped: it comes round to its start and plays on.
      uint64_t last = s->Position();
      EXPECT_TRUE(WaitFor([&] {
        const uint64_t p = s->Position();
        const bool cameRound = p < last && s->Playing();
        last = p;
        return cameRound;
      })) << r.what;
      EXPECT_TRUE(s->Playing()) << r.what;
      EXPECT_EQ(g_modeEnds, 0) << r.what;
    }
  }
  FreeAllSounds();
  Mix_ChannelFinished(nullptr);
}

TEST_F(SoundTest, VolumeReachesOurChannels) {
  OpenSounds(1);
  LoadSound("snd\\snd1");
  SetWaveVolume(0, 0);
  // Our only channel is the first one.
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  SetWaveVolume(65535, 65535);
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}

TEST_F(SoundTest, ABadSoundSwitchesAllSoundOff) {
  struct Row {
    const char* what;
    std::string name;
  } rows[] = {{"missing entry", "snd\\snd9"}, {"broken image", "snd\\broken"}};
  for (const auto& r : rows) {
    InitSound();
    FreeAllSounds();
    OpenSounds(2, true);
    LoadSound("snd\\snd1");
    ASSERT_FALSE(NoSound) << r.what;
    LoadSound(r.name);
    EXPECT_TRUE(NoSound) << r.what;
    ASSERT_TRUE(FindSound(r.name)) << r.what;  // registered, without a buffer
    EXPECT_FALSE(FindSound(r.name)->Buffer) << r.what;
    LoadSound("snd\\snd2");  // every call now does nothing
    EXPECT_FALSE(FindSound("snd\\snd2")) << r.what;
    PlaySound("snd\\snd1");
    EXPECT_FALSE(FindSound("snd\\snd1")->Playing()) << r.what;
  }
  InitSound();
  EXPECT_FALSE(NoSound);
  LoadSound("snd\\snd2");
  EXPECT_TRUE(FindSound("snd\\snd2")->Buffer);
}

TEST_F(SoundTest, NoSoundMakesEveryCallDoNothing) {
  OpenSounds(2);
  LoadSound("snd\\snd1");
  NoSound = true;
  LoadSound("snd\\snd2");
  EXPECT_FALSE(FindSound("snd\\snd2"));
  PlaySound("snd\\snd1");
  EXPECT_FALSE(FindSound("snd\\snd1")->Playing());
  SetSoundLooping("snd\\snd1", true);
  EXPECT_FALSE(FindSound("snd\\snd1")->Looping);
  NoSound = false;
  FindSound("snd\\snd1")->SetLooping(true);  // never ends by itself
  PlaySound("snd\\snd1");
  EXPECT_TRUE(FindSound("snd\\snd1")->Playing());
  NoSound = true;
  StopSound("snd\\snd1");
  EXPECT_TRUE(FindSound("snd\\snd1")->Playing());
}

TEST_F(SoundTest, LooseWavesWithNoArchive) {
  dir_.Write("snd/snd1.wav", test::SilentWave(100));
  LoadSound("snd\\snd1");
  ASSERT_TRUE(FindSound("snd\\snd1"));
  EXPECT_TRUE(FindSound("snd\\snd1")->Buffer);
  EXPECT_THROW(LoadSound("snd\\snd2"), TFileOpenError);
  EXPECT_FALSE(FindSound("snd\\snd2"));
  EXPECT_FALSE(NoSound);
}

TEST_F(SoundTest, ReleaseSoundFreesSoundsAndInitSoundTakesTheDeviceBack) {
  OpenSounds(1);
  LoadSound("snd\\snd1");
  ReleaseSound();
  EXPECT_EQ(SoundList.Count(), 0u);
  EXPECT_FALSE(SoundDeviceReady());
  LoadSound("snd\\snd1");  // no device: registered, nothing to play
  EXPECT_FALSE(FindSound("snd\\snd1")->Buffer);
  FreeAllSounds();
  InitSound();
  EXPECT_TRUE(SoundDeviceReady());
  LoadSound("snd\\snd1");
  EXPECT_TRUE(FindSound("snd\\snd1")->Buffer);
}

TEST(SoundDeathTest, NoDeviceSetsNoSound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
        InitSound();
        if (!NoSound || SoundDeviceReady()) std::_Exit(1);
        LoadSound("snd\\snd1");
        std::_Exit(SoundList.Count() == 0 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zolvane::media
