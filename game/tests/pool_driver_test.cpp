#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/tests/temp_dir.h"
#include "game/pool_driver.h"
#include "game/proposals.h"
#include "game/steps.h"
#include "game/tests/flow_fakes.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

int TricksSum(const TDealRecord& d) { return GetSeatTricks(d, 'A') + GetSeatTricks(d, 'B') + GetSeatTricks(d, 'C'); }

bool HandsEmpty(const TDealRecord& d) {
  for (const auto& hand : d.Hands)
    for (const TCard& c : hand)
      if (c.Present()) return false;
  return true;
}

// Dealer C, so A bids first; A names six spades, the others pass.
void SixSpadesForA(Table& t) {
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.DealNo = 1;
  t.ai.bids = {{5, 1}, {3, 0}, {3, 0}};
}

TEST(PlayOneDeal, ComputerSeatsPlayAWholeDeal) {
  Table t;
  t.ctx.Seats.SeatKind[2] = kSeatComputer;
  SixSpadesForA(t);
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  const TDealRecord& d = t.ctx.Deal;
  const std::vector<std::string> head(t.ctx.GameLog.begin(), t.ctx.GameLog.begin() + 8);
  EXPECT_EQ(head, (std::vector<std::string>{"---------Начинаем торг-----------", "Игрок A : 6 Пик", "Игрок B: Пас",
                                            "Игрок C: Пас", "----------Торг окончен-----------",
                                            "------- Выбираем игру ( игрок A ) ------", "Игрок A : 6 Пик",
                                            "-------- Игрок A выбрал 5 S ------"}));
  EXPECT_EQ(CountLines(t.ctx.GameLog, "---- Ход "), 10);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок A сходил картой "), 10);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок B сходил картой "), 10);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок C сходил картой "), 10);
  EXPECT_EQ(TricksSum(d), 10);
  EXPECT_TRUE(HandsEmpty(d));
  EXPECT_EQ(d.Roles[1], kRoleWhister);
  EXPECT_EQ(d.Roles[2], kRoleWhister);
  EXPECT_EQ(d.Dealer, 'A');
  EXPECT_EQ(d.DealNo, 2);
  // Scored: a pool written for a made game, or a mountain for a failed one.
  EXPECT_NE(t.ctx.Pool.LastPulya('A') + t.ctx.Pool.LastGora('A'), 0);
  EXPECT_EQ(t.net.Count(kMsgCardPlayed, '*'), 30u);
  EXPECT_EQ(t.net.sent.front(), (Sent{kMsgDealCleared, '*'}));
  const std::vector<int32_t> talon = t.net.Kinds({kMsgTalonShown, kMsgTalonHidden, kMsgBidSign});
  EXPECT_EQ(talon, (std::vector<int32_t>{24, 24, 24, 3, 4, 24, 24, 24}));
  EXPECT_EQ(t.ctx.InitialDeal.Phase, kPhaseBidding);
}

TEST(PlayOneDeal, LocalUserDeclaresThroughThePanels) {
  Table t;
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.DealNo = 1;
  t.ai.bids = {{3, 0}, {3, 0}};
  t.localBids = {"torg1 game"};
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  const TDealRecord& d = t.ctx.Deal;
  EXPECT_EQ(t.ui.panels, (std::vector<std::string>{"torg1scene", "endtorgscene"}));
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок C : 6 Пик"), 2);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "-------- Игрок C выбрал 5 S ------"), 1);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок C сходил картой "), 10);
  EXPECT_EQ(TricksSum(d), 10);
  EXPECT_TRUE(HandsEmpty(d));
  // The discard lies face down: two cards kept, not shown.
  EXPECT_EQ(t.ctx.SceneStack, std::vector<std::string>{"mainscene"});
  EXPECT_EQ(t.ctx.Play.DiscardMode, 0);
  EXPECT_EQ(t.sound.played.front(), "snd\\snd4");
}

TEST(PlayOneDeal, RemoteSeatAnswersOverTheNetwork) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  SixSpadesForA(t);
  t.ai.bids = {{5, 1}};
  t.localWhist = "vistt vist";
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  const TDealRecord& d = t.ctx.Deal;
  EXPECT_EQ(TricksSum(d), 10);
  EXPECT_TRUE(HandsEmpty(d));
  EXPECT_EQ(t.net.Count(kMsgAskBid, 'B'), 1u);
  EXPECT_EQ(t.net.Count(kMsgAskWhist, 'B'), 1u);
  EXPECT_EQ(t.net.Count(kMsgAskCard, 'B'), 10u);
  EXPECT_TRUE(std::all_of(t.net.accepted.begin(), t.net.accepted.end(), [](bool b) { return b; }));
  EXPECT_EQ(t.net.Count(kMsgGameDeal, 'B'), 1u + 1u + 1u + 10u);  // dealt, and before each question
  // Every card the remote seat played went to the others as they went on.
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок B сходил картой "), 10);
  const std::vector<int32_t> questions = t.net.Kinds({kMsgDealCleared, kMsgAskBid, kMsgAskWhist, kMsgAskCard});
  std::vector<int32_t> expect = {kMsgDealCleared, kMsgAskBid, kMsgAskWhist};
  expect.insert(expect.end(), 10, kMsgAskCard);
  EXPECT_EQ(questions, expect);
  // The remote whister was asked to click at each trick's end.
  EXPECT_EQ(t.net.Count(kMsgAskClick, 'B'), 1u + 10u);
}

// A remote player who closes the sheet at once: its answer is handled while
// the sheet message is still going out.
class QuickSheetNet : public RemoteNet {
 public:
  using RemoteNet::RemoteNet;
  GameContext* ctx = nullptr;
  void BroadcastGameMessage(int32_t kind) override {
    RemoteNet::BroadcastGameMessage(kind);
    if (kind == kMsgScoreSheet) ctx->Flow.RemoteSheetOpen[1] = 0;
  }
};

TEST(PlayOneDeal, AQuickAnswerToTheSheetBetweenDealsIsNotLost) {
  Table t;
  QuickSheetNet net(t.ctx, t.pump);
  net.ctx = &t.ctx;
  t.ctx.Net = &net;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  SixSpadesForA(t);
  t.ctx.Deal.DealNo = 2;  // a sheet is shown before this deal
  t.ai.bids = {{5, 1}};
  // Were the flag raised after the message went out, the wait for B's
  // sheet would never end.
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  EXPECT_EQ(net.Count(kMsgScoreSheet, '*'), 1u);
  EXPECT_EQ(TricksSum(t.ctx.Deal), 10);
}

struct BranchRow {
  const char* name;
  int32_t whistB, whistC, whistBAgain;  // computer whist answers; B is asked first
  bool blindSix;
  int tricksA, tricksB;  // -1: played out
  int whistQuestions;
  bool openPlayAsked;
  int32_t vistBA, vistCA;  // whists written on A, worked out from the tricks below
};

class GameBranchTest : public testing::TestWithParam<BranchRow> {};

TEST_P(GameBranchTest, DefendersDecideWhetherItIsPlayed) {
  const BranchRow& r = GetParam();
  Table t;
  t.ctx.Seats.SeatKind[2] = kSeatComputer;
  SixSpadesForA(t);
  t.ctx.Options.Options[0] = r.blindSix;
  int bAsked = 0;
  t.ai.hook = [&](TDealRecord& d) {
    if (d.Phase != kPhaseWhist) return false;
    d.Answer = d.Mover == 'C' ? r.whistC : (bAsked++ == 0 ? r.whistB : r.whistBAgain);
    return true;
  };
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  const TDealRecord& d = t.ctx.Deal;
  int questions = 0;
  for (auto& c : t.ai.calls) questions += c.phase == kPhaseWhist;
  EXPECT_EQ(questions, r.whistQuestions) << r.name;
  if (r.tricksA >= 0) {
    EXPECT_EQ(GetSeatTricks(d, 'A'), r.tricksA) << r.name;
    EXPECT_EQ(GetSeatTricks(d, 'B'), r.tricksB) << r.name;
    EXPECT_EQ(CountLines(t.ctx.GameLog, "---- Ход "), 0) << r.name;
  } else {
    EXPECT_EQ(TricksSum(d), 10) << r.name;
  }
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок C : В ОТКРЫТУЮ") + CountLines(t.ctx.GameLog, "Игрок B : В ОТКРЫТУЮ"),
            r.openPlayAsked ? 1 : 0)
      << r.name;
  // What the sheet says: A's game of six is worth 2; whists at 2 a trick,
  // halved for a standing half-whist.
  EXPECT_EQ(t.ctx.Pool.LastPulya('A'), 2) << r.name;
  EXPECT_EQ(t.ctx.Pool.LastGora('A'), 0) << r.name;
  EXPECT_EQ(t.ctx.Pool.LastVist('B', 'A'), r.vistBA) << r.name;
  EXPECT_EQ(t.ctx.Pool.LastVist('C', 'A'), r.vistCA) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, GameBranchTest,
                         // The seeded deal plays out as A 6, B 3, C 1 tricks whenever it is played.
                         testing::Values(BranchRow{"both pass", 3, 3, 3, false, 6, 0, 2, false, 0, 0},
                                         // Two whisters: each 2 per own trick.
                                         BranchRow{"both whist", 2, 2, 2, false, -1, -1, 2, false, 6, 2},
                                         // One whister writes for both defenders' 4 tricks.
                                         BranchRow{"one whists", 2, 3, 3, false, -1, -1, 2, true, 8, 0},
                                         // Not played: A 6, the seat after A 4; the half-whister C
                                         // writes (0 + 4) * 2 / 2.
                                         BranchRow{"half-whist stands", 3, 4, 3, false, 6, 4, 3, false, 0, 4},
                                         BranchRow{"half-whist turned by a whist", 3, 4, 2, false, -1, -1, 3, true, 8,
                                                   0},
                                         BranchRow{"blind six spades", 3, 3, 3, true, -1, -1, 0, false, 6, 2}));

TEST(PlayOneDeal, ProgressiveAllPassRaisesTheFirstBid) {
  for (bool progressive : {true, false}) {
    Table t;
    t.ctx.Seats.SeatKind[2] = kSeatComputer;
    t.ctx.Options.Options[4] = progressive;
    t.ctx.Deal.Dealer = 'C';
    t.ctx.Deal.DealNo = 1;
    std::vector<int32_t> firstBids;
    for (int deal = 0; deal < 4; ++deal) {
      t.ai.calls.clear();
      ASSERT_TRUE(PlayOneDeal(t.ctx));
      firstBids.push_back(t.ai.calls.front().minLevel);
      EXPECT_EQ(t.ctx.Deal.Contract, kContractAllPass);
    }
    EXPECT_EQ(firstBids, progressive ? (std::vector<int32_t>{5, 6, 7, 7}) : (std::vector<int32_t>{5, 5, 5, 5}));
    EXPECT_EQ(t.ctx.Flow.AllPassDeals, 4);
  }
}

TEST(PlayOneDeal, AllPassLeadsFromTheTalon) {
  Table t;
  t.ctx.Seats.SeatKind[2] = kSeatComputer;
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.DealNo = 1;
  std::vector<char> leaders;
  t.ai.hook = [&](TDealRecord& d) {
    if (d.Phase == kPhaseTrickPlay && !d.TrickCards[0].Present() && !d.TrickCards[1].Present() &&
        !d.TrickCards[2].Present())
      leaders.push_back(d.Mover);
    return false;
  };
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  ASSERT_EQ(leaders.size(), 10u);
  // The seat after the dealer plays first to the two talon tricks and the third.
  EXPECT_EQ(leaders[0], 'A');
  EXPECT_EQ(leaders[1], 'A');
  EXPECT_EQ(leaders[2], 'A');
  EXPECT_LE(TricksSum(t.ctx.Deal), 10);
  EXPECT_TRUE(HandsEmpty(t.ctx.Deal));
}

TEST(PlayOneDeal, OfferAcceptedAtTheEndOfATrickCountsThatTrick) {
  Table t;
  t.ctx.Seats.SeatKind[2] = kSeatLocal;
  t.ctx.Seats.SeatKind[1] = kSeatComputer;
  SixSpadesForA(t);
  t.ai.forecast = 0;
  int clicks = 0;
  // After the first trick the local whister offers "all mine"; the computer
  // declarer with no sure trick left agrees.
  t.pump.responder = [&] {
    TDealRecord& d = t.ctx.Deal;
    if (t.ctx.Play.WaitClickMode && d.Phase == kPhaseTrickPlay && ++clicks == 1) {
      t.ctx.Offer.Proposer = 'C';
      t.ctx.Offer.ProposalType = kOfferAllMine;
      t.ctx.Offer.ProposerRole = 1;
      t.ctx.Offer.ProposalAccepted = 1;
    }
    t.ActAsLocalUser();
  };
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  EXPECT_EQ(TricksSum(t.ctx.Deal), 10);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "---- Ход "), 1);
  EXPECT_GE(GetSeatTricks(t.ctx.Deal, 'C'), 9);
}

struct AbandonRow {
  const char* name;
  std::function<bool(const GameContext&)> when;
  int dealsBefore;  // deals played first
};

class AbandonTest : public testing::TestWithParam<AbandonRow> {};

TEST_P(AbandonTest, UnwindsWithoutScoringOrAnnouncing) {
  const AbandonRow& r = GetParam();
  Table t;
  t.ctx.Pool.PoolSize = 50;
  t.ctx.Deal.Dealer = 'C';
  t.ai.bids = {{5, 1}, {3, 0}, {5, 1}, {3, 0}};
  t.localBids = {"torg1 pass", "torg1 pass"};
  size_t sentAtAbandon = 0, logAtAbandon = 0;
  int32_t pulya = -1, gora = -1;
  t.pump.responder = [&] {
    if (t.ctx.Deal.DealNo > r.dealsBefore && t.ctx.Flags.GameRunning && r.when(t.ctx)) {
      t.ctx.Flags.GameRunning = 0;
      sentAtAbandon = t.net.sent.size();
      logAtAbandon = t.ctx.GameLog.size();
      pulya = t.ctx.Pool.LastPulya('A');
      gora = t.ctx.Pool.LastGora('A');
      return;
    }
    t.ActAsLocalUser();
  };
  PlayPool(t.ctx);
  ASSERT_EQ(t.ctx.Flags.GameRunning, 0) << r.name;
  EXPECT_EQ(t.net.sent.size(), sentAtAbandon) << r.name;
  EXPECT_EQ(t.ctx.GameLog.size(), logAtAbandon) << r.name;
  EXPECT_EQ(t.ctx.Pool.LastPulya('A'), pulya) << r.name;
  EXPECT_EQ(t.ctx.Pool.LastGora('A'), gora) << r.name;
  EXPECT_EQ(t.ctx.Flow.PoolRunning, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AbandonTest,
    testing::Values(
        AbandonRow{"bid", [](const GameContext& c) { return c.Waits.BidWait != 0; }, 0},
        AbandonRow{"card", [](const GameContext& c) { return c.Play.CardChoiceMode != 0; }, 0},
        AbandonRow{"click", [](const GameContext& c) { return c.Play.WaitClickMode != 0; }, 0},
        AbandonRow{"whist",
                   [](const GameContext& c) { return c.SceneStack.size() > 1 && c.SceneStack[1] == "visttorgscene"; },
                   0},
        AbandonRow{"sheet",
                   [](const GameContext& c) { return c.SceneStack.size() > 1 && c.SceneStack[1] == "pylascene"; }, 1}));

// The in-game menu is open when a deal ends, and the user leaves the game
// from it without closing it: the pool still unwinds.
TEST(PlayPool, LeavingFromTheMenuOpenAtTheEndOfADealUnwinds) {
  Table t;
  for (auto& k : t.ctx.Seats.SeatKind) k = kSeatComputer;
  t.ctx.Pool.PoolSize = 50;
  t.ai.bids = {{5, 1}, {3, 0}, {3, 0}};
  t.ai.whist = kBidWhist;  // the deal is played out
  bool menuOpened = false;
  int pumpsWithMenu = 0, dealAtMenu = -1;
  t.pump.responder = [&] {
    const TDealRecord& d = t.ctx.Deal;
    const int played = GetSeatTricks(d, 'A') + GetSeatTricks(d, 'B') + GetSeatTricks(d, 'C');
    if (!menuOpened && played == 10) {
      t.ctx.Flags.InGameMenu = 1;
      menuOpened = true;
      dealAtMenu = d.DealNo;
      return;
    }
    if (menuOpened && t.ctx.Flags.GameRunning) {
      t.ctx.Flags.GameRunning = 0;  // "leave the game", the menu flag stays up
      return;
    }
    if (menuOpened && ++pumpsWithMenu > 1000) t.ctx.Flags.InGameMenu = 0;  // a stuck loop: let it go
    t.ActAsLocalUser();
  };
  PlayPool(t.ctx);
  ASSERT_TRUE(menuOpened);
  EXPECT_LE(pumpsWithMenu, 1000) << "the pool kept pumping after the game was left";
  EXPECT_EQ(t.ctx.Flow.PoolRunning, 0);
  EXPECT_EQ(t.ctx.Deal.DealNo, dealAtMenu);
}

// Every seat a computer's, the pool of the size given; in each of the first
// three deals the first bidder names six spades and both defenders pass.
void SixSpadesUnplayed(Table& t, int32_t poolSize) {
  for (auto& k : t.ctx.Seats.SeatKind) k = kSeatComputer;
  t.ctx.Pool.PoolSize = poolSize;
  for (int i = 0; i < 3; ++i)
    for (auto b : {std::pair{5, 1}, std::pair{3, 0}, std::pair{3, 0}}) t.ai.bids.push_back(b);
  t.ai.whist = kBidPass;
}

TEST(PlayPool, ComputerSeatsPlayAPoolToTheSettlement) {
  Table t;
  SixSpadesUnplayed(t, 2);
  int sheetShown = 0;
  t.pump.responder = [&] {
    if (t.ctx.SceneStack.size() > 1 && t.ctx.SceneStack[1] == "pylascene") ++sheetShown;
    t.ActAsLocalUser();
  };
  PlayPool(t.ctx);
  EXPECT_TRUE(t.ctx.Pool.PoolIsFull());
  EXPECT_EQ(t.ctx.Deal.DealNo, 4);
  EXPECT_EQ(sheetShown, 2 + 2);  // between the deals, and twice at the end
  EXPECT_EQ(t.reactions.reactions.front(), "2a*");
  EXPECT_EQ(t.reactions.reactions.back(), "11bA");  // everything even: C's final is 0
  EXPECT_EQ(t.net.Count(kMsgBalances, '*'), 1u);
  EXPECT_EQ(t.ctx.Pool.SettlementRunning, 0);
  EXPECT_EQ(t.ctx.Flow.PoolRunning, 0);
}

// The player opens the in-game menu in the pool's last deal and is still in
// it when the pool is settled: the settlement's sheet waits behind the menu
// in the game's stack, and the settlement goes on only once the player has
// gone back to the table and closed it.
TEST(PlayPool, TheSettlementsSheetWaitsBehindTheMenuUntilItIsSeen) {
  Table t;
  // Two deals: six spades made unplayed in the second fills the pool.
  SixSpadesUnplayed(t, 1);
  GameContext& c = t.ctx;
  bool opened = false;
  int behindTheMenu = 0, sheetShown = 0;
  t.pump.responder = [&] {
    if (!opened && c.Deal.DealNo == 2 && c.Deal.Phase == kPhaseBidding) {
      opened = true;
      c.SavedSceneStack = c.SceneStack;
      c.SceneStack = {"startscene", "gamemenuscene"};
      c.Flags.InGameMenu = 1;
    }
    if (c.Flags.InGameMenu) {
      const auto& saved = c.SavedSceneStack;
      if (std::find(saved.begin(), saved.end(), "pylascene") == saved.end()) return;
      // The sheet waits there a while; then the player goes back to the table.
      if (++behindTheMenu == 5) {
        c.SceneStack = c.SavedSceneStack;
        c.SavedSceneStack.clear();
        c.Flags.InGameMenu = 0;
      }
      return;
    }
    if (c.Pool.SettlementRunning && c.SceneStack.size() > 1 && c.SceneStack[1] == "pylascene") ++sheetShown;
    t.ActAsLocalUser();
  };
  PlayPool(c);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(c.Pool.PoolIsFull());
  EXPECT_EQ(behindTheMenu, 5);
  EXPECT_EQ(c.Flags.InGameMenu, 0);
  EXPECT_EQ(sheetShown, 2) << "the scores, then the balances, each seen";
  EXPECT_EQ(c.Pool.SettlementRunning, 0);
}

TEST(PlayPool, TheSettlementTellsOfADamagedRecordsFileOnce) {
  const TempDir temp("zolvane-pool-records");
  const std::filesystem::path& dir = temp.Path();
  Table t;
  t.ctx.UserDataDir = dir;
  SixSpadesUnplayed(t, 1);
  t.pump.responder = [&] { t.ActAsLocalUser(); };
  std::ofstream(dir / "scores.dat", std::ios::binary) << std::string(300, '\xEE');
  PlayPool(t.ctx);
  ASSERT_TRUE(t.ctx.Pool.PoolIsFull());
  const std::string notice =
      "ОШИБКА|Файл рекордов поврежден.\r\nОн сохранен под именем\r\n"
      "\"scores.dat.damaged-1\",\r\nначата новая таблица.";
  EXPECT_EQ(std::count(t.ui.forms.begin(), t.ui.forms.end(), notice), 1);
  EXPECT_TRUE(t.ctx.Pool.RecordsNotice.empty());
  EXPECT_EQ(std::filesystem::file_size(dir / "scores.dat"), 1512u);
  EXPECT_EQ(std::filesystem::file_size(dir / "scores.dat.damaged-1"), 300u);
}

TEST(PlayPool, IsNotEnteredTwice) {
  Table t;
  t.ctx.Flow.PoolRunning = 1;
  PlayPool(t.ctx);
  EXPECT_TRUE(t.net.sent.empty());
  EXPECT_TRUE(t.reactions.reactions.empty());
}

TEST(PlayPool, ChooserSceneStopsBeforePlaying) {
  Table t;
  t.ctx.SceneStack = {"choosescene"};
  PlayPool(t.ctx);
  EXPECT_EQ(t.net.sent, (std::vector<Sent>{{kMsgGameDealQuiet, '*'}}));
  EXPECT_TRUE(t.ai.calls.empty());
}

}  // namespace

namespace {

TEST(PlayOneDeal, MisereKeepsTheDeclarersPossibleCards) {
  Table t;
  t.ctx.Seats.SeatKind[2] = kSeatComputer;
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.DealNo = 1;
  t.ai.bids = {{12, 0}, {3, 0}, {3, 0}};
  bool checkedStart = false;
  t.ai.hook = [&](TDealRecord& d) {
    if (d.Phase != kPhaseTrickPlay || checkedStart) return false;
    checkedStart = true;
    int held = 0, out = 0;
    for (const TCard& e : t.ctx.Play.DeclarerCards)
      (e.Flags == kCardHeld ? held : out) += e.Flags == 0 || e.Flags == kCardHeld;
    EXPECT_EQ(held, 12);  // the declarer's ten and its two discards
    EXPECT_EQ(out, 20);   // the catchers' cards
    return false;
  };
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  EXPECT_TRUE(checkedStart);
  // Only a discard can still count as unseen (unless the declarer showed
  // out of its suit).
  for (const TCard& e : t.ctx.Play.DeclarerCards) {
    if (e.Flags == kCardHeld) {
      EXPECT_TRUE(e.SameCard(t.ctx.Deal.Discard[0]) || e.SameCard(t.ctx.Deal.Discard[1]));
    }
  }
  EXPECT_EQ(t.ctx.Deal.Roles[0], kRoleMisere);
  EXPECT_GE(t.net.Count(kMsgDeclarerCardsSync, '*'), 31u);
  EXPECT_EQ(t.net.Count(kMsgOpenDeclarerHand, '*'), 1u);
  EXPECT_EQ(t.net.Count(kMsgCloseDeclarerHand, '*'), 1u);
  EXPECT_LE(std::count(t.reactions.reactions.begin(), t.reactions.reactions.end(), "10b*"), 1);
  EXPECT_EQ(TricksSum(t.ctx.Deal), 10);
}

TEST(Remote, PlayerWhoLeavesIsReplacedByTheComputer) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  t.net.answer = false;
  t.pump.responder = nullptr;
  t.pump.script = {[&] { t.ctx.Seats.SeatPresent[1] = 0; }};
  t.ctx.Deal.MinBidLevel = 5;
  t.ctx.Deal.MinBidSuit = 1;
  t.ai.bids = {{5, 1}};
  MakeTorg(t.ctx, 'B');
  EXPECT_EQ(t.ctx.Deal.Bids[1].Kind, 5);
  ASSERT_EQ(t.ai.calls.size(), 1u);
  EXPECT_EQ(t.ai.calls[0].seat, 'B');
}

TEST(PlayPool, ResetLaysAFreshTable) {
  Table t;
  t.ctx.Pool.AddPulya('A', 4, kAppend);
  t.ctx.SceneStack = {"mainscene", "pylascene"};
  t.ctx.Flags.InGameMenu = 1;
  t.ctx.Deal.DealNo = 5;
  ResetPoolAndTable(t.ctx);
  EXPECT_EQ(t.ctx.Pool.LastPulya('A'), 0);
  EXPECT_EQ(t.ctx.SceneStack, std::vector<std::string>{"mainscene"});
  EXPECT_EQ(t.ctx.Flags.InGameMenu, 0);
  EXPECT_EQ(t.ctx.Deal.DealNo, 0);
}

}  // namespace

namespace {

TEST(PlayOneDeal, RemoteDeclarerDiscardsAndNamesTheContract) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  t.ctx.Deal.Dealer = 'A';  // B bids first
  t.ctx.Deal.DealNo = 1;
  t.ctx.Options.Options[7] = 1;  // jumps allowed
  t.net.bids = {{5, 3}};
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  const TDealRecord& d = t.ctx.Deal;
  EXPECT_EQ(d.Declarer, 'B');
  EXPECT_EQ(t.net.Count(kMsgAskDiscard, 'B'), 1u);
  EXPECT_EQ(t.net.Count(kMsgAskContract, 'B'), 1u);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок B : 6 Бубей"), 2);  // the bid and the contract
  EXPECT_EQ(d.Discard[0].Flags, kCardHeld);
  EXPECT_EQ(d.Talon[0].Flags, 0u);
  EXPECT_EQ(TricksSum(d), 10);
  EXPECT_TRUE(std::all_of(t.net.accepted.begin(), t.net.accepted.end(), [](bool b) { return b; }));
}

TEST(PlayOneDeal, RemoteLoneWhisterPlaysOpenForTheLocalPasser) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  SixSpadesForA(t);
  t.ai.bids = {{5, 1}};
  t.localWhist = "vistt pass";
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  const TDealRecord& d = t.ctx.Deal;
  EXPECT_EQ(t.net.Count(kMsgAskOpenPlay, 'B'), 1u);
  EXPECT_EQ(t.ctx.Play.OpenPlay, 1);
  EXPECT_EQ(d.Roles[2], kRoleOpenPasser);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок B : В ОТКРЫТУЮ"), 1);
  // B chooses its own cards and the open passer's: twenty questions.
  EXPECT_EQ(t.net.Count(kMsgAskCard, 'B'), 20u);
  EXPECT_EQ(CountLines(t.ctx.GameLog, "Игрок C сходил картой "), 10);
}

}  // namespace

namespace {

// A whole pool of computer seats from the first deal to the settlement.
// Deal k (from 0): every fourth deal is passed out; otherwise the first
// bidder names the lowest game and the defenders whist on odd deals (the game
// is played and may fail) and pass on even ones (the game is written unplayed).
TEST(PlayPool, ScriptedPoolSettlesToZeroWithMatchingBalances) {
  Table t;
  for (auto& k : t.ctx.Seats.SeatKind) k = kSeatComputer;
  t.ctx.Pool.PoolSize = 10;
  t.ai.hook = [&](TDealRecord& d) {
    const int k = d.DealNo - 1;
    if (d.Phase == kPhaseBidding) {
      const bool first = CountSeatBids(d, kBidNone) == 3;
      d.Answer = first && k % 4 != 3 ? d.MinBidLevel : kBidPass;
      d.AnswerSuit = d.MinBidSuit;
      return true;
    }
    if (d.Phase == kPhaseWhist) {
      d.Answer = k % 2 == 1 ? kBidWhist : kBidPass;
      return true;
    }
    return false;
  };
  PlayPool(t.ctx);
  const PoolState& pool = t.ctx.Pool;
  ASSERT_TRUE(pool.PoolIsFull());
  EXPECT_EQ(t.ctx.Flags.GameRunning, 1);
  EXPECT_EQ(pool.SettlementRunning, 0);
  EXPECT_GT(t.ctx.Flow.AllPassDeals, 0);
  // Something to settle: whists and mountains on the sheet.
  int32_t whists = 0, mountains = 0;
  for (char x : {'A', 'B', 'C'}) {
    mountains += pool.LastGora(x);
    for (char y : {'A', 'B', 'C'})
      if (x != y) whists += pool.LastVist(x, y);
  }
  EXPECT_GT(whists, 0);
  EXPECT_GT(mountains, 0);

  const auto& F = pool.FinalScores;
  const auto& M = pool.SettlementMatrix;
  EXPECT_EQ(F[0] + F[1] + F[2], 0);
  // Each balance from the sheet: what X wrote on Y and Y's mountain, against
  // what Y wrote on X and X's mountain (a mountain counts ten thirds).
  auto g = [&](char s) { return pool.LastGora(s) * 10 / 3; };
  for (int x = 0; x < 3; ++x) {
    int32_t row = 0;
    for (int y = 0; y < 3; ++y) {
      const char X = SeatLetter(x), Y = SeatLetter(y);
      const int32_t balance = x == y ? 0 : pool.LastVist(X, Y) + g(Y) - pool.LastVist(Y, X) - g(X);
      EXPECT_EQ(M[x][y], balance) << X << " against " << Y;
      row += M[x][y];
    }
    EXPECT_EQ(row, F[x]) << SeatLetter(x);
  }
  EXPECT_EQ(t.net.Count(kMsgBalances, '*'), 1u);
}

}  // namespace

namespace {

// What a deal leaves on the table when the user leaves the game part-way.
struct LeftRow {
  const char* name;
  int32_t bid;  // the first computer bidder's bid; the others pass
  bool localC;  // C is the local user (whists and plays)
  std::function<bool(const GameContext&)> when;
};

std::string ShownFlags(const GameContext& c) {
  const PlayState& p = c.Play;
  return "talon " + std::to_string(p.TalonFaceUp) + ", hand " + std::to_string(p.DeclarerHandOpen) + ", click " +
         std::to_string(p.WaitClickMode) + ", card " + std::to_string(p.CardChoiceMode) + ", discard " +
         std::to_string(p.DiscardMode) + ", ticking " + std::to_string(p.ClockTicking) + ", busy " +
         std::to_string(p.BusyCursor) + ", decision " + std::to_string(c.Flags.DecisionUp) + ", controls " +
         p.ControllableSeat;
}

const std::string kNothingShown =
    "talon 0, hand 0, click 0, card 0, discard 0, ticking 0, busy 0, decision 0, controls !";

void PrintTo(const LeftRow& r, std::ostream* os) { *os << r.name; }

class LeftGameTest : public testing::TestWithParam<std::tuple<LeftRow, bool>> {};

TEST_P(LeftGameTest, NextPoolStartsWithNothingShown) {
  const auto& [r, reset] = GetParam();
  Table t;
  for (auto& k : t.ctx.Seats.SeatKind) k = kSeatComputer;
  if (r.localC) t.ctx.Seats.SeatKind[2] = kSeatLocal;
  t.ctx.Pool.PoolSize = 50;
  // The first of A and B to bid names the contract, so the declarer is never C.
  t.ai.hook = [&](TDealRecord& d) {
    if (d.Phase != kPhaseBidding) return false;
    d.Answer = d.Mover != 'C' && CountSeatBids(d, kBidNone) >= 2 ? r.bid : kBidPass;
    d.AnswerSuit = kSpades;
    return true;
  };
  bool left = false;
  t.pump.responder = [&] {
    if (!left && r.when(t.ctx)) {
      left = true;
      t.ctx.Flags.GameRunning = 0;
      return;
    }
    t.ActAsLocalUser();
  };
  PlayPool(t.ctx);
  ASSERT_TRUE(left) << r.name;
  ASSERT_NE(ShownFlags(t.ctx), kNothingShown) << r.name;

  // A new game: every seat a computer this time.
  const size_t stopsAtLeaving = t.sound.stopped.size();
  if (reset) {
    ResetPoolAndTable(t.ctx);
    EXPECT_EQ(ShownFlags(t.ctx), kNothingShown) << r.name << " after the reset";
  }
  for (auto& k : t.ctx.Seats.SeatKind) k = kSeatComputer;
  t.ctx.Flags.GameRunning = 1;
  std::string atFirstBid;
  t.ai.hook = [&](TDealRecord& d) {
    if (d.Phase == kPhaseBidding && atFirstBid.empty()) {
      atFirstBid = ShownFlags(t.ctx);
      t.ctx.Flags.GameRunning = 0;  // enough seen
    }
    return false;
  };
  PlayPool(t.ctx);
  EXPECT_EQ(atFirstBid, kNothingShown) << r.name;
  if (r.localC) {
    // The ticking of the abandoned card wait stops.
    EXPECT_EQ(std::count(t.sound.stopped.begin() + static_cast<std::ptrdiff_t>(stopsAtLeaving), t.sound.stopped.end(),
                         "snd\\snd12"),
              1)
        << r.name;
  }
}

// Test names from row names: letters and digits, the rest as '_'.
std::string RowName(std::string_view name) {
  std::string out;
  for (char c : name) out += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LeftGameTest,
    testing::Combine(
        testing::Values(LeftRow{"talon turned up", 5, false,
                                [](const GameContext& c) {
                                  return c.Play.WaitClickMode && c.Play.TalonFaceUp && !c.Play.DeclarerHandOpen;
                                }},
                        LeftRow{"misere hand laid open", 12, false,
                                [](const GameContext& c) { return c.Play.WaitClickMode && c.Play.DeclarerHandOpen; }},
                        LeftRow{"local card choice, clock ticking", 5, true,
                                [](const GameContext& c) { return c.Play.CardChoiceMode && c.Play.ClockTicking; }}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<LeftRow, bool>>& i) {
      return RowName(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "_then_reset" : "");
    });

// The sheet between deals, by what the screen shows when the deal ends.
struct SheetRow {
  const char* name;
  std::vector<std::string> stack, saved;
  bool menu;
  bool sound;                      // "snd\snd9" before the deal
  std::vector<std::string> atBid;  // the scene stack at the first bid
};

void PrintTo(const SheetRow& r, std::ostream* os) { *os << r.name; }

class SheetBetweenDealsTest : public testing::TestWithParam<SheetRow> {};

TEST_P(SheetBetweenDealsTest, DealsOnlyOnceTheMenuIsClosed) {
  const SheetRow& r = GetParam();
  Table t;
  for (auto& k : t.ctx.Seats.SeatKind) k = kSeatComputer;
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.DealNo = 2;
  t.ctx.SceneStack = r.stack;
  t.ctx.SavedSceneStack = r.saved;
  t.ctx.Flags.InGameMenu = r.menu;
  int menuPumps = 0;
  t.pump.responder = [&] {
    if (t.ctx.Flags.InGameMenu) {
      // The user goes back to the game after a while: the table comes back.
      if (++menuPumps == 3) {
        t.ctx.SceneStack = t.ctx.SavedSceneStack;
        t.ctx.SavedSceneStack.clear();
        t.ctx.Flags.InGameMenu = 0;
      }
      return;
    }
    t.ActAsLocalUser();
  };
  bool seen = false;
  uint8_t menuAtBid = 1;
  std::vector<std::string> stackAtBid, savedAtBid, soundsAtBid;
  t.ai.hook = [&](TDealRecord& d) {
    if (d.Phase == kPhaseBidding && !seen) {
      seen = true;
      menuAtBid = t.ctx.Flags.InGameMenu;
      stackAtBid = t.ctx.SceneStack;
      savedAtBid = t.ctx.SavedSceneStack;
      soundsAtBid = t.sound.played;
      t.ctx.Flags.GameRunning = 0;  // enough seen
    }
    return false;
  };
  PlayOneDeal(t.ctx);
  ASSERT_TRUE(seen) << r.name;
  EXPECT_EQ(menuAtBid, 0) << r.name;
  EXPECT_EQ(stackAtBid, r.atBid) << r.name;
  EXPECT_TRUE(savedAtBid.empty()) << r.name;
  const std::vector<std::string> sounds =
      r.sound ? std::vector<std::string>{"snd\\snd9", "snd\\snd4"} : std::vector<std::string>{"snd\\snd4"};
  EXPECT_EQ(soundsAtBid, sounds) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SheetBetweenDealsTest,
    testing::Values(
        SheetRow{"table alone", {"mainscene"}, {}, false, true, {"mainscene"}},
        // The sheet comes back with the table and is closed before dealing.
        SheetRow{"sheet under the menu",
                 {"startscene", "gamemenuscene"},
                 {"mainscene", "pylascene"},
                 true,
                 true,
                 {"mainscene"}},
        SheetRow{"table under the menu", {"startscene", "gamemenuscene"}, {"mainscene"}, true, true, {"mainscene"}},
        // Already open on the table: the user closes it when they like.
        SheetRow{"sheet on the table", {"mainscene", "pylascene"}, {}, false, false, {"mainscene", "pylascene"}}),
    [](const testing::TestParamInfo<SheetRow>& i) { return RowName(i.param.name); });

}  // namespace
