// The session in one process over loopback: joins and their refusals, the
// relay and its stamps, the order and the one-at-a-time delivery of events,
// leaving and closing, the session list, and a host that misbehaves.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <set>

#include "net/tests/net_test_support.h"

using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

// A session that hosts from construction on, with its recorder. The recorder is declared after the
// session because it is built from it, and it is therefore destroyed first. The session is named
// after the player: "Host" opens "Host&Company", the name TJoined asks for by default.
struct THosted {
  TNetSession session;
  TRecorder events{session};
  explicit THosted(THostOptions o = LoopbackHost(), const std::string& name = "Host") {
    App();
    std::string error;
    // A constructor cannot use gtest's ASSERT macros, so a failed Host is reported here and the
    // test runs on.
    EXPECT_TRUE(session.Host(o, name + "&Company", name, &error)) << error;
  }
  uint16_t Port() const { return session.Port(); }
};

// A client that starts to join on construction. Join returning true means just that the attempt
// has begun; whether it succeeded comes later as an event, so a test must wait for JOINED or
// CLOSED.
struct TJoined {
  TNetSession session;
  TRecorder events{session};
  std::string name;
  TJoined(uint16_t port, const std::string& player, const std::string& sessionName = "Host&Company",
          TJoinOptions o = {})
      : name(player) {
    // Options without an address are replaced as a whole, timeouts included. To keep special
    // timeouts a caller fills in the address too, as HostileHost does by starting from
    // LoopbackJoin.
    if (o.Address.empty()) o = LoopbackJoin(port);
    EXPECT_TRUE(session.Join(o, sessionName, player));
  }
};

// Joins and waits until the joiner itself has seen its own JOINED. The host and the other clients
// may not have reported it yet, so tests that depend on their view wait on their recorders as
// well.
std::unique_ptr<TJoined> JoinAs(uint16_t port, const std::string& name) {
  auto j = std::make_unique<TJoined>(port, name);
  EXPECT_TRUE(j->events.WaitFor("JOINED " + name)) << name;
  return j;
}

TEST(Session, HostAndTwoClientsSeeJoinsInOrderAndRelayStampedWithTheSender) {
  THosted host;
  auto p1 = JoinAs(host.Port(), "P1");
  auto p2 = JoinAs(host.Port(), "P2");
  // JoinAs has waited for P2's own view alone; the exact lists below need the other two machines
  // to have caught up.
  ASSERT_TRUE(p1->events.WaitFor("JOINED P2"));
  ASSERT_TRUE(host.events.WaitFor("JOINED P2"));

  // The host opens with nobody and then reports itself as the first to join. A client opens with
  // the players already present, and its own JOINED follows: P2 starts with "OPENED Host P1".
  EXPECT_EQ(host.events.lines, (std::vector<std::string>{"OPENED", "JOINED Host", "JOINED P1", "JOINED P2"}));
  EXPECT_EQ(p1->events.lines, (std::vector<std::string>{"OPENED Host", "JOINED P1", "JOINED P2"}));
  EXPECT_EQ(p2->events.lines, (std::vector<std::string>{"OPENED Host P1", "JOINED P2"}));

  // Every machine lists the same players with the same ids; the ids are
  // non-zero, distinct and positive as signed numbers.
  std::set<PlayerId> ids;
  for (const TNetPlayer& p : host.session.Players()) {
    ids.insert(p.Id);
    EXPECT_GT(p.Id, 0u);
    EXPECT_LE(p.Id, kMaxPlayerId);
  }
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(p1->session.Players(), host.session.Players());
  EXPECT_EQ(p2->session.Players(), host.session.Players());
  EXPECT_EQ(p1->session.HostId(), host.session.LocalId());
  // The list is in the order of joining: host, P1, P2. Index 2 is therefore the second client.
  EXPECT_EQ(p2->session.LocalId(), host.session.Players()[2].Id);

  // One to one client, to the host, to all, from the host.
  ASSERT_TRUE(p1->session.SendTo(p2->session.LocalId(), "p1 to p2"));
  ASSERT_TRUE(p2->session.SendToHost("p2 to host"));
  ASSERT_TRUE(p2->session.SendToAll("p2 to all"));
  ASSERT_TRUE(host.session.SendTo(p1->session.LocalId(), "host to p1"));
  ASSERT_TRUE(host.session.SendToAll("host to all"));
  // The host sends last, so its message to all also marks the end of what it sent to either
  // client. The host itself waits for the last message from P2.
  ASSERT_TRUE(p2->events.WaitFor("MSG Host host to all"));
  ASSERT_TRUE(p1->events.WaitFor("MSG Host host to all"));
  ASSERT_TRUE(host.events.WaitFor("MSG P2 p2 to all"));
  // Gives a message that should not exist, such as an echo to its sender or a copy to the wrong
  // player, time to arrive before the exact comparison.
  PumpFor(100);

  // Each sender's messages keep their order; between senders there is none.
  auto messages = [](const TRecorder& r) {
    // A multiset ignores the order but still counts, so a message delivered twice would fail the
    // comparison.
    std::multiset<std::string> m;
    for (const std::string& l : r.lines)
      if (l.rfind("MSG", 0) == 0) m.insert(l);
    return m;
  };
  using M = std::multiset<std::string>;
  // P2's list lacks its own "p2 to all": sending to all leaves out the sender.
  EXPECT_EQ(messages(p2->events), (M{"MSG P1 p1 to p2", "MSG Host host to all"}));
  EXPECT_EQ(messages(p1->events), (M{"MSG P2 p2 to all", "MSG Host host to p1", "MSG Host host to all"}));
  EXPECT_EQ(messages(host.events), (M{"MSG P2 p2 to host", "MSG P2 p2 to all"}));
  // Both lines are known to be present from the comparison above, so the two iterators can be
  // compared by position.
  auto host1 = std::find(p1->events.lines.begin(), p1->events.lines.end(), "MSG Host host to p1");
  auto host2 = std::find(p1->events.lines.begin(), p1->events.lines.end(), "MSG Host host to all");
  EXPECT_LT(host1, host2) << "one sender's order";
  // The stamp is the id, not a name: the sender's id is the true one.
  for (const TNetEvent& e : p1->events.events) {
    if (e.Kind == TNetEventKind::Message && e.Data == "p2 to all") {
      EXPECT_EQ(e.Player.Id, p2->session.LocalId());
    }
  }

  // Refused by the return value at once, on a client as on the host; no event has to be awaited.
  EXPECT_FALSE(p1->session.SendTo(12345, "nobody")) << "an unknown player";
  EXPECT_FALSE(host.session.SendTo(12345, "nobody"));
}

// One join attempt: how the host is set up, what the joiner asks for, and the line its recorder
// must end with.
struct TJoinRow {
  const char* Name;
  // The host counts too: with 2, the host and P1 already fill the session.
  int MaxPlayers;
  bool LobbyOpen;
  bool OneJoinedFirst;  // "P1" is in before the join
  std::string Session;
  std::string Player;
  std::string Expected;  // the joiner's last event
};

// gtest finds this by argument-dependent lookup and prints the row's name instead of the raw bytes
// of the struct.
void PrintTo(const TJoinRow& row, std::ostream* os) { *os << row.Name; }

class JoinRules : public ::testing::TestWithParam<TJoinRow> {};

TEST_P(JoinRules, RefusedOrJoined) {
  const TJoinRow& row = GetParam();
  THostOptions o = LoopbackHost();
  o.MaxPlayers = row.MaxPlayers;
  THosted host(o);
  std::unique_ptr<TJoined> first;
  if (row.OneJoinedFirst) first = JoinAs(host.Port(), "P1");
  // Set after P1 is in, so that a closed lobby affects the tested joiner and not the preparation.
  host.session.SetLobbyOpen(row.LobbyOpen);
  TJoined joiner(host.Port(), row.Player, row.Session);
  // OPENED is a step on the way to JOINED, not a result, so the wait passes over it in both forms,
  // with and without P1. Any other last line is the outcome.
  ASSERT_TRUE(PumpUntil([&] {
    return !joiner.events.lines.empty() && joiner.events.lines.back() != "OPENED Host" &&
           joiner.events.lines.back() != "OPENED Host P1";
  }));
  EXPECT_EQ(joiner.events.lines.back(), row.Expected);
  if (row.Expected.rfind("CLOSED", 0) == 0) {
    EXPECT_FALSE(joiner.session.IsOpen());
    // Time for a wrongly accepted player to appear in the host's list. The expected size counts
    // the host: 2 with P1, otherwise 1.
    PumpFor(50);
    EXPECT_EQ(host.session.Players().size(), row.OneJoinedFirst ? 2u : 1u) << "the host's list is unchanged";
  }
}

// The taken names are tried in another case, "host" against Host and "p1" against P1, because
// names that differ only in case count as the same. The session name is matched the same way.
INSTANTIATE_TEST_SUITE_P(
    Net, JoinRules,
    ::testing::Values(
        TJoinRow{"Joins", 3, true, true, "Host&Company", "P2", "JOINED P2"},
        TJoinRow{"SessionNameInAnyCase", 3, true, false, "HOST&company", "P2", "JOINED P2"},
        TJoinRow{"Full", 2, true, true, "Host&Company", "P2", "CLOSED refused full"},
        TJoinRow{"LobbyClosed", 3, false, false, "Host&Company", "P2", "CLOSED refused lobby-closed"},
        TJoinRow{"NameOfTheHost", 3, true, false, "Host&Company", "host", "CLOSED refused duplicate-name"},
        TJoinRow{"NameOfAClientInOtherCase", 3, true, true, "Host&Company", "p1", "CLOSED refused duplicate-name"},
        TJoinRow{"EmptyName", 3, true, false, "Host&Company", "", "CLOSED refused bad-name"},
        TJoinRow{"ControlByteInName", 3, true, false, "Host&Company", "P\r2", "CLOSED refused bad-name"},
        TJoinRow{"NameOf41Bytes", 3, true, false, "Host&Company", std::string(41, 'n'), "CLOSED refused bad-name"},
        TJoinRow{"OtherSession", 3, true, false, "Guest&Company", "P2", "CLOSED refused no-such-session"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Session, NoHostAtTheAddressFailsTheJoin) {
  App();
  QTcpServer probe;
  // Port 0 lets the system choose a free port. Closing the probe leaves a number where nothing
  // listens, so the connection is refused without relying on a fixed port.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  uint16_t port = probe.serverPort();
  probe.close();
  TJoined joiner(port, "P1");
  EXPECT_TRUE(joiner.events.WaitFor("CLOSED connect-failed"));
  TNetSession s;
  // An address that does not parse makes Join itself return false, unlike the unreachable host
  // above, which is reported by an event.
  EXPECT_FALSE(s.Join(TJoinOptions{"1.2.3", 1000}, "S", "P")) << "a bad address is refused at once";
  EXPECT_FALSE(s.Join(TJoinOptions{"", 1000}, "S", "P"));
}

// A handler that runs a nested loop (as the game's long waits do) gets no
// second event until it returns; the events keep their order.
TEST(Session, EventsWaitForAHandlerThatPumpsANestedLoop) {
  THosted host;
  auto p1 = JoinAs(host.Port(), "P1");
  ASSERT_TRUE(host.events.WaitFor("JOINED P1"));
  // depth is the number of message handlers running now and deepest its maximum. A second event
  // delivered inside the nested loop would raise it to 2.
  int depth = 0, deepest = 0;
  std::vector<std::string> order;
  // Set after P1's JOINED has been handled, and other kinds are skipped, so order holds the three
  // messages and nothing else.
  host.events.then = [&](const TNetEvent& e) {
    if (e.Kind != TNetEventKind::Message) return;
    ++depth;
    deepest = std::max(deepest, depth);
    order.push_back(e.Data);
    if (e.Data == "first") PumpFor(300);  // the others arrive meanwhile
    --depth;
  };
  for (const char* m : {"first", "second", "third"}) p1->session.SendToHost(m);
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(Session, HeldEventsWaitAndASendToSelfIsAnEventInTurn) {
  THosted host;
  auto p1 = JoinAs(host.Port(), "P1");
  ASSERT_TRUE(host.events.WaitFor("JOINED P1"));
  host.session.HoldEvents(true);
  p1->session.SendToHost("from p1");
  // Long enough for the message to cross the loopback and join the host's queue; without the wait
  // its absence would prove nothing.
  PumpFor(200);
  EXPECT_FALSE(host.events.Has("MSG P1 from p1"));
  EXPECT_EQ(host.session.PendingEvents(), 1u);
  size_t before = host.events.lines.size();
  // A message to oneself goes into the same queue as those from the network instead of calling the
  // handler directly. The unchanged line count shows that.
  ASSERT_TRUE(host.session.SendTo(host.session.LocalId(), "to myself"));
  EXPECT_EQ(host.events.lines.size(), before) << "not delivered inside the send";
  // Releasing delivers in the order of queueing: P1's message was there first, so it comes before
  // the host's own.
  host.session.HoldEvents(false);
  ASSERT_TRUE(host.events.WaitFor("MSG Host to myself"));
  EXPECT_EQ(std::vector<std::string>(host.events.lines.end() - 2, host.events.lines.end()),
            (std::vector<std::string>{"MSG P1 from p1", "MSG Host to myself"}));
}

TEST(Session, LeavingClosingAndExpelling) {
  THosted host;
  auto p1 = JoinAs(host.Port(), "P1");
  auto p2 = JoinAs(host.Port(), "P2");
  // P1 must know P2 before it can report P2 leaving.
  ASSERT_TRUE(p1->events.WaitFor("JOINED P2"));

  // A message sent just before leaving still arrives, and its sender is
  // still in the list while it is handled.
  const TNetPlayer* seenSender = nullptr;
  std::string seenName;
  host.events.then = [&](const TNetEvent& e) {
    // FindPlayer returns null once a player is out of the list, and then seenName would stay
    // empty. The name is copied at once because the pointer is good only as long as the list keeps
    // that player.
    if (e.Kind == TNetEventKind::Message && (seenSender = host.session.FindPlayer(e.Player.Id)))
      seenName = seenSender->Name;
  };
  p2->session.SendToAll("bye");
  // Closing directly after the send must not throw away what is still waiting to go out; the
  // checks below find "bye" at the host and at P1.
  p2->session.Close();
  ASSERT_TRUE(host.events.WaitFor("LEFT P2"));
  ASSERT_TRUE(p1->events.WaitFor("LEFT P2"));
  EXPECT_TRUE(host.events.Has("MSG P2 bye"));
  EXPECT_TRUE(p1->events.Has("MSG P2 bye"));
  EXPECT_EQ(seenName, "P2");
  EXPECT_EQ(host.session.Players().size(), 2u);
  EXPECT_FALSE(p2->session.IsOpen());
  EXPECT_FALSE(p2->events.Has("CLOSED none")) << "no event for one's own leaving";

  // Expelled: the client is told, the others see it leave; a new one may
  // take the place under the same name.
  host.session.Expel(p1->session.LocalId());
  ASSERT_TRUE(p1->events.WaitFor("CLOSED expelled"));
  // The name P1 is free again only when the host has removed the expelled player. A join before
  // that could be refused as a duplicate.
  ASSERT_TRUE(host.events.WaitFor("LEFT P1"));
  auto again = JoinAs(host.Port(), "P1");
  // P2 and the old P1 have gone, so the new P1 and P3 bring the session back to three players.
  // Places must have been freed for both to get in.
  auto p3 = JoinAs(host.Port(), "P3");

  // The host closing ends every client's session.
  host.session.Close();
  // Clients hear of the end through an event, while the side that calls Close gets none.
  // Afterwards their session is closed, lists nobody and refuses to send.
  EXPECT_TRUE(again->events.WaitFor("CLOSED host-closed"));
  EXPECT_TRUE(p3->events.WaitFor("CLOSED host-closed"));
  EXPECT_FALSE(again->session.IsOpen());
  EXPECT_TRUE(again->session.Players().empty());
  EXPECT_FALSE(again->session.SendToHost("anyone?"));
}

TEST(Session, AHandlerMayCloseOrDestroyItsSession) {
  THosted host;
  auto p1 = JoinAs(host.Port(), "P1");
  ASSERT_TRUE(host.events.WaitFor("JOINED P1"));
  // Closes the session from inside its own delivery, while more of the five messages may already
  // be queued behind the first.
  host.events.then = [&](const TNetEvent& e) {
    if (e.Kind == TNetEventKind::Message) host.session.Close();
  };
  for (int i = 0; i < 5; ++i) p1->session.SendToHost("m");
  ASSERT_TRUE(p1->events.WaitFor("CLOSED host-closed"));
  // Closing one's own session adds no CLOSED line, so a message remains the last thing recorded.
  EXPECT_EQ(host.events.lines.back(), "MSG P1 m") << "the rest were dropped with the session";

  // The owner may even destroy the session from its handler.
  THosted host2;
  auto* client = new TNetSession;
  bool destroyed = false;
  client->SetEventHandler([&destroyed, client](const TNetEvent& e) {
    if (e.Kind == TNetEventKind::Message) {
      delete client;
      destroyed = true;
    }
  });
  ASSERT_TRUE(client->Join(LoopbackJoin(host2.Port()), "Host&Company", "P1"));
  ASSERT_TRUE(host2.events.WaitFor("JOINED P1"));
  host2.session.SendToAll("one");
  // This one is still queued or on its way when "one" ends the client's session, so delivery has
  // to stop there.
  host2.session.SendToAll("two");
  ASSERT_TRUE(PumpUntil([&] { return destroyed; }));
  // Destroying a session without calling Close still ends its connection, and the host reports the
  // player as gone.
  EXPECT_TRUE(host2.events.WaitFor("LEFT P1"));
}

TEST(Session, TheLongestPayloadArrivesWholeAndALongerOneIsRefused) {
  THosted host;
  auto p1 = JoinAs(host.Port(), "P1");
  auto p2 = JoinAs(host.Port(), "P2");
  std::string longest(kMaxPayload, '\0');
  // The pattern runs through all 256 byte values before it repeats, as 7 is odd: 0, 7, 14 up to
  // 252, then 3. A lost or misplaced piece therefore shows in the comparison, unless the shift is
  // a multiple of 256.
  for (size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(p1->session.SendTo(p2->session.LocalId(), longest));
  // One byte above kMaxPayload is refused by the return value, for a client's direct message as
  // for the host's message to all.
  EXPECT_FALSE(p1->session.SendTo(p2->session.LocalId(), longest + 'x'));
  EXPECT_FALSE(host.session.SendToAll(longest + 'x'));
  // Up to now P2's last event was its own JOINED, so a message in last place is the long one.
  ASSERT_TRUE(
      PumpUntil([&] { return !p2->events.events.empty() && p2->events.events.back().Kind == TNetEventKind::Message; }));
  EXPECT_EQ(p2->events.events.back().Data, longest);
}

// A client that sends faster than a held host takes its events in is held
// back by TCP itself: the host's queue stays bounded, and nothing is lost.
TEST(Session, AHeldHostStopsReadingAClientInsteadOfBufferingIt) {
  THostOptions o = LoopbackHost();
  // A limit of 0 switches the rate check off. Otherwise 20000 messages in one burst could run into
  // it, and the test would no longer be about the queue.
  o.MaxFramesPerSecond = 0;
  o.MaxBytesPerSecond = 0;
  THosted host(o);
  auto p1 = JoinAs(host.Port(), "P1");
  ASSERT_TRUE(host.events.WaitFor("JOINED P1"));
  host.session.HoldEvents(true);
  constexpr int kSent = 20000;
  for (int i = 0; i < kSent; ++i) p1->session.SendToHost(std::to_string(i));
  PumpFor(300);
  // Some messages must have arrived, or the upper bound below would hold without showing anything.
  EXPECT_GT(host.session.PendingEvents(), 0u);
  // A small part of the 20000 sent: the host stops reading when its queue is full, and the rest
  // waits in the socket buffers and at the client.
  EXPECT_LE(host.session.PendingEvents(), 2049u);
  host.session.HoldEvents(false);
  // The last number sent is 19999. Once it has arrived, a message still missing from the list is
  // lost, not late.
  ASSERT_TRUE(host.events.WaitFor("MSG P1 " + std::to_string(kSent - 1)));
  std::vector<std::string> got, sent;
  // Keeps P1's messages alone; the recorder also holds the OPENED and JOINED lines.
  for (const std::string& l : host.events.lines)
    if (l.rfind("MSG P1 ", 0) == 0) got.push_back(l);
  for (int i = 0; i < kSent; ++i) sent.push_back("MSG P1 " + std::to_string(i));
  EXPECT_TRUE(got == sent) << "every message, once, in order";
}

// A client that stops reading what it is sent is dropped once too much
// waits for it; the host goes on.
TEST(Session, AClientThatStopsReadingIsDropped) {
  THosted host;
  // A bare socket that speaks the protocol by hand, since a real session would go on reading. It
  // sends a valid join request and then takes in next to nothing.
  QTcpSocket deaf;
  deaf.setReadBufferSize(1024);  // Qt stops taking bytes in for it
  deaf.connectToHost(QHostAddress::LocalHost, host.Port());
  ASSERT_TRUE(PumpUntil([&] { return deaf.state() == QAbstractSocket::ConnectedState; }));
  std::string join = EncodeJoinRequest("Host&Company", "Deaf");
  deaf.write(join.data(), static_cast<qint64>(join.size()));
  ASSERT_TRUE(host.events.WaitFor("JOINED Deaf"));
  // A normal client beside the deaf one, to show that the others stay connected while the host's
  // backlog for Deaf grows.
  auto p1 = JoinAs(host.Port(), "P1");
  const std::string photo(512 * 1024, 'j');
  // At most 200 sends of 512 KiB, 100 MiB in all, so the test ends even if the host never drops
  // the client. It stops as soon as the host reports the loss.
  for (int i = 0; i < 200 && !host.events.Has("LEFT Deaf"); ++i) {
    host.session.SendToAll(photo);
    // Lets P1 take in its copy between the sends, so that the backlog grows for Deaf and not for
    // P1.
    PumpFor(5);
  }
  EXPECT_TRUE(host.events.WaitFor("LEFT Deaf"));
  EXPECT_TRUE(p1->events.WaitFor("LEFT Deaf"));
  p1->session.SendToHost("still here");
  EXPECT_TRUE(host.events.WaitFor("MSG P1 still here"));
}

TEST(SessionList, AskingTheAddress) {
  THosted host;
  // The fields are the name, the players present, the room and whether one can join. The host
  // counts as a player, hence 1 of 3.
  EXPECT_EQ(ListSessions("127.0.0.1", host.Port()), (std::vector<TSessionInfo>{{"Host&Company", 1, 3, true}}));
  auto p1 = JoinAs(host.Port(), "P1");
  // A session with a closed lobby is still listed, but as not joinable.
  host.session.SetLobbyOpen(false);
  EXPECT_EQ(ListSessions("127.0.0.1", host.Port()), (std::vector<TSessionInfo>{{"Host&Company", 2, 3, false}}));
  EXPECT_TRUE(ListSessions("", host.Port()).empty()) << "no address, no broadcast";
  EXPECT_TRUE(ListSessions("127.0.0", host.Port()).empty());
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  // A free port with nobody behind it, found as in the failed join above. The list comes back
  // empty rather than as an error.
  uint16_t port = probe.serverPort();
  probe.close();
  EXPECT_TRUE(ListSessions("127.0.0.1", port, 2000).empty()) << "nobody there";
  // A listener that never answers: empty when the time is up.
  QTcpServer mute;
  // The system completes the connection for a listening socket even though no code here accepts
  // it. So connecting succeeds, and the 300 ms limit is what ends the wait.
  ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
  EXPECT_TRUE(ListSessions("127.0.0.1", mute.serverPort(), 300).empty());
}

// A fake host that answers a join with scripted frames: the client must
// close its session on anything malformed and report why.
struct THostileHostRow {
  const char* Name;
  // Called with the ids the fake answer gives out, 22 for the client and 11 for the host, so that
  // a row can build frames around them.
  std::function<std::string(PlayerId you, PlayerId host)> Frames;  // after the join answer
  // Whether a valid join answer goes out before the row's frames. When false, those frames are
  // themselves the first thing the client gets, and an empty string means silence.
  bool Accept;
  std::string Expected;
};

void PrintTo(const THostileHostRow& row, std::ostream* os) { *os << row.Name; }

class HostileHost : public ::testing::TestWithParam<THostileHostRow> {};

TEST_P(HostileHost, ClientClosesWithTheReason) {
  App();
  const THostileHostRow& row = GetParam();
  QTcpServer fake;
  ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
  QTcpSocket* peer = nullptr;
  bool answered = false;
  // Connected before the client starts, so its connection cannot be missed. The accepted socket is
  // a child of the server and is deleted with it.
  QObject::connect(&fake, &QTcpServer::newConnection, [&] {
    peer = fake.nextPendingConnection();
    QObject::connect(peer, &QTcpSocket::readyRead, [&] {
      // The request is read and ignored: whatever the client sends first sets off the scripted
      // answer, which goes out once.
      peer->readAll();
      if (answered) return;  // the client's keep-alives
      answered = true;
      std::string out;
      if (row.Accept) out = EncodeJoinAccepted({22, 11, {{11, "Host"}, {22, "P1"}}});
      // The answer and the bad frames go out in one write, so the client may find both in a single
      // read and must still handle them in order.
      out += row.Frames(22, 11);
      peer->write(out.data(), static_cast<qint64>(out.size()));
    });
  });
  TJoinOptions o = LoopbackJoin(fake.serverPort());
  // Short limits keep the silent rows quick. The fake host sends nothing after its script, so the
  // idle limit runs out although the client's own keep-alives go on every 100 ms.
  o.ConnectTimeoutMs = 500;
  o.IdleTimeoutMs = 500;
  o.KeepAliveMs = 100;
  TJoined client(fake.serverPort(), "P1", "Host&Company", o);
  ASSERT_TRUE(client.events.WaitFor(row.Expected)) << ::testing::PrintToString(client.events.lines);
  EXPECT_FALSE(client.events.Has("MSG Host bad")) << "nothing from a bad frame reaches the owner";
}

// The two silent rows differ in the limit that strikes. The wait for the join answer still counts
// as connecting, so it ends in connect-failed although the socket was connected; after an accepted
// join the same silence is connection-lost.
INSTANTIATE_TEST_SUITE_P(
    Net, HostileHost,
    ::testing::Values(
        THostileHostRow{"SilentAfterConnecting", [](PlayerId, PlayerId) { return std::string(); }, false,
                        "CLOSED connect-failed"},
        THostileHostRow{"SilentAfterJoining", [](PlayerId, PlayerId) { return std::string(); }, true,
                        "CLOSED connection-lost"},
        THostileHostRow{"DataBeforeTheAnswer", [](PlayerId, PlayerId h) { return EncodeDataDown(h, "bad"); }, false,
                        "CLOSED protocol-error"},
        THostileHostRow{"DataFromAnUnknownId", [](PlayerId, PlayerId) { return EncodeDataDown(99, "bad"); }, true,
                        "CLOSED protocol-error"},
        THostileHostRow{"DataFromOneself", [](PlayerId you, PlayerId) { return EncodeDataDown(you, "bad"); }, true,
                        "CLOSED protocol-error"},
        THostileHostRow{"TheHostRemoved", [](PlayerId, PlayerId h) { return EncodePlayerRemoved(h); }, true,
                        "CLOSED protocol-error"},
        THostileHostRow{"APlayerAddedTwice",
                        [](PlayerId, PlayerId h) {
                          // The id is the host's and the name is new, so it must be the repeated
                          // id that the client objects to.
                          return EncodePlayerAdded({h, "X"});
                        },
                        true, "CLOSED protocol-error"},
        THostileHostRow{"AClientFrameType", [](PlayerId, PlayerId) { return EncodeDataUp(0, "bad"); }, true,
                        "CLOSED protocol-error"},
        THostileHostRow{"ALengthOfZero", [](PlayerId, PlayerId) { return std::string(4, '\0'); }, true,
                        "CLOSED protocol-error"},
        THostileHostRow{"AMalformedAnswer",
                        [](PlayerId, PlayerId) { return EncodeFrame(TFrameType::JoinAccepted, "x"); }, false,
                        "CLOSED protocol-error"},
        THostileHostRow{"Refused", [](PlayerId, PlayerId) { return EncodeJoinRefused(TJoinRefusal::Full); }, false,
                        "CLOSED refused full"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
