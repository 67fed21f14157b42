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
  int32_t levelA = 1;  // the misère player's level (3 with draws {0, 2}: N = 2)
  std::vector<int> draws{};
};

class MiserePlay : public ::testing::TestWithParam<MisereCase> {};

TEST_P(MiserePlay, PlaysTheRuleCard) {
  const MisereCase& k = GetParam();
  TDealRecord rec = MisereRecord(k.a, k.b, k.c, k.trick, k.mover);
  rec.Levels[0] = k.levelA;
  SetTable(rec, k.ta, k.tb, k.tc);
  EXPECT_EQ(ChosenCard(rec, k.draws), k.expected);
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
        MisereCase{"CatcherBSingleton", "S9 H7", "HK9", "SA D87", "", "S8", "", 3, 'C', "SA"},
        // The misère player A below: C leads, B plays after A.
        // Void in C's diamond, A at level 0 (its risks then leave out the
        // cards above the dangerous one). Spades SA against S7, S8: risk
        // 200 (2 * 200), its round taken +50, the suit-order term
        // (out - i + 4) * 50 = (2 - 0 + 4) * 50 = 300, +150: 900. Hearts HKA
        // against H7, H8: risk 200 (400), both rounds taken +100, order term
        // (2 - 3 + 4) * 50 = 150, +150: 800. Without the order term hearts
        // would lead 650 to 600: the lower suit's term decides, the spade ace.
        MisereCase{"VoidSuitOrderTermDecides", "SA HKA", "S7 H7 D8", "S8 H8", "", "", "D7", 3, 'A', "SA", 0},
        // The same at level 1: the hearts' risk counts the ace above the
        // king that must win, 300 (600), and hearts score 1000 against the
        // spades' 900. The higher risk outweighs the order term: the top
        // heart.
        MisereCase{"VoidHigherRiskBeatsSuitOrder", "SA HKA", "S7 H7 D8", "S8 H8", "", "", "D7", 3, 'A', "HA"},
        // Second hand, B void in spades: every spade of A is over the led
        // S7 and none is below it, so A takes the trick with its highest.
        MisereCase{"SecondForcedOverLeadPlaysTop", "S98 H7", "H8 D8 C7", "H9 D7", "", "", "S7", 3, 'A', "S9"},
        // Second hand: B's lowest S8 is over the led S7 but A has nothing
        // below it; A stays under B's top SK with the nine, keeping the ace.
        MisereCase{"SecondUnderTheCatchersTop", "SA9 H7", "SK8 H8", "H9 D7", "", "", "S7", 3, 'A', "S9"},
        // Second hand, risky suit: A's S7 loses the first round and its SK
        // takes the second (over B's SQ), and the suit's risk is 100. At
        // N <= 1 A holds the seven back and plays the second-lowest, the K.
        MisereCase{"SecondRiskyPlaysSecondLowest", "SK7 H7", "SQ9 H8", "H9 D7", "", "", "S8", 3, 'A', "SK"},
        // The same at N = 2: the lowest spade.
        MisereCase{"SecondRiskyNoiseLowest", "SK7 H7", "SQ9 H8", "H9 D7", "", "", "S8", 3, 'A', "S7", 3, {0, 2}}),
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
