// Whole deals and whole pools played by three computer seats at one level.
//   BM_Deals: deals of every kind through the AI's entry table (the static
//             core): deals per second and the slowest single decision.
//   BM_Pools: pools of size 10 through the game's pool driver, every question
//             answered by the AI library as the program loads it (a sealed
//             memory file): pools and deals per second, the slowest single
//             decision ("slowest_ms") and the program's fall-backs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

#include "ai/entry.h"
#include "ai/loader/ai_loader.h"
#include "ai/tests/selfplay_harness.h"
#include "game/pool_driver.h"
#include "game/tests/flow_fakes.h"

namespace {

using zolvane::ai::selfplay::kAllKinds;

void BM_Deals(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  zolvane::ai::CoreTable()->Reset(1);
  zolvane::ai::selfplay::Table table(777u);
  zolvane::ai::selfplay::Tally tally;
  size_t k = 0;
  for (auto _ : state) {
    table.PlayDeal(kAllKinds[k % kAllKinds.size()], {level, level, level}, k % 2 ? 0x80u : 0u, tally);
    ++k;
  }
  state.SetItemsProcessed(tally.Deals);
  state.counters["deals_per_s"] = benchmark::Counter(static_cast<double>(tally.Deals), benchmark::Counter::kIsRate);
  state.counters["slowest_ms"] = static_cast<double>(tally.SlowestNs) / 1e6;
  state.counters["fallbacks"] = static_cast<double>(tally.Illegal + tally.Failed + tally.NotInHand);
}
BENCHMARK(BM_Deals)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The loaded library, timing every call.
class TimedAi : public zolvane::IAi {
 public:
  explicit TimedAi(zolvane::ai::TAiLibrary& lib) : lib_(lib) {}
  void ChooseAction(zolvane::TDealRecord& d) override {
    Time([&] { lib_.ChooseAction(d); });
    if (d.Phase == zolvane::kPhaseTrickPlay) {
      bool usable = false;
      for (const zolvane::TCard& h : d.Hands[zolvane::SeatIndex(d.Mover)])
        usable |= h.Playable() && h.SameCard(d.EngineCards[0]);
      fallbacks += !usable;
    }
  }
  int32_t ForecastTricks(zolvane::TDealRecord& d) override {
    int32_t r = -1;
    Time([&] { r = lib_.ForecastTricks(d); });
    return r;
  }
  bool IsMisereSafe(zolvane::TDealRecord& d) override {
    bool r = false;
    Time([&] { r = lib_.IsMisereSafe(d); });
    return r;
  }
  int64_t slowestNs = 0, decisions = 0, fallbacks = 0;

 private:
  template <class F>
  void Time(F call) {
    const auto t0 = std::chrono::steady_clock::now();
    try {
      call();
    } catch (...) {
      ++fallbacks;
      Note(t0);
      throw;
    }
    Note(t0);
  }
  void Note(std::chrono::steady_clock::time_point t0) {
    ++decisions;
    const int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    if (ns > slowestNs) slowestNs = ns;
  }
  zolvane::ai::TAiLibrary& lib_;
};

void BM_Pools(benchmark::State& state) {
  using namespace zolvane;
  // The computer character that plays at the level asked for.
  const uint8_t character = static_cast<uint8_t>(4 - state.range(0));
  static std::unique_ptr<ai::TAiLibrary> lib = ai::LoadAiLibrary({ai::AiLoadPath::MemoryFile, {}});
  lib->Table().Reset(1);
  TimedAi ai(*lib);
  std::mt19937 seeds(4242u);
  int64_t pools = 0, deals = 0;
  for (auto _ : state) {
    test::Table t;
    TLcgRandom random([&seeds] { return static_cast<uint32_t>(seeds()); });
    t.ctx.Random = &random;
    t.ctx.Ai = &ai;
    for (int s = 0; s < 3; ++s) {
      t.ctx.Seats.SeatKind[s] = kSeatComputer;
      t.ctx.Seats.SeatCharacter[s] = character;
    }
    t.ctx.Pool.PoolSize = 10;
    PlayPool(t.ctx);
    ++pools;
    deals += t.ctx.Deal.DealNo - 1;
  }
  state.SetItemsProcessed(pools);
  state.counters["pools_per_s"] = benchmark::Counter(static_cast<double>(pools), benchmark::Counter::kIsRate);
  state.counters["deals_per_s"] = benchmark::Counter(static_cast<double>(deals), benchmark::Counter::kIsRate);
  state.counters["slowest_ms"] = static_cast<double>(ai.slowestNs) / 1e6;
  state.counters["fallbacks"] = static_cast<double>(ai.fallbacks);
  state.counters["decisions"] = static_cast<double>(ai.decisions);
}
BENCHMARK(BM_Pools)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
