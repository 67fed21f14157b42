// The misère player's and the catchers' card play on small positions.
#include <gtest/gtest.h>

#include "ai/tests/play_fixture.h"

namespace zolvane::ai {
namespace {

using namespace testing;

// A misère of seat A; B and C catch.
TDealRecord MisereRecord(const char* a, const char* b, const char* c, int32_t trick, char mover) {
  TDealRecord rec = GameRecord(a, b, c, 'N', kContractMisere);
  rec.Roles[0] = kRoleMisere;
  rec.Roles[1] = rec.Roles[2] = kRolePasser;
  rec.TrickNo = trick;
  rec.Mover = mover;
  rec.Levels[0] = rec.Levels[1] = rec.Levels[2] = 1;
  return rec;
}

struct MisereCase {
  const char* name;
  const char *a, *b, *c, *ta, *tb, *tc;
  int32_t trick;
  char mover;
  const char* expected;
};

class MiserePlay : public ::testing::TestWithParam<MisereCase> {};

TEST_P(MiserePlay, PlaysTheRuleCard) {
  const MisereCase& k = GetParam();
  TDealRecord rec = MisereRecord(k.a, k.b, k.c, k.trick, k.mover);
  SetTable(rec, k.ta, k.tb, k.tc);
  EXPECT_EQ(ChosenCard(rec), k.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MiserePlay,
    ::testing::Values(
        // A later lead stays just below the higher of the catchers' lowest cards.
        MisereCase{"LeadBelowCatchers", "S08", "SJ HA", "S9 HK", "", "", "", 2, 'A', "S0"},
        // Nobody else holds the suit: any card loses nothing more, lead the lowest.
        MisereCase{"LeadAloneInSuit", "SA8", "HA D7", "HK D8", "", "", "", 2, 'A', "S8"},
        // Second hand: the highest card below the catcher's card that beats the lead.
        MisereCase{"SecondUnderNextCatcher", "S08 D7", "SJ H8 C7", "HK C8", "", "", "S9", 3, 'A', "S0"},
        // Third hand: the highest card below the winning card.
        MisereCase{"ThirdUnderWinner", "SK97", "H8 C7", "HK C8", "", "SQ", "S8", 3, 'A', "S9"},
        // Catcher B in third hand plays under the misère player's winning card.
        MisereCase{"CatcherBUnderWinner", "S9 H7", "HK8", "SK8 D7", "SJ", "S7", "", 3, 'C', "S8"},
        // Catcher B in second hand plays a single card of the suit at once.
        MisereCase{"CatcherBSingleton", "S9 H7", "HK9", "SA D87", "", "S8", "", 3, 'C', "SA"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MiserePlay, FirstLeadIgnoresTheCatchersCards) {
  // Trick 1, first lead hidden: the same card whatever the catchers hold.
  for (const char* b : {"SJ H9 D8", "S9 H8 D9", "HQ9 D9"}) {
    TDealRecord rec = MisereRecord("S7 HAK", b, "SQ D7 C8", 1, 'A');
    EXPECT_EQ(ChosenCard(rec), "S7") << b;
  }
}

}  // namespace
}  // namespace zolvane::ai
