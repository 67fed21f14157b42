// A network game's ends as processes see them: a host and a player meet in
// the lobby through their dialogs' own controls and start; then one of them
// leaves, by a signal, by closing the game's window or by Alt+F4. Whichever
// leaves gives back its single-instance lock, writes its settings and tells
// the other, who hears of it as a player leaving cleanly, not as a
// connection lost, and whose program ends in order once the notice that a
// player left is answered.
#include <QThread>

#include <memory>

#include "ui/program_tests/program_fixture.h"

namespace zolvane::test {
namespace {

// How often the text shows in the home's log.
size_t LogCount(const THome& home, const std::string& text) {
  const std::string log = LogOf(home);
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}
// Waits until the text shows in the home's log more often than `before`
// (a guard against a hang, never a measure of speed).
bool LogShows(const THome& home, const std::string& text, size_t before = 0) {
  for (int i = 0; i < 1000; ++i) {
    if (LogCount(home, text) > before) return true;
    QThread::msleep(20);
  }
  ADD_FAILURE() << "the log never showed \"" << text << "\":\n" << LogOf(home);
  return false;
}

// A host and a player, Anna, in homes of their own (and on X servers of
// their own when displays are given), who meet in the lobby with Anna at
// seat A and start the game.
class TTwoMachines {
 public:
  explicit TTwoMachines(const std::string& name, std::string hostDisplay = "", std::string playerDisplay = "")
      : hostHome(name + "-host"), playerHome(name + "-player"), playerDisplay_(std::move(playerDisplay)) {
    hostHome.WriteSettings("multiplay=1\n");
    playerHome.WriteSettings("multiplay=1\n");
    host = std::make_unique<TGame>(hostHome, OnDisplay(NetworkLaunch(hostHome), hostDisplay));
  }
  // False (with the failure noted) when they do not get as far.
  bool Start() {
    const std::optional<std::string> port = HostASession(*host);
    if (!port) return false;
    player = std::make_unique<TGame>(playerHome, OnDisplay(NetworkLaunch(playerHome, *port), playerDisplay_));
    if (!JoinTheSession(*player, "Anna")) return false;
    const size_t seated = host->OutputLines();
    host->Send("seat 1 net Anna");
    return host->WaitLine("SEAT 1 face5 Anna", seated) && StartTheGame(*host) && player->WaitLine("STARTED", 0, 30000);
  }

  THome hostHome, playerHome;
  std::unique_ptr<TGame> host, player;

 private:
  static TGame::TLaunch OnDisplay(TGame::TLaunch launch, const std::string& display) {
    if (!display.empty()) {
      launch.Platform = "xcb";
      launch.Display = display;
    }
    return launch;
  }
  std::string playerDisplay_;
};

enum class ENetWay { Sigterm, Sigint, Sighup, WindowClosed };

struct TNetWayRow {
  const char* name;
  bool hostLeaves;
  ENetWay way;
  int status;
};

class NetworkWayOut : public ::testing::TestWithParam<TNetWayRow> {};

TEST_P(NetworkWayOut, ReleasesTheLockWritesTheSettingsAndTellsTheOther) {
  const TNetWayRow& r = GetParam();
  TTwoMachines m(r.name);
  ASSERT_TRUE(m.Start());
  TGame& leaver = r.hostLeaves ? *m.host : *m.player;
  TGame& other = r.hostLeaves ? *m.player : *m.host;
  const THome& leaverHome = r.hostLeaves ? m.hostHome : m.playerHome;
  const THome& otherHome = r.hostLeaves ? m.playerHome : m.hostHome;
  EXPECT_TRUE(fs::exists(leaverHome.LockFile()));
  switch (r.way) {
    case ENetWay::Sigterm: leaver.Signal(SIGTERM); break;
    case ENetWay::Sigint: leaver.Signal(SIGINT); break;
    case ENetWay::Sighup: leaver.Signal(SIGHUP); break;
    case ENetWay::WindowClosed: leaver.Send("quit"); break;
  }
  EXPECT_EQ(leaver.WaitExit(), r.status) << leaver.Errors();
  EXPECT_FALSE(fs::exists(leaverHome.LockFile()));
  const std::string settings = leaverHome.Settings();
  for (const char* value : {"multiplay=1", "musicvolume=5", "soundvolume=5"})
    EXPECT_NE(settings.find(value), std::string::npos) << value << " in " << settings;
  EXPECT_NE(LogOf(leaverHome).find("Closed with status " + std::to_string(r.status)), std::string::npos);

  // The other was told: its game is over, and the session saw a player
  // leave, not a connection drop.
  ASSERT_TRUE(LogShows(otherHome, "The game is over: a player left"));
  if (r.hostLeaves) EXPECT_TRUE(LogShows(otherHome, "the host closed the session"));
  else EXPECT_EQ(LogOf(otherHome).find("dropped player"), std::string::npos) << LogOf(otherHome);
  // Its notice is up; closing its window ends it in order too.
  EXPECT_TRUE(other.Running());
  other.Send("quit");
  EXPECT_EQ(other.WaitExit(), kQuit) << other.Errors();
  EXPECT_FALSE(fs::exists(otherHome.LockFile()));
  for (const THome* h : {&m.hostHome, &m.playerHome}) EXPECT_TRUE(FilesIn(h->WorkingFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, NetworkWayOut,
                         ::testing::Values(TNetWayRow{"HostSigterm", true, ENetWay::Sigterm, 128 + SIGTERM},
                                           TNetWayRow{"HostSigint", true, ENetWay::Sigint, 128 + SIGINT},
                                           TNetWayRow{"HostSighup", true, ENetWay::Sighup, 128 + SIGHUP},
                                           TNetWayRow{"HostClosesTheWindow", true, ENetWay::WindowClosed, kQuit},
                                           TNetWayRow{"PlayerSigterm", false, ENetWay::Sigterm, 128 + SIGTERM},
                                           TNetWayRow{"PlayerSigint", false, ENetWay::Sigint, 128 + SIGINT},
                                           TNetWayRow{"PlayerSighup", false, ENetWay::Sighup, 128 + SIGHUP},
                                           TNetWayRow{"PlayerClosesTheWindow", false, ENetWay::WindowClosed, kQuit}),
                         [](const auto& info) { return std::string(info.param.name); });

// Through real X servers, one for each machine, with real keys and clicks:
// the one who leaves presses Alt+F4 or leaves from the in-game menu; the
// other answers the notice with Escape. (A player may open the in-game menu
// only on its own turn, which a client waits for; the menu's way out is the
// same on both, so the host shows it.)
enum class EPlayerWay { AltF4, MenuExit, MenuLeave };

struct TPlayerWayRow {
  const char* name;
  bool hostLeaves;
  EPlayerWay way;
};

// Where the engine data puts the in-game menu's "Покинуть партию" and
// "Выход", and the Yes of the question that follows, on the 800 x 600 screen.
constexpr int kMenuX = 400, kMenuLeaveY = 321, kMenuExitY = 505, kYesX = 318, kYesY = 355;

class NetworkPlayerOut : public ::testing::TestWithParam<TPlayerWayRow> {};

TEST_P(NetworkPlayerOut, EndsOneAndTheNoticeTheOther) {
  const TPlayerWayRow& r = GetParam();
  const bool hostLeaves = r.hostLeaves;
  for (const char* tool : {"Xvfb", "xdotool"})
    if (Tool(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  TXServer hostX, playerX;
  ASSERT_FALSE(hostX.Display().empty() || playerX.Display().empty()) << "Xvfb did not start";
  TTwoMachines m(r.name, hostX.Display(), playerX.Display());
  ASSERT_TRUE(m.Start());
  TGame& leaver = hostLeaves ? *m.host : *m.player;
  TGame& other = hostLeaves ? *m.player : *m.host;
  const THome& leaverHome = hostLeaves ? m.hostHome : m.playerHome;
  const THome& otherHome = hostLeaves ? m.playerHome : m.hostHome;
  TXServer& leaverX = hostLeaves ? hostX : playerX;
  TXServer& otherX = hostLeaves ? playerX : hostX;
  if (r.way == EPlayerWay::AltF4) {
    leaverX.Key("alt+F4");
  } else {
    // The in-game menu (once its pictures are loaded), its button and the
    // question's Yes.
    const size_t menus = LogCount(leaverHome, "gamemenufon");
    leaverX.Key("Escape");
    ASSERT_TRUE(LogShows(leaverHome, "gamemenufon", menus));
    QThread::msleep(300);
    leaverX.Click(kMenuX, r.way == EPlayerWay::MenuExit ? kMenuExitY : kMenuLeaveY);
    QThread::msleep(300);
    leaverX.Click(kYesX, kYesY);
  }
  EXPECT_EQ(leaver.WaitExit(), kQuit) << leaver.Errors();
  EXPECT_FALSE(fs::exists(leaverHome.LockFile()));
  const std::string settings = leaverHome.Settings();
  for (const char* value : {"musicvolume=5", "soundvolume=5"})
    EXPECT_NE(settings.find(value), std::string::npos) << value << " in " << settings;

  ASSERT_TRUE(LogShows(otherHome, "The game is over: a player left"));
  EXPECT_EQ(LogOf(otherHome).find("dropped player"), std::string::npos);
  otherX.Key("Escape");
  EXPECT_EQ(other.WaitExit(), kQuit) << other.Errors();
  EXPECT_FALSE(fs::exists(otherHome.LockFile()));
  EXPECT_NE(otherHome.Settings().find("musicvolume=5"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Rows, NetworkPlayerOut,
                         ::testing::Values(TPlayerWayRow{"HostAltF4", true, EPlayerWay::AltF4},
                                           TPlayerWayRow{"PlayerAltF4", false, EPlayerWay::AltF4},
                                           TPlayerWayRow{"HostMenuExit", true, EPlayerWay::MenuExit},
                                           TPlayerWayRow{"HostMenuLeave", true, EPlayerWay::MenuLeave}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::test
