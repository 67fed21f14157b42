// The open defender's lead in no trump: which suit the score ladder picks,
// in small positions worked out by hand. The defender behind the declarer
// (B, after A) leads at noise 2, so the look-ahead is skipped and the suit
// scores alone decide: a suit the mover lacks scores -500 first, a suit the
// declarer lacks +900, and equal scores go to the lower suit code.
#include <gtest/gtest.h>

#include "ai/tests/play_fixture.h"

namespace zolvane::ai {
namespace {

using namespace testing;

struct LeadRow {
  const char* name;
  const char *a, *b, *c;  // A declares, B leads, C is the open passer
  const char* expected;
};

class NoTrumpLeadLadder : public ::testing::TestWithParam<LeadRow> {};

TEST_P(NoTrumpLeadLadder, LeadsFromTheBestScoringSuit) {
  const LeadRow& r = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, 'N');
  rec.TrickNo = 9;
  rec.Mover = 'B';
  rec.Roles[2] = kRoleOpenPasser;
  rec.Levels[1] = rec.Levels[2] = 3;
  size_t used = 0;
  EXPECT_EQ(ChosenCard(rec, {0, 2}, &used), r.expected);
  EXPECT_GE(used, 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, NoTrumpLeadLadder,
                         ::testing::Values(
                             // Spades: the declarer lacks them, +900; hearts score at most the
                             // 200 of an even suit and the seat rules; clubs and diamonds -500.
                             LeadRow{"DeclarerVoidSuitFirst", "HA C7", "S7 H8", "S8 HK", "S7"},
                             // Clubs and diamonds both +900: the lower suit code wins the tie.
                             LeadRow{"TieGoesToTheLowerSuit", "SA HA", "C7 D7", "S8 H8", "C7"},
                             // Diamonds and clubs are the partner's alone, but the mover lacks
                             // them (-500 before the +900 is looked at); hearts, where the mover
                             // is longer than the declarer, score above that. The declarer wins
                             // the first round and the mover has no strength: the lowest heart.
                             LeadRow{"MoverVoidNeverLeads", "HA SA", "H7 H8", "D8 C8", "H7"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::ai
