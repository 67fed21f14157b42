// Another player's typing as the others hear it: three copies of the real
// program meet over loopback and start a network game, each recorded
// through SDL's disk audio driver with the music at volume 0. While a
// player's chat line is open, the other two machines hear the typing sound
// over and over; once it closes, they hear it no more. The player who types
// hears nothing of it. First a client types (the host plays the sound and
// passes the news on to the other client), then the host.
#include "ui/program_tests/program_fixture.h"
#include "ui/program_tests/recording.h"

namespace zolvane::test {
namespace {

constexpr const char* kNames[3] = {"Host", "Anna", "Boris"};
constexpr int kSoundVolume = 20;
// A guard against a hang, in samples of recording, never a measure of speed.
constexpr int64_t kGuard = 20 * kWaveRate;

// The host, Anna at its seat A and Boris at B, each in a home of its own
// with a recording of what it lets its player hear.
class TRecordedTable {
 public:
  TRecordedTable() {
    for (int i = 0; i < 3; ++i) {
      homes_[i] = std::make_unique<THome>(std::string("net-sound-") + kNames[i]);
      homes_[i]->WriteSettings("multiplay=1\nmusicvolume=0\nsoundvolume=" + std::to_string(kSoundVolume) + "\n");
      recordings_[i] = std::make_unique<TRecording>(homes_[i]->Root() / "heard.raw");
    }
    games[0] = Launch(0, "0");
    const std::optional<std::string> port = HostASession(*games[0]);
    if (!port) return;
    games[1] = Launch(1, *port);
    if (!JoinTheSession(*games[1], kNames[1]) || !games[0]->WaitLine("PLAYERS Host:0,Anna:0")) return;
    games[0]->Send("seat 1 net Anna");
    games[0]->Send("seat 2 down");
    games[2] = Launch(2, *port);
    if (!JoinTheSession(*games[2], kNames[2])) return;
    if (!games[0]->WaitLine("SEAT 2 face5 Boris") || !games[0]->WaitLine("NEXT 1")) return;
    games[0]->Send("next");
    for (auto& g : games)
      if (!g->WaitLine("STARTED", 0, 30000)) return;
    ready_ = true;
  }
  bool Ready() const { return ready_; }
  const TRecording& Recording(int i) const { return *recordings_[i]; }

  std::unique_ptr<TGame> games[3];

 private:
  std::unique_ptr<TGame> Launch(int i, const std::string& port) {
    TGame::TLaunch launch = NetworkLaunch(*homes_[i], port);
    launch.Seed = std::to_string(21 + i);
    launch.Args.push_back("--report-state");
    launch.AudioDriver = "disk";
    launch.Env["SDL_DISKAUDIOFILE"] = recordings_[i]->File().string();
    return std::make_unique<TGame>(*homes_[i], launch);
  }
  std::unique_ptr<THome> homes_[3];
  std::unique_ptr<TRecording> recordings_[3];
  bool ready_ = false;
};

// Follows every machine's recording until done() holds for it, the other
// programs' output read on meanwhile (their pipes must not fill).
bool WatchUntil(TRecordedTable& table, std::vector<TSoundWatch>& watch, int i,
                const std::function<bool(const TSoundWatch&)>& done) {
  const int64_t end = watch[i].Update() + kGuard;
  for (;;) {
    // What was read last is judged too, however far it reached.
    const int64_t reached = watch[i].Update();
    if (done(watch[i])) return true;
    if (reached >= end) return false;
    for (auto& g : table.games) g->Poll(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TEST(NetGameSounds, AnotherPlayersTypingIsHeardWhileTheLineIsOpen) {
  TRecordedTable table;
  ASSERT_TRUE(table.Ready());
  const double gain = MixerGain(kSoundVolume);
  const std::vector<float> typing = GameWave(ZOLVANE_TEST_DATA_DIR, "snd\\snd7");
  const double loop = static_cast<double>(typing.size()) / kWaveRate;
  std::vector<TSoundWatch> watch;
  for (int i = 0; i < 3; ++i) watch.emplace_back(table.Recording(i), typing, gain);

  for (const int typer : {1, 0}) {
    TGame& g = *table.games[typer];
    // The typer's table, with nothing over it that takes the keys.
    ASSERT_TRUE(g.WaitState([](const TState& s) {
      return s.Idle() && s["stack"].rfind("mainscene", 0) == 0 && s["form"].empty();
    })) << kNames[typer];
    int64_t opened[3], closed[3];
    for (int i = 0; i < 3; ++i) opened[i] = watch[i].Update();
    g.Send("key Return");
    for (int i = 0; i < 3; ++i) {
      if (i == typer) continue;
      // Heard, and heard again a loop later: it plays over and over.
      ASSERT_TRUE(
          WatchUntil(table, watch, i, [&](const TSoundWatch& w) { return w.OnsetsFrom(opened[i]).size() >= 2; }))
          << kNames[i] << " does not hear " << kNames[typer] << " typing, over and over";
      const std::vector<TOnset> heard = watch[i].OnsetsFrom(opened[i]);
      EXPECT_NEAR(SecondsAt(heard[1].At - heard[0].At), loop, 0.01) << kNames[i];
    }
    for (int i = 0; i < 3; ++i) closed[i] = watch[i].Update();
    g.Send("key Escape");
    for (int i = 0; i < 3; ++i) {
      if (i == typer) continue;
      // Silent for good: two loops' length with no typing heard, once the
      // closed line's news has come.
      ASSERT_TRUE(WatchUntil(table, watch, i,
                             [&](const TSoundWatch& w) {
                               const std::vector<TOnset> after = w.OnsetsFrom(closed[i]);
                               const int64_t last = after.empty() ? closed[i] : after.back().At;
                               return w.Samples() - last > static_cast<int64_t>(2 * loop * kWaveRate);
                             }))
          << kNames[i] << " still hears " << kNames[typer] << " typing after the line closed";
    }
    watch[typer].Update();
    EXPECT_TRUE(watch[typer].OnsetsFrom(opened[typer]).empty()) << kNames[typer] << " hears its own typing";
  }
}

}  // namespace
}  // namespace zolvane::test
