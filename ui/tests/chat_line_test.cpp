// The chat line of a network game between three machines: whatever closes
// it (Escape, leaving, the end of the game) tells the others, so nobody goes
// on hearing the sound of typing; and a keystroke in it paints the box only
// where the box shows.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "base/cp1251.h"
#include "game/net_dispatch.h"
#include "game/net_kinds.h"
#include "game/net_sender.h"
#include "game/tests/flow_fakes.h"
#include "ui/tests/input_fixture.h"

namespace zolvane {
namespace {

using namespace keys;

constexpr const char* kTyping = "snd\\snd7";

// The typist's pump: a form the game shows is answered at once.
class AnsweringPump : public IEventPump {
 public:
  explicit AnsweringPump(GameContext& game) : game_(game) {}
  void PumpOnce() override { game_.Waits.ModalAnswer = kAnswerOk; }

 private:
  GameContext& game_;
};

// Three machines in one process, wired as the session wires them: host C
// and the clients at its seats A and B; every message goes straight into
// its receiver's dispatch.
class TThreeMachines {
 public:
  struct TSide : INetDispatchHost, IMessageLink {
    TThreeMachines* net = nullptr;
    char seat = 'C';  // the host's letter for this machine
    GameContext* ctx = nullptr;
    std::unique_ptr<TGameMessageSender> sender;
    std::unique_ptr<TNetDispatch> dispatch;
    void SendToSeat(char to, const std::vector<uint8_t>& m) override { net->Side(to).dispatch->Receive(kHostSeat, m); }
    void SendToHost(const std::vector<uint8_t>& m) override { net->Side('C').dispatch->Receive(seat, m, "Anna"); }
  };

  // The typist's machine is its own (a screen); the other two are tables
  // of the deal flow's doubles.
  TThreeMachines(char typist, GameContext& typistGame) {
    for (char s : {'A', 'B', 'C'}) {
      TSide& side = Side(s);
      side.net = this;
      side.seat = s;
      if (s == typist) {
        side.ctx = &typistGame;
      } else {
        tables_.push_back(std::make_unique<test::Table>());
        side.ctx = &tables_.back()->ctx;
        others_.push_back(tables_.back().get());
      }
      GameContext& c = *side.ctx;
      side.sender = std::make_unique<TGameMessageSender>(c, side);
      side.dispatch = std::make_unique<TNetDispatch>(c, side);
      c.Net = side.sender.get();
      side.dispatch->SetRole(s == 'C');
      c.Seats.SeatKind[0] = c.Seats.SeatKind[1] = kSeatRemote;
      c.Flags.GameReady = c.Flags.GameRunning = 1;
    }
  }
  TSide& Side(char seat) { return sides_.at(static_cast<size_t>(SeatIndex(seat))); }
  const std::vector<test::Table*>& Others() const { return others_; }
  // The timers of every machine, until nothing waits.
  void RunTimers() {
    for (int round = 0; round < 5; ++round)
      for (TSide& s : sides_)
        while (s.dispatch->WantsTick()) s.dispatch->Tick();
  }
  // A machine leaves as the program's close handler does it: its game
  // unwinds, then the others are told.
  void Leave(char seat) {
    TSide& s = Side(seat);
    s.dispatch->Quit();
    if (seat == 'C') s.sender->BroadcastGameMessage(kMsgGameAborted);
    else s.sender->SendCodeToHost(kMsgGameAborted);
  }

 private:
  std::array<TSide, 3> sides_;
  std::vector<std::unique_ptr<test::Table>> tables_;
  std::vector<test::Table*> others_;
};

enum class EClose { Escape, Leave, GameEnds };

struct TCloseRow {
  const char* name;
  char typist;  // 'A' a client, 'C' the host
  EClose way;
};

void PrintTo(const TCloseRow& row, std::ostream* os) { *os << row.name; }

class ChatClosedTest : public test::InputFixture, public ::testing::WithParamInterface<TCloseRow> {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    game.Pump = &pump;
    Show({"mainscene"});
  }
  AnsweringPump pump{game};
};

TEST_P(ChatClosedTest, TheOtherTwoMachinesStopTheTypingSound) {
  const TCloseRow& row = GetParam();
  TThreeMachines net(row.typist, game);
  Key(kVkReturn);
  ASSERT_TRUE(screen->StateForTests().ChatOpen);
  for (uint8_t ch : ToCp1251("При")) Key(ch);
  for (test::Table* t : net.Others())
    ASSERT_EQ(t->sound.played, std::vector<std::string>{kTyping}) << "the others hear the typing";
  switch (row.way) {
    case EClose::Escape: Key(kVkEscape); break;
    case EClose::Leave: net.Leave(row.typist); break;
    case EClose::GameEnds: net.Leave('B' == row.typist ? 'A' : 'B'); break;  // another player leaves
  }
  net.RunTimers();
  EXPECT_FALSE(screen->StateForTests().ChatOpen);
  for (test::Table* t : net.Others()) {
    EXPECT_NE(std::find(t->sound.stopped.begin(), t->sound.stopped.end(), kTyping), t->sound.stopped.end())
        << "a machine still plays the typing sound";
    EXPECT_TRUE(t->reactions.speech.empty()) << "nobody speaks the line taken back";
  }
  if (row.way == EClose::Escape) {
    // The game goes on; on a client the speaker's bubble is empty.
    for (test::Table* t : net.Others()) {
      EXPECT_EQ(t->ctx.Flags.GameRunning, 1);
      if (!t->ctx.Flags.IsNetClient) continue;
      ASSERT_EQ(t->reactions.chatLines.size(), 1u);
      EXPECT_EQ(t->reactions.chatLines[0].substr(1), ":");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, ChatClosedTest,
                         ::testing::Values(TCloseRow{"EscapeOnAClient", 'A', EClose::Escape},
                                           TCloseRow{"EscapeOnTheHost", 'C', EClose::Escape},
                                           TCloseRow{"AClientLeaves", 'A', EClose::Leave},
                                           TCloseRow{"TheHostLeaves", 'C', EClose::Leave},
                                           TCloseRow{"TheGameEndsOnAClient", 'A', EClose::GameEnds},
                                           TCloseRow{"TheGameEndsOnTheHost", 'C', EClose::GameEnds}),
                         [](const auto& info) { return std::string(info.param.name); });

// A keystroke in the open chat line paints the box on the bare table, and
// never over a scene stacked above the table (the pool sheet covers the
// box's top) nor on a screen without the table: there not a pixel changes,
// and the line shows at the next composition.
struct TKeystrokeRow {
  const char* name;
  std::vector<std::string> stack;
  bool paints;
};

void PrintTo(const TKeystrokeRow& row, std::ostream* os) { *os << row.name; }

class ChatKeystrokeTest : public test::InputFixture, public ::testing::WithParamInterface<TKeystrokeRow> {};

TEST_P(ChatKeystrokeTest, PaintsTheBoxOnlyWhereItShows) {
  const TKeystrokeRow& row = GetParam();
  game.Flags.NetGame = 1;
  game.Flags.GameRunning = 1;
  Show({"mainscene"});
  Key(kVkReturn);
  ASSERT_TRUE(screen->StateForTests().ChatOpen);
  Show(row.stack);
  const QImage before = PrimaryPicture();
  Key('W');
  Key('W');
  EXPECT_EQ(screen->StateForTests().ChatInput, "WW") << "the line takes the keys all the same";
  EXPECT_EQ(PrimaryPicture() != before, row.paints);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ChatKeystrokeTest,
    ::testing::Values(TKeystrokeRow{"BareTable", {"mainscene"}, true},
                      TKeystrokeRow{"BesideTheBiddingPanel", {"mainscene", "torg1scene"}, true},
                      TKeystrokeRow{"UnderThePoolSheet", {"mainscene", "pylascene"}, false},
                      TKeystrokeRow{"StartScreen", {"startscene"}, false},
                      TKeystrokeRow{"StartScreenUnderTheNotice", {"startscene", "smallform"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane
