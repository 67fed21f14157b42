// The whole game as a player plays it, through a real X server: the intro,
// the start menu, joining the club and logging in by typing, the chooser,
// a pool of size 1 played with the mouse (bids, whists, cards, the sheet's
// OK), a switch to another program and back, a deal snapshot by its key,
// the settlement, and the quit from the menu. Each stage's screenshot shows
// the scene's own picture where the scene leaves it uncovered; afterwards
// the lock is gone and the player's files and settings are there.
//
// The test needs Xvfb, xdotool, ImageMagick's import and xlogo (another
// program's window to switch to); without them it skips itself.
#include <sys/stat.h>

#include <iostream>

#include "ui/program_tests/program_fixture.h"
#include "ui/program_tests/screenshots.h"

namespace zolvane::test {
namespace {

// Where the scenes' pictures lie on the screen (the engine data's places).
const QRect kScreen(0, 0, 800, 600);
const QPoint kStartMenuAt(240, 196);
const QPoint kSheetAt(264, 106);
// The scenes' full-screen pictures: the splash, the start screen, the
// chooser's first page and the table.
const std::vector<std::string> kBackdrops{"bmp\\bg\\zastavka", "bmp\\bg\\startfon", "bmp\\bg\\choosefon0",
                                          "bmp\\bg\\mainfon"};

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import", "xlogo"})
      if (Tool(tool).empty()) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh installs it)";
    x = std::make_unique<TXServer>();
    ASSERT_FALSE(x->Display().empty()) << "Xvfb did not start";
    shots = fs::path(ZOLVANE_TEST_DATA_DIR).parent_path() / "e2e-shots";
    fs::create_directories(shots);
  }
  // A screenshot, kept beside the build for a look.
  QImage Shot(const std::string& name) {
    QImage image = x->Screenshot();
    image.save(QString::fromStdString((shots / (name + ".png")).string()));
    return image;
  }
  void Click(const TState& s, const std::string& button) {
    const auto c = ButtonCentre(s, button);
    ASSERT_TRUE(c) << "no button " << button << " in " << s.Line;
    x->Click(c->first, c->second);
  }
  // Clicks a button and waits for the screen it leads to.
  std::optional<TState> ClickTo(TGame& g, const TState& s, const std::string& button,
                                const std::function<bool(const TState&)>& then) {
    const size_t n = g.Lines();
    Click(s, button);
    return g.WaitState([&](const TState& t) { return t.Idle() && then(t); }, 15000, n);
  }

  std::unique_ptr<TXServer> x;
  fs::path shots;
};

TEST_F(PlayTest, APoolPlayedWithTheMouseAndTheKeys) {
  THome home("play");
  home.WriteSettings("Pulya=1\n");
  TGame::TLaunch launch;
  launch.Platform = "xcb";
  launch.Display = x->Display();
  launch.Seed = "1";
  TGame game(home, launch);
  TPictures pictures(ZOLVANE_TEST_DATA_DIR);

  // The splash waits for the player.
  auto s = AtSplash(game);
  ASSERT_TRUE(s);
  EXPECT_GT(Showing(Shot("01-splash"), pictures.Get("bmp\\bg\\zastavka"), {0, 0}, kScreen), 0.99);
  x->Key("space");

  // The start menu over the start screen.
  s = AtStartMenu(game);
  ASSERT_TRUE(s);
  {
    const QImage shot = Shot("02-start-menu");
    const QImage& menu = pictures.Get("bmp\\bg\\startmenufon");
    const QRect panel(kStartMenuAt, menu.size());
    EXPECT_GT(Showing(shot, pictures.Get("bmp\\bg\\startfon"), {0, 0}, kScreen, {panel}), 0.99);
    std::vector<QRect> buttons;
    for (const auto& [name, b] : s->Buttons()) buttons.emplace_back(b.X, b.Y, b.W, b.H);
    EXPECT_GT(Showing(shot, menu, kStartMenuAt, panel, buttons), 0.9);
  }

  // Joining the club: the name and the password typed.
  s = ClickTo(game, *s, "startbut0", [](const TState& t) { return TopIs(t, "enterscene"); });
  ASSERT_TRUE(s);
  x->Type("ivan");
  x->Key("Tab");
  x->Type("pw12");
  x->Key("Return");
  s = game.WaitState([](const TState& t) { return t.Idle() && TopIs(t, "smallform"); });
  ASSERT_TRUE(s);
  Shot("03-registered");
  s = ClickTo(game, *s, "modalbut2", [](const TState& t) { return TopIs(t, "startmenuscene"); });
  ASSERT_TRUE(s);

  // A new game: not "go on as IVAN", but a login typed afresh over the
  // name the login scene remembers.
  s = ClickTo(game, *s, "startbut1", [](const TState& t) { return TopIs(t, "smallform"); });
  ASSERT_TRUE(s);
  s = ClickTo(game, *s, "modalbut1", [](const TState& t) { return TopIs(t, "enterscene"); });
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["login"], "1:IVAN");
  Shot("04-login");
  x->Xdo({"key", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
  ASSERT_TRUE(game.WaitState([](const TState& t) { return t.Is("login", "1:"); }));
  x->Type("ivan");
  x->Key("Return");
  x->Type("pw12");
  x->Key("Return");
  s = game.WaitState([](const TState& t) { return t.Idle() && t.Is("stack", "choosescene"); });
  ASSERT_TRUE(s);
  {
    const auto [scene, margin] = MostShown(pictures, Shot("05-chooser"), kBackdrops);
    EXPECT_EQ(scene, "bmp\\bg\\choosefon0");
    EXPECT_GT(margin, 0.15);
  }

  // Two opponents, and the pool.
  s = ClickTo(game, *s, "chok", [](const TState& t) { return t.Is("page", "2"); });
  ASSERT_TRUE(s);
  s = ClickTo(game, *s, "chok", [](const TState& t) { return t.Is("running", "1"); });
  ASSERT_TRUE(s);

  // The player passes in the auction, whists when asked, plays open as the
  // lone whister, leaves the offer dialog, plays the first card it may and
  // answers every form and sheet with their first button.
  bool dealSeen = false, switched = false, snapshot = false, settlementSeen = false;
  std::string acted;
  auto actedAt = std::chrono::steady_clock::now();
  int moves = 0;
  for (; moves < 600; ++moves) {
    s = game.WaitState(
        [&](const TState& t) {
          // A fresh moment, or the last move seemingly lost: look again.
          return t.Idle() &&
                 (Moment(t) != acted || std::chrono::steady_clock::now() - actedAt > std::chrono::milliseconds(1500));
        },
        20000);
    ASSERT_TRUE(s);
    if (Moment(*s) == acted) {
      // The move seems lost. A slow program (the sanitizers' build on a busy
      // machine) may only not have come to it: the program is asked where
      // it stands once it hands events on again, and the move is made again
      // only if it still stands there, so that a late click's next screen
      // never takes the repeated one.
      const size_t n = game.Lines();
      game.Send("state");
      s = game.WaitState([](const TState&) { return true; }, 20000, n);
      ASSERT_TRUE(s);
      if (!s->Idle() || Moment(*s) != acted) continue;
    }
    if (s->Is("stack", "startscene,startmenuscene") && s->Is("running", "0")) break;
    acted = Moment(*s);
    actedAt = std::chrono::steady_clock::now();
    const std::string top = s->Top();
    const auto cards = s->Cards();
    if (top == "pylascene" && s->Is("settle", "1") && !settlementSeen) {
      settlementSeen = true;
      const QImage shot = Shot("08-settlement");
      const QImage& sheet = pictures.Get("bmp\\bg\\pylafon");
      const QRect onScreen(kSheetAt, sheet.size());
      EXPECT_GT(Showing(shot, sheet, kSheetAt, onScreen), 0.9);
      EXPECT_EQ(MostShown(pictures, shot, kBackdrops).first, "bmp\\bg\\mainfon");
    }
    if (!cards.empty() && !dealSeen && s->Is("stack", "mainscene")) {
      dealSeen = true;
      const QImage before = Shot("06-deal");
      const auto [scene, margin] = MostShown(pictures, before, kBackdrops);
      EXPECT_EQ(scene, "bmp\\bg\\mainfon");
      EXPECT_GT(margin, 0.3);
      // Another program takes the focus: the game steps aside; back in
      // it, it shows the very same table.
      x->Start("xlogo", {"-geometry", "200x200+300+200"});
      std::string other;
      for (int i = 0; i < 50 && other.empty(); ++i) {
        other = x->FindWindow("xlogo");
        if (other.empty()) QThread::msleep(50);
      }
      ASSERT_FALSE(other.empty());
      x->Xdo({"windowfocus", "--sync", QString::fromStdString(other)});
      ASSERT_TRUE(game.WaitState([](const TState& t) { return t.Is("deact", "1"); }));
      const std::string own = x->FindWindow("Zolvane VELDOKAN 2000");
      ASSERT_FALSE(own.empty());
      x->Xdo({"windowfocus", "--sync", QString::fromStdString(own)});
      ASSERT_TRUE(game.WaitState([](const TState& t) { return t.Is("deact", "0") && t.Idle(); }));
      QThread::msleep(200);
      EXPECT_GT(Same(Shot("07-back-from-another-program"), before), 0.999);
      switched = true;
      // The deal's snapshot, by its key.
      x->Key("s");
      snapshot = true;
      acted.clear();  // the position is the same: play on from it
      continue;
    }
    if (const auto at = PlayersMove(*s)) x->Click(at->first, at->second);
  }
  ASSERT_LT(moves, 600) << "the pool did not end";
  EXPECT_TRUE(dealSeen);
  EXPECT_TRUE(switched);
  EXPECT_TRUE(snapshot);
  EXPECT_TRUE(settlementSeen);
  std::cout << "moves: " << moves << std::endl;

  // Back at the start menu: quit.
  s = AtStartMenu(game);
  ASSERT_TRUE(s);
  s = ClickTo(game, *s, "startbut5", [](const TState& t) { return TopIs(t, "smallform"); });
  ASSERT_TRUE(s);
  Shot("09-quit-question");
  Click(*s, "modalbut0");
  EXPECT_EQ(game.WaitExit(), kQuit) << game.Errors();

  // What stays: no lock, the settings, the club, the records, the
  // settlement and the snapshot in the player's folder; nothing in the
  // working folder.
  EXPECT_FALSE(fs::exists(home.LockFile()));
  const std::string settings = home.Settings();
  for (const char* value : {"Pulya=1", "lastname=IVAN", "musicvolume=5", "soundvolume=5"})
    EXPECT_NE(settings.find(value), std::string::npos) << value << " in " << settings;
  const fs::path user = home.UserFolder();
  ASSERT_TRUE(fs::exists(user / "club.dat"));
  EXPECT_EQ(fs::file_size(user / "club.dat"), 168u);
  struct stat st {};
  ASSERT_EQ(::stat((user / "club.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(fs::exists(user / "scores.dat"));
  EXPECT_EQ(fs::file_size(user / "scores.dat"), 9u * 168u);
  EXPECT_TRUE(fs::exists(user / "pula.txt"));
  int txt = 0, dat = 0, bmp = 0;
  for (const std::string& f : FilesIn(user)) {
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".txt") == 0 && f != "pula.txt") ++txt;
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".dat") == 0 && f != "club.dat" && f != "scores.dat") ++dat;
    if (f.size() > 4 && f.compare(f.size() - 4, 4, ".bmp") == 0) ++bmp;
  }
  EXPECT_EQ(txt, 1);
  EXPECT_EQ(dat, 1);
  EXPECT_EQ(bmp, 1);
  EXPECT_TRUE(FilesIn(home.WorkingFolder()).empty());
}

}  // namespace
}  // namespace zolvane::test
