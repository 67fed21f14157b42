// Sorting, hand queries, trick rules and legal marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ai/cards.h"
#include "ai/choosers.h"
#include "ai/tests/deal_builder.h"

namespace zolvane::ai {
namespace {

using testing::Card;
using testing::FillHand;
using testing::Position;

struct LegalRow {
  const char* name;
  const char* afterTable;   // card of the seat after the mover (B), "" for none
  const char* beforeTable;  // card of the seat before the mover (C)
  const char* talonLead;
  int trump;
  const char* legal;  // the mover's legal cards, "*" for all twelve slots
};

class MarkMoverLegal : public ::testing::TestWithParam<LegalRow> {};

TEST_P(MarkMoverLegal, MarksWhatTheRulesAllow) {
  const LegalRow& row = GetParam();
  PlayState ps = Position("SA7 C8 DK", "", "");
  auto put = [](AICard& slot, const char* text) {
    if (*text) slot = Card(text);
  };
  put(ps.TrickCardOf(2), row.afterTable);
  put(ps.TrickCardOf(3), row.beforeTable);
  put(ps.TalonLead, row.talonLead);
  ps.Mover = 1;
  ClearLegalMarks(ps);
  EXPECT_EQ(MarkMoverLegalCards(ps, row.trump), 1);
  const Hand& h = ps.HandOf(1);
  if (std::string_view(row.legal) == "*") {
    for (int i = 0; i < kSlots; ++i) EXPECT_TRUE(h[i].Flags & kLegal) << i;
    return;
  }
  Hand expected;
  FillHand(expected, row.legal);
  for (int i = 0; i < kSlots; ++i) {
    if (!IsPresent(h[i])) continue;
    bool want = std::any_of(expected.begin(), expected.end(),
                            [&](const AICard& e) { return IsPresent(e) && SameCard(e, h[i]); });
    EXPECT_EQ((h[i].Flags & kLegal) != 0, want) << row.name << " slot " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkMoverLegal,
                         ::testing::Values(LegalRow{"empty table", "", "", "", 1, "*"},
                                           LegalRow{"third hand follows the leader", "CK", "S9", "", 5, "C8"},
                                           LegalRow{"second hand follows", "", "S9", "", 5, "SA7"},
                                           LegalRow{"talon lead overrides", "", "S9", "C9", 5, "C8"},
                                           LegalRow{"void: trumps", "", "H9", "", 3, "DK"},
                                           LegalRow{"void, no trump: all", "", "H9", "", 5, "*"},
                                           LegalRow{"void in led trump: all", "", "H9", "", 4, "*"}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace_if(
                               n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return n;
                         });

TEST(CardRules, CardBeatsAndTrickTaker) {
  EXPECT_EQ(CardBeats(Card("C9"), Card("D8"), 1), 1);   // the earlier off-suit card holds
  EXPECT_EQ(CardBeats(Card("S7"), Card("SA"), 5), -1);  // same suit: rank decides
  EXPECT_EQ(CardBeats(Card("HA"), Card("S7"), 1), -1);  // a trump over a side card
  EXPECT_EQ(CardBeats(Card("S7"), Card("HA"), 1), 1);

  std::array<AICard, 3> table{Card("HA"), Card("H7"), Card("S7")};
  EXPECT_EQ(TrickTaker(table, 1, 1), 3);  // a trump played third takes
  EXPECT_EQ(TrickTaker(table, 5, 1), 1);
  std::array<AICard, 3> t2{Card("H7"), Card("H9"), Card("HK")};
  EXPECT_EQ(TrickTaker(t2, 5, 2), 3);
  EXPECT_EQ(TrickTaker(t2, 5, 1), 3);
}

TEST(CardRules, SortHandIsTheSameForEveryOrder) {
  Hand base{};
  base[0] = Card("SA");
  base[1] = Card("S7");
  base[2] = Card("SK", kPresent);  // dead: played to this trick
  base[3] = Card("H9");
  base[4] = Card("C0");
  base[5] = Card("HJ", kPresent);
  const char* expect[] = {"SA", "SK", "S7", "C0", "HJ", "H9"};
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    Hand h = base;
    std::shuffle(h.begin(), h.end(), rng);
    SortHand(h);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(SameCard(h[i], Card(expect[i]))) << round << " slot " << i;
    for (int i = 6; i < kSlots; ++i) EXPECT_FALSE(IsPresent(h[i]));
  }
}

TEST(CardRules, QueriesSkipDeadCards) {
  Hand h{};
  FillHand(h, "SAKQ97");
  h[1].Flags = kPresent;                          // the king is dead
  EXPECT_EQ(LowestCardAbove(h, Card("SJ")), 2);   // the queen, not the king
  EXPECT_EQ(HighestCardBelow(h, Card("SA")), 2);  // the queen again
  EXPECT_EQ(LowestCardAbove(h, Card("SA")), -1);
  EXPECT_EQ(HighestOfSuit(h, 1), 0);
  EXPECT_EQ(LowestOfSuit(h, 1), 4);
  EXPECT_EQ(CountSuitInHand(h, 1), 4);
  EXPECT_EQ(FindCard(h, Card("SK")), 1);  // found although dead

  // The first present card of a suit may be dead; the count is of live ones.
  PlayState ps = Position("SK C7", "", "");
  ps.HandOf(1)[0].Flags = kPresent;
  Holdings hold = SuitHoldings(ps, 1, 1);
  EXPECT_EQ(hold.First[0], 0);
  EXPECT_EQ(hold.Count[0], 0);
}

TEST(CardRules, ScoringChoiceTakesTheEarliestOfEqualScores) {
  // Slot order is suit ascending, rank descending: the higher card of the
  // lower suit wins a tie.
  PlayState ps = Position("SA7 HK", "", "");
  for (AICard& c : ps.HandOf(1)) c.Flags |= kLegal;
  std::array<int32_t, kSlots> scores{};
  EXPECT_EQ(BestScoringSlot(ps.HandOf(1), scores), 0);
  scores[1] = scores[2] = 5;
  EXPECT_EQ(BestScoringSlot(ps.HandOf(1), scores), 1);
  ps.HandOf(1)[1].Flags &= ~kLegal;
  EXPECT_EQ(BestScoringSlot(ps.HandOf(1), scores), 2);
}

}  // namespace
}  // namespace zolvane::ai
