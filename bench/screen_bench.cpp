// One full recomposition of the table mid-trick on the game's built data
// (faces, three hands, the talon place, two trick cards, signs, counts and
// the clock, then work to the screen), beside a memcpy of the screen's bytes
// in the same run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/steps.h"
#include "ui/game_app.h"
#include "ui/screen.h"

namespace zolvane {
namespace {

struct MidTrick {
  MidTrick() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static int argc = 1;
    static char name[] = "screen_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    media.Res.SetProgramFolder(ZOLVANE_BENCH_DATA_DIR);
    media.InitMedia(nullptr);
    media.CreateScreen(800, 600);
    InstallScreenFonts(ZOLVANE_BENCH_DATA_DIR);
    screen = std::make_unique<TScreen>(game, media);
    screen->LoadEngineData();
    media.Res.OpenResFile("graphics.res");
    game.Random = &random;
    GiveCards(game);
    TDealRecord& d = game.Deal;
    d.Phase = kPhaseTrickPlay;
    d.Contract = 6;
    d.Declarer = 'C';
    d.Bids[2] = {6, 2};
    for (int i = 0; i < 3; ++i) game.Seats.BidSignShown[i] = 1;
    SetSeatTricks(d, 'C', 3);
    SetSeatTricks(d, 'A', 1);
    game.Play.TrickLeader = 'A';
    for (int s : {0, 1}) {
      d.TrickCards[s] = MakeCard(d.Hands[s][0].Rank, d.Hands[s][0].Suit);
      d.Hands[s][0] = TCard{};
    }
    d.Discard[0] = MakeCard('7', 'S');
    d.Discard[1] = MakeCard('8', 'S');
    game.Play.TurnClockSeat = 'C';
    game.SceneStack = {"mainscene"};
    screen->Scenes().LoadScenePictures();
  }
  ~MidTrick() {
    screen.reset();
    media.Res.CloseResFile();
    media.DoneMedia();
  }
  GameContext game;
  media::TMediaContext media;
  TLcgRandom random{[] { return 77u; }};
  std::unique_ptr<TScreen> screen;
};

void BM_RedrawScreenMidTrick(benchmark::State& state) {
  MidTrick table;
  for (auto _ : state) {
    table.screen->RedrawScreen();
    benchmark::DoNotOptimize(table.media.PrimarySurface->Bits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawScreenMidTrick)->Unit(benchmark::kMicrosecond);

// The bytes of one 800 x 600 16-bit screen, copied once.
void BM_MemcpyScreenBytes(benchmark::State& state) {
  std::vector<uint16_t> a(800 * 600, 1), b(800 * 600);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{800 * 600 * 2});
}
BENCHMARK(BM_MemcpyScreenBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zolvane
