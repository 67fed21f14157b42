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
    ::testing::Values(
        OpenRow{"AKQ_vs_J_and_7", "SAKQ", "SJ", "S7", 3, 3, 0, 3, 0, 0, {1, 1, 1}},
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
                         ::testing::Values(DropRow{ClosedRowKind::Tricks, "SKQ98"},   // the lowest goes
                                           DropRow{ClosedRowKind::Misere, "S789Q"},   // the highest goes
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
  struct Row { int count, start; const char* card; int want; } rows[] = {
      {0, 0, "SA", -1},  // empty list
      {4, 5, "SA", -1},  // start beyond the count
      {4, -1, "SA", -1},
      {4, 0, "S7", 0},   // none lower: 0
      {4, 0, "SA", 0},   // a match at 0: also 0
      {4, 1, "SJ", 2},
      {4, 4, "SA", 0},   // start at the count finds nothing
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
  struct Row { int index, dir; const char* want; } rows[] = {
      {3, 0, "KQ97"},  // index count - 1: nothing moves
      {0, 1, "KQ97"},  // index 0 towards the front: nothing
      {0, 0, "7KQ9"},  // the last card plays first
      {1, 0, "K7Q9"},
      {2, 1, "Q9K7"},  // the first card moves to index 2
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
  struct Row { const char *x, *y; const char* yAfter; } rows[] = {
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
  struct Row { const char *b, *c; int defender; int extra; } rows[] = {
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

}  // namespace
}  // namespace zolvane::ai
