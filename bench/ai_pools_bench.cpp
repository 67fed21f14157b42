// Whole deals of every kind played by three computer seats at one level,
// through the AI's entry table: deals per second, and the slowest single
// decision of the run (counter "slowest_ms").
#include <benchmark/benchmark.h>

#include "ai/entry.h"
#include "ai/tests/selfplay_harness.h"

namespace {

using zolvane::ai::selfplay::kAllKinds;

void BM_Deals(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  zolvane::ai::CoreTable()->Reset(1);
  zolvane::ai::selfplay::Table table(777u);
  zolvane::ai::selfplay::Tally tally;
  size_t k = 0;
  for (auto _ : state) {
    table.PlayDeal(kAllKinds[k++ % kAllKinds.size()], {level, level, level}, k % 2 ? 0x80u : 0u, tally);
  }
  state.SetItemsProcessed(tally.Deals);
  state.counters["deals_per_s"] = benchmark::Counter(static_cast<double>(tally.Deals), benchmark::Counter::kIsRate);
  state.counters["slowest_ms"] = static_cast<double>(tally.SlowestNs) / 1e6;
  state.counters["fallbacks"] = static_cast<double>(tally.Illegal + tally.Failed + tally.NotInHand);
}
BENCHMARK(BM_Deals)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
