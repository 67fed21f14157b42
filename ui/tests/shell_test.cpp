// The program's life in one process: the intro's steps, the splash with its
// music, the logo clip, the game's start-up after the player's key, the
// switch away and back, the window's timers, the cursors of the data, the
// settings taken at the start, and every way out giving back what the
// start-up took.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QTimer>

#include <csignal>
#include <fstream>

#include "base/cp1251.h"
#include "base/tests/temp_dir.h"
#include "game/net_kinds.h"
#include "game/player_record.h"
#include "media/media_log.h"
#include "media/play_tests/clip_writer.h"
#include "net/net_game.h"
#include "ui/commands.h"
#include "ui/keys.h"
#include "ui/main_window.h"
#include "ui/quit_signals.h"
#include "ui/tests/screen_fixture.h"
#include "ui/tests/scripted_time.h"

namespace zolvane {
namespace {

namespace fs = std::filesystem;
using namespace keys;

// ---- The intro's steps ------------------------------------------------------------

enum class EIntroEvent { Tick, MouseDown, KeyDown, TypedChar };

TEST(IntroSteps, FollowTheTicksAndThePlayersInput) {
  test::EnsureApp();
  using E = EIntroEvent;
  using S = TIntroState;
  const struct {
    TIntroState from;
    EIntroEvent event;
    TIntroState to;
    // clang-format off
  } rows[] = {
      // Ticks: without a logo clip the blank window goes on to the splash.
      {S::NotBegun, E::Tick, S::LogoPlaying}, {S::LogoStarted, E::Tick, S::LogoPlaying},
      {S::LogoPlaying, E::Tick, S::LogoDone}, {S::LogoDone, E::Tick, S::SplashDue},
      {S::SplashDue, E::Tick, S::SplashShown}, {S::SplashShown, E::Tick, S::SplashShown},
      {S::GameStarted, E::Tick, S::GameStarted},
      // A click cuts the logo short and starts the game at the splash.
      {S::NotBegun, E::MouseDown, S::LogoDone}, {S::LogoStarted, E::MouseDown, S::LogoDone},
      {S::LogoPlaying, E::MouseDown, S::LogoDone}, {S::LogoDone, E::MouseDown, S::LogoDone},
      {S::SplashDue, E::MouseDown, S::SplashDue}, {S::SplashShown, E::MouseDown, S::GameStarted},
      {S::GameStarted, E::MouseDown, S::GameStarted},
      // A key that types nothing leaves the logo alone but starts the game.
      {S::NotBegun, E::KeyDown, S::NotBegun}, {S::LogoStarted, E::KeyDown, S::LogoStarted},
      {S::LogoPlaying, E::KeyDown, S::LogoPlaying}, {S::SplashDue, E::KeyDown, S::SplashDue},
      {S::SplashShown, E::KeyDown, S::GameStarted}, {S::GameStarted, E::KeyDown, S::GameStarted},
      // A typed character cuts the logo short, and does not start the game.
      {S::NotBegun, E::TypedChar, S::LogoDone}, {S::LogoStarted, E::TypedChar, S::LogoDone},
      {S::LogoPlaying, E::TypedChar, S::LogoDone}, {S::SplashDue, E::TypedChar, S::SplashDue},
      {S::SplashShown, E::TypedChar, S::SplashShown}, {S::GameStarted, E::TypedChar, S::GameStarted},
  };
  // clang-format on
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "from " << static_cast<int32_t>(r.from) << " event " << int(r.event));
    TForm1 w;
    int starts = 0;
    TWindowParts parts;
    parts.InitGame = [&] { ++starts; };
    w.SetParts(parts);
    w.SetIntroStateForTest(r.from);
    switch (r.event) {
      case E::Tick: w.Timer3Timer(); break;
      case E::MouseDown: w.FormMouseDown({10, 10}, true); break;
      case E::KeyDown: w.FormKeyDown(kVkF1 + 1, Qt::NoModifier, false); break;
      case E::TypedChar: w.FormKeyPress('a'); break;
    }
    EXPECT_EQ(w.IntroState(), r.to);
    // Only the tick in the started state starts the game.
    EXPECT_EQ(starts, r.from == S::GameStarted && r.event == E::Tick ? 1 : 0);
    // The time before the intro ends with its first step, or with the
    // game's start-up when a click skipped that step.
    const bool ended = r.event == E::Tick && (r.from == S::NotBegun || r.from == S::GameStarted);
    EXPECT_EQ(w.BeforeIntro(), !ended);
  }
}

// ---- The program on the built data ---------------------------------------------------

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApp();
    fs::create_directories(root / "user");
    options.DataDir = test::DataDir();
    options.UserDataDir = root / "user";
    options.SettingsFile = root / "zolvane.ini";
    options.Fast = true;
    options.ShowWindow = false;
  }
  void TearDown() override { app.reset(); }
  TGameApp& Make() {
    app = std::make_unique<TGameApp>(nullptr, options);
    app->ExitProcess = [this](int status) { exits.push_back(status); };
    return *app;
  }
  TForm1& Window() { return app->Window(); }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) Window().Timer3Timer();
  }
  // The create handler and the intro up to the splash.
  void ToSplash() {
    app->FormCreate();
    for (int i = 0; i < 10 && Window().IntroState() != TIntroState::SplashShown; ++i) Tick();
    ASSERT_EQ(Window().IntroState(), TIntroState::SplashShown);
  }
  void ToStartMenu() {
    ToSplash();
    Window().FormKeyDown(kVkSpace, Qt::NoModifier, false);
    Tick();
    ASSERT_EQ(app->Game().SceneStack, (std::vector<std::string>{"startscene", "startmenuscene"}));
  }
  // A surface region equal to a picture of the archive at (x, y).
  bool ShowsPicture(const media::TSurface& s, std::string_view picture, int x, int y) {
    media::TBitmap565 b;
    app->Media().LoadBitmapRes(b, picture);
    for (int py = 0; py < b.Height; ++py)
      for (int px = 0; px < b.Width; ++px)
        if (x + px < s.Width() && y + py < s.Height() && s.Row(y + py)[x + px] != b.At(px, py)) return false;
    return !b.Empty();
  }
  // The built data with a logo clip beside it.
  fs::path DataWithALogo(const media::test::TClipSpec& spec) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(test::DataDir()))
      fs::create_symlink(e.path(), data / e.path().filename());
    media::test::WriteClip(data / "logo.avi", spec);
    return data;
  }
  static bool HaveSoundFont() {
    for (const fs::path& f : media::DefaultSoundFonts())
      if (fs::exists(f)) return true;
    return false;
  }

  const test::TempDir temp{"zolvane-shell"};
  const fs::path root = temp.Path();
  TGameAppOptions options;
  std::unique_ptr<TGameApp> app;
  std::vector<int> exits;
};

TEST_F(ShellTest, WithoutALogoTheSplashAndItsMusicComeAndAKeyStartsTheGame) {
  Make();
  app->FormCreate();
  Window().FormShow();
  EXPECT_TRUE(Window().IntroTimerRunning());
  EXPECT_EQ(Window().windowTitle(), MainWindowCaption());
  EXPECT_EQ(MainWindowCaption().toStdString(), "Zolvane VELDOKAN 2000   ");
  // No "logo.avi" in the data: four ticks to the splash.
  std::vector<TIntroState> states;
  for (int i = 0; i < 4; ++i) {
    Tick();
    states.push_back(Window().IntroState());
  }
  EXPECT_EQ(states, (std::vector<TIntroState>{TIntroState::LogoPlaying, TIntroState::LogoDone, TIntroState::SplashDue,
                                              TIntroState::SplashShown}));
  EXPECT_TRUE(ShowsPicture(Window().IntroSurface(), "bmp\\bg\\zastavka", 0, 0));
  EXPECT_EQ(Window().ShownSurface(), &Window().IntroSurface());
  if (HaveSoundFont()) {
    EXPECT_EQ(app->Music().Mode(), media::TPlayerMode::Playing);
  }
  EXPECT_FALSE(app->Game().Flags.GameReady);

  // The key at the splash; the next tick runs the game's start-up.
  Window().FormKeyDown(kVkSpace, Qt::NoModifier, false);
  EXPECT_EQ(Window().IntroState(), TIntroState::GameStarted);
  Tick();
  GameContext& g = app->Game();
  EXPECT_TRUE(g.Flags.GameReady);
  EXPECT_FALSE(Window().IntroTimerRunning());
  EXPECT_EQ(g.SceneStack, (std::vector<std::string>{"startscene", "startmenuscene"}));
  ASSERT_TRUE(app->Media().PrimarySurface);
  EXPECT_EQ(Window().ShownSurface(), app->Media().PrimarySurface.get());
  EXPECT_EQ(app->Media().SoundList.Count(), 16u);
  // The start screen shows its picture outside the menu.
  EXPECT_EQ(app->Media().PrimarySurface->Row(5)[5], app->Media().FindPicture("bmp\\bg\\startfon")->Surface->Row(5)[5]);

  // Shown again (after a minimise) the window does not start the intro
  // again; a second start-up renews only what every call renews, and never
  // the stack an open in-game menu keeps aside.
  Window().FormShow();
  Window().FormShow();
  EXPECT_FALSE(Window().IntroTimerRunning());
  g.Flags.InGameMenu = 1;
  g.SavedSceneStack = {"mainscene"};
  app->InitGame();
  EXPECT_EQ(g.SavedSceneStack, std::vector<std::string>{"mainscene"});
  g.Flags.InGameMenu = 0;
  app->InitGame();
  EXPECT_TRUE(g.SavedSceneStack.empty());
  EXPECT_EQ(g.SceneStack, (std::vector<std::string>{"startscene", "startmenuscene"}));
}

TEST_F(ShellTest, ALogoClipPlaysAtItsPlaceUntilItEndsOrIsClicked) {
  media::test::TClipSpec spec;
  spec.Top = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {0, 200, 200}, {200, 0, 200}};
  options.DataDir = DataWithALogo(spec);
  options.Fast = false;

  for (bool clicked : {false, true}) {
    SCOPED_TRACE(clicked ? "clicked" : "played out");
    test::TScriptedClock clock;
    Make();
    app->Game().Clock = &clock;
    app->FormCreate();
    Tick();
    ASSERT_EQ(Window().IntroState(), TIntroState::LogoStarted);
    // The first frame at (80, 60), in the clip's own size.
    const media::TSurface& s = Window().IntroSurface();
    auto colourAt = [&](int frame) {
      const media::test::TRgb want = media::test::ExpectedPixel(spec, frame, 4);
      const media::Pixel p = s.Row(60 + 4)[80 + 4];
      return std::abs(media::Red8(p) - want.r) < 12 && std::abs(media::Green8(p) - want.g) < 12 &&
             std::abs(media::Blue8(p) - want.b) < 12;
    };
    EXPECT_TRUE(colourAt(0));
    EXPECT_EQ(s.Row(10)[10], 0);  // the rest stays black
    Tick();
    EXPECT_EQ(Window().IntroState(), TIntroState::LogoPlaying);
    // Switched away the clip waits, and plays on when the game is back.
    Window().AppDeactivate();
    EXPECT_EQ(app->Faces().Clips().Mode(), media::TPlayerMode::Paused);
    Window().AppRestore();
    EXPECT_EQ(app->Faces().Clips().Mode(), media::TPlayerMode::Playing);
    if (clicked) {
      Window().FormMouseDown({10, 10}, true);
      EXPECT_EQ(Window().IntroState(), TIntroState::LogoDone);
    } else {
      clock.Now += 250;
      Tick();
      EXPECT_EQ(Window().IntroState(), TIntroState::LogoPlaying);
      EXPECT_TRUE(colourAt(2));
      clock.Now += 1000;
      Tick();
      EXPECT_EQ(Window().IntroState(), TIntroState::LogoDone);
    }
    Tick();
    EXPECT_EQ(Window().IntroState(), TIntroState::SplashDue);
    EXPECT_EQ(app->Faces().Clips().Mode(), media::TPlayerMode::NotReady);  // closed
    Tick();
    EXPECT_EQ(Window().IntroState(), TIntroState::SplashShown);
    EXPECT_TRUE(ShowsPicture(s, "bmp\\bg\\zastavka", 0, 0));
    app.reset();
  }
}

TEST_F(ShellTest, AwayFromTheGameEverythingPausesAndBackEveryPictureIsLoadedAfresh) {
  const bool music = HaveSoundFont();
  Make();
  ToStartMenu();
  media::TMediaContext& m = app->Media();
  // The old surfaces are held on to, so a new one cannot take an old one's
  // place in memory and pass for it.
  std::map<std::string, media::TSurfaceRef> before;
  for (size_t i = 0; i < m.PictureList.Count(); ++i) before[m.PictureList.Name(i)] = m.PictureList.Object(i)->Surface;
  const std::vector<media::Pixel> screenBefore = test::PixelsOf(*m.PrimarySurface);

  Window().AppDeactivate();
  EXPECT_TRUE(Window().Deactivated());
  EXPECT_TRUE(app->Screen().StateForTests().Deactivated);
  EXPECT_FALSE(Window().SystemLock().Locked());
  if (music) {
    EXPECT_EQ(app->Music().Mode(), media::TPlayerMode::Paused);
  }
  // Nothing is drawn while away.
  m.PrimarySurface->Fill(0);
  app->Screen().RedrawScreen();
  EXPECT_EQ(m.PrimarySurface->Row(5)[5], 0);

  Window().AppRestore();
  EXPECT_FALSE(Window().Deactivated());
  EXPECT_TRUE(Window().SystemLock().Locked());
  if (music) {
    EXPECT_EQ(app->Music().Mode(), media::TPlayerMode::Playing);
  }
  // The same pictures, each loaded anew, and the screen drawn from them.
  ASSERT_EQ(m.PictureList.Count(), before.size());
  for (size_t i = 0; i < m.PictureList.Count(); ++i) {
    ASSERT_TRUE(before.count(m.PictureList.Name(i))) << m.PictureList.Name(i);
    EXPECT_NE(before[m.PictureList.Name(i)], m.PictureList.Object(i)->Surface) << m.PictureList.Name(i);
  }
  EXPECT_EQ(test::PixelsOf(*m.PrimarySurface), screenBefore);
}

TEST_F(ShellTest, TheMusicPlaysOnAfterASwitchOnlyOnceTheGameHasStarted) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI sound font";
  const struct {
    const char* name;
    bool started;
    bool resultClip;
    media::TPlayerMode after;
  } rows[] = {{"at the splash", false, false, media::TPlayerMode::Paused},
              {"in the game", true, false, media::TPlayerMode::Playing},
              {"during the result clip", true, true, media::TPlayerMode::Paused}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Make();
    if (r.started) ToStartMenu();
    else ToSplash();
    app->Screen().StateForTests().ResultClipPlaying = r.resultClip;
    Window().AppDeactivate();
    EXPECT_EQ(app->Music().Mode(), media::TPlayerMode::Paused);
    Window().AppRestore();
    EXPECT_EQ(app->Music().Mode(), r.after);
    app.reset();
  }
}

TEST_F(ShellTest, TheSoundsKeepTheirDeviceWhenTheMusicThatOpenedItCloses) {
  if (!HaveSoundFont()) GTEST_SKIP() << "no General MIDI sound font";
  Make();
  ToStartMenu();  // the intro's music took the device before the sounds
  ASSERT_TRUE(app->Media().SoundDeviceReady());
  app->Music().Close();
  int freq = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
  app->Media().PlaySound("snd\\snd3");
  EXPECT_TRUE(app->Media().FindSound("snd\\snd3")->Playing());
}

// The opponents' reactions as the window's timers ask for them.
class TReactionCalls : public IReactionPort {
 public:
  void PlayReaction(int32_t situation, std::string_view letters, char seat) override {
    calls.push_back(std::to_string(situation) + std::string(letters) + seat);
  }
  std::vector<std::string> calls;
};

TEST_F(ShellTest, TheIdleReactionComesInTrickPlayAndItsSeatAlternatesOnEveryTick) {
  Make();
  ToStartMenu();
  GameContext& g = app->Game();
  TReactionCalls reactions;
  g.Reactions = &reactions;
  const struct {
    const char* name;
    std::vector<std::string> stack;
    uint8_t running, menu;
    int32_t phase;
    bool reaction, alternates;
  } rows[] = {
      {"trick play", {"mainscene"}, 1, 0, kPhaseTrickPlay, true, true},
      {"trick play, a panel up", {"mainscene", "torg1scene"}, 1, 0, kPhaseTrickPlay, true, true},
      {"trick play, the sheet up", {"mainscene", "pylascene"}, 1, 0, kPhaseTrickPlay, false, true},
      {"bidding", {"mainscene"}, 1, 0, kPhaseBidding, false, true},
      {"no pool", {"mainscene"}, 0, 0, kPhaseTrickPlay, false, false},
      {"the in-game menu", {"mainscene"}, 1, 1, kPhaseTrickPlay, false, false},
      {"the start menu", {"startscene", "startmenuscene"}, 1, 0, kPhaseTrickPlay, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    g.SceneStack = r.stack;
    g.Flags.GameRunning = r.running;
    g.Flags.InGameMenu = r.menu;
    g.Deal.Phase = r.phase;
    for (char first : {'A', 'B'}) {
      reactions.calls.clear();
      Window().IdleSeat = first;
      Window().WaitTimeTimer();
      const char other = first == 'A' ? 'B' : 'A';
      EXPECT_EQ(Window().IdleSeat, r.alternates ? other : first);
      EXPECT_EQ(reactions.calls,
                r.reaction ? std::vector<std::string>{std::string("13a") + first} : std::vector<std::string>{});
    }
  }
  // Switched away, the tick does nothing at all.
  g.SceneStack = {"mainscene"};
  g.Flags.GameRunning = 1;
  g.Flags.InGameMenu = 0;
  Window().AppDeactivate();
  reactions.calls.clear();
  Window().IdleSeat = 'A';
  Window().WaitTimeTimer();
  EXPECT_EQ(Window().IdleSeat, 'A');
  EXPECT_TRUE(reactions.calls.empty());
  g.Reactions = &app->Reactions();
}

TEST_F(ShellTest, TheWindowsTimersRunWhenTheGameSaysSo) {
  Make();
  ToStartMenu();
  TScreen& screen = app->Screen();
  // The idle timer runs while the player has to act.
  screen.SetIdleTimer(true);
  EXPECT_TRUE(Window().IdleTimerRunning());
  screen.SetIdleTimer(false);
  EXPECT_FALSE(Window().IdleTimerRunning());
  // The login's text cursor: nothing starts its timer, so it never blinks;
  // its tick would turn the phase and keep running only while text is
  // taken.
  screen.DoCommand("start 1");
  ASSERT_TRUE(screen.StateForTests().TextEntryOn);
  EXPECT_FALSE(Window().BlinkTimerRunning());
  const int32_t phase = screen.StateForTests().BlinkPhase;
  Window().Timer5Timer();
  EXPECT_EQ(screen.StateForTests().BlinkPhase, 1 - phase);
  // A speech bubble goes at the window's tick once its time is over; a
  // tick while input is held off leaves it to the timer's next tick.
  test::TScriptedClock clock;
  app->Game().Clock = &clock;
  app->Game().SceneStack = {"mainscene"};
  app->Reactions().ShowSpeech("Ну-ну", 'A');
  ASSERT_FALSE(screen.StateForTests().BubbleTextA.empty());
  clock.Now += kBubbleMs + 1;
  app->Game().Flags.InputBusy = 1;
  Window().MediaTick();
  EXPECT_FALSE(screen.StateForTests().BubbleTextA.empty());
  app->Game().Flags.InputBusy = 0;
  Window().MediaTick();
  EXPECT_FALSE(screen.StateForTests().BubbleTextA.empty());
  clock.Now += kBubbleMs;
  Window().MediaTick();
  EXPECT_TRUE(screen.StateForTests().BubbleTextA.empty());
}

TEST_F(ShellTest, TheDataCursorsAreTheWindowsCursors) {
  Make();
  app->FormCreate();
  const TWindowCursors& cursors = Window().Cursors();
  const struct {
    const char* name;
    QPoint hot;
  } rows[] = {{"ARROW2", {1, 1}}, {"HAND", {11, 2}}, {"CLOCK", {15, 16}}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(cursors.Has(r.name));
    const QImage shipped(
        QString::fromStdString((test::DataDir() / "cursors" / (std::string(r.name) + ".png")).string()));
    Window().resize(800, 600);
    Window().SetWindowCursor(r.name);
    EXPECT_EQ(Window().CursorImage(), r.name);
    EXPECT_EQ(Window().cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Window().cursor().hotSpot(), r.hot);
    EXPECT_EQ(Window().cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              shipped.convertToFormat(QImage::Format_ARGB32));
    // On a screen shown twice as large the cursor grows with it.
    Window().SetWindowCursor("");
    Window().resize(1600, 1200);
    Window().SetWindowCursor(r.name);
    EXPECT_EQ(Window().cursor().pixmap().size(), shipped.size() * 2);
    EXPECT_EQ(Window().cursor().hotSpot(), r.hot * 2);
  }
  // The screen's cursor names reach the window.
  Window().resize(800, 600);
  app->Screen().SetCursor("curClock");
  EXPECT_EQ(Window().CursorImage(), "CLOCK");
}

TEST_F(ShellTest, TheStoredSettingsReachTheGame) {
  const struct {
    const char* name;
    const char* file;
    int32_t pool, videoFreq, music, sound;
    uint8_t options[10];
  } rows[] = {
      {"a first run", nullptr, 10, 0, 5, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"stored values",
       "Pulya=7\nVideoFreq=37\nopt2=1\nopt4=1\nopt10=0\nmusicvolume=8\nsoundvolume=20\n",
       7,
       37,
       8,
       20,
       {0, 1, 0, 1, 0, 0, 0, 0, 0, 1}},
      {"settings without VideoFreq", "Pulya=300\n", 250, 100, 5, 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove(options.SettingsFile);
    if (r.file) std::ofstream(options.SettingsFile) << "[General]\n" << r.file;
    Make();
    app->FormCreate();
    const GameContext& g = app->Game();
    EXPECT_EQ(g.Pool.PoolSize, r.pool);
    EXPECT_EQ(app->Reactions().VideoFreq(), r.videoFreq);
    EXPECT_EQ(app->Screen().StateForTests().MusicVolume, r.music);
    EXPECT_EQ(app->Screen().StateForTests().SoundVolume, r.sound);
    EXPECT_EQ(std::vector<uint8_t>(g.Options.Options, g.Options.Options + 10),
              std::vector<uint8_t>(r.options, r.options + 10));
    app.reset();
  }
}

// A records file that is no records table: moved aside at the start-up, the
// player told once over the start menu, the defaults on the records screen.
TEST_F(ShellTest, ADamagedRecordsFileIsMovedAsideAndToldOnceOverTheStartMenu) {
  const fs::path user = options.UserDataDir;
  fs::create_directories(user);
  const std::string damaged(1000, '\x5A');
  std::ofstream(user / "scores.dat", std::ios::binary) << damaged;
  Make();
  ToStartMenu();
  EXPECT_FALSE(fs::exists(user / "scores.dat"));
  std::ifstream aside(user / "scores.dat.damaged-1", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged);
  EXPECT_EQ(EncodeRecordsTable(app->Game().Pool.RecordsTable), EncodeRecordsTable(DefaultRecordsTable()));

  // The form comes from the event loop; it is answered as a click on OK would.
  std::vector<std::vector<std::string>> forms;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    const std::vector<std::string>& stack = app->Game().SceneStack;
    if (stack.size() < 2 || stack[1] != "middleform") return;
    forms.push_back(app->Screen().StateForTests().FormLines);
    app->Screen().DoCommand("modal 2");
  });
  answer.start(0);
  for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
  answer.stop();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(FromCp1251(forms[0][0]), "ОШИБКА");
  std::string text;
  for (size_t i = 1; i < forms[0].size(); ++i) text += FromCp1251(forms[0][i]) + "|";
  EXPECT_EQ(text, "Файл рекордов поврежден.|Он сохранен под именем|\"scores.dat.damaged-1\",|начата новая таблица.|");
  EXPECT_EQ(app->Game().SceneStack, (std::vector<std::string>{"startscene", "startmenuscene"}));
  EXPECT_TRUE(app->Game().Pool.RecordsNotice.empty());
}

// ---- Every way out ---------------------------------------------------------------

TEST_F(ShellTest, WhileInputIsHeldOffAltF4WaitsButTheDesktopsCloseStillEndsTheGame) {
  Make();
  ToStartMenu();
  app->Game().Flags.InputBusy = 1;  // as a step that raised and left it so
  Window().FormKeyDown(kVkF4, Qt::AltModifier, false);
  EXPECT_FALSE(app->Closed());
  QCloseEvent close;
  QApplication::sendEvent(&Window(), &close);
  EXPECT_TRUE(app->Closed());
  EXPECT_EQ(exits, std::vector<int>{kExitQuit});
}

enum class EWayOut { MenuQuit, AltF4, WindowClosed, Signal, FailedStart };

struct TWayOutRow {
  const char* name;
  EWayOut way;
  bool started;  // the game's start-up has run
  int status;
  bool network = false;  // a network game: the others are told first
};

class EveryWayOut : public ShellTest, public ::testing::WithParamInterface<TWayOutRow> {};

TEST_P(EveryWayOut, GivesBackWhatTheStartUpTookInOrder) {
  const TWayOutRow& r = GetParam();
  if (r.way == EWayOut::FailedStart) {
    // The built data with a broken engine stream.
    const fs::path data = root / "data";
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(test::DataDir()))
      if (e.path().filename() != "engine.res") fs::create_symlink(e.path(), data / e.path().filename());
    fs::copy_file(test::DataDir() / "engine.res", data / "engine.res");
    fs::resize_file(data / "engine.res", fs::file_size(data / "engine.res") / 2);
    options.DataDir = data;
  }
  Make();
  std::vector<std::string> held;
  app->HoldUntilExit("first held", [&] { held.push_back("first"); });
  app->HoldUntilExit("last held", [&] { held.push_back("last"); });
  if (r.network) app->LeaveNetworkGame = [&] { held.push_back("left the network game"); };
  if (r.started) ToStartMenu();
  else ToSplash();
  TQuitSignals quitSignals;
  quitSignals.SetHandler([this](int signo) { app->QuitBySignal(signo); });
  switch (r.way) {
    case EWayOut::MenuQuit: app->Screen().Commands().QuitHook(); break;
    case EWayOut::AltF4: Window().FormKeyDown(kVkF4, Qt::AltModifier, false); break;
    case EWayOut::WindowClosed: Window().close(); break;
    case EWayOut::Signal:
      ::raise(SIGTERM);
      for (int i = 0; i < 100 && !app->Closed(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      break;
    case EWayOut::FailedStart:
      Window().FormKeyDown(kVkSpace, Qt::NoModifier, false);
      Tick();
      break;
  }
  ASSERT_TRUE(app->Closed());
  EXPECT_EQ(exits, std::vector<int>{r.status});
  std::vector<std::string> released{
      "font", "desktop", "engine data and media", "clips", "music", "archive", "settings", "last held", "first held"};
  std::vector<std::string> given{"last", "first"};
  if (r.network) {
    released.insert(released.begin(), "network game left");
    given.insert(given.begin(), "left the network game");
  }
  EXPECT_EQ(app->ReleaseLog(), released);
  EXPECT_EQ(held, given);
  // Nothing of the start-up is held any more.
  media::TMediaContext& m = app->Media();
  EXPECT_FALSE(m.DirectDrawReady());
  EXPECT_FALSE(m.SoundDeviceReady());
  EXPECT_EQ(m.PictureList.Count(), 0u);
  EXPECT_EQ(m.SoundList.Count(), 0u);
  EXPECT_FALSE(m.PrimarySurface || m.BackSurface || m.WorkSurface);
  EXPECT_FALSE(m.Res.ArchiveOpen);
  int freq = 0, channels = 0;
  Uint16 format = 0;
  EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 0);  // the sound device is closed
  EXPECT_EQ(app->Music().Mode(), media::TPlayerMode::NotReady);
  EXPECT_EQ(app->Faces().Clips().Mode(), media::TPlayerMode::NotReady);
  EXPECT_EQ(app->Screen().Engine().FindButton("startbut0"), nullptr);
  EXPECT_FALSE(app->FontInstalled());
  EXPECT_FALSE(app->Game().Flags.GameReady);
  EXPECT_FALSE(Window().SystemLock().Locked());
  EXPECT_TRUE(Window().Closing());
  EXPECT_FALSE(Window().isVisible());
  // The volumes are in the settings.
  std::ifstream in(options.SettingsFile);
  const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(settings.find("musicvolume=5"), std::string::npos) << settings;
  EXPECT_NE(settings.find("soundvolume=5"), std::string::npos) << settings;
  // A second request to end changes nothing.
  app->FormClose(kExitQuit);
  EXPECT_EQ(exits.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EveryWayOut,
    ::testing::Values(TWayOutRow{"MenuQuitAtTheStartMenu", EWayOut::MenuQuit, true, kExitQuit},
                      TWayOutRow{"MenuQuitAtTheSplash", EWayOut::MenuQuit, false, kExitQuit},
                      TWayOutRow{"AltF4AtTheStartMenu", EWayOut::AltF4, true, kExitQuit},
                      TWayOutRow{"AltF4AtTheSplash", EWayOut::AltF4, false, kExitQuit},
                      TWayOutRow{"TheDesktopClosesTheWindow", EWayOut::WindowClosed, true, kExitQuit},
                      TWayOutRow{"Sigterm", EWayOut::Signal, true, SignalExitStatus(SIGTERM)},
                      TWayOutRow{"AStartUpThatFails", EWayOut::FailedStart, false, kExitDamagedData},
                      TWayOutRow{"MenuQuitInANetworkGame", EWayOut::MenuQuit, true, kExitQuit, true},
                      TWayOutRow{"AltF4InANetworkGame", EWayOut::AltF4, true, kExitQuit, true},
                      TWayOutRow{"TheDesktopClosesANetworkGame", EWayOut::WindowClosed, true, kExitQuit, true},
                      TWayOutRow{"SigtermInANetworkGame", EWayOut::Signal, true, SignalExitStatus(SIGTERM), true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Failures inside the game ----------------------------------------------------

// Collaborators that fail once, as a broken device or a fault of the game
// would; afterwards they answer, so the ordered end can use them.
class TFailingRandom : public IRandom {
 public:
  void Reseed() override { throw std::runtime_error("no random source"); }
  uint32_t Below(uint32_t) override { return 0; }
};
class TFailingOnceClock : public IClock {
 public:
  uint64_t NowMs() override {
    if (!failed_) {
      failed_ = true;
      throw std::runtime_error("the clock stopped");
    }
    return 0;
  }

 private:
  bool failed_ = false;
};
class TFailingReactions : public IReactionPort {
 public:
  void PlayReaction(int32_t, std::string_view, char) override { throw std::runtime_error("the clip is broken"); }
};
class TFailingTable : public ITablePort {
 public:
  void SyncPictures() override { throw std::runtime_error("the screen is gone"); }
};

enum class EEntry { IntroStartUp, LogoFrame, IdleTimer, MediaTick, DeferredTick };

struct TEntryRow {
  const char* name;
  EEntry entry;
  bool network;      // a network game: the others are told first
  const char* line;  // the diagnostic line
};

class EveryEntryOfTheLoop : public ShellTest, public ::testing::WithParamInterface<TEntryRow> {
 protected:
  void TearDown() override {
    netGame.reset();
    session.reset();
    ShellTest::TearDown();
    media::LogDiscard();
  }
  TFailingRandom random;
  TFailingOnceClock clock;
  TFailingReactions reactions;
  TFailingTable table;
  std::unique_ptr<net::TNetSession> session;
  std::unique_ptr<net::TNetGame> netGame;
};

TEST_P(EveryEntryOfTheLoop, AFailureIsCaughtThereAndEndsTheGameInOrder) {
  const TEntryRow& r = GetParam();
  std::vector<std::string> log;
  media::SetLogSink([&log](std::string_view line) { log.emplace_back(line); });
  if (r.entry == EEntry::LogoFrame) {
    media::test::TClipSpec spec;
    spec.Top = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    options.DataDir = DataWithALogo(spec);
    options.Fast = false;  // the clip plays at its own pace, not over at once
  }
  Make();
  std::vector<std::string> told;
  if (r.network) app->LeaveNetworkGame = [&told] { told.push_back("left"); };
  GameContext& g = app->Game();
  switch (r.entry) {
    case EEntry::IntroStartUp:
      ToSplash();
      Window().FormKeyDown(kVkSpace, Qt::NoModifier, false);
      g.Random = &random;
      Tick();
      break;
    case EEntry::LogoFrame:
      app->FormCreate();
      Tick();
      ASSERT_EQ(Window().IntroState(), TIntroState::LogoStarted);
      g.Clock = &clock;
      Window().LogoTick();
      break;
    case EEntry::IdleTimer:
      ToStartMenu();
      g.SceneStack = {"mainscene"};
      g.Flags.GameRunning = 1;
      g.Deal.Phase = kPhaseTrickPlay;
      g.Reactions = &reactions;
      Window().WaitTimeTimer();
      break;
    case EEntry::MediaTick:
      ToStartMenu();
      g.Clock = &clock;
      Window().MediaTick();
      break;
    case EEntry::DeferredTick: {
      // A client whose host says the game is over: the end runs from the
      // deferred actions' timer, and the screen fails it.
      ToStartMenu();
      session = std::make_unique<net::TNetSession>();
      netGame = std::make_unique<net::TNetGame>(g, *session, net::TNetGame::TRole::Client);
      netGame->SetGuard(&app->Guard());
      app->LeaveNetworkGame = [&told, this] {
        netGame->Leave();
        told.push_back("left");
      };
      g.Table = &table;
      const uint8_t aborted[4] = {static_cast<uint8_t>(kMsgGameAborted), 0, 0, 0};
      netGame->Dispatch().Receive(kHostSeat, aborted);
      for (int i = 0; i < 1000 && !app->Closed(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      break;
    }
  }
  ASSERT_TRUE(app->Closed());
  EXPECT_EQ(exits, std::vector<int>{kExitFault});
  EXPECT_NE(std::find(log.begin(), log.end(), r.line), log.end()) << r.line;
  std::vector<std::string> released{"font",    "desktop", "engine data and media", "clips", "music",
                                    "archive", "settings"};
  if (r.network) released.insert(released.begin(), "network game left");
  EXPECT_EQ(app->ReleaseLog(), released);
  EXPECT_EQ(told, r.network ? std::vector<std::string>{"left"} : std::vector<std::string>{});
  EXPECT_FALSE(Window().isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EveryEntryOfTheLoop,
    ::testing::Values(
        TEntryRow{"TheIntrosStartUp", EEntry::IntroStartUp, false, "Intro step failed: no random source"},
        TEntryRow{"TheLogoClipsFrames", EEntry::LogoFrame, false, "Logo frame failed: the clock stopped"},
        TEntryRow{"TheIdleTimer", EEntry::IdleTimer, false, "Idle timer failed: the clip is broken"},
        TEntryRow{"TheMediaTick", EEntry::MediaTick, false, "Media tick failed: the clock stopped"},
        TEntryRow{"TheIdleTimerOfANetworkGame", EEntry::IdleTimer, true, "Idle timer failed: the clip is broken"},
        TEntryRow{"TheDeferredActionTick", EEntry::DeferredTick, true, "Network action failed: the screen is gone"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane
