// Network games of the real program: three copies on one machine, each in
// a home of its own, meet over loopback through their set-up dialogs
// (--autopilot) and play on through the game's own start-up and screens,
// driven as their players would through the state report (--report-state):
// a whole pool to the settlement, after which every machine holds the same
// sheet, scores and balances, each in its own letters. A player who goes
// between the lobby's start and the game's start ends the start for the
// others: each is told at once, while no notice has been answered yet.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ui/program_tests/program_fixture.h"

namespace zolvane::test {
namespace {

constexpr int kGuardMs = 240000;  // a hang guard, never a measure of speed
constexpr const char* kNames[3] = {"Host", "Anna", "Boris"};
constexpr const char* kGameOver = "ИГРА_ПРЕРВАНА";
constexpr const char* kNewPool = "Новая_игра";

// A TCP relay on loopback between a player and the host: every connection
// made to its port is joined to the host's port, until the test cuts them
// all at once, as a network that goes down would (each end sees its
// connection broken, and nobody said goodbye).
class TRelay {
 public:
  explicit TRelay(int to) : to_(to) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    socklen_t n = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 8) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~TRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    Cut();
    ::close(listen_);
  }
  int Port() const { return port_; }
  // Every connection through the relay breaks at once.
  void Cut() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : fds_) {
      const linger reset{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      // At once, also while the relay's thread still polls it.
      ::shutdown(fd, SHUT_RDWR);
      ::close(fd);
    }
    fds_.clear();
  }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }
  void Run() {
    while (!stop_) {
      std::vector<pollfd> polls{{listen_, POLLIN, 0}};
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : fds_) polls.push_back({fd, POLLIN, 0});
      }
      if (::poll(polls.data(), polls.size(), 20) <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      if (polls[0].revents & POLLIN) {
        const int in = ::accept(listen_, nullptr, nullptr);
        const int out = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in host = Loopback(to_);
        if (in >= 0 && out >= 0 && ::connect(out, reinterpret_cast<const sockaddr*>(&host), sizeof host) == 0) {
          fds_.push_back(in);
          fds_.push_back(out);
        } else {
          for (int fd : {in, out})
            if (fd >= 0) ::close(fd);
        }
      }
      // The two ends of a connection stand side by side: 2k and 2k + 1.
      for (size_t i = 1; i < polls.size(); ++i) {
        if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const auto at = std::find(fds_.begin(), fds_.end(), polls[i].fd);
        if (at == fds_.end()) continue;
        const size_t k = static_cast<size_t>(at - fds_.begin());
        const int from = fds_[k], to = fds_[k ^ 1];
        char buf[65536];
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n > 0 && ::send(to, buf, static_cast<size_t>(n), MSG_NOSIGNAL) == n) continue;
        // One end has closed: so does the other.
        ::close(from);
        ::close(to);
        fds_.erase(fds_.begin() + static_cast<long>(k & ~size_t{1}), fds_.begin() + static_cast<long>(k | 1) + 1);
      }
    }
  }
  int to_ = 0, port_ = 0, listen_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<int> fds_;
  std::thread thread_;
};

// The host and its two players in their lobby, ready to start: Anna at the
// host's seat A, Boris at B. Anna's connection may go through a relay.
class TNetTable {
 public:
  explicit TNetTable(bool annaThroughARelay = false) {
    for (int i = 0; i < 3; ++i) {
      homes_[i] = std::make_unique<THome>(std::string("net-") + kNames[i]);
      homes_[i]->WriteSettings("multiplay=1\n");
    }
    games[0] = Launch(0, "0");
    const std::optional<std::string> port = HostASession(*games[0]);
    if (!port) return;
    if (annaThroughARelay) relay = std::make_unique<TRelay>(std::stoi(*port));
    games[1] = Launch(1, relay ? std::to_string(relay->Port()) : *port);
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

  std::unique_ptr<TRelay> relay;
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
  bool bidsGames = true;          // bids a game once a deal, else passes
  int whists = -1;                // 1 whists, 0 passes, -1 whists every other deal
  // A question this player waits on rather than answering: held is set
  // while the latest state is one.
  std::function<bool(const TState&)> holdsOn;
  bool held = false;

  // Acts on the latest state when it is new (or the last move seems lost).
  void Play(bool host) {
    game->Poll(1);
    const TState s = game->State();
    if (s.Fields.count("sheet")) settled = s;
    // The last move was taken once any state since shows another moment
    // (the same question may come again at once).
    for (const size_t n = game->Lines(); !taken && seen < n; ++seen) taken = Moment(game->StateAt(seen)) != acted;
    held = false;
    if (!s.Idle()) return;
    if (holdsOn && Moment(s) != acted && holdsOn(s)) {
      held = true;
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!taken && now - actedAt < std::chrono::milliseconds(1500)) return;
    std::optional<std::pair<int, int>> at;
    // One pool only: the host says no to the next.
    if (host && s.Is("form", kNewPool)) {
      at = ButtonCentre(s, "modalbut1");
    } else if (TopIs(s, "torg1scene") && bidsGames && s["deal"] != bidIn) {
      // Each player bids a game once a deal, so that games are played and
      // the pool fills in a few deals; after that it passes.
      bidIn = s["deal"];
      at = ButtonCentre(s, "torg1game");
    } else if (TopIs(s, "visttorgscene") && (whists == 0 || (whists < 0 && std::atoi(s["deal"].c_str()) % 2 == 0))) {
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

// The host starts the pool: true once every program is at its table, each
// with its player.
bool StartAtTheTable(TNetTable& table, TPlayer (&players)[3]) {
  table.Start();
  for (int i = 0; i < 3; ++i) {
    players[i].game = table.games[i].get();
    if (!table.games[i]->WaitLine("STARTED", 0, 30000)) {
      ADD_FAILURE() << kNames[i] << " did not start";
      return false;
    }
  }
  return true;
}

// The host's seat of a client's letter x, for the client at host seat r.
int WorldIndex(int r, int x) { return (x + r - 2 + 3) % 3; }

// The three programs at their tables, the pool started, each with its player.
class NetGamePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table.Ready());
    ASSERT_TRUE(StartAtTheTable(table, players));
  }
  TNetTable table;
  TPlayer players[3];
};

TEST_F(NetGamePrograms, ThreeProgramsPlayAPoolToTheSettlementAndAgree) {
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
// outright, closed by a signal, or cut off by the network, as soon as a
// program (the host, or the leaver itself) has left its dialog for the game.
enum class EGone { Killed, Closed, CutOff };

struct TLeaveRow {
  const char* name;
  int leaver;  // 0 the host, 1 Anna
  EGone way;
  int watched;  // whose leaving of the dialog is the moment
};

// Whether the machine's session has ended: the host ended it, or the
// connection to the host is gone.
bool SessionEnded(const THome& home) {
  const std::string log = LogOf(home);
  return log.find("Net: the host closed the session") != std::string::npos ||
         log.find("Net: connection to the host closed") != std::string::npos;
}

class NetStartLeave : public ::testing::TestWithParam<TLeaveRow> {};

TEST_P(NetStartLeave, EveryOtherProgramIsToldAtOnceWhileNoNoticeIsAnswered) {
  const TLeaveRow& row = GetParam();
  TNetTable table(row.way == EGone::CutOff);
  ASSERT_TRUE(table.Ready());
  size_t from[3];
  for (int i = 0; i < 3; ++i) from[i] = table.games[i]->OutputLines();
  table.Start();
  ASSERT_TRUE(table.games[row.watched]->WaitLine("RESULT 1", from[row.watched], 30000));
  switch (row.way) {
    case EGone::Killed: table.games[row.leaver]->Signal(SIGKILL); break;
    case EGone::Closed: table.games[row.leaver]->Signal(SIGTERM); break;
    case EGone::CutOff: table.relay->Cut(); break;
  }
  // Nobody answers anything. A player who leaves ends the game for the
  // others: the host and the other player show the notice that the game is
  // over, and the host's session has ended. Whoever loses the host instead
  // (its program went, or the network to it) shows the notice when its
  // game had begun, or is back on the dialog's first page, told in the
  // lobby, when the host's start had not reached it.
  const bool hostGone = row.leaver == 0;
  const bool cut = row.way == EGone::CutOff;
  for (int i = 0; i < 3; ++i) {
    if (i == row.leaver && !cut) continue;
    TGame& g = *table.games[i];
    const bool losesTheHost = i != 0 && (hostGone || (cut && i == row.leaver));
    const auto told = [&] {
      if (g.State().Is("form", kGameOver)) return true;
      return losesTheHost && !g.HasLine("RESULT 1", from[i]) && g.HasLine("PAGE 0", from[i]) &&
             g.HasLine("CHAT Сервер отключился", from[i]);
    };
    // (A guard against a hang, never a measure of speed.)
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!told() && g.Running() && std::chrono::steady_clock::now() < end) g.Poll(20);
    EXPECT_TRUE(told()) << kNames[i] << " was not told: " << g.State().Line << "\n" << g.Errors();
    if (i != 0) {
      EXPECT_TRUE(SessionEnded(table.Home(i))) << kNames[i] << ":\n" << LogOf(table.Home(i));
    }
  }
  if (!hostGone) {
    EXPECT_TRUE(table.games[0]->Running() && table.games[0]->State().Is("form", kGameOver))
        << "the host's notice waits for its player: " << table.games[0]->State().Line;
  }
  // Then each one's player closes its game.
  for (int i = 0; i < 3; ++i) {
    if (i == row.leaver && !cut) continue;
    table.games[i]->Send("quit");
    EXPECT_EQ(table.games[i]->WaitExit(), kQuit) << kNames[i] << " did not end\n" << table.games[i]->Errors();
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, NetStartLeave,
                         ::testing::Values(TLeaveRow{"AClientKilledAsTheHostStarts", 1, EGone::Killed, 0},
                                           TLeaveRow{"AClientClosedAsTheHostStarts", 1, EGone::Closed, 0},
                                           TLeaveRow{"AClientCutOffAsTheHostStarts", 1, EGone::CutOff, 0},
                                           TLeaveRow{"AClientKilledAsItStarts", 1, EGone::Killed, 1},
                                           TLeaveRow{"AClientClosedAsItStarts", 1, EGone::Closed, 1},
                                           TLeaveRow{"TheHostKilledAsItStarts", 0, EGone::Killed, 0},
                                           TLeaveRow{"TheHostKilledAsAClientStarts", 0, EGone::Killed, 1},
                                           TLeaveRow{"TheHostClosedAsAClientStarts", 0, EGone::Closed, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::test

namespace zolvane::test {
namespace {

// A player who leaves by the in-game menu in the middle of a deal, right
// after another has sent a chat line: the menu, "Покинуть партию" and the
// Yes of the question that follows, each once the screen shows it, while
// the question's wait is open. The leaver's program ends, and so does
// every other's once its player has read the notice.
struct TMenuLeaveRow {
  const char* name;
  int leaver;   // 0 the host, 1 Anna
  int chatter;  // who sends the chat line just before
};

class NetMenuLeave : public NetGamePrograms, public ::testing::WithParamInterface<TMenuLeaveRow> {};

// Escape opens the in-game menu, and once it shows, its button is pressed;
// the state once the screen is ready again and shows what then says.
std::optional<TState> PressInTheMenu(TGame& g, const std::string& button,
                                     const std::function<bool(const TState&)>& then) {
  const size_t n = g.Lines();
  g.Send("key Escape");
  const std::optional<TState> s = g.WaitState([](const TState& t) { return t.Idle() && t.Is("menu", "1"); }, 15000, n);
  if (!s) return std::nullopt;
  return AfterPress(g, *s, button, then);
}

bool LeaveByTheMenu(TGame& g) {
  const std::optional<TState> s =
      PressInTheMenu(g, "gmleave", [](const TState& t) { return t.Is("form", "Выход_из_игры"); });
  return s && Press(g, *s, "modalbut0");
}

TEST_P(NetMenuLeave, EveryProgramEndsCleanly) {
  const TMenuLeaveRow& row = GetParam();
  TGame& leaver = *table.games[row.leaver];
  TGame& chatter = *table.games[row.chatter];
  // Played into the third deal, until the leaver's turn with the chatter's
  // table free for a chat line.
  const auto moment = [&] {
    const TState l = leaver.State(), c = chatter.State();
    return std::atoi(l["deal"].c_str()) >= 3 && l.Is("running", "1") && l.Idle() && l.Is("clock", "C") &&
           l.Is("menu", "0") && l["form"].empty() && c.Idle() && c.Is("menu", "0") && c["form"].empty() &&
           c["stack"].rfind("mainscene", 0) == 0;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  while (!moment()) {
    for (int i = 0; i < 3; ++i) players[i].Play(i == 0);
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "no turn of the leaver: " << leaver.State().Line;
  }
  for (const char* c : {"key Return", "type hello", "key Return"}) chatter.Send(c);
  ASSERT_TRUE(LeaveByTheMenu(leaver));
  EXPECT_EQ(leaver.WaitExit(), kQuit) << leaver.Errors();
  for (int i = 0; i < 3; ++i) {
    if (i == row.leaver) continue;
    TGame& g = *table.games[i];
    const std::optional<TState> notice = g.WaitState([](const TState& s) { return s.Is("form", kGameOver); });
    ASSERT_TRUE(notice) << kNames[i];
    ASSERT_TRUE(Press(g, *notice, "modalbut2"));
    EXPECT_EQ(g.WaitExit(), kQuit) << kNames[i] << g.Errors();
  }
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(table.Home(i).LockFile())) << kNames[i];
  // The leaver said goodbye: the host saw no connection drop.
  EXPECT_EQ(LogOf(table.Home(0)).find("dropped player"), std::string::npos) << LogOf(table.Home(0));
}

INSTANTIATE_TEST_SUITE_P(Rows, NetMenuLeave,
                         ::testing::Values(TMenuLeaveRow{"AClientRightAfterTheHostsChatLine", 1, 0},
                                           TMenuLeaveRow{"TheHostRightAfterAClientsChatLine", 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::test

namespace zolvane::test {
namespace {

// A player opens a form of the in-game menu while another is to move, and
// keeps it up until the host asks her something: the question waits for the
// form and comes once it is answered. Only the host bids a game; Anna
// passes the whist and Boris whists and plays open, so that Anna sits out
// the play and Boris plays her cards. The table is held on another player's
// move while Anna opens the form: in the auction, before her bid; or in the
// play, while Boris chooses her card (the clock at her seat), when her next
// question is the sheet at the deal's end.
struct TFormRow {
  const char* name;
  bool inThePlay;          // in the play, with the clock at her seat; else in the auction
  const char* menuButton;  // the in-game menu's button that opens the form
  const char* top;         // the form's scene
  const char* title;       // its title in the state
  const char* answer;      // the button she answers it with
};

class NetFormUnderTheTurn : public NetGamePrograms, public ::testing::WithParamInterface<TFormRow> {};

TEST_P(NetFormUnderTheTurn, TheQuestionWaitsForTheAnswerAndThePoolGoesOn) {
  const TFormRow& row = GetParam();
  players[1].bidsGames = players[2].bidsGames = false;
  players[1].whists = 0;
  players[2].whists = 1;
  TGame& a = *table.games[1];
  const char* phase = row.inThePlay ? "7" : "1";

  // The moves the host and Boris hold back: a bid, or Boris choosing
  // Anna's card.
  for (int i : {0, 2})
    players[i].holdsOn = [&row, phase](const TState& t) {
      if (!t.Is("phase", phase)) return false;
      return row.inThePlay ? !t.Cards().empty() && !t.Is("control", "C") : TopIs(t, "torg1scene");
    };
  // Anna at the table, asked nothing, the clock at the held seat.
  const auto moment = [&] {
    const TState s = a.State();
    return s.Is("running", "1") && s.Idle() && s.Is("phase", phase) && s.Is("menu", "0") && s["form"].empty() &&
           s.Top() == "mainscene" && s.Is("decision", "0") && s.Is("choice", "0") && s.Is("queued", "0") &&
           !s.Is("clock", "!") && s.Is("clock", "C") == row.inThePlay;
  };
  // Her screen follows the table a moment later.
  const auto follows = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!moment() && std::chrono::steady_clock::now() < until) a.Poll(10);
    return moment();
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  for (bool at = false; !at;) {
    for (int i = 0; i < 3 && !at; ++i) {
      players[i].Play(i == 0);
      if (!players[i].held) continue;
      if (follows()) {
        at = true;
        break;
      }
      // Not this time (Anna's screen shows another moment: she has been
      // asked already, say): the move is made.
      auto holdsOn = std::move(players[i].holdsOn);
      players[i].holdsOn = nullptr;
      players[i].Play(i == 0);
      players[i].holdsOn = std::move(holdsOn);
    }
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "no such moment: " << a.State().Line;
  }
  for (int i : {0, 2}) players[i].holdsOn = nullptr;
  const int deal = std::atoi(a.State()["deal"].c_str());

  std::optional<TState> s = PressInTheMenu(a, row.menuButton, [&](const TState& t) { return t.Top() == row.top; });
  ASSERT_TRUE(s) << "the form did not open";
  ASSERT_TRUE(s->Is("form", row.title)) << s->Line;

  // The others play on; Anna's question waits under the form.
  const auto held = [&](const TState& t) {
    return t.Top() == row.top && std::atoi(t["queued"].c_str()) > 0 && t.Is("decision", "0");
  };
  while (!held(a.State())) {
    for (int i : {0, 2}) players[i].Play(i == 0);
    a.Poll(1);
    ASSERT_LT(std::chrono::steady_clock::now(), end)
        << "no question for Anna: " << a.State().Line << "\nthe host " << table.games[0]->State().Line << "\nBoris "
        << table.games[2]->State().Line;
  }
  // And keeps waiting: each of these lines answers a command sent once the
  // one before had come. (A question run at once would have left the queue
  // by then, on its 1 ms timer.)
  for (int k = 0; k < 2; ++k) {
    const size_t from = a.Lines();
    a.Send("state");
    s = a.WaitState([](const TState&) { return true; }, 15000, from);
    ASSERT_TRUE(s);
    EXPECT_TRUE(held(*s) && s->Is("deal", std::to_string(deal))) << s->Line;
  }

  // The answer closes the form, and Anna goes back to the table. Her
  // question is asked and answered, and the pool goes on to her bid in the
  // next deal.
  const size_t n = a.Lines();
  ASSERT_TRUE(Press(a, *s, row.answer));
  s = a.WaitState([](const TState& t) { return t.Idle() && t.Top() == "gamemenuscene"; }, 15000, n);
  ASSERT_TRUE(s) << "the form did not close on its answer";
  ASSERT_TRUE(Press(a, *s, "gmback"));
  bool asked = false;
  for (;;) {
    for (int i = 0; i < 3; ++i) players[i].Play(i == 0);
    const TState t = a.State();
    if (std::atoi(t["deal"].c_str()) > deal && TopIs(t, "torg1scene")) asked = true;
    if (asked && t.Idle() && !TopIs(t, "torg1scene") && players[1].taken) break;
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the pool did not go on: " << t.Line;
  }
  EXPECT_GT(std::atoi(table.games[0]->State()["deal"].c_str()), deal);
  for (int i = 0; i < 3; ++i) table.games[i]->Send("quit");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table.games[i]->WaitExit(), kQuit) << kNames[i] << table.games[i]->Errors();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NetFormUnderTheTurn,
    ::testing::Values(TFormRow{"TheAboutBoxBeforeHerBid", false, "gmabout", "bigform", "", "modalbut2"},
                      TFormRow{"TheLeaveQuestionAnsweredNoBeforeHerBid", false, "gmleave", "smallform", "Выход_из_игры",
                               "modalbut1"},
                      TFormRow{"TheAboutBoxWhileHerCardsAreChosen", true, "gmabout", "bigform", "", "modalbut2"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::test

namespace zolvane::test {
namespace {

// The sheet at a deal's end, asked of a client while her in-game menu is
// up: it waits behind the menu, and one Escape (or "Вернуться в игру")
// leaves the menu and shows it, still to be closed; the next deal waits
// until she closes it. Nobody bids but the host, and both defenders pass,
// so that the deal ends with Boris's pass while Anna has the menu up
// (and, in a row, its about box, answered before she goes back).
struct TSheetRow {
  const char* name;
  const char* form;  // the menu's button that opens a form first, or null
  bool byEscape;     // back to the table by Escape, else by "Вернуться в игру"
};

class NetSheetBehindTheMenu : public NetGamePrograms, public ::testing::WithParamInterface<TSheetRow> {};

TEST_P(NetSheetBehindTheMenu, ComesBackOnTopAndTheNextDealWaitsForIt) {
  const TSheetRow& row = GetParam();
  players[1].bidsGames = players[2].bidsGames = false;
  players[1].whists = players[2].whists = 0;
  TGame& a = *table.games[1];
  TGame& host = *table.games[0];
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
  // Anna has passed the whist and is at the table, asked nothing, while
  // Boris is still to answer.
  players[2].holdsOn = [](const TState& t) { return TopIs(t, "visttorgscene"); };
  const auto moment = [&] {
    const TState s = a.State();
    return players[2].held && s.Idle() && s.Is("phase", "4") && s.Top() == "mainscene" && s.Is("decision", "0") &&
           s.Is("queued", "0");
  };
  while (!moment()) {
    for (int i = 0; i < 3; ++i) players[i].Play(i == 0);
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "no such moment: " << a.State().Line;
  }
  const std::string deal = a.State()["deal"];
  std::optional<TState> s;
  if (row.form) {
    s = PressInTheMenu(a, row.form, [](const TState& t) { return t.Top() == "bigform"; });
  } else {
    const size_t n = a.Lines();
    a.Send("key Escape");
    s = a.WaitState([](const TState& t) { return t.Idle() && t.Is("menu", "1"); }, 15000, n);
  }
  ASSERT_TRUE(s);

  // Boris passes: the deal is over, and Anna's sheet is asked behind her
  // menu (under the form, it waits until the form is answered).
  players[2].holdsOn = nullptr;
  // The host and Boris play on (false once the guard's time is over).
  const auto playOn = [&] {
    for (int i : {0, 2}) players[i].Play(i == 0);
    a.Poll(1);
    return std::chrono::steady_clock::now() < end;
  };
  const auto where = [&] { return "Anna " + a.State().Line + "\nthe host " + host.State().Line; };
  if (row.form) {
    while (!(a.State().Top() == "bigform" && std::atoi(a.State()["queued"].c_str()) > 0))
      ASSERT_TRUE(playOn()) << where();
    const size_t n = a.Lines();
    ASSERT_TRUE(Press(a, a.State(), "modalbut2"));
    ASSERT_TRUE(a.WaitState([](const TState& t) { return t.Idle() && t.Top() == "gamemenuscene"; }, 15000, n));
  }
  while (!a.State().Is("saved", "mainscene,pylascene")) {
    ASSERT_TRUE(playOn()) << "no sheet behind the menu: " << where();
    ASSERT_EQ(a.State()["deal"], deal) << "the next deal came, the sheet unseen: " << where();
  }
  s = a.State();
  EXPECT_TRUE(s->Is("menu", "1") && s->Is("stack", "startscene,gamemenuscene")) << s->Line;

  // One Escape leaves the menu, and only the menu: the sheet is on top.
  size_t n = a.Lines();
  if (row.byEscape) a.Send("key Escape");
  else ASSERT_TRUE(Press(a, *s, "gmback"));
  s = a.WaitState([](const TState& t) { return t.Idle() && t.Is("menu", "0"); }, 15000, n);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->Is("stack", "mainscene,pylascene")) << s->Line;
  // And it stays there, the deal the one it ended, while the others play
  // on: the host does not deal. (Each of these lines answers a command
  // sent once the one before had come.)
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(playOn()) << where();
    const size_t from = a.Lines();
    a.Send("state");
    s = a.WaitState([](const TState&) { return true; }, 15000, from);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->Is("stack", "mainscene,pylascene") && s->Is("deal", deal)) << s->Line;
    EXPECT_FALSE(host.State().Is("phase", "1")) << "the host dealt: " << host.State().Line;
  }

  // Her Escape closes it, and the next deal comes.
  n = a.Lines();
  a.Send("key Escape");
  ASSERT_TRUE(a.WaitState([](const TState& t) { return t.Idle() && t.Is("stack", "mainscene"); }, 15000, n));
  while (a.State()["deal"] == deal) {
    for (int i = 0; i < 3; ++i) players[i].Play(i == 0);
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "no next deal: " << a.State().Line;
  }
  for (int i = 0; i < 3; ++i) table.games[i]->Send("quit");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table.games[i]->WaitExit(), kQuit) << kNames[i] << table.games[i]->Errors();
}

INSTANTIATE_TEST_SUITE_P(Rows, NetSheetBehindTheMenu,
                         ::testing::Values(TSheetRow{"TheMenuLeftByEscape", nullptr, true},
                                           TSheetRow{"TheAboutBoxAnsweredAndTheMenuLeftByEscape", "gmabout", true},
                                           TSheetRow{"TheMenuLeftByBackToTheGame", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::test
