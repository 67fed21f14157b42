// The card-choice dispatcher, the declarer's card and the forecast.
#include <gtest/gtest.h>

#include <random>

#include "ai/cards.h"
#include "ai/choosers.h"
#include "ai/engine.h"
#include "ai/tests/deal_builder.h"
#include "ai/tests/scripted_rand.h"

namespace zolvane::ai {
namespace {

using testing::GameRecord;
using testing::TextCardOf;
using Kind = CardChooserKind;

// ---- Dispatcher ------------------------------------------------------------

struct PlanRow {
  const char* name;
  std::array<int32_t, 3> roles, levels;
  int mover, declarer, dealer, trick, ruleBits, contract;
  Kind kind;
  std::array<int32_t, 3> callLevels;
  bool discardsLive;
};

class Dispatch : public ::testing::TestWithParam<PlanRow> {};

TEST_P(Dispatch, SelectsTheChooser) {
  const PlanRow& r = GetParam();
  AIState st;
  st.Roles = r.roles;
  st.Levels = r.levels;
  st.Mover = static_cast<uint8_t>(r.mover);
  st.Declarer = r.declarer;
  st.Dealer = r.dealer;
  st.TrickNo = r.trick;
  st.RuleBits = r.ruleBits;
  st.Contract = r.contract;
  CardPlan plan = SelectChooser(st);
  EXPECT_EQ(plan.Kind, r.kind);
  EXPECT_EQ(plan.Levels, r.callLevels);
  EXPECT_EQ(plan.DiscardsLive, r.discardsLive);
  EXPECT_EQ(plan.FirstLeadHidden, r.kind == Kind::MisereDeclarer);
}

constexpr int kOpen = 0x80;  // first lead with the hands open

INSTANTIATE_TEST_SUITE_P(
    Rows, Dispatch,
    // clang-format off
    ::testing::Values(
        PlanRow{"level0_declarer_always_open", {1, 2, 3}, {0, 5, 5}, 1, 1, 3, 1, 0, 5, Kind::DeclarerOpen, {0, 5, 5}, false},
        PlanRow{"level2_declarer_closed", {1, 2, 3}, {2, 5, 5}, 1, 1, 3, 1, kOpen, 5, Kind::DeclarerClosed, {2, 5, 5}, false},
        PlanRow{"open_hand_first_lead_hidden", {1, 2, 4}, {2, 5, 5}, 1, 1, 3, 1, 0, 5, Kind::DeclarerClosed, {2, 5, 5}, false},
        PlanRow{"open_hand_first_lead_open", {1, 2, 4}, {2, 5, 5}, 1, 1, 3, 1, kOpen, 5, Kind::DeclarerOpen, {2, 5, 5}, false},
        PlanRow{"open_hand_later_trick", {1, 2, 4}, {2, 5, 5}, 1, 1, 3, 2, 0, 5, Kind::DeclarerOpen, {2, 5, 5}, false},
        PlanRow{"misere_player", {5, 3, 3}, {2, 4, 0}, 1, 1, 3, 1, kOpen, 12, Kind::MisereDeclarer, {2, 4, 0}, false},
        PlanRow{"catcher_before_misere", {5, 3, 3}, {2, 4, 0}, 3, 1, 3, 1, 0, 12, Kind::MisereCatcherB, {2, 0, 0}, false},
        PlanRow{"catcher_after_misere", {5, 3, 3}, {2, 4, 0}, 2, 1, 3, 1, 0, 12, Kind::MisereCatcherA, {2, 0, 0}, false},
        PlanRow{"allpass_level0", {3, 3, 3}, {0, 3, 5}, 1, 0, 3, 1, 0, 11, Kind::AllPassFull, {0, 3, 5}, false},
        PlanRow{"allpass_level3", {3, 3, 3}, {0, 3, 5}, 2, 0, 3, 1, 0, 11, Kind::AllPass, {0, 3, 5}, false},
        PlanRow{"open_passer_plays_at_whister_level", {1, 2, 4}, {2, 3, 5}, 3, 1, 3, 1, 0, 5, Kind::DefendOpenAhead, {2, 3, 3}, true},
        PlanRow{"whister_makes_both_its_level", {1, 2, 4}, {2, 3, 5}, 2, 1, 3, 1, 0, 5, Kind::DefendOpenBehind, {2, 3, 3}, true},
        PlanRow{"level0_whister_opens_its_partner", {1, 2, 3}, {2, 0, 5}, 3, 1, 3, 1, 0, 5, Kind::DefendOpenAhead, {2, 0, 0}, false},
        PlanRow{"closed_whister_sees_discards", {1, 2, 3}, {2, 2, 5}, 2, 1, 3, 1, 0, 5, Kind::DefendClosedBehind, {2, 2, 5}, true},
        PlanRow{"closed_level0_passer", {1, 2, 3}, {2, 2, 0}, 3, 1, 3, 1, 0, 5, Kind::DefendClosedAhead, {2, 2, 0}, false},
        PlanRow{"no_role", {1, 2, 0}, {2, 2, 0}, 3, 1, 3, 1, 0, 5, Kind::None, {2, 2, 0}, false}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dispatch, OverridesAreUndoneAfterTheCall) {
  // C passes openly for B at B's level with the discards live; whatever the
  // defender's chooser answers, the state must come back as it was.
  TDealRecord rec = GameRecord("SAKQ C7", "S70 C8", "S98 C9", 'S');
  rec.Roles[2] = 4;
  rec.Levels[0] = 2;
  rec.Levels[1] = 3;
  rec.Levels[2] = 5;
  rec.Mover = 'C';
  rec.Discard[0] = TextCardOf("DA");
  rec.Discard[1] = TextCardOf("D7");
  Engine engine;
  try {
    engine.ChooseAction(rec);
  } catch (const AiError& e) {
    EXPECT_EQ(e.Code(), ZAI_NOT_ANSWERED);
  }
  const AIState& st = engine.State();
  EXPECT_EQ(st.Levels, (std::array<int32_t, 3>{2, 3, 5}));
  for (const char* card : {"DA", "D7"}) {
    int slot = FindCard(st.HandOf(1), testing::Card(card));
    ASSERT_GE(slot, 0);
    EXPECT_FALSE(st.HandOf(1)[slot].Flags & kLive) << card;
  }
}

// ---- The declarer's card ---------------------------------------------------

// The program's own check: the card is a held card of the mover's hand and
// follows suit, else trumps, else anything.
bool LegalForTheProgram(const TDealRecord& before, const TCard& card) {
  int m = before.Mover - 'A';
  const TCard* led = nullptr;
  for (int s : {(m + 1) % 3, (m + 2) % 3})  // the seat after, else the seat before
    if (!led && (before.TrickCards[s].Flags & 1)) led = &before.TrickCards[s];
  bool held = false, hasLed = false, hasTrump = false;
  for (const TCard& c : before.Hands[m]) {
    if ((c.Flags & 3) != 3) continue;
    held |= c.Rank == card.Rank && c.Suit == card.Suit;
    if (led) hasLed |= c.Suit == led->Suit;
    hasTrump |= c.Suit == before.Trump;
  }
  if (!held) return false;
  if (!led) return true;
  if (hasLed) return card.Suit == led->Suit;
  if (hasTrump && before.Trump != 'N') return card.Suit == before.Trump;
  return true;
}

TEST(DeclarerCard, AlwaysLegalOverRandomDeals) {
  std::mt19937 rng(4242);
  Engine engine;
  int played = 0;
  for (int i = 0; i < 600; ++i) {
    int level = i % 6;
    TDealRecord rec = testing::RandomGameRecord(rng, level, i % 3);
    // Play some tricks off first so positions come from the whole deal.
    int cut = static_cast<int>(rng() % 8);
    for (int s = 0; s < 3; ++s)
      for (int k = 0; k < cut; ++k) {
        int slot = static_cast<int>(rng() % 10);
        if ((rec.Hands[s][slot].Flags & 3) == 3 && s != 0) rec.Hands[s][slot] = TCard{};
      }
    for (int k = 0; k < cut; ++k) rec.Hands[0][9 - k] = TCard{};
    rec.TrickNo = 1 + cut;
    TDealRecord before = rec;
    ASSERT_EQ(engine.ChooseAction(rec), 0);
    EXPECT_TRUE(LegalForTheProgram(before, rec.EngineCards[0]))
        << "deal " << i << " played " << rec.EngineCards[0].Rank << rec.EngineCards[0].Suit;
    ++played;
  }
  EXPECT_EQ(played, 600);
}

// Whole deals: the computer declarer against defenders that play the first
// card they may; every card the declarer plays passes the program's check.
TEST(DeclarerCard, LegalThroughWholeDeals) {
  std::mt19937 rng(8080);
  Engine engine;
  auto rankOf = [](char r) { return static_cast<int>(std::string_view("7890JQKA").find(r)); };
  for (int deal = 0; deal < 90; ++deal) {
    TDealRecord rec = testing::RandomGameRecord(rng, deal % 6, 0);
    rec.Dealer = "ABC"[rng() % 3];
    int leader = (rec.Dealer - 'A' + 1) % 3;
    for (int trick = 0; trick < 10; ++trick) {
      rec.TrickNo = trick + 1;
      for (TCard& c : rec.TrickCards) c = TCard{};
      for (int k = 0; k < 3; ++k) {
        int seat = (leader + k) % 3;
        rec.Mover = static_cast<char>('A' + seat);
        TCard card{};
        if (seat == 0) {
          ASSERT_EQ(engine.ChooseAction(rec), 0);
          card = rec.EngineCards[0];
          ASSERT_TRUE(LegalForTheProgram(rec, card)) << "deal " << deal << " trick " << trick;
        } else {
          for (const TCard& c : rec.Hands[seat])
            if ((c.Flags & 3) == 3 && LegalForTheProgram(rec, c)) {
              card = c;
              break;
            }
        }
        for (TCard& c : rec.Hands[seat])
          if ((c.Flags & 3) == 3 && c.Rank == card.Rank && c.Suit == card.Suit) c = TCard{};
        rec.TrickCards[seat] = card;
        rec.TrickCards[seat].Flags = 3;
      }
      int best = leader;
      for (int k = 1; k < 3; ++k) {
        const TCard& c = rec.TrickCards[(leader + k) % 3];
        const TCard& b = rec.TrickCards[best];
        bool beats = c.Suit == b.Suit ? rankOf(c.Rank) > rankOf(b.Rank) : c.Suit == rec.Trump;
        if (beats) best = (leader + k) % 3;
      }
      leader = best;
    }
  }
}

struct PlayRow {
  const char* name;
  const char *a, *b, *c;
  char trump;
  const char* tableB;  // the seat after the declarer
  const char* tableC;  // the seat before
  int level;
  const char* want;
};

class DeclarerPlays : public ::testing::TestWithParam<PlayRow> {};

TEST_P(DeclarerPlays, TheCardTheRulesName) {
  const PlayRow& r = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, r.trump);
  if (*r.tableB) rec.TrickCards[1] = TextCardOf(r.tableB);
  if (*r.tableC) rec.TrickCards[2] = TextCardOf(r.tableC);
  rec.Dealer = *r.tableB ? 'A' : 'B';  // the leader sits after the dealer
  rec.Levels[0] = r.level;
  Engine engine;
  ASSERT_EQ(engine.ChooseAction(rec), 0);
  TCard want = TextCardOf(r.want);
  EXPECT_EQ(rec.EngineCards[0].Rank, want.Rank) << r.name;
  EXPECT_EQ(rec.EngineCards[0].Suit, want.Suit) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DeclarerPlays,
    ::testing::Values(
        // Second hand, the seat after void in spades: with no trumps there the
        // ace takes the king; with trumps there the seven is kept back.
        PlayRow{"second_next_void_no_trumps", "SA7 D8", "C789", "SQ D9", 'H', "", "SK", 0, "SA"},
        PlayRow{"second_next_void_with_trumps", "SA7 D8", "H9 C78", "SQ D9", 'H', "", "SK", 0, "S7"},
        // Third hand: the second seat ruffed, so the lowest spade follows.
        PlayRow{"third_after_a_ruff", "SA8 D8", "S9 D7", "C7 DA", 'H', "SK", "H7", 0, "S8"},
        // Third hand: the cheapest card over the winner.
        PlayRow{"third_cheapest_winner", "SAQ8 D8", "S9 D7", "SJ DA", 'H', "SK", "S0", 0, "SA"},
        // Closed second hand: spades still out, so the highest.
        PlayRow{"closed_second_highest", "SA7 D8", "S8 D7", "SQ D9", 'H', "", "SK", 1, "SA"},
        // Closed third hand, void with trumps over a side card: the lowest trump.
        PlayRow{"closed_third_ruff_low", "HA7 D8", "S9 D7", "S8 DA", 'H', "SK", "S0", 1, "H7"},
        // Open lead in no trump, no noise: no trump surplus and the lone
        // diamond gives no round when the others lead, so the threshold is
        // 0. Unshifted it stays 0: the sure spade ace takes the safe bonus
        // (1180) over the heart king that gives up the round to the ace
        // (30 + 500 + 210).
        PlayRow{"open_lead_quiet_threshold_zero_safe", "SA HKQ D7", "S7 HA8 D8", "S8 H97 D9", 'N', "", "", 0, "SA"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeclarerCard, ClosedLeadDrawsTheThresholdOnceAtNoiseTwo) {
  TDealRecord rec = GameRecord("SAKQ C7 D8", "S70 C8 D9", "S98 C9 D0", 'S');
  rec.Levels[0] = 4;
  Engine engine;
  testing::ScriptedRand rand({3, 2, 1});  // r mod 10 < 9, N = 2, then the threshold
  engine.UseRandom(&rand);
  ASSERT_EQ(engine.ChooseAction(rec), 0);
  EXPECT_EQ(rand.calls, 3);
  testing::ScriptedRand low({3, 1});  // N = 1: no threshold draw
  engine.UseRandom(&low);
  ASSERT_EQ(engine.ChooseAction(rec), 0);
  EXPECT_EQ(low.calls, 2);
}

TEST(DeclarerCard, ClosedLeadAvoidsNothingButPlaysAHeldSuit) {
  // A void suit carries -500; with trumps drawn the top spade leads.
  TDealRecord rec = GameRecord("SAKQ HA", "S7 H7 C8", "S8 H8 C9", 'S');
  Engine engine;
  ASSERT_EQ(engine.ChooseAction(rec), 0);
  EXPECT_EQ(rec.EngineCards[0].Suit, 'S');
  EXPECT_EQ(rec.EngineCards[0].Rank, 'A');
}

// ---- Forecast --------------------------------------------------------------

struct ForecastRow {
  const char* name;
  const char *a, *b, *c;
  char trump;
  int contract;
  int32_t want;
};

class Forecast : public ::testing::TestWithParam<ForecastRow> {};

TEST_P(Forecast, OfTheDeclarer) {
  const ForecastRow& r = GetParam();
  TDealRecord rec = GameRecord(r.a, r.b, r.c, r.trump, r.contract);
  if (r.contract == 12) {
    rec.Roles[0] = 5;
    rec.Roles[1] = rec.Roles[2] = 3;
  }
  rec.Answer = -1;
  Engine engine;
  ASSERT_EQ(engine.ForecastTricks(rec), 0);
  EXPECT_EQ(rec.Answer, r.want) << r.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Forecast,
    ::testing::Values(ForecastRow{"all_top_tricks", "SAKQ", "S8 C78", "S7 D78", 'N', 5, 3},
                      // Hearts: the seat after holds the bare ace and one trump that falls
                      // to the declarer's top trumps, so it could ruff the second heart.
                      ForecastRow{"a_defender_can_ruff", "SAKQ HKQJ", "S7 HA C789", "S98 H87 D78", 'S', 5, -1},
                      // The misère player is void in clubs and diamonds: a void suit is
                      // safe, and its low cards cannot be caught.
                      ForecastRow{"misere_void_suits_are_safe", "S7 H7", "S8 H8 C7", "S9 H9 D7", 'N', 12, 0},
                      ForecastRow{"misere_caught", "S9 H7", "S7 H8 C7", "S8 H9 D7", 'N', 12, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForecastProperty, NeverAboveTen) {
  std::mt19937 rng(5);
  Engine engine;
  for (int i = 0; i < 300; ++i) {
    TDealRecord rec = testing::RandomGameRecord(rng, 1, i % 3);
    rec.Roles[2] = 3;
    rec.Answer = -1;
    ASSERT_EQ(engine.ForecastTricks(rec), 0);
    EXPECT_GE(rec.Answer, -1);
    EXPECT_LE(rec.Answer, 10);
  }
}

}  // namespace
}  // namespace zolvane::ai
