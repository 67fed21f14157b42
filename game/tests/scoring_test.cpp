#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/scoring.h"
#include "game/settlement.h"

using namespace zolvane;

namespace {

// ---- The sheet's own operations ---------------------------------------------

TEST(PoolSheet, FreshSheetReadsZero) {
  PoolState pool;
  for (char s : {'A', 'B', 'C'}) {
    EXPECT_EQ(pool.LastPulya(s), 0);
    EXPECT_EQ(pool.LastGora(s), 0);
    EXPECT_EQ(pool.LastVist(s, NextSeat(s)), 0);
    T1DArray list{7, 7};
    pool.GetGoraList(s, list);
    EXPECT_EQ(list, T1DArray{0});
  }
  T1DArray untouched{5};
  pool.GetPulyaList('!', untouched);
  EXPECT_EQ(untouched, T1DArray{5});
  EXPECT_EQ(pool.LastPulya('!'), 0);
  pool.AddVist('A', 'B', 3, kAppend);
  EXPECT_EQ(pool.LastVist('A', '!'), 0);
}

TEST(PoolSheet, WritesPickListsAndFlags) {
  PoolState pool;
  pool.AddVist('A', 'A', 5, kAppend);  // writer = target
  pool.AddVist('A', 'B', 0, kAppend);  // nothing to write
  pool.AddGora('B', 0);
  pool.AddPulya('C', 0, kAppend);
  pool.AddVist('!', 'B', 3, kAppend);
  for (auto& g : pool.ChangedFlags)
    for (uint8_t f : g) EXPECT_EQ(f, 0);
  EXPECT_EQ(pool.PoolSheet.Seats[0].VistNext, T1DArray{0});

  pool.AddVist('A', 'B', 4, kAppend);  // B is A's next seat
  pool.AddVist('A', 'C', 6, kAppend);  // C is A's previous seat
  pool.AddVist('A', 'C', 1, kInPlace);
  pool.AddGora('B', -3);
  EXPECT_EQ(pool.PoolSheet.Seats[0].VistNext, (T1DArray{0, 4}));
  EXPECT_EQ(pool.PoolSheet.Seats[0].VistPrev, (T1DArray{0, 7}));
  EXPECT_EQ(pool.LastVist('A', 'B'), 4);
  EXPECT_EQ(pool.LastVist('A', 'C'), 7);
  EXPECT_EQ(pool.LastGora('B'), -3);
  const uint8_t want[3][4] = {{0, 0, 1, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}};
  for (int s = 0; s < 3; ++s)
    for (int b = 0; b < 4; ++b) EXPECT_EQ(pool.ChangedFlags[s][b], want[s][b]) << s << b;
}

TEST(PoolSheet, ClosedPoolChangesInPlaceWithoutFlag) {
  PoolState pool;
  pool.PoolSize = 10;
  pool.AddPulya('A', 10, kAppend);  // 0 < 10: appended and flagged
  EXPECT_EQ(pool.PoolSheet.Seats[0].Pulya, (T1DArray{0, 10}));
  EXPECT_EQ(pool.ChangedFlags[0][kChangedPulya], 1);
  pool.ClearChangedFlags();
  pool.AddPulya('A', 4, kAppend);  // already at the size: in place, no flag
  EXPECT_EQ(pool.PoolSheet.Seats[0].Pulya, (T1DArray{0, 14}));
  EXPECT_EQ(pool.ChangedFlags[0][kChangedPulya], 0);
  EXPECT_FALSE(pool.PoolIsFull());
  pool.AddPulya('B', 10, kAppend);
  pool.AddPulya('C', 12, kAppend);
  EXPECT_TRUE(pool.PoolIsFull());
  pool.ResetSheet();
  EXPECT_EQ(pool.PoolSheet.Seats[2].Pulya, T1DArray{0});
}

// ---- Scoring of one deal ---------------------------------------------------

// A deal as the driver leaves it: declarer, contract, each seat's role and
// declaration, tricks; and what the sheet must show afterwards on a fresh
// sheet (pool size 100, so that no pool closes).
struct ScoreRow {
  const char* name;
  char declarer;
  int32_t contract;
  int32_t roles[3];  // A, B, C
  int32_t kinds[3];
  uint8_t tricks[3];
  uint8_t greedy, responsible, progressive, exitByMade;  // option bytes 1, 2, 4, 5
  int32_t counterBefore;
  int32_t pulya[3];    // new pool values
  int32_t gora[3];     // new mountains
  int32_t vist[3][3];  // [writer][target]
  int32_t counterAfter;
  const char* sound;  // "" when unchanged
  char reaction;
};

// Abbreviations: W whist (role 2, kind 2), P pass (3, 3), H half-whist (4, 4),
// D declarer (1, game bid 5).
constexpr int32_t R_D = kRoleDeclarer, R_W = kRoleWhister, R_P = kRolePasser, R_H = kRoleOpenPasser;

// clang-format off
const ScoreRow kScoreRows[] = {
    // 6 tricks, p 2, Q 4, q 2. A takes 8, whister B 1, passer C 1: pool A +2;
    // defence 2 < 4 so B's mountain gets (4 - 2) * 1 (c = p / 2); B writes 1+1 tricks * 2 = 4.
    {"SixMadeOneWhister", 'A', 5, {R_D, R_W, R_P}, {5, 2, 3}, {8, 1, 1}, 0, 0, 0, 0, 0,
     {2, 0, 0}, {0, 2, 0}, {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}}, 0, "", 0},
    // The same with responsible whist: c = p = 2, B's mountain (4 - 2) * 2 = 4.
    {"SixMadeResponsible", 'A', 5, {R_D, R_W, R_P}, {5, 2, 3}, {8, 1, 1}, 0, 1, 0, 0, 0,
     {2, 0, 0}, {0, 4, 0}, {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}}, 0, "", 0},
    // Both whist, A 7, B 2, C 1: defence 3 < 4; only C is below q = 2: (2 - 1) * 1;
    // B writes 2 * 2 = 4, C 1 * 2 = 2 (h = 1).
    {"SixMadeTwoWhistersQuota", 'A', 5, {R_D, R_W, R_W}, {5, 2, 2}, {7, 2, 1}, 0, 0, 0, 0, 0,
     {2, 0, 0}, {0, 0, 1}, {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}}, 0, "", 0},
    // 7 tricks (p 4) failed with 5: u = 2, A's mountain 2 * 4 = 8. Greedy: the
    // whister writes (5 + 2) * 4 = 28, the passer 2 * 4 = 8.
    {"SevenFailedGreedy", 'A', 6, {R_D, R_W, R_P}, {5, 2, 3}, {5, 3, 2}, 1, 0, 0, 0, 2,
     {0, 0, 0}, {8, 0, 0}, {{0, 0, 0}, {28, 0, 0}, {8, 0, 0}}, 0, "", 0},
    // Greedy off: each writes 5 * 4 / 2 + 2 * 4 = 18.
    {"SevenFailedShared", 'A', 6, {R_D, R_W, R_P}, {5, 2, 3}, {5, 3, 2}, 0, 0, 0, 0, 2,
     {0, 0, 0}, {8, 0, 0}, {{0, 0, 0}, {18, 0, 0}, {18, 0, 0}}, 0, "", 0},
    // 8 tricks (p 6) failed with 6 against two whisters (2 each): u = 2,
    // mountain 12; each writes (2 + 2) * 6 = 24.
    {"EightFailedTwoWhisters", 'A', 7, {R_D, R_W, R_W}, {5, 2, 2}, {6, 2, 2}, 0, 0, 0, 0, 0,
     {0, 0, 0}, {12, 0, 0}, {{0, 0, 0}, {24, 0, 0}, {24, 0, 0}}, 0, "", 0},
    // A half-whist on 7 stands: credited 7 and 3; h = 2, the half-whister
    // writes 3 * 4 / 2 = 6; defence 3 >= Q 2, no mountain.
    {"SevenHalfWhist", 'A', 6, {R_D, R_H, R_P}, {5, 4, 3}, {7, 3, 0}, 0, 0, 0, 0, 0,
     {4, 0, 0}, {0, 0, 0}, {{0, 0, 0}, {6, 0, 0}, {0, 0, 0}}, 0, "", 0},
    // A half-whist on 10: only the declarer's pool, 10.
    {"TenHalfWhist", 'A', 9, {R_D, R_H, R_P}, {5, 4, 3}, {10, 0, 0}, 0, 0, 0, 0, 0,
     {10, 0, 0}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "", 0},
    // 10 tricks against two whisters with none: no quota, no whists.
    {"TenMadeTwoWhisters", 'A', 9, {R_D, R_W, R_W}, {5, 2, 2}, {10, 0, 0}, 0, 1, 0, 0, 0,
     {10, 0, 0}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "", 0},
    // Both passed: credited 6, pool +2 only; the counter leaves the progression.
    {"BothPass", 'A', 5, {R_D, R_P, R_P}, {5, 3, 3}, {6, 0, 0}, 0, 0, 1, 0, 2,
     {2, 0, 0}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "", 0},
    // C makes a 6: pool +2, sound 14, reaction 'a'.
    {"SixMadeByUser", 'C', 5, {R_P, R_P, R_D}, {3, 3, 5}, {0, 0, 6}, 0, 0, 0, 0, 0,
     {0, 0, 2}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "snd\\snd14", 'a'},
    // C makes a 10: sound 13.
    {"TenMadeByUser", 'C', 9, {R_P, R_P, R_D}, {3, 3, 5}, {0, 0, 10}, 0, 0, 0, 0, 0,
     {0, 0, 10}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "snd\\snd13", 'a'},
    // C fails a 6 by one (mountain +2 < 5): sound 15, reaction 'b'. A (next of
    // C) whisted 3, B passed 2: each writes 5 * 2 / 2 + 1 * 2 = 7 on C.
    {"SixFailedByUser", 'C', 5, {R_W, R_P, R_D}, {2, 3, 5}, {3, 2, 5}, 0, 0, 0, 0, 0,
     {0, 0, 0}, {0, 0, 2}, {{0, 0, 7}, {0, 0, 7}, {0, 0, 0}}, 0, "snd\\snd15", 'b'},
    // Failed with "leaving all-pass only by a made game": the counter stays.
    {"FailedKeepsCounter", 'C', 5, {R_W, R_P, R_D}, {2, 3, 5}, {3, 2, 5}, 0, 0, 1, 1, 2,
     {0, 0, 0}, {0, 0, 2}, {{0, 0, 7}, {0, 0, 7}, {0, 0, 0}}, 2, "snd\\snd15", 'b'},
    // Misère made by C: pool +10, sound 13, reaction 'c'.
    {"MisereMade", 'C', 12, {R_P, R_P, kRoleMisere}, {3, 3, 12}, {5, 5, 0}, 0, 0, 0, 0, 1,
     {0, 0, 10}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "snd\\snd13", 'c'},
    // Misère failed with 3 tricks: mountain +30, sound 16.
    {"MisereFailed", 'C', 12, {R_P, R_P, kRoleMisere}, {3, 3, 12}, {4, 3, 3}, 0, 0, 0, 0, 0,
     {0, 0, 0}, {0, 0, 30}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "snd\\snd16", 'c'},
    // Misère of another seat: no sound, no reaction.
    {"MisereOfOpponent", 'A', 12, {kRoleMisere, R_P, R_P}, {12, 3, 3}, {1, 4, 5}, 0, 0, 0, 0, 0,
     {0, 0, 0}, {10, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, "", 0},
    // All-pass, flat (m = 1): mountains 6 and 4, C without a trick gets 1 pool;
    // sound 13; the counter keeps its value.
    {"AllPassFlat", '!', 11, {R_P, R_P, R_P}, {3, 3, 3}, {6, 4, 0}, 0, 0, 0, 0, 1,
     {0, 0, 1}, {6, 4, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1, "snd\\snd13", 0},
    // Progressive with the counter at 2: 3 tricks -> 6, 7 -> 14, 0 tricks -> pool 2.
    {"AllPassProgressive", '!', 11, {R_P, R_P, R_P}, {3, 3, 3}, {3, 7, 0}, 0, 0, 1, 0, 2,
     {0, 0, 2}, {6, 14, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 2, "snd\\snd13", 0},
    // C fewer than both: sound 14. C more than both: sound 16.
    {"AllPassUserFewest", '!', 11, {R_P, R_P, R_P}, {3, 3, 3}, {4, 4, 2}, 0, 0, 0, 0, 1,
     {0, 0, 0}, {4, 4, 2}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1, "snd\\snd14", 0},
    {"AllPassUserMost", '!', 11, {R_P, R_P, R_P}, {3, 3, 3}, {0, 4, 6}, 0, 0, 0, 0, 1,
     {1, 0, 0}, {0, 4, 6}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 1, "snd\\snd16", 0},
};
// clang-format on

class ScoreDealTable : public ::testing::TestWithParam<ScoreRow> {};

TEST_P(ScoreDealTable, WritesTheSheet) {
  const ScoreRow& r = GetParam();
  PoolState pool;
  pool.PoolSize = 100;
  pool.AllPassCounter = r.counterBefore;
  pool.PendingSheetSound = "";
  TDealRecord deal;
  ClearDeal(deal);
  deal.Declarer = r.declarer;
  deal.Contract = r.contract;
  for (int i = 0; i < 3; ++i) {
    deal.Roles[i] = r.roles[i];
    deal.Bids[i].Kind = r.kinds[i];
    SetSeatTricks(deal, SeatLetter(i), r.tricks[i]);
  }
  uint8_t options[10] = {};
  options[1] = r.greedy;
  options[2] = r.responsible;
  options[4] = r.progressive;
  options[5] = r.exitByMade;
  std::vector<char> reactions;
  ScoreDealOn(pool, deal, options, [&](char c) { reactions.push_back(c); });

  for (int i = 0; i < 3; ++i) {
    char s = SeatLetter(i);
    EXPECT_EQ(pool.LastPulya(s), r.pulya[i]) << "pool " << s;
    EXPECT_EQ(pool.LastGora(s), r.gora[i]) << "mountain " << s;
    for (int j = 0; j < 3; ++j)
      if (i != j) {
        EXPECT_EQ(pool.LastVist(s, SeatLetter(j)), r.vist[i][j]) << s << " on " << SeatLetter(j);
      }
  }
  EXPECT_EQ(pool.AllPassCounter, r.counterAfter);
  EXPECT_EQ(pool.PendingSheetSound, r.sound);
  EXPECT_EQ(reactions, r.reaction ? std::vector<char>{r.reaction} : std::vector<char>{});
}

INSTANTIATE_TEST_SUITE_P(Deals, ScoreDealTable, ::testing::ValuesIn(kScoreRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Closing of pools ----------------------------------------------------------

struct CloseRow {
  const char* name;
  int32_t before[3];  // pools before the closing, pool size 10
  int32_t after[3];
  int32_t gora[3];
  int32_t vist[3][3];
};

const CloseRow kCloseRows[] = {
    // One over, all of it fits S: d(A) = 2; B and C both lack 5, S the later (C).
    {"OneOverFitsS", {12, 5, 5}, {10, 5, 7}, {0, 0, 0}, {{0, 0, 20}, {0, 0, 0}, {0, 0, 0}}},
    // One over, S takes its gap 1 (C at 9), the rest 3 fits T (B lacks 3).
    {"OneOverSpillsToT", {14, 7, 9}, {10, 10, 10}, {0, 0, 0}, {{0, 30, 10}, {0, 0, 0}, {0, 0, 0}}},
    // A 18 after a 10-trick game, B 9, C 5: B +1 (10 whists), C +5 (50), the last 2 off A's mountain.
    {"OneOverOffMountain", {18, 9, 5}, {10, 10, 10}, {-2, 0, 0}, {{0, 10, 50}, {0, 0, 0}, {0, 0, 0}}},
    // Two over, d(F) = 2 > gap(T) = 1: C +1, A writes 10, A's mountain -1, B's -1.
    {"TwoOverFExceedsGap", {12, 11, 9}, {10, 10, 10}, {-1, -1, 0}, {{0, 0, 10}, {0, 0, 0}, {0, 0, 0}}},
    // Two over, d(F) 3 <= gap(T) 4 < 3 + 2: C +4; A writes 30, B (4 - 3) * 10; B's mountain -(2 - 1).
    {"TwoOverShared", {13, 12, 6}, {10, 10, 10}, {0, -1, 0}, {{0, 0, 30}, {0, 0, 10}, {0, 0, 0}}},
    // Two over, both fit: C +2; A and B (tie: F = A) write 10 each.
    {"TwoOverBothFit", {11, 11, 5}, {10, 10, 7}, {0, 0, 0}, {{0, 0, 10}, {0, 0, 10}, {0, 0, 0}}},
    // Three over can only come from a bad size: each lowered, the excess off its mountain.
    {"ThreeOver", {11, 12, 13}, {10, 10, 10}, {-1, -2, -3}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {"NoneOver", {10, 3, 9}, {10, 3, 9}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
};

class ClosePoolsTable : public ::testing::TestWithParam<CloseRow> {};

TEST_P(ClosePoolsTable, MovesTheExcess) {
  const CloseRow& r = GetParam();
  PoolState pool;
  pool.PoolSize = 10;
  for (int i = 0; i < 3; ++i) pool.PoolSheet.Seats[i].Pulya = {0, r.before[i]};
  ClosePools(pool);
  for (int i = 0; i < 3; ++i) {
    char s = SeatLetter(i);
    EXPECT_EQ(pool.LastPulya(s), r.after[i]) << s;
    EXPECT_EQ(pool.LastGora(s), r.gora[i]) << s;
    for (int j = 0; j < 3; ++j)
      if (i != j) {
        EXPECT_EQ(pool.LastVist(s, SeatLetter(j)), r.vist[i][j]) << s << " on " << SeatLetter(j);
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Pools, ClosePoolsTable, ::testing::ValuesIn(kCloseRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A game of A's (contract index) that both defenders passed, A taking tricks.
TDealRecord PassedGameOfA(int32_t contract, uint8_t tricks) {
  TDealRecord deal;
  ClearDeal(deal);
  deal.Declarer = 'A';
  deal.Contract = contract;
  deal.Roles[0] = R_D;
  deal.Roles[1] = deal.Roles[2] = R_P;
  deal.Bids[1].Kind = deal.Bids[2].Kind = kBidPass;
  SetSeatTricks(deal, 'A', tricks);
  return deal;
}

TEST(ClosePools, OverflowLowersInPlace) {
  PoolState pool;
  pool.PoolSize = 10;
  pool.PoolSheet.Seats[0].Pulya = {0, 8};
  pool.PoolSheet.Seats[1].Pulya = {0, 9};
  pool.PoolSheet.Seats[2].Pulya = {0, 5};
  const TDealRecord deal = PassedGameOfA(9, 10);
  uint8_t options[10] = {};
  ScoreDealOn(pool, deal, options);
  // 8 -> 18 appended, then lowered in place to 10.
  EXPECT_EQ(pool.PoolSheet.Seats[0].Pulya, (T1DArray{0, 8, 10}));
  EXPECT_EQ(pool.PoolSheet.Seats[1].Pulya, (T1DArray{0, 9, 10}));
  EXPECT_EQ(pool.PoolSheet.Seats[2].Pulya, (T1DArray{0, 5, 10}));
  EXPECT_EQ(pool.LastGora('A'), -2);
  EXPECT_TRUE(pool.PoolIsFull());
}

// A pool size out of range (a damaged setting) is brought into 1..250
// before the deal is scored: no seat ever stands over a pool of 0, and a
// pool can still be filled.
TEST(ClosePools, OutOfRangePoolSizesAreClamped) {
  struct Row {
    int32_t size, clamped;
  };
  for (Row r : {Row{0, 1}, Row{-7, 1}, Row{1, 1}, Row{250, 250}, Row{251, 250}, Row{1 << 30, 250}}) {
    PoolState pool;
    pool.PoolSize = r.size;
    const TDealRecord deal = PassedGameOfA(5, 6);  // six spades made
    uint8_t options[10] = {};
    ScoreDealOn(pool, deal, options);
    EXPECT_EQ(pool.PoolSize, r.clamped) << r.size;
    for (char s : {'A', 'B', 'C'}) EXPECT_LE(pool.LastPulya(s), r.clamped) << r.size << s;
    EXPECT_EQ(pool.LastPulya('A'), std::min(GamePrice(5), r.clamped)) << r.size;
  }
}

// ---- The context wrapper ---------------------------------------------------

class RecordingNet : public INetPort {
 public:
  void SendGameMessage(int32_t, char) override {}
  void BroadcastGameMessage(int32_t kind) override { kinds.push_back(kind); }
  std::vector<int32_t> kinds;
};

TEST(ScoreDeal, HostOfNetworkGameAnnouncesTheScoredDeal) {
  for (uint8_t net : {0, 1}) {
    GameContext ctx;
    RecordingNet port;
    ctx.Net = &port;
    ctx.Flags.NetGame = net;
    ctx.Deal.Contract = kContractAllPass;
    ctx.Deal.Declarer = kNoSeat;
    ScoreDeal(ctx);
    EXPECT_EQ(port.kinds, net ? std::vector<int32_t>{44} : std::vector<int32_t>{});
  }
}

TEST(FillPoolValues, CopiesTheSheetForTheAi) {
  GameContext ctx;
  ctx.Pool.PoolSize = 20;
  ctx.Pool.AddVist('A', 'B', 12, kAppend);
  ctx.Pool.AddVist('A', 'C', 4, kAppend);
  ctx.Pool.AddPulya('A', 6, kAppend);
  ctx.Pool.AddGora('A', 8);
  ctx.Deal.DealNo = 7;
  ctx.Seats.SeatKind[0] = kSeatComputer;
  ctx.Seats.SeatCharacter[0] = 1;
  ctx.Seats.SeatKind[1] = kSeatComputer;
  ctx.Seats.SeatCharacter[1] = 9;  // out of range: the weakest level
  ctx.Seats.SeatKind[2] = kSeatLocal;
  ctx.Options.Options[1] = 1;
  FillPoolValues(ctx);
  EXPECT_EQ(ctx.Deal.ScoreSummary[0].VistNext, 12);
  EXPECT_EQ(ctx.Deal.ScoreSummary[0].VistPrev, 4);
  EXPECT_EQ(ctx.Deal.ScoreSummary[0].Pulya, 6);
  EXPECT_EQ(ctx.Deal.ScoreSummary[0].Gora, 8);
  EXPECT_EQ(ctx.Deal.DealNoCopy, 7);
  EXPECT_EQ(ctx.Deal.PoolSize, 20);
  EXPECT_EQ(ctx.Deal.RuleBits, 2u);
  EXPECT_EQ(ctx.Deal.Levels[0], 3);
  EXPECT_EQ(ctx.Deal.Levels[1], 0);
  EXPECT_EQ(ctx.Deal.Levels[2], 5);
}

}  // namespace

namespace {

// Random deals of every kind on a small pool: after every scored deal no pool
// is above the pool size, and the sheet always settles to zero.
TEST(ScoreDeal, RandomDealsKeepPoolsWithinSize) {
  TLcgRandom rnd([] { return 20261218u; });
  rnd.Reseed();
  const int32_t contracts[] = {5, 6, 7, 8, 9, 11, 12};
  for (int pool_no = 0; pool_no < 40; ++pool_no) {
    GameContext ctx;
    ctx.Pool.PoolSize = 1 + static_cast<int32_t>(rnd.Below(12));
    for (int b : {1, 2, 4, 5}) ctx.Options.Options[b] = static_cast<uint8_t>(rnd.Below(2));
    for (int deal_no = 0; deal_no < 200 && !ctx.Pool.PoolIsFull(); ++deal_no) {
      TDealRecord& d = ctx.Deal;
      ClearDeal(d);
      d.Contract = contracts[rnd.Below(7)];
      uint8_t tricks[3] = {0, 0, 0};
      for (int t = 0; t < 10; ++t) ++tricks[rnd.Below(3)];
      if (d.Contract == kContractAllPass) {
        d.Declarer = kNoSeat;
        for (int i = 0; i < 3; ++i) d.Roles[i] = d.Bids[i].Kind = kRolePasser;
        ctx.Pool.AllPassCounter = std::min(ctx.Pool.AllPassCounter + 1, 3);
      } else {
        d.Declarer = SeatLetter(static_cast<int>(rnd.Below(3)));
        for (int i = 0; i < 3; ++i) {
          bool declarer = SeatLetter(i) == d.Declarer;
          int32_t role =
              declarer ? (d.Contract == kContractMisere ? kRoleMisere : kRoleDeclarer)
                       : (d.Contract == kContractMisere ? kRolePasser : (rnd.Below(2) ? kRoleWhister : kRolePasser));
          d.Roles[i] = role;
          d.Bids[i].Kind = declarer ? d.Contract : role;
        }
      }
      if (IsSeat(d.Declarer)) {
        // Declarers make their contract two times in three.
        int di = SeatIndex(d.Declarer);
        int32_t want = d.Contract == kContractMisere ? static_cast<int32_t>(rnd.Below(2))
                                                     : std::min<int32_t>(d.Contract + rnd.Below(3), 10);
        int32_t rest = 10 - want;
        tricks[di] = static_cast<uint8_t>(want);
        tricks[(di + 1) % 3] = static_cast<uint8_t>(rnd.Below(static_cast<uint32_t>(rest) + 1));
        tricks[(di + 2) % 3] = static_cast<uint8_t>(rest - tricks[(di + 1) % 3]);
      }
      for (int i = 0; i < 3; ++i) SetSeatTricks(d, SeatLetter(i), tricks[i]);
      ScoreDeal(ctx);
      for (char s : {'A', 'B', 'C'}) ASSERT_LE(ctx.Pool.LastPulya(s), ctx.Pool.PoolSize);
    }
    ASSERT_TRUE(ctx.Pool.PoolIsFull());
    ComputeSettlement(ctx.Pool);
    const int32_t* F = ctx.Pool.FinalScores;
    EXPECT_EQ(F[0] + F[1] + F[2], 0);
  }
}

}  // namespace
