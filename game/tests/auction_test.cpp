/*
 * Checks the auction by running its steps on a Table whose AI, network, screen and event pump are
 * fakes. A typical test sets the dealer and the lowest allowed bid, queues the seats' answers,
 * runs the auction, then compares the bids, the log and what the fakes recorded. Bids are pairs of
 * kind and suit: kind 3 is a pass, 12 a misère, and {5, 1} is logged as six spades.
 */
#include <gtest/gtest.h>

#include "game/auction.h"
#include "game/steps.h"
#include "game/tests/flow_fakes.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

// Bids of seats A, B and C, then the expected result: {6, 4} gives contract 6 with trump 'H', {7,
// 5} gives 7 with 'N'.
struct ContractRow {
  TBid a, b, c;
  int32_t contract;
  char trump;
  char mover;
};

class DetermineContractTest : public testing::TestWithParam<ContractRow> {};

TEST_P(DetermineContractTest, ReadsTheOneSeatThatDidNotPass) {
  const ContractRow& r = GetParam();
  Table t;
  // A marker: the misère and three-pass rows still expect 'X', so neither may set a trump. Three
  // passes give contract 11 with the mover at 'A'.
  t.ctx.Deal.Trump = 'X';
  t.ctx.Deal.Mover = 'A';
  t.ctx.Deal.Bids[0] = r.a;
  t.ctx.Deal.Bids[1] = r.b;
  t.ctx.Deal.Bids[2] = r.c;
  DetermineContract(t.ctx);
  EXPECT_EQ(t.ctx.Deal.Contract, r.contract);
  EXPECT_EQ(t.ctx.Deal.Trump, r.trump);
  EXPECT_EQ(t.ctx.Deal.Mover, r.mover);
}

INSTANTIATE_TEST_SUITE_P(Rows, DetermineContractTest,
                         testing::Values(ContractRow{{3, 0}, {6, 4}, {3, 0}, 6, 'H', 'B'},
                                         ContractRow{{3, 0}, {7, 5}, {3, 0}, 7, 'N', 'B'},
                                         ContractRow{{3, 0}, {12, 0}, {3, 0}, 12, 'X', 'B'},
                                         ContractRow{{3, 0}, {3, 0}, {3, 0}, 11, 'X', 'A'}));

// An auction among three computer seats, the dealer C so that A bids first.
struct AuctionRow {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> bids;  // AI answers in call order
  char failSeat;                                  // its AI raises
  int32_t kinds[3];
  int32_t contract;
  char declarer;
  size_t aiCalls;
  std::pair<int32_t, int32_t> thirdCallMin;  // lowest bid offered to the third caller
  std::vector<std::string> log;
};

class AuctionTest : public testing::TestWithParam<AuctionRow> {};

TEST_P(AuctionTest, AsksInTurnUntilTwoPassed) {
  const AuctionRow& r = GetParam();
  Table t;
  t.ctx.Seats.SeatKind[2] = kSeatComputer;
  TDealRecord& d = t.ctx.Deal;
  d.Dealer = 'C';
  d.MinBidLevel = 5;
  d.MinBidSuit = 1;
  for (auto b : r.bids) t.ai.bids.push_back(b);
  // Mover is the seat being asked, so one chosen seat fails; a failSeat of 0 matches none.
  t.ai.hook = [&](TDealRecord& deal) {
    if (deal.Mover == r.failSeat) throw AiFailure("scripted");
    return false;
  };
  RunTorg(t.ctx);
  DetermineContract(t.ctx);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.Bids[i].Kind, r.kinds[i]) << r.name << " seat " << i;
  EXPECT_EQ(d.Contract, r.contract) << r.name;
  EXPECT_EQ(d.Mover, r.declarer) << r.name;
  // ASSERT stops the test on a wrong count, so calls[2] below is not read past the end.
  ASSERT_EQ(t.ai.calls.size(), r.aiCalls) << r.name;
  if (r.aiCalls >= 3) {
    EXPECT_EQ(t.ai.calls[2].minLevel, r.thirdCallMin.first) << r.name;
    EXPECT_EQ(t.ai.calls[2].minSuit, r.thirdCallMin.second) << r.name;
  }
  EXPECT_EQ(t.ctx.GameLog, r.log) << r.name;
}

// In the second-circuit row A bids {5, 1}, B bids {5, 2}, and C is offered {5, 3} but passes; A's
// pass in the next round is the second, so the auction ends after four calls with B as declarer.
// In the first row C is offered {5, 1} again, the bid A already made, once B has passed. The last
// row's fourth answer is not taken: two passes beside A's misère end the auction after three
// calls.
INSTANTIATE_TEST_SUITE_P(
    Rows, AuctionTest,
    // clang-format off
    testing::Values(
        AuctionRow{"third hand may hold the first bid", {{5, 1}, {3, 0}, {3, 0}}, 0, {5, 3, 3}, 5, 'A', 3,
                   {5, 1}, {"Игрок A : 6 Пик", "Игрок B: Пас", "Игрок C: Пас"}},
        AuctionRow{"no reset when the first hand passed", {{3, 0}, {5, 1}, {3, 0}}, 0, {3, 5, 3}, 5, 'B', 3,
                   {5, 2}, {"Игрок A: Пас", "Игрок B : 6 Пик", "Игрок C: Пас"}},
        AuctionRow{"all pass", {}, 0, {3, 3, 3}, 11, 'A', 3, {5, 1},
                   {"Игрок A: Пас", "Игрок B: Пас", "Игрок C: Пас"}},
        AuctionRow{"second circuit skips the passed and ends at two passes",
                   {{5, 1}, {5, 2}, {3, 0}, {3, 0}}, 0, {3, 5, 3}, 5, 'B', 4, {5, 3},
                   {"Игрок A : 6 Пик", "Игрок B : 6 Крест", "Игрок C: Пас", "Игрок A: Пас"}},
        AuctionRow{"a second misère is a pass", {{12, 0}, {12, 0}, {3, 0}}, 0, {12, 3, 3}, 12, 'A', 3, {8, 1},
                   {"Игрок A: Мизер", "Игрок B: Пас", "Игрок C: Пас"}},
        AuctionRow{"a failing AI bids the lowest game", {{3, 0}, {3, 0}}, 'B', {3, 5, 3}, 5, 'B', 3, {5, 2},
                   {"Игрок A: Пас", "Игрок B : 6 Пик", "Игрок C: Пас"}},
        AuctionRow{"a misère bidder may not turn to a game", {{12, 0}, {3, 0}, {3, 0}, {5, 1}}, 0,
                   {12, 3, 3}, 12, 'A', 3, {8, 1}, {"Игрок A: Мизер", "Игрок B: Пас", "Игрок C: Пас"}}));
// clang-format on

TEST(Auction, ForcedMisereStandsBesideAnotherMisere) {
  Table t;
  t.ctx.Deal.Bids[0].Kind = kBidMisere;
  // The flag puts the misère through without asking the AI, whose queued {5, 1} stays unused, and
  // is cleared by that one bid. Without it a second misère becomes a pass, as an AuctionTest row
  // shows.
  t.ctx.Flags.DebugForceMisere = 1;
  t.ai.bids = {{5, 1}};
  MakeTorg(t.ctx, 'B');
  EXPECT_EQ(t.ctx.Deal.Bids[1].Kind, kBidMisere);
  EXPECT_TRUE(t.ai.calls.empty());
  EXPECT_EQ(t.ctx.Flags.DebugForceMisere, 0);
}

TEST(Auction, AllPassReactsOnceAndOnlyTheFirstTwoPassesSpeak) {
  Table t;
  t.ctx.Seats.SeatKind[2] = kSeatComputer;
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.MinBidLevel = 5;
  t.ctx.Deal.MinBidSuit = 1;
  RunTorg(t.ctx);
  // The third pass gets no 4a of its own; it ends the auction, and 8a takes its place.
  EXPECT_EQ(t.reactions.reactions, (std::vector<std::string>{"4aA", "4aB", "8a*"}));
}

TEST(Auction, FailingAiSaysItsPhrase) {
  Table t;
  t.ctx.Seats.SeatKind[2] = kSeatComputer;
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.MinBidLevel = 5;
  t.ctx.Deal.MinBidSuit = 1;
  // Fails by phase, not by seat, so A, the first asked, is also the first to speak.
  t.ai.fail = {kPhaseBidding};
  RunTorg(t.ctx);
  ASSERT_FALSE(t.reactions.speech.empty());
  EXPECT_EQ(t.reactions.speech[0], "A:Может я скажу глупость...");
}

struct PanelRow {
  bool jumps, stepChoice;
  int32_t answer, suit;  // the lowest allowed bid, where the panel starts
  int32_t ownKind;
  bool otherMisere;
  bool next, up, mizer, game;
  const char* picture;
};

class BiddingPanelTest : public testing::TestWithParam<PanelRow> {};

TEST_P(BiddingPanelTest, InitialButtons) {
  const PanelRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  t.ctx.Options.Options[7] = r.jumps;
  t.ctx.Play.BidStepChoice = r.stepChoice;
  // The choice starts on the lowest allowed bid, so prev and down have nowhere to go and are
  // expected off in each row.
  d.MinBidLevel = d.Answer = r.answer;
  d.MinBidSuit = d.AnswerSuit = r.suit;
  d.Bids[2].Kind = r.ownKind;
  if (r.otherMisere) d.Bids[0].Kind = kBidMisere;
  SetBiddingPanel(t.ctx, 'C');
  EXPECT_EQ(t.ui.enabled["torg1next"], r.next);
  EXPECT_FALSE(t.ui.enabled["torg1prev"]);
  EXPECT_EQ(t.ui.enabled["torg1up"], r.up);
  EXPECT_FALSE(t.ui.enabled["torg1down"]);
  EXPECT_EQ(t.ui.enabled["torg1mizer"], r.mizer);
  EXPECT_EQ(t.ui.enabled["torg1game"], r.game);
  EXPECT_EQ(t.ui.pictures["torg1game"], r.picture);
}

// The picture number rises by one per suit and five per level: {5, 1} shows g3, {8, 1} shows g18
// and {9, 5} shows g27 = 3 + 4 * 5 + 4. Step choice alone frees next but not up; jumps free both,
// until {9, 4} leaves no higher level and {9, 5} no higher bid. An earlier own game or another
// seat's misère shuts the misère button, and an own misère (12) shuts all of them.
INSTANTIATE_TEST_SUITE_P(
    Rows, BiddingPanelTest,
    testing::Values(PanelRow{false, false, 5, 1, 0, false, false, false, true, true, "bmp\\buttons\\g3"},
                    PanelRow{false, true, 5, 1, 0, false, true, false, true, true, "bmp\\buttons\\g3"},
                    PanelRow{true, false, 5, 1, 0, false, true, true, true, true, "bmp\\buttons\\g3"},
                    PanelRow{true, false, 9, 4, 5, false, true, false, false, true, "bmp\\buttons\\g26"},
                    PanelRow{true, false, 9, 5, 5, false, false, false, false, true, "bmp\\buttons\\g27"},
                    PanelRow{false, false, 8, 1, 12, false, false, false, false, false, "bmp\\buttons\\g18"},
                    PanelRow{false, false, 8, 1, 0, true, false, false, false, true, "bmp\\buttons\\g18"}));

TEST(Auction, LocalBidThroughThePanel) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Dealer = 'B';  // C bids first
  d.MinBidLevel = 5;
  d.MinBidSuit = 1;
  // The plus moves the choice from {5, 1} to {5, 2} and the game button confirms it; the option
  // set below allows a bid above the lowest.
  t.localBids = {"torg1 +", "torg1 game"};
  t.ctx.Options.Options[7] = 1;
  t.ai.bids = {{3, 0}, {3, 0}};
  RunTorg(t.ctx);
  EXPECT_EQ(t.ui.panels, std::vector<std::string>{"torg1scene"});
  EXPECT_EQ(d.Bids[2].Kind, 5);
  EXPECT_EQ(d.Bids[2].Suit, 2);
  EXPECT_EQ(t.ctx.SceneStack, std::vector<std::string>{"mainscene"});
  EXPECT_EQ(t.ctx.Flags.DecisionUp, 0);
  EXPECT_EQ(t.ctx.GameLog.front(), "Игрок C : 6 Крест");
  EXPECT_EQ(t.ui.signs.front(), 'C');
  // The computers were offered 6 diamonds after C's 6 clubs.
  EXPECT_EQ(t.ai.calls[0].minLevel, 5);
  EXPECT_EQ(t.ai.calls[0].minSuit, 3);
}

TEST(Auction, AbandonedBidWaitReturnsWithoutAnnouncing) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Dealer = 'B';
  d.MinBidLevel = 5;
  d.MinBidSuit = 1;
  t.pump.responder = nullptr;
  // With no responder nobody clicks; this first event ends the game, and WaitWhile sees it on its
  // next check. RunTorg must then return without logging, sending or asking another seat.
  t.pump.script.push_back([&] { t.ctx.Flags.GameRunning = 0; });
  RunTorg(t.ctx);
  EXPECT_TRUE(Abandoned(t.ctx));
  EXPECT_TRUE(t.ctx.GameLog.empty());
  EXPECT_TRUE(t.ui.signs.empty());
  EXPECT_TRUE(t.net.sent.empty());
  EXPECT_EQ(d.Bids[2].Kind, kBidNone);
  EXPECT_TRUE(t.ai.calls.empty());
}

TEST(Auction, RemoteBidderIsAskedAndAnnounced) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  t.ctx.Seats.SeatKind[2] = kSeatComputer;
  TDealRecord& d = t.ctx.Deal;
  d.Dealer = 'A';  // B bids first
  d.MinBidLevel = 5;
  d.MinBidSuit = 1;
  t.net.bids = {{5, 4}, {5, 1}};  // a jump it may not make, then the lowest bid
  RunTorg(t.ctx);
  EXPECT_EQ(d.Bids[1].Kind, 5);
  EXPECT_EQ(d.Bids[1].Suit, 1);
  EXPECT_EQ(t.ctx.GameLog.front(), "Игрок B : 6 Пик");
  // The refused jump makes B asked a second time; the auction does not move on to C until a bid is
  // accepted.
  EXPECT_EQ(t.net.Count(kMsgAskBid, 'B'), 2u);
  EXPECT_EQ(t.net.accepted, (std::vector<bool>{false, true}));
  // Each of the three bids is followed by the deal and the sign for everyone.
  EXPECT_EQ(t.net.Count(kMsgBidSign, '*'), 3u);
  // The opponents' idle timer runs while the remote bid is awaited.
  EXPECT_EQ(t.ui.idle, (std::vector<bool>{true, false}));
}

}  // namespace

namespace {

// The answer {8, 1} equals the minimum, so it becomes a pass because of A's own earlier misère,
// not for being too low.
TEST(Auction, MisereBidderAnsweringAGamePasses) {
  Table t;
  t.ctx.Deal.Bids[0].Kind = kBidMisere;
  t.ctx.Deal.MinBidLevel = 8;
  t.ctx.Deal.MinBidSuit = 1;
  t.ai.bids = {{8, 1}};
  MakeTorg(t.ctx, 'A');
  EXPECT_EQ(t.ctx.Deal.Bids[0].Kind, kBidPass);
}

}  // namespace
