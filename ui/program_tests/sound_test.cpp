// What the player hears of the game itself, recorded from the real program
// through SDL's disk audio driver with the music at volume 0: the start of a
// pool by its last click, the auction and the first trick. Each of the
// player's moves marks where in the recording its answer lies (from the
// recording's length when the move is made to its length when the game
// waits again), so each sound is looked for where the game plays it.
#include "ui/program_tests/program_fixture.h"
#include "ui/program_tests/recording.h"

namespace zolvane::test {
namespace {

// One move of the player and the stretch of the recording that answers it.
struct TMove {
  int64_t From = 0, To = 0;               // samples at the waves' rate
  int PlayedBefore = 0, PlayedAfter = 0;  // cards played in the deal
};

// The cards played so far in the deal, from the state's trick number and
// the cards on the table.
int CardsPlayed(const TState& s) {
  int trick = 0, onTable = 0;
  if (std::sscanf(s["trick"].c_str(), "%d:%d", &trick, &onTable) != 2 || trick < 1) return 0;
  return (trick - 1) * 3 + onTable;
}

// Whether any of the onsets lies in the move's stretch. The game's last
// steps before its wait reach the recording with the next mixed buffer.
bool InStretch(const std::vector<TOnset>& onsets, const TMove& m) {
  const int64_t slack = kWaveRate / 10;
  return std::any_of(onsets.begin(), onsets.end(),
                     [&](const TOnset& o) { return o.At >= m.From && o.At < m.To + slack; });
}

std::string Where(const TMove& m) {
  return " from " + std::to_string(SecondsAt(m.From)) + " s to " + std::to_string(SecondsAt(m.To)) + " s, cards " +
         std::to_string(m.PlayedBefore) + " to " + std::to_string(m.PlayedAfter);
}

struct TVolumeRow {
  const char* name;
  int soundVolume;
};

class GameSoundsHeard : public ::testing::TestWithParam<TVolumeRow> {};

TEST_P(GameSoundsHeard, TheDealAndTheCardsWhereTheGamePlaysThem) {
  const TVolumeRow& row = GetParam();
  THome home(std::string("sounds-") + row.name);
  home.WriteSettings("Pulya=1\nmusicvolume=0\nsoundvolume=" + std::to_string(row.soundVolume) + "\n");
  const TRecording rec(home.Root() / "heard.raw");
  TGame::TLaunch launch;
  launch.AudioDriver = "disk";
  launch.Env["SDL_DISKAUDIOFILE"] = rec.File().string();
  TGame game(home, launch);
  ASSERT_TRUE(game.Started());

  auto s = PastSplash(game);
  ASSERT_TRUE(s);
  s = ToTheSecondOpponent(game, *s);
  ASSERT_TRUE(s);

  // A move, and the game's answer up to where it waits for the player
  // again: the screen asks something, and asks it still when the program is
  // asked for its state at once and again a fifth of a second of recording
  // later (a state line comes only while the game hands events on, so a
  // line may show a moment the game has already left for a long step; the
  // program answers the ask when it next hands events on). Under the fast
  // switch the game passes through every other wait at once, the click at
  // a trick's end among them. Each move's sounds are in the recording
  // before the next move begins.
  std::vector<TMove> moves;
  auto settled = [&](const TState& asks) {
    for (int ask = 0; ask < 2; ++ask) {
      if (ask && !rec.Reaches(WaveSampleAt(rec.Bytes()) + kWaveRate / 5)) return false;
      const size_t n = game.Lines();
      game.Send("state");
      const auto now = game.WaitState([](const TState&) { return true; }, 15000, n);
      if (!now || !now->Idle() || Moment(*now) != Moment(asks) || (*now)["trick"] != asks["trick"]) return false;
    }
    return true;
  };
  auto move = [&](const TState& at, const std::pair<int, int>& point) -> std::optional<TState> {
    TMove m;
    m.From = WaveSampleAt(rec.Bytes());
    m.PlayedBefore = CardsPlayed(at);
    size_t n = game.Lines();
    game.Send("click " + std::to_string(point.first) + " " + std::to_string(point.second));
    const std::string before = Moment(at);
    for (;;) {
      const auto asks = game.WaitState(
          [&](const TState& t) { return t.Idle() && Moment(t) != before && !t.Is("click", "1") && PlayersMove(t); },
          15000, n);
      if (!asks) return asks;
      m.To = WaveSampleAt(rec.Bytes());
      if (settled(*asks)) {
        m.PlayedAfter = CardsPlayed(*asks);
        moves.push_back(m);
        return asks;
      }
      n = game.Lines() - 1;  // the latest line may be the next to look at
    }
  };
  // The last click of the chooser starts the pool; then the player plays
  // on until the first trick is complete.
  const auto chok = ButtonCentre(*s, "chok");
  ASSERT_TRUE(chok);
  s = move(*s, *chok);
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->Is("running", "1"));
  while (moves.back().PlayedAfter < 3) {
    ASSERT_LT(moves.size(), 30u) << "no trick was played: " << s->Line;
    const auto at = PlayersMove(*s);
    ASSERT_TRUE(at) << s->Line;
    s = move(*s, *at);
    ASSERT_TRUE(s);
  }
  // The last sounds played to their end.
  ASSERT_TRUE(rec.Reaches(moves.back().To + kWaveRate)) << "the recording stopped";

  const std::vector<float> heard = rec.Samples();
  const int64_t all = static_cast<int64_t>(heard.size());
  if (row.soundVolume == 0) {
    // Nothing is heard from the pool's first click on: not the game's
    // sounds, nor the screens' (the mixer leaves a least bit or so).
    const auto loud =
        std::find_if(heard.begin() + moves.front().From, heard.end(), [](float v) { return std::fabs(v) > 8; });
    EXPECT_EQ(loud, heard.end()) << "heard at " << SecondsAt(loud - heard.begin()) << " s";
    return;
  }
  const double gain = MixerGain(row.soundVolume);
  const std::vector<TOnset> deal = FindSound(heard, GameWave(ZOLVANE_TEST_DATA_DIR, "snd\\snd4"), gain, 0, all);
  const std::vector<TOnset> first = FindSound(heard, GameWave(ZOLVANE_TEST_DATA_DIR, "snd\\snd1"), gain, 0, all);
  const std::vector<TOnset> next = FindSound(heard, GameWave(ZOLVANE_TEST_DATA_DIR, "snd\\snd2"), gain, 0, all);

  // The deal is heard once, after the click that starts the pool.
  ASSERT_EQ(deal.size(), 1u);
  EXPECT_TRUE(InStretch(deal, moves.front()))
      << "the deal at " << SecondsAt(deal[0].At) << " s, the pool's start" << Where(moves.front());
  // The first card of each trick and the others, each where it is played;
  // no card is heard in the auction.
  for (const TMove& m : moves) {
    // Cards m.PlayedBefore + 1 to m.PlayedAfter of the deal: every third
    // from the first leads a trick.
    bool leads = false, follows = false;
    for (int card = m.PlayedBefore + 1; card <= m.PlayedAfter; ++card) ((card - 1) % 3 == 0 ? leads : follows) = true;
    EXPECT_EQ(InStretch(first, m), leads) << "the first card's sound" << Where(m);
    EXPECT_EQ(InStretch(next, m), follows) << "the next card's sound" << Where(m);
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, GameSoundsHeard, ::testing::Values(TVolumeRow{"Loud", 20}, TVolumeRow{"Silent", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::test
