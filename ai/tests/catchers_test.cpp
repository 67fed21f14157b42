// The misère catchers' and the all-pass players' card choice, and the open
// defenders' look-ahead, on small positions, each expected card worked out
// by hand from the choosers' rules.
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

// ---- Misère catchers: the side-suit tables and the overtake tallies --------
//
// The target in these rows is spades. In the lead rows the misère player's
// low spade lies over the spades of one catcher only (the other is void):
// NG 0, PG 0, CA 1 or 3, DR 1, and with two or more spades against two DCl
// 1; the danger kind is the one of the catcher that holds them (DK 1 when
// B holds them, DK 2 when C does), so the side suits are scored by the
// mover's own table. Diamonds carry both flags (B's highest over C's
// lowest and C's highest over B's lowest), hearts only the flag of the
// seat with the higher heart. The void catcher's spades carry no flag.

INSTANTIATE_TEST_SUITE_P(
    SideSuitTables, CatcherARows,
    ::testing::Values(
        // Level 0, N 0: B's S7 S8 under A's S9 S0, C void: strong target,
        // +900. NOC counts diamonds only (1), POC diamonds and hearts (2).
        // Diamonds: B's flag set, a = 1, C's flag set, b = 2, and all three
        // hold two: the score becomes 1300, above the target. B's hearts:
        // flag clear with a = 1 and b = 2: nothing; clubs (B void) -100.
        // The card: POC 2 rules out the first case, NOC 1 gives class 2
        // (both flags set, but all three are long): the lowest diamond.
        CatcherRow{"LeadAllThreeLongBecomes1300", "S90 D90 H9", "S78 D7K H7", "D8A H8 C7", "", "", "", 0, kOpen, "D7"},
        // The misère player holds one diamond: not all long, +400 only, and
        // the strong target's 900 leads; class 1: the second-lowest spade.
        CatcherRow{"LeadOneShortAdds400", "S90 D9 H9", "S78 D7K H7", "D8A H8 C7", "", "", "", 0, kOpen, "S8"}),
    RowName);

INSTANTIATE_TEST_SUITE_P(
    SideSuitTables, CatcherBRows,
    ::testing::Values(
        // Level 3, N 2. C's S7 S8 under A's S9 S0 SJ SQ, B void: DK 2, CA 3,
        // risk 500, and with CA above 2 nothing is set aside. Strong target
        // at N 2: +400. POC counts diamonds (1), NOC diamonds and hearts
        // (2). Diamonds: C's flag set, a = 1, B's flag set, b = 2, all
        // three hold two: +500, above the target. The card: NOC 2 rules out
        // the first case, POC 1 with all three long gives class 2: the
        // lowest diamond.
        CatcherRow{"LeadAllThreeLongAdds500", "S90JQ D90 H9", "D7K H8", "S78 D8A H7", "", "", "", 0, kN2, "D8"},
        // One diamond for the misère player: +400, level with the target;
        // the lower suit code wins and the target's class 1 leads the
        // second-lowest spade.
        CatcherRow{"LeadOneShortAdds400TiesTarget", "S90JQ D9 H9", "D7K H8", "S78 D8A H7", "", "", "", 0, kN2, "S8"}),
    RowName);

// The tallies: the target is A's lone S9 under B's S7 SA and C's S8 SK
// (both catchers can stay under it: DK 3, so neither catcher's special
// rule applies), which sets both flags of spades. The led diamonds carry
// one flag; a suit A holds where only one catcher does adds 50 to the
// tally of the catcher who has to lead it.
INSTANTIATE_TEST_SUITE_P(Tallies, CatcherARows,
                         ::testing::Values(
                             // Third hand: C's DQ over A's D9. With both counted, diamonds carry
                             // C's flag only (B's DJ is under C's queen), and A's D9 lies under
                             // B's D8 with C unable to duck: risk 0. Clubs, held by A and C
                             // only, risk 200 like spades; the lower suit is the target. B's
                             // tally: spades 50 + clubs 50 = 100; C's: spades 50 + diamonds 50 =
                             // 100. Equal tallies play the second-lowest diamond, not the
                             // highest under the queen (DJ).
                             CatcherRow{"ThirdEqualTalliesSecondLowest", "S9 C9", "S7A D78J", "S8K C7", "D9", "", "DQ",
                                        0, kOpen, "D8"}),
                         RowName);

INSTANTIATE_TEST_SUITE_P(Tallies, CatcherBRows,
                         ::testing::Values(
                             // Second hand: B led DJ; A's D7 lies under everything (risk 0).
                             // Diamonds carry B's flag only (C's D0 is under the jack). Clubs
                             // and hearts, held by A and B only, count for C's own tally: C's
                             // tally 50 (spades) + 50 + 50 = 150 against B's 50 (spades) + 50
                             // (diamonds) = 100. C's tally leads: the highest diamond under the
                             // jack, D0, not the second-lowest (D9).
                             CatcherRow{"SecondOwnTallyLeadsStaysUnder", "S9 D7 C9 H9", "S7A C7 H7", "S8K D890", "",
                                        "DJ", "", 0, kOpen, "D0"}),
                         RowName);

// ---- All-pass play, the open chooser: second hand and the discard ----------
//
// Level 0. In the open rows the second pass lets the others play first:
// the lower of B and C gives up its highest card still under the other's,
// and A throws its top card at each round below the smaller of its own
// count and the longer count of the other two, less one, in which its card
// loses anyway. The play rows count the cards on the table as held, the
// discard rows do not.

INSTANTIATE_TEST_SUITE_P(
    OpenSecondHand, AllPassRows,
    ::testing::Values(
        // C led S0 against A's S7 S9 SJ and B's S8 SQ SK. Second pass, the
        // throwing bound is min(3, 3) - 1 = 2: round 1 A's S7 loses to the
        // ten, so the jack goes there and wins (DW0 = A); round 2 the S7
        // again loses (queen), the nine goes under it. DT 1; the first pass
        // gives A no second round, no second-round flag. A wins round 1:
        // the lowest spade. (Bounded by the shorter count, 1, nothing is
        // thrown, DT 0, and the card would be the highest under the ten, S9.)
        AllPassRow{"OpenSecondThrowBoundLongerCount", "S79J", "S8QK", "D7", "", "", "S0", "", 0, 0, kOpen, "S7"},
        // B void in spades, C led S8 holding S0 SQ. First pass: C sheds the
        // queen in round 1, A takes rounds 2 and 3. Second pass: A takes
        // round 1 with the jack and loses rounds 2, 3: second-round flag
        // set, and with B void the second-lowest spade.
        AllPassRow{"OpenSecondRoundFlagVoidSeat", "S79J", "D7 H7", "S0Q D8", "", "", "S8", "", 0, 0, kOpen, "S9"},
        // C led S9, B holds only SQ and has to play it: the card to stay
        // under is the queen, not C's nine. A takes no round in the second
        // pass (DT 0): the highest spade under the queen.
        AllPassRow{"OpenSecondUnderNextSeatsLowest", "S8J", "SQ", "D7", "", "", "S9", "", 0, 0, kOpen, "SJ"}),
    [](const ::testing::TestParamInfo<AllPassRow>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OpenDiscard, AllPassRows,
    ::testing::Values(
        // Void in the led heart. Spades S7 SK against B's S8 S9 and C's S0:
        // first pass loses round 1 to the ten and takes round 2; second
        // pass (B's nine goes under the ten) takes round 1 with the king
        // and loses round 2 to the eight: two cards, three out, flag set:
        // 1500. The lone DA over B's D7 takes its round: 1000. The king.
        AllPassRow{"OpenDiscardTwoCardFlagTop", "S7K DA", "S89 D7", "S0", "", "", "H7", "", 0, 0, kOpen, "SK"},
        // Clubs CA against C7 and C8: 1000 (both others hold clubs, and
        // 2 * 1 < 2 fails). DA against B's D7 D8, C void: 1000 + 200 (round
        // 1 taken) + 200 (a single card): 1400. Without the void-seat terms
        // the tie would go to clubs.
        AllPassRow{"OpenDiscardVoidSeatBonus", "CA DA", "C7 D78", "C8", "", "", "H8", "", 0, 0, kOpen, "DA"},
        // Third hand: B led C7, C threw S8. In the discard rows C's S8 is
        // not counted: A's SA has nothing out, 300; DA against D7 and D8,
        // 1000. Counted, the spade would score 1000 too and win the tie.
        AllPassRow{"OpenDiscardTableCardNotCounted", "SA DA", "D7", "D8", "", "C7", "S8", "", 0, 0, kOpen, "DA"}),
    [](const ::testing::TestParamInfo<AllPassRow>& info) { return std::string(info.param.name); });

// ---- Open defence: the look-ahead before the position rules ----------------
//
// A declares no trump at trick 8 (three cards each), C's hand lies open.
// At noise 0 the look-ahead is asked for six tricks and at noise 1 for two;
// from trick 8 both come down to two tricks, and with two cards already on
// the table a line runs to the end of the deal. Only lines in which the
// defence takes every trick count; each is valued after each such trick by
// the declarer's sure tricks left: (12 - top tricks) * 100, plus 50 while
// it has no ducking trick in any suit. The best line must beat the root's
// own value (SA SQ against S7 S8: two top tricks, 1050).

struct SearchRow {
  const char* name;
  const char *a, *b, *c;     // hands without the cards on the table
  const char *ta, *tb, *tc;  // table cards
  char mover;
  Noise noise;
  const char* expected;
};

class OpenDefenceSearch : public ::testing::TestWithParam<SearchRow> {};

TEST_P(OpenDefenceSearch, PlaysTheSearchedCard) {
  const SearchRow& r = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, 'N');
  rec.TrickNo = 8;
  rec.Mover = r.mover;
  rec.Roles[2] = kRoleOpenPasser;
  rec.Levels[1] = rec.Levels[2] = r.noise.level;
  SetTable(rec, r.ta, r.tb, r.tc);
  size_t used = 0;
  EXPECT_EQ(ChosenCard(rec, r.noise.draws, &used), r.expected);
  EXPECT_EQ(used, r.noise.draws.size());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OpenDefenceSearch,
    ::testing::Values(
        // A led D7, B's D0 holds the trick, C (ahead of the declarer) holds
        // DJ D8 HA. The position rules, partner winning at N < 2, play the
        // lowest diamond, D8, and A takes both spade tricks. The search
        // overtakes: DJ wins, C leads D8 (A, void, throws SA: 1150), then
        // HA (A throws SQ: no top trick left, 1250). D8 touches DJ once the
        // ten is on the table and is not tried apart.
        SearchRow{"AheadOvertakesPartnerN0", "SAQ", "S78", "D8J HA", "D7", "D0", "", 'C', kN0, "DJ"},
        // N 1: the two-trick look-ahead finds the same line.
        SearchRow{"AheadOvertakesPartnerN1", "SAQ", "S78", "D8J HA", "D7", "D0", "", 'C', kN1, "DJ"},
        // Behind the declarer: C led D0, A played D7, B holds DJ D8 HA.
        // B's lone heart makes it as strong as C (100 each), so the rules
        // do not overtake the partner: D8. The search plays DJ, then D8
        // and HA, A throwing its spades.
        SearchRow{"BehindOvertakesPartnerN0", "SAQ", "DJ8 HA", "S78", "D7", "", "D0", 'B', kN0, "DJ"}),
    [](const ::testing::TestParamInfo<SearchRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::ai
