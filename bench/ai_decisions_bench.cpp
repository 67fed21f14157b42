// Timing of the computer seat's auction decisions and of the look-ahead:
// one bid, one discard, one whist answer per call over a fixed set of random
// deals at each level, the look-ahead from the first trick, and the worst
// cases over ten thousand random deals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "ai/cards.h"
#include "ai/engine.h"
#include "ai/search.h"

namespace {

using namespace zolvane;
using namespace zolvane::ai;

TCard Text(int code) {
  TCard t;
  t.Rank = "7890JQKA"[code % 8];
  t.Suit = "SCDH"[code / 8];
  t.Flags = kPresent | kLive;
  return t;
}

// A dealt record: ten cards a seat, the talon, and pool values at random.
TDealRecord Dealt(std::mt19937& rng) {
  std::vector<int> deck(32);
  for (int i = 0; i < 32; ++i) deck[i] = i;
  std::shuffle(deck.begin(), deck.end(), rng);
  TDealRecord rec{};
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < 10; ++i) rec.Hands[s][i] = Text(deck[s * 10 + i]);
  rec.Talon[0] = Text(deck[30]);
  rec.Talon[1] = Text(deck[31]);
  rec.Mover = "ABC"[rng() % 3];
  rec.Dealer = "ABC"[rng() % 3];
  rec.PoolSize = 20;
  for (auto& s : rec.ScoreSummary) {
    s.Pulya = static_cast<int32_t>(rng() % 21);
    s.Gora = static_cast<int32_t>(rng() % 100);
  }
  for (int32_t& l : rec.Levels) l = 5;
  return rec;
}

// The mover as declarer of a game with the talon taken and, for the later
// phases, the last two cards discarded.
void Declare(TDealRecord& rec, std::mt19937& rng, bool discarded) {
  const int d = rec.Mover - 'A';
  rec.Declarer = rec.Mover;
  rec.Hands[d][10] = rec.Talon[0];
  rec.Hands[d][11] = rec.Talon[1];
  rec.Talon[0] = rec.Talon[1] = TCard{};
  rec.Roles[d] = kRoleDeclarer;
  rec.Bids[d] = TBid{static_cast<int32_t>(5 + rng() % 5), static_cast<int32_t>(1 + rng() % 5)};
  if (!discarded) return;
  for (int k = 0; k < 2; ++k) {
    rec.Discard[k] = rec.Hands[d][10 + k];
    rec.Talon[k] = rec.Discard[k];
    rec.Talon[k].Flags = 0;
    rec.Hands[d][10 + k] = TCard{};
  }
}

constexpr int kCorpus = 64;

std::vector<TDealRecord> Records(int phase, int level) {
  std::mt19937 rng(1000 + phase);
  std::vector<TDealRecord> out;
  for (int i = 0; i < kCorpus; ++i) {
    TDealRecord rec = Dealt(rng);
    rec.Phase = phase;
    if (phase == kPhaseBidding) {
      rec.MinBidLevel = 5;
      rec.MinBidSuit = 1;
      rec.Levels[rec.Mover - 'A'] = level;
    } else if (phase == kPhaseDiscard) {
      Declare(rec, rng, false);
      rec.Levels[rec.Mover - 'A'] = level;
    } else {
      const char defender = rec.Mover;
      rec.Mover = NextSeat(defender);
      Declare(rec, rng, true);
      rec.Contract = rec.Bids[rec.Declarer - 'A'].Kind;
      rec.Trump = SuitLetter(rec.Bids[rec.Declarer - 'A'].Suit);
      rec.Mover = defender;
      rec.Levels[defender - 'A'] = level;
    }
    out.push_back(rec);
  }
  return out;
}

void RunDecisions(benchmark::State& state, int phase) {
  const int level = static_cast<int>(state.range(0));
  const std::vector<TDealRecord> records = Records(phase, level);
  Engine engine;
  size_t i = 0;
  for (auto _ : state) {
    TDealRecord rec = records[i++ % records.size()];
    engine.ChooseAction(rec);
    benchmark::DoNotOptimize(rec.Answer);
  }
}

void BM_Bid(benchmark::State& state) { RunDecisions(state, kPhaseBidding); }
void BM_Discard(benchmark::State& state) { RunDecisions(state, kPhaseDiscard); }
void BM_Whist(benchmark::State& state) { RunDecisions(state, kPhaseWhist); }
BENCHMARK(BM_Bid)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Discard)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Whist)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// A first-trick position: ten cards each, e at random, the defender after e
// to lead, a random trump.
struct SearchCase {
  PlayState Ps;
  int E;
  int Trump;
};

SearchCase FirstTrick(std::mt19937& rng) {
  std::vector<int> deck(32);
  for (int i = 0; i < 32; ++i) deck[i] = i;
  std::shuffle(deck.begin(), deck.end(), rng);
  SearchCase c;
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < 10; ++i) {
      AICard& a = c.Ps.Hands[s][i];
      a.Suit = static_cast<uint8_t>(deck[s * 10 + i] / 8 + 1);
      a.Rank = static_cast<uint8_t>(deck[s * 10 + i] % 8 + 1);
      a.Flags = kPresent | kLive;
    }
    SortHand(c.Ps.Hands[s]);
  }
  c.Ps.TrickNo = 1;
  c.E = static_cast<int>(rng() % 3) + 1;
  c.Trump = static_cast<int>(rng() % 5) + 1;
  c.Ps.Mover = static_cast<uint8_t>(SeatAfter(c.E));
  return c;
}

// depth is the argument: 6 as the contract and whist decisions ask, 2 as a
// noisy open defender asks.
void BM_LookAhead(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::mt19937 rng(77);
  std::vector<SearchCase> cases;
  for (int i = 0; i < kCorpus; ++i) cases.push_back(FirstTrick(rng));
  size_t i = 0;
  int64_t nodes = 0;
  for (auto _ : state) {
    const SearchCase& c = cases[i++ % cases.size()];
    SearchStats st;
    int gain;
    benchmark::DoNotOptimize(ChooseBySearchBounded(c.Ps, c.E, c.Trump, depth, &gain, kSearchNodeBudget, &st));
    nodes += st.Nodes;
  }
  state.counters["nodes_per_call"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LookAhead)->Arg(6)->Arg(2)->Unit(benchmark::kMicrosecond);

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The worst first-trick look-ahead over 10,000 random deals, walked in full
// and within the budget.
void BM_LookAheadWorstCase(benchmark::State& state) {
  const int64_t budget = state.range(0);
  for (auto _ : state) {
    std::mt19937 rng(424242);
    std::vector<double> times;
    double worstMs = 0;
    int64_t worstNodes = 0, cut = 0;
    for (int i = 0; i < 10000; ++i) {
      SearchCase c = FirstTrick(rng);
      SearchStats st;
      int gain;
      auto t0 = std::chrono::steady_clock::now();
      ChooseBySearchBounded(c.Ps, c.E, c.Trump, 6, &gain, budget, &st);
      const double ms = Ms(std::chrono::steady_clock::now() - t0);
      times.push_back(ms);
      worstMs = std::max(worstMs, ms);
      worstNodes = std::max(worstNodes, st.Nodes);
      cut += st.Truncated ? 1 : 0;
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_nodes"] = static_cast<double>(worstNodes);
    state.counters["cut_deals"] = static_cast<double>(cut);
  }
}
BENCHMARK(BM_LookAheadWorstCase)->Arg(0)->Arg(kSearchNodeBudget)->Iterations(1)->Unit(benchmark::kSecond);

// The worst whole decision that runs the look-ahead (level 0 contract with
// up to four searches, level 0 whist) over 10,000 random deals.
void BM_DecisionWorstCase(benchmark::State& state) {
  const int phase = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::mt19937 rng(5150 + phase);
    Engine engine;
    double worstMs = 0;
    std::vector<double> times;
    for (int i = 0; i < 10000; ++i) {
      TDealRecord rec = Dealt(rng);
      rec.Phase = phase;
      const char defender = rec.Mover;
      if (phase == kPhaseWhist) rec.Mover = NextSeat(defender);
      Declare(rec, rng, true);
      if (phase == kPhaseWhist) {
        rec.Contract = rec.Bids[rec.Declarer - 'A'].Kind;
        rec.Trump = SuitLetter(rec.Bids[rec.Declarer - 'A'].Suit);
        rec.Mover = defender;
      }
      rec.Levels[rec.Mover - 'A'] = 0;
      auto t0 = std::chrono::steady_clock::now();
      engine.ChooseAction(rec);
      const double ms = Ms(std::chrono::steady_clock::now() - t0);
      times.push_back(ms);
      worstMs = std::max(worstMs, ms);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["worst_ms"] = worstMs;
  }
}
BENCHMARK(BM_DecisionWorstCase)->Arg(kPhaseContract)->Arg(kPhaseWhist)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
