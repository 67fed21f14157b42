// A network game's ends as processes see them: a host and a player meet in
// the lobby through their dialogs' own controls and start; then one of them
// leaves, by a signal, by closing the game's window or by Alt+F4. Whichever
// leaves gives back its single-instance lock, writes its settings and tells
// the other, who hears of it as a player leaving cleanly, not as a
// connection lost, and whose program ends in order once the notice that a
// player left is answered.
#include <QThread>

#include <csignal>

#include <memory>

#include "ui/program_tests/program_fixture.h"
#include "ui/program_tests/screenshots.h"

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
// seat A and start the game; with reportState both report their state.
class TTwoMachines {
 public:
  explicit TTwoMachines(const std::string& name, std::string hostDisplay = "", std::string playerDisplay = "",
                        bool reportState = false)
      : hostHome(name + "-host"),
        playerHome(name + "-player"),
        playerDisplay_(std::move(playerDisplay)),
        reportState_(reportState) {
    hostHome.WriteSettings("multiplay=1\n");
    playerHome.WriteSettings("multiplay=1\n");
    host = std::make_unique<TGame>(hostHome, Launch(NetworkLaunch(hostHome), hostDisplay));
  }
  // False (with the failure noted) when they do not get as far.
  bool Start() {
    const std::optional<std::string> port = HostASession(*host);
    if (!port) return false;
    player = std::make_unique<TGame>(playerHome, Launch(NetworkLaunch(playerHome, *port), playerDisplay_));
    if (!JoinTheSession(*player, "Anna")) return false;
    const size_t seated = host->OutputLines();
    host->Send("seat 1 net Anna");
    return host->WaitLine("SEAT 1 face5 Anna", seated) && StartTheGame(*host) && player->WaitLine("STARTED", 0, 30000);
  }

  THome hostHome, playerHome;
  std::unique_ptr<TGame> host, player;

 private:
  TGame::TLaunch Launch(TGame::TLaunch launch, const std::string& display) const {
    if (!display.empty()) {
      launch.Platform = "xcb";
      launch.Display = display;
    }
    if (reportState_) launch.Args.push_back("--report-state");
    return launch;
  }
  std::string playerDisplay_;
  bool reportState_ = false;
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

// The notice that a player left takes the place of whatever its player has
// up, whole. On a real X server the watcher opens the in-game menu and one
// of its forms or screens with real keys and clicks, and the other machine
// is killed: the notice's screen is the one the same notice shows when
// nothing was up, to a few pixels, and its own OK ends the program. The
// host sees a client go, and a client the host.
struct TNoticeRow {
  const char* name;
  bool hostWatches;
};

class NoticeOverTheMenu : public ::testing::TestWithParam<TNoticeRow> {};

// What the watcher has up when the other goes: the in-game menu's button
// it pressed and the scene that shows then; no button: nothing up.
struct TUnderNotice {
  const char* button;
  const char* shows;
};

// One game to the notice on the watcher's X server: the notice's screen
// (null when the game did not get that far, with the failure noted).
QImage NoticeScreen(const TNoticeRow& row, const TUnderNotice& under) {
  TXServer x;
  if (x.Display().empty()) {
    ADD_FAILURE() << "Xvfb did not start";
    return {};
  }
  const std::string name = std::string(row.name) + "-" + (under.button ? under.button : "plain");
  const std::string hostX = row.hostWatches ? x.Display() : "", playerX = row.hostWatches ? "" : x.Display();
  TTwoMachines m(name, hostX, playerX, true);
  if (!m.Start()) return {};
  TGame& watcher = row.hostWatches ? *m.host : *m.player;
  TGame& leaver = row.hostWatches ? *m.player : *m.host;
  std::optional<TState> s = watcher.WaitState(
      [](const TState& t) { return t.Idle() && t.Is("running", "1") && t.Is("menu", "0") && t["form"].empty(); },
      30000);
  if (!s) return {};
  if (under.button) {
    x.Key("Escape");
    s = watcher.WaitState([](const TState& t) { return t.Idle() && TopIs(t, "gamemenuscene"); });
    const std::optional<std::pair<int, int>> at = s ? ButtonCentre(*s, under.button) : std::nullopt;
    if (!at) {
      ADD_FAILURE() << "no in-game menu with its button " << under.button;
      return {};
    }
    x.Click(at->first, at->second);
    if (!watcher.WaitState([&](const TState& t) { return t.Idle() && TopIs(t, under.shows); })) return {};
  }
  // The pointer off every button, so that none is lit.
  x.Xdo({"mousemove", "0", "0"});
  leaver.Signal(SIGKILL);
  s = watcher.WaitState([](const TState& t) { return t.Idle() && t.Is("form", "ИГРА_ПРЕРВАНА"); }, 30000);
  if (!s) return {};
  // The screen once it stands still.
  QImage shot = x.Screenshot();
  for (int i = 0; i < 50; ++i) {
    QThread::msleep(100);
    const QImage next = x.Screenshot();
    if (next == shot) break;
    shot = next;
  }
  const std::optional<std::pair<int, int>> ok = ButtonCentre(*s, "modalbut2");
  if (!ok) {
    ADD_FAILURE() << "the notice has no OK: " << s->Line;
    return {};
  }
  x.Click(ok->first, ok->second);
  EXPECT_EQ(watcher.WaitExit(), kQuit) << "the notice's OK ends the program\n" << watcher.Errors();
  return shot;
}

TEST_P(NoticeOverTheMenu, ShowsTheNoticeAsItShowsWithNothingUp) {
  const TNoticeRow& row = GetParam();
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (Tool(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
  const QImage plain = NoticeScreen(row, {nullptr, nullptr});
  ASSERT_FALSE(plain.isNull());
  // The about box (its picture), the exit question (its colours), the
  // leave question, and the settings and the records reached from the menu.
  const TUnderNotice unders[] = {{"gmabout", "bigform"},
                                 {"gmexit", "smallform"},
                                 {"gmleave", "smallform"},
                                 {"gmsetup", "setupscene"},
                                 {"gmrecords", "recordscene"}};
  for (const TUnderNotice& under : unders) {
    const QImage shot = NoticeScreen(row, under);
    ASSERT_FALSE(shot.isNull()) << under.button;
    ASSERT_EQ(shot.size(), plain.size());
    QImage diff(plain.size(), QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) {
        const bool near = Near(plain.pixel(x, y), shot.pixel(x, y), 8);
        differing += near ? 0 : 1;
        diff.setPixel(x, y, near ? qRgb(0, 0, 0) : qRgb(255, 0, 0));
      }
    EXPECT_LE(differing, 20) << "pixels where the notice over " << under.shows << " (" << under.button
                             << ") differs from the one over nothing";
    if (differing <= 20) continue;
    const fs::path shots = fs::path(ZOLVANE_TEST_DATA_DIR).parent_path() / "e2e-shots";
    fs::create_directories(shots);
    const std::string stem = std::string(row.name) + "-" + under.button;
    for (const auto& [image, kind] : {std::pair{&plain, "plain"}, {&shot, "over"}, {&diff, "diff"}})
      image->save(QString::fromStdString((shots / (stem + "-" + kind + ".png")).string()));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, NoticeOverTheMenu,
                         ::testing::Values(TNoticeRow{"TheHostWhenAClientGoes", true},
                                           TNoticeRow{"AClientWhenTheHostGoes", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::test
