// The keyboard on each screen: the panels' hot keys and the keys that take
// theirs first, Escape in and out of the menus, typing the login fields and
// the chat line, the end of a click wait, the discard by keys, the offer
// key, and a button flash that a second key cannot re-enter.
#include <QtCore/qnamespace.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/cp1251.h"
#include "game/proposals.h"
#include "ui/tests/input_fixture.h"

namespace zolvane {
namespace {

using namespace keys;

// Notes each message as its kind number followed by the seat letter, or by "*" for a broadcast, in
// the order sent: kind 40 to seat B becomes "40B". One list comparison then checks kind, addressee
// and order together.
class RecordingNet : public INetPort {
 public:
  void SendGameMessage(int32_t kind, char seat) override { sent.push_back(std::to_string(kind) + seat); }
  void BroadcastGameMessage(int32_t kind) override { sent.push_back(std::to_string(kind) + "*"); }
  std::vector<std::string> sent;
};

// A pump that runs one scripted event at each pump, after the Qt events.
class ScriptPump : public IEventPump {
 public:
  // Runs at most one event for each pump. The event leaves the list before it runs, because it may
  // press a key that pumps again; the nested pump then takes the next event instead of repeating
  // this one. With the script empty only the Qt events are handled.
  void PumpOnce() override {
    qt_.PumpOnce();
    if (!script.empty()) {
      auto next = std::move(script.front());
      script.erase(script.begin());
      next();
    }
  }
  std::vector<std::function<void()>> script;

 private:
  TQtEventPump qt_;
};

// ---- Hot keys ------------------------------------------------------------------------

struct THotKeyCase {
  const char* name;
  std::vector<std::string> stack;
  // May be null. It runs before the scenes are shown, so the first drawing already sees its
  // changes.
  std::function<void(GameContext&, TScreen&)> setup;
  uint8_t key;
  // The whole list of command lines expected, in order; empty means that the key must issue
  // nothing.
  std::vector<std::string> commands;
};
// GoogleTest finds this by argument lookup and prints the row's name in a failure message instead
// of the object's raw bytes. The PrintTo functions further down serve the same purpose.
void PrintTo(const THotKeyCase& c, std::ostream* os) { *os << c.name; }

class HotKeyTest : public test::InputFixture, public ::testing::WithParamInterface<THotKeyCase> {};

TEST_P(HotKeyTest, TheKeyPressesItsButton) {
  const THotKeyCase& c = GetParam();
  // By default the turn is another player's. This comes before the row's setup so that
  // PlayerToMove can override it, and the result of 'P' on the bid panel depends on it: "torg1
  // pass" with A to move, "pylat" with C.
  game.Deal.Mover = 'A';
  if (c.setup) c.setup(game, *screen);
  Show(c.stack);
  Key(c.key);
  EXPECT_EQ(commands, c.commands);
}

void PlayerToMove(GameContext& g, TScreen&) { g.Deal.Mover = 'C'; }
void Disable(TScreen& s, const char* b) { s.SetButtonEnabled(b, false); }

const std::vector<std::string> kStartMenu = {"startscene", "startmenuscene"};
const std::vector<std::string> kBidPanel = {"mainscene", "torg1scene"};
const std::vector<std::string> kWhistPanel = {"mainscene", "visttorgscene"};
const std::vector<std::string> kOpenPanel = {"mainscene", "opentorgscene"};

// Keys without a character literal are given as virtual key codes. The keypad digits share their
// values with small letters in ASCII: 97 is keypad 1 and also 'a', 100 is keypad 4 and also 'd'.
// That is how keypad 1 gives the command of the letter A here, and keypad 4 on the whist panel
// gives the same "vistt vist" as the letter D.
INSTANTIATE_TEST_SUITE_P(
    Panels, HotKeyTest,
    ::testing::Values(THotKeyCase{"StartMenuDigit", kStartMenu, nullptr, '3', {"start 2"}},
                      THotKeyCase{"StartMenuLetter", kStartMenu, nullptr, 'Q', {"start 5"}},
                      THotKeyCase{"StartMenuKeypadOneIsA", kStartMenu, nullptr, 97, {"start 4"}},
                      THotKeyCase{"StartMenuBracketKey", kStartMenu, nullptr, 219, {"start 3"}},
                      // 'S' and F4 make the snapshot instead; 'N' opens no offer here.
                      THotKeyCase{"StartMenuSIsTheSnapshot", kStartMenu, nullptr, 'S', {}},
                      THotKeyCase{"StartMenuF4IsTheSnapshot", kStartMenu, nullptr, 115, {}},
                      THotKeyCase{"StartMenuNWithoutOffer", kStartMenu, nullptr, 'N', {"start 1"}},
                      THotKeyCase{"BidGame", kBidPanel, nullptr, '2', {"torg1 game"}},
                      THotKeyCase{"BidPassByLetter", kBidPanel, nullptr, 'G', {"torg1 pass"}},
                      THotKeyCase{"BidMisere", kBidPanel, nullptr, 'M', {"torg1 mizer"}},
                      THotKeyCase{"BidMisereDisabled",
                                  kBidPanel,
                                  [](GameContext&, TScreen& s) { Disable(s, "torg1mizer"); },
                                  '1',
                                  {}},
                      // While the player is to move in single play 'P' shows the sheet.
                      THotKeyCase{"BidPIsTheSheetOnTheOwnTurn", kBidPanel, PlayerToMove, 'P', {"pylat"}},
                      THotKeyCase{"BidPPassesOnAnotherTurn", kBidPanel, nullptr, 'P', {"torg1 pass"}},
                      THotKeyCase{"BidF1IsTheSheetToo", kBidPanel, PlayerToMove, 112, {"pylat"}},
                      THotKeyCase{"WhistHalf", kWhistPanel, nullptr, '2', {"vistt vi"}},
                      THotKeyCase{"WhistByKeypadFour", kWhistPanel, nullptr, 100, {"vistt vist"}},
                      THotKeyCase{"WhistPass", kWhistPanel, nullptr, '3', {"vistt pass"}},
                      THotKeyCase{"OpenPlay", kOpenPanel, nullptr, 'O', {"opent open"}},
                      THotKeyCase{"ClosedPlayByN", kOpenPanel, nullptr, 'N', {"opent close"}},
                      THotKeyCase{"ContractPanelHasNone", {"mainscene", "endtorgscene"}, nullptr, '2', {}},
                      // The table's keys are the table's: not from the in-game menu.
                      THotKeyCase{"SheetKeyNotFromTheMenu",
                                  {"startscene", "gamemenuscene"},
                                  [](GameContext& g, TScreen&) {
                                    // With C to move, 'P' would show the sheet at the table, so
                                    // the empty command list is owed to the menu and not to the
                                    // turn.
                                    g.Deal.Mover = 'C';
                                    g.Flags.InGameMenu = 1;
                                  },
                                  'P',
                                  {}}),
    [](const auto& info) { return info.param.name; });

// A plain TEST_F on the parameterised fixture: it runs once and has no row, so GetParam() must not
// be called here.
TEST_F(HotKeyTest, DDeletesTheBugFileAndStillWhists) {
  const std::filesystem::path bug = userDir / "bug.dat";
  // The temporary stream closes at the end of this statement, so the file is written out before
  // the key is pressed.
  std::ofstream(bug) << "x";
  Show(kWhistPanel);
  Key('D');
  EXPECT_FALSE(std::filesystem::exists(bug));
  EXPECT_EQ(commands, std::vector<std::string>{"vistt vist"});
}

// ---- The pool sheet over the player's own decision panel ----------------------------------

struct TSheetOverPanelCase {
  const char* name;
  const char* panel;
  uint8_t openKey;
  const char* close;  // "ok" its button, or the key "P", "F1", "Enter"
  uint8_t panelKey;   // a hot key of the panel, and the command it gives
  const char* panelCommand;
};
void PrintTo(const TSheetOverPanelCase& c, std::ostream* os) { *os << c.name; }

class SheetOverPanelTest : public test::InputFixture, public ::testing::WithParamInterface<TSheetOverPanelCase> {};

TEST_P(SheetOverPanelTest, TheSheetShowsAndClosingItGoesBackToThePanel) {
  const TSheetOverPanelCase& c = GetParam();
  TDealRecord& d = game.Deal;
  // The turn must be the player's own, or 'P' would act as a hot key of the bid panel instead of
  // opening the sheet.
  d.Mover = d.Declarer = 'C';
  d.MinBidLevel = kBidSix;
  d.MinBidSuit = 1;
  // The answer differs from the minimum set above in both level and suit (kBidSix + 1 and 3
  // against kBidSix and 1). A return to the panel that started it afresh from the minimum would
  // therefore show in the checks below.
  d.Answer = kBidSix + 1;
  d.AnswerSuit = 3;
  game.Waits.BidWait = 1;
  game.Waits.WaitCount = 1;
  game.Flags.DecisionUp = 1;
  screen->SetButtonEnabled("torg1prev", true);
  Show({"mainscene", c.panel});
  // Writes the panel's buttons as one string in list order: the name, "+" or "-" for enabled or
  // disabled, then the image name. Comparing two such strings catches a change in any of the three
  // for any button of the panel.
  auto buttons = [&] {
    std::string out;
    for (const auto& e : screen->Engine().List(EKind::Buttons).Entries()) {
      const auto& b = static_cast<const TGEButton&>(*e);
      if (b.Scene == c.panel) out += b.Name + (b.Enabled ? "+" : "-") + b.Image + " ";
    }
    return out;
  };
  const std::string panelBefore = buttons();
  const QImage screenBefore = PrimaryPicture();

  Key(c.openKey);
  EXPECT_EQ(game.SceneStack, (std::vector<std::string>{"mainscene", "pylascene"}));
  // Nothing of the panel is live under the sheet.
  for (auto& [name, b] : screen->Scenes().ActiveButtons) EXPECT_NE(b->Scene, c.panel) << name;
  // The panel's hot key is pressed while the sheet covers it. The list must still hold just the
  // "pylat" that opened the sheet.
  Key(c.panelKey);
  EXPECT_EQ(commands, std::vector<std::string>{"pylat"});

  // Copied into a std::string so that the comparisons below look at the text; on the const char*
  // itself, == would compare addresses.
  const std::string close = c.close;
  if (close == "ok") ClickButton("pylaok");
  else Key(close == "P" ? 'P' : close == "F1" ? kVkF1 : kVkReturn);
  // The sheet opens and closes by the same command line, so a closed sheet leaves a second
  // "pylat", whether its button or a key closed it.
  EXPECT_EQ(commands, (std::vector<std::string>{"pylat", "pylat"}));
  // The panel as it was, its decision still awaited.
  EXPECT_EQ(game.SceneStack, (std::vector<std::string>{"mainscene", c.panel}));
  EXPECT_EQ(buttons(), panelBefore);
  EXPECT_EQ(d.Answer, kBidSix + 1);
  EXPECT_EQ(d.AnswerSuit, 3);
  EXPECT_EQ(game.Waits.BidWait, 1);
  EXPECT_EQ(game.Waits.WaitCount, 1);
  EXPECT_EQ(game.Flags.DecisionUp, 1);
  // Closing by the button leaves the pointer where the sheet's OK was. Moving it to the corner
  // puts it in the same place for every row before the picture is compared with the one taken
  // earlier.
  screen->SceneMouseMove(5, 5);
  EXPECT_EQ(PrimaryPicture(), screenBefore);
  // And its keys work again.
  Key(c.panelKey);
  // Checking the last entry is enough: had the key done nothing, the last entry would still be the
  // closing "pylat".
  EXPECT_EQ(commands.back(), c.panelCommand);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, SheetOverPanelTest,
    ::testing::Values(TSheetOverPanelCase{"BidPanelOk", "torg1scene", 'P', "ok", '3', "torg1 pass"},
                      TSheetOverPanelCase{"BidPanelF1ThenP", "torg1scene", kVkF1, "P", '2', "torg1 game"},
                      TSheetOverPanelCase{"WhistPanelEnter", "visttorgscene", 'P', "Enter", '1', "vistt vist"},
                      TSheetOverPanelCase{"WhistPanelF1", "visttorgscene", kVkF1, "F1", '3', "vistt pass"},
                      TSheetOverPanelCase{"ContractPanelOk", "endtorgscene", 'P', "ok", kVkRight, "endt +"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The offer key ------------------------------------------------------------------------

class OfferKeyTest : public test::InputFixture {
 protected:
  // Trick play of the player's own open game, the player to move.
  void SetUp() override {
    // The base set-up comes first because it builds the screen and installs the clock and the
    // command recorder. The deal state is then filled in before Show, which draws from it.
    InputFixture::SetUp();
    game.Pump = &pump;
    game.Flags.GameRunning = 1;
    TDealRecord& d = game.Deal;
    d.Phase = kPhaseTrickPlay;
    d.Contract = kBidSix + 1;  // seven
    d.Declarer = d.Mover = 'C';
    game.Play.OpenPlay = 1;
    game.Play.CardChoiceMode = 1;
    Show({"mainscene"});
  }
  ScriptPump pump;
};

// The outer 'N' pumps events before it returns, so the second key has to be scripted beforehand; a
// key pressed after the call would come when the dialog is already gone. Afterwards neither an
// offer nor a pending proposal may remain.
TEST_F(OfferKeyTest, NOpensTheDialogAndNAgainLeavesIt) {
  std::vector<std::string> during;
  pump.script = {[&] {
    // Copied before the second 'N', which takes the dialog off the stack.
    during = game.SceneStack;
    Key('N');
  }};
  Key('N');
  EXPECT_EQ(during, (std::vector<std::string>{"mainscene", "myscene"}));
  EXPECT_EQ(game.SceneStack, std::vector<std::string>{"mainscene"});
  EXPECT_EQ(game.Offer.ProposalType, kOfferNone);
  EXPECT_EQ(game.Waits.ProposalPending, 0);
}

// A pool is running, so an Escape that reached the bare table would open the in-game menu.
// InGameMenu still being 0 shows that the dialog used up the key.
TEST_F(OfferKeyTest, EscapeLeavesTheDialogToo) {
  pump.script = {[&] { Key(kVkEscape); }};
  Key('N');
  EXPECT_EQ(game.SceneStack, std::vector<std::string>{"mainscene"});
  EXPECT_EQ(game.Flags.InGameMenu, 0);
}

TEST_F(OfferKeyTest, NoOfferFromTheInGameMenu) {
  game.Flags.InGameMenu = 1;
  Show({"startscene", "gamemenuscene"});
  Key('N');
  EXPECT_FALSE(screen->SceneStacked("myscene"));
  EXPECT_EQ(game.Offer.Proposer, kNoSeat);
}

// ---- Escape --------------------------------------------------------------------------------

struct TEscapeCase {
  const char* name;
  std::vector<std::string> stack;
  std::function<void(GameContext&, TScreen&)> setup;
  std::vector<std::string> stackAfter;
  // The answer that Escape gives to an open form; 0 in the rows where no form is answered.
  int32_t modalAnswer;
  std::vector<std::string> commands;
};
void PrintTo(const TEscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeTest : public test::InputFixture, public ::testing::WithParamInterface<TEscapeCase> {};

// Shows the row's stack, presses Escape once, and checks the scenes, the form's answer and the
// command lines together, so that a single key cannot both answer a form and leave the screen.
TEST_P(EscapeTest, EscapeGoesBackOneStep) {
  const TEscapeCase& c = GetParam();
  if (c.setup) c.setup(game, *screen);
  Show(c.stack);
  Key(kVkEscape);
  EXPECT_EQ(game.SceneStack, c.stackAfter);
  EXPECT_EQ(game.Waits.ModalAnswer, c.modalAnswer);
  EXPECT_EQ(commands, c.commands);
  // Checked for every row, so the rows whose setup turns on the settings or the text entry also
  // prove that leaving the screen turns them off again.
  EXPECT_FALSE(screen->StateForTests().SetupShown);
  EXPECT_FALSE(screen->StateForTests().TextEntryOn);
}

// A running pool changes where Escape leads from the bare table: to the in-game menu with it, to
// the start menu without it.
void Pool(GameContext& g, TScreen&) { g.Flags.GameRunning = 1; }
void PoolInMenu(GameContext& g, TScreen&) {
  g.Flags.GameRunning = 1;
  g.Flags.InGameMenu = 1;
  // The scenes put aside when the menu opened; Escape from the menu puts exactly this stack back.
  g.SavedSceneStack = {"mainscene", "torg1scene"};
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EscapeTest,
    ::testing::Values(
        TEscapeCase{"PoolTableOpensTheMenu", {"mainscene"}, Pool, {"startscene", "gamemenuscene"}, 0, {}},
        TEscapeCase{"PoolMenuGoesBackToTheTable",
                    {"startscene", "gamemenuscene"},
                    PoolInMenu,
                    {"mainscene", "torg1scene"},
                    0,
                    {}},
        // One Escape, one step: the menu closes, and the sheet waiting
        // behind it is on top, still open.
        TEscapeCase{"PoolMenuGoesBackToTheSheetBehindIt",
                    {"startscene", "gamemenuscene"},
                    [](GameContext& g, TScreen& s) {
                      // Called first because it writes SavedSceneStack itself; in the other order
                      // it would overwrite the sheet's stack set on the next line.
                      PoolInMenu(g, s);
                      g.SavedSceneStack = {"mainscene", "pylascene"};
                    },
                    {"mainscene", "pylascene"},
                    0,
                    {}},
        // A form over the menu is answered, not stranded under the table.
        TEscapeCase{"PoolFormOverTheMenuIsAnswered",
                    {"startscene", "smallform"},
                    [](GameContext& g, TScreen& s) {
                      // The menu state gives Escape a table to go back to, which it must not do
                      // while a form is up. The key only records the form's answer, so the stack
                      // expected afterwards is unchanged.
                      PoolInMenu(g, s);
                      s.StateForTests().FormEscAnswer = kAnswerNo;
                    },
                    {"startscene", "smallform"},
                    kAnswerNo,
                    {}},
        TEscapeCase{"PoolSettingsGoBackToTheTable",
                    {"startscene", "setupscene"},
                    [](GameContext& g, TScreen& s) {
                      PoolInMenu(g, s);
                      s.StateForTests().SetupShown = true;
                    },
                    {"mainscene", "torg1scene"},
                    0,
                    {}},
        TEscapeCase{"SettingsGoBackToTheStartMenu",
                    {"startscene", "setupscene"},
                    [](GameContext&, TScreen& s) { s.StateForTests().SetupShown = true; },
                    {"startscene", "startmenuscene"},
                    0,
                    {}},
        TEscapeCase{"LoginGoesBackToTheStartMenu",
                    {"startscene", "enterscene"},
                    [](GameContext&, TScreen& s) {
                      s.StateForTests().TextEntryOn = true;
                      s.StateForTests().LoginField = 1;
                    },
                    {"startscene", "startmenuscene"},
                    0,
                    {}},
        TEscapeCase{"OkFormOverTheStartMenuAnswersOk",
                    {"startscene", "smallform"},
                    [](GameContext&, TScreen& s) { s.StateForTests().FormEscAnswer = kAnswerOk; },
                    {"startscene", "smallform"},
                    kAnswerOk,
                    {}},
        TEscapeCase{"StartMenuAsksToLeave", kStartMenu, nullptr, kStartMenu, 0, {"start 5"}},
        TEscapeCase{"BareTableWithoutPool", {"mainscene"}, nullptr, kStartMenu, 0, {}},
        TEscapeCase{"SheetWithoutPoolCloses", {"mainscene", "pylascene"}, nullptr, {"mainscene"}, 0, {"pylat"}},
        // During a pool the sheet closes as its OK closes it; the menu
        // stays shut.
        TEscapeCase{"PoolSheetCloses", {"mainscene", "pylascene"}, Pool, {"mainscene"}, 0, {"pylat"}},
        TEscapeCase{"PoolSheetOverAPanelGoesBackToThePanel",
                    {"mainscene", "pylascene"},
                    [](GameContext& g, TScreen& s) {
                      Pool(g, s);
                      // Names the panel that closing the sheet brings back. In the row above it is
                      // not set, and the same Escape ends on the bare table.
                      g.Play.PanelUnderSheet = "visttorgscene";
                    },
                    {"mainscene", "visttorgscene"},
                    0,
                    {"pylat"}},
        TEscapeCase{"ChooserFirstPageGoesToTheStartMenu", {"choosescene"}, nullptr, kStartMenu, 0, {}},
        TEscapeCase{"ChooserSecondPageGoesToTheFirst",
                    {"choosescene"},
                    [](GameContext&, TScreen& s) { s.StateForTests().ChooserPage = 2; },
                    {"choosescene"},
                    0,
                    {}}),
    [](const auto& info) { return info.param.name; });

// With a pool running, an Escape that also passed on to the table would open the menu. The
// unchanged stack and InGameMenu show that the chat line alone took the key.
TEST_F(EscapeTest, EscapeTakesBackAnOpenChatLineOnly) {
  game.Flags.GameRunning = 1;
  Show({"mainscene"});
  screen->StateForTests().ChatOpen = true;
  screen->StateForTests().ChatInput = "abc";
  Key(kVkEscape);
  EXPECT_FALSE(screen->StateForTests().ChatOpen);
  EXPECT_EQ(game.SceneStack, std::vector<std::string>{"mainscene"});
  EXPECT_EQ(game.Flags.InGameMenu, 0);
}

// ---- Typing the login ------------------------------------------------------------------------

class LoginTest : public test::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    screen->StateForTests().TextEntryOn = true;
    // Field 1 is the name and field 2 the password.
    screen->StateForTests().LoginField = 1;
    Show({"startscene", "enterscene"});
  }
  // Sends each character as a virtual key code, which works for digits and capital letters because
  // their codes equal their ASCII values. Small letters would be other keys: 'a' is 97, the
  // keypad's 1.
  void Type(std::string_view keys) {
    for (char k : keys) Key(static_cast<uint8_t>(k));
  }
  TScreenState& s() { return screen->StateForTests(); }
};

TEST_F(LoginTest, FieldsTakeDigitsAndLettersUpToTen) {
  Type("ANNA");
  EXPECT_EQ(s().LoginName, "ANNA");
  EXPECT_TRUE(Button("okenter").Enabled);
  // Keys that are no digit or letter add nothing; the keypad's 1 is a 1.
  Key(0xBA);
  Key(kVkSpace);
  Key(97);
  EXPECT_EQ(s().LoginName, "ANNA1");
  // Five characters are in the field already, so of these seven only the first five fit, and "GH"
  // is dropped.
  Type("BCDEFGH");
  EXPECT_EQ(s().LoginName, "ANNA1BCDEF");
  Key(kVkBack);
  EXPECT_EQ(s().LoginName, "ANNA1BCDE");
  // Nine characters are left, so the last three of the twelve presses fall on an empty field and
  // must do no harm. The OK button goes off again with the name empty.
  for (int i = 0; i < 12; ++i) Key(kVkBack);
  EXPECT_EQ(s().LoginName, "");
  EXPECT_FALSE(Button("okenter").Enabled);
  EXPECT_TRUE(commands.empty());
}

TEST_F(LoginTest, TheKeypadTypesItsDigitsAndOtherKeysTypeNothing) {
  // Keys as the window reads them: Qt's key, whether it is on the keypad,
  // the X key code (evdev + 8).
  const struct {
    const char* what;
    int qtKey;
    bool keypad;
    // Tells the letter key apart when Qt reports a character of another layout: the Cyrillic row
    // has the same code 24 as the Q row and must type the same "Q". It does not settle the Num
    // Lock rows, which share code 87 and differ only in Qt's key.
    uint32_t scan;
    const char* typed;
  } rows[] = {
      {"keypad 1 with Num Lock", Qt::Key_1, true, 87, "1"},
      {"keypad 0", Qt::Key_0, true, 90, "0"},
      {"keypad 9", Qt::Key_9, true, 81, "9"},
      {"main row 5", Qt::Key_5, false, 14, "5"},
      {"a letter", Qt::Key_Q, false, 24, "Q"},
      {"Cyrillic letter of the Q key", 0x0419 /* Й */, false, 24, "Q"},
      {"F1", Qt::Key_F1, false, 67, ""},
      {"F2", Qt::Key_F2, false, 68, ""},
      {"F11", Qt::Key_F11, false, 95, ""},
      {"F12", Qt::Key_F12, false, 96, ""},
      {"keypad *", Qt::Key_Asterisk, true, 63, ""},
      {"keypad +", Qt::Key_Plus, true, 86, ""},
      {"keypad -", Qt::Key_Minus, true, 82, ""},
      {"keypad .", Qt::Key_Period, true, 91, ""},
      {"keypad /", Qt::Key_Slash, true, 106, ""},
      {"keypad 1 without Num Lock", Qt::Key_End, true, 87, ""},
      {"Insert", Qt::Key_Insert, false, 118, ""},
      {"Print", Qt::Key_Print, false, 107, ""},
      {"Pause", Qt::Key_Pause, false, 127, ""},
  };
  for (int field : {1, 2}) {
    // A reference, so clear() empties the real field of the screen before each key, and every row
    // is judged by itself.
    std::string& text = field == 1 ? s().LoginName : s().LoginPassword;
    for (const auto& r : rows) {
      s().LoginField = field;
      text.clear();
      Key(VirtualKeyOf(r.qtKey, r.keypad, r.scan));
      EXPECT_EQ(text, r.typed) << r.what << " in field " << field;
    }
    text.clear();
    // With the code given as 0, Qt's key and the keypad flag must be enough for the digits. The
    // field is not cleared between the three keys, so this also shows that they are appended in
    // order.
    for (int k : {Qt::Key_1, Qt::Key_2, Qt::Key_3}) Key(VirtualKeyOf(k, true, 0));
    EXPECT_EQ(text, "123") << field;
  }
  EXPECT_TRUE(commands.empty());
}

// Follows one login through both fields. Enter in the name field only moves on to the password,
// and Enter in the password field issues "enterok" only once there is a name. Each step relies on
// the field the step before left active.
TEST_F(LoginTest, TabSwitchesAndEnterGoesOnThenLogsIn) {
  Key(kVkTab);
  EXPECT_EQ(s().LoginField, 2);
  // Enter in the password field with no name does nothing.
  Key(kVkReturn);
  EXPECT_TRUE(commands.empty());
  Key(kVkTab);
  EXPECT_EQ(s().LoginField, 1);
  Type("OLEG");
  Key(kVkReturn);
  EXPECT_EQ(s().LoginField, 2);
  EXPECT_EQ(s().LoginName, "OLEG");
  Type("42");
  EXPECT_EQ(s().LoginPassword, "42");
  EXPECT_EQ(s().LoginName, "OLEG");
  Key(kVkReturn);
  EXPECT_EQ(commands, std::vector<std::string>{"enterok"});
}

// The same keys as at the start of the test above, Tab and then Enter with no name typed; only
// RegisterMode makes them issue the command.
TEST_F(LoginTest, RegisteringTakesAnEmptyName) {
  s().RegisterMode = true;
  Key(kVkTab);
  Key(kVkReturn);
  EXPECT_EQ(commands, std::vector<std::string>{"enterok"});
}

// Field 1 is active at the start, so the lower field is clicked first; clicking the upper one
// first would change nothing and prove nothing.
TEST_F(LoginTest, TheMouseChoosesTheField) {
  screen->SceneMouseDown(400, 300, true);
  screen->SceneMouseUp(400, 300, true);
  EXPECT_EQ(s().LoginField, 2);
  screen->SceneMouseDown(400, 240, true);
  screen->SceneMouseUp(400, 240, true);
  EXPECT_EQ(s().LoginField, 1);
  Type("X");
  EXPECT_EQ(s().LoginName, "X");
}

// ---- The chat line --------------------------------------------------------------------------

class ChatTest : public test::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    game.Net = &net;
    game.Flags.NetGame = 1;
    game.Flags.GameRunning = 1;
    // Seats 0 and 1 are A and B; the player sits at C, index 2, so the host has two remote seats
    // to send to.
    game.Seats.SeatKind[0] = kSeatRemote;
    game.Seats.SeatKind[1] = kSeatRemote;
    Show({"mainscene"});
  }
  RecordingNet net;
};

TEST_F(ChatTest, TheHostTypesAndSendsToEachRemoteSeat) {
  Key(kVkReturn);
  EXPECT_TRUE(screen->StateForTests().ChatOpen);
  EXPECT_TRUE(screen->StateForTests().KeyHandled);
  // Opening the line already sends a message, kind 41 to everyone, before anything is typed. The
  // text goes out later as kind 40, one message for each remote seat, B before A.
  EXPECT_EQ(net.sent, std::vector<std::string>{"41*"});
  // While the line is open the keys are typed characters.
  for (uint8_t ch : ToCp1251("Привет!")) Key(ch);
  Key(kVkBack);
  // The input holds one CP1251 byte for each character, so one Backspace removes exactly the "!".
  // The line in game.Offer is compared with the plain literal below, so it has been converted by
  // the time it is sent.
  EXPECT_EQ(screen->StateForTests().ChatInput, ToCp1251("Привет"));
  Key(kVkReturn);
  EXPECT_FALSE(screen->StateForTests().ChatOpen);
  EXPECT_EQ(net.sent, (std::vector<std::string>{"41*", "40B", "40A"}));
  EXPECT_EQ(game.Offer.Speaker, 'C');
  EXPECT_EQ(game.Offer.ChatLine, "Привет");
}

TEST_F(ChatTest, UnderANoticeTheLineTakesTheTypingAndEnterAnswersTheNotice) {
  ScriptPump pump;
  game.Pump = &pump;
  Key(kVkReturn);
  ASSERT_TRUE(screen->StateForTests().ChatOpen);
  // The keys are the line's characters: '&' and '(' move no focus.
  pump.script = {[&] {
    // '&' is 38 and '(' is 40, which are also the virtual key codes of the Up and Down arrows.
    // Read as keys they would move the notice's focus; with the chat line open they must be typed.
    for (uint8_t ch : {uint8_t{'W'}, uint8_t{'&'}, uint8_t{'('}}) Key(ch);
    Key(kVkReturn);
  }};
  // The call pumps events until the notice is answered, which is when the scripted keys arrive.
  // Enter goes to the notice and not to the line, so the text stays unsent and the opening message
  // remains the only one.
  EXPECT_EQ(screen->ShowMessageFormEx(kFormSmall, kFormOk, "Один из игроков покинул игру", "ИГРА ПРЕРВАНА", true),
            kAnswerOk);
  EXPECT_EQ(screen->StateForTests().ChatInput, "W&(");
  EXPECT_TRUE(screen->StateForTests().ChatOpen);
  EXPECT_EQ(net.sent, std::vector<std::string>{"41*"});
}

TEST_F(ChatTest, AClientSendsToTheHost) {
  // The set-up leaves the game on the host's side; these two flags turn it into a client. Both
  // messages then go to the one addressee 'S' instead of being broadcast or sent seat by seat.
  game.Flags.IsGameHost = 0;
  game.Flags.IsNetClient = 1;
  Key(kVkReturn);
  // Typed as a character since the line is open; the same value 97 would be the keypad's 1 in a
  // login field.
  Key('a');
  Key(kVkReturn);
  EXPECT_EQ(net.sent, (std::vector<std::string>{"41S", "40S"}));
}

TEST_F(ChatTest, TheLineStopsWhenTheTwoLinesAreFull) {
  Key(kVkReturn);
  for (int i = 0; i < 200; ++i) Key('W');
  const size_t n = screen->StateForTests().ChatInput.size();
  // Only loose bounds are checked: the line takes a fair amount of text and then stops before the
  // 200 presses are used up. The exact length is left open.
  EXPECT_GT(n, 10u);
  EXPECT_LT(n, 200u);
}

// ---- The click wait and the discard ---------------------------------------------------------

class TableKeyTest : public test::InputFixture {};

// The same key is pressed twice with the same wait pending. Under the menu the wait for seat C
// (index 2) must survive; on the bare table it must end.
TEST_F(TableKeyTest, AnyKeyEndsAClickWaitOnTheBareTableOnly) {
  game.Play.WaitClickMode = 1;
  game.Play.ClickAwaited[2] = 1;
  game.Flags.InGameMenu = 1;
  Show({"startscene", "gamemenuscene"});
  Key('X');
  EXPECT_EQ(game.Play.ClickAwaited[2], 1);
  game.Flags.InGameMenu = 0;
  Show({"mainscene"});
  Key('X');
  EXPECT_EQ(game.Play.ClickAwaited[2], 0);
}

class DiscardKeyTest : public test::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    const char* cards[] = {"7S", "8S", "9S", "0C", "JC", "QD", "KD", "7H", "8H", "AH", "9D", "9H"};
    // The first character is the rank and the second the suit. The cards are marked playable so
    // that the keys can choose them, and their order matters: from no chosen card, one Right
    // reaches 7S and two reach 8S.
    for (int i = 0; i < 12; ++i) game.Deal.Hands[2][i] = MakeCard(cards[i][0], cards[i][1], kCardPlayable);
    game.Deal.Declarer = game.Deal.Mover = 'C';
    game.Play.ControllableSeat = 'C';
    game.Play.DiscardMode = 1;
    game.Flags.DecisionUp = 1;
    // Counts the discards still owed: 2 at the start, 1 after the first, back to 2 when that one
    // is taken back, and 0 when the decision is over.
    game.Waits.WaitCount = 2;
    Show({"mainscene"});
  }
  // What the player sees equals a full composition of the same state.
  void ExpectScreenUpToDate() {
    // Taken before the full redraw, which would otherwise paint over whatever a partial update had
    // left wrong.
    const QImage shown = PrimaryPicture();
    screen->RedrawScreen();
    EXPECT_EQ(shown, PrimaryPicture());
  }
};

// The first discard goes out and comes back twice, once by Delete and once by Home, before the
// second is given. The order of the final discards, 8S and then 7S, shows that a card taken back
// leaves no trace in its discard slot.
TEST_F(DiscardKeyTest, TwoDiscardsWithTheFirstTakenBackOnce) {
  TDealRecord& d = game.Deal;
  Key(kVkRight);
  Key(kVkReturn);  // 7S
  EXPECT_TRUE(d.Discard[0].SameCard(MakeCard('7', 'S')));
  EXPECT_EQ(d.Talon[0].Flags, uint32_t{kCardDrawn});
  EXPECT_EQ(game.Waits.WaitCount, 1);
  ExpectScreenUpToDate();
  // Back into the first empty slot: where the seven was.
  Key(kVkDelete);
  EXPECT_EQ(game.Waits.WaitCount, 2);
  EXPECT_EQ(d.Discard[0].Flags, 0u);
  EXPECT_TRUE(d.Hands[2][0].SameCard(MakeCard('7', 'S')));
  ExpectScreenUpToDate();
  // Each change of the hand starts the choice afresh. With 7S back in the first slot, the first
  // Right is on 7S and the second on 8S.
  Key(kVkRight);
  Key(kVkRight);
  Key(kVkReturn);  // 8S
  Key(kVkHome);    // taken back again, and given again
  Key(kVkRight);
  Key(kVkRight);
  Key(kVkReturn);
  Key(kVkRight);
  Key(kVkReturn);  // 7S
  EXPECT_TRUE(d.Discard[0].SameCard(MakeCard('8', 'S')));
  EXPECT_TRUE(d.Discard[1].SameCard(MakeCard('7', 'S')));
  EXPECT_EQ(game.Waits.WaitCount, 0);
  EXPECT_EQ(game.Play.DiscardMode, 0);
  EXPECT_EQ(game.Flags.DecisionUp, 0);
  EXPECT_EQ(d.Talon[0].Flags | d.Talon[1].Flags, 0u);
  // The AND keeps only what both cards have in common: each must be marked held, and they may
  // share no other flag.
  EXPECT_EQ(d.Discard[0].Flags & d.Discard[1].Flags, uint32_t{kCardHeld});
  // The second card cannot be taken back.
  Key(kVkHome);
  // The decision ended with the second discard, so Home has nothing to take back and the count
  // must not rise to 1 again.
  EXPECT_EQ(game.Waits.WaitCount, 0);
}

TEST_F(DiscardKeyTest, AClientKeepsItsFirstDiscard) {
  game.Flags.NetGame = 1;
  game.Flags.IsGameHost = 0;
  game.Flags.IsNetClient = 1;
  // (Enter opens the chat line on a network game's table: Space it is.)
  Key(kVkRight);
  Key(kVkSpace);
  EXPECT_TRUE(game.Play.ChosenCard.SameCard(MakeCard('7', 'S')));
  // The host's player gets the first card back with this key; on a client the card must stay
  // discarded and one discard remain owed.
  Key(kVkHome);
  EXPECT_EQ(game.Waits.WaitCount, 1);
  EXPECT_TRUE(game.Deal.Discard[0].SameCard(MakeCard('7', 'S')));
}

// ---- The flash ------------------------------------------------------------------------------

TEST_F(TableKeyTest, ASecondKeyOrClickDuringTheFlashRunsNothing) {
  ScriptPump pump;
  game.Pump = &pump;
  Show({"mainscene", "torg1scene"});
  const TScreenPoint pass = CentreOf("torg1pass");
  bool lit = false;
  // Runs at the first pump of the flash that the '2' below starts, so these keys and the click
  // arrive while that key is still being handled. The lit state is read first, before any of them
  // could disturb it.
  pump.script = {[&] {
    lit = Button("torg1game").Active && Button("torg1game").Pressed;
    Key('2');
    Key(kVkReturn);
    Key('3');
    Click(pass.X, pass.Y);
  }};
  Key('2');
  EXPECT_TRUE(lit);
  // One entry only: neither the repeated '2', the Enter, the '3' nor the click on pass may add a
  // command.
  EXPECT_EQ(commands, std::vector<std::string>{"torg1 game"});
  EXPECT_FALSE(Button("torg1game").Active || Button("torg1game").Pressed);
  // The decision holds input off until its deal step takes it.
  EXPECT_EQ(game.Flags.InputBusy, 1);
}

}  // namespace
}  // namespace zolvane
