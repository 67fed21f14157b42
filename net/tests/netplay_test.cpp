// Whole network games on loopback: a host and one or two clients, each a
// process of the test player (net/player), play a pool; every machine ends
// with the same sheet, final scores and balances, each in its own letters.
// A player who leaves, or whose process is killed, ends the game on every
// other machine, and nobody's records file suffers.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/tests/temp_dir.h"
#include "game/deal_record.h"
#include "game/player_record.h"
#include "net/tests/net_test_support.h"

using namespace zolvane;
using namespace zolvane::net::testing;

namespace {

namespace fs = std::filesystem;

// What a player wrote when it ended (net/player/net_player.cpp).
struct TResult {
  bool read = false;
  bool notice = false;
  bool full = false;
  int drops = -1;
  int finals[3] = {};
  int matrix[3][3] = {};
  std::map<std::string, std::vector<int>> lists;  // "A gora" -> values
};

TResult ReadResult(const fs::path& file) {
  TResult r;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "notice") words >> r.notice;
    else if (key == "full") words >> r.full;
    else if (key == "drops") words >> r.drops;
    else if (key == "final") words >> r.finals[0] >> r.finals[1] >> r.finals[2];
    else if (key == "matrix")
      for (auto& row : r.matrix) words >> row[0] >> row[1] >> row[2];
    else if (key == "list") {
      std::string seat, name;
      words >> seat >> name;
      std::vector<int>& v = r.lists[seat + " " + name];
      for (int x; words >> x;) v.push_back(x);
    }
    r.read = true;
  }
  return r;
}

// The client at host seat r ends with the host's sheet, scores and balances,
// turned into its own letters.
void ExpectSameInView(const TResult& host, const TResult& client, char r) {
  ASSERT_TRUE(host.read && client.read);
  for (char x = 'A'; x <= 'C'; ++x) {
    const char w = WorldSeat(r, x);
    for (const char* list : {"gora", "pulya", "next", "prev"})
      EXPECT_EQ(client.lists.at(std::string(1, x) + " " + list), host.lists.at(std::string(1, w) + " " + list))
          << list << " of " << x << " at the client of seat " << r;
    EXPECT_EQ(client.finals[SeatIndex(x)], host.finals[SeatIndex(w)]) << x;
    for (char y = 'A'; y <= 'C'; ++y)
      EXPECT_EQ(client.matrix[SeatIndex(x)][SeatIndex(y)], host.matrix[SeatIndex(w)][SeatIndex(WorldSeat(r, y))])
          << x << " against " << y;
  }
}

std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A host and its clients: "Host" at C, "Anna" at A, "Boris" at B.
class TNetGameRun {
 public:
  struct TOptions {
    int clients = 2;
    int pool = 2;
    int pools = 1;
    std::string options = "000000000";
    int offers = 10;
    uint32_t seed = 1;
    std::vector<std::string> annaExtra, borisExtra, hostExtra;
  };

  explicit TNetGameRun(const TOptions& o) {
    for (const char* who : {"host", "anna", "boris"}) {
      fs::create_directories(Dir(who));
      // A records file of one's own that the game must leave whole.
      SaveRecordsTable(Dir(who), DefaultRecordsTable());
      records_[who] = FileBytes(Dir(who) / "scores.dat");
    }
    const std::vector<std::string> env = {"ZOLVANE_FAST=1"};
    auto common = [&](const char* who, uint32_t seed) {
      return std::vector<std::string>{"--dir",     Dir(who).string(), "--seed",   std::to_string(seed),
                                      "--options", o.options,         "--offers", std::to_string(o.offers)};
    };
    std::vector<std::string> hostArgs = {"host",
                                         "--port",
                                         "0",
                                         "--name",
                                         "Host",
                                         "--players",
                                         std::to_string(o.clients),
                                         "--pool",
                                         std::to_string(o.pool),
                                         "--pools",
                                         std::to_string(o.pools)};
    for (const std::string& a : common("host", o.seed)) hostArgs.push_back(a);
    for (const std::string& a : o.hostExtra) hostArgs.push_back(a);
    clock_.start();
    host = std::make_unique<TPeer>(ZOLVANE_NET_PLAYER, hostArgs, env, false);
    const std::optional<std::string> port = host->WaitFor("PORT=");
    if (!port) return;
    auto join = [&](const char* who, const char* name, uint32_t seed, const std::vector<std::string>& extra) {
      std::vector<std::string> args = {"join", "--port", port->substr(5), "--name", name};
      for (const std::string& a : common(who, seed)) args.push_back(a);
      for (const std::string& a : extra) args.push_back(a);
      auto peer = std::make_unique<TPeer>(ZOLVANE_NET_PLAYER, args, env, false);
      // The join order gives the seats: the first at A.
      host->WaitFor(std::string("JOINED ") + name);
      return peer;
    };
    anna = join("anna", "Anna", o.seed + 1, o.annaExtra);
    if (o.clients >= 2) boris = join("boris", "Boris", o.seed + 2, o.borisExtra);
  }

  fs::path Dir(const char* who) const { return root_.Path() / who; }
  TResult Result(const char* who) const { return ReadResult(Dir(who) / "result.txt"); }
  bool RecordsKept(const char* who) const { return FileBytes(Dir(who) / "scores.dat") == records_.at(who); }
  qint64 ElapsedMs() const { return clock_.elapsed(); }

  std::unique_ptr<TPeer> host, anna, boris;

 private:
  test::TempDir root_{"zolvane-netplay"};
  QElapsedTimer clock_;
  std::map<std::string, std::string> records_;
};

constexpr int kGameGuardMs = 120000;  // a hang guard, never a measure of speed

TEST(NetPlay, ThreePlayersPlayAPoolToTheSettlementAndAgree) {
  TNetGameRun::TOptions o;
  o.seed = 4;
  o.options = "010100001";
  TNetGameRun run(o);
  ASSERT_TRUE(run.host && run.anna && run.boris);
  EXPECT_EQ(run.host->WaitExit(kGameGuardMs), 0);
  EXPECT_EQ(run.anna->WaitExit(kGameGuardMs), 0);
  EXPECT_EQ(run.boris->WaitExit(kGameGuardMs), 0);
  ::testing::Test::RecordProperty("three_process_pool_ms", static_cast<int>(run.ElapsedMs()));

  const TResult host = run.Result("host"), anna = run.Result("anna"), boris = run.Result("boris");
  ASSERT_TRUE(host.read && anna.read && boris.read);
  EXPECT_TRUE(host.full) << "the pool was played to the end";
  EXPECT_EQ(host.finals[0] + host.finals[1] + host.finals[2], 0);
  ExpectSameInView(host, anna, 'A');
  ExpectSameInView(host, boris, 'B');
  EXPECT_EQ(host.drops, 0) << "an honest game drops nothing";
  EXPECT_EQ(anna.drops, 0);
  EXPECT_EQ(boris.drops, 0);
  // The host said no to a new pool and closed: each client was told.
  EXPECT_FALSE(host.notice);
  EXPECT_TRUE(anna.notice);
  EXPECT_TRUE(boris.notice);
  // The settlement wrote the host's files; the clients' are as they were.
  EXPECT_TRUE(fs::exists(run.Dir("host") / "pula.txt"));
  EXPECT_EQ(LoadRecordsTable(run.Dir("host")).WholeRecords, 9u);
  EXPECT_TRUE(run.RecordsKept("anna"));
  EXPECT_TRUE(run.RecordsKept("boris"));
}

TEST(NetPlay, OneClientBesideAComputerPlaysPoolAfterPool) {
  TNetGameRun::TOptions o;
  o.clients = 1;
  o.pools = 2;
  o.seed = 9;
  o.options = "001000011";
  TNetGameRun run(o);
  ASSERT_TRUE(run.host && run.anna);
  EXPECT_EQ(run.host->WaitExit(kGameGuardMs), 0);
  EXPECT_EQ(run.anna->WaitExit(kGameGuardMs), 0);
  // The second pool's sheet began afresh on both machines.
  const TResult host = run.Result("host"), anna = run.Result("anna");
  EXPECT_TRUE(host.full);
  ExpectSameInView(host, anna, 'A');
  EXPECT_EQ(host.drops, 0);
}

TEST(NetPlay, AHostileClientsWrongAnswersAreDroppedOrAskedAgainAndThePoolGoesOn) {
  TNetGameRun::TOptions o;
  o.seed = 33;
  o.options = "000000011";
  o.annaExtra = {"--hostile"};
  // Under the fast switch the pool takes about a second, and the wrong
  // answers alone come faster than the flood guard lets a client send (the
  // guard has tests of its own): this host gives its clients no frame budget.
  o.hostExtra = {"--frames-per-second", "0"};
  TNetGameRun run(o);
  ASSERT_TRUE(run.host && run.anna && run.boris);
  EXPECT_EQ(run.host->WaitExit(kGameGuardMs), 0);
  EXPECT_EQ(run.anna->WaitExit(kGameGuardMs), 0);
  EXPECT_EQ(run.boris->WaitExit(kGameGuardMs), 0);
  const TResult host = run.Result("host");
  EXPECT_TRUE(host.full);
  EXPECT_GT(host.drops, 0);
  ExpectSameInView(host, run.Result("anna"), 'A');
  ExpectSameInView(host, run.Result("boris"), 'B');
}

// A player gone in the middle of a deal: its process killed outright, or
// leaving cleanly as the in-game menu's exit does.
struct LeaveRow {
  const char* name;
  bool kill;
};

class NetLeave : public ::testing::TestWithParam<LeaveRow> {};

TEST_P(NetLeave, EndsTheGameOnEveryOtherMachine) {
  TNetGameRun::TOptions o;
  o.pool = 50;  // long enough to be left in the middle
  o.seed = 21;
  if (!GetParam().kill) o.borisExtra = {"--leave-after-cards", "5"};
  TNetGameRun run(o);
  ASSERT_TRUE(run.host && run.anna && run.boris);
  ASSERT_TRUE(run.boris->WaitFor("CARD ", 0, kGameGuardMs));
  QElapsedTimer clock;
  if (GetParam().kill) {
    ASSERT_TRUE(run.boris->WaitFor("CARD ", run.boris->Lines(), kGameGuardMs)) << "a second card";
    clock.start();
    run.boris->Kill();
  } else {
    ASSERT_TRUE(run.boris->WaitFor("LEAVING", 0, kGameGuardMs));
    clock.start();
  }
  // Both tell their players that the game is over, then close.
  EXPECT_TRUE(run.host->WaitFor("NOTICE", 0, kGameGuardMs));
  EXPECT_TRUE(run.anna->WaitFor("NOTICE", 0, kGameGuardMs));
  ::testing::Test::RecordProperty("game_ended_everywhere_ms", static_cast<int>(clock.elapsed()));
  EXPECT_EQ(run.host->WaitExit(kGameGuardMs), 0);
  EXPECT_EQ(run.anna->WaitExit(kGameGuardMs), 0);
  const TResult host = run.Result("host"), anna = run.Result("anna");
  EXPECT_TRUE(host.notice) << "the host was told that a player left";
  EXPECT_TRUE(anna.notice) << "the other client was told";
  EXPECT_FALSE(host.full);
  for (const char* who : {"host", "anna", "boris"}) EXPECT_TRUE(run.RecordsKept(who)) << who;
}

INSTANTIATE_TEST_SUITE_P(Ways, NetLeave, ::testing::Values(LeaveRow{"Killed", true}, LeaveRow{"CleanLeave", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
