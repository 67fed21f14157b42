/*
 * Checks the deal record as a set of values and as a block of bytes: seat arithmetic, card codes,
 * bid order, choice of defender, field offsets and the view from one seat. Most tests change a
 * cleared record through accessors or fields and read it back, in places byte by byte.
 * MakeSeatView applies the seat arithmetic to the whole record: the viewer moves to C, the next
 * seat to A and the previous one to B, and what belongs to no seat is copied unchanged. Letters
 * that are not seats get a neutral result.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/deal_record.h"

using namespace zolvane;

namespace {
// The record must go through ClearDeal before use, and the offset test relies on this leaving
// every byte zero.
TDealRecord Fresh() {
  TDealRecord d;
  ClearDeal(d);
  return d;
}
}  // namespace

// The wrap applies to C going forward and A going back. Other characters just move to the next
// code, so the result for a non-seat is not a marker that callers could test for.
TEST(Seats, ArithmeticWrapsOnlyTheThreeSeats) {
  EXPECT_EQ(NextSeat('A'), 'B');
  EXPECT_EQ(NextSeat('C'), 'A');
  EXPECT_EQ(PrevSeat('A'), 'C');
  EXPECT_EQ(PrevSeat('B'), 'A');
  EXPECT_EQ(NextSeat('P'), 'Q');
  EXPECT_EQ(NextSeat('!'), '"');
}

TEST(Seats, ViewAndWorldAreInverse) {
  // Rows are viewers and columns are seats: viewer A sees itself at C, B at A and C at B.
  const char table[3][3] = {{'C', 'A', 'B'}, {'B', 'C', 'A'}, {'A', 'B', 'C'}};
  for (char v = 'A'; v <= 'C'; ++v)
    for (char s = 'A'; s <= 'C'; ++s) {
      EXPECT_EQ(ViewSeat(v, s), table[v - 'A'][s - 'A']);
      // Going to the view and back must return the same seat for all nine pairs.
      EXPECT_EQ(WorldSeat(v, ViewSeat(v, s)), s);
    }
  EXPECT_EQ(ViewSeat('A', 'P'), '!');
  EXPECT_EQ(ViewSeat('S', 'A'), '!');
  EXPECT_EQ(WorldSeat('A', 'A'), 'B');
  EXPECT_EQ(WorldSeat('B', 'A'), 'C');
}

TEST(Cards, CodesAndOrders) {
  TCard c = MakeCard('0', 'H');
  // The suit is the high byte and the rank the low one: 'H' is 0x48 and '0', the ten, is 0x30.
  EXPECT_EQ(CardCode(c), 0x4830);
  EXPECT_TRUE(c.Present());
  EXPECT_FALSE(c.Playable());
  c.Flags = 7;
  // A card made without flags is present but not playable; the flags make the difference.
  EXPECT_TRUE(c.Playable());
  // Ranks count from 0 at the seven, so the ten is 3, the jack 4 and the ace 7. Suit codes start
  // at 1.
  EXPECT_EQ(RankPos('A'), 7);
  EXPECT_EQ(SuitCode('D'), 3);
  EXPECT_EQ(SuitLetter(5), 'N');
  EXPECT_EQ(SuitName(5), "Без козыря");
  EXPECT_EQ(RankName(4), "В");
  EXPECT_EQ(RankName(3), "10");
}

TEST(DealRecord, TricksAreStoredACB) {
  TDealRecord d = Fresh();
  // Three different counts make a swap visible: 7, 2 and 1 for A, B and C must lie in memory as 7,
  // 1, 2.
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
  // All three bids are still 0, so the write for '!' above has touched no seat.
  EXPECT_EQ(CountSeatBids(d, 0), 3);
  // B counts through its bid of 4 although its role is 3, and C through its role of 2, which makes
  // two.
  SetSeatBid(d, 'B', 4);
  SetSeatWhist(d, 'B', 3);  // a half-whister counts whatever its role
  SetSeatWhist(d, 'C', 2);
  EXPECT_EQ(CountWhisters(d), 2);
}

TEST(DealRecord, ClearCardMarksKeepsDrawnAndLive) {
  TDealRecord d = Fresh();
  // 0xFF and 7 both come out as 3: the two low bits stay and the higher ones are cleared.
  d.Hands[1][4] = MakeCard('K', 'S', 0xFF);
  d.Hands[2][11] = MakeCard('7', 'D', 7);
  ClearCardMarks(d);
  EXPECT_EQ(d.Hands[1][4].Flags, 3u);
  EXPECT_EQ(d.Hands[2][11].Flags, 3u);
}

TEST(BidIndex, ClampAndRaise) {
  TDealRecord d = Fresh();
  // The second argument is the step just taken; an index already at either end of 0 to 24 stays
  // there.
  EXPECT_EQ(ClampBidIndex(24, 1), 24);
  EXPECT_EQ(ClampBidIndex(0, -1), 0);
  d.MinBidLevel = 5;
  d.MinBidSuit = 5;  // 6 no trump
  // The index is (level - 5) * 5 + suit - 1. 5/5 is index 4, so one step up is 5, which is 6/1.
  RaiseMinBid(d);
  EXPECT_EQ(d.MinBidLevel, 6);
  EXPECT_EQ(d.MinBidSuit, 1);
  d.MinBidLevel = 9;
  d.MinBidSuit = 5;
  RaiseMinBid(d);
  // 9/5 is index 24, the highest bid, and raising it changes nothing.
  EXPECT_EQ(MinBidIndex(d), 24);
  d.MinBidLevel = 12;
  d.MinBidSuit = 1;
  EXPECT_GE(MinBidIndex(d), 35);
  // Level 12 gives (12 - 5) * 5 = 35, past the end, so raising brings it down to 24, which is 9/5.
  RaiseMinBid(d);
  EXPECT_EQ(d.MinBidLevel, 9);
  EXPECT_EQ(d.MinBidSuit, 5);
  d.Answer = 5;
  d.AnswerSuit = 1;
  // 5/1 is index 0 and cannot go lower. Two steps up then reach index 2, which is 5/3.
  SelectPrevBid(d);
  EXPECT_EQ(SelectedBidIndex(d), 0);
  SelectNextBid(d);
  SelectNextBid(d);
  EXPECT_EQ(d.Answer, 5);
  EXPECT_EQ(d.AnswerSuit, 3);
}

// Roles and bid kinds of both defenders, with the seat that should answer for them and the
// remaining one.
struct DefenderCase {
  int32_t roleB, roleC, kindB, kindC;
  char main, other;
};

class Defenders : public ::testing::TestWithParam<DefenderCase> {};

// In these rows a whister (2) comes before a 4, and a 4 before a passer (3). On equal terms the
// seat after the declarer is chosen, here B. Before anyone has answered, both results are '!'.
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
INSTANTIATE_TEST_SUITE_P(Rules, Defenders,
                         ::testing::Values(DefenderCase{2, 3, 2, 3, 'B', 'C'},    // lone whister B
                                           DefenderCase{3, 3, 3, 3, 'B', 'C'},    // both pass
                                           DefenderCase{2, 2, 2, 2, 'B', 'C'},    // both whist
                                           DefenderCase{3, 2, 3, 2, 'C', 'B'},    // lone whister C
                                           DefenderCase{4, 2, 4, 2, 'C', 'B'},    // open passer B, whister C
                                           DefenderCase{3, 4, 3, 4, 'C', 'B'},    // half-whister C against passer
                                           DefenderCase{4, 3, 4, 3, 'B', 'C'},    // half-whister B against passer
                                           DefenderCase{0, 0, 0, 0, '!', '!'}));  // before the whist step

TEST(SeatView, RotatesHandsTricksBidsAndLetters) {
  TDealRecord d = Fresh();
  // Each seat gets values of its own, so a field turned the wrong way cannot look right by chance.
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
  // Tricks are both turned and stored in the order A, C, B: the viewer's 7 moves to C at 0x181,
  // B's 2 to A at 0x180 and C's 1 to B at 0x182.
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

  // C already sits at C, so its view equals the record byte for byte. A viewer that is no seat
  // gets the same plain copy.
  MakeSeatView(d, 'C', v);
  EXPECT_EQ(std::memcmp(&v, &d, sizeof d), 0);
  MakeSeatView(d, '!', v);
  EXPECT_EQ(std::memcmp(&v, &d, sizeof d), 0);
}

namespace {
// One field, a function that sets it in a cleared record, and the byte expected at its offset. For
// a number that is its low byte, as on a little-endian machine.
struct FieldCase {
  const char* field;
  size_t offset;
  void (*fill)(TDealRecord&);
  uint8_t firstByte;
};

// Offsets follow from the sizes: a card takes 8 bytes with its flags at 4, and a hand has 12
// cards, so hand B starts at 12 * 8 = 0x60. Slot 11 of hand C has its flags at 0xC0 + 88 + 4 =
// 0x11C.
const FieldCase kFields[] = {
    {"Hands B slot 0", 0x060, [](TDealRecord& d) { d.Hands[1][0] = MakeCard('Q', 'H'); }, 'Q'},
    {"Hands C slot 11 flags", 0x11C, [](TDealRecord& d) { d.Hands[2][11].Flags = 7; }, 7},
    {"Talon 1", 0x128, [](TDealRecord& d) { d.Talon[1] = MakeCard('9', 'C'); }, '9'},
    {"Discard 0", 0x130, [](TDealRecord& d) { d.Discard[0] = MakeCard('J', 'D'); }, 'J'},
    {"TrickCards C", 0x150, [](TDealRecord& d) { d.TrickCards[2] = MakeCard('A', 'S'); }, 'A'},
    {"TalonLead", 0x158, [](TDealRecord& d) { d.TalonLead = MakeCard('K', 'S'); }, 'K'},
    {"Phase", 0x160, [](TDealRecord& d) { d.Phase = 7; }, 7},
    {"Declarer", 0x164, [](TDealRecord& d) { d.Declarer = 'B'; }, 'B'},
    {"Contract", 0x168, [](TDealRecord& d) { d.Contract = 11; }, 11},
    {"Trump", 0x16C, [](TDealRecord& d) { d.Trump = 'N'; }, 'N'},
    {"Roles C", 0x178, [](TDealRecord& d) { SetSeatWhist(d, 'C', 5); }, 5},
    {"TrickNo", 0x17C, [](TDealRecord& d) { d.TrickNo = 9; }, 9},
    {"Mover", 0x183, [](TDealRecord& d) { d.Mover = 'C'; }, 'C'},
    {"MinBidLevel", 0x184, [](TDealRecord& d) { d.MinBidLevel = 6; }, 6},
    {"MinBidSuit", 0x188, [](TDealRecord& d) { d.MinBidSuit = 4; }, 4},
    {"Dealer", 0x18C, [](TDealRecord& d) { d.Dealer = 'A'; }, 'A'},
    {"DealNo", 0x190, [](TDealRecord& d) { d.DealNo = 33; }, 33},
    {"Bids B kind", 0x19C, [](TDealRecord& d) { SetSeatBid(d, 'B', 12); }, 12},
    {"Bids C suit", 0x1A8, [](TDealRecord& d) { d.Bids[2].Suit = 5; }, 5},
    {"Voids B hearts", 0x1B3, [](TDealRecord& d) { d.Voids[1][3] = 1; }, 1},
    {"EngineCards 1", 0x1C0, [](TDealRecord& d) { d.EngineCards[1] = MakeCard('8', 'H'); }, '8'},
    {"Answer", 0x1C8, [](TDealRecord& d) { d.Answer = 4; }, 4},
    {"AnswerSuit", 0x1CC, [](TDealRecord& d) { d.AnswerSuit = 2; }, 2},
    {"ScoreSummary B Gora", 0x1EC, [](TDealRecord& d) { d.ScoreSummary[1].Gora = 40; }, 40},
    {"ScoreSummary C VistNext", 0x1F0, [](TDealRecord& d) { d.ScoreSummary[2].VistNext = 77; }, 77},
    {"DealNoCopy", 0x200, [](TDealRecord& d) { d.DealNoCopy = 3; }, 3},
    {"PoolSize", 0x204, [](TDealRecord& d) { d.PoolSize = 20; }, 20},
    {"Levels C", 0x210, [](TDealRecord& d) { d.Levels[2] = 5; }, 5},
    {"RuleBits", 0x214, [](TDealRecord& d) { d.RuleBits = 0x81; }, 0x81},
};
}  // namespace

TEST(DealRecord, EachFieldLandsAtItsOffsetAndNowhereElse) {
  for (const FieldCase& f : kFields) {
    SCOPED_TRACE(f.field);
    TDealRecord d = Fresh();
    f.fill(d);
    const auto* b = reinterpret_cast<const uint8_t*>(&d);
    EXPECT_EQ(b[f.offset], f.firstByte);
    // The difference is unsigned, so a stray byte before the offset wraps to a huge number and
    // fails the check as well.
    for (size_t i = 0; i < sizeof d; ++i)
      if (i != f.offset && b[i] != 0) {
        // Only the rest of the same field may be set (a card's suit and flags).
        EXPECT_LT(i - f.offset, 8u) << "stray byte at " << i;
      }
  }
}

TEST(SeatView, CopiesEveryByteItDoesNotRotate) {
  TDealRecord d;
  auto* b = reinterpret_cast<uint8_t*>(&d);
  // Neighbouring bytes get different values, so a field copied to a shifted place is noticed.
  for (size_t i = 0; i < sizeof d; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  // The three letters are set after the fill because the pattern would leave arbitrary bytes where
  // seats are expected.
  d.Declarer = 'A';
  d.Dealer = 'B';
  d.Mover = 'C';
  TDealRecord v;
  MakeSeatView(d, 'B', v);
  const auto* vb = reinterpret_cast<const uint8_t*>(&v);
  // The rotated fields: hands, trick cards, roles, tricks, bids and the three letters.
  auto rotated = [](size_t i) {
    // The ranges must match the turned fields exactly: one listed too wide would hide a byte that
    // was not copied, one too narrow would fail on a correct turn.
    return i < 0x120 || (i >= 0x140 && i < 0x158) || (i >= 0x170 && i < 0x17C) || (i >= 0x180 && i < 0x183) ||
           (i >= 0x194 && i < 0x1AC) || i == 0x164 || i == 0x183 || i == 0x18C;
  };
  for (size_t i = 0; i < sizeof d; ++i) {
    if (!rotated(i)) {
      EXPECT_EQ(vb[i], b[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(v.Declarer, 'B');
  EXPECT_EQ(v.Dealer, 'C');
  EXPECT_EQ(v.Mover, 'A');
  EXPECT_EQ(std::memcmp(v.Hands[2], d.Hands[1], sizeof v.Hands[2]), 0);  // B's own hand at C
  EXPECT_EQ(std::memcmp(&v.Bids[0], &d.Bids[2], sizeof(TBid)), 0);       // C sits on B's left
  // For viewer B the next seat is C, so C's tricks appear at A. TricksByte turns a seat into its
  // place in the stored order.
  EXPECT_EQ(v.Tricks[TricksByte('A')], d.Tricks[TricksByte('C')]);
}
