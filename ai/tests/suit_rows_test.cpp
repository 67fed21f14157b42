// Suit rows, their primitives and predicates, against hand-worked fixtures.
#include <gtest/gtest.h>

#include <vector>

#include "ai/suit_rows.h"
#include "ai/tests/deal_builder.h"

namespace zolvane::ai {
namespace {

using testing::Card;
using testing::Position;

std::vector<int> Winners(const int8_t* w, int n) { return std::vector<int>(w, w + n); }

// ---- Open rows (seat 1 against seat 2 after it and seat 3 before it) ------

struct OpenRow {
  const char* name;
  const char *a, *b, *c;
  int own, top, lbl, duck, nextCanWin, prevCanWin;
  std::vector<int> topWinners;
};

class OpenSuitRow : public ::testing::TestWithParam<OpenRow> {};

TEST_P(OpenSuitRow, PlaysTheSuitOut) {
  const OpenRow& r = GetParam();
  PlayState ps = Position(r.a, r.b, r.c);
  SuitRow row;
  SuitTricksOpen(ps, 1, 1, row);
  EXPECT_EQ(row.Suit, 1);
  EXPECT_EQ(row.OwnCount, r.own);
  EXPECT_EQ(row.TopTricks, r.top);
  EXPECT_EQ(row.LostBeforeLastWin, r.lbl);
  EXPECT_EQ(row.DuckTricks, r.duck);
  EXPECT_EQ(row.NextCanWin, r.nextCanWin);
  EXPECT_EQ(row.PrevCanWin, r.prevCanWin);
  EXPECT_EQ(Winners(row.TopWinners, static_cast<int>(r.topWinners.size())), r.topWinners);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OpenSuitRow,
    ::testing::Values(OpenRow{"AKQ_vs_J_and_7", "SAKQ", "SJ", "S7", 3, 3, 0, 3, 0, 0, {1, 1, 1}},
                      // The declarer ducks the jack under the bare ace, then runs K Q.
                      OpenRow{"KQJ_vs_A_and_7", "SKQJ", "SA", "S7", 3, 2, 1, 2, 1, 0, {2, 1, 1}},
                      OpenRow{"void", "H7", "SA", "S7", 0, 0, 0, 0, 0, 0, {0}},
                      // A7 against KQ and 98: the seven loses after the last win, which
                      // adds nothing to LostBeforeLastWin.
                      OpenRow{"loss_after_last_win", "SA7", "SKQ", "S98", 2, 1, 0, 1, 1, 0, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Closed rows: what is dropped from five outstanding cards --------------

struct DropRow {
  ClosedRowKind kind;
  const char* kept;  // descending or ascending as the row keeps them
};

std::string KindName(ClosedRowKind k) {
  const char* names[] = {"tricks", "whist_talon", "whist", "defence", "misere", "allpass"};
  return names[static_cast<int>(k)];
}

class ClosedDrop : public ::testing::TestWithParam<DropRow> {};

TEST_P(ClosedDrop, KeepsFourOfFive) {
  // Outstanding K Q 9 8 7 against the seat's ten.
  PlayState ps = Position("S0 HA", "SKQ9", "S87");
  CardList o = ClosedRowOutstanding(ps, 1, 1, GetParam().kind);
  Hand kept;
  testing::FillHand(kept, GetParam().kept);
  ASSERT_EQ(o.Count, 4);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameCard(*o.At(i), kept[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, ClosedDrop,
                         ::testing::Values(DropRow{ClosedRowKind::Tricks, "SKQ98"},    // the lowest goes
                                           DropRow{ClosedRowKind::Misere, "S789Q"},    // the highest goes
                                           DropRow{ClosedRowKind::AllPass, "S79QK"}),  // the second lowest
                         [](const auto& info) { return KindName(info.param.kind); });

TEST(ClosedRows, CountsAreTakenBeforeTheDrop) {
  PlayState ps = Position("S0 HA", "SKQ9", "S87");
  SuitRow closed, whist;
  SuitTricksClosed(ps, 1, 1, closed);
  EXPECT_EQ(closed.TotalCount, 8);
  EXPECT_EQ(closed.NextCount, 5);
  EXPECT_EQ(closed.PrevCount, 5);
  SuitTricksWhistClosed(ps, 1, 1, whist, 2);
  EXPECT_EQ(whist.TotalCount, 6);
  EXPECT_EQ(whist.NextCount, 5);
  // A void seat counts the outstanding cards less one when more than three.
  SuitRow voidRow;
  SuitTricksClosed(ps, 1, 4, voidRow);
  EXPECT_EQ(voidRow.OwnCount, 1);
  SuitTricksClosed(Position("HA", "SKQ9", "S87"), 1, 1, voidRow);
  EXPECT_EQ(voidRow.TotalCount, 5);
  EXPECT_EQ(voidRow.NextCount, 4);
}

TEST(ClosedRows, ClosedTricksAgainstThePool) {
  // A Q against K 7 out. Leading from the top the pool ducks the king under
  // the ace and takes the queen; when the pool leads, the king falls to the
  // ace and the queen stands.
  PlayState ps = Position("SAQ", "SK", "S7");
  SuitRow row;
  SuitTricksClosed(ps, 1, 1, row);
  EXPECT_EQ(row.TopTricks, 1);
  EXPECT_EQ(Winners(row.TopWinners, 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(row.LostBeforeLastWin, 0);
  EXPECT_EQ(row.DuckTricks, 2);
  EXPECT_EQ(Winners(row.DuckWinners, 2), (std::vector<int>{1, 1}));
}

TEST(ClosedRows, BeatenPercent) {
  AllPassRow row;
  // A 10 7 against K Q 9 / J 8: 0, 3 of 8, 5 of 8.
  SuitTricksAllPassClosed(Position("SA07", "SKQ9", "SJ8"), 1, 1, row);
  EXPECT_EQ(row.TotalCount, 8);
  EXPECT_EQ(row.BeatenPercent[0], 0);
  EXPECT_EQ(row.BeatenPercent[1], 37);
  EXPECT_EQ(row.BeatenPercent[2], 62);
  // 10 7 against K / A 9 8: six cards, the ten outranked by two.
  SuitTricksAllPassClosed(Position("S07", "SK", "SA98"), 1, 1, row);
  EXPECT_EQ(row.TotalCount, 6);
  EXPECT_EQ(row.BeatenPercent[0], 33);
  EXPECT_EQ(row.BeatenPercent[1], 66);
}

// ---- Primitives ------------------------------------------------------------

TEST(SuitPrimitives, CollectOutstandingCountsEachCardOnce) {
  // A defender (seat 2) looks at the declarer's (seat 1) clubs; the two club
  // discards are live in the declarer's hand for the call and also lie in
  // the discard.
  PlayState ps = Position("CAK S7", "S8", "CQJ09");
  ps.Discard[0] = Card("CA");
  ps.Discard[1] = Card("CK");
  ps.Talon[0] = Card("C8");
  CardList l;
  EXPECT_EQ(CollectOutstanding(ps, 2, 2, l, 1), 7);  // A K Q J 10 9 and the talon's 8
  EXPECT_EQ(CollectOutstanding(ps, 2, 2, l, 0), 6);
  EXPECT_EQ(CollectOutstandingAll(ps, 2, Card("C0")), 4);  // A K Q J
}

CardList ListOf(const Hand& h) {
  CardList l;
  for (const AICard& c : h)
    if (IsPresent(c)) l.Push(&c);
  return l;
}

TEST(SuitPrimitives, FindFirstLower) {
  Hand h;
  testing::FillHand(h, "SKQ97");
  CardList l = ListOf(h);
  struct Row {
    int count, start;
    const char* card;
    int want;
  } rows[] = {
      {0, 0, "SA", -1},                    // empty list
      {4, 5, "SA", -1},                    // start beyond the count
      {4, -1, "SA", -1}, {4, 0, "S7", 0},  // none lower: 0
      {4, 0, "SA", 0},                     // a match at 0: also 0
      {4, 1, "SJ", 2},   {4, 4, "SA", 0},  // start at the count finds nothing
  };
  for (const Row& r : rows) EXPECT_EQ(FindFirstLower(l, r.count, r.start, Card(r.card)), r.want) << r.start;
}

TEST(SuitPrimitives, RotateCardList) {
  Hand h;
  testing::FillHand(h, "SKQ97");
  auto order = [](const CardList& l) {
    std::string s;
    for (int i = 0; i < l.Count; ++i) s += "789XJQKA"[l.At(i)->Rank - 1];
    return s;
  };
  struct Row {
    int index, dir;
    const char* want;
  } rows[] = {
      {3, 0, "KQ97"},                  // index count - 1: nothing moves
      {0, 1, "KQ97"},                  // index 0 towards the front: nothing
      {0, 0, "7KQ9"},                  // the last card plays first
      {1, 0, "K7Q9"}, {2, 1, "Q9K7"},  // the first card moves to index 2
  };
  for (const Row& r : rows) {
    CardList l = ListOf(h);
    RotateCardList(l, l.Count, r.index, r.dir);
    EXPECT_EQ(order(l), r.want) << r.index << "/" << r.dir;
  }
}

TEST(SuitPrimitives, PairRoundsTwoHandsAdjacentRanks) {
  // The lower side holds its last card: the other side ducks only when
  // nothing lies between the two cards.
  struct Row {
    const char *x, *y;
    const char* yAfter;
  } rows[] = {
      {"S9", "S07", "S70"},  // 9 and 10 adjacent: y ducks
      {"S8", "S07", "S07"},  // 8 and 10: nothing moves
      {"S0", "S97", "S79"},  // y is lower and can duck
  };
  for (const Row& r : rows) {
    Hand hx, hy, want;
    testing::FillHand(hx, r.x);
    testing::FillHand(hy, r.y);
    testing::FillHand(want, r.yAfter);
    CardList x = ListOf(hx), y = ListOf(hy);
    PairRoundsTwoHands(x, y, 0);
    for (int i = 0; i < y.Count; ++i) EXPECT_TRUE(SameCard(*y.At(i), want[i])) << r.x << r.y << i;
  }
}

// ---- Defence rows and predicates -------------------------------------------

TEST(DefenceRows, ExtraRoundsCountInBothPasses) {
  struct Row {
    const char *b, *c;
    int defender;
    int extra;
  } rows[] = {
      {"SKQJ", "S09", 2, 4},  // reference after the declarer: every round beyond
      {"SKQJ", "S09", 3, 0},  // before it: only beyond the after-seat's length
      {"SK", "SQJ09", 3, 6},
  };
  for (const Row& r : rows) {
    DefenceRow row;
    SuitTricksDefence(Position("SA HA", r.b, r.c), 1, r.defender, 1, row);
    EXPECT_EQ(row.DefExtraRounds, r.extra) << r.b << "/" << r.c << " ref " << r.defender;
    EXPECT_EQ(row.DefTricks, 0);
  }
}

TEST(DefenceRows, CheckedWinnerAccessorsNameTheNeighbours) {
  DefenceRow row{};
  row.DefTricks = 4;
  row.DefTricks2 = 5;
  row.DefExtraRounds = 2;
  row.DefWinners[7] = 3;
  EXPECT_EQ(DefWinnerAt(row, 8), 5);
  EXPECT_EQ(DefWinnerAt(row, -1), 4);
  EXPECT_EQ(DefWinner2At(row, 8), 2);
  EXPECT_EQ(DefWinner2At(row, -1), 5);
  EXPECT_EQ(DefWinnerAt(row, 7), 3);
  EXPECT_THROW(DefWinnerAt(row, 9), AiError);
  EXPECT_THROW(DefWinner2At(row, -2), AiError);
  SuitRow s{};
  s.TopTricks = 6;
  EXPECT_EQ(TopWinnerAt(s, -1), 6);
}

TEST(DefenceRows, CanRuffReadsExtraRoundsAtIndexEight) {
  // A suit held entirely by the seat after the declarer: its round 8 is the
  // extra-rounds field, here equal to that seat's number.
  DefenceRowSet set{};
  set.Declarer = 1;
  set[1].AfterCount = 8;
  set[1].DefExtraRounds = 2;
  set[2].DeclarerCount = 3;
  set[2].AfterCount = 1;
  set[2].DefWinners[3] = 2;
  EXPECT_EQ(DefenceCanRuff(set, 1, 1), 1);
  set[1].DefExtraRounds = 16;
  EXPECT_EQ(DefenceCanRuff(set, 1, 1), 0);
}

TEST(DefenceRows, SuitSignal) {
  struct Row {
    const char* name;
    int declCount, afterCount, beforeCount, defTricks, defTricks2;
    int trumpAfter, trumpBefore, trumpWinner;
    int want;
  } rows[] = {
      {"short after, trump falls to declarer", 3, 1, 2, 1, 1, 2, 0, 1, 3},
      {"short before", 3, 2, 1, 1, 1, 0, 1, 1, 2},
      {"no defender tricks but one", 3, 1, 2, 0, 1, 2, 0, 1, 0},
      {"defenders' tricks equal the length", 3, 1, 2, 1, 2, 2, 0, 1, 0},
      {"the trump round is the defenders'", 3, 1, 2, 1, 1, 2, 0, 2, 0},
  };
  for (const Row& r : rows) {
    DefenceRowSet set{};
    set.Declarer = 1;
    DefenceRow& u = set[2];
    u.DeclarerCount = r.declCount;
    u.AfterCount = r.afterCount;
    u.BeforeCount = r.beforeCount;
    u.DefTricks = r.defTricks;
    u.DefTricks2 = r.defTricks2;
    DefenceRow& t = set[1];
    t.AfterCount = r.trumpAfter;
    t.BeforeCount = r.trumpBefore;
    int k = r.trumpAfter ? r.trumpAfter : r.trumpBefore;
    t.DefWinners2[k - 1] = r.trumpWinner;
    EXPECT_EQ(DefenceSuitSignal(set, 2, 2, 1), r.want) << r.name;
    EXPECT_EQ(DefenceSuitSignal(set, 3, 2, 5), 0) << r.name;  // no trump, no signal
  }
}

TEST(SuitPredicates, CountLosersBeforeEntry) {
  SuitRowSet set{};
  set.Seat = 1;
  SuitRow& r = set[1];
  r.OwnCount = 3;
  r.NextCount = 1;
  r.PrevCount = 3;
  int8_t won[] = {1, 2, 2}, none[] = {2, 3, 2};
  std::copy(won, won + 3, r.TopWinners);
  EXPECT_EQ(CountLosersBeforeEntry(set, 2, 1), 2);
  EXPECT_EQ(CountLosersBeforeEntry(set, 3, 1), 0);  // not longer than that opponent
  std::copy(none, none + 3, r.TopWinners);
  EXPECT_EQ(CountLosersBeforeEntry(set, 2, 1), 3);  // no winning round: the whole holding
}

TEST(SuitPredicates, DefenceSuitTests) {
  // Declarer A K 9 against the seat before with Q J 10: the declarer is the
  // lower card in one pair of the walk (9 under 10).
  PlayState ps = Position("SAK9", "S87", "SQJ0");
  DefenceRowSet set = AnalyseSuitsDefence(ps, 1, 3);
  int expect = set[1].DefTricks2 == 1;
  EXPECT_EQ(DefenceSuitTestBefore(ps, set, 1, 1), expect);
  EXPECT_TRUE(DefenceSuitTestBefore(ps, set, 1, 2));  // the declarer is void
}

// ---- Closed defence rows (declarer 1; the reference defender against the
// ---- pool of the declarer's and its partner's cards) -----------------------

struct DefenceClosedCase {
  const char* name;
  const char *a, *b, *c;
  const char* talon;  // "" for none
  int defender;
  int declCount, afterCount, beforeCount, total;
  int lbl, defTricks;
  std::vector<int> defWinners;
  int defTricks2;
  std::vector<int> defWinners2;
};

class DefenceClosedRow : public ::testing::TestWithParam<DefenceClosedCase> {};

TEST_P(DefenceClosedRow, PlaysTheSuitAgainstThePool) {
  const DefenceClosedCase& r = GetParam();
  PlayState ps = Position(r.a, r.b, r.c);
  if (*r.talon) ps.Talon[0] = Card(r.talon);
  DefenceRow row;
  SuitTricksDefenceClosed(ps, 1, r.defender, 1, row);
  EXPECT_EQ(row.Suit, 1);
  EXPECT_EQ(row.DeclarerCount, r.declCount);
  EXPECT_EQ(row.AfterCount, r.afterCount);
  EXPECT_EQ(row.BeforeCount, r.beforeCount);
  EXPECT_EQ(row.TotalCount, r.total);
  EXPECT_EQ(row.LostBeforeLastWin, r.lbl);
  EXPECT_EQ(row.DefTricks, r.defTricks);
  EXPECT_EQ(row.DefTricks2, r.defTricks2);
  EXPECT_EQ(Winners(row.DefWinners, static_cast<int>(r.defWinners.size())), r.defWinners);
  EXPECT_EQ(Winners(row.DefWinners2, static_cast<int>(r.defWinners2.size())), r.defWinners2);
  // The open-play fields stay clear in a closed row.
  EXPECT_EQ(row.DefExtraRounds, 0);
  EXPECT_EQ(row.AfterCanWin, 0);
  EXPECT_EQ(row.BeforeCanWin, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DefenceClosedRow,
    ::testing::Values(
        // Seat 2 holds A Q against K 7. Pass 1: the pool ducks the king
        // under the ace (7 K) and takes the queen. Pass 2: K 7 again, the
        // ace takes the king and the queen the seven. Counts: 2 out, then
        // seat 2's own field 2; total 4.
        DefenceClosedCase{"AQ_vs_K7", "SK", "SAQ", "S7", "", 2, 2, 2, 2, 4, 0, 1, {2, 0}, 2, {2, 2}},
        // K Q against A 7: pass 1 the king falls to the ace, the queen wins
        // over the seven and brings the lost round into the count. Pass 2
        // the defender ducks the queen under the ace, then the king wins.
        DefenceClosedCase{"KQ_vs_A7_loss_then_win", "SA", "SKQ", "S7", "", 2, 2, 2, 2, 4, 1, 1, {0, 2}, 1, {0, 2}},
        // Seat 3 (before the declarer) holds 9 8 7 against a lone king: the
        // nine loses, the rest run beyond the pool's length and win without
        // adding the lost round. Seat 3's own field is BeforeCount.
        DefenceClosedCase{"beyond_the_pool_adds_nothing",
                          "SK",
                          "HA",
                          "S987",
                          "",
                          3,
                          1,
                          1,
                          3,
                          4,
                          0,
                          2,
                          {0, 3, 3},
                          2,
                          {0, 3, 3}},
        // Four out against A K Q 7 and none dropped: the pool ducks at rounds
        // 0, 1, 2 (8 J 10 9 -> 8 9 10 J), the seven meets the jack. Were the
        // lowest dropped, round 3 would run beyond the pool and win.
        DefenceClosedCase{"four_out_none_dropped",
                          "SJ0",
                          "S98",
                          "SAKQ7",
                          "",
                          3,
                          4,
                          4,
                          4,
                          8,
                          0,
                          3,
                          {3, 3, 3, 0},
                          3,
                          {3, 3, 3, 0}},
        // Void seat 2: A K, Q J and the talon's 7 are five cards (talon
        // counted), the counts read 4, the defender's own field 0.
        DefenceClosedCase{"void_counts_the_talon", "SAK HA", "HK", "SQJ", "S7", 2, 4, 0, 4, 5, 0, 0, {0}, 0, {0}},
        // Void seat 3 with two out: no drop, BeforeCount 0.
        DefenceClosedCase{"void_before_two_out", "SA", "SK", "HA", "", 3, 2, 2, 0, 2, 0, 0, {0}, 0, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Misère and all-pass open rows (seat 1, ascending lists) ---------------

struct MisereOpenCase {
  const char* name;
  const char *a, *b, *c;
  int own, next, prev, total;
  int top;
  std::vector<int> topWinners;
  int duck;
  std::vector<int> duckWinners;
};

class MisereOpenRow : public ::testing::TestWithParam<MisereOpenCase> {};

TEST_P(MisereOpenRow, FindsTheRoundsTheSeatTakes) {
  const MisereOpenCase& r = GetParam();
  SuitRow row;
  SuitRiskMisereOpen(Position(r.a, r.b, r.c), 1, 1, row);
  EXPECT_EQ(row.Suit, 0);  // the misère row leaves the suit unwritten
  EXPECT_EQ(row.OwnCount, r.own);
  EXPECT_EQ(row.NextCount, r.next);
  EXPECT_EQ(row.PrevCount, r.prev);
  EXPECT_EQ(row.TotalCount, r.total);
  EXPECT_EQ(row.TopTricks, r.top);
  EXPECT_EQ(row.DuckTricks, r.duck);
  EXPECT_EQ(Winners(row.TopWinners, static_cast<int>(r.topWinners.size())), r.topWinners);
  EXPECT_EQ(Winners(row.DuckWinners, static_cast<int>(r.duckWinners.size())), r.duckWinners);
  EXPECT_EQ(row.LostBeforeLastWin, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MisereOpenRow,
    ::testing::Values(
        // Void: only the two other hands are counted.
        MisereOpenCase{"void", "H7", "S98", "S7", 0, 2, 1, 3, 0, {0}, 0, {0}},
        // A bare nine over 7 and 8 is taken in both passes.
        MisereOpenCase{"bare_nine_over_both", "S9", "S7", "S8", 1, 1, 1, 3, 1, {1}, 1, {1}},
        // 7 9 against 8 / 10: the seven goes under the ten, the nine runs
        // beyond both opponents and is not taken.
        MisereOpenCase{"seven_nine_safe", "S79", "S8", "S0", 2, 1, 1, 4, 0, {0, 0}, 0, {0, 0}},
        // 9 A against 7 / 8: the nine is taken at round 0; pass 1 leaves the
        // ace beyond the opponents' length (0), pass 2 marks every round
        // from the first taken one to the seat's last card.
        MisereOpenCase{"pass_two_marks_to_the_last_card", "S9A", "S7", "S8", 2, 1, 1, 4, 1, {1, 0}, 1, {1, 1}},
        // 8 Q against 7 9 / 10. Pass 1: the eight under the ten, the queen
        // over the nine. Pass 2: the seat after plays 9 under the ten first
        // (9 7), the eight still goes under, the queen is caught by the 7.
        MisereOpenCase{"queen_caught_in_round_two", "S8Q", "S79", "S0", 2, 2, 1, 5, 1, {0, 1}, 1, {0, 1}},
        // 8 Q K against 7 9 10 / J. Pass 1: the queen over the nine and
        // the king over the ten. Pass 2: the seat after's 9 goes under the
        // jack (9 7 10); the seat ducks its king at round 1 (over the 7),
        // and the first taken round is 1.
        MisereOpenCase{"seat_ducks_over_a_low_card", "S8QK", "S790", "SJ", 3, 3, 1, 7, 2, {0, 1, 1}, 1, {0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct AllPassOpenCase {
  const char* name;
  const char *a, *b, *c;
  int own, next, prev, total;
  int top, lbl;
  std::vector<int> topWinners;
  int duck;
  std::vector<int> duckWinners;
  int secondRound;
};

class AllPassOpenRow : public ::testing::TestWithParam<AllPassOpenCase> {};

TEST_P(AllPassOpenRow, ScoresBothOrders) {
  const AllPassOpenCase& r = GetParam();
  AllPassRow row;
  SuitTricksAllPassOpen(Position(r.a, r.b, r.c), 1, 1, row);
  EXPECT_EQ(row.Suit, 1);
  EXPECT_EQ(row.OwnCount, r.own);
  EXPECT_EQ(row.NextCount, r.next);
  EXPECT_EQ(row.PrevCount, r.prev);
  EXPECT_EQ(row.TotalCount, r.total);
  EXPECT_EQ(row.TopTricks, r.top);
  EXPECT_EQ(row.LostBeforeLastWin, r.lbl);
  EXPECT_EQ(row.DuckTricks, r.duck);
  EXPECT_EQ(Winners(row.TopWinners, static_cast<int>(r.topWinners.size())), r.topWinners);
  EXPECT_EQ(Winners(row.DuckWinners, static_cast<int>(r.duckWinners.size())), r.duckWinners);
  EXPECT_EQ(row.SecondRoundFlag, r.secondRound);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(row.BeatenPercent[k], 0) << k;  // closed rows only
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AllPassOpenRow,
    ::testing::Values(
        AllPassOpenCase{"void", "H7", "S98", "S7", 0, 2, 1, 3, 0, 0, {0}, 0, {0}, 0},
        // 7 9 against 8 / 10: round 0 goes to the ten's owner; the nine wins
        // beyond the opponents' length, which adds nothing to
        // LostBeforeLastWin. Pass 2 leaves round 1 unwritten (0).
        AllPassOpenCase{"beyond_win_adds_no_loss", "S79", "S8", "S0", 2, 1, 1, 4, 1, 0, {3, 1}, 0, {3, 0}, 0},
        // 8 K against 9 / 7 J. Pass 1: 8 under the nine (seat 2), K over
        // the jack, one loss before it. Pass 2: the seat plays K at round 0
        // (8 is below the nine) and wins; 8 then loses to the jack. Exactly
        // one of the first two pass-2 rounds is the seat's, pass 1 loses
        // round 0 and wins round 1: the flag is set.
        AllPassOpenCase{"second_round_flag", "S8K", "S9", "S7J", 2, 1, 2, 5, 1, 1, {2, 1}, 1, {1, 3}, 1},
        // 8 10 against a bare jack / 7 9: the own first two cards change
        // places (10 8), so the ten meets the jack and the eight the nine.
        // Pass 2: the seat before plays its nine under the jack first (9 7);
        // the seat plays 10 at round 0 and the 8 wins over the 7.
        AllPassOpenCase{"own_cards_change_places", "S80", "SJ", "S79", 2, 1, 2, 5, 0, 0, {2, 3}, 1, {2, 1}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Round pairing ---------------------------------------------------------

// Card lists written in the order given (not sorted), and read back as rank
// letters in the hand-text notation ("0" for the ten).
struct TextList {
  Hand cards;
  CardList list;
  explicit TextList(const char* text) {
    testing::FillHand(cards, text);
    list = ListOf(cards);
  }
  TextList(const TextList&) = delete;
};

std::string RankText(const CardList& l) {
  std::string s;
  for (int i = 0; i < l.Count; ++i) s += "7890JQKA"[l.At(i)->Rank - 1];
  return s;
}

enum class Pairing { TwoHands, ThreeHands, ThreeHandsMisere, TwoHandsMisere };

struct PairingCase {
  const char* name;
  Pairing rule;
  int mode;  // two-hand rules only
  // three-hand rules: own, next, prev; two-hand rules: x, y (third unused)
  const char *l0, *l1, *l2;
  const char *want0, *want1, *want2;
};

class PairRounds : public ::testing::TestWithParam<PairingCase> {};

TEST_P(PairRounds, LinesUpTheRounds) {
  const PairingCase& r = GetParam();
  TextList a(r.l0), b(r.l1), c(r.l2);
  switch (r.rule) {
    case Pairing::TwoHands: PairRoundsTwoHands(a.list, b.list, r.mode); break;
    case Pairing::ThreeHands: PairRoundsThreeHands(a.list, b.list, c.list); break;
    case Pairing::ThreeHandsMisere: PairRoundsThreeHandsMisere(a.list, b.list, c.list); break;
    case Pairing::TwoHandsMisere: PairRoundsTwoHandsMisere(a.list, b.list, r.mode); break;
  }
  EXPECT_EQ(RankText(a.list), r.want0);
  EXPECT_EQ(RankText(b.list), r.want1);
  EXPECT_EQ(RankText(c.list), r.want2);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PairRounds,
    ::testing::Values(
        // Descending two hands, mode 0: K Q / A J 7: the king is lower at
        // round 0 and ducks (Q K); at round 1 the jack is lower, not y's
        // last card, and ducks (A 7 J).
        PairingCase{"two_lower_ducks_each_round", Pairing::TwoHands, 0, "SKQ", "SAJ7", "", "QK", "A7J", ""},
        // Only rounds below the shorter count: the ace against K 9 7 makes
        // y duck at 0 (7 K 9) and nothing else moves.
        PairingCase{"two_shorter_count_bounds", Pairing::TwoHands, 0, "SA", "SK97", "", "A", "7K9", ""},
        // Mode 1, from round 2 down to 1: x is lower at 2 (9 under 10) and
        // moves its first card there (Q 9 A); at 1 x is lower again (9 under
        // J): 9 Q A.
        PairingCase{"two_mode1_x_moves_first_card", Pairing::TwoHands, 1, "SAQ9", "SKJ0", "", "9QA", "KJ0", ""},
        // Mode 1 with y lower: round 2 (7 under 9): 8 7 Q; round 1 (7 under K): 7 8 Q.
        PairingCase{"two_mode1_y_moves_first_card", Pairing::TwoHands, 1, "SAK9", "SQ87", "", "AK9", "78Q", ""},
        // Three hands: a bare ace over the own king moves the own jack to the
        // front (J K Q); at round 0 the ace outranks the jack and the seat
        // before's 8 is lower and not its last card: 7 8.
        PairingCase{"three_duck_under_bare_card", Pairing::ThreeHands, 0, "SKQJ", "SA", "S87", "JKQ", "A", "78"},
        // The ace over J and 8 makes both duck at 0 (the bare eight cannot
        // move); at round 1 only the seat after has a card, below the king,
        // and ducks again: 9 10 J.
        PairingCase{"three_both_duck_then_the_only_one", Pairing::ThreeHands, 0, "SAKQ", "SJ09", "S8", "AKQ", "90J",
                    "8"},
        // Q against A J / K 7: the king is the lower opponent card and ducks.
        PairingCase{"three_lower_opponent_ducks", Pairing::ThreeHands, 0, "SQ8", "SAJ", "SK7", "Q8", "AJ", "7K"},
        // J 7 against A 9 / bare K: the own seven moves first; the king is
        // the lower card but the seat before's last, and A K are adjacent:
        // the seat after ducks (9 A).
        PairingCase{"three_last_card_adjacent", Pairing::ThreeHands, 0, "SJ7", "SA9", "SK", "7J", "9A", "K"},
        // The same with a bare queen: A and Q are not adjacent, nothing moves.
        PairingCase{"three_last_card_not_adjacent", Pairing::ThreeHands, 0, "SJ7", "SA9", "SQ", "7J", "A9", "Q"},
        // Ascending three hands: 8 10 against a bare jack: the ten is still
        // below the jack, the own first two change places.
        PairingCase{"misere3_swap_under_bare_card", Pairing::ThreeHandsMisere, 0, "S80", "SJ", "S79", "08", "J", "79"},
        // 8 Q against a bare ten: the queen is above it, no swap.
        PairingCase{"misere3_no_swap_when_second_is_above", Pairing::ThreeHandsMisere, 0, "S8Q", "S0", "S7J", "8Q", "0",
                    "7J"},
        // Both opponents bare: the seat after's nine is the one looked at (the
        // ten is above it, no swap), not the seat before's jack.
        PairingCase{"misere3_seat_after_first", Pairing::ThreeHandsMisere, 0, "S80", "S9", "SJ", "80", "9", "J"},
        // 7 8 9 against J Q K / bare 10: swap (8 7 9); round 0 both
        // opponents are above the eight with nothing lower to bring up;
        // round 1 only the seat after plays, above the seven, and not with
        // its last card: its last card (K) moves to round 1.
        PairingCase{"misere3_only_opponent_moves_last_card", Pairing::ThreeHandsMisere, 0, "S789", "SJQK", "S0", "879",
                    "JKQ", "0"},
        // Both above the own nine at round 0. Sorted lists never hold a lower
        // card further on, so the seat after's list is given out of order
        // (J 8): it brings the eight to round 0 (8 J); the seat before has
        // no card below the nine and keeps its order.
        PairingCase{"misere3_both_above_bring_a_lower_card", Pairing::ThreeHandsMisere, 0, "S9A", "SJ8", "SQK", "9A",
                    "8J", "QK"},
        // Ascending two hands, mode 1: 7 9 against 10: x is lower and its
        // nine (the first card from round 1 on below the ten) plays at 0.
        PairingCase{"misere2_brings_the_nine_under", Pairing::TwoHandsMisere, 1, "S79", "S0", "", "97", "0", ""},
        // y lower: 8 9 Q against J: the nine plays at 0 (9 8 Q).
        PairingCase{"misere2_y_side", Pairing::TwoHandsMisere, 1, "SJ", "S89Q", "", "J", "98Q", ""},
        // 7 8 K against 9 J A: round 0 brings the 8 under the nine (8 7 K);
        // at rounds 1 and 2 nothing below J resp. A lies further on.
        PairingCase{"misere2_three_rounds", Pairing::TwoHandsMisere, 1, "S78K", "S9JA", "", "87K", "9JA", ""},
        // Any mode other than 1 leaves the lists alone.
        PairingCase{"misere2_mode0_no_change", Pairing::TwoHandsMisere, 0, "S79", "S0", "", "79", "0", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- DefenceSuitTestAfter (declarer 1, seat 2 after, seat 3 before) --------

TEST(SuitPredicates, DefenceSuitTestAfterAndBefore) {
  struct Row {
    const char* name;
    const char *a, *b, *c;
    int defTricks2;  // the defenders' rounds with the declarer leading from the top
    bool after, before;
  } rows[] = {
      // The declarer is void: both tests hold at once.
      {"declarer_void", "HA", "SK", "SQ", 0, true, true},
      // The seat before is void: the after-test holds at once. The before
      // test walks A 9 against no cards (0 pairs) and the defenders take one
      // round (the after seat ducks its 8 under the ace, K takes the nine).
      {"before_void", "SA9", "SK8", "HA", 1, true, false},
      // The seat after is void and the defenders take nothing (A K over
      // Q J): the after-test fails at once; the before-test holds at once.
      {"after_void_no_tricks", "SAK", "HA", "SQJ", 0, false, true},
      // The seat after is void but the defenders take A and Q over K 7: the
      // after-walk finds no pair (0 against 2).
      {"after_void_walk_finds_nothing", "SK7", "HA", "SAQ", 2, false, true},
      // A K 9 against Q J 10 after and 8 7 before: both opponents duck at
      // rounds 0 and 1, the nine loses to the queen (1 round). Walking with
      // the seat after, 9 under 10 is the one lower pair: 1 = 1. With the
      // seat before, A K over 8 7: 0 pairs.
      {"walk_matches_after", "SAK9", "SQJ0", "S87", 1, true, false},
      // The same cards with the defenders swapped.
      {"walk_matches_before", "SAK9", "S87", "SQJ0", 1, false, true},
      // Q J against A K / 8 7: the seat before ducks its eight, A and K
      // take both rounds; the after-walk counts Q < A and J < K: 2 = 2.
      {"walk_counts_two", "SQJ", "SAK", "S87", 2, true, false},
  };
  for (const Row& r : rows) {
    PlayState ps = Position(r.a, r.b, r.c);
    DefenceRowSet set = AnalyseSuitsDefence(ps, 1, 2);
    EXPECT_EQ(set[1].DefTricks2, r.defTricks2) << r.name;
    EXPECT_EQ(DefenceSuitTestAfter(ps, set, 1, 1), r.after) << r.name;
    EXPECT_EQ(DefenceSuitTestBefore(ps, set, 1, 1), r.before) << r.name;
  }
}

}  // namespace
}  // namespace zolvane::ai
