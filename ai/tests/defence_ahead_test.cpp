// The closed defender ahead of the declarer: A declares, B (after A) whists,
// C (before A) passes and plays closed. C leads, plays second after its
// partner's lead (the declarer plays after it) or third after the declarer's
// lead and the partner's card. Each expected card is worked out by hand from
// the chooser's rules; the comment above a row says how.
//
// Terms: mc is C's count of a suit, tot C's count plus the cards C cannot
// see, DW / DW2 the round winners when C leads the suit from the top / when
// the others lead it. Noise: level 1 draws nothing (N 0); levels 3 and 4
// draw r, then N = draw mod level.
#include <gtest/gtest.h>

#include "ai/tests/play_fixture.h"

namespace zolvane::ai {
namespace {

using namespace testing;

struct AheadRow {
  const char* name;
  const char *a, *b, *c;  // hands after the table cards left them
  const char *ta, *tb;    // the declarer's and the partner's table cards, or ""
  char trump;
  Noise noise;
  const char* discard;  // a discard of the declarer, or ""
  const char* expected;
};

class ClosedDefenceAhead : public ::testing::TestWithParam<AheadRow> {};

TEST_P(ClosedDefenceAhead, PlaysTheRuleCard) {
  const AheadRow& r = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, r.trump);
  rec.TrickNo = 8;
  rec.Mover = 'C';
  rec.Roles[2] = kRolePasser;
  rec.Levels[1] = rec.Levels[2] = r.noise.level;
  SetTable(rec, r.ta, r.tb, "");
  if (*r.discard) rec.Discard[0] = TextCardOf(r.discard);
  size_t used = 0;
  EXPECT_EQ(ChosenCard(rec, r.noise.draws, &used), r.expected);
  EXPECT_EQ(used, r.noise.draws.size());
}

INSTANTIATE_TEST_SUITE_P(Lead, ClosedDefenceAhead,
                         ::testing::Values(
                             // One position, three ways. C holds SA H9 against the declarer's
                             // SK HA and the partner's S7 HK. The open classifier marks the SA
                             // as winning (the declarer's king falls under it): 1000 + 80 + 180.
                             // The H9 has no mark: 1000 - 30. In no trump the suit bonuses stay
                             // 0, so the ace goes.
                             AheadRow{"NoTrumpByAttributesOnly", "SK HA", "S7 HK", "SA H9", "", "", 'N', kN0, "", "SA"},
                             // Spades trump, N = 0: the lone H9 loses its round and ranks below
                             // the queen, +500 (1470); the trump ace gets nothing at N < 2
                             // (1260). The heart goes.
                             AheadRow{"SingleLowSideCardQuiet", "SK HA", "S7 HK", "SA H9", "", "", 'S', kN0, "", "H9"},
                             // N = 2: the trump ace wins the only trump round both ways, +1000
                             // (2260), and leads.
                             AheadRow{"TrumpAceWithNoise", "SK HA", "S7 HK", "SA H9", "", "", 'S', kN2, "", "SA"}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    SecondHand, ClosedDefenceAhead,
    ::testing::Values(
        // B leads H9. The outstanding hearts are listed A's first, then B's:
        // HA, HQ. Scanning from the end the first card at least as high as
        // the nine is B's HQ; C's top HK is as high: the king.
        AheadRow{"ScanFindsThePartnersQueen", "HA C7 S7", "HQ D7", "HK8 D8", "", "H9", 'S', kN0, "", "HK"},
        // The same two hearts the other way round (A HQ, B HA): the scan
        // meets B's ace first, the king is lower: the lowest heart.
        AheadRow{"ScanFindsThePartnersAce", "HQ C7 S7", "HA D7", "HK8 D8", "", "H9", 'S', kN0, "", "H8"},
        // With noise 2 the list is not looked at: some heart of C beats the
        // nine, so its highest goes.
        AheadRow{"NoiseTopWhenItBeats", "HQ C7 S7", "HA D7", "HK8 D8", "", "H9", 'S', kN2, "", "HK"},
        // B leads HJ and only A's H7 is out: no outstanding card reaches the
        // jack, so the lowest heart goes although the ace would win.
        AheadRow{"NothingOutstandingAboveLead", "H7 C7 S7", "D7 D9", "HA8 D8", "", "HJ", 'S', kN0, "", "H8"},
        // The same with the declarer's discarded HQ: it counts among the
        // cards the declarer may hold (A: HQ, H7). The scan finds the queen;
        // the ace is as high: the ace.
        AheadRow{"DiscardCountsOutstanding", "H7 C7 S7", "D7 D9", "HA8 D8", "", "HJ", 'S', kN0, "HQ", "HA"},
        // Hearts trump, B leads D8. A holds D9 and discarded DK, which is
        // live both in A's hand and in the discard field: it is listed once,
        // at its later place (D9, DK), so the scan from the end meets the
        // king first. The queen is lower: the lowest diamond.
        AheadRow{"DiscardMetFirstAtTheEnd", "D9 S7 C7", "S8 C8", "DQ7 S9", "", "D8", 'H', kN0, "DK", "D7"},
        // Void in the led heart: the trump row has C's ace winning the first
        // round over A's S8, so the highest trump.
        AheadRow{"VoidTopTrumpWhenItWins", "S8 HA C7", "D7 D9", "SA7 D8", "", "H9", 'S', kN0, "", "SA"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    ThirdHand, ClosedDefenceAhead,
    ::testing::Values(
        // A leads H9, B's HQ holds the trick; N < 2: the lowest heart, no
        // overtaking.
        AheadRow{"PartnerWinsFollowLow", "SA C7", "D7 D8", "HK7 S8", "H9", "HQ", 'S', kN0, "", "H7"},
        // N = 2: the cheapest heart over the partner's queen, the king.
        AheadRow{"PartnerWinsNoiseOvertakes", "SA C7", "D7 D8", "HK7 S8", "H9", "HQ", 'S', kN2, "", "HK"},
        // Void in hearts with the partner winning and N < 2: the lowest
        // trump all the same.
        AheadRow{"PartnerWinsVoidStillRuffs", "SA C7", "D7 D8", "S98 C8", "H9", "HQ", 'S', kN0, "", "S8"},
        // The declarer's HQ holds over B's H8; N = 3: the highest heart, not
        // the cheapest winner (the king).
        AheadRow{"DeclarerWinsNoise3Top", "SA C7", "D7 D8", "HAK7", "HQ", "H8", 'S', kN3, "", "HA"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Discard, ClosedDefenceAhead,
    ::testing::Values(
        // No trump, B leads H8, C is void. Spades SA8 against SK, S9: the
        // eight loses the last round the others lead, 2 * 100 + 400 = 600.
        // Diamonds D97 against D8: C takes both rounds, 2 * 50 = 100.
        // Cards: S8 600 + 980, SA 600 + 920, D7 100 + 990, D9 100 + 970.
        // The spade eight goes, not the lower D7.
        AheadRow{"ThrowsFromTheLosingSuit", "SK D8 HA C7", "S9 C8 C9", "SA8 D97", "", "H8", 'N', kN0, "", "S8"},
        // Spades trump, A's HQ holds over B's H7, C holds neither hearts
        // nor trumps. Clubs: the C8 loses to CK, 100 + 400; diamonds D97
        // against D8 take both rounds, 100. C8 500 + 980 beats D7 100 + 990.
        AheadRow{"ThirdHandNoTrumpDiscards", "CK D8 S7", "C7 S8 H8", "D97 C8", "HQ", "H7", 'S', kN0, "", "C8"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::ai
