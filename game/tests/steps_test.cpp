#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game/fakes.h"
#include "game/steps.h"

using namespace zolvane;

namespace {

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
    EXPECT_EQ(d.Hands[s][10].Flags, 0u);
    EXPECT_EQ(d.Hands[s][11].Flags, 0u);
  }
  for (const TCard& c : d.Talon) {
    EXPECT_EQ(c.Flags, 3u);
    seen.insert(CardCode(c));
  }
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
  EXPECT_EQ(r.Below(32), static_cast<uint32_t>((uint64_t(134775814u) * 32) >> 32));
  Table c;
  c.random = TLcgRandom([] { return 999u; });
  GiveCards(c.ctx);
  EXPECT_NE(std::memcmp(&a.ctx.Deal, &c.ctx.Deal, sizeof(TDealRecord)), 0);
}

TEST(RunGameStep, UnknownNamesDoNothing) {
  Table t;
  TDealRecord before = t.ctx.Deal;
  RunGameStep(t.ctx, "SHUFFLE", "A");
  RunGameStep(t.ctx, "", "");
  RunGameStep(t.ctx, "GIVE_CARDS_", "");
  EXPECT_EQ(std::memcmp(&before, &t.ctx.Deal, sizeof before), 0);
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
  EXPECT_EQ(o.RuleBits(), (1u << 0) | (1u << 3) | (1u << 7));
}
