// Sounds over the mixer (SDL's dummy audio driver in tests): loading from
// the archive and loose files, play/stop/resume, and the M.NoSound rules.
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

// Each test gets its own media context with the device opened by InitMedia, and no test relies on
// sounds another one loaded.
class SoundTest : public ::testing::Test {
 protected:
  TMediaContext M;
  void SetUp() override {
    test::EnsureGuiApp();
    // The scratch directory stands as the program folder, which is where LooseWavesWithNoArchive
    // writes its file.
    M.Res.SetProgramFolder(dir_.Path());
    // Tests start with no archive open. The loose-file test depends on this, because it opens none
    // itself.
    M.Res.CloseResFile();
    M.InitMedia(nullptr);
    // A fatal failure here makes gtest skip the test body, while TearDown still runs.
    ASSERT_FALSE(M.NoSound) << "the dummy audio driver should open";
  }
  void TearDown() override {
    M.DoneMedia();
    M.Res.CloseResFile();
  }
  // Builds an archive in memory with entries snd\snd1 up to snd\snd<count>. Each holds 40000
  // samples, five seconds at 8000 a second, so a sound does not run out while a test is checking
  // that it plays.
  void OpenSounds(int count, bool withBroken = false) {
    TResArchiveWriter w;
    for (int i = 1; i <= count; ++i) w.Add("snd\\snd" + std::to_string(i), kResKindWav, test::SilentWave(8000 * 5));
    // This entry is found by name but has no chunks after its RIFF and WAVE marks, so it fails
    // later than a missing entry does.
    if (withBroken) w.Add("snd\\broken", kResKindWav, "RIFF....WAVE");
    M.Res.OpenResMemory("sounds.res", w.Build());
  }
  ScratchDir dir_;
};

TEST_F(SoundTest, SixteenSoundsLoadFromTheArchive) {
  OpenSounds(16);
  for (int i = 1; i <= 16; ++i) M.LoadSound("snd\\snd" + std::to_string(i));
  EXPECT_FALSE(M.NoSound);
  ASSERT_EQ(M.SoundList.Count(), 16u);
  for (size_t i = 0; i < M.SoundList.Count(); ++i) EXPECT_TRUE(M.SoundList.Object(i)->Buffer) << i;
  // Names match without regard to case, so this finds the first entry and adds nothing. The empty
  // name is ignored as well.
  M.LoadSound("SND\\SND1");  // registered already
  M.LoadSound("");
  EXPECT_EQ(M.SoundList.Count(), 16u);
}

TEST_F(SoundTest, StopThenPlayResumesAndPlayDoesNotRestart) {
  OpenSounds(2);
  M.LoadSound("snd\\snd1");
  M.LoadSound("snd\\snd2");
  TVDWave* a = M.FindSound("snd\\snd1");
  TVDWave* b = M.FindSound("snd\\snd2");
  M.SetSoundLooping("snd\\snd1", true);
  EXPECT_TRUE(a->Looping);
  EXPECT_FALSE(a->Playing());
  M.PlaySound("snd\\snd1");
  EXPECT_TRUE(a->Playing());
  EXPECT_FALSE(b->Playing());  // each sound has its own channel
  // A second Play on a playing sound leaves it playing. PlayNeverEndsWhatIsPlaying checks that it
  // is not restarted.
  M.PlaySound("snd\\snd1");
  EXPECT_TRUE(a->Playing());
  M.StopSound("snd\\snd1");
  EXPECT_FALSE(a->Playing());
  EXPECT_TRUE(a->Stopped());
  // The name in another case reaches the same sound, and Play clears its stopped state.
  M.PlaySound("Snd\\Snd1");
  EXPECT_TRUE(a->Playing());
  EXPECT_FALSE(a->Stopped());
  M.StopSound("snd\\snd2");  // never played: nothing
  EXPECT_FALSE(b->Stopped());
  // A name that was never loaded is ignored and does not raise an error.
  M.PlaySound("snd\\nothing");
  M.FreeAllSounds();
  EXPECT_EQ(M.SoundList.Count(), 0u);
}

// A restart would first end the sound on its channel; resuming and playing
// on never do.
int g_channelEnds = 0;
void CountChannelEnd(int) { ++g_channelEnds; }

// StopSound has to pause the channel, not halt it: a halt would raise the counter and the next
// Play would have to start over.
TEST_F(SoundTest, PlayNeverEndsWhatIsPlaying) {
  OpenSounds(1);
  M.LoadSound("snd\\snd1");
  g_channelEnds = 0;
  Mix_ChannelFinished(CountChannelEnd);
  M.PlaySound("snd\\snd1");
  M.PlaySound("snd\\snd1");
  M.StopSound("snd\\snd1");
  M.PlaySound("snd\\snd1");
  M.PlaySound("snd\\snd1");
  EXPECT_TRUE(M.FindSound("snd\\snd1")->Playing());
  EXPECT_EQ(g_channelEnds, 0);
  M.FreeAllSounds();  // halts the channel: the counter sees it
  EXPECT_EQ(g_channelEnds, 1);
  // The callback belongs to the mixer as a whole, so it is removed before later tests end channels
  // of their own.
  Mix_ChannelFinished(nullptr);
}

// A one-shot that has played to its end starts again from the beginning.
std::atomic<int> g_oneShotEnds{0};
// Runs on the mixer's thread when a sound plays out, hence the atomic counter.
void CountOneShotEnd(int) { ++g_oneShotEnds; }

TEST_F(SoundTest, AnEndedOneShotPlaysAgainFromTheStart) {
  TResArchiveWriter w;
  // 64 samples at 8000 a second last 8 ms, so the waits below normally end long before their limit
  // of 500 x 10 ms.
  w.Add("snd\\tick", kResKindWav, test::SilentWave(64));
  M.Res.OpenResMemory("sounds.res", w.Build());
  M.LoadSound("snd\\tick");
  TVDWave* tick = M.FindSound("snd\\tick");
  ASSERT_NE(tick, nullptr);
  g_oneShotEnds = 0;
  Mix_ChannelFinished(CountOneShotEnd);
  M.PlaySound("snd\\tick");
  // The mixer runs on its own thread: wait (boundedly) for the end.
  for (int i = 0; i < 500 && g_oneShotEnds == 0; ++i) SDL_Delay(10);
  ASSERT_EQ(g_oneShotEnds, 1);
  EXPECT_FALSE(tick->Playing());
  // Played out is not the same as stopped: there is no part-way position to resume, so the next
  // Play begins at the start.
  EXPECT_FALSE(tick->Stopped());
  M.PlaySound("snd\\tick");
  for (int i = 0; i < 500 && g_oneShotEnds == 1; ++i) SDL_Delay(10);
  EXPECT_EQ(g_oneShotEnds, 2);
  Mix_ChannelFinished(nullptr);
}

// Waits, boundedly, for the mixer's own thread to get somewhere.
bool WaitFor(const std::function<bool()>& done) {
  // Gives up after 1000 polls of 5 ms, about five seconds, so a stuck mixer fails the test and
  // does not hang it.
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    SDL_Delay(5);
  }
  return false;
}

std::atomic<int> g_modeEnds{0};
void CountModeEnd(int) { ++g_modeEnds; }

// Each row plays in one loop mode, perhaps stops, then flips the mode and plays again. The second
// Play must adopt the new mode without losing the position.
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
  M.Res.OpenResMemory("sounds.res", w.Build());
  const std::string name = "snd\\snd1";
  Mix_ChannelFinished(CountModeEnd);
  for (const Row& r : rows) {
    // A fresh sound for each row, since LoadSound does nothing for a name already registered and
    // the old loop mode and position would carry over.
    M.FreeAllSounds();
    M.LoadSound(name);
    TVDWave* s = M.FindSound(name);
    ASSERT_TRUE(s && s->Buffer) << r.what;
    M.SetSoundLooping(name, r.loopedFirst);
    M.PlaySound(name);
    // Playing has to get under way first, or the stop below could come at position 0 and prove
    // nothing about resuming.
    ASSERT_TRUE(WaitFor([&] { return s->Position() > 0; })) << r.what;
    uint64_t stoppedAt = 0;
    if (r.stopFirst) {
      M.StopSound(name);
      stoppedAt = s->Position();
      ASSERT_GT(stoppedAt, 0u) << r.what;
      ASSERT_LT(stoppedAt, s->Length()) << r.what;
    }
    M.SetSoundLooping(name, !r.loopedFirst);
    M.PlaySound(name);
    // Zeroed only after the second Play, so channel ends caused by freeing the previous row's
    // sound or by the change of mode are not counted.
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
      // A position lower than the last reading means the sound wrapped. Polling every 5 ms against
      // a length of 250 ms is fine enough not to miss it.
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
  M.FreeAllSounds();
  Mix_ChannelFinished(nullptr);
}

TEST_F(SoundTest, VolumeReachesOurChannels) {
  OpenSounds(1);
  M.LoadSound("snd\\snd1");
  M.SetWaveVolume(0, 0);
  // Our only channel is the first one.
  EXPECT_EQ(Mix_Volume(0, -1), 0);
  M.SetWaveVolume(65535, 65535);
  // Mix_Volume with -1 only reads the volume. The full setting 65535 has to arrive as
  // MIX_MAX_VOLUME, which is 128.
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}

TEST_F(SoundTest, ABadSoundSwitchesAllSoundOff) {
  struct Row {
    const char* what;
    std::string name;
  } rows[] = {{"missing entry", "snd\\snd9"}, {"broken image", "snd\\broken"}};
  for (const auto& r : rows) {
    // The previous row left NoSound set. InitSound clears it, and without that the load of snd1
    // below would do nothing.
    M.InitSound();
    M.FreeAllSounds();
    OpenSounds(2, true);
    M.LoadSound("snd\\snd1");
    ASSERT_FALSE(M.NoSound) << r.what;
    M.LoadSound(r.name);
    EXPECT_TRUE(M.NoSound) << r.what;
    ASSERT_TRUE(M.FindSound(r.name)) << r.what;  // registered, without a buffer
    EXPECT_FALSE(M.FindSound(r.name)->Buffer) << r.what;
    M.LoadSound("snd\\snd2");  // every call now does nothing
    EXPECT_FALSE(M.FindSound("snd\\snd2")) << r.what;
    // snd1 was loaded before the failure, yet it stays silent too: the flag covers all sounds, not
    // just the bad one.
    M.PlaySound("snd\\snd1");
    EXPECT_FALSE(M.FindSound("snd\\snd1")->Playing()) << r.what;
  }
  M.InitSound();
  EXPECT_FALSE(M.NoSound);
  M.LoadSound("snd\\snd2");
  EXPECT_TRUE(M.FindSound("snd\\snd2")->Buffer);
}

TEST_F(SoundTest, NoSoundMakesEveryCallDoNothing) {
  OpenSounds(2);
  M.LoadSound("snd\\snd1");
  // Setting the flag by hand has the same effect as a failed load, which lets the test switch it
  // on and off between calls.
  M.NoSound = true;
  M.LoadSound("snd\\snd2");
  EXPECT_FALSE(M.FindSound("snd\\snd2"));
  M.PlaySound("snd\\snd1");
  EXPECT_FALSE(M.FindSound("snd\\snd1")->Playing());
  M.SetSoundLooping("snd\\snd1", true);
  EXPECT_FALSE(M.FindSound("snd\\snd1")->Looping);
  M.NoSound = false;
  M.FindSound("snd\\snd1")->SetLooping(true);  // never ends by itself
  M.PlaySound("snd\\snd1");
  EXPECT_TRUE(M.FindSound("snd\\snd1")->Playing());
  M.NoSound = true;
  // NoSound does not silence what already plays. The stop is ignored like every other call, so the
  // sound goes on.
  M.StopSound("snd\\snd1");
  EXPECT_TRUE(M.FindSound("snd\\snd1")->Playing());
}

TEST_F(SoundTest, LooseWavesWithNoArchive) {
  // The sound name snd\snd1 maps to snd/snd1.wav in the program folder, with the separator changed
  // and the extension added.
  dir_.Write("snd/snd1.wav", test::SilentWave(100));
  M.LoadSound("snd\\snd1");
  ASSERT_TRUE(M.FindSound("snd\\snd1"));
  EXPECT_TRUE(M.FindSound("snd\\snd1")->Buffer);
  // With no archive a missing file throws and leaves NoSound alone, whereas a name missing from an
  // open archive sets NoSound without throwing.
  EXPECT_THROW(M.LoadSound("snd\\snd2"), TFileOpenError);
  EXPECT_FALSE(M.FindSound("snd\\snd2"));
  EXPECT_FALSE(M.NoSound);
}

TEST_F(SoundTest, ReleaseSoundFreesSoundsAndInitSoundTakesTheDeviceBack) {
  OpenSounds(1);
  M.LoadSound("snd\\snd1");
  M.ReleaseSound();
  EXPECT_EQ(M.SoundList.Count(), 0u);
  EXPECT_FALSE(M.SoundDeviceReady());
  M.LoadSound("snd\\snd1");  // no device: registered, nothing to play
  EXPECT_FALSE(M.FindSound("snd\\snd1")->Buffer);
  // The entry without a buffer must go first, because LoadSound skips registered names and would
  // never fill it.
  M.FreeAllSounds();
  M.InitSound();
  EXPECT_TRUE(M.SoundDeviceReady());
  M.LoadSound("snd\\snd1");
  EXPECT_TRUE(M.FindSound("snd\\snd1")->Buffer);
}

TEST(SoundDeathTest, NoDeviceSetsNoSound) {
  // This style runs the test in a newly started process, so the changed environment and the failed
  // device do not touch other tests. Exit code 1 means the device state was wrong, 2 that a sound
  // was registered despite NoSound.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
        TMediaContext M;
        M.InitSound();
        if (!M.NoSound || M.SoundDeviceReady()) std::_Exit(1);
        M.LoadSound("snd\\snd1");
        std::_Exit(M.SoundList.Count() == 0 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zolvane::media
