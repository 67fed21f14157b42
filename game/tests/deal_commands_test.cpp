/*
 * Feeds command lines to RunDealCommand and remote bids to AcceptRemoteBid, then checks the shared
 * context. A decision command acts for the seat in Mover: it stores the choice, logs it or reacts
 * to it, releases the step that waits for it and, for the local seat C, takes the panel off the
 * scene stack. Arrow commands move the selection in Answer and AnswerSuit, which a later "game"
 * command turns into the bid. A remote bid must first match the seat and the question asked and be
 * legal; otherwise the wait goes on.
 */
#include <gtest/gtest.h>

#include "game/deal_commands.h"
#include "game/tests/flow_fakes.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

// One command with the state before it and the state expected after it. Levels run from 5 (a six)
// to 9 (a ten) and suits from 1 to 5, with 5 for no trump. Kind 3 is a pass and 12 is misère.
struct CommandRow {
  const char* line;
  int32_t answer, suit, minLevel, minSuit;
  bool othersPassed;  // A and C have passed already
  int32_t kind, role, minLevelAfter, minSuitAfter;
  const char* log;       // "" for none
  const char* reaction;  // "" for none
};

class DealCommandTest : public testing::TestWithParam<CommandRow> {};

// B decides; A is the declarer of 7 hearts where it matters.
TEST_P(DealCommandTest, StoresLogsAndReacts) {
  const CommandRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Mover = 'B';
  d.Declarer = 'A';
  d.Contract = 6;
  d.Trump = 'H';
  d.Answer = r.answer;
  d.AnswerSuit = r.suit;
  d.MinBidLevel = r.minLevel;
  d.MinBidSuit = r.minSuit;
  // When both other seats are already out, B's pass is still stored and logged but draws no
  // reaction.
  if (r.othersPassed) d.Bids[0].Kind = d.Bids[2].Kind = kBidPass;
  // Both waits are up because the commands differ: bids end BidWait, while contract, whist and
  // open-play answers count down WaitCount.
  t.ctx.Waits.BidWait = 1;
  t.ctx.Waits.WaitCount = 1;
  // True means that the line was recognised, not that it had an effect: "torg15" returns true and
  // leaves bid, role, lowest bid and log alone.
  EXPECT_TRUE(RunDealCommand(t.ctx, r.line));
  EXPECT_EQ(d.Bids[1].Kind, r.kind) << r.line;
  // Bidding commands leave the role at 0, while the whist commands set it to the same number as
  // the kind.
  EXPECT_EQ(d.Roles[1], r.role) << r.line;
  EXPECT_EQ(d.MinBidLevel, r.minLevelAfter) << r.line;
  EXPECT_EQ(d.MinBidSuit, r.minSuitAfter) << r.line;
  const std::vector<std::string> log = *r.log ? std::vector<std::string>{r.log} : std::vector<std::string>{};
  EXPECT_EQ(t.ctx.GameLog, log) << r.line;
  const std::vector<std::string> react =
      *r.reaction ? std::vector<std::string>{r.reaction} : std::vector<std::string>{};
  EXPECT_EQ(t.reactions.reactions, react) << r.line;
}

// "torg1 game" puts the lowest bid one step above the bid just made, so 6/4 leads to 6/5, but 9/5
// stays because nothing is higher. "endt game" stores its own 7/2 as the lowest bid. Misère lifts
// level 5 to 8 and keeps an 8, with the suit unchanged. Extra spaces in a line do not matter.
INSTANTIATE_TEST_SUITE_P(
    Rows, DealCommandTest,
    testing::Values(CommandRow{"torg1 pass", 5, 1, 5, 1, false, 3, 0, 5, 1, "Игрок B: Пас", "4aB"},
                    CommandRow{"torg1 pass", 5, 1, 5, 1, true, 3, 0, 5, 1, "Игрок B: Пас", ""},
                    CommandRow{"torg1 mizer", 5, 1, 5, 1, false, 12, 0, 8, 1, "Игрок B: Мизер", "4fB"},
                    CommandRow{"torg1 mizer", 8, 3, 8, 3, false, 12, 0, 8, 3, "Игрок B: Мизер", "4fB"},
                    CommandRow{"torg1 game", 6, 4, 5, 1, false, 6, 0, 6, 5, "Игрок B : 7 Червей", ""},
                    CommandRow{"torg1  game ", 9, 5, 9, 5, false, 9, 0, 9, 5, "Игрок B : 10 Без козыря", ""},
                    CommandRow{"endt game", 7, 2, 6, 4, false, 7, 0, 7, 2, "Игрок B : 8 Крест", ""},
                    CommandRow{"vistt vist", 0, 0, 6, 4, false, 2, 2, 6, 4, "", "4bB"},
                    CommandRow{"vistt vi", 0, 0, 6, 4, false, 4, 4, 6, 4, "Игрок B : ПолВиста", "4cB"},
                    CommandRow{"vistt pass", 0, 0, 6, 4, false, 3, 3, 6, 4, "Игрок B : Пас", "4aB"},
                    CommandRow{"opent open", 0, 0, 6, 4, false, 0, 0, 6, 4, "Игрок B : В ОТКРЫТУЮ", "4dB"},
                    CommandRow{"opent close", 0, 0, 6, 4, false, 0, 0, 6, 4, "Игрок B : В ЗАКРЫТУЮ", "4eB"},
                    CommandRow{"torg15", 5, 1, 5, 1, false, 0, 0, 5, 1, "", ""}));

TEST(DealCommands, WaitFlagsEndAndUnknownLinesAreNotOurs) {
  Table t;
  t.ctx.Deal.Mover = 'A';
  t.ctx.Waits.BidWait = 1;
  RunDealCommand(t.ctx, "torg1 game");
  EXPECT_EQ(t.ctx.Waits.BidWait, 0);
  for (const char* line : {"vistt vist", "endt game", "opent open"}) {
    // The count is renewed for each line because every one of these answers takes one off.
    t.ctx.Waits.WaitCount = 1;
    RunDealCommand(t.ctx, line);
    EXPECT_EQ(t.ctx.Waits.WaitCount, 0) << line;
  }
  EXPECT_FALSE(RunDealCommand(t.ctx, "start 1"));
  EXPECT_FALSE(RunDealCommand(t.ctx, "chose ok"));
}

TEST(DealCommands, BlindSixWhistIsSilentAndOpenPlayOpensThePassers) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Mover = 'B';
  d.Declarer = 'A';
  d.Contract = 5;
  d.Trump = 'S';
  // With this option on, a whist against six spades (level 5, trump S) sets the role without a
  // reaction. The same command against seven hearts in the rows above gives "4bB".
  t.ctx.Options.Options[0] = 1;
  RunDealCommand(t.ctx, "vistt vist");
  EXPECT_TRUE(t.reactions.reactions.empty());
  EXPECT_EQ(d.Roles[1], kRoleWhister);

  // B is already a whister through the command before, so the other two roles are filled in here.
  d.Roles[0] = kRoleDeclarer;
  d.Roles[2] = kRolePasser;
  RunDealCommand(t.ctx, "opent open");
  EXPECT_EQ(d.Roles[0], kRoleDeclarer);
  EXPECT_EQ(d.Roles[1], kRoleWhister);
  EXPECT_EQ(d.Roles[2], kRoleOpenPasser);
  EXPECT_EQ(t.ctx.Play.OpenPlay, 1);
  EXPECT_EQ(d.Answer, 1);

  // A network client tells the host instead of setting open play itself.
  Table c;
  c.ctx.Flags.IsGameHost = 0;
  c.ctx.Flags.IsNetClient = 1;
  RunDealCommand(c.ctx, "opent close");
  // The client sends exactly one message, and it still records closed play as its own Answer 2.
  EXPECT_EQ(c.net.sent, (std::vector<Sent>{{kMsgOpenPlayOff, 'S'}}));
  EXPECT_EQ(c.ctx.Deal.Answer, 2);
}

TEST(DealCommands, LocalDecisionClosesItsPanel) {
  Table t;
  t.ctx.Deal.Mover = 'C';
  // The panel is put up by hand. Since C is the local seat, the command has to take it down again
  // and clear DecisionUp.
  t.ctx.SceneStack = {"mainscene", "torg1scene"};
  t.ctx.Flags.DecisionUp = 1;
  RunDealCommand(t.ctx, "torg1 pass");
  EXPECT_EQ(t.ctx.SceneStack, std::vector<std::string>{"mainscene"});
  EXPECT_EQ(t.ctx.Flags.DecisionUp, 0);
}

// One arrow command: the selection and lowest bid before it, then the expected buttons and
// selection. "+" and "-" move to the neighbouring bid, "^" and "_" change the level and keep the
// suit.
struct ArrowRow {
  const char* line;
  bool jumps, stepChoice;
  int32_t answer, suit, minLevel, minSuit;
  bool next, prev, up, down;
  int32_t answerAfter, suitAfter;
};

class BidArrowTest : public testing::TestWithParam<ArrowRow> {};

TEST_P(BidArrowTest, PanelFollowsTheSelection) {
  const ArrowRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  // Option 7 permits jumps, that is, bids above the lowest one.
  t.ctx.Options.Options[7] = r.jumps;
  t.ctx.Play.BidStepChoice = r.stepChoice;
  d.Answer = r.answer;
  d.AnswerSuit = r.suit;
  d.MinBidLevel = r.minLevel;
  d.MinBidSuit = r.minSuit;
  RunDealCommand(t.ctx, r.line);
  // Controls of the final-contract panel begin with "endtorg" although the command begins with
  // "endt". Searching backwards from position 0 can match only at the start of the line.
  const std::string p = std::string(r.line).rfind("endt", 0) == 0 ? "endtorg" : "torg1";
  EXPECT_EQ(t.ui.enabled[p + "next"], r.next) << r.line;
  EXPECT_EQ(t.ui.enabled[p + "prev"], r.prev) << r.line;
  EXPECT_EQ(t.ui.enabled[p + "up"], r.up) << r.line;
  EXPECT_EQ(t.ui.enabled[p + "down"], r.down) << r.line;
  EXPECT_EQ(d.Answer, r.answerAfter);
  EXPECT_EQ(d.AnswerSuit, r.suitAfter);
  // The picture comes from the new selection, so moving the selection without redrawing the panel
  // would fail here.
  EXPECT_EQ(t.ui.pictures[p + "game"], BidPictureName(BidIndex(r.answerAfter, r.suitAfter)));
}

// Without the step choice, a button is off when its move would leave the range from the lowest bid
// to 9/5. From 5/3, "^" reaches 6/3 with room on every side. From 9/4, "+" reaches 9/5, so next
// and up go off. From 7/1, "_" reaches 6/1 and down stays on, because 5/1 is still allowed.
INSTANTIATE_TEST_SUITE_P(Rows, BidArrowTest,
                         testing::Values(
                             // With the step choice and no jumps: only back after "+", only on after "-".
                             ArrowRow{"torg1 +", false, true, 5, 1, 5, 1, false, true, false, false, 5, 2},
                             ArrowRow{"torg1 -", false, true, 5, 2, 5, 1, true, false, false, false, 5, 1},
                             ArrowRow{"torg1 +", true, false, 5, 1, 5, 1, true, true, true, false, 5, 2},
                             ArrowRow{"torg1 ^", true, false, 5, 3, 5, 1, true, true, true, true, 6, 3},
                             ArrowRow{"torg1 +", true, false, 9, 4, 5, 1, false, true, false, true, 9, 5},
                             // The final-contract panel never uses the step choice.
                             ArrowRow{"endt +", false, true, 5, 1, 5, 1, true, true, true, false, 5, 2},
                             ArrowRow{"endt _", false, false, 7, 1, 5, 1, true, true, true, true, 6, 1}));

TEST(DealCommands, PoolSheetToggle) {
  Table t;
  t.ctx.Pool.PoolFinished = 1;
  RunDealCommand(t.ctx, "pylat");
  EXPECT_EQ(t.ctx.SceneStack, (std::vector<std::string>{"mainscene", "pylascene"}));
  EXPECT_EQ(t.ctx.Flags.DecisionUp, 1);
  RunDealCommand(t.ctx, "pylat");
  EXPECT_EQ(t.ctx.SceneStack, std::vector<std::string>{"mainscene"});
  // PoolFinished is used up by the time the sheet has been closed.
  EXPECT_EQ(t.ctx.Pool.PoolFinished, 0);
  t.ctx.SceneStack = {"mainscene", "torg1scene"};
  RunDealCommand(t.ctx, "pylat");
  // Over a panel the sheet never becomes a third scene: it takes the panel's place or is refused,
  // depending on the panel and on who is to move.
  EXPECT_EQ(t.ctx.SceneStack.size(), 2u);
  t.ctx.SceneStack = {"mainscene"};
  t.ctx.Flags.NetGame = 1;
  t.ctx.Deal.Phase = kPhaseBidding;
  RunDealCommand(t.ctx, "pylat");
  // In a network game the sheet cannot be opened during the bidding, even over the bare table.
  EXPECT_EQ(t.ctx.SceneStack.size(), 1u);
}

TEST(DealCommands, PoolSheetTakesTheOwnPanelsPlaceUntilItCloses) {
  using Stack = std::vector<std::string>;
  // The sheet may replace C's own bidding, whist and contract panels. It is refused over the other
  // two panels, and over the bidding panel when A is to move.
  const struct {
    const char* panel;
    char mover;
    bool shown;
  } rows[] = {{"torg1scene", 'C', true},     {"visttorgscene", 'C', true}, {"endtorgscene", 'C', true},
              {"opentorgscene", 'C', false}, {"myscene", 'C', false},      {"torg1scene", 'A', false}};
  for (const auto& r : rows) {
    Table t;
    t.ctx.Deal.Mover = r.mover;
    t.ctx.SceneStack = {"mainscene", r.panel};
    RunDealCommand(t.ctx, "pylat");
    if (!r.shown) {
      EXPECT_EQ(t.ctx.SceneStack, (Stack{"mainscene", r.panel})) << r.panel << r.mover;
      continue;
    }
    EXPECT_EQ(t.ctx.SceneStack, (Stack{"mainscene", "pylascene"})) << r.panel;
    EXPECT_EQ(t.ctx.Flags.DecisionUp, 1);
    RunDealCommand(t.ctx, "pylat");
    EXPECT_EQ(t.ctx.SceneStack, (Stack{"mainscene", r.panel})) << r.panel;
    // Once back, the next sheet over the bare table brings no panel with it.
    t.ctx.SceneStack = {"mainscene"};
    // The sheet is opened and closed once more; a panel still remembered from the first time would
    // reappear here.
    RunDealCommand(t.ctx, "pylat");
    RunDealCommand(t.ctx, "pylat");
    EXPECT_EQ(t.ctx.SceneStack, Stack{"mainscene"}) << r.panel;
  }
}

// With the in-game menu up the sheet is the game's: it waits in the saved
// stack (over the player's own panel there, as over the table) and shows
// when the menu closes; nothing of the menu's screen changes meanwhile.
TEST(DealCommands, PoolSheetAskedBehindTheMenuWaitsInTheGamesStack) {
  using Stack = std::vector<std::string>;
  for (const Stack& game : {Stack{"mainscene"}, Stack{"mainscene", "torg1scene"}}) {
    Table t;
    t.ctx.Deal.Mover = 'C';
    // With this flag set, SceneStack holds the menu's scenes and SavedSceneStack the game's, so
    // the command has to work on the saved one.
    t.ctx.Flags.InGameMenu = 1;
    t.ctx.SceneStack = {"startscene", "gamemenuscene"};
    t.ctx.SavedSceneStack = game;
    RunDealCommand(t.ctx, "pylat");
    EXPECT_EQ(t.ctx.SceneStack, (Stack{"startscene", "gamemenuscene"})) << game.back();
    EXPECT_EQ(t.ctx.SavedSceneStack, (Stack{"mainscene", "pylascene"})) << game.back();
    EXPECT_EQ(t.ui.zooms, 0) << "nothing zooms behind the menu";
    // Back at the table, the player closes it; the panel comes back.
    t.ctx.Flags.InGameMenu = 0;
    // The test does by hand what leaving the menu does: the saved stack, with the sheet on top,
    // becomes the live one.
    t.ctx.SceneStack = t.ctx.SavedSceneStack;
    RunDealCommand(t.ctx, "pylat");
    EXPECT_EQ(t.ctx.SceneStack, game);
  }
}

// The digit is mapped, not stored: 0 gives 6, 1 gives 7, and both 2 and 5 give 1.
TEST(DealCommands, ModalAndOfferDigits) {
  Table t;
  const std::pair<const char*, int32_t> modal[] = {{"modal 0", 6}, {"modal 1", 7}, {"modal 2", 1}, {"modal 5", 1}};
  for (auto [line, answer] : modal) {
    RunDealCommand(t.ctx, line);
    EXPECT_EQ(t.ctx.Waits.ModalAnswer, answer) << line;
  }
  t.ctx.Waits.ProposalPending = 1;
  RunDealCommand(t.ctx, "my x");
  // A character that is not a digit must not end the wait; the digit after it does, and becomes
  // the proposal type.
  EXPECT_EQ(t.ctx.Waits.ProposalPending, 1);
  RunDealCommand(t.ctx, "my 2");
  EXPECT_EQ(t.ctx.Waits.ProposalPending, 0);
  EXPECT_EQ(t.ctx.Offer.ProposalType, 2);
}

// One bid arriving from a remote seat while B is to move and the lowest bid is 6/2. The field
// awaited tells whether B has been asked at all.
struct RemoteBidRow {
  const char* name;
  char from;
  bool awaited;
  int32_t answer, suit;
  bool jumps, misereTaken;
  bool accepted;
};

class RemoteBidTest : public testing::TestWithParam<RemoteBidRow> {};

TEST_P(RemoteBidTest, OnlyTheAskedSeatsLegalBidCounts) {
  const RemoteBidRow& r = GetParam();
  Table t;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  TDealRecord& d = t.ctx.Deal;
  d.Mover = 'B';
  d.MinBidLevel = 6;
  d.MinBidSuit = 2;
  t.ctx.Options.Options[7] = r.jumps;
  if (r.misereTaken) d.Bids[0].Kind = kBidMisere;
  t.ctx.Waits.BidWait = 1;
  // Seat and kind are set as the asking step would set them; without them even a legal pass is
  // refused.
  if (r.awaited) {
    t.ctx.Play.AwaitedSeat = 'B';
    t.ctx.Play.AwaitedKind = kMsgAskBid;
  }
  EXPECT_EQ(AcceptRemoteBid(t.ctx, r.from, r.answer, r.suit), r.accepted) << r.name;
  // A refused bid leaves the wait up, so the seat that was asked can still answer.
  EXPECT_EQ(t.ctx.Waits.BidWait, r.accepted ? 0 : 1) << r.name;
}

// Against the lowest bid 6/2, 6/1 fails even with jumps on. 7/2 fails because jumps are off, while
// 9/5 passes with them on. Suit 7 lies outside 1 to 5. Pass and misère carry suit 0 and are not
// measured against the lowest bid, but misère can be taken once.
INSTANTIATE_TEST_SUITE_P(Rows, RemoteBidTest,
                         testing::Values(RemoteBidRow{"lowest bid", 'B', true, 6, 2, false, false, true},
                                         RemoteBidRow{"pass", 'B', true, 3, 0, false, false, true},
                                         RemoteBidRow{"another seat", 'A', true, 3, 0, false, false, false},
                                         RemoteBidRow{"nothing asked", 'B', false, 3, 0, false, false, false},
                                         RemoteBidRow{"below the lowest", 'B', true, 6, 1, true, false, false},
                                         RemoteBidRow{"a jump without jumps", 'B', true, 7, 2, false, false, false},
                                         RemoteBidRow{"a jump with jumps", 'B', true, 9, 5, true, false, true},
                                         RemoteBidRow{"a suit out of range", 'B', true, 6, 7, true, false, false},
                                         RemoteBidRow{"a second misère", 'B', true, 12, 0, false, true, false},
                                         RemoteBidRow{"misère", 'B', true, 12, 0, false, false, true}));

}  // namespace
