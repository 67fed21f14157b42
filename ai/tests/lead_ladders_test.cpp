// Lead ladders and scoring edge cases of the card choosers, on small
// positions worked out by hand from the choosers' rules. Where a row needs
// the rules at noise 0 or 1 the record says trick 10: the look-ahead then
// has no trick left to search and the position rules alone decide.
#include <gtest/gtest.h>

#include <array>

#include "ai/misere_catch.h"
#include "ai/tests/play_fixture.h"

namespace zolvane::ai {
namespace {

using namespace testing;

// ---- Open defence -----------------------------------------------------------

// A declares; C is the open passer, so both defenders play open.
struct OpenRow {
  const char* name;
  const char *a, *b, *c;
  const char* ta;  // the declarer's lead, or ""
  char trump;
  char mover;
  Noise noise;
  const char* expected;
};

class OpenDefenceRows : public ::testing::TestWithParam<OpenRow> {};

TEST_P(OpenDefenceRows, PlaysTheRuleCard) {
  const OpenRow& r = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, r.trump);
  rec.TrickNo = 10;
  rec.Mover = r.mover;
  rec.Roles[2] = kRoleOpenPasser;
  rec.Levels[1] = rec.Levels[2] = r.noise.level;
  SetTable(rec, r.ta, "", "");
  EXPECT_EQ(ChosenCard(rec, r.noise.draws), r.expected);
}

INSTANTIATE_TEST_SUITE_P(TrumpLead, OpenDefenceRows,
                         ::testing::Values(
                             // B (behind) holds SA over the declarer's single S7: the defence wins
                             // every trump round (DefTricks = MoverCount = DeclarerCount), +1000
                             // behind at any noise. Diamonds, which the declarer lacks, score
                             // 50 + 200 at N = 2.
                             OpenRow{"TrumpsAllWonBehind", "S7 HA", "SA D7", "H8 C8", "", 'S', 'B', kN2, "SA"},
                             // The same holding ahead of the declarer (C) is worth only +100 at
                             // N >= 2: the declarer-void diamonds (50 + 300) go first ...
                             OpenRow{"TrumpsAllWonAheadNoise", "S7 HA", "H8 C8", "SA D7", "", 'S', 'C', kN2, "D7"},
                             // ... and +1000 at N < 2, over the diamonds' 50 + 500.
                             OpenRow{"TrumpsAllWonAheadQuiet", "S7 HA", "H8 C8", "SA D7", "", 'S', 'C', kN0, "SA"},
                             // Diamonds score 50 + 50 + 500 (declarer void, both plays agree),
                             // hearts 50 + 50 (the declarer's ace wins). The declarer is void in
                             // the chosen suit but holds a trump: the lowest for N < 2 ...
                             OpenRow{"DeclarerVoidRuffsQuiet", "S7 HA9", "DK8 H8", "D7 C97", "", 'S', 'B', kN0, "D8"},
                             // ... the highest for N >= 2 (diamonds 50 + 200, hearts 50).
                             OpenRow{"DeclarerVoidRuffsNoise", "S7 HA9", "DK8 H8", "D7 C97", "", 'S', 'B', kN2, "DK"},
                             // C alone holds no suit but starts 100 stronger; its HA beats both
                             // B's low heart and the declarer's king, and both ways of playing
                             // hearts give the defence one round: +100 of the partner's strength.
                             // The partner can win the suit: B leads low under N < 2 ...
                             OpenRow{"PartnerWinsLeadLow", "S7 HK", "H87", "HA S8", "", 'S', 'B', kN0, "H7"},
                             // ... and high once noise takes over.
                             OpenRow{"PartnerWinsLeadHighNoise", "S7 HK", "H87", "HA S8", "", 'S', 'B', kN2, "H8"}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    DiscardScore, OpenDefenceRows,
    ::testing::Values(
        // The declarer leads a heart, B is void and there are no trumps: B
        // discards. Spades (B: K98 against the declarer's Q7 and C's AJ):
        // the suit test holds (+400), then MoverCount 3 > DeclarerCount 2
        // with Count1 = 1 (B's club ace takes the first club round) and
        // Sum = 2 (B's two diamonds, which the declarer lacks): the score is
        // SET to (3 - 2) * 200 + 300 = 500, the +400 lost. Diamonds: two
        // cards, no round won, Count1 and Sum both non-zero: +600. Clubs:
        // B's ace wins the round the declarer leads: 0. Diamonds go.
        OpenRow{"RuleFiveReplaces", "SQ7 C7 HKQ", "SK98 CA D98", "SAJ H90 DJ7", "HA", 'N', 'B', kN0, "D8"},
        // One diamond only: Sum = 1, so spades add +300 to the +400 (700);
        // the lone diamond, which the declarer lacks, scores just +100 with
        // Count1 set and Sum <= 1. The low spade goes.
        OpenRow{"RuleFiveAddsWhenSumSmall", "SQ7 C7 HK", "SK98 CA D8", "SAJ H90 D7", "HA", 'N', 'B', kN0, "S8"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Closed defence: the lead ---------------------------------------------

struct ClosedLeadRow {
  const char* name;
  const char *a, *b, *c;
  char trump;
  char mover;
  Noise noise;
  const char* expected;
};

class ClosedLeadRows : public ::testing::TestWithParam<ClosedLeadRow> {};

TEST_P(ClosedLeadRows, LeadsTheRuleCard) {
  const ClosedLeadRow& r = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, r.trump);
  rec.TrickNo = 8;
  rec.Mover = r.mover;
  rec.Roles[2] = kRolePasser;
  rec.Levels[1] = rec.Levels[2] = r.noise.level;
  EXPECT_EQ(ChosenCard(rec, r.noise.draws), r.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ClosedLeadRows,
                         ::testing::Values(
                             // Behind (B), spades trump: B's SA wins the only outstanding trump
                             // both ways, but the +1000 for leading such trumps needs N > 1; at
                             // N = 0 the ace scores 0 + 1000 + 80 and the club that nobody else
                             // holds +400 + 1000 + 10.
                             ClosedLeadRow{"BehindSafeClubFirst", "S7 H7", "SA C7", "H8 D8", 'S', 'B', kN0, "C7"},
                             // N = 2: the trump ace gains +1000 and leads.
                             ClosedLeadRow{"BehindTrumpsWithNoise", "S7 H7", "SA C7", "H8 D8", 'S', 'B', kN2, "SA"},
                             // Behind, a suit B holds but does not win (DT 0) in trumps at N < 2
                             // is -600; with no trump B holds only the spade king against the
                             // outstanding ace: the hearts, B's own (+400), lead.
                             ClosedLeadRow{"BehindNoTrumpOwnSuit", "SA C7", "SK H7", "D8 C8", 'N', 'B', kN0, "H7"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Misère player: the lead ----------------------------------------------

TDealRecord MisereLeadRecord(const char* a, const char* b, const char* c, int32_t trick) {
  TDealRecord rec = GameRecord(a, b, c, 'N', kContractMisere);
  rec.Roles[0] = kRoleMisere;
  rec.Roles[1] = rec.Roles[2] = kRolePasser;
  rec.TrickNo = trick;
  rec.Mover = 'A';
  rec.Levels[0] = rec.Levels[1] = rec.Levels[2] = 1;
  return rec;
}

struct MisereLeadRow {
  const char* name;
  const char *a, *b, *c;
  int32_t trick;
  const char* expected;
};

class MisereLeadRows : public ::testing::TestWithParam<MisereLeadRow> {};

TEST_P(MisereLeadRows, LeadsTheRuleCard) {
  const MisereLeadRow& r = GetParam();
  EXPECT_EQ(ChosenCard(MisereLeadRecord(r.a, r.b, r.c, r.trick)), r.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, MisereLeadRows,
                         ::testing::Values(
                             // First lead, judged against the pooled outstanding cards. Spades
                             // 87 under 9 and A: no round taken, +700. The lone H7 under 8 and 9:
                             // no round taken, +700, and as a single card that loses the first
                             // round +400 more (1100). Diamonds, nobody else's: 0. Hearts.
                             MisereLeadRow{"FirstLeadSingletonAdds", "S87 H7 DAK", "S9 H8 C789", "SA H9 CJQK", 1, "H7"},
                             // A suit nobody else holds scores 0 on the first lead, still above a
                             // suit the player lacks (-100).
                             MisereLeadRow{"FirstLeadAloneInSuit", "SA8", "H8 C7", "H9 C8", 1, "S8"},
                             // Later leads see the catchers: spades and hearts both take no round
                             // (+700 each), the lower suit code wins; the reference card is the
                             // higher of the catchers' lowest spades (the ace), so the highest
                             // spade below it goes.
                             MisereLeadRow{"LaterLeadBelowReference", "S87 H7 DAK", "S9 H8 C789", "SA H9 CJQK", 2,
                                           "S8"},
                             // Later lead with only a suit nobody else holds: -50, above the
                             // voids' -100; no catcher card to stay below: the lowest.
                             MisereLeadRow{"LaterLeadNoReference", "DAK7", "S8 H9 C7", "S9 HJ C8", 2, "D7"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Misère catchers: the target by the pool sheet -------------------------

struct RotationRow {
  const char* name;
  std::array<int, 5> risk;  // index 1..4
  int32_t goraSum;
  int expected;
};

class TargetRotation : public ::testing::TestWithParam<RotationRow> {};

TEST_P(TargetRotation, PicksTheNearestRiskySuit) {
  const RotationRow& r = GetParam();
  EXPECT_EQ(TargetByPoolSum(r.risk, r.goraSum), r.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, TargetRotation,
                         ::testing::Values(
                             // Sum 0: start 1, suit 1 risky: taken at distance 0.
                             RotationRow{"StartSuitItself", {0, 5, 0, 0, 3}, 0, 1},
                             // Sum 1: start 2, not risky; distance 1 tries 3 before 1.
                             RotationRow{"HigherSuitFirstOnEqualDistance", {0, 5, 0, 4, 0}, 1, 3},
                             // Sum 6: start 3; 4 and 2 not risky; distance 2: 5 is off the end,
                             // then 1.
                             RotationRow{"DistanceTwoDownwards", {0, 5, 0, 0, 0}, 6, 1},
                             // Start 1 never reaches suit 4 (distance 3).
                             RotationRow{"StartOneNeverTriesFour", {0, 0, 0, 0, 7}, 4, 0},
                             // Start 4 never reaches suit 1.
                             RotationRow{"StartFourNeverTriesOne", {0, 7, 0, 0, 0}, 3, 0},
                             // Negative sums: the remainder is taken in 0..3, so -1 starts at 4.
                             RotationRow{"NegativeSumWrapsUp", {0, 0, 0, 2, 2}, -1, 4},
                             // -6: remainder 2, start 3.
                             RotationRow{"NegativeSumStartThree", {0, 1, 1, 1, 1}, -6, 3},
                             // A risk of 0 or below does not count.
                             RotationRow{"NonPositiveRiskSkipped", {0, 0, -5, 0, 9}, 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- All-pass: the lead ladder, both choosers -----------------------------

struct AllPassLeadRow {
  const char* name;
  const char *a, *b, *c;
  Noise noise;               // the closed chooser's noise
  const char* expected;      // closed chooser
  const char* expectedOpen;  // open chooser (level 0, no noise)
};

class AllPassLeadRows : public ::testing::TestWithParam<std::tuple<AllPassLeadRow, bool>> {};

TEST_P(AllPassLeadRows, LeadsTheRuleCard) {
  const auto& [r, open] = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, 'N', kContractAllPass);
  rec.Declarer = 0;
  rec.Roles[0] = rec.Roles[1] = rec.Roles[2] = kRolePasser;
  const int32_t level = open ? 0 : r.noise.level;
  rec.Levels[0] = rec.Levels[1] = rec.Levels[2] = level;
  rec.TrickNo = 5;
  rec.Mover = 'A';
  EXPECT_EQ(ChosenCard(rec, open ? std::vector<int>{} : r.noise.draws), open ? r.expectedOpen : r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AllPassLeadRows,
    ::testing::Combine(::testing::Values(
                           // No suit of two: the second kind of ladder. The lone S7 under
                           // two outstanding spades loses the round: 100 + 300; the DA
                           // that nobody else holds scores 0 without noise. Open, the S7
                           // scores 400 the same way (single, loses the round), and with
                           // no winning round it goes under the higher catcher's card.
                           AllPassLeadRow{"SingleLoserFirst", "S7 DA", "S8 H7", "S9 H8", kN0, "S7", "S7"},
                           // With noise 2 the ace nobody else can follow scores 700 + 300
                           // and is led: the trick is given away on purpose.
                           AllPassLeadRow{"NoiseLeadsTheLoneAce", "S7 DA", "S8 H7", "S9 H8", kN2, "DA", "S7"}),
                       ::testing::Values(false, true)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_open" : "_closed");
    });

}  // namespace
}  // namespace zolvane::ai
