// Message forms on the real screen: each kind's answer, the button layout,
// the overlay stepping aside, a missing form scene, a pool left while a form
// is up, a game's question asked from the in-game menu, and the fold.
#include <gtest/gtest.h>

#include "game/fakes.h"
#include "game/net_dispatch.h"
#include "game/tests/net_test_support.h"
#include "ui/tests/command_fixture.h"

namespace zolvane {
namespace {

using Stack = std::vector<std::string>;

struct AnswerRow {
  const char* name;
  uint32_t buttons;
  const char* answer;  // as the player gives it
  int32_t want;
};

class FormAnswers : public test::CommandFixture, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(FormAnswers, ComeBackAndTheOverlayReturns) {
  const AnswerRow& row = GetParam();
  PutUp({"mainscene", "pylascene"});
  player->answers = {row.answer};
  // Asked as the game asks, through its table port.
  EXPECT_EQ(game.Table->ShowMessageForm(kFormSmall, row.buttons, "Первая\r\nвторая", "ВОПРОС", true), row.want);
  ASSERT_EQ(player->forms.size(), 1u);
  EXPECT_EQ(player->forms[0].Stack, (Stack{"mainscene", "smallform"}));
  EXPECT_EQ(player->forms[0].Title, "ВОПРОС");
  EXPECT_EQ(player->forms[0].Text, "Первая\nвторая");
  EXPECT_EQ(game.SceneStack, (Stack{"mainscene", "pylascene"}));
  for (const char* b : {"modalbut0", "modalbut1", "modalbut2"}) EXPECT_EQ(screen->Engine().FindButton(b)->Scene, "");
}

INSTANTIATE_TEST_SUITE_P(Rows, FormAnswers,
                         ::testing::Values(AnswerRow{"Yes", kFormYes | kFormNo, "yes", kAnswerYes},
                                           AnswerRow{"No", kFormYes | kFormNo, "no", kAnswerNo},
                                           AnswerRow{"EscapeOnAQuestionIsNo", kFormYes | kFormNo, "esc", kAnswerNo},
                                           AnswerRow{"Ok", kFormOk, "ok", kAnswerOk},
                                           AnswerRow{"EscapeOnANoticeIsOk", kFormOk, "esc", kAnswerOk},
                                           AnswerRow{"EscapeWithBothIsOk", kFormYes | kFormNo | kFormOk, "esc",
                                                     kAnswerOk}),
                         [](const auto& info) { return std::string(info.param.name); });

using FormTest = test::CommandFixture;

// The window's close takes a form still asking as its Escape; a form already
// answered keeps its answer, and nothing is answered without a form on top.
TEST_F(FormTest, AnOpenFormTakesItsEscapeAnswerOnlyWhileItAsks) {
  const struct {
    const char* name;
    Stack stack;
    int32_t before;  // the answer already given (0: none)
    bool formOnTop;
    int32_t after;
  } rows[] = {
      {"asking", {"mainscene", "smallform"}, 0, true, kAnswerOk},
      {"answered", {"mainscene", "bigform"}, kAnswerYes, true, kAnswerYes},
      {"under a panel", {"mainscene", "middleform", "pylascene"}, 0, false, 0},
      {"no form", {"mainscene", "pylascene"}, 0, false, 0},
      {"empty stack", {}, 0, false, 0},
  };
  for (const auto& r : rows) {
    PutUp(r.stack);
    screen->StateForTests().FormEscAnswer = kAnswerOk;
    game.Waits.ModalAnswer = r.before;
    EXPECT_EQ(screen->IsFormOnTop(), r.formOnTop) << r.name;
    screen->AnswerOpenForm();
    EXPECT_EQ(game.Waits.ModalAnswer, r.after) << r.name;
  }
}

TEST_F(FormTest, ButtonsAreLaidOutInARowWithEqualGaps) {
  PutUp({"mainscene"});
  const auto r = screen->Engine().GetSceneRect("smallform");
  ASSERT_TRUE(r);
  const int w = r->Right - r->Left;
  auto x = [&](const char* button) { return screen->Engine().FindButtonBitmap(button)->X; };
  auto y = [&](const char* button) { return screen->Engine().FindButtonBitmap(button)->Y; };
  std::string overlay;
  ASSERT_TRUE(screen->BeginMessageForm(kFormSmall, kFormYes | kFormNo, "?", "", overlay));
  const int gap = (w - 220) / 3;
  EXPECT_EQ(x("modalbut0"), r->Left + gap);
  EXPECT_EQ(x("modalbut1"), r->Left + 2 * gap + 110);
  EXPECT_EQ(y("modalbut0"), r->Bottom - 76);
  EXPECT_EQ(y("modalbut1"), r->Bottom - 76);
  EXPECT_EQ(screen->Engine().FindButton("modalbut0")->Scene, "smallform");
  EXPECT_EQ(screen->Engine().FindButton("modalbut2")->Scene, "");
  screen->EndMessageForm(overlay);
  ASSERT_TRUE(screen->BeginMessageForm(kFormSmall, kFormOk, "!", "", overlay));
  EXPECT_EQ(x("modalbut2"), r->Left + (w - 110) / 2);
  EXPECT_EQ(screen->Engine().FindButton("modalbut0")->Scene, "");
  screen->EndMessageForm(overlay);
}

TEST_F(FormTest, AMissingFormSceneAnswersOk) {
  screen->Engine().FindScene("middleform")->Name = "gone";
  PutUp({"mainscene"});
  EXPECT_EQ(screen->ShowMessageFormEx(kFormMiddle, kFormYes | kFormNo, "?", "", true), kAnswerOk);
  EXPECT_EQ(game.SceneStack, (Stack{"mainscene"}));
  EXPECT_TRUE(player->forms.empty());
  EXPECT_EQ(diagnostics.size(), 1u);
}

TEST_F(FormTest, APoolLeftWhileAFormIsUpEndsItWithoutAnAnswer) {
  PutUp({"mainscene"});
  game.Flags.GameRunning = 1;
  // Nobody answers: the first event leaves the pool.
  struct Leaver : IEventPump {
    GameContext& g;
    explicit Leaver(GameContext& game) : g(game) {}
    void PumpOnce() override { g.Flags.GameRunning = 0; }
  } leaver{game};
  game.Pump = &leaver;
  EXPECT_EQ(screen->ShowMessageFormEx(kFormSmall, kFormOk, "!", "", true), 0);
  EXPECT_EQ(game.Waits.ModalAnswer, 0);
  // The form stays until whoever left the pool puts up its own screen.
  EXPECT_EQ(game.SceneStack, (Stack{"mainscene", "smallform"}));
}

// A network game's questions wait while a form waits for its answer, and
// while it folds open and shut; each wait that ends says so, the last with
// nothing left waiting.
TEST_F(FormTest, TheNetworkQuestionsWaitUntilTheFormIsGone) {
  PutUp({"mainscene", "pylascene"});
  using Ends = std::vector<std::pair<int32_t, int32_t>>;
  Ends ends;  // forms and effects still waiting
  game.HoldEnded = [&] { ends.emplace_back(game.Waits.FormsWaiting, game.Waits.EffectsRunning); };
  player->answers = {"ok"};
  EXPECT_EQ(screen->ShowMessageFormEx(kFormSmall, kFormOk, "!", "", true), kAnswerOk);
  ASSERT_EQ(player->forms.size(), 1u);
  EXPECT_EQ(player->forms[0].FormsWaiting, 1);
  // The fold open, the fold shut (the form still there), the form.
  EXPECT_EQ(ends, (Ends{{1, 0}, {1, 0}, {0, 0}}));
}

TEST_F(FormTest, AGamesQuestionFromTheInGameMenuIsAskedOverTheTable) {
  PutUp({"startscene", "gamemenuscene"});
  game.Flags.GameRunning = 1;
  game.Flags.InGameMenu = 1;
  game.SavedSceneStack = {"mainscene", "pylascene"};
  player->answers = {"yes"};
  EXPECT_EQ(game.Table->ShowMessageForm(kFormSmall, kFormYes | kFormNo, "?", "", false), kAnswerYes);
  EXPECT_EQ(player->forms.at(0).Stack, (Stack{"mainscene", "smallform"}));
  EXPECT_EQ(game.SceneStack, (Stack{"mainscene", "pylascene"}));
  EXPECT_EQ(game.Flags.InGameMenu, 0);
  // Over the current screen, the menu stays.
  PutUp({"startscene", "gamemenuscene"});
  game.Flags.InGameMenu = 1;
  game.SavedSceneStack = {"mainscene"};
  player->answers = {"ok"};
  EXPECT_EQ(game.Table->ShowMessageForm(kFormSmall, kFormOk, "!", "", true), kAnswerOk);
  EXPECT_EQ(player->forms.at(1).Stack, (Stack{"startscene", "smallform"}));
  EXPECT_EQ(game.SceneStack, (Stack{"startscene", "gamemenuscene"}));
}

// ---- A form that takes another's place ------------------------------------------

// Asks something of its own (a form) the first time a form waits for its
// answer; every form is then answered by the player, the latest first, and
// its screen kept as the player saw it.
class TFormUnder : public IEventPump {
 public:
  TFormUnder(GameContext& game, TScreen& screen, test::FormPlayer& player) : g(game), s(screen), p(player) {}
  void PumpOnce() override {
    const bool asking = s.IsFormOnTop() && g.Waits.ModalAnswer == 0;
    if (asking && !asked && ask) {
      asked = true;
      ask();
      return;
    }
    if (asking) {
      s.MakeBack();
      shots.push_back(media::SurfaceToImage(*s.Media().BackSurface));
    }
    p.PumpOnce();
  }
  std::function<void()> ask;
  bool asked = false;
  std::vector<QImage> shots;  // the screen of each form the player answered

 private:
  GameContext& g;
  TScreen& s;
  test::FormPlayer& p;
};

// The notice that a player left, come while a form of the in-game menu
// waits for its answer (the about box with its picture, the exit question
// in its colours, the leave question), takes the form's place whole: its
// screen is the one the notice shows when no form was up.
TEST_F(FormTest, TheNoticeThatAPlayerLeftShowsAsOverNoFormWhateverFormItReplaces) {
  const auto inTheMenu = [&] {
    PutUp({"startscene", "gamemenuscene"});
    game.Flags.NetGame = game.Flags.IsNetClient = 1;
    game.Flags.GameRunning = game.Flags.InGameMenu = 1;
    game.SavedSceneStack = {"mainscene"};
  };
  const std::string notice(kGameOverTitle);
  test::RecordingDispatchHost end;

  // The notice over the menu alone.
  inTheMenu();
  TFormUnder plain(game, *screen, *player);
  game.Pump = &plain;
  player->answers = {"ok"};
  TNetDispatch first(game, end);
  first.SetRole(false);
  first.EndGame();
  ASSERT_EQ(plain.shots.size(), 1u);
  ASSERT_EQ(player->forms.size(), 1u);
  EXPECT_EQ(player->forms[0].Title, notice);

  for (const char* command : {"start 4", "start 5", "game 1"}) {
    inTheMenu();
    player->forms.clear();
    player->answers = {"ok"};
    TNetDispatch dispatch(game, end);
    dispatch.SetRole(false);
    TFormUnder under(game, *screen, *player);
    under.ask = [&] { dispatch.EndGame(); };
    game.Pump = &under;
    Run(command);
    ASSERT_EQ(player->forms.size(), 1u) << command << ": the notice alone is answered";
    EXPECT_EQ(player->forms[0].Title, notice) << command;
    ASSERT_EQ(under.shots.size(), 1u) << command;
    EXPECT_EQ(under.shots[0], plain.shots[0]) << command << ": the form it replaced still shows";
    EXPECT_EQ(game.SceneStack, (Stack{"startscene"})) << command;
  }
  EXPECT_EQ(end.closes, 4);
}

// A form that takes a waiting form's place and is answered gives the other
// back as it was: its lines, its colours, its buttons and its Escape
// answer, still waiting for its own answer.
TEST_F(FormTest, AFormAnsweredOverAnotherGivesTheOtherBackStillAsking) {
  TFormUnder under(game, *screen, *player);
  under.ask = [&] {
    EXPECT_EQ(game.Table->ShowMessageForm(kFormMiddle, kFormOk, "Заметка", "ЗАМЕТКА", true), kAnswerOk);
  };
  game.Pump = &under;
  player->answers = {"ok", "esc"};
  Run("start 5");  // the exit question, in its colours
  EXPECT_EQ(quits, 0) << "Escape on it says no";
  ASSERT_EQ(player->forms.size(), 2u);
  const test::TSeenForm& note = player->forms[0];
  const test::TSeenForm& exit = player->forms[1];
  EXPECT_EQ(note.Title, "ЗАМЕТКА");
  EXPECT_EQ(note.TextColor, kBgrBlack) << "in its own plain look";
  EXPECT_EQ(note.Stack, (Stack{"startscene", "middleform"}));
  EXPECT_EQ(exit.Title, "ВЫХОД ИЗ ИГРЫ");
  EXPECT_EQ(exit.Text, "Вы уверены ?");
  EXPECT_EQ(exit.TextColor, 0x0000FAu);
  EXPECT_EQ(exit.Stack, (Stack{"startscene", "smallform"}));
  // Its screen is the one it showed before the other came.
  ASSERT_EQ(under.shots.size(), 2u);
  PutUp({"startscene", "startmenuscene"});
  player->forms.clear();
  player->answers = {"no"};
  TFormUnder alone(game, *screen, *player);
  game.Pump = &alone;
  Run("start 5");
  ASSERT_EQ(alone.shots.size(), 1u);
  EXPECT_EQ(under.shots[1], alone.shots[0]) << "its Yes and No, its lines and colours";
}

// ---- The fold ---------------------------------------------------------------------

class CountingHost : public IScreenHost {
 public:
  void Present() override { ++presents; }
  int presents = 0;
};

// A clock that moves a millisecond each time the fold pumps.
class StepPump : public IEventPump {
 public:
  explicit StepPump(FakeClock& c) : clock(c) {}
  void PumpOnce() override {
    clock.now += 1;
    ++pumps;
  }
  FakeClock& clock;
  int pumps = 0;
};

TEST_F(FormTest, TheFoldShowsEveryFrameInTimeAndEndsOnTheSamePicture) {
  CountingHost host;
  screen->SetHost(&host);
  const Stack menu = {"startscene", "startmenuscene"};
  auto fold = [&](bool opening) {
    PutUp(menu);
    screen->RedrawScreen();
    host.presents = 0;
    if (opening) screen->OpenFormAnimated();
    else screen->CloseFormAnimated();
    EXPECT_EQ(game.SceneStack, menu);
    return PrimaryPicture();
  };

  // The fast clock: only the last frame (and, closing, the screen under it).
  const QImage fastOpen = fold(true);
  EXPECT_EQ(host.presents, 1);
  const QImage fastClose = fold(false);
  EXPECT_EQ(host.presents, 2);

  // Paced by the clock: 21 frames, 10 ms apart, pumping in between.
  FakeClock slowClock;
  StepPump pump(slowClock);
  game.Clock = &slowClock;
  game.Pump = &pump;
  const QImage slowOpen = fold(true);
  EXPECT_EQ(host.presents, 21);
  EXPECT_GE(pump.pumps, 200);
  EXPECT_EQ(game.Flags.InputBusy, 0);  // held only while it ran
  const QImage slowClose = fold(false);
  EXPECT_EQ(host.presents, 22);
  EXPECT_EQ(fastOpen, slowOpen);
  EXPECT_EQ(fastClose, slowClose);

  // Closed: the screen without the menu; opened: the screen with it.
  game.Clock = &clock;
  PutUp({"startscene"});
  screen->RedrawScreen();
  EXPECT_EQ(slowClose, PrimaryPicture());
  PutUp(menu);
  screen->RedrawScreen();
  EXPECT_EQ(slowOpen, PrimaryPicture());
  screen->SetHost(nullptr);
}

TEST_F(FormTest, TheFoldSleepsFromFrameToFrame) {
  CountingHost host;
  screen->SetHost(&host);
  FakeClock slowClock;
  SleepingPump pump(slowClock);
  game.Clock = &slowClock;
  game.Pump = &pump;
  PutUp({"startscene", "startmenuscene"});
  screen->RedrawScreen();
  host.presents = 0;
  screen->OpenFormAnimated();
  // 21 frames, each woken for once, 10 ms after the one before.
  EXPECT_EQ(host.presents, 21);
  EXPECT_EQ(pump.waits, std::vector<uint64_t>(20, 10));
  game.Clock = &clock;
  screen->SetHost(nullptr);
}

TEST_F(FormTest, NothingFoldsOnASingleScene) {
  CountingHost host;
  screen->SetHost(&host);
  PutUp({"choosescene"});
  screen->CloseFormAnimated();
  screen->OpenFormAnimated();
  EXPECT_EQ(host.presents, 0);
  screen->SetHost(nullptr);
}

}  // namespace
}  // namespace zolvane
