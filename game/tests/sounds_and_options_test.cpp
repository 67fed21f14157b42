// The tables that name the game's sounds and option bytes.
#include <gtest/gtest.h>

#include <string>

#include "game/context.h"
#include "game/sounds.h"

namespace zolvane {
namespace {

// The start-up loads the sounds in this order and the data build stores
// "snd<n>.wav" under the n-th name: the table must run snd1 to snd16.
TEST(GameSounds, RunFromTheFirstWaveToTheSixteenthInOrder) {
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(kGameSounds[n - 1], "snd\\snd" + std::to_string(n)) << n;
}

TEST(ForceOptionSwitches, TurnTheSoundOnAndTheClipsOffInANetworkGameOnly) {
  const struct {
    bool netGame;
    uint8_t videos, sound;
    uint8_t wantVideos;
  } rows[] = {
      {false, 1, 0, 1},
      {false, 0, 1, 0},
      {true, 1, 0, 0},
      {true, 0, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "net " << r.netGame << " videos " << int(r.videos) << " sound " << int(r.sound));
    uint8_t options[10] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    options[GameOptions::kVideos] = r.videos;
    options[GameOptions::kSound] = r.sound;
    ForceOptionSwitches(options, r.netGame);
    EXPECT_EQ(options[GameOptions::kSound], 1);
    EXPECT_EQ(options[GameOptions::kVideos], r.wantVideos);
    // The rule bytes are left as they were.
    const int rules[] = {GameOptions::kBlindSixSpades,       GameOptions::kGreedyWhist,
                         GameOptions::kResponsibleWhist,     GameOptions::kProgressiveAllPass,
                         GameOptions::kAllPassExitOnSuccess, GameOptions::kComputerCatchesMisere,
                         GameOptions::kAuctionJumps,         GameOptions::kOpenFirstLead};
    for (int i : rules) EXPECT_EQ(options[i], i % 2 == 0 ? 1 : 0) << i;
  }
}

}  // namespace
}  // namespace zolvane
