// A network game's ends as processes see them: a host and a player meet in
// the lobby through their dialogs' own controls and start; then one of them
// leaves, by a signal, by closing the game's window or by Alt+F4. Whichever
// leaves gives back its single-instance lock, writes its settings and tells
// the other, who hears of it as a player leaving cleanly, not as a
// connection lost, and whose program ends in order once the notice that a
// player left is answered.
#include <QThread>

#include "ui/program_tests/program_fixture.h"

namespace zolvane::test {
namespace {

// Waits until the text shows in the home's log (a guard against a hang,
// never a measure of speed).
bool LogShows(const THome& home, const std::string& text) {
  for (int i = 0; i < 1000; ++i) {
    if (LogOf(home).find(text) != std::string::npos) return true;
    QThread::msleep(20);
  }
  ADD_FAILURE() << "the log never showed \"" << text << "\":\n" << LogOf(home);
  return false;
}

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
  THome hostHome(std::string(r.name) + "-host"), playerHome(std::string(r.name) + "-player");
  hostHome.WriteSettings("multiplay=1\n");
  playerHome.WriteSettings("multiplay=1\n");
  TGame host(hostHome, NetworkLaunch(hostHome));
  const std::optional<std::string> port = HostASession(host);
  ASSERT_TRUE(port);
  TGame player(playerHome, NetworkLaunch(playerHome, *port));
  ASSERT_TRUE(JoinTheSession(player, "Anna"));
  const size_t seated = host.OutputLines();
  host.Send("seat 1 net Anna");
  ASSERT_TRUE(host.WaitLine("SEAT 1 face5 Anna", seated));
  ASSERT_TRUE(StartTheGame(host));
  ASSERT_TRUE(player.WaitLine("STARTED", 0, 30000));

  TGame& leaver = r.hostLeaves ? host : player;
  TGame& other = r.hostLeaves ? player : host;
  const THome& leaverHome = r.hostLeaves ? hostHome : playerHome;
  const THome& otherHome = r.hostLeaves ? playerHome : hostHome;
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
  for (const THome* h : {&hostHome, &playerHome}) EXPECT_TRUE(FilesIn(h->WorkingFolder()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NetworkWayOut,
    ::testing::Values(TNetWayRow{"HostSigterm", true, ENetWay::Sigterm, 128 + SIGTERM},
                      TNetWayRow{"HostSigint", true, ENetWay::Sigint, 128 + SIGINT},
                      TNetWayRow{"HostSighup", true, ENetWay::Sighup, 128 + SIGHUP},
                      TNetWayRow{"HostClosesTheWindow", true, ENetWay::WindowClosed, kQuit},
                      TNetWayRow{"PlayerSigterm", false, ENetWay::Sigterm, 128 + SIGTERM},
                      TNetWayRow{"PlayerSigint", false, ENetWay::Sigint, 128 + SIGINT},
                      TNetWayRow{"PlayerSighup", false, ENetWay::Sighup, 128 + SIGHUP},
                      TNetWayRow{"PlayerClosesTheWindow", false, ENetWay::WindowClosed, kQuit}),
    [](const auto& info) { return std::string(info.param.name); });

// Through real X servers, one for each machine, with real keys: the one
// who leaves presses Alt+F4; the other answers the notice with Escape.
class NetworkKeysOut : public ::testing::TestWithParam<bool> {};

TEST_P(NetworkKeysOut, AltF4EndsOneAndTheNoticeTheOther) {
  const bool hostLeaves = GetParam();
  for (const char* tool : {"Xvfb", "xdotool"})
    if (Tool(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  TXServer hostX, playerX;
  ASSERT_FALSE(hostX.Display().empty() || playerX.Display().empty()) << "Xvfb did not start";
  const std::string name = hostLeaves ? "keys-host-leaves" : "keys-player-leaves";
  THome hostHome(name + "-host"), playerHome(name + "-player");
  hostHome.WriteSettings("multiplay=1\n");
  playerHome.WriteSettings("multiplay=1\n");
  TGame::TLaunch hostLaunch = NetworkLaunch(hostHome);
  hostLaunch.Platform = "xcb";
  hostLaunch.Display = hostX.Display();
  TGame host(hostHome, hostLaunch);
  const std::optional<std::string> port = HostASession(host);
  ASSERT_TRUE(port);
  TGame::TLaunch playerLaunch = NetworkLaunch(playerHome, *port);
  playerLaunch.Platform = "xcb";
  playerLaunch.Display = playerX.Display();
  TGame player(playerHome, playerLaunch);
  ASSERT_TRUE(JoinTheSession(player, "Anna"));
  const size_t seated = host.OutputLines();
  host.Send("seat 1 net Anna");
  ASSERT_TRUE(host.WaitLine("SEAT 1 face5 Anna", seated));
  ASSERT_TRUE(StartTheGame(host));
  ASSERT_TRUE(player.WaitLine("STARTED", 0, 30000));

  TGame& leaver = hostLeaves ? host : player;
  TGame& other = hostLeaves ? player : host;
  const THome& leaverHome = hostLeaves ? hostHome : playerHome;
  const THome& otherHome = hostLeaves ? playerHome : hostHome;
  TXServer& leaverX = hostLeaves ? hostX : playerX;
  TXServer& otherX = hostLeaves ? playerX : hostX;
  leaverX.Key("alt+F4");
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

INSTANTIATE_TEST_SUITE_P(Rows, NetworkKeysOut, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "HostLeaves" : "PlayerLeaves"); });

}  // namespace
}  // namespace zolvane::test
