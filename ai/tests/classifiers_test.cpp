// The declarer's card attributes and the misère risk of a suit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

INSTANTIATE_TEST_SUITE_P(Fixtures, MisereRisk,
                         ::testing::Values(RiskRow{"void", "H7", "S9", "S8", 0, -100, 0, 0},
                                           RiskRow{"bare_seven_under_both", "S7", "S9", "S8", 0, 0, 0, 0},
                                           RiskRow{"eight_with_a_seven_out", "S8", "S79", "S0", 0, 0, 0, 0},
                                           RiskRow{"nine_over_both", "S9", "S7", "S8", 0, 200, 3, 1},
                                           RiskRow{"cards_above_count_when_judged_closed", "SAK9", "S7", "S8", 1, 400,
                                                   3, 1},
                                           RiskRow{"cards_above_ignored_at_level_0", "SAK9", "S7", "S8", 0, 200, 3, 1},
                                           RiskRow{"two_card_shortcut", "SJ7", "S0A", "S98", 0, 100, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Sorting card lists ----------------------------------------------------

struct SortCase {
  const char* name;
  std::vector<const char*> cards;  // a leading '-' gives the entry flags 0, a '~' a dead card
  int order;
  std::vector<int> want;  // input positions, in sorted order
};

AICard SortEntry(const char* text) {
  if (*text == '-') return Card(text + 1, 0);
  if (*text == '~') return Card(text + 1, kPresent);
  return Card(text);
}

class SortPointers : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortPointers, OrdersSuitThenRank) {
  const SortCase& r = GetParam();
  std::vector<AICard> cards;
  for (const char* t : r.cards) cards.push_back(SortEntry(t));
  CardList l;
  for (const AICard& c : cards) l.Push(&c);
  SortCardPointers(l, r.order);
  ASSERT_EQ(l.Count, static_cast<int>(r.want.size()));
  for (int i = 0; i < l.Count; ++i) EXPECT_EQ(l.At(i), &cards[r.want[i]]) << r.name << " entry " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, SortPointers,
                         ::testing::Values(
                             // Suits ascending (S C D H), ranks descending: SA SQ C10 C9 D8 H7.
                             SortCase{"descending", {"C9", "SA", "H7", "SQ", "C0", "D8"}, 0, {1, 3, 4, 0, 5, 2}},
                             // Ranks ascending within each suit: SQ SA C9 C10 D8 H7.
                             SortCase{"ascending", {"C9", "SA", "H7", "SQ", "C0", "D8"}, 1, {3, 1, 0, 4, 5, 2}},
                             // Entries with flags 0 go last whatever they hold; a dead card
                             // (present, not live) sorts with the others.
                             SortCase{"flagless_last_desc", {"-HA", "S7", "-S8", "~SK"}, 0, {3, 1, 0, 2}},
                             SortCase{"flagless_last_asc", {"-HA", "S7", "-S8", "~SK"}, 1, {1, 3, 0, 2}},
                             // Equal keys (the same card listed twice, as a discard also shown in
                             // a hand) keep their input order in both directions, and so do the
                             // flagless entries among themselves.
                             SortCase{"equal_keys_desc", {"S9", "SA", "S9", "-C7", "-D7"}, 0, {1, 0, 2, 3, 4}},
                             SortCase{"equal_keys_asc", {"S9", "SA", "S9", "-C7", "-D7"}, 1, {0, 2, 1, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CardListSort, SameOrderFromEveryStart) {
  // Every order of five present cards and one flagless entry gives the same
  // descending sequence: S10, CK, C8, DA, HJ, then the flagless spade jack.
  std::vector<AICard> cards = {Card("C8"), Card("SJ", 0), Card("DA"), Card("S0"), Card("CK"), Card("HJ")};
  const std::vector<std::string> want = {"S0", "CK", "C8", "DA", "HJ", "SJ"};
  std::vector<int> perm = {0, 1, 2, 3, 4, 5};
  int seen = 0;
  do {
    CardList l;
    for (int i : perm) l.Push(&cards[i]);
    SortCardPointers(l, 0);
    for (int i = 0; i < l.Count; ++i) {
      const AICard& c = *l.At(i);
      std::string text{"SCDH"[c.Suit - 1], "7890JQKA"[c.Rank - 1]};
      ASSERT_EQ(text, want[i]) << "permutation " << seen << " entry " << i;
    }
    ++seen;
  } while (std::next_permutation(perm.begin(), perm.end()));
  EXPECT_EQ(seen, 720);
  // A list of one card eight times over sorts without losing an entry.
  CardList same;
  for (int i = 0; i < 8; ++i) same.Push(&cards[0]);
  SortCardPointers(same, 1);
  EXPECT_EQ(same.Count, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(same.At(i), &cards[0]);
}

// ---- Defender attributes (declarer seat 1, seat 2 after it, seat 3 before) -

uint32_t AttrOfSeat(const PlayState& ps, const AttributeSet& a, int seat, const char* card) {
  int slot = FindCard(ps.HandOf(seat), Card(card));
  EXPECT_GE(slot, 0) << card;
  return slot >= 0 ? a[slot] : 0;
}

// The open classifier marks the cards of the seat before the declarer.
class DefenderAttributesOpen : public ::testing::TestWithParam<AttrRow> {};

TEST_P(DefenderAttributesOpen, MarkEachCard) {
  const AttrRow& r = GetParam();
  PlayState ps = Position(r.a, r.b, r.c);
  AttributeSet attrs{};
  ClassifyDefenderCardsOpen2(ps, 1, r.trump, attrs);
  EXPECT_EQ(AttrOfSeat(ps, attrs, 3, r.card), r.want) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DefenderAttributesOpen,
    ::testing::Values(
        // K Q against 8 7 / A 9. The declarer leading from the top: the seat
        // after ducks (7 8), the ace takes the king, the queen beats the
        // nine. With the defenders leading the declarer ducks the queen under
        // the ace and the king beats the nine: the same rounds, no mark.
        AttrRow{"ace_wins_top_lead", "SKQ", "S87", "SA9", 5, "SA", DefAttrWins},
        AttrRow{"nine_loses", "SKQ", "S87", "SA9", 5, "S9", 0},
        // K 7 against A 8 / Q 9. Top lead: the queen ducks (9 Q); A takes
        // the king, Q the seven (defenders win both). Defenders leading: the
        // declarer ducks the seven under the ace, then the king beats the
        // queen: round 1 differs, both cards of the seat before are marked.
        AttrRow{"lead_matters_queen", "SK7", "SA8", "SQ9", 5, "SQ", DefAttrWins | DefAttrLeadMatters},
        AttrRow{"lead_matters_nine", "SK7", "SA8", "SQ9", 5, "S9", DefAttrLeadMatters},
        // The declarer holds one spade: with the defenders leading, the seat
        // before plays its eight under the king at round 0, then the queen
        // falls in a round beyond the declarer's length.
        AttrRow{"beyond_declarer_queen", "SA", "SK", "SQ8", 5, "SQ", DefAttrBeyond},
        AttrRow{"beyond_declarer_eight", "SA", "SK", "SQ8", 5, "S8", 0},
        // Declarer void in spades with a trump (hearts): the first spade of
        // the seat before is ruffed; every round is beyond the declarer.
        AttrRow{"declarer_ruffs_first", "HA CA", "S7", "SK8", 4, "SK", DefAttrBeyond | DefAttrDeclarerRuffs},
        AttrRow{"declarer_ruffs_second", "HA CA", "S7", "SK8", 4, "S8", DefAttrBeyond},
        // No trump: the declarer cannot ruff and the first spade wins.
        AttrRow{"void_declarer_no_trump", "HA CA", "S7", "SK8", 5, "SK", DefAttrBeyond | DefAttrWins},
        // Hearts trump, the declarer void in spades and without trumps, the
        // seat before holding one: neither mark on the first card.
        AttrRow{"void_declarer_defender_trumps", "CA CK", "S7", "SK8 H7", 4, "SK", DefAttrBeyond},
        // The declarer void in the trump suit itself: only the beyond mark.
        AttrRow{"void_declarer_in_trumps", "SA", "H7", "HK8", 4, "HK", DefAttrBeyond}),
    [](const auto& info) { return std::string(info.param.name); });

// The closed classifier marks the cards of the seat after the declarer
// against the declarer's and the other defender's cards pooled (the talon
// not counted). Its lead-matters mark compares "wins" in the first order with
// "loses" in the second; round 0 always differs that way (either the seat's
// top card outranks the pool's, or it does not and it both ducks in the first
// order and loses in the second), so every suit in which the seat and the
// pool both hold two or more cards is marked.
struct ClosedAttrRow {
  const char* name;
  const char *a, *b, *c;
  const char* talon;
  const char* card;  // a card of seat 2
  uint32_t want;
};

class DefenderAttributesClosed : public ::testing::TestWithParam<ClosedAttrRow> {};

TEST_P(DefenderAttributesClosed, MarkEachCard) {
  const ClosedAttrRow& r = GetParam();
  PlayState ps = Position(r.a, r.b, r.c);
  if (*r.talon) ps.Talon[0] = Card(r.talon);
  AttributeSet attrs{};
  ClassifyDefenderCardsClosed(ps, 1, attrs);
  EXPECT_EQ(AttrOfSeat(ps, attrs, 2, r.card), r.want) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DefenderAttributesClosed,
    ::testing::Values(
        // A Q against K 7: the first order wins both (A over K, Q over 7);
        // in the second the pool ducks (7 K), the queen loses to the king.
        ClosedAttrRow{"AQ_vs_K7_ace", "SK", "SAQ", "S7", "", "SA", DefAttrWins | DefAttrLeadMatters},
        ClosedAttrRow{"AQ_vs_K7_queen", "SK", "SAQ", "S7", "", "SQ", DefAttrWins | DefAttrLeadMatters},
        // A K against Q 7 wins both rounds in either order, and is marked.
        ClosedAttrRow{"AK_same_results_marked", "SQ", "SAK", "S7", "", "SK", DefAttrWins | DefAttrLeadMatters},
        // K 7 against A 8: the seat ducks the seven under the ace, then the
        // king beats the eight.
        ClosedAttrRow{"K7_vs_A8_king", "SA", "SK7", "S8", "", "SK", DefAttrWins | DefAttrLeadMatters},
        ClosedAttrRow{"K7_vs_A8_seven", "SA", "SK7", "S8", "", "S7", DefAttrLeadMatters},
        // 8 7 against A K: no wins, still marked.
        ClosedAttrRow{"87_vs_AK", "SA", "S87", "SK", "", "S8", DefAttrLeadMatters},
        // A single outstanding card: only round 0 is compared, no mark.
        ClosedAttrRow{"one_out_ace", "SK", "SA8", "H7", "", "SA", DefAttrWins},
        ClosedAttrRow{"one_out_eight", "SK", "SA8", "H7", "", "S8", 0},
        // The talon's ace is not counted: K 7 meet the eight alone.
        ClosedAttrRow{"talon_not_counted", "S8", "SK7", "H9", "SA", "SK", DefAttrWins}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::ai
