// Reading and expanding an animations stream built to be as costly as the
// loader's limits allow: about 15 MB, the most frames a stream can name, and
// as many animations of look-alike names as fit beside them. Every frame
// names an animation that has to be found among all the others by name
// (the last one, which is empty, or one that does not exist), so the cost
// of a name look-up per frame is the whole story. The start-up reads the
// real game's stream in well under a millisecond; this one must stay well
// under a second too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "scene/engine_data.h"

using namespace zolvane;

namespace {

// Names of the full 15 characters that differ only at the end, so that no
// comparison can stop early on the length.
std::string LookAlike(int64_t i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "anim%011lld", static_cast<long long>(i));
  return buf;
}

constexpr int64_t kFrames = 60000;       // 125 bytes each
constexpr int64_t kAnimations = 100000;  // 75 bytes each when empty

// missing: every frame names an animation that is not there (each stays a
// plain frame, within the expansion's frame limit); otherwise every frame
// names the last animation, which has no frames and so adds nothing.
std::string CraftedStream(bool missing) {
  TEngineData d;
  auto& a = d.Add(std::make_unique<TGEAnime>());
  a.Name = "player";
  const std::string target = missing ? LookAlike(kAnimations) : LookAlike(kAnimations - 1);
  for (int64_t i = 0; i < kFrames; ++i) {
    auto k = std::make_unique<TGEKadr>();
    k->Pause = 100;
    k->PlayAnime = target;
    a.Kadrs.push_back(std::move(k));
  }
  for (int64_t i = 0; i < kAnimations; ++i) d.Add(std::make_unique<TGEAnime>()).Name = LookAlike(i);
  return d.SaveStream(EKind::Animes);
}

void BM_LoadAndExpandCraftedAnimations(benchmark::State& state) {
  const std::string stream = CraftedStream(state.range(0) != 0);
  for (auto _ : state) {
    TEngineData d;
    d.LoadKindStream(EKind::Animes, stream);
    d.ExpandAnimations();
    benchmark::DoNotOptimize(d.List(EKind::Animes).Size());
  }
  state.counters["stream_MB"] = static_cast<double>(stream.size()) / (1 << 20);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_LoadAndExpandCraftedAnimations)->ArgName("missing")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
