// Time per call of a computer declarer's card choice (open and closed) and
// of the forecast, over a fixed set of seeded random trick-play positions.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ai/engine.h"
#include "ai/tests/deal_builder.h"

namespace {

using zolvane::TDealRecord;
using zolvane::ai::Engine;

std::vector<TDealRecord> Positions(int level) {
  std::mt19937 rng(20261218);
  std::vector<TDealRecord> out;
  for (int i = 0; i < 256; ++i) out.push_back(zolvane::ai::testing::RandomGameRecord(rng, level, i % 3));
  return out;
}

void RunChoice(benchmark::State& state, int level) {
  const auto positions = Positions(level);
  Engine engine;
  size_t i = 0;
  for (auto _ : state) {
    TDealRecord rec = positions[i++ % positions.size()];
    engine.ChooseAction(rec);
    benchmark::DoNotOptimize(rec.EngineCards[0]);
  }
}

void BM_DeclarerCardOpen(benchmark::State& state) { RunChoice(state, 0); }
void BM_DeclarerCardClosed(benchmark::State& state) { RunChoice(state, 3); }

void BM_Forecast(benchmark::State& state) {
  const auto positions = Positions(1);
  Engine engine;
  size_t i = 0;
  for (auto _ : state) {
    TDealRecord rec = positions[i++ % positions.size()];
    rec.Answer = -1;
    benchmark::DoNotOptimize(engine.ForecastTricks(rec));
    benchmark::DoNotOptimize(rec.Answer);
  }
}

BENCHMARK(BM_DeclarerCardOpen);
BENCHMARK(BM_DeclarerCardClosed);
BENCHMARK(BM_Forecast);

}  // namespace
