// All-pass card play on small positions, for both choosers (level 1: the
// closed chooser without noise; level 0: the open one).
#include <gtest/gtest.h>

#include "ai/tests/play_fixture.h"

namespace zolvane::ai {
namespace {

using namespace testing;

struct AllPassCase {
  const char* name;
  const char *a, *b, *c, *ta, *tb, *tc;
  const char* talon;  // the talon card leading the trick, or ""
  int32_t trick;
  const char* expected;      // the closed chooser (level 1)
  const char* expectedOpen;  // the open chooser (level 0)
};

class AllPassPlay : public ::testing::TestWithParam<std::tuple<AllPassCase, int>> {};

TEST_P(AllPassPlay, BothChoosersPlayTheFrameCard) {
  const auto& [k, level] = GetParam();
  TDealRecord rec = GameRecord(k.a, k.b, k.c, 'N', kContractAllPass);
  rec.Declarer = 0;
  rec.Roles[0] = rec.Roles[1] = rec.Roles[2] = kRolePasser;
  rec.Levels[0] = rec.Levels[1] = rec.Levels[2] = level;
  rec.TrickNo = k.trick;
  rec.Mover = 'A';
  SetTable(rec, k.ta, k.tb, k.tc);
  if (*k.talon) rec.TalonLead = rec.Talon[k.trick - 1] = rec.Discard[k.trick - 1] = TextCardOf(k.talon);
  EXPECT_EQ(ChosenCard(rec), level == 0 ? k.expectedOpen : k.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, AllPassPlay,
    ::testing::Combine(
        ::testing::Values(
            // A single card of the led suit is played whatever the rows say.
            AllPassCase{"SingleCard", "HK S7", "H8 S8", "D7 S9", "", "", "H9", "", 5, "HK", "HK"},
            // Third hand, neither table card follows the talon's suit: the top card.
            AllPassCase{"TalonSuitNotFollowed", "DA8 S7", "H7 S0", "H8 SJ", "", "S8", "C9", "D7", 1, "DA", "DA"},
            // Void in the led suit: the highest card of the best discard suit.
            // Closed, the spades count as a suit m may be caught in; open, m
            // sees it loses the first spade round and wins the second, which
            // scores below its lone club.
            AllPassCase{"VoidDiscardsHighest", "SA7 C7", "H8 S8 D7", "HA S9", "", "", "H9", "", 5, "SA", "C7"}),
        ::testing::Values(0, 1)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_level" + std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace zolvane::ai
