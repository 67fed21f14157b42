// A whole pool of three computer seats, the AI library as the program loads
// it, played through the pool driver with the real screen attached: every
// step draws, the sheet is closed as a player would, and the pool ends with
// the settled sheet on the screen.
#include <gtest/gtest.h>

#include "ai/loader/ai_loader.h"
#include "game/deal_commands.h"
#include "game/pool_driver.h"
#include "media/event_pump.h"
#include "ui/tests/screen_fixture.h"

namespace zolvane {
namespace {

// The Qt pump, and a player who presses OK on the sheet whenever it shows
// (the pool driver waits for that between deals and at the settlement).
class SheetClosingPump : public IEventPump {
 public:
  SheetClosingPump(GameContext& game, TScreen& screen) : game_(game), screen_(screen) {}
  void PumpOnce() override {
    qt_.PumpOnce();
    ++pumps;
    for (const std::string& s : game_.SceneStack)
      if (s == "pylascene") {
        ++sheetsClosed;
        screen_.DoCommand("pylat");
        return;
      }
  }
  int pumps = 0;
  int sheetsClosed = 0;

 private:
  TQtEventPump qt_;
  GameContext& game_;
  TScreen& screen_;
};

class ScreenPoolTest : public test::ScreenFixture {};

TEST_F(ScreenPoolTest, ComputerPoolPlaysToTheSettledSheet) {
  std::unique_ptr<ai::TAiLibrary> ai = ai::LoadAiLibrary();
  TFastClock clock;
  TLcgRandom random{[] { return 4242u; }};
  SheetClosingPump pump(game, *screen);
  game.Ai = ai.get();
  game.Clock = &clock;
  game.Random = &random;
  game.Pump = &pump;
  std::vector<std::string> diagnostics;
  game.Diagnostic = [&](std::string_view line) { diagnostics.emplace_back(line); };
  game.Seats.SeatKind[2] = kSeatComputer;
  game.Seats.SeatCharacter[0] = 3;
  game.Seats.SeatCharacter[1] = 4;
  game.Pool.PoolSize = 2;
  game.Flags.GameRunning = 1;
  ResetPoolAndTable(game);
  screen->Scenes().LoadScenePictures();
  PlayPool(game);

  EXPECT_TRUE(game.Pool.PoolIsFull());
  EXPECT_EQ(game.Pool.FinalScores[0] + game.Pool.FinalScores[1] + game.Pool.FinalScores[2], 0);
  EXPECT_GE(pump.sheetsClosed, 2);
  // The pool ends with the settled sheet shown once more.
  game.SceneStack = {"mainscene", "pylascene"};
  game.Pool.PoolFinished = 1;
  screen->Scenes().LoadScenePictures();
  screen->RedrawScreen();
  const media::TVDBitmap* sheet = media.FindPicture("bmp\\bg\\pylafon");
  ASSERT_TRUE(sheet && sheet->Surface);
  // The sheet's paper shows where no text or ellipse lies (its top margin).
  EXPECT_EQ(media.PrimarySurface->At(264 + 20, 106 + 8), sheet->Surface->At(20, 8));
  for (const std::string& line : diagnostics) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace zolvane
