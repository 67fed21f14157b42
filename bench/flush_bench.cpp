// The dirty-rectangle flush from the work surface to the screen: one
// card-sized rectangle (85 x 118, the mouse square inside it) and the whole
// 800 x 600 screen, each beside a memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/screen.h"

namespace zolvane {
namespace {

// Sets up a Qt application, a media context and an 800 x 600 screen for each run, outside the
// timed loop. Flush and Memcpy hold the loops, and the BM_ functions choose sizes. Both report
// bytes processed, so their throughputs compare directly.
struct Surfaces {
  Surfaces() {
    // The final 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // QGuiApplication refers to argc and argv for its whole life, so they must outlive this
    // constructor.
    static int argc = 1;
    static char name[] = "flush_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    media.InitMedia(nullptr);
    media.CreateScreen(800, 600);
    media.WorkSurface->Fill(0x1234);
    screen = std::make_unique<TScreen>(game, media);
  }
  ~Surfaces() {
    // The screen was built on media, so it goes before media shuts down.
    screen.reset();
    media.DoneMedia();
  }
  GameContext game;
  media::TMediaContext media;
  std::unique_ptr<TScreen> screen;
};

void Flush(benchmark::State& state, media::TRect rect, TScreenPoint mouse) {
  Surfaces s;
  s.screen->SetMousePosition(mouse);
  for (auto _ : state) {
    // Set anew each pass, so every flush starts with exactly one rectangle.
    s.screen->StateForTests().DirtyRects.assign(1, rect);
    s.screen->FlushDirtyRects();
    benchmark::DoNotOptimize(s.media.PrimarySurface->Bits());
    benchmark::ClobberMemory();
  }
  // Two bytes a pixel: the card gives 85 * 118 * 2 = 20060 bytes a pass, matching
  // BM_MemcpyCardBytes.
  state.SetBytesProcessed(state.iterations() * int64_t{rect.Width()} * rect.Height() * 2);
}

void BM_FlushCardRect(benchmark::State& state) { Flush(state, {354, 308, 354 + 85, 308 + 118}, {370, 330}); }
BENCHMARK(BM_FlushCardRect);

void BM_FlushWholeScreen(benchmark::State& state) { Flush(state, {0, 0, 800, 600}, {400, 300}); }
BENCHMARK(BM_FlushWholeScreen)->Unit(benchmark::kMicrosecond);

void Memcpy(benchmark::State& state, size_t bytes) {
  // Construction writes both buffers, keeping first-touch page faults out of the timing.
  std::vector<char> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_MemcpyCardBytes(benchmark::State& state) { Memcpy(state, 85 * 118 * 2); }
BENCHMARK(BM_MemcpyCardBytes);

void BM_MemcpyScreenBytes(benchmark::State& state) { Memcpy(state, 800 * 600 * 2); }
BENCHMARK(BM_MemcpyScreenBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zolvane
