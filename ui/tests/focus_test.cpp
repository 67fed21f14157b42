// The keyboard focus across the buttons of every kind of screen, the arrows
// that turn a panel's choice, Enter on the focused button; the geometric
// neighbours; the hovered card walking along the hand.
#include <gtest/gtest.h>

#include <functional>

#include "ui/tests/input_fixture.h"

namespace zolvane {
namespace {

using namespace keys;

// Ten cards for the player: spades 7 8 9, clubs 10 J, diamonds Q K,
// hearts 7 8 A, laid out left to right in that order.
void DealPlayerHand(GameContext& g, uint32_t flags = kCardHeld) {
  const char* cards[] = {"7S", "8S", "9S", "0C", "JC", "QD", "KD", "7H", "8H", "AH"};
  for (int i = 0; i < 12; ++i) g.Deal.Hands[2][i] = i < 10 ? MakeCard(cards[i][0], cards[i][1], flags) : TCard{};
  g.Deal.Mover = 'C';
}

// The player bids from six spades up.
void Bidding(GameContext& g, TScreen&) {
  g.Flags.DecisionUp = 1;
  TDealRecord& d = g.Deal;
  d.MinBidLevel = d.Answer = kBidSix;
  d.MinBidSuit = d.AnswerSuit = kSpades;
}

struct TStep {
  uint8_t key;
  const char* focused;  // the lit buttons afterwards
};

struct TFocusCase {
  const char* name;
  std::vector<std::string> stack;
  std::function<void(GameContext&, TScreen&)> setup;
  std::vector<TStep> steps;
  std::vector<std::string> commands;  // issued by the keys, in order
};
void PrintTo(const TFocusCase& c, std::ostream* os) { *os << c.name; }

class FocusTest : public test::InputFixture, public ::testing::WithParamInterface<TFocusCase> {};

TEST_P(FocusTest, KeysMoveTheFocusAndPressButtons) {
  const TFocusCase& c = GetParam();
  DealPlayerHand(game);
  if (c.setup) c.setup(game, *screen);
  Show(c.stack);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    Key(c.steps[i].key);
    EXPECT_EQ(Focused(), c.steps[i].focused) << "after key " << i + 1 << " (" << int(c.steps[i].key) << ")";
  }
  EXPECT_EQ(commands, c.commands);
}

void DecisionUp(GameContext& g, TScreen&) { g.Flags.DecisionUp = 1; }

INSTANTIATE_TEST_SUITE_P(
    Screens, FocusTest,
    ::testing::Values(
        // Nothing lit: Tab starts after the last button and wraps to the
        // first; Up and Down go round the column.
        TFocusCase{"StartMenu",
                   {"startscene", "startmenuscene"},
                   nullptr,
                   {{kVkTab, "startbut0"},
                    {kVkTab, "startbut1"},
                    {kVkUp, "startbut0"},
                    {kVkUp, "startbut5"},
                    {kVkDown, "startbut0"}},
                   {}},
        TFocusCase{"GameMenuEnterWithoutFocusGoesBack",
                   {"startscene", "gamemenuscene"},
                   nullptr,
                   {{kVkReturn, ""}},
                   {"game 0"}},
        TFocusCase{"GameMenuEnterPressesTheFocusedButton",
                   {"startscene", "gamemenuscene"},
                   nullptr,
                   {{kVkTab, "gmleave"}, {kVkTab, "gmrecords"}, {kVkReturn, ""}},
                   {"start 2"}},
        // The bid panel: Up walks back along the rows skipping the
        // disabled arrows and wraps into the player's own cards (a
        // decision is up); Down does nothing there; Right turns the bid.
        TFocusCase{"BiddingPanel",
                   {"mainscene", "torg1scene"},
                   Bidding,
                   {{kVkDown, ""},
                    {kVkUp, "torg1mizer"},
                    {kVkUp, "torg1up"},
                    {kVkUp, "torg1next"},
                    {kVkUp, "torg1game"},
                    {kVkUp, "AH"},
                    {kVkUp, "8H"},
                    {kVkTab, "AH"},
                    {kVkTab, "torg1game"},
                    {kVkRight, "torg1game"},
                    {kVkLeft, "torg1game"}},
                   {"torg1 +", "torg1 -"}},
        TFocusCase{"WhistPanelTabGoesOnToTheCards",
                   {"mainscene", "visttorgscene"},
                   DecisionUp,
                   {{kVkTab, "7S"}, {kVkTab, "8S"}, {kVkUp, "7S"}, {kVkUp, "visttorgpass"}, {kVkReturn, ""}},
                   {"vistt pass"}},
        // Without a decision up the cards take no focus.
        TFocusCase{"SheetOverTheTableWithoutDecision",
                   {"mainscene", "pylascene"},
                   nullptr,
                   {{kVkTab, "pylaok"}, {kVkTab, "pylaok"}, {kVkReturn, ""}},
                   {"pylat"}},
        // The chooser has no focus walk: its arrows and OK answer Left,
        // Right and Enter.
        TFocusCase{"Chooser",
                   {"choosescene"},
                   nullptr,
                   {{kVkTab, ""}, {kVkLeft, ""}, {kVkRight, ""}, {kVkReturn, ""}},
                   {"chose prev", "chose next", "chose ok"}},
        // "My own game" disabled: the focus passes over it.
        TFocusCase{"OfferDialog",
                   {"mainscene", "myscene"},
                   [](GameContext&, TScreen& s) { s.SetButtonEnabled("mymy", false); },
                   {{kVkTab, "allmy"}, {kVkTab, "nomy"}, {kVkTab, "allmy"}, {kVkReturn, ""}},
                   {"my1"}},
        // A disabled last button leaves Enter nothing to press, but the
        // panel's hot keys still work and Tab still finds the buttons.
        TFocusCase{"DisabledFallbackKeepsTheHotKeys",
                   {"mainscene", "torg1scene"},
                   [](GameContext&, TScreen& s) { s.SetButtonEnabled("torg1pass", false); },
                   {{kVkReturn, ""}, {kVkTab, "torg1game"}, {'2', ""}},
                   {"torg1 game"}}),
    [](const auto& info) { return info.param.name; });

// ---- The neighbours by place ---------------------------------------------------------

class NeighbourTest : public test::InputFixture {};

TEST_F(NeighbourTest, AButtonWithoutAPictureHasNoNeighbours) {
  Show({"startscene", "startmenuscene"});
  auto& ghost = screen->Engine().Add(std::make_unique<TGEButton>());
  ghost.Name = "ghost";
  ghost.Scene = "startmenuscene";
  ghost.Image = "nosuchbitmap";
  screen->Scenes().LoadScenePictures();
  EXPECT_EQ(screen->NextButtonForward(&ghost), nullptr);
  EXPECT_EQ(screen->NextButtonBackward(&ghost), nullptr);
  // Nor is it anyone's neighbour.
  EXPECT_EQ(screen->NextButtonForward(&Button("startbut5"))->Name, "startbut0");
}

TEST_F(NeighbourTest, TheOnlyEnabledButtonIsItsOwnNeighbour) {
  Show({"startscene", "startmenuscene"});
  for (const char* b : {"startbut0", "startbut1", "startbut2", "startbut4", "startbut5"}) Button(b).Enabled = false;
  EXPECT_EQ(screen->NextButtonForward(&Button("startbut3"))->Name, "startbut3");
  EXPECT_EQ(screen->NextButtonBackward(&Button("startbut0"))->Name, "startbut3");
}

// ---- The hovered card along the hand -----------------------------------------------------

class CardWalkTest : public test::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    DealPlayerHand(game, kCardPlayable);
    game.Deal.Mover = 'C';
    game.Play.ControllableSeat = 'C';
    game.Play.CardChoiceMode = 1;
    game.Flags.DecisionUp = 1;
    game.Waits.WaitCount = 1;
    // Holes in the hand, and cards that may not be played now.
    game.Deal.Hands[2][4] = TCard{};          // JC gone
    game.Deal.Hands[2][5].Flags = kCardHeld;  // QD held, not playable
    Show({"mainscene"});
  }
  std::string Hovered() const {
    const TCard& h = game.Play.HoveredCard;
    return h.Flags == 0 ? "-" : std::string{h.Rank, h.Suit};
  }
};

TEST_F(CardWalkTest, ArrowsStepOverHolesAndHeldCardsWithoutWrapping) {
  const struct {
    uint8_t key;
    const char* hovered;
    // clang-format off
  } steps[] = {{kVkRight, "7S"}, {kVkRight, "8S"}, {kVkRight, "9S"}, {kVkRight, "0C"}, {kVkRight, "KD"},
               {kVkLeft, "0C"},  {kVkRight, "KD"}, {kVkRight, "7H"}, {kVkRight, "8H"}, {kVkRight, "AH"},
               // No card right of the last: nothing is hovered, and the next
               // press starts again at the first.
               {kVkRight, "-"},  {kVkRight, "7S"}, {kVkLeft, "-"},   {kVkLeft, "AH"}};
  // clang-format on
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(Hovered(), s.hovered);
  }
}

TEST_F(CardWalkTest, EnterPlaysTheHoveredCardAndNothingWithoutOne) {
  Key(kVkReturn);
  EXPECT_EQ(game.Waits.WaitCount, 1);
  Key(kVkLeft);
  Key(kVkSpace);
  EXPECT_EQ(game.Waits.WaitCount, 0);
  EXPECT_TRUE(game.Play.ChosenCard.SameCard(MakeCard('A', 'H')));
  EXPECT_EQ(game.Play.CardChoiceMode, 0);
  EXPECT_EQ(game.Flags.DecisionUp, 0);
}

TEST_F(CardWalkTest, WithAPanelUpLeftAndRightWalkTheCardButtons) {
  Show({"mainscene", "visttorgscene"});
  Key(kVkRight);
  EXPECT_EQ(Hovered(), "7S");
  Key(kVkRight);
  EXPECT_EQ(Hovered(), "8S");
  Key(kVkLeft);
  EXPECT_EQ(Hovered(), "7S");
  // The walk knows the cards by their buttons, so a card that may not be
  // played now is looked at too.
  for (int i = 0; i < 4; ++i) Key(kVkRight);
  EXPECT_EQ(Hovered(), "QD");
}

TEST_F(CardWalkTest, TheFocusedCardRises) {
  Show({"mainscene", "visttorgscene"});
  Key(kVkTab);
  EXPECT_EQ(Focused(), "7S");
  EXPECT_EQ(Hovered(), "7S");
  Key(kVkUp);
  EXPECT_EQ(Focused(), "visttorgpass");
  EXPECT_EQ(Hovered(), "-");
}

}  // namespace
}  // namespace zolvane
