// Composing one full screen the way the table is drawn: the 800 x 600
// background onto the work surface, thirty keyed 85 x 118 card pictures on
// top, then the work surface onto the primary. Beside it, a plain memcpy of
// the same number of bytes, so the blit cost reads against memory speed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/media.h"

using namespace zolvane::media;

namespace {

constexpr int kW = 800, kH = 600, kCardW = 85, kCardH = 118, kCards = 30;

struct Scene {
  TMediaContext M;
  Scene() {
    M.PrimarySurface = TSurface::Create(kW, kH);
    M.WorkSurface = TSurface::Create(kW, kH);
    auto bg = std::make_unique<TVDBitmap>();
    bg->Width = kW;
    bg->Height = kH;
    bg->Surface = TSurface::Create(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) bg->Surface->Row(y)[x] = static_cast<Pixel>(x * 7 + y * 13);
    M.PictureList.Add("bmp\\bg\\mainfon", std::move(bg));
    // Card faces with a keyed border (the corners round off) around a face.
    for (int c = 0; c < 32; ++c) {
      auto card = std::make_unique<TVDBitmap>();
      card->Width = kCardW;
      card->Height = kCardH;
      card->Surface = TSurface::Create(kCardW, kCardH);
      card->Surface->Fill(Rgb565(255, 0, 255));
      card->Surface->Fill({3, 3, kCardW - 3, kCardH - 3}, static_cast<Pixel>(0xFFFF - c));
      card->SetColorKey(-1);
      names.push_back("card" + std::to_string(c));
      M.PictureList.Add(names.back(), std::move(card));
    }
    for (int i = 0; i < kCards; ++i) {
      // Three fans of ten cards, overlapping like hands on the table.
      int fan = i / 10, k = i % 10;
      xs.push_back(40 + fan * 250 + k * 18);
      ys.push_back(80 + fan * 150 + (k % 2) * 6);
    }
  }
  ~Scene() {
    M.FreeAllPictures();
    M.PrimarySurface.reset();
    M.WorkSurface.reset();
  }
  std::vector<std::string> names;
  std::vector<int> xs, ys;
};

constexpr int64_t kBytes = int64_t{kW} * kH * 2 + int64_t{kCards} * kCardW * kCardH * 2 + int64_t{kW} * kH * 2;

void BM_ComposeScreen(benchmark::State& state) {
  Scene scene;
  TVDBitmap* work = new TVDBitmap;  // the work surface as a picture, as "bb2"
  work->Width = kW;
  work->Height = kH;
  work->Surface = scene.M.WorkSurface;
  scene.M.PictureList.Add("bb2", std::unique_ptr<TVDBitmap>(work));
  for (auto _ : state) {
    scene.M.BltPicture(scene.M.WorkSurface, 0, 0, "bmp\\bg\\mainfon", false);
    for (int i = 0; i < kCards; ++i)
      scene.M.BltPicture(scene.M.WorkSurface, scene.xs[i], scene.ys[i], scene.names[i], true);
    scene.M.BltPicture(scene.M.PrimarySurface, 0, 0, "bb2", false);
    benchmark::DoNotOptimize(scene.M.PrimarySurface->Bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_ComposeScreen);

void BM_MemcpySameBytes(benchmark::State& state) {
  std::vector<Pixel> bg(kW * kH, 1), work(kW * kH), primary(kW * kH), card(kCardW * kCardH, 2);
  for (auto _ : state) {
    std::memcpy(work.data(), bg.data(), bg.size() * sizeof(Pixel));
    for (int i = 0; i < kCards; ++i) std::memcpy(work.data() + i * 1000, card.data(), card.size() * sizeof(Pixel));
    std::memcpy(primary.data(), work.data(), work.size() * sizeof(Pixel));
    benchmark::DoNotOptimize(primary.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_MemcpySameBytes);

}  // namespace
