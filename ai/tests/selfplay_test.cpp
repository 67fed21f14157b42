// Self-play: many seeded random deals of every kind, three computer seats at
// mixed levels, across rule-option combinations. Every answer must be a
// card of the mover's hand that keeps the duty to follow suit or to trump;
// anything else would leave the program's fall-back to play for the seat.
#include <gtest/gtest.h>

#include <cstdio>

#include "ai/entry.h"
#include "ai/tests/selfplay_harness.h"

namespace zolvane::ai {
namespace {

using selfplay::DealKind;

struct KindCase {
  DealKind kind;
  const char* name;
};

class SelfPlay : public ::testing::TestWithParam<KindCase> {};

TEST_P(SelfPlay, EveryCardComesFromTheHandAndTricksAddUp) {
  CoreTable()->Reset(1);
  selfplay::Table table(12345u + static_cast<uint32_t>(GetParam().kind));
  selfplay::Tally tally;
  constexpr uint32_t kRuleCombos[] = {0x00, 0x80, 0x01, 0x81, 0x7F, 0xFF};
  int n = 0;
  for (uint32_t rules : kRuleCombos)
    for (int deal = 0; deal < 40; ++deal, ++n) {
      std::array<int, 3> levels{n % 5, (n / 5) % 5, (n / 25 + 2) % 5};
      table.PlayDeal(GetParam().kind, levels, rules, tally);
    }
  std::printf("[ selfplay %s ] deals %lld cards %lld illegal %lld failed %lld (codes %lld/%lld/%lld/%lld)\n",
              GetParam().name, static_cast<long long>(tally.Deals), static_cast<long long>(tally.Cards),
              static_cast<long long>(tally.Illegal), static_cast<long long>(tally.Failed),
              static_cast<long long>(tally.FailCodes[0]), static_cast<long long>(tally.FailCodes[1]),
              static_cast<long long>(tally.FailCodes[2]), static_cast<long long>(tally.FailCodes[3]));
  EXPECT_EQ(tally.Deals, 240);
  EXPECT_EQ(tally.Cards, 240 * 30);
  EXPECT_EQ(tally.BadTrickSums, 0);
  EXPECT_EQ(tally.NotInHand, 0);
  EXPECT_EQ(tally.FailCodes[1], 0) << "a record the harness built was refused";
  EXPECT_EQ(tally.FailCodes[2] + tally.FailCodes[3], 0) << "a chooser failed inside the library";
  EXPECT_EQ(tally.Illegal, 0) << "a chooser named a card its seat may not play";
}

INSTANTIATE_TEST_SUITE_P(Kinds, SelfPlay,
                         ::testing::Values(KindCase{DealKind::TwoWhisters, "two whisters"},
                                           KindCase{DealKind::OneWhister, "one whister"},
                                           KindCase{DealKind::OneWhisterOpen, "one whister, open passer"},
                                           KindCase{DealKind::Misere, "misere"},
                                           KindCase{DealKind::AllPass, "all-pass"}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.kind)); });

}  // namespace
}  // namespace zolvane::ai
