/*
 * Checks the deal, the lookup of step names, the event-driven waits and the packing of the rule
 * options against fakes, with no real time or randomness. A test builds a table whose context
 * points at a fake clock, a scripted pump and a seeded generator, then swaps in its own pump or
 * generator where it needs exact control. Waits go forward only through the pump: its events
 * change the flags in the context, and the waiting code looks at them again after a wake-up.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/fakes.h"
#include "game/steps.h"

using namespace zolvane;

namespace {

// The context holds pointers to the members beside it, so a Table has to stay where it was built;
// a copy would still use the first one's clock, pump and generator.
struct Table {
  GameContext ctx;
  FakeClock clock;
  ScriptedPump pump{&clock};
  TLcgRandom random{[] { return 12345u; }};
  Table() {
    ctx.Clock = &clock;
    ctx.Pump = &pump;
    ctx.Random = &random;
  }
};

}  // namespace

TEST(GiveCards, DealsEveryCardOnce) {
  Table t;
  RunGameStep(t.ctx, "give_cards", "");
  const TDealRecord& d = t.ctx.Deal;
  std::set<uint16_t> seen;
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(d.Hands[s][i].Flags, 3u);
      seen.insert(CardCode(d.Hands[s][i]));
    }
    // A hand has twelve slots but a deal fills ten; the last two stay empty here because the
    // record started out empty.
    EXPECT_EQ(d.Hands[s][10].Flags, 0u);
    EXPECT_EQ(d.Hands[s][11].Flags, 0u);
  }
  for (const TCard& c : d.Talon) {
    EXPECT_EQ(c.Flags, 3u);
    seen.insert(CardCode(c));
  }
  // Thirty hand cards and two in the talon: one card dealt twice would leave the set at 31.
  EXPECT_EQ(seen.size(), 32u);
  EXPECT_EQ(d.Phase, kPhaseBidding);
}

TEST(GiveCards, SameSeedSameDealAndKnownFirstDraws) {
  Table a, b;
  GiveCards(a.ctx);
  GiveCards(b.ctx);
  EXPECT_EQ(std::memcmp(&a.ctx.Deal, &b.ctx.Deal, sizeof(TDealRecord)), 0);
  // The generator's own sequence: seed 1 -> 134775814 -> below(32) = 1.
  TLcgRandom r([] { return 1u; });
  r.Reseed();
  // The draw is the upper half of a 64-bit product: 134775814 * 32 = 4312826048, just over 2^32,
  // which gives 1. Without the widening cast the product would wrap in 32 bits.
  EXPECT_EQ(r.Below(32), static_cast<uint32_t>((uint64_t(134775814u) * 32) >> 32));
  Table c;
  // Assigning into the member keeps its address, so the context's pointer now reaches the new
  // seed.
  c.random = TLcgRandom([] { return 999u; });
  GiveCards(c.ctx);
  EXPECT_NE(std::memcmp(&a.ctx.Deal, &c.ctx.Deal, sizeof(TDealRecord)), 0);
}

// Draws from a script, then i == j (no swap) for ever; counts reseeds.
class ScriptedDraws : public IRandom {
 public:
  explicit ScriptedDraws(std::vector<uint32_t> d) : draws_(std::move(d)) {}
  void Reseed() override { ++reseeds; }
  // The requested range is ignored, so a script must hold values that fit it.
  uint32_t Below(uint32_t) override { return next_ < draws_.size() ? draws_[next_++] : 0; }
  int reseeds = 0;

 private:
  std::vector<uint32_t> draws_;
  size_t next_ = 0;
};

// The unshuffled deck runs suit by suit, eight ranks each: position 13 is rank index 5 of suit
// index 1. Valid for 0 to 31.
TCard DeckCard(int i) { return MakeCard(kRankOrder[i % 8], kSuitOrder[i / 8], kCardHeld); }
std::string Show(const TCard& c) { return std::to_string(CardCode(c)) + "/" + std::to_string(c.Flags); }

TEST(GiveCards, DeckPositionsGoToTheirSlotsAndTheDealIsCleared) {
  Table t;
  // One swap of deck positions 0 and 31, then none.
  ScriptedDraws draws({0, 31});
  t.ctx.Random = &draws;
  TDealRecord& d = t.ctx.Deal;
  // The deal is dirtied first, so that the zeros checked below come from the clearing and not from
  // a fresh record.
  SetSeatTricks(d, 'A', 4);
  SetSeatTricks(d, 'B', 3);
  SetSeatTricks(d, 'C', 3);
  for (TCard& c : d.TrickCards) c.Flags = kCardHeld;
  d.TalonLead.Flags = kCardHeld;
  for (TCard& c : d.Discard) c.Flags = kCardHeld;
  d.Hands[0][10] = d.Hands[2][11] = DeckCard(5);
  GiveCards(t.ctx);
  EXPECT_EQ(draws.reseeds, 1);
  // A takes deck positions 22..31, B 12..21, C 2..11, the talon 0 and 1.
  for (int s = 0; s < 10; ++s) {
    // A's slot 9 is deck position 31, which the swap filled with card 0; card 31 went to position
    // 0, the talon's first.
    EXPECT_EQ(Show(d.Hands[0][s]), Show(s == 9 ? DeckCard(0) : DeckCard(22 + s))) << s;
    EXPECT_EQ(Show(d.Hands[1][s]), Show(DeckCard(12 + s))) << s;
    EXPECT_EQ(Show(d.Hands[2][s]), Show(DeckCard(2 + s))) << s;
  }
  EXPECT_EQ(Show(d.Talon[0]), Show(DeckCard(31)));
  EXPECT_EQ(Show(d.Talon[1]), Show(DeckCard(1)));
  for (char s : {'A', 'B', 'C'}) EXPECT_EQ(GetSeatTricks(d, s), 0) << s;
  for (const TCard& c : d.TrickCards) EXPECT_EQ(c.Flags, 0u);
  EXPECT_EQ(d.TalonLead.Flags, 0u);
  for (const TCard& c : d.Discard) EXPECT_EQ(c.Flags, 0u);
  // Slots 10 and 11 are the per-deal clearing's business, not the deal's.
  EXPECT_EQ(Show(d.Hands[0][10]), Show(DeckCard(5)));
  EXPECT_EQ(Show(d.Hands[2][11]), Show(DeckCard(5)));
}

TEST(RunGameStep, EveryStepNameInAnyCaseAndNothingElse) {
  const auto names = GameStepNames();
  const std::vector<std::string_view> expected = {"GIVE_CARDS",    "MAKE_TORG",      "GIVE_PRIKUP", "TAKE_SNOS",
                                                  "MAKE_END_TORG", "MAKE_VIST_TORG", "MAKE_GAME",   "MAKE_CHOOSE_CARD",
                                                  "WAIT_CLICK",    "OPEN_CARD",      "MAKE_BREAK"};
  ASSERT_EQ(std::vector<std::string_view>(names.begin(), names.end()), expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    std::string lower(expected[i]), mixed(expected[i]);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Lowers every second character, so GIVE_CARDS becomes gIvE_CaRdS.
    for (size_t k = 0; k < mixed.size(); k += 2)
      mixed[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixed[k])));
    EXPECT_EQ(GameStepIndex(expected[i]), int(i));
    EXPECT_EQ(GameStepIndex(lower), int(i)) << lower;
    EXPECT_EQ(GameStepIndex(mixed), int(i)) << mixed;
  }
  // Only Latin letters fold; near misses and padding match nothing.
  for (std::string_view bad :
       std::initializer_list<std::string_view>{"", "GIVE CARDS", " GIVE_CARDS", "MAKE_TORG ", "MAKE-GAME", "OPEN_CARDS",
                                               "WAIT", std::string_view("MAKE_BREAK\0", 11)})
    EXPECT_EQ(GameStepIndex(bad), -1) << bad;
}

TEST(RunGameStep, UnknownNamesDoNothing) {
  Table t;
  TDealRecord before = t.ctx.Deal;
  RunGameStep(t.ctx, "SHUFFLE", "A");
  RunGameStep(t.ctx, "", "");
  RunGameStep(t.ctx, "GIVE_CARDS_", "");
  EXPECT_EQ(std::memcmp(&before, &t.ctx.Deal, sizeof before), 0);
  // A valid name on the same table shows that the unchanged record above was due to the names
  // alone.
  RunGameStep(t.ctx, "Give_Cards", "");
  EXPECT_EQ(t.ctx.Deal.Phase, kPhaseBidding);
}

TEST(PumpWait, PumpsOnceForZeroAndWaitsTheFullTime) {
  Table t;
  PumpWait(t.ctx, 0);
  EXPECT_EQ(t.pump.pumps, 1);
  const uint64_t start = t.clock.now;
  PumpWait(t.ctx, 500);
  EXPECT_GE(t.clock.now - start, 500u);
}

// The waits sleep: a pause is one wake-up at its end, a wait on a flag
// sleeps until the event that changes it, and every other event wakes the
// wait once, which then sleeps on for what is left of its time.
struct SleepRow {
  const char* what;
  std::vector<uint64_t> events;  // after the start; the last one answers a wait on the flag
  uint32_t pauseMs;              // a pause of this length, or (kFlag) a wait on WaitCount
  std::vector<uint64_t> waits;   // what the pump was told, one a wake-up
  uint64_t endsAfterMs;
};
// Takes the largest value out of the pause lengths, so a row cannot ask for a pause that long.
constexpr uint32_t kFlag = UINT32_MAX;
constexpr uint64_t kUntil = IEventPump::kUntilEvent;

TEST(Waits, SleepUntilTheirTimeOrTheirEvent) {
  // A pause tells the pump what is left of its time: with events at 100 and 150, a pause of 300
  // asks for 300, 200, then 150.
  const SleepRow rows[] = {
      {"a pause", {}, 500, {500}, 500},
      {"a pause of nothing still pumps once", {}, 0, {0}, 0},
      {"a pause that an event wakes", {200}, 500, {500, 300}, 500},
      {"a pause past every event", {100, 150}, 300, {300, 200, 150}, 300},
      {"a wait on a flag", {300}, kFlag, {kUntil}, 300},
      {"a wait on a flag woken by other events", {50, 120, 300}, kFlag, {kUntil, kUntil, kUntil}, 300},
  };
  for (const SleepRow& r : rows) {
    SCOPED_TRACE(r.what);
    Table t;
    SleepingPump pump(t.clock);
    t.ctx.Pump = &pump;
    t.ctx.Flags.GameRunning = 1;
    const uint64_t start = t.clock.now;
    for (size_t i = 0; i < r.events.size(); ++i) {
      const bool answer = i + 1 == r.events.size();
      // The callback runs after this loop pass has ended, so answer is captured by value; t
      // outlives the pump and can be a reference.
      pump.At(start + r.events[i], [&t, answer] {
        if (answer) t.ctx.Waits.WaitCount = 0;
      });
    }
    if (r.pauseMs == kFlag) {
      t.ctx.Waits.WaitCount = 1;
      EXPECT_TRUE(WaitWhile(t.ctx, [&] { return t.ctx.Waits.WaitCount != 0; }));
    } else {
      PumpWait(t.ctx, r.pauseMs);
    }
    EXPECT_EQ(pump.waits, r.waits);
    EXPECT_EQ(t.clock.now - start, r.endsAfterMs);
  }
}

TEST(WaitWhile, EndsOnAnswerOrOnAbandonment) {
  Table t;
  t.ctx.Flags.GameRunning = 1;
  t.ctx.Waits.WaitCount = 1;
  t.pump.Push([] {});
  t.pump.Push([&] { t.ctx.Waits.WaitCount = 0; });
  EXPECT_TRUE(WaitWhile(t.ctx, [&] { return t.ctx.Waits.WaitCount != 0; }));
  EXPECT_EQ(t.pump.pumps, 2);

  t.ctx.Waits.WaitCount = 1;
  t.pump.Push([&] { t.ctx.Flags.GameRunning = 0; });
  // WaitCount is still 1 here: the wait ends because the game stopped, and false tells the caller
  // that no answer came.
  EXPECT_FALSE(WaitWhile(t.ctx, [&] { return t.ctx.Waits.WaitCount != 0; }));
  EXPECT_TRUE(Abandoned(t.ctx));
}

TEST(WaitWhile, AWaitBegunWithoutAGameEndsOnlyOnItsFlag) {
  Table t;
  t.ctx.Flags.GameRunning = 0;  // a network client's step
  t.ctx.Waits.WaitCount = 1;
  t.pump.Push([] {});
  t.pump.Push([] {});
  t.pump.Push([&] { t.ctx.Waits.WaitCount = 0; });
  // If a zero GameRunning alone counted as abandonment, this would return false before the third
  // event clears the flag.
  EXPECT_TRUE(WaitWhile(t.ctx, [&] { return t.ctx.Waits.WaitCount != 0; }));
  EXPECT_EQ(t.pump.pumps, 3);
}

TEST(Options, RuleBitsSkipTheVideoSwitch) {
  GameOptions o;
  o.Options[3] = 1;  // videos
  EXPECT_EQ(o.RuleBits(), 0u);
  o.Options[0] = 1;
  o.Options[4] = 1;
  o.Options[8] = 1;
  // Options after index 3 move down one bit: 4 lands on bit 3 and 8 on bit 7, while 0 stays.
  EXPECT_EQ(o.RuleBits(), (1u << 0) | (1u << 3) | (1u << 7));
}
