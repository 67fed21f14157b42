// The defenders' card play, open and closed: small positions where the
// card the rules give is worked out by hand.
#include <gtest/gtest.h>

#include "ai/tests/play_fixture.h"

namespace zolvane::ai {
namespace {

using namespace testing;

struct DefenceCase {
  const char* name;
  const char *a, *b, *c;     // hands after the table cards left them
  const char *ta, *tb, *tc;  // table cards
  char trump;
  int32_t roleC;  // 3 passer (closed play) or 4 open passer
  int32_t levelB;
  std::vector<int> draws;
  const char* expected;
};

class DefenceCards : public ::testing::TestWithParam<DefenceCase> {};

TEST_P(DefenceCards, PlayTheRuleCard) {
  const DefenceCase& k = GetParam();
  TDealRecord rec = GameRecord(k.a, k.b, k.c, k.trump);
  rec.TrickNo = 8;
  rec.Mover = 'B';
  rec.Roles[2] = k.roleC;
  rec.Levels[1] = k.levelB;
  rec.Levels[2] = k.levelB;
  SetTable(rec, k.ta, k.tb, k.tc);
  EXPECT_EQ(ChosenCard(rec, k.draws), k.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DefenceCards,
    ::testing::Values(
        // Open, behind the declarer, second hand: the partner's single card
        // cannot beat the lead; N = 2 takes the cheapest winner, N = 3 the top.
        DefenceCase{"OpenSecondN2", "HA C7", "SAJ7", "S8 HKQ", "S9", "", "", 'H', 4, 3, {0, 2}, "SJ"},
        DefenceCase{"OpenSecondN3", "HA C7", "SAJ7", "S8 HKQ", "S9", "", "", 'H', 4, 4, {0, 3}, "SA"},
        // Open, behind, third hand: the declarer did not follow, m follows low.
        DefenceCase{"OpenThirdFollowsLow", "HA C7", "SAJ D7", "S8 HK", "C8", "", "S7", 'H', 4, 3, {0, 2}, "SJ"},
        // Closed, behind, second hand, no noise: the cheapest card over the lead.
        DefenceCase{"ClosedSecondCheapest", "SA C7", "HK8 C9", "S8 HQ D7", "H9", "", "", 'S', 3, 1, {}, "HK"},
        // Closed, behind, third hand without noise: the lowest of the suit.
        DefenceCase{"ClosedThirdLow", "SA C7", "HA8 S9", "HQ C8", "H9", "", "HK", 'S', 3, 1, {}, "H8"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::ai
