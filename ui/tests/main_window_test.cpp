// The main window: its caption, Alt+F4, and the way it hands the keys and
// the mouse to the screen, with the guards that keep input out of a step
// that is running.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <tuple>

#include "ui/keys.h"
#include "ui/main_window.h"
#include "ui/tests/input_fixture.h"

namespace zolvane {
namespace {

// Each row gets a fresh window, because a row that closes its window would leave nothing for the
// next one to test. The event is delivered synchronously, so visibility can be checked right after
// it.
TEST(MainWindow, AltF4ClosesAndEscapeIsAGameKey) {
  test::EnsureApp();
  for (auto [key, mods, closes] :
       {std::tuple{Qt::Key_Escape, Qt::NoModifier, false}, std::tuple{Qt::Key_F4, Qt::AltModifier, true},
        std::tuple{Qt::Key_F4, Qt::NoModifier, false}}) {
    TForm1 w;
    w.show();
    ASSERT_TRUE(w.isVisible());
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&w, &press);
    EXPECT_EQ(w.isVisible(), !closes) << key;
  }
  TForm1 w;
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Зольван - [ Полная Версия ]"));
}

// Stands in for the result clip and records what the keys did to it. Pausing and stopping are
// separate flags: Resume clears only the pause, so a stopped clip does not count as playing again.
class ClipPlayer : public IResultClipKeys {
 public:
  bool Playing() const override { return !stopped && !paused; }
  bool Paused() const override { return paused; }
  void Pause() override { paused = true; }
  void Resume() override { paused = false; }
  void Stop() override { stopped = true; }
  bool paused = false, stopped = false;
};

// Puts a real window in front of the fixture's screen and sends it Qt events, so a test covers the
// window's own key mapping and guards as well as the screen's reaction.
class WindowInputTest : public test::InputFixture {
 protected:
  // The base set-up comes first, since the window is given the fixture's media and screen. The
  // link runs both ways: the window passes input to the screen, and the screen has the window as
  // its host.
  void SetUp() override {
    InputFixture::SetUp();
    window = std::make_unique<TForm1>(&media);
    window->SetScreen(screen.get());
    // Past the intro: the game has started.
    window->SetIntroStateForTest(TIntroState::GameStarted);
    screen->SetHost(window.get());
    // At this size a window pixel is a screen pixel, so tests can use button centres unscaled; at
    // 1600 by 1200 they have to double them.
    window->resize(800, 600);
    window->show();
  }
  // Undoes the set-up in reverse: the screen lets go of its host before the window is destroyed,
  // and the window, which was given a plain pointer to the screen, goes before the base tears
  // down.
  void TearDown() override {
    screen->SetHost(nullptr);
    window.reset();
    InputFixture::TearDown();
  }
  // Sends the press alone, without a release. The text is what the key would type, and repeat
  // marks the event as one from a key held down.
  void Press(int key, QString text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier, bool repeat = false) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text, repeat);
    QApplication::sendEvent(window.get(), &e);
  }
  void Release(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(window.get(), &e);
  }
  // Qt's second button argument is the set still held after the event, so a release of the left
  // button reports none. This suits presses and releases; a move needs its own event, with no
  // button as its cause.
  void Mouse(QEvent::Type type, QPoint at) {
    QMouseEvent e(type, QPointF(at), QPointF(window->mapToGlobal(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &e);
  }
  std::unique_ptr<TForm1> window;
};

TEST_F(WindowInputTest, EscapeOpensTheInGameMenuAndTheWindowStays) {
  game.Flags.GameRunning = 1;
  Show({"mainscene"});
  Press(Qt::Key_Escape);
  EXPECT_EQ(game.SceneStack, (std::vector<std::string>{"startscene", "gamemenuscene"}));
  EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowInputTest, KeysReachTheGameOnlyWhenItIsReadyAndNotBusy) {
  Show({"startscene", "startmenuscene"});
  const struct {
    uint8_t ready, busy;
    bool reaches;
  } rows[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}};
  // The commands are cleared for each row, so the count belongs to that row's press alone. Key 3
  // has a button on the start menu, so an empty list means the window held the key back.
  for (const auto& r : rows) {
    commands.clear();
    game.Flags.GameReady = r.ready;
    game.Flags.InputBusy = r.busy;
    Press(Qt::Key_3, "3");
    EXPECT_EQ(commands.size(), r.reaches ? 1u : 0u) << int(r.ready) << int(r.busy);
  }
}

TEST_F(WindowInputTest, AHeldEnterPressesItsButtonOnce) {
  Show({"mainscene", "torg1scene"});
  // The repeat is sent before any fresh press, so it can only be its repeat mark that keeps the
  // button from being pressed; the same key without the mark then runs the command.
  Press(Qt::Key_Return, "\r", Qt::NoModifier, true);
  EXPECT_TRUE(commands.empty());
  Press(Qt::Key_Return, "\r");
  EXPECT_EQ(commands, std::vector<std::string>{"torg1 pass"});
}

TEST_F(WindowInputTest, TheOpenChatLineTakesTypedCharactersNotKeys) {
  game.Flags.NetGame = 1;
  game.Flags.GameRunning = 1;
  Show({"mainscene"});
  Press(Qt::Key_Return, "\r");
  ASSERT_TRUE(screen->StateForTests().ChatOpen);
  EXPECT_EQ(screen->StateForTests().ChatInput, "");  // the Enter that opened it types nothing
  Press(Qt::Key_S, "s");                             // a letter, not the snapshot
  Press(0x0416, QString::fromUtf8("ж"));
  Press(Qt::Key_A, "a", Qt::AltModifier);  // Alt types nothing
  // The chat line holds code page bytes, not UTF-8: the Cyrillic letter is the single byte 0xE6,
  // and one Backspace removes it whole.
  EXPECT_EQ(screen->StateForTests().ChatInput, "s\xE6");
  // An empty directory shows that the S saved no snapshot there.
  EXPECT_TRUE(std::filesystem::is_empty(userDir));
  Press(Qt::Key_Backspace, "\b");
  EXPECT_EQ(screen->StateForTests().ChatInput, "s");
}

// Space switches between pause and resume, and the first press also ends the pending wait. Key 3
// would run a command on the start menu if it got through, so the empty command list proves that
// the clip keeps the keys to itself.
TEST_F(WindowInputTest, WhileTheResultClipPlaysTheKeysWorkTheClip) {
  ClipPlayer clip;
  screen->SetResultClip(&clip);
  screen->StateForTests().ResultClipPlaying = true;
  game.Waits.WaitCount = 1;
  Show({"startscene", "startmenuscene"});
  Press(Qt::Key_Space, " ");
  EXPECT_EQ(game.Waits.WaitCount, 0);
  EXPECT_TRUE(clip.paused);
  Press(Qt::Key_Space, " ");
  EXPECT_FALSE(clip.paused);
  Press(Qt::Key_3, "3");
  Press(Qt::Key_Escape);
  EXPECT_TRUE(clip.stopped);
  EXPECT_TRUE(commands.empty());
  // The wait is set up again because Space has already ended the first one; a mouse press has to
  // end it too.
  game.Waits.WaitCount = 1;
  Mouse(QEvent::MouseButtonPress, {10, 10});
  EXPECT_EQ(game.Waits.WaitCount, 0);
}

// The debug switches of single play: every hand open, the next computer
// bid a misère, its next whist answer a half-whist or a pass.
struct TDebugSwitches {
  uint8_t showAll, misere, halfWhist, pass;
  // Compares all four switches, so each check also catches a key that changes a switch other than
  // its own.
  bool operator==(const TDebugSwitches&) const = default;
};
// The casts make the bytes print as digits; a uint8_t would go to the stream as a character.
void PrintTo(const TDebugSwitches& s, std::ostream* os) {
  *os << int(s.showAll) << int(s.misere) << int(s.halfWhist) << int(s.pass);
}

class DebugKeysTest : public WindowInputTest {
 protected:
  TDebugSwitches Switches() const {
    const GameFlags& f = game.Flags;
    return {f.ShowAllCards, f.DebugForceMisere, f.DebugForceHalfWhist, f.DebugForcePass};
  }
  // Sends both halves of a keystroke, because the window acts on each: typed digits arrive with
  // the press, while the debug chords work on the release.
  void PressAndRelease(int key, QString text, Qt::KeyboardModifiers mods) {
    Press(key, text, mods);
    Release(key, mods);
  }
};

// F1 and the keypad's '/', '-' and '8' are a player's keys wherever they
// are pressed: the sheet key, a digit of a password, a panel's hot key.
TEST_F(DebugKeysTest, BareKeysLeaveEverySwitchOff) {
  const std::vector<std::string> places[] = {
      {"startscene", "enterscene"}, {"mainscene"}, {"mainscene", "torg1scene"}, {"mainscene", "visttorgscene"}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.back());
    const bool login = place.back() == "enterscene";
    // Field 2 is the one whose digits land in LoginPassword; the other places have no field
    // chosen. The password is emptied first, so that the final "8" also shows that '/' and '-'
    // added nothing.
    screen->StateForTests().TextEntryOn = login;
    screen->StateForTests().LoginField = login ? 2 : -1;
    screen->StateForTests().LoginPassword.clear();
    Show(place);
    PressAndRelease(Qt::Key_F1, {}, Qt::NoModifier);
    PressAndRelease(Qt::Key_Slash, "/", Qt::KeypadModifier);
    PressAndRelease(Qt::Key_Minus, "-", Qt::KeypadModifier);
    PressAndRelease(Qt::Key_8, "8", Qt::KeypadModifier);
    EXPECT_EQ(Switches(), (TDebugSwitches{0, 0, 0, 0}));
    // The keypad's 8 is a digit of the password, and no more.
    if (login) EXPECT_EQ(screen->StateForTests().LoginPassword, "8");
  }
}

TEST_F(DebugKeysTest, TheCtrlAltChordsSetThemInSinglePlayOnly) {
  Show({"mainscene"});
  const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
  const struct {
    int key;
    TDebugSwitches after;
  } rows[] = {{Qt::Key_O, {1, 0, 0, 0}},
              {Qt::Key_M, {1, 1, 0, 0}},
              {Qt::Key_H, {1, 1, 1, 0}},
              {Qt::Key_P, {1, 1, 1, 1}},
              {Qt::Key_O, {0, 1, 1, 1}}};  // every hand open is a toggle
  // The rows build on each other: the switches go 1000, 1100, 1110, 1111, and the second O takes
  // only the first one back, to 0111. Reordering them changes what each row must expect.
  for (const auto& r : rows) {
    Release(r.key, chord);
    EXPECT_EQ(Switches(), r.after) << r.key;
  }
  // Everything is cleared before the net game is tried, so a switch found on afterwards could only
  // have been set by one of the four chords.
  game.Flags.ShowAllCards = game.Flags.DebugForceMisere = game.Flags.DebugForceHalfWhist = 0;
  game.Flags.DebugForcePass = 0;
  game.Flags.NetGame = 1;
  for (int key : {Qt::Key_O, Qt::Key_M, Qt::Key_H, Qt::Key_P}) Release(key, chord);
  EXPECT_EQ(Switches(), (TDebugSwitches{0, 0, 0, 0}));
}

TEST_F(WindowInputTest, TheMouseIsMappedOntoTheScaledScreen) {
  window->resize(1600, 1200);
  Show({"startscene", "startmenuscene"});
  const TScreenPoint c = CentreOf("startbut1");
  // The window is twice the screen's size in both directions, so the button's centre lies at
  // doubled window coordinates. The click finds the button only if the window halves them again.
  const QPoint at(2 * c.X, 2 * c.Y);
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(window->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(window.get(), &move);
  Mouse(QEvent::MouseButtonPress, at);
  Mouse(QEvent::MouseButtonRelease, at);
  EXPECT_EQ(commands, std::vector<std::string>{"start 1"});
}

// Each of the window's input events reaches the screen only past its own
// guards: an effect or decision under way, the game not started, the game
// switched away, the close begun, the result clip up.
TEST_F(WindowInputTest, EachEventPassesOnlyItsOwnGuards) {
  // The table pairs each event with each guard, 24 rows in all. Busy stops all four events, but
  // the others differ: a key passes while the game is away, a mouse press passes during the close,
  // and a release is stopped only by busy and closing.
  enum class E { KeyDown, MouseDown, MouseMove, MouseUp };
  enum class G { None, Busy, NotReady, Away, Closing, ResultClip };
  const struct {
    E event;
    G guard;
    bool reaches;
  } rows[] = {
      {E::KeyDown, G::None, true},    {E::KeyDown, G::Busy, false},      {E::KeyDown, G::NotReady, false},
      {E::KeyDown, G::Away, true},    {E::KeyDown, G::Closing, false},   {E::KeyDown, G::ResultClip, false},
      {E::MouseDown, G::None, true},  {E::MouseDown, G::Busy, false},    {E::MouseDown, G::NotReady, false},
      {E::MouseDown, G::Away, false}, {E::MouseDown, G::Closing, true},  {E::MouseDown, G::ResultClip, false},
      {E::MouseMove, G::None, true},  {E::MouseMove, G::Busy, false},    {E::MouseMove, G::NotReady, false},
      {E::MouseMove, G::Away, false}, {E::MouseMove, G::Closing, false}, {E::MouseMove, G::ResultClip, false},
      {E::MouseUp, G::None, true},    {E::MouseUp, G::Busy, false},      {E::MouseUp, G::NotReady, true},
      {E::MouseUp, G::Away, true},    {E::MouseUp, G::Closing, false},   {E::MouseUp, G::ResultClip, true},
  };
  const TScreenPoint button = CentreOf("startbut2");
  const QPoint at(button.X, button.Y);
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "event " << int(r.event) << " guard " << int(r.guard));
    Show({"startscene", "startmenuscene"});
    commands.clear();
    // Each row starts from the opposite of what a delivered event leaves behind: the button is
    // held before a release and free before a press, and the pointer is at 0 so that a move to the
    // button shows.
    screen->StateForTests().SceneMouseHeld = r.event == E::MouseUp;
    screen->StateForTests().MousePos = {0, 0};
    game.Flags.InputBusy = r.guard == G::Busy;
    game.Flags.GameReady = r.guard != G::NotReady;
    screen->StateForTests().ResultClipPlaying = r.guard == G::ResultClip;
    window->SetClosingForTest(r.guard == G::Closing);
    if (r.guard == G::Away) window->AppDeactivate();
    bool reached = false;
    switch (r.event) {
      case E::KeyDown:
        // The handlers are called directly rather than through Qt events, so the key is already
        // the game's number, not a Qt key.
        window->FormKeyDown('3', Qt::NoModifier, false);
        reached = commands == std::vector<std::string>{"start 2"};
        break;
      case E::MouseDown:
        window->FormMouseDown(at, true);
        reached = screen->StateForTests().SceneMouseHeld;
        break;
      case E::MouseMove:
        window->FormMouseMove(at);
        reached = screen->StateForTests().MousePos.X == button.X;
        break;
      case E::MouseUp:
        window->FormMouseUp(at, true);
        reached = !screen->StateForTests().SceneMouseHeld;
        break;
    }
    EXPECT_EQ(reached, r.reaches);
    // Each guard is lifted again, so that the next row meets only its own.
    window->SetClosingForTest(false);
    if (r.guard == G::Away) window->AppRestore();
    screen->StateForTests().ResultClipPlaying = false;
    game.Flags.InputBusy = 0;
    game.Flags.GameReady = 1;
  }
}

// The keys that put the game away at once: Backspace where nothing takes
// text, Alt+Tab and the Windows key.
TEST_F(WindowInputTest, BackspaceSwitchesAwayOnlyWhereNothingTakesText) {
  const struct {
    const char* name;
    bool textEntry, chat;
    // Calls the handler the case is about: Backspace acts as a typed character, Alt+Tab and the
    // Windows key on their release.
    std::function<void(TForm1&)> keys;
    bool away;
  } rows[] = {
      {"Backspace", false, false, [](TForm1& w) { w.FormKeyPress(8); }, true},
      {"Backspace at the login", true, false, [](TForm1& w) { w.FormKeyPress(8); }, false},
      {"Backspace in the chat line", false, true, [](TForm1& w) { w.FormKeyPress(8); }, false},
      {"Alt+Tab", false, false, [](TForm1& w) { w.FormKeyUp(keys::kVkTab, Qt::AltModifier); }, true},
      {"the Windows key", false, false, [](TForm1& w) { w.FormKeyUp(keys::kVkLWin, Qt::NoModifier); }, true},
      {"Tab alone", false, false, [](TForm1& w) { w.FormKeyUp(keys::kVkTab, Qt::NoModifier); }, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Show({"startscene", "startmenuscene"});
    screen->StateForTests().TextEntryOn = r.textEntry;
    screen->StateForTests().ChatOpen = r.chat;
    r.keys(*window);
    EXPECT_EQ(window->Deactivated(), r.away);
    // Brings the game back before the next row. Without it the first row's switch away would still
    // hold in the second, which expects the window not to be away.
    window->AppRestore();
    screen->StateForTests().TextEntryOn = screen->StateForTests().ChatOpen = false;
  }
}

}  // namespace
}  // namespace zolvane
