// The declarer's card attributes and the misère risk of a suit.
#include <gtest/gtest.h>

#include "ai/classifiers.h"
#include "ai/tests/deal_builder.h"

namespace zolvane::ai {
namespace {

using testing::Card;
using testing::Position;

uint32_t AttrOf(const PlayState& ps, const AttributeSet& a, const char* card) {
  int slot = FindCard(ps.HandOf(1), Card(card));
  EXPECT_GE(slot, 0) << card;
  return slot >= 0 ? a[slot] : 0;
}

struct AttrRow {
  const char* name;
  const char *a, *b, *c;
  int trump;
  const char* card;
  uint32_t want;  // the card's whole attribute word
};

class DeclarerAttributes : public ::testing::TestWithParam<AttrRow> {};

TEST_P(DeclarerAttributes, MarkEachCard) {
  const AttrRow& r = GetParam();
  PlayState ps = Position(r.a, r.b, r.c);
  AttributeSet attrs{};
  ClassifyDeclarerCardsOpen(ps, 1, r.trump, attrs);
  EXPECT_EQ(AttrOf(ps, attrs, r.card), r.want) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DeclarerAttributes,
    ::testing::Values(
        // K Q J under a bare ace: the jack is given up at round 0, the king
        // wins after one loss, the queen once the opponents are out.
        AttrRow{"KQJ_vs_A_jack", "SKQJ", "SA", "S87", 5, "SJ", AttrLoses | AttrGiveUp1},
        AttrRow{"KQJ_vs_A_king", "SKQJ", "SA", "S87", 5, "SK", AttrWins | AttrWinsAfter1},
        AttrRow{"KQJ_vs_A_queen", "SKQJ", "SA", "S87", 5, "SQ", AttrWins | AttrOutrun},
        // Two losses: 10 and 7 are given up, then the nine wins.
        AttrRow{"two_losses_first", "S0987", "SAK", "SQ", 5, "S7", AttrLoses | AttrGiveUp1},
        AttrRow{"two_losses_second", "S0987", "SAK", "SQ", 5, "S0", AttrLoses | AttrGiveUp2},
        AttrRow{"two_losses_winner", "S0987", "SAK", "SQ", 5, "S9", AttrWins | AttrOutrun | AttrWinsAfter2},
        AttrRow{"two_losses_next", "S0987", "SAK", "SQ", 5, "S8", AttrWins | AttrOutrun},
        AttrRow{"three_losses_third", "SJ987", "SAKQ", "S0", 5, "S8", AttrLoses | AttrGiveUp3},
        AttrRow{"three_losses_winner", "SJ987", "SAKQ", "S0", 5, "S7", AttrWins | AttrOutrun | AttrWinsAfter3},
        // Side-suit ace with one opponent void in clubs.
        AttrRow{"ruffable_after_void", "SA CA", "SKQ H7", "S7 C8", 1, "CA", AttrWins | AttrTop | AttrRuffable},
        AttrRow{"exposed_after_void", "SA CA", "SK H7 H8", "SQ8 C8", 1, "CA", AttrWins | AttrTop | AttrRuffExposed},
        AttrRow{"both_before_void", "SA CA", "S7 C8", "SKQ H7", 1, "CA",
                AttrWins | AttrTop | AttrRuffable | AttrRuffExposed},
        AttrRow{"neither_before_void", "SA CA", "SQ8 C8", "SK H7", 1, "CA", AttrWins | AttrTop},
        AttrRow{"live_trump", "SA CA", "SQ8 C8", "SK H7", 1, "SA", AttrWins | AttrTop | AttrLiveTrump}),
    [](const auto& info) { return std::string(info.param.name); });

struct RiskRow {
  const char* name;
  const char *m, *next, *prev;
  int judgingLevel;
  int want;
  int dangerKind, dangerRound;
};

class MisereRisk : public ::testing::TestWithParam<RiskRow> {};

TEST_P(MisereRisk, OfSpades) {
  const RiskRow& r = GetParam();
  PlayState ps = Position(r.m, r.next, r.prev);
  SuitRowSet rows = AnalyseSuitsMisereOpen(ps, 1);
  MisereRiskDetail detail;
  EXPECT_EQ(MisereSuitRisk(ps, 1, 1, 2, r.judgingLevel, rows, detail), r.want);
  if (r.dangerKind) {
    EXPECT_EQ(detail.DangerKind, r.dangerKind);
    EXPECT_EQ(detail.DangerRound, r.dangerRound);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MisereRisk,
    ::testing::Values(RiskRow{"void", "H7", "S9", "S8", 0, -100, 0, 0},
                      RiskRow{"bare_seven_under_both", "S7", "S9", "S8", 0, 0, 0, 0},
                      RiskRow{"eight_with_a_seven_out", "S8", "S79", "S0", 0, 0, 0, 0},
                      RiskRow{"nine_over_both", "S9", "S7", "S8", 0, 200, 3, 1},
                      RiskRow{"cards_above_count_when_judged_closed", "SAK9", "S7", "S8", 1, 400, 3, 1},
                      RiskRow{"cards_above_ignored_at_level_0", "SAK9", "S7", "S8", 0, 200, 3, 1},
                      RiskRow{"two_card_shortcut", "SJ7", "S0A", "S98", 0, 100, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::ai
