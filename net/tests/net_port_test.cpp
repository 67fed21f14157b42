// The game's network door over a live session: who receives a message sent
// to a seat, to the host, or broadcast, on the host and on a client.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/net_kinds.h"
#include "net/net_port.h"
#include "net/tests/net_test_support.h"

using namespace zolvane;
using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

// A host and two clients, each with the messages it received since the
// last round.
struct TTable {
  TNetSession host, p1, p2;
  std::map<std::string, std::vector<std::string>> got;  // receiver -> "from:bytes"
  TTable() {
    App();
    for (auto [s, name] : {std::pair{&host, "Host"}, std::pair{&p1, "P1"}, std::pair{&p2, "P2"}}) {
      std::string n = name;
      s->SetEventHandler([this, n](const TNetEvent& e) {
        if (e.Kind == TNetEventKind::Message) got[n].push_back(e.Player.Name + ":" + e.Data);
      });
    }
    EXPECT_TRUE(host.Host(LoopbackHost(), "Host&Company", "Host"));
    EXPECT_TRUE(p1.Join(LoopbackJoin(host.Port()), "Host&Company", "P1"));
    EXPECT_TRUE(PumpUntil([&] { return p1.IsOpen(); }));
    EXPECT_TRUE(p2.Join(LoopbackJoin(host.Port()), "Host&Company", "P2"));
    EXPECT_TRUE(PumpUntil([&] { return p2.IsOpen() && p1.Players().size() == 3 && host.Players().size() == 3; }));
  }
  // Sends an end mark from the sender to everyone and waits for it, so
  // that everything the sender sent before has arrived.
  std::map<std::string, std::vector<std::string>> Round(TNetSession& sender) {
    sender.SendToAll("END");
    const std::string from = sender.FindPlayer(sender.LocalId())->Name;
    EXPECT_TRUE(PumpUntil([&] {
      int marks = 0;
      for (auto& [who, list] : got)
        for (const std::string& m : list) marks += m == from + ":END";
      return marks == 2;
    }));
    auto result = got;
    got.clear();
    for (auto& [who, list] : result) std::erase(list, from + ":END");
    std::erase_if(result, [](const auto& kv) { return kv.second.empty(); });
    return result;
  }
};

std::string Build(int32_t kind, char seat) {
  if (kind == 99) return {};
  return "k" + std::to_string(static_cast<uint32_t>(kind)) + seat;
}

using Got = std::map<std::string, std::vector<std::string>>;

TEST(SessionNetPort, HostSendsToSeatsAndBroadcastsToRemoteSeats) {
  TTable t;
  GameContext ctx;
  ctx.Flags.NetGame = 1;
  TSessionNetPort port(ctx, t.host, Build);
  port.SeatPlayers[0] = t.host.Players()[1].Id;  // P1 at A
  port.SeatPlayers[1] = t.host.Players()[2].Id;  // P2 at B
  ctx.Seats.SeatKind[0] = ctx.Seats.SeatKind[1] = kSeatRemote;

  port.SendGameMessage(kMsgGameDeal, 'A');
  port.SendGameMessage(kMsgAskBid, 'B');
  port.SendGameMessage(99, 'A');  // nothing built, nothing sent
  EXPECT_EQ(t.Round(t.host), (Got{{"P1", {"Host:k0A"}}, {"P2", {"Host:k2B"}}}));

  port.BroadcastGameMessage(kMsgGameDealNoFlag);
  EXPECT_EQ(t.Round(t.host), (Got{{"P1", {"Host:k31A"}}, {"P2", {"Host:k31B"}}}));

  ctx.Seats.SeatKind[1] = kSeatComputer;
  port.BroadcastGameMessage(kMsgBidSign);
  port.SeatPlayers[0] = 0;
  port.SendGameMessage(kMsgGameDeal, 'A');  // a seat without a player
  EXPECT_EQ(t.Round(t.host), (Got{{"P1", {"Host:k24A"}}}));

  ctx.Flags.NetGame = 0;
  ctx.Seats.SeatKind[1] = kSeatRemote;
  port.BroadcastGameMessage(kMsgBidSign);
  EXPECT_EQ(t.Round(t.host), Got{}) << "outside a network game";
}

TEST(SessionNetPort, ClientBroadcastsOnlyAnnouncementsAndHighKinds) {
  TTable t;
  GameContext ctx;
  ctx.Flags.NetGame = 1;
  ctx.Flags.IsGameHost = 0;
  ctx.Flags.IsNetClient = 1;
  TSessionNetPort port(ctx, t.p1, Build);
  // In P1's view the host sits at B and P2 at A.
  port.SeatPlayers[0] = t.p1.Players()[2].Id;
  port.SeatPlayers[1] = t.p1.HostId();
  ctx.Seats.SeatKind[0] = ctx.Seats.SeatKind[1] = kSeatRemote;

  for (int32_t kind : {kMsgGameDeal, kMsgDealCleared, kMsgSpeechLine, kMsgProposalDone, int32_t(0xFF000002u)})
    port.BroadcastGameMessage(kind);
  EXPECT_EQ(t.Round(t.p1), (Got{{"Host", {"P1:k50B", "P1:k101B", "P1:k4278190082B"}},
                                {"P2", {"P1:k50A", "P1:k101A", "P1:k4278190082A"}}}));

  // Before the host's greeting a message for the host goes to every other
  // player; after it, to the host alone.
  port.SendGameMessage(16, kHostSeat);
  EXPECT_EQ(t.Round(t.p1), (Got{{"Host", {"P1:k16S"}}, {"P2", {"P1:k16S"}}}));
  port.HostPlayerId = t.p1.HostId();
  port.SendGameMessage(16, kHostSeat);
  EXPECT_EQ(t.Round(t.p1), (Got{{"Host", {"P1:k16S"}}}));

  t.p1.Close();
  port.SendGameMessage(16, kHostSeat);
  EXPECT_TRUE(PumpUntil([&] { return t.host.Players().size() == 2; }));
  EXPECT_TRUE(t.got.empty()) << "a closed session sends nothing";
}

}  // namespace
