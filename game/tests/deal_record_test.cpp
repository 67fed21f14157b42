#include <gtest/gtest.h>

#include <cstring>

#include "game/deal_record.h"

using namespace zolvane;

namespace {
TDealRecord Fresh() {
  TDealRecord d;
  ClearDeal(d);
  return d;
}
}  // namespace

TEST(Seats, ArithmeticWrapsOnlyTheThreeSeats) {
  EXPECT_EQ(NextSeat('A'), 'B');
  EXPECT_EQ(NextSeat('C'), 'A');
  EXPECT_EQ(PrevSeat('A'), 'C');
  EXPECT_EQ(PrevSeat('B'), 'A');
  EXPECT_EQ(NextSeat('P'), 'Q');
  EXPECT_EQ(NextSeat('!'), '"');
}

TEST(Seats, ViewAndWorldAreInverse) {
  const char table[3][3] = {{'C', 'A', 'B'}, {'B', 'C', 'A'}, {'A', 'B', 'C'}};
  for (char v = 'A'; v <= 'C'; ++v)
    for (char s = 'A'; s <= 'C'; ++s) {
      EXPECT_EQ(ViewSeat(v, s), table[v - 'A'][s - 'A']);
      EXPECT_EQ(WorldSeat(v, ViewSeat(v, s)), s);
    }
  EXPECT_EQ(ViewSeat('A', 'P'), '!');
  EXPECT_EQ(ViewSeat('S', 'A'), '!');
  EXPECT_EQ(WorldSeat('A', 'A'), 'B');
  EXPECT_EQ(WorldSeat('B', 'A'), 'C');
}

TEST(Cards, CodesAndOrders) {
  TCard c = MakeCard('0', 'H');
  EXPECT_EQ(CardCode(c), 0x4830);
  EXPECT_TRUE(c.Present());
  EXPECT_FALSE(c.Playable());
  c.Flags = 7;
  EXPECT_TRUE(c.Playable());
  EXPECT_EQ(RankPos('A'), 7);
  EXPECT_EQ(SuitCode('D'), 3);
  EXPECT_EQ(SuitLetter(5), 'N');
  EXPECT_EQ(SuitName(5), "Без козыря");
  EXPECT_EQ(RankName(4), "В");
  EXPECT_EQ(RankName(3), "10");
}

TEST(DealRecord, TricksAreStoredACB) {
  TDealRecord d = Fresh();
  SetSeatTricks(d, 'A', 7);
  SetSeatTricks(d, 'B', 2);
  SetSeatTricks(d, 'C', 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&d);
  EXPECT_EQ(bytes[0x180], 7);
  EXPECT_EQ(bytes[0x181], 1);
  EXPECT_EQ(bytes[0x182], 2);
  EXPECT_EQ(GetSeatTricks(d, 'B'), 2);
  EXPECT_EQ(GetSeatTricks(d, '!'), 0);
}

TEST(DealRecord, AccessorsIgnoreNonSeats) {
  TDealRecord d = Fresh();
  SetSeatBid(d, '!', 5);
  SetSeatWhist(d, 'P', 2);
  EXPECT_EQ(GetSeatBid(d, '!'), -1);
  EXPECT_EQ(GetSeatWhist(d, 'P'), -1);
  EXPECT_EQ(GetSeatBidSuit(d, 'S'), -1);
  EXPECT_EQ(CountSeatBids(d, 0), 3);
  SetSeatBid(d, 'B', 4);
  SetSeatWhist(d, 'B', 3);  // a half-whister counts whatever its role
  SetSeatWhist(d, 'C', 2);
  EXPECT_EQ(CountWhisters(d), 2);
}

TEST(DealRecord, ClearCardMarksKeepsDrawnAndLive) {
  TDealRecord d = Fresh();
  d.Hands[1][4] = MakeCard('K', 'S', 0xFF);
  d.Hands[2][11] = MakeCard('7', 'D', 7);
  ClearCardMarks(d);
  EXPECT_EQ(d.Hands[1][4].Flags, 3u);
  EXPECT_EQ(d.Hands[2][11].Flags, 3u);
}

TEST(BidIndex, ClampAndRaise) {
  TDealRecord d = Fresh();
  EXPECT_EQ(ClampBidIndex(24, 1), 24);
  EXPECT_EQ(ClampBidIndex(0, -1), 0);
  d.MinBidLevel = 5;
  d.MinBidSuit = 5;  // 6 no trump
  RaiseMinBid(d);
  EXPECT_EQ(d.MinBidLevel, 6);
  EXPECT_EQ(d.MinBidSuit, 1);
  d.MinBidLevel = 9;
  d.MinBidSuit = 5;
  RaiseMinBid(d);
  EXPECT_EQ(MinBidIndex(d), 24);
  d.MinBidLevel = 12;
  d.MinBidSuit = 1;
  EXPECT_GE(MinBidIndex(d), 35);
  RaiseMinBid(d);
  EXPECT_EQ(d.MinBidLevel, 9);
  EXPECT_EQ(d.MinBidSuit, 5);
  d.Answer = 5;
  d.AnswerSuit = 1;
  SelectPrevBid(d);
  EXPECT_EQ(SelectedBidIndex(d), 0);
  SelectNextBid(d);
  SelectNextBid(d);
  EXPECT_EQ(d.Answer, 5);
  EXPECT_EQ(d.AnswerSuit, 3);
}

struct DefenderCase {
  int32_t roleB, roleC, kindB, kindC;
  char main, other;
};

class Defenders : public ::testing::TestWithParam<DefenderCase> {};

TEST_P(Defenders, DeclarerAChoosesTheAnsweringDefender) {
  const DefenderCase& c = GetParam();
  TDealRecord d = Fresh();
  d.Declarer = 'A';
  d.Roles[1] = c.roleB;
  d.Roles[2] = c.roleC;
  d.Bids[1].Kind = c.kindB;
  d.Bids[2].Kind = c.kindC;
  EXPECT_EQ(MainWhister(d), c.main);
  EXPECT_EQ(OtherDefender(d), c.other);
}

// N = B, P = C for declarer A.
INSTANTIATE_TEST_SUITE_P(
    Rules, Defenders,
    ::testing::Values(DefenderCase{2, 3, 2, 3, 'B', 'C'},   // lone whister B
                      DefenderCase{3, 3, 3, 3, 'B', 'C'},   // both pass
                      DefenderCase{2, 2, 2, 2, 'B', 'C'},   // both whist
                      DefenderCase{3, 2, 3, 2, 'C', 'B'},   // lone whister C
                      DefenderCase{4, 2, 4, 2, 'C', 'B'},   // open passer B, whister C
                      DefenderCase{3, 4, 3, 4, 'C', 'B'},   // half-whister C against passer
                      DefenderCase{4, 3, 4, 3, 'B', 'C'},   // half-whister B against passer
                      DefenderCase{0, 0, 0, 0, '!', '!'}));  // before the whist step

TEST(SeatView, RotatesHandsTricksBidsAndLetters) {
  TDealRecord d = Fresh();
  for (int s = 0; s < 3; ++s) {
    d.Hands[s][0] = MakeCard(kRankOrder[s], 'S');
    d.TrickCards[s] = MakeCard(kRankOrder[s], 'H', 1);
    d.Roles[s] = s + 1;
    d.Bids[s] = {5 + s, s + 1};
  }
  SetSeatTricks(d, 'A', 7);
  SetSeatTricks(d, 'B', 2);
  SetSeatTricks(d, 'C', 1);
  d.Declarer = 'A';
  d.Dealer = '!';
  d.Mover = 'B';
  d.Answer = 42;
  TDealRecord v;
  MakeSeatView(d, 'A', v);
  const auto* vb = reinterpret_cast<const uint8_t*>(&v);
  EXPECT_EQ(vb[0x181], 7);
  EXPECT_EQ(vb[0x180], 2);
  EXPECT_EQ(vb[0x182], 1);
  EXPECT_EQ(v.Declarer, 'C');
  EXPECT_EQ(v.Dealer, '!');
  EXPECT_EQ(v.Mover, 'A');
  EXPECT_EQ(v.Hands[2][0].Rank, '7');  // A's hand is the viewer's own
  EXPECT_EQ(v.Hands[0][0].Rank, '8');  // B sits on the viewer's left
  EXPECT_EQ(v.TrickCards[1].Rank, '9');
  EXPECT_EQ(v.Roles[2], 1);
  EXPECT_EQ(v.Bids[0].Kind, 6);
  EXPECT_EQ(v.Answer, 42);

  MakeSeatView(d, 'C', v);
  EXPECT_EQ(std::memcmp(&v, &d, sizeof d), 0);
  MakeSeatView(d, '!', v);
  EXPECT_EQ(std::memcmp(&v, &d, sizeof d), 0);
}
