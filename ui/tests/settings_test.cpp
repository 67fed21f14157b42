// The settings: values written and read back, every value checked when it is
// read (a hand-edited file cannot reach the game out of range), and the
// volumes and the last name that the screens keep in them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/cp1251.h"
#include "base/tests/temp_dir.h"
#include "media/media_log.h"
#include "ui/reaction_screen.h"
#include "ui/settings.h"
#include "ui/tests/command_fixture.h"

namespace zolvane {
namespace {

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    file = dir.Path() / "zolvane.ini";
  }
  void Write(const std::string& text) { std::ofstream(file) << "[General]\n" << text; }
  test::TempDir dir{"zolvane-settings"};
  std::filesystem::path file;
};

TEST_F(SettingsFile, NoSettingsGiveTheDefaultsAndNoClips) {
  TSettingsStore store(file);
  const TStoredSettings s = store.Read();
  EXPECT_FALSE(s.KeyExists);
  EXPECT_EQ(s.PoolSize, 10);
  EXPECT_EQ(s.VideoFreq, 0);
  EXPECT_EQ(s.MusicVolume, 5);
  EXPECT_EQ(s.SoundVolume, 5);
  EXPECT_EQ(s.LastName, "");
  EXPECT_FALSE(s.NetGame);
  EXPECT_EQ(s.Options[9], 1);
}

TEST_F(SettingsFile, WrittenValuesReadBack) {
  {
    TSettingsStore store(file);
    store.WriteInt("musicvolume", 17);
    store.WriteInt("soundvolume", 0);
    store.WriteString("lastname", ToCp1251("Иван, 2-й"));
  }
  TSettingsStore again(file);
  const TStoredSettings s = again.Read();
  EXPECT_TRUE(s.KeyExists);
  EXPECT_EQ(s.MusicVolume, 17);
  EXPECT_EQ(s.SoundVolume, 0);
  EXPECT_EQ(s.LastName, ToCp1251("Иван, 2-й"));
  // Settings that exist without the clip frequency play every clip.
  EXPECT_EQ(s.VideoFreq, 100);
}

// A value that cannot be put on disk is noted in the log; the game goes on.
TEST_F(SettingsFile, AWriteThatCannotBeSavedIsNoted) {
  const std::filesystem::path blocker = dir.Path() / "blocker";
  std::ofstream(blocker) << "not a folder";
  std::vector<std::string> log;
  media::SetLogSink([&](std::string_view line) { log.emplace_back(line); });
  {
    TSettingsStore good(file);
    good.WriteInt("soundvolume", 7);
    good.WriteString("lastname", ToCp1251("Иван"));
  }
  EXPECT_TRUE(log.empty());
  {
    TSettingsStore blocked(blocker / "zolvane.ini");
    blocked.WriteInt("soundvolume", 7);
    blocked.WriteString("lastname", ToCp1251("Иван"));
    // The folder can be made after all: what is saved from then on is not
    // noted as lost.
    std::filesystem::remove(blocker);
    std::filesystem::create_directory(blocker);
    blocked.WriteInt("musicvolume", 3);
    EXPECT_EQ(TSettingsStore(blocker / "zolvane.ini").ReadInt("musicvolume"), 3);
  }
  media::LogDiscard();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("Settings: \"soundvolume\" could not be saved to ", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind("Settings: \"lastname\" could not be saved to ", 0), 0u) << log[1];
  EXPECT_EQ(TSettingsStore(file).ReadInt("soundvolume"), 7);
}

struct ValueRow {
  const char* name;
  const char* file;
  int32_t TStoredSettings::*field;
  int32_t want;
};

class StoredValue : public SettingsFile, public ::testing::WithParamInterface<ValueRow> {};

TEST_P(StoredValue, IsCheckedWhenRead) {
  Write(GetParam().file);
  TSettingsStore store(file);
  EXPECT_EQ(store.Read().*GetParam().field, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredValue,
    ::testing::Values(ValueRow{"PoolAsStored", "Pulya=3\n", &TStoredSettings::PoolSize, 3},
                      ValueRow{"PoolZero", "Pulya=0\n", &TStoredSettings::PoolSize, 1},
                      ValueRow{"PoolHuge", "Pulya=100000\n", &TStoredSettings::PoolSize, 250},
                      ValueRow{"PoolNotANumber", "Pulya=ten\n", &TStoredSettings::PoolSize, 10},
                      ValueRow{"PoolMissing", "opt1=1\n", &TStoredSettings::PoolSize, 10},
                      ValueRow{"ClipsTooOften", "VideoFreq=250\n", &TStoredSettings::VideoFreq, 100},
                      ValueRow{"ClipsNegative", "VideoFreq=-5\n", &TStoredSettings::VideoFreq, 0},
                      ValueRow{"ClipsAsStored", "VideoFreq=40\n", &TStoredSettings::VideoFreq, 40},
                      ValueRow{"MusicTooLoud", "musicvolume=25\n", &TStoredSettings::MusicVolume, 20},
                      ValueRow{"SoundBelowZero", "soundvolume=-3\n", &TStoredSettings::SoundVolume, 0},
                      ValueRow{"SoundNotANumber", "soundvolume=loud\n", &TStoredSettings::SoundVolume, 5},
                      ValueRow{"SoundAList", "soundvolume=\"1,2\"\n", &TStoredSettings::SoundVolume, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, OptionsReadAsSwitches) {
  Write("opt1=7\nopt2=0\nopt4=1\nopt10=0\nmultiplay=2\nuseres=1\n");
  const TStoredSettings single = TSettingsStore(file).Read();
  EXPECT_FALSE(single.NetGame);  // only 1 means a network installation
  EXPECT_EQ(single.Options[0], 1);
  EXPECT_EQ(single.Options[1], 0);
  EXPECT_EQ(single.Options[3], 1);  // videos on
  EXPECT_EQ(single.Options[9], 1);  // sound always on
  EXPECT_EQ(single.UseRes, 1);
  Write("opt4=1\nmultiplay=1\n");
  const TStoredSettings net = TSettingsStore(file).Read();
  EXPECT_TRUE(net.NetGame);
  EXPECT_EQ(net.Options[3], 0);  // no clips in a network game
}

// ---- The screens' volumes and the last name -------------------------------------------

using VolumeTest = test::CommandFixture;

TEST_F(VolumeTest, VolumesAreElevenStepsOfTheLevel) {
  const std::pair<int, uint16_t> rows[] = {{0, 0},      {1, 0},      {2, 5957},   {18, 53613},
                                           {19, 53613}, {20, 59570}, {25, 59570}, {-4, 0}};
  for (auto [setting, level] : rows) EXPECT_EQ(TScreen::VolumeLevel(setting), level) << setting;
}

TEST_F(VolumeTest, SavedVolumesReachTheMusicAndTheSettings) {
  std::vector<uint16_t> music;
  screen->MusicVolumeHook = [&](uint16_t level) { music.push_back(level); };
  screen->StateForTests().MusicVolume = 7;
  screen->SaveMusicVolume();
  screen->StateForTests().SoundVolume = 30;  // out of range: kept to the top
  screen->SaveSoundVolume();
  EXPECT_EQ(music, std::vector<uint16_t>{3 * 5957});
  EXPECT_EQ(screen->StateForTests().SoundVolume, 20);
  const TStoredSettings s = TSettingsStore(settingsFile).Read();
  EXPECT_EQ(s.MusicVolume, 7);
  EXPECT_EQ(s.SoundVolume, 20);
}

// A click on a volume bar of the settings screen is applied and kept.
TEST_F(VolumeTest, AClickOnABarKeepsTheVolume) {
  game.Flags.GameReady = 1;
  game.SceneStack = {"startscene", "setupscene"};
  screen->Scenes().LoadScenePictures();
  screen->StateForTests().SetupShown = true;
  std::vector<uint16_t> music;
  screen->MusicVolumeHook = [&](uint16_t level) { music.push_back(level); };
  screen->SceneMouseDown(345 + 80, 318, true);  // music bar, step 8
  screen->SceneMouseUp(345 + 80, 318, true);
  screen->SceneMouseDown(345 + 150, 250, true);  // sound bar, step 15
  screen->SceneMouseUp(345 + 150, 250, true);
  EXPECT_EQ(music, std::vector<uint16_t>{4 * 5957});
  const TStoredSettings s = TSettingsStore(settingsFile).Read();
  EXPECT_EQ(s.MusicVolume, 8);
  EXPECT_EQ(s.SoundVolume, 15);
}

// The sounds given up for a clip and taken back after it: both times the
// sound and the music take the levels of the settings.
TEST_F(VolumeTest, AClipIsFramedByTheSettingsLevels) {
  TScreenReactions faces(*screen, nullptr);
  std::vector<uint16_t> music;
  screen->MusicVolumeHook = [&](uint16_t level) { music.push_back(level); };
  const struct {
    const char* when;
    std::function<void()> step;
    int32_t musicSetting, soundSetting;
    uint16_t musicLevel;
    int mixer;  // the level's share of the mixer's 128
  } rows[] = {
      {"before the clip", [&] { faces.ReleaseSounds(); }, 10, 2, 5 * 5957, 11},
      {"after the clip", [&] { faces.RestoreSounds(); }, 4, 20, 2 * 5957, 116},
  };
  for (const auto& r : rows) {
    music.clear();
    media.SetWaveVolume(32768, 32768);  // whatever the sounds had before
    screen->StateForTests().MusicVolume = r.musicSetting;
    screen->StateForTests().SoundVolume = r.soundSetting;
    r.step();
    EXPECT_EQ(music, std::vector<uint16_t>{r.musicLevel}) << r.when;
    EXPECT_EQ(media.WaveMixerVolume(), r.mixer) << r.when;
  }
}

TEST_F(VolumeTest, TheSoundSamplePlaysOnTheSettingsScreenOnly) {
  media.Res.CloseResFile();
  media.Res.OpenResFile("sounds.res");
  media.LoadSound("snd\\snd3");
  media.Res.CloseResFile();
  media.Res.OpenResFile("graphics.res");
  media::TVDWave* sample = media.FindSound("snd\\snd3");
  if (!sample || !sample->Buffer) GTEST_SKIP() << "no sound device";
  PutUp({"startscene", "startmenuscene"});
  screen->SaveSoundVolume();
  EXPECT_FALSE(sample->Playing());
  PutUp({"startscene", "setupscene"});
  screen->SaveSoundVolume();
  EXPECT_TRUE(sample->Playing());
}

TEST_F(VolumeTest, TheLastNameIsEmptyUntilSaved) {
  EXPECT_EQ(screen->LoadLastName(), "");
  screen->SaveLastName(ToCp1251("Пётр"));
  EXPECT_EQ(screen->LoadLastName(), ToCp1251("Пётр"));
  EXPECT_EQ(TSettingsStore(settingsFile).Read().LastName, ToCp1251("Пётр"));
}

}  // namespace
}  // namespace zolvane
