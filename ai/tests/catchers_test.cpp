// The misère catchers' and the all-pass players' card choice on small
// positions, each expected card worked out by hand from the choosers' rules.
//
// In the misère rows seat A plays the misère; B, the seat after it, is
// catcher A and C, the seat before it, is catcher B. Suit codes run S, C,
// D, H (1..4), so "the lower suit" on a tie is the earlier of these.
// Terms in the comments: dc, mc, oc are the misère player's, the mover's
// and the other catcher's counts of a suit; NG/PG the two catchers' gaps
// over the misère player's dangerous card (0: that catcher can stay under
// it), CA the misère player's cards above it, DR its round from the
// bottom, DK/DCl its danger kind and class, NOP/POP whether B's highest
// card of the suit beats C's lowest (and the other way round), NOC/POC how
// many suits have that flag set (the target only when both its gaps are 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/tests/play_fixture.h"

namespace zolvane::ai {
namespace {

using namespace testing;

// Noise scripts: the level and the draws that give N (levels 0 and 1 draw
// nothing, N 0; levels 2..4 draw r, then N = draw mod level).
struct Noise {
  int32_t level;
  std::vector<int> draws;
};
const Noise kOpen{0, {}};
const Noise kN0{1, {}};
const Noise kN2{3, {0, 2}};
const Noise kN3{4, {0, 3}};

// ---- Misère catchers ------------------------------------------------------

struct CatcherRow {
  const char* name;
  const char *a, *b, *c;     // hands, without the cards on the table
  const char *ta, *tb, *tc;  // table cards by seat, "" for none
  int32_t gora;              // the pool sheet's mountains (all on seat A)
  Noise noise;               // both catchers play at this level
  const char* expected;
};

TDealRecord CatcherRecord(const CatcherRow& r, char mover) {
  TDealRecord rec = GameRecord(r.a, r.b, r.c, 'N', kContractMisere);
  rec.Roles[0] = kRoleMisere;
  rec.Roles[1] = rec.Roles[2] = kRolePasser;
  rec.TrickNo = 5;
  rec.Mover = mover;
  rec.Levels[0] = 1;
  rec.Levels[1] = rec.Levels[2] = r.noise.level;
  rec.ScoreSummary[0].Gora = r.gora;
  SetTable(rec, r.ta, r.tb, r.tc);
  return rec;
}

std::string RowName(const ::testing::TestParamInfo<CatcherRow>& info) { return info.param.name; }

// Catcher A (seat B) to move.
class CatcherARows : public ::testing::TestWithParam<CatcherRow> {};

TEST_P(CatcherARows, PlaysTheRuleCard) {
  const CatcherRow& r = GetParam();
  EXPECT_EQ(ChosenCard(CatcherRecord(r, 'B'), r.noise.draws), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CatcherARows,
    ::testing::Values(
        // Lead, no target: the misère player's S8 and D7 each lie under a
        // catcher card it cannot be forced under (risk 0), so no suit is
        // dangerous. Spades: dc +300, oc +100, C holds no spade above B's
        // S9: 400. Diamonds: +300 +100, and C's D9 beats B's D8: +100, 500.
        // Hearts (dc 0, oc 0) 0, clubs (B void) -100. The lowest diamond.
        CatcherRow{"LeadNoTargetOtherCanOvertake", "S8 D7", "S9 D8 H7", "S7 D9 C7", "", "", "", 0, kN0, "D8"},
        // Lead at level 0: nothing is set aside. Spades: A's S8 lies over
        // B's S7 and C has none: NG 0, PG 0, DK 1 (only B holds), CA 1,
        // DR 1, DCl 1 (first round, two cards against two): the target,
        // and a strong one as C is void: +900. Diamonds: C void, +800
        // outright. Spades win; DCl 1 leads the second-lowest, SJ.
        CatcherRow{"LeadStrongTargetSecondLowest", "S98 D87", "S7J D0J", "C78 H78", "", "", "", 0, kOpen, "SJ"},
        // The same at level 1: the plan sets aside A's S9 (spades stay
        // dangerous with S8 alone) and D8 (the spade risk does not depend
        // on diamonds). Judged again, the spade danger is one card against
        // B's two: DCl 2, DR 1, no longer strong: +200. Diamonds still get
        // +800 (dc 1, oc 0) and lead; no flag is set (NOC = POC = 0), so
        // the card is the default class 2: the lowest diamond.
        CatcherRow{"LeadKeptOutTopWeakensTarget", "S98 D87", "S7J D0J", "C78 H78", "", "", "", 0, kN0, "D0"},
        // Same at noise 2: the diamonds get +300 and go on to the danger
        // kind 1 table: B's flag clear with NOC 0, so the suit's score is
        // replaced by 100. The target's 200 leads, class 2: the lowest spade.
        CatcherRow{"LeadNoiseReplacesVoidOtherScore", "S98 D87", "S7J D0J", "C78 H78", "", "", "", 0, kN2, "S7"},
        // Two equally dangerous suits (S9 and D9 each over both catchers'
        // cards, CA 0), none with CA > 1: the pool sheet decides. Sum 1:
        // start suit 2 (clubs, not dangerous), then distance 1 tries
        // diamonds before spades: the target is diamonds. The plan sets
        // aside A's S9, so spades score 0 (dc 0, no shed suit); diamonds,
        // not strong (DR 1, DCl 2), +200: the lowest diamond, class 2.
        CatcherRow{"LeadPoolSumPicksTarget", "S9 D9", "S7 D7", "S8 D8", "", "", "", 1, kN0, "D7"},
        // Spades risk 400 (S9 over both catchers, CA 2), diamonds 500
        // (D9, CA 3): diamonds are the more dangerous, but the target is
        // the first suit with more than one card above: spades. With CA 2
        // the plan sets aside SQ, SJ, DK, DQ. Then spades (t) are not
        // strong: +200; diamonds, danger kind 3 of the target, no B flag
        // and POC 2: +800. Diamonds lead low (risky, both gaps 0, DR 1).
        // Diamonds as the target would have led the spade.
        CatcherRow{"LeadFirstSuitWithCardsAbove", "S9JQ D9JQK", "S7 D7", "S8 D8", "", "", "", 0, kN0, "D7"},
        // Second hand: B can stay under A's S9 and so can C (S7): B ducks
        // with its highest card below, S8.
        CatcherRow{"SecondDucksWhenOtherCan", "H8 D9", "S8A D7", "S7 D8", "S9", "", "", 0, kN0, "S8"},
        // C holds spades but none under S9: ducking would let C take the
        // trick. B plays its highest spade.
        CatcherRow{"SecondTopsWhenOtherCannotDuck", "H8 D9", "S8A D7", "SJ D8", "S9", "", "", 0, kN0, "SA"},
        // Second hand, void in the led heart. Spades: A's S9 over C's S7
        // but under B's SJ (NG 1), made good by B's void in diamonds
        // where A and C hold one each: DK 2, risk 200. Diamonds: A's D8
        // over C's D7, B void: risk 200. Pool sum 0 picks spades. The
        // target's NG 1 gives +900 over the clubs' 100 (dc 0): B sheds SJ.
        CatcherRow{"SecondVoidShedsTargetTop", "S9 D8", "SJ C78", "S7 D7 H8", "H7", "", "", 0, kN0, "SJ"},
        // Third hand: C led S7, A's S9 wins and B holds a spade below it:
        // B stays under before anything else.
        CatcherRow{"ThirdUnderMisereWinner", "SJ", "S8A D7", "D8", "S9", "", "S7", 0, kN0, "S8"},
        // Third hand, C's SQ over A's S9. With the table cards counted A
        // holds S9 SJ against B's S8 SK SA and C's S7 SQ: C's second card
        // beats SJ, so the two-card reading does not hold; S9 sits over
        // both catchers' lowest: DK 3, DCl 1. The led suit is the target:
        // class 1 overtakes with the cheapest card above C's queen, SK.
        CatcherRow{"ThirdTargetClassOneOvertakes", "SJ", "S8KA", "S7", "S9", "", "SQ", 0, kN0, "SK"},
        // C's S0 over A's S9; with the table cards A holds S9 SJ, B
        // S7 SQ SA, C S8 S0: C's second card S0 is below SJ, so the
        // second-lowest card is the one caught: DK 2, DCl 2. C's S0 beats
        // B's S7 (POP, POC 1): B stays under C's card with S7.
        CatcherRow{"ThirdTargetClassTwoStaysUnder", "SJ", "S7QA", "S8", "S9", "", "S0", 0, kN0, "S7"}),
    RowName);

// Catcher B (seat C) to move.
class CatcherBRows : public ::testing::TestWithParam<CatcherRow> {};

TEST_P(CatcherBRows, PlaysTheRuleCard) {
  const CatcherRow& r = GetParam();
  EXPECT_EQ(ChosenCard(CatcherRecord(r, 'C'), r.noise.draws), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CatcherBRows,
    ::testing::Values(
        // Lead at noise 2, the mirror of catcher A's hands: the plan sets
        // aside S9 and D8, the spade target (DK 2, DCl 2, DR 1) is not
        // strong: +200. Diamonds, which B lacks, get +800 at any noise
        // (catcher A would score 300 and go on): the lowest diamond.
        CatcherRow{"LeadVoidOtherFullAtAnyNoise", "S98 D87", "C78 H78", "S7J D0J", "", "", "", 0, kN2, "D0"},
        // Spades: A's S9 over C's S7, under B's SJ (NG 1); B's voids in
        // diamonds and hearts make it good (CA 3 counts the void hearts):
        // DK 2, risk 500, and the hearts are marked as a shed suit.
        // Diamonds: D8 over C's D7, risk 200. Spades have CA > 1: target,
        // and with CA 3 nothing is set aside. Noise 2: spades +200 (NG 1,
        // not strong); diamonds (oc 0) +800; hearts, A void but a shed
        // suit with CA 3: +200, then B void: +800, 1000. Lowest heart.
        CatcherRow{"LeadShedSuitScoresUnderNoise", "S9QKA D8", "SJ C78", "S7 D7 H78", "", "", "", 0, kN2, "H7"},
        // Second hand, B led a heart and C is void. Spades: A's S9 over
        // B's S7, under C's SJ (PG 1), made good by C's void in diamonds:
        // DK 1, risk 200; diamonds risk 200 too, pool sum 0 picks spades.
        // PG of the target set and void in the led suit: C's top spade.
        CatcherRow{"SecondVoidPrevGapTopOfTarget", "S9 D8", "S7 D7", "SJ C7", "", "H7", "", 0, kN0, "SJ"},
        // Second hand in the target: with B's S7 counted A's S9 SJ face
        // B's S7 S0 and C's S8 SQ SA; C's SQ beats SJ, so the first round
        // decides: S9 over both lowest cards, DK 3, DCl 1. Class 1 plays
        // the second-lowest spade.
        CatcherRow{"SecondTargetClassOne", "S9J", "S0", "S8QA", "", "S7", "", 0, kN0, "SQ"},
        // Third hand, void in the led heart, no dangerous suit (A's cards
        // lie under the catchers'). Base discard scores: spades dc 1, mc 2,
        // oc 1: 200, no extra as oc is not below dc; diamonds dc 2, mc 2,
        // oc 1: 200 + 100. The top diamond goes.
        CatcherRow{"ThirdVoidBaseDiscard", "S7 D78", "S8 D9", "S90 D0J", "H7", "H8", "", 0, kN0, "DJ"}),
    RowName);

// ---- All-pass play ----------------------------------------------------------

struct AllPassRow {
  const char* name;
  const char *a, *b, *c;     // A moves
  const char *ta, *tb, *tc;  // table cards by seat
  const char* talon;         // the talon card leading the trick, or ""
  int32_t goraA, goraC;      // the pool tie-break is A's mountain plus twice C's
  Noise noise;
  const char* expected;
};

class AllPassRows : public ::testing::TestWithParam<AllPassRow> {};

TEST_P(AllPassRows, PlaysTheRuleCard) {
  const AllPassRow& r = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, 'N', kContractAllPass);
  rec.Declarer = 0;
  rec.Roles[0] = rec.Roles[1] = rec.Roles[2] = kRolePasser;
  rec.Levels[0] = rec.Levels[1] = rec.Levels[2] = r.noise.level;
  rec.TrickNo = *r.talon ? 1 : 5;
  rec.Mover = 'A';
  rec.ScoreSummary[0].Gora = r.goraA;
  rec.ScoreSummary[2].Gora = r.goraC;
  SetTable(rec, r.ta, r.tb, r.tc);
  if (*r.talon) rec.TalonLead = rec.Talon[0] = rec.Discard[0] = TextCardOf(r.talon);
  EXPECT_EQ(ChosenCard(rec, r.noise.draws), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AllPassRows,
    ::testing::Values(
        // Second hand under a card higher than all of A's spades: the top.
        AllPassRow{"SecondUnderHigherLeadTop", "S79 D8", "S8 D7", "D9", "", "", "SK", "", 0, 0, kN0, "S9"},
        // Second hand, one spade out (B's S8). A keeps S7 under both C's S9
        // and S8 but only one card under the higher: no. Pool term 0, even:
        // the lowest.
        AllPassRow{"SecondOneOutEvenPoolLowest", "S70J D8", "S8 D9 H7", "D0 H8", "", "", "S9", "", 0, 0, kN0, "S7"},
        // The same with A's mountain 1 and C's -1: 1 - 2 = -1, odd: the
        // second-lowest.
        AllPassRow{"SecondOneOutOddPoolSecond", "S70J D8", "S8 D9 H7", "D0 H8", "", "", "S9", "", 1, -1, kN0, "S0"},
        // Odd pool term again, but noise 3 overrides: the highest card
        // under C's S9.
        AllPassRow{"SecondNoiseStaysUnderLead", "S70J D8", "S8 D9 H7", "D0 H8", "", "", "S9", "", 1, -1, kN3, "S7"},
        // Void in the led heart. Spades S7 SK against S8 S9: ducking, A
        // loses the first round and takes the second: a two-card suit
        // caught in round 2 scores 1500. The lone DA against D7 takes its
        // round: 1000. The king goes.
        AllPassRow{"DiscardTwoCardSuitCaughtSecond", "S7K DA", "S8 D7", "S9", "", "", "H7", "", 0, 0, kN0, "SK"},
        // First after the talon's S8: B's S0 and C's SQ (and the talon's
        // copy) are out; played out from the top A's S7 loses round one to
        // the queen, so A does not win it: the second-lowest spade.
        AllPassRow{"AfterTalonSecondLowest", "S79J D8", "S0 D7", "SQ D9", "", "", "", "S8", 0, 0, kN0, "S9"}),
    [](const ::testing::TestParamInfo<AllPassRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::ai
