// The music player on the mixer (SDL's dummy audio driver): the build's own
// "Music.mid" through the sound font, the end of a Play restarting the
// music after the restart timer (and not while a clip plays), pause and
// resume on a task switch, and the silent failures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "base/tests/temp_dir.h"
#include "media/music.h"

namespace zolvane::media {
namespace {

const bool kHeadless = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

const std::filesystem::path kMusic = std::filesystem::path(ZOLVANE_TEST_DATA_DIR) / "Music.mid";

// A format-0 MIDI file with one short piano note (an eighth of a beat).
std::string ShortMidi() {
  const std::string track = std::string("\x00\xC0\x00", 3) + std::string("\x00\x90\x3C\x64", 4) +
                            std::string("\x0C\x80\x3C\x40", 4) + std::string("\x00\xFF\x2F\x00", 4);
  std::string s = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14);
  s += "MTrk";
  s += std::string("\x00\x00\x00", 3) + static_cast<char>(track.size());
  return s + track;
}

class MusicTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    auto p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }

  uint64_t now_ = 1000;
  bool clipPlaying_ = false;
  std::vector<std::string> log_;
  TMusicPlayer music_{
      {[this] { return now_; }, [this] { return clipPlaying_; }, [this](std::string_view l) { log_.emplace_back(l); }}};
  const zolvane::test::TempDir temp_{"zolvane-music"};
  const std::filesystem::path dir_ = temp_.Path();
};

TEST_F(MusicTest, TheGamesTunePlaysPausesAndGoesOn) {
  music_.StartMusic(kMusic);
  ASSERT_EQ(music_.Mode(), TPlayerMode::Playing) << (log_.empty() ? "" : log_.front());
  EXPECT_TRUE(music_.Notify());
  EXPECT_TRUE(Mix_PlayingMusic());
  music_.SetVolume(20);
  EXPECT_EQ(Mix_VolumeMusic(-1), MixerVolume(20));

  music_.OnDeactivate();
  EXPECT_EQ(music_.Mode(), TPlayerMode::Paused);
  EXPECT_TRUE(Mix_PausedMusic());
  music_.Poll();  // a paused tune has not ended
  EXPECT_EQ(music_.Mode(), TPlayerMode::Paused);
  EXPECT_FALSE(music_.RestartTimerRunning());

  music_.OnRestore();
  EXPECT_EQ(music_.Mode(), TPlayerMode::Playing);
  EXPECT_FALSE(Mix_PausedMusic());
  music_.Close();
  EXPECT_EQ(music_.Mode(), TPlayerMode::NotReady);
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_TRUE(log_.empty());
}

// The end of a Play starts the restart timer; its ticks wait while a clip
// plays, then the tune plays again from its start.
TEST_F(MusicTest, AnEndedTuneRestartsAfterTheTimerAndNotDuringAClip) {
  music_.StartMusic(Write("short.mid", ShortMidi()));
  ASSERT_EQ(music_.Mode(), TPlayerMode::Playing) << (log_.empty() ? "" : log_.front());
  {
    // The short tune ends on its own (the dummy driver plays in real time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (music_.Mode() == TPlayerMode::Playing && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      music_.Poll();
    }
    ASSERT_EQ(music_.Mode(), TPlayerMode::Stopped);
    EXPECT_TRUE(music_.RestartTimerRunning());
    EXPECT_TRUE(music_.Notify()) << "the notification is on again";

    now_ += kMusicRestartMs - 1;
    music_.Poll();
    EXPECT_EQ(music_.Mode(), TPlayerMode::Stopped) << "not before the timer's period";
    clipPlaying_ = true;
    for (int tick = 0; tick < 5; ++tick) {
      now_ += kMusicRestartMs;
      music_.Poll();
    }
    EXPECT_EQ(music_.Mode(), TPlayerMode::Stopped) << "the restart waits while a clip plays";
    EXPECT_TRUE(music_.RestartTimerRunning());
    clipPlaying_ = false;
    now_ += kMusicRestartMs;
    music_.Poll();
    EXPECT_EQ(music_.Mode(), TPlayerMode::Playing);
    EXPECT_FALSE(music_.RestartTimerRunning());
  }
  EXPECT_TRUE(log_.empty());
}

// Only a stopped player starts the restart timer when told that a command
// ended; the notification goes on again in every case.
TEST_F(MusicTest, NotifyRestartsOnlyAStoppedTune) {
  struct Row {
    const char* state;
    void (*to)(TMusicPlayer&);
    bool restarts;
  };
  const Row rows[] = {
      {"stopped", [](TMusicPlayer& m) { m.Rewind(); }, true},
      {"playing", [](TMusicPlayer&) {}, false},
      {"paused", [](TMusicPlayer& m) { m.Pause(); }, false},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(music_.Open(kMusic));
    music_.Play();
    row.to(music_);
    music_.SetNotify(false);
    music_.MIDINotify();
    EXPECT_EQ(music_.RestartTimerRunning(), row.restarts) << row.state;
    EXPECT_TRUE(music_.Notify()) << row.state;
    music_.Close();
    EXPECT_FALSE(music_.RestartTimerRunning());
  }
}

// With no sound font, no file or a file that is no music, the game goes on
// silent: one line in the log, and every call does nothing.
TEST_F(MusicTest, FailuresLeaveTheGameSilentWithOneLogLine) {
  struct Row {
    const char* what;
    std::vector<std::filesystem::path> fonts;
    std::string file;  // empty: the build's tune
    std::string bytes;
  };
  const Row rows[] = {
      {"no sound font", {"/nonexistent/font.sf2"}, "", ""},
      {"no file", DefaultSoundFonts(), "missing.mid", ""},
      {"not music", DefaultSoundFonts(), "junk.mid", std::string(300, '\x17')},
      {"a broken MIDI header", DefaultSoundFonts(), "broken.mid", "MThd\x00\x00\x00\x06garbage"},
      {"a track cut short", DefaultSoundFonts(), "cut.mid", ShortMidi().substr(0, 25)},
      {"no track", DefaultSoundFonts(), "notrack.mid", ShortMidi().substr(0, 14)},
  };
  for (const Row& row : rows) {
    log_.clear();
    music_.SetSoundFonts(row.fonts);
    std::filesystem::path file = kMusic;
    if (!row.file.empty()) file = row.bytes.empty() ? dir_ / row.file : Write(row.file, row.bytes);
    music_.StartMusic(file);
    EXPECT_EQ(music_.Mode(), TPlayerMode::NotReady) << row.what;
    EXPECT_EQ(log_.size(), 1u) << row.what;
    music_.Play();
    music_.OnRestore();
    music_.MIDINotify();
    now_ += 1000;
    music_.Poll();
    EXPECT_EQ(music_.Mode(), TPlayerMode::NotReady) << row.what;
    EXPECT_FALSE(Mix_PlayingMusic()) << row.what;
    EXPECT_EQ(log_.size(), 1u) << row.what;
  }
}

// With no sound device the tune stays silent, with one line in the log.
TEST_F(MusicTest, NoSoundDeviceLeavesTheGameSilent) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  music_.StartMusic(kMusic);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(music_.Mode(), TPlayerMode::NotReady);
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_NE(log_[0].find("no sound device"), std::string::npos) << log_[0];
  music_.StartMusic(kMusic);
  EXPECT_EQ(music_.Mode(), TPlayerMode::Playing) << "a later start finds the device";
}

TEST(MusicVolume, SettingStepsToMixerVolume) {
  const std::pair<int, int> rows[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 12}, {10, 58}, {19, 105}, {20, 116}, {99, 116}};
  for (auto [setting, volume] : rows) EXPECT_EQ(MixerVolume(setting), volume) << setting;
}

}  // namespace
}  // namespace zolvane::media
