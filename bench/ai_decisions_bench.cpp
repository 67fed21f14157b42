// Timing of the computer seat's auction decisions and of the look-ahead:
// one bid, one discard, one whist answer per call over a fixed set of random
// deals at each level, the look-ahead from the first trick, and the worst
// cases over ten thousand random deals (median, 99th percentile and worst,
// with the plain line-by-line walk timed on a sample beside them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ai/cards.h"
#include "ai/engine.h"
#include "ai/search.h"
#include "ai/tests/search_corpus.h"

namespace {

using namespace zolvane;
using namespace zolvane::ai;
using zolvane::ai::testing::FirstTrickCase;
using zolvane::ai::testing::SearchCase;
using zolvane::ai::testing::WorstCaseCorpus;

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

// depth is the argument: 6 as the contract and whist decisions ask, 2 as a
// noisy open defender asks.
void BM_LookAhead(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  std::mt19937 rng(77);
  std::vector<SearchCase> cases;
  for (int i = 0; i < kCorpus; ++i) cases.push_back(FirstTrickCase(rng));
  size_t i = 0;
  int64_t nodes = 0;
  for (auto _ : state) {
    const SearchCase& c = cases[i++ % cases.size()];
    SearchStats st;
    int gain;
    benchmark::DoNotOptimize(ChooseBySearch(c.Ps, c.E, c.Trump, depth, &gain, &st));
    nodes += st.Nodes;
  }
  state.counters["nodes_per_call"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LookAhead)->Arg(6)->Arg(2)->Unit(benchmark::kMicrosecond);

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Median, 99th percentile and worst of a set of times, as counters.
void Report(benchmark::State& state, const std::string& prefix, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  state.counters[prefix + "median_ms"] = times[times.size() / 2];
  state.counters[prefix + "p99_ms"] = times[times.size() * 99 / 100];
  state.counters[prefix + "worst_ms"] = times.back();
}

// Every 20th deal of the worst-case sets is also timed with the plain walk.
constexpr int kSampleEvery = 20;

// The first-trick look-ahead at depth 6 over the 10,000 deals of the
// worst-case corpus, and on a sample of them the same search walked line by
// line (the walk before the search remembered positions), with the answers
// compared.
void BM_LookAheadWorstCase(benchmark::State& state) {
  const std::vector<SearchCase> corpus = WorstCaseCorpus();
  for (auto _ : state) {
    std::vector<double> times, sampleNew, sampleOld;
    int64_t worstNodes = 0, lineByLine = 0, mismatches = 0;
    for (size_t i = 0; i < corpus.size(); ++i) {
      const SearchCase& c = corpus[i];
      SearchStats st;
      int gain;
      auto t0 = std::chrono::steady_clock::now();
      const AICard* answer = ChooseBySearch(c.Ps, c.E, c.Trump, 6, &gain, &st);
      const double ms = Ms(std::chrono::steady_clock::now() - t0);
      times.push_back(ms);
      worstNodes = std::max(worstNodes, st.Nodes);
      lineByLine += st.LineByLine ? 1 : 0;
      if (i % kSampleEvery != 0) continue;
      sampleNew.push_back(ms);
      int oldGain;
      t0 = std::chrono::steady_clock::now();
      const AICard* old = ChooseBySearchLineByLine(c.Ps, c.E, c.Trump, 6, &oldGain);
      sampleOld.push_back(Ms(std::chrono::steady_clock::now() - t0));
      mismatches += old != answer || oldGain != gain;
    }
    Report(state, "", times);
    Report(state, "sample_", sampleNew);
    Report(state, "sample_line_by_line_", sampleOld);
    state.counters["worst_nodes"] = static_cast<double>(worstNodes);
    state.counters["walked_line_by_line"] = static_cast<double>(lineByLine);
    state.counters["sample_mismatches"] = static_cast<double>(mismatches);
  }
}
BENCHMARK(BM_LookAheadWorstCase)->Iterations(1)->Unit(benchmark::kSecond);

// The worst whole decision that runs the look-ahead (level 0 contract with
// up to four searches, level 0 whist) over 10,000 random deals, and on a
// sample of them the same decision with the searches walked line by line.
void BM_DecisionWorstCase(benchmark::State& state) {
  const int phase = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::mt19937 rng(5150 + phase);
    Engine engine;
    std::vector<double> times, sampleNew, sampleOld;
    int64_t mismatches = 0;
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
      TDealRecord again = rec;
      auto t0 = std::chrono::steady_clock::now();
      engine.ChooseAction(rec);
      const double ms = Ms(std::chrono::steady_clock::now() - t0);
      times.push_back(ms);
      if (i % kSampleEvery != 0) continue;
      sampleNew.push_back(ms);
      SearchLineByLine(true);
      t0 = std::chrono::steady_clock::now();
      engine.ChooseAction(again);
      sampleOld.push_back(Ms(std::chrono::steady_clock::now() - t0));
      SearchLineByLine(false);
      mismatches += again.Answer != rec.Answer || again.AnswerSuit != rec.AnswerSuit;
    }
    Report(state, "", times);
    Report(state, "sample_", sampleNew);
    Report(state, "sample_line_by_line_", sampleOld);
    state.counters["sample_mismatches"] = static_cast<double>(mismatches);
  }
}
BENCHMARK(BM_DecisionWorstCase)->Arg(kPhaseContract)->Arg(kPhaseWhist)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
