// Network games of the real program: three copies on one machine, each in
// a home of its own, meet over loopback through their set-up dialogs
// (--autopilot) and play on through the game's own start-up and screens,
// driven as their players would through the state report (--report-state):
// a whole pool to the settlement, after which every machine holds the same
// sheet, scores and balances, each in its own letters. A player who goes
// between the lobby's start and the game's start ends the start for the
// others with the notice that the game is over; nobody waits for ever.
#include "ui/program_tests/program_fixture.h"

namespace zolvane::test {
namespace {

constexpr int kGuardMs = 240000;  // a hang guard, never a measure of speed
constexpr const char* kNames[3] = {"Host", "Anna", "Boris"};
constexpr const char* kGameOver = "ИГРА_ПРЕРВАНА";
constexpr const char* kNewPool = "Новая_игра";

// The host and its two players in their lobby, ready to start: Anna at the
// host's seat A, Boris at B.
class TNetTable {
 public:
  TNetTable() {
    for (int i = 0; i < 3; ++i) {
      homes_[i] = std::make_unique<THome>(std::string("net-") + kNames[i]);
      homes_[i]->WriteSettings("multiplay=1\n");
    }
    games[0] = Launch(0, "0");
    const std::optional<std::string> port = HostASession(*games[0]);
    if (!port) return;
    games[1] = Launch(1, *port);
    if (!JoinTheSession(*games[1], kNames[1]) || !games[0]->WaitLine("PLAYERS Host:0,Anna:0")) return;
    // Anna takes seat A; seat B waits for the next network player.
    games[0]->Send("seat 1 net Anna");
    games[0]->Send("seat 2 down");
    games[2] = Launch(2, *port);
    if (!JoinTheSession(*games[2], kNames[2])) return;
    ready_ = games[0]->WaitLine("SEAT 2 face5 Boris") && games[0]->WaitLine("NEXT 1");
  }

  bool Ready() const { return ready_; }
  const THome& Home(int i) const { return *homes_[i]; }
  // The host presses "Начать игру".
  void Start() { games[0]->Send("next"); }

  std::unique_ptr<TGame> games[3];

 private:
  std::unique_ptr<TGame> Launch(int i, const std::string& port) {
    TGame::TLaunch launch = NetworkLaunch(*homes_[i], port);
    launch.Seed = std::to_string(11 + i);
    launch.Args.push_back("--report-state");
    return std::make_unique<TGame>(*homes_[i], launch);
  }
  std::unique_ptr<THome> homes_[3];
  bool ready_ = false;
};

// A program's player: answers what its screen asks, once per moment.
struct TPlayer {
  TGame* game = nullptr;
  std::string acted;
  std::chrono::steady_clock::time_point actedAt;
  std::optional<TState> settled;  // the last state with the pool's balances
  std::string bidIn;              // the deal this player bid a game in
  bool taken = true;              // the last move was taken
  size_t seen = 0;                // the state lines looked at since

  // Acts on the latest state when it is new (or the last move seems lost).
  void Play(bool host) {
    game->Poll(1);
    const TState s = game->State();
    if (s.Fields.count("sheet")) settled = s;
    // The last move was taken once any state since shows another moment
    // (the same question may come again at once).
    for (const size_t n = game->Lines(); !taken && seen < n; ++seen) taken = Moment(game->StateAt(seen)) != acted;
    if (!s.Idle()) return;
    const auto now = std::chrono::steady_clock::now();
    if (!taken && now - actedAt < std::chrono::milliseconds(1500)) return;
    std::optional<std::pair<int, int>> at;
    // One pool only: the host says no to the next.
    if (host && s.Is("form", kNewPool)) {
      at = ButtonCentre(s, "modalbut1");
    } else if (TopIs(s, "torg1scene") && s["deal"] != bidIn) {
      // Each player bids a game once a deal, so that games are played and
      // the pool fills in a few deals; after that it passes.
      bidIn = s["deal"];
      at = ButtonCentre(s, "torg1game");
    } else if (TopIs(s, "visttorgscene") && std::atoi(s["deal"].c_str()) % 2 == 0) {
      // Every other game is not whisted: it counts as made unplayed.
      at = ButtonCentre(s, "visttorgpass");
    } else {
      at = PlayersMove(s);
    }
    if (!at) return;
    acted = Moment(s);
    actedAt = now;
    taken = false;
    seen = game->Lines();
    game->Send("click " + std::to_string(at->first) + " " + std::to_string(at->second));
  }
};

// The numbers of a state field, split at any of seps.
std::vector<std::string> Parts(const std::string& value, const std::string& seps) {
  std::vector<std::string> out(1);
  for (char c : value) {
    if (seps.find(c) != std::string::npos) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// The host's seat of a client's letter x, for the client at host seat r.
int WorldIndex(int r, int x) { return (x + r - 2 + 3) % 3; }

TEST(NetGamePrograms, ThreeProgramsPlayAPoolToTheSettlementAndAgree) {
  TNetTable table;
  ASSERT_TRUE(table.Ready());
  table.Start();
  TPlayer players[3];
  for (int i = 0; i < 3; ++i) {
    players[i].game = table.games[i].get();
    ASSERT_TRUE(table.games[i]->WaitLine("STARTED", 0, 30000)) << kNames[i];
  }
  // Played until every program has ended: the host after its no to a new
  // pool, each client after the notice that the host has gone.
  bool notice[3] = {};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  for (;;) {
    bool running = false;
    for (int i = 0; i < 3; ++i) {
      if (!table.games[i]->Running()) continue;
      running = true;
      players[i].Play(i == 0);
      if (table.games[i]->State().Is("form", kGameOver)) notice[i] = true;
    }
    if (!running) break;
    ASSERT_LT(std::chrono::steady_clock::now(), end)
        << "the pool did not end; the host: " << table.games[0]->State().Line;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(table.games[i]->WaitExit(), kQuit) << kNames[i] << table.games[i]->Errors();
    ASSERT_TRUE(players[i].settled) << kNames[i] << " never showed the balances";
  }
  EXPECT_FALSE(notice[0]);
  EXPECT_TRUE(notice[1] && notice[2]) << "each client was told that the host closed";

  const TState& host = *players[0].settled;
  const std::vector<std::string> hostSheet = Parts(host["sheet"], "|"), hostFinal = Parts(host["final"], ",");
  const std::vector<std::string> hostBalances = Parts(host["balances"], ",");
  ASSERT_EQ(hostSheet.size(), 3u);
  ASSERT_EQ(hostFinal.size(), 3u);
  ASSERT_EQ(hostBalances.size(), 9u);
  EXPECT_EQ(std::stoi(hostFinal[0]) + std::stoi(hostFinal[1]) + std::stoi(hostFinal[2]), 0);
  EXPECT_NE(host["sheet"], "0/0/0/0|0/0/0/0|0/0/0/0") << "a pool was played";
  for (int r = 0; r < 2; ++r) {
    const TState& client = *players[r + 1].settled;
    const std::vector<std::string> sheet = Parts(client["sheet"], "|"), final = Parts(client["final"], ",");
    const std::vector<std::string> balances = Parts(client["balances"], ",");
    ASSERT_EQ(sheet.size(), 3u);
    ASSERT_EQ(final.size(), 3u);
    ASSERT_EQ(balances.size(), 9u);
    for (int x = 0; x < 3; ++x) {
      const int w = WorldIndex(r, x);
      EXPECT_EQ(sheet[x], hostSheet[w]) << kNames[r + 1] << "'s seat " << x;
      EXPECT_EQ(final[x], hostFinal[w]) << kNames[r + 1] << "'s seat " << x;
      for (int y = 0; y < 3; ++y)
        EXPECT_EQ(balances[x * 3 + y], hostBalances[w * 3 + WorldIndex(r, y)])
            << kNames[r + 1] << "'s seat " << x << " against " << y;
    }
  }
  // The settlement went into the host's files only.
  EXPECT_TRUE(fs::exists(table.Home(0).UserFolder() / "pula.txt"));
  EXPECT_TRUE(fs::exists(table.Home(0).UserFolder() / "scores.dat"));
  for (int i = 1; i < 3; ++i) EXPECT_FALSE(fs::exists(table.Home(i).UserFolder() / "scores.dat")) << kNames[i];
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FilesIn(table.Home(i).WorkingFolder()).empty()) << kNames[i];
}

// A player gone between the lobby's start and the game's start: killed
// outright or closed by a signal, as soon as a program (the host, or the
// leaver itself) has left its dialog for the game.
struct TLeaveRow {
  const char* name;
  int leaver;  // 0 the host, 1 Anna
  int signo;
  int watched;  // whose leaving of the dialog is the moment
};

class NetStartLeave : public ::testing::TestWithParam<TLeaveRow> {};

TEST_P(NetStartLeave, EveryOtherProgramEndsItsStart) {
  const TLeaveRow& row = GetParam();
  TNetTable table;
  ASSERT_TRUE(table.Ready());
  size_t from[3];
  for (int i = 0; i < 3; ++i) from[i] = table.games[i]->OutputLines();
  table.Start();
  ASSERT_TRUE(table.games[row.watched]->WaitLine("RESULT 1", from[row.watched], 30000));
  table.games[row.leaver]->Signal(row.signo);
  // Each of the others either was in its game (it tells its player that the
  // game is over, and ends once the notice is read) or was still in its
  // lobby (it is back on the dialog's first page, where a player may quit).
  TPlayer players[3];
  bool noticed[3] = {}, backInLobby[3] = {};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(60000);
  for (bool running = true; running && std::chrono::steady_clock::now() < end;) {
    running = false;
    for (int i = 0; i < 3; ++i) {
      TGame& g = *table.games[i];
      if (i == row.leaver || !g.Running()) continue;
      running = true;
      players[i].game = &g;
      players[i].Play(false);
      if (g.State().Is("form", kGameOver)) noticed[i] = true;
      if (noticed[i] || backInLobby[i]) continue;
      backInLobby[i] = g.HasLine("PAGE 0", from[i]);
      if (backInLobby[i]) g.Send("quit");
    }
  }
  for (int i = 0; i < 3; ++i) {
    if (i == row.leaver) continue;
    TGame& g = *table.games[i];
    const bool inGame = g.HasLine("RESULT 1", from[i]);
    if (inGame) EXPECT_TRUE(noticed[i]) << kNames[i] << " left its dialog for the game: " << g.State().Line;
    else EXPECT_TRUE(backInLobby[i]) << kNames[i] << ": " << g.State().Line;
    EXPECT_EQ(g.WaitExit(5000), kQuit) << kNames[i] << " did not end\n" << g.Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, NetStartLeave,
                         ::testing::Values(TLeaveRow{"AClientKilledAsTheHostStarts", 1, SIGKILL, 0},
                                           TLeaveRow{"AClientKilledAsItStarts", 1, SIGKILL, 1},
                                           TLeaveRow{"AClientClosedAsItStarts", 1, SIGTERM, 1},
                                           TLeaveRow{"TheHostKilledAsItStarts", 0, SIGKILL, 0},
                                           TLeaveRow{"TheHostKilledAsAClientStarts", 0, SIGKILL, 1},
                                           TLeaveRow{"TheHostClosedAsAClientStarts", 0, SIGTERM, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::test
