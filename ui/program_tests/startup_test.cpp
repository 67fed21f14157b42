// The program's start and end as processes see them: one copy at a time,
// every start-up failure with its message and exit status, every way out
// ending in order (the lock and the settings), the settings of one run
// read by the next.
#include <QFile>

#include "ui/program_tests/program_fixture.h"

namespace zolvane::test {
namespace {

TEST(SingleCopy, ASecondCopyIsRefusedWhileTheFirstRuns) {
  THome home("single");
  TGame first(home, {});
  ASSERT_TRUE(AtSplash(first));
  EXPECT_TRUE(fs::exists(home.LockFile()));
  {
    TGame second(home, {});
    EXPECT_EQ(second.WaitExit(), kAlreadyRunning);
    EXPECT_NE(second.Errors().find("Зольван уже запущен."), std::string::npos) << second.Errors();
    EXPECT_EQ(second.Lines(), 0u);  // it never got as far as a window
  }
  // The first goes on, and its lock is still there.
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(fs::exists(home.LockFile()));
  // A copy that died leaves its lock behind; the next copy takes it over.
  first.Signal(SIGKILL);
  EXPECT_EQ(first.WaitExit(), -1);
  EXPECT_TRUE(fs::exists(home.LockFile()));
  TGame third(home, {});
  ASSERT_TRUE(AtSplash(third));
  third.Signal(SIGTERM);
  EXPECT_EQ(third.WaitExit(), 128 + SIGTERM);
  EXPECT_FALSE(fs::exists(home.LockFile()));
}

// A program folder of its own: the program (a hard link, or a copy) and,
// unless told otherwise, a copy of the built data with one file damaged.
fs::path ProgramIn(const THome& home, bool withData, const std::string& damaged) {
  const fs::path bin = home.Root() / "bin";
  fs::create_directories(bin);
  std::error_code ec;
  fs::create_hard_link(ZOLVANE_PROGRAM, bin / "zolvane", ec);
  if (ec) fs::copy_file(ZOLVANE_PROGRAM, bin / "zolvane");
  if (withData) {
    fs::copy(ZOLVANE_TEST_DATA_DIR, bin / "data", fs::copy_options::recursive);
    if (!damaged.empty()) fs::resize_file(bin / "data" / damaged, fs::file_size(bin / "data" / damaged) / 2);
  }
  return bin / "zolvane";
}

struct TFailureRow {
  const char* name;
  bool data;            // the data folder is there
  const char* damaged;  // the data file cut in half
  bool badAi;           // the AI library's block is damaged
  bool pastSplash;      // the failure comes with the game's start-up
  int status;
  const char* message;
  bool network = false;  // a network installation: the game starts from a lobby
};

class StartupFailure : public ::testing::TestWithParam<TFailureRow> {};

TEST_P(StartupFailure, GivesItsMessageAndStatus) {
  const TFailureRow& r = GetParam();
  THome home(r.name);
  TGame::TLaunch launch = r.network ? NetworkLaunch(home) : TGame::TLaunch{};
  if (r.network) home.WriteSettings("multiplay=1\n");
  launch.Program = ProgramIn(home, r.data, r.damaged);
  if (r.badAi) {
    const fs::path block = home.Root() / "ai.block";
    std::ofstream(block, std::ios::binary) << std::string(4096, '\x5a');
    launch.Env["ZOLVANE_AI_BLOCK"] = block.string();
  }
  TGame game(home, launch);
  ASSERT_TRUE(game.Started());
  if (r.pastSplash) {
    ASSERT_TRUE(AtSplash(game));
    game.Send("key Space");
  }
  // No message box waits under the fast switch: the program ends. A
  // network installation ends before its set-up dialog, which would wait
  // for its player (standard input stays open).
  EXPECT_EQ(game.WaitExit(), r.status);
  EXPECT_NE(game.Errors().find(r.message), std::string::npos) << game.Errors();
  if (r.network) {
    EXPECT_FALSE(game.HasLine("PAGE 0", 0));
    EXPECT_NE(LogOf(home).find("Start-up failed"), std::string::npos);
  }
  // Whatever the start-up took is given back, the player's folders kept
  // clean.
  EXPECT_FALSE(fs::exists(home.LockFile()));
  EXPECT_TRUE(FilesIn(home.WorkingFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartupFailure,
    ::testing::Values(
        TFailureRow{"NoDataFolder", false, "", false, false, kNoData, "Не найдены данные игры"},
        TFailureRow{"DamagedPictureArchive", true, "graphics.res", false, false, kDamagedData,
                    "Данные игры повреждены (graphics.res)"},
        TFailureRow{"DamagedEngineData", true, "engine.res", false, true, kDamagedData,
                    "Данные игры повреждены (engine.res)"},
        TFailureRow{"DamagedAiBlock", true, "", true, false, kNoAi, "Не удалось загрузить модуль игроков-компьютеров"},
        TFailureRow{"NetworkNoDataFolder", false, "", false, false, kNoData, "Не найдены данные игры", true},
        TFailureRow{"NetworkDamagedPictureArchive", true, "graphics.res", false, false, kDamagedData,
                    "Данные игры повреждены (graphics.res)", true},
        TFailureRow{"NetworkDamagedEngineData", true, "engine.res", false, false, kDamagedData,
                    "Данные игры повреждены (engine.res)", true},
        TFailureRow{"NetworkDamagedAiBlock", true, "", true, false, kNoAi,
                    "Не удалось загрузить модуль игроков-компьютеров", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- No screen ----------------------------------------------------------------

// A display number no X server has taken on this machine.
std::string DisplayWithoutAServer() {
  for (int n = 90;; ++n)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
      return ":" + std::to_string(n);
}

struct TNoScreenRow {
  const char* name;
  const char* platform;  // QT_QPA_PLATFORM; empty: not set
  bool display;          // DISPLAY names a display without a server (else it is not set)
};

class NoScreen : public ::testing::TestWithParam<TNoScreenRow> {};

TEST_P(NoScreen, EndsWithItsStatusAndLine) {
  const TNoScreenRow& r = GetParam();
  THome home(r.name);
  TGame::TLaunch launch;
  launch.Platform = r.platform;
  launch.Unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
  if (r.display) launch.Display = DisplayWithoutAServer();
  // Without the fast switch: no message box may wait for a click all the same.
  launch.Fast = false;
  TGame game(home, launch);
  ASSERT_TRUE(game.Started());
  EXPECT_EQ(game.WaitExit(), kNoDisplay) << game.Errors();
  EXPECT_NE(game.Errors().find("Зольван: Не удалось открыть экран"), std::string::npos) << game.Errors();
  // It ends before anything else: no lock taken, no state shown.
  EXPECT_FALSE(fs::exists(home.LockFile()));
  EXPECT_EQ(game.Lines(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, NoScreen,
                         ::testing::Values(TNoScreenRow{"NoDisplayAtAll", "", false},
                                           TNoScreenRow{"ADisplayWithoutAServer", "", true},
                                           TNoScreenRow{"X11AskedForWithoutAServer", "xcb", true},
                                           TNoScreenRow{"WaylandOrX11WithNeither", "wayland;xcb", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, WithoutASoundDeviceTheGameRunsSilent) {
  THome home("nosound");
  TGame::TLaunch launch;
  launch.AudioDriver = "no-such-driver";
  TGame game(home, launch);
  ASSERT_TRUE(PastSplash(game));
  EXPECT_NE(game.Errors().find("нет звукового устройства"), std::string::npos) << game.Errors();
  game.Send("key F4 alt");
  EXPECT_EQ(game.WaitExit(), kQuit);
}

// ---- The ways out ---------------------------------------------------------------

enum class EStage { Splash, StartMenu, Pool };
enum class EWay { MenuExit, AltF4, Sigterm, Sigint, Sighup };

struct TWayRow {
  const char* name;
  EStage stage;
  EWay way;
  int status;
};

class QuitPath : public ::testing::TestWithParam<TWayRow> {};

TEST_P(QuitPath, EndsInOrder) {
  const TWayRow& r = GetParam();
  THome home(r.name);
  home.WriteSettings("Pulya=1\n");
  TGame game(home, {});
  std::optional<TState> s = r.stage == EStage::Splash ? AtSplash(game) : PastSplash(game);
  ASSERT_TRUE(s);
  if (r.stage == EStage::Pool) {
    s = ToAPool(game, *s);
    ASSERT_TRUE(s);
  }
  switch (r.way) {
    case EWay::MenuExit: {
      // From the start menu its last button, from a pool the in-game menu's.
      std::string exit = "startbut5";
      if (r.stage == EStage::Pool) {
        game.Send("key Escape");
        s = game.WaitState([](const TState& t) { return t.Idle() && TopIs(t, "gamemenuscene"); });
        ASSERT_TRUE(s);
        exit = "gmexit";
      }
      s = AfterPress(game, *s, exit, [](const TState& t) { return TopIs(t, "smallform"); });
      ASSERT_TRUE(s);
      EXPECT_TRUE(Press(game, *s, "modalbut0"));
      break;
    }
    case EWay::AltF4: game.Send("key F4 alt"); break;
    case EWay::Sigterm: game.Signal(SIGTERM); break;
    case EWay::Sigint: game.Signal(SIGINT); break;
    case EWay::Sighup: game.Signal(SIGHUP); break;
  }
  EXPECT_EQ(game.WaitExit(), r.status) << game.Errors();
  EXPECT_FALSE(fs::exists(home.LockFile()));
  const std::string settings = home.Settings();
  for (const char* value : {"Pulya=1", "musicvolume=5", "soundvolume=5"})
    EXPECT_NE(settings.find(value), std::string::npos) << value << " in " << settings;
  EXPECT_TRUE(FilesIn(home.WorkingFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, QuitPath,
                         ::testing::Values(TWayRow{"MenuExitFromTheStartMenu", EStage::StartMenu, EWay::MenuExit, 0},
                                           TWayRow{"MenuExitDuringAPool", EStage::Pool, EWay::MenuExit, 0},
                                           TWayRow{"AltF4AtTheSplash", EStage::Splash, EWay::AltF4, 0},
                                           TWayRow{"AltF4DuringAPool", EStage::Pool, EWay::AltF4, 0},
                                           TWayRow{"SigtermAtTheSplash", EStage::Splash, EWay::Sigterm, 128 + SIGTERM},
                                           TWayRow{"SigintAtTheStartMenu", EStage::StartMenu, EWay::Sigint,
                                                   128 + SIGINT},
                                           TWayRow{"SigtermDuringAPool", EStage::Pool, EWay::Sigterm, 128 + SIGTERM},
                                           TWayRow{"SighupDuringAPool", EStage::Pool, EWay::Sighup, 128 + SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, WrittenInOneRunAreReadByTheNext) {
  THome home("settings");
  {
    TGame game(home, {});
    auto s = PastSplash(game);
    ASSERT_TRUE(s);
    EXPECT_EQ((*s)["volumes"], "5,5");  // a first run's defaults
    // The settings screen: the sound bar to 12, the music bar to 3.
    s = AfterPress(game, *s, "startbut3", [](const TState& t) { return TopIs(t, "setupscene"); });
    ASSERT_TRUE(s);
    game.Send("click 465 253");
    game.Send("click 375 318");
    s = game.WaitState([](const TState& t) { return t.Idle() && t.Is("volumes", "3,12"); });
    ASSERT_TRUE(s);
    s = AfterPress(game, *s, "setupok", [](const TState& t) { return TopIs(t, "startmenuscene"); });
    ASSERT_TRUE(s);
    // A name typed at the login is kept, whatever the login's outcome.
    s = AfterPress(game, *s, "startbut1", [](const TState& t) { return TopIs(t, "enterscene"); });
    ASSERT_TRUE(s);
    game.Send("type PETR");
    game.Send("key Return");  // on to the password
    game.Send("key Return");
    ASSERT_TRUE(game.WaitState([](const TState& t) { return t.Idle() && TopIs(t, "middleform"); }));
    game.Send("key F4 alt");
    EXPECT_EQ(game.WaitExit(), kQuit);
  }
  const std::string settings = home.Settings();
  for (const char* value : {"musicvolume=3", "soundvolume=12", "lastname=PETR"})
    EXPECT_NE(settings.find(value), std::string::npos) << value << " in " << settings;
  TGame again(home, {});
  auto s = PastSplash(again);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["volumes"], "3,12");
  s = AfterPress(again, *s, "startbut1", [](const TState& t) { return TopIs(t, "enterscene"); });
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["login"], "1:PETR");
  again.Send("key F4 alt");
  EXPECT_EQ(again.WaitExit(), kQuit);
}

}  // namespace
}  // namespace zolvane::test
