// The mouse: a press and its release paired, the hover action on entering
// a button, the offer dialog left by a release outside it, decisions that
// hold input off, the volume bars, the click wait, the pointer's picture;
// no card taken through the menu over the table, by a click or a key.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>

#include "game/fakes.h"
#include "game/steps.h"
#include "ui/tests/input_fixture.h"

namespace zolvane {
namespace {

class MouseTest : public test::InputFixture {};

TEST_F(MouseTest, APressAndItsReleaseArePaired) {
  Show({"startscene", "startmenuscene"});
  const TScreenPoint a = CentreOf("startbut0"), b = CentreOf("startbut1");
  // A release without a press does nothing.
  screen->SceneMouseUp(a.X, a.Y, true);
  EXPECT_TRUE(commands.empty());
  // A second press before the release is not taken; the release runs the
  // button under it.
  screen->SceneMouseDown(a.X, a.Y, true);
  screen->SceneMouseDown(b.X, b.Y, true);
  EXPECT_TRUE(Button("startbut0").Pressed);
  EXPECT_FALSE(Button("startbut1").Pressed);
  screen->SceneMouseUp(a.X, a.Y, true);
  EXPECT_EQ(commands, std::vector<std::string>{"start 0"});
  EXPECT_FALSE(Button("startbut0").Pressed);
  // The right button takes no press, so its release is no click either.
  screen->SceneMouseDown(a.X, a.Y, false);
  screen->SceneMouseUp(a.X, a.Y, true);
  screen->SceneMouseUp(a.X, a.Y, false);
  EXPECT_EQ(commands.size(), 1u);
}

TEST_F(MouseTest, TheHoverActionRunsOnceOnEnteringAButton) {
  // Give the hover a command, so that each run shows.
  Button("startbut2").ActiveAction = "a_start4";
  Show({"startscene", "startmenuscene"});
  const TScreenPoint c = CentreOf("startbut2");
  for (int dx = 0; dx < 3; ++dx) screen->SceneMouseMove(c.X + dx, c.Y);
  EXPECT_EQ(commands, std::vector<std::string>{"start 4"});
  EXPECT_EQ(Focused(), "startbut2");
  EXPECT_EQ(screen->Scenes().HoveredButton, &Button("startbut2"));
  screen->SceneMouseMove(5, 5);
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(screen->Scenes().HoveredButton, nullptr);
  screen->SceneMouseMove(c.X, c.Y);
  EXPECT_EQ(commands.size(), 2u);
  // A button that holds the keyboard focus is not entered again.
  screen->SceneMouseMove(5, 5);
  Key(keys::kVkTab);
  Key(keys::kVkTab);
  Key(keys::kVkTab);
  EXPECT_EQ(Focused(), "startbut2");
  screen->SceneMouseMove(c.X, c.Y);
  EXPECT_EQ(commands.size(), 2u);
}

TEST_F(MouseTest, AReleaseOutsideTheOfferDialogLeavesIt) {
  game.Waits.ProposalPending = 1;
  Show({"mainscene", "myscene"});
  Click(259, 300);
  EXPECT_EQ(game.Waits.ProposalPending, 0);
  EXPECT_EQ(game.Offer.ProposalType, 1000);
  EXPECT_TRUE(commands.empty());
  // Inside, on the dialog's edge, nothing happens; on a button, its offer.
  game.Waits.ProposalPending = 1;
  Click(260, 249);
  EXPECT_EQ(game.Waits.ProposalPending, 1);
  ClickButton("nomy");
  EXPECT_EQ(commands, std::vector<std::string>{"my0"});
  EXPECT_EQ(game.Offer.ProposalType, 0);
}

TEST_F(MouseTest, DecisionButtonsHoldInputOffBeforeTheirCommand) {
  Show({"mainscene", "torg1scene"});
  std::vector<int> busy;
  screen->SetCommandHandler([&](const std::string& line) {
    commands.push_back(line);
    busy.push_back(game.Flags.InputBusy);
  });
  ClickButton("torg1next");
  ClickButton("torg1pass");
  EXPECT_EQ(commands, (std::vector<std::string>{"torg1 +", "torg1 pass"}));
  EXPECT_EQ(busy, (std::vector<int>{0, 1}));
}

TEST_F(MouseTest, AnArrowsNewBidIsOnTheScreenRightAfterTheClick) {
  TDealRecord& d = game.Deal;
  d.MinBidLevel = d.Answer = kBidSix;
  d.MinBidSuit = d.AnswerSuit = 1;
  Show({"mainscene", "torg1scene"});
  const TGEBitmap* bid = screen->Engine().FindBitmap(Button("torg1game").Image);
  ASSERT_NE(bid, nullptr);
  const QRect bidRect(bid->X, bid->Y, bid->Width / std::max(1, Button("torg1game").NState), bid->Height);
  // Each arrow, and the key beside it for comparison: the bid button shows
  // what a full redraw of the same state shows.
  const struct {
    const char* arrow;
    uint8_t key;  // 0: the click
    int index;    // the selected bid after it
    // clang-format off
  } moves[] = {{"torg1next", 0, 1}, {"torg1next", 0, 2}, {"torg1prev", 0, 1}, {"torg1up", 0, 6},
               {"torg1down", 0, 1}, {"torg1next", keys::kVkRight, 2}, {"torg1prev", keys::kVkLeft, 1}};
  // clang-format on
  for (const auto& m : moves) {
    const QImage before = PrimaryPicture().copy(bidRect);
    if (m.key) Key(m.key);
    else ClickButton(m.arrow);
    ASSERT_EQ(SelectedBidIndex(d), m.index) << m.arrow;
    const QImage shown = PrimaryPicture().copy(bidRect);
    EXPECT_NE(shown, before) << m.arrow;
    screen->RedrawScreen();
    EXPECT_EQ(shown, PrimaryPicture().copy(bidRect)) << m.arrow << (m.key ? " by key" : " by click");
  }
}

TEST_F(MouseTest, TheVolumeBarsTakeTheirRowsOnly) {
  screen->StateForTests().SetupShown = true;
  Show({"startscene", "setupscene"});
  std::vector<std::pair<bool, int>> changed;
  screen->SetVolumeChanged([&](bool music, int v) { changed.emplace_back(music, v); });
  const struct {
    int x, y;
    int sound, music;
  } rows[] = {
      {341, 250, 0, 5},  {549, 250, 20, 5}, {549, 250, 20, 5},  // the same value again: nothing to store
      {400, 242, 20, 5}, {400, 243, 6, 5},  {400, 264, 6, 5},  {340, 250, 6, 5},
      {550, 250, 6, 5},  {455, 307, 6, 11}, {455, 329, 6, 11}, {455, 330, 6, 11},
  };
  for (const auto& r : rows) {
    screen->SceneMouseDown(r.x, r.y, true);
    screen->SceneMouseUp(r.x, r.y, true);
    EXPECT_EQ(screen->StateForTests().SoundVolume, r.sound) << r.x << "," << r.y;
    EXPECT_EQ(screen->StateForTests().MusicVolume, r.music) << r.x << "," << r.y;
  }
  EXPECT_EQ(changed, (std::vector<std::pair<bool, int>>{{false, 0}, {false, 20}, {false, 6}, {true, 11}}));
  // A notice that takes the settings' place (a player left the network
  // game) lies over the rows: a click on it sets nothing.
  Show({"startscene", "smallform"});
  for (const auto& r : rows) {
    screen->SceneMouseDown(r.x, r.y, true);
    screen->SceneMouseUp(r.x, r.y, true);
  }
  EXPECT_EQ(screen->StateForTests().SoundVolume, 6);
  EXPECT_EQ(screen->StateForTests().MusicVolume, 11);
  EXPECT_EQ(changed.size(), 4u);
}

TEST_F(MouseTest, AClickEndsTheClickWaitAndTakesTheClockAway) {
  game.Play.WaitClickMode = 1;
  game.Play.ClickAwaited[2] = 1;
  game.Play.TurnClockSeat = 'A';
  Show({"mainscene"});
  Click(400, 300);
  EXPECT_EQ(game.Play.ClickAwaited[2], 0);
  EXPECT_EQ(game.Play.TurnClockSeat, kNoSeat);
}

TEST_F(MouseTest, ThePointerShowsWhatAClickWouldDo) {
  Show({"mainscene"});
  screen->SceneMouseMove(400, 300);
  EXPECT_EQ(screen->Scenes().CursorName, "curArrow");
  game.Play.WaitClickMode = 1;
  screen->SceneMouseMove(401, 300);
  EXPECT_EQ(screen->Scenes().CursorName, "curHand");
  game.Play.WaitClickMode = 0;
  game.Play.BusyCursor = 1;
  screen->SceneMouseMove(402, 300);
  EXPECT_EQ(screen->Scenes().CursorName, "curClock");
  Show({"startscene", "startmenuscene"});
  screen->SceneMouseMove(403, 300);
  EXPECT_EQ(screen->Scenes().CursorName, "curArrow");
}

// A cursor set again under the name it has keeps it, and the window is
// given that name's picture (a name the data has no picture for as it is).
TEST_F(MouseTest, ACursorSetUnderItsOwnNameKeepsIt) {
  struct : IScreenHost {
    void SetWindowCursor(std::string_view name) override { image = name; }
    std::string image;
  } window;
  screen->SetHost(&window);
  for (const char* name : {"curHand", "a cursor of no picture at all"}) {
    screen->SetCursor(name);
    screen->SetCursor(screen->Scenes().CursorName);
    EXPECT_EQ(screen->Scenes().CursorName, name);
    EXPECT_EQ(window.image, std::string_view(name) == "curHand" ? "HAND" : name);
  }
  screen->SetHost(nullptr);
}

TEST_F(MouseTest, TheCardUnderThePointerRisesWhileADecisionIsUp) {
  const char* cards[] = {"7S", "8S", "9S"};
  for (int i = 0; i < 3; ++i) game.Deal.Hands[2][i] = MakeCard(cards[i][0], cards[i][1], kCardPlayable);
  game.Deal.Mover = game.Play.ControllableSeat = 'C';
  game.Play.CardChoiceMode = 1;
  game.Waits.WaitCount = 1;
  Show({"mainscene"});
  const TScreenPoint eight = PointOfCard(MakeCard('8', 'S'));
  screen->SceneMouseMove(eight.X, eight.Y);
  EXPECT_EQ(game.Play.HoveredCard.Rank, 0);  // no decision up yet
  game.Flags.DecisionUp = 1;
  screen->SceneMouseMove(eight.X, eight.Y);
  EXPECT_TRUE(game.Play.HoveredCard.SameCard(MakeCard('8', 'S')));
  EXPECT_EQ(screen->Scenes().CursorName, "curHand");
  screen->SceneMouseMove(5, 5);
  EXPECT_EQ(game.Play.HoveredCard.Rank, 0);
  Click(eight.X, eight.Y);
  EXPECT_TRUE(game.Play.ChosenCard.SameCard(MakeCard('8', 'S')));
  EXPECT_EQ(game.Waits.WaitCount, 0);
}

// The player's turn comes with the pointer resting over a card: the card is
// up as the wait begins, as a move onto it would have raised it. Where the
// window can tell where the pointer is, that counts: it may have moved
// while input was held (a card's flight) without a move reaching the screen.
TEST_F(MouseTest, ACardWaitBeginsWithTheCardUnderTheRestingPointerRaised) {
  struct : IScreenHost {
    std::optional<TScreenPoint> PointerPosition() const override { return at; }
    std::optional<TScreenPoint> at;
  } window;
  screen->SetHost(&window);
  const struct {
    const char* what;
    bool windowTells;  // the window tells where the pointer is: over the nine
    char raised;
  } rows[] = {{"where the screen last saw it", false, '8'}, {"moved while input was held", true, '9'}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const char* cards[] = {"7S", "8S", "9S"};
    for (int i = 0; i < 3; ++i) game.Deal.Hands[2][i] = MakeCard(cards[i][0], cards[i][1], kCardPlayable);
    game.Deal.Mover = 'C';
    game.Flags.GameRunning = 1;
    Show({"mainscene"});
    const TScreenPoint eight = PointOfCard(MakeCard('8', 'S')), nine = PointOfCard(MakeCard('9', 'S'));
    ASSERT_GE(eight.X, 0);
    ASSERT_GE(nine.X, 0);
    window.at.reset();
    screen->SceneMouseMove(eight.X, eight.Y);  // before the turn nothing rises
    ASSERT_EQ(game.Play.HoveredCard.Rank, 0);
    if (row.windowTells) window.at = nine;
    const TCard card = MakeCard(row.raised, 'S');
    const TScreenPoint at = row.windowTells ? nine : eight;

    // A strip of the screen down through the card, as the wait begins,
    // with the pointer moved off the card and back onto it; then the card
    // played.
    const QRect strip(at.X - 5, 300, 10, 300);
    TCard raised;
    QImage shown, off, back;
    ScriptedPump pump;
    pump.Push([&] {
      raised = game.Play.HoveredCard;
      shown = PrimaryPicture().copy(strip);
      screen->SceneMouseMove(5, 5);
      off = PrimaryPicture().copy(strip);
      screen->SceneMouseMove(at.X, at.Y);
      back = PrimaryPicture().copy(strip);
      Click(at.X, at.Y);
    });
    game.Pump = &pump;
    MakeChooseCard(game, 'C');
    EXPECT_TRUE(raised.SameCard(card)) << raised.Rank << raised.Suit;
    EXPECT_TRUE(shown == back) << "the card as a move onto it raises it";
    EXPECT_FALSE(shown == off) << "the card as it lies";
    EXPECT_TRUE(game.Play.ChosenCard.SameCard(card));
  }
  screen->SetHost(nullptr);
}

// ---- What is over the table ---------------------------------------------------------

// The player's choice of a card or of a discard, waited for, with a screen
// over the table: the in-game menu, or something opened from it.
struct TCoveredCase {
  const char* name;
  bool discard;
  std::vector<std::string> cover;
};
void PrintTo(const TCoveredCase& c, std::ostream* os) { *os << c.name; }

class CoveredTableTest : public test::InputFixture, public ::testing::WithParamInterface<TCoveredCase> {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    const char* cards[] = {"7S", "8S", "9S", "0C", "JC", "QD", "KD", "7H", "8H", "AH", "9D", "9H"};
    const int n = GetParam().discard ? 12 : 10;
    for (int i = 0; i < n; ++i) game.Deal.Hands[2][i] = MakeCard(cards[i][0], cards[i][1], kCardPlayable);
    game.Deal.Declarer = game.Deal.Mover = game.Play.ControllableSeat = 'C';
    game.Flags.GameRunning = 1;
    game.Flags.DecisionUp = 1;
    if (GetParam().discard) {
      game.Play.DiscardMode = 1;
      game.Waits.WaitCount = 2;
    } else {
      game.Play.CardChoiceMode = 1;
      game.Waits.WaitCount = 1;
    }
    Show({"mainscene"});
    for (int i = 0; i < n; ++i) places.push_back(PointOfCard(game.Deal.Hands[2][i]));
    // The menu over the table, and what the player opened from it.
    screen->EnterStartMenu();
    if (GetParam().cover != game.SceneStack) Show(GetParam().cover);
  }
  void ExpectWaitAsItWas() {
    EXPECT_EQ(game.Waits.WaitCount, GetParam().discard ? 2 : 1);
    EXPECT_EQ(game.Play.ChosenCard.Rank, 0);
    EXPECT_EQ(game.Deal.Discard[0].Rank, 0);
    EXPECT_EQ(game.Flags.DecisionUp, 1);
    for (int i = 0; i < static_cast<int>(places.size()); ++i) EXPECT_NE(game.Deal.Hands[2][i].Rank, 0) << i;
  }
  // The picture with the stacked scenes' buttons blacked out.
  QImage WithoutButtons(QImage picture) {
    QPainter p(&picture);
    for (auto& [name, b] : screen->Scenes().ActiveButtons)
      if (const TGEBitmap* image = screen->Engine().FindBitmap(b->Image))
        p.fillRect(image->X, image->Y, image->Width / std::max(1, b->NState), image->Height, Qt::black);
    return picture;
  }
  std::vector<TScreenPoint> places;
};

TEST_P(CoveredTableTest, NoCardIsTakenThroughIt) {
  const QImage covered = PrimaryPicture();
  for (const TScreenPoint& at : places) {
    ASSERT_GE(at.X, 0);
    Click(at.X, at.Y);
    ExpectWaitAsItWas();
  }
  // Nothing of the hand shows through what covers it (the buttons under
  // the pointer light up and stay so until it moves on).
  EXPECT_EQ(WithoutButtons(PrimaryPicture()), WithoutButtons(covered));
  // The keys neither, with each card raised as if the pointer had left it
  // there before the menu came up.
  for (int i = 0; i < static_cast<int>(places.size()); ++i) {
    for (uint8_t key : {keys::kVkReturn, keys::kVkSpace}) {
      game.Play.HoveredCard = game.Deal.Hands[2][i];
      Key(key);
      ExpectWaitAsItWas();
    }
  }
  // The menu itself still works.
  commands.clear();
  ClickButton(GetParam().cover[1] == "gamemenuscene" ? "gmback"
              : GetParam().cover[1] == "setupscene"  ? "setupok"
                                                     : "recok");
  EXPECT_EQ(commands.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Covers, CoveredTableTest,
                         ::testing::Values(TCoveredCase{"CardUnderTheMenu", false, {"startscene", "gamemenuscene"}},
                                           TCoveredCase{"DiscardUnderTheMenu", true, {"startscene", "gamemenuscene"}},
                                           TCoveredCase{"CardUnderTheSettings", false, {"startscene", "setupscene"}},
                                           TCoveredCase{"DiscardUnderTheRecords", true, {"startscene", "recordscene"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane
