// Several processes on loopback: a host and clients run by the peer
// program, each its own process, as players on different machines would.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "net/tests/net_test_support.h"

using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

std::string PortOf(TPeer& host) {
  std::optional<std::string> line = host.WaitFor("PORT ");
  return line ? line->substr(5) : "0";
}

// The id a host printed for a player ("JOINED <id> <name>").
std::string IdOf(TPeer& host, const std::string& name) {
  std::string id = "?";
  PumpUntil([&] {
    for (const std::string& l : host.All()) {
      std::vector<std::string> w = TPeer::Words(l);
      if (w.size() == 3 && w[0] == "JOINED" && w[2] == name) id = w[1];
    }
    return id != "?";
  });
  return id;
}

std::vector<std::string> List(const std::string& port) {
  TPeer list({"list", "--port", port});
  std::vector<std::string> sessions;
  EXPECT_TRUE(list.WaitFor("LISTED"));
  for (const std::string& l : list.All())
    if (l.rfind("SESSION ", 0) == 0) sessions.push_back(l);
  EXPECT_EQ(list.WaitExit(), 0);
  return sessions;
}

TEST(Peers, HostAndTwoClientsJoinListRelayRefuseAFourthAndLeave) {
  TPeer host({"host", "--port", "0", "--name", "Host"});
  ASSERT_TRUE(host.Started());
  const std::string port = PortOf(host);
  ASSERT_NE(port, "0");
  EXPECT_EQ(List(port), std::vector<std::string>{"SESSION Host&Company 1 3 1"});

  TPeer p1({"join", "--port", port, "--name", "P1", "--session", "Host&Company"});
  ASSERT_TRUE(p1.WaitFor("JOINED "));
  TPeer p2({"join", "--port", port, "--name", "P2", "--session", "host&company"});
  ASSERT_TRUE(p2.WaitFor("JOINED "));
  const std::string hostId = IdOf(host, "Host"), p1Id = IdOf(host, "P1"), p2Id = IdOf(host, "P2");
  ASSERT_TRUE(host.WaitFor("JOINED " + p2Id + " P2"));
  ASSERT_TRUE(p1.WaitFor("JOINED " + p2Id + " P2"));
  EXPECT_TRUE(p2.WaitFor("OPENED " + p2Id + " " + hostId + " 2"));
  EXPECT_EQ(List(port), std::vector<std::string>{"SESSION Host&Company 3 3 0"}) << "full: listed, not joinable";

  TPeer p3({"join", "--port", port, "--name", "P3", "--session", "Host&Company"});
  EXPECT_TRUE(p3.WaitFor("CLOSED refused full"));
  EXPECT_EQ(p3.WaitExit(), 3);

  // To one, to all, from the host, to the host: every copy carries the
  // true sender.
  p1.Command("send @P2 6f6e65");
  p1.Command("send all 616c6c");
  host.Command("send @P1 686f7374");
  p2.Command("send host 7570");
  EXPECT_TRUE(p2.WaitFor("MSG " + p1Id + " P1 6f6e65"));
  EXPECT_TRUE(p2.WaitFor("MSG " + p1Id + " P1 616c6c"));
  EXPECT_TRUE(host.WaitFor("MSG " + p1Id + " P1 616c6c"));
  EXPECT_TRUE(p1.WaitFor("MSG " + hostId + " Host 686f7374"));
  EXPECT_TRUE(host.WaitFor("MSG " + p2Id + " P2 7570"));
  ASSERT_TRUE(p1.Sync());
  ASSERT_TRUE(host.Sync());
  EXPECT_EQ(host.Count("MSG " + p1Id + " P1 6f6e65"), 0u) << "a message to one player reaches only it";
  EXPECT_EQ(p1.Count("MSG " + p1Id), 0u) << "nothing comes back to its sender";

  // A client killed outright is a player leaving, for the host and for the
  // other client.
  QElapsedTimer clock;
  clock.start();
  p2.Kill();
  ASSERT_TRUE(host.WaitFor("LEFT " + p2Id + " P2"));
  ASSERT_TRUE(p1.WaitFor("LEFT " + p2Id + " P2"));
  ::testing::Test::RecordProperty("killed_client_seen_leaving_ms", static_cast<int>(clock.elapsed()));

  // The host closing ends the client's session cleanly.
  host.Command("close");
  EXPECT_TRUE(p1.WaitFor("CLOSED host-closed"));
  EXPECT_EQ(p1.WaitExit(), 0);
  EXPECT_EQ(host.WaitExit(), 0);
  EXPECT_TRUE(List(port).empty()) << "nobody listens any more";
}

TEST(Peers, TheHostKilledIsALostConnectionForEveryClient) {
  TPeer host({"host", "--port", "0"});
  const std::string port = PortOf(host);
  TPeer p1({"join", "--port", port, "--name", "P1"});
  TPeer p2({"join", "--port", port, "--name", "P2"});
  ASSERT_TRUE(p1.WaitFor("JOINED "));
  ASSERT_TRUE(p2.WaitFor("JOINED "));
  host.Kill();
  EXPECT_TRUE(p1.WaitFor("CLOSED connection-lost"));
  EXPECT_TRUE(p2.WaitFor("CLOSED connection-lost"));
  EXPECT_EQ(p1.WaitExit(), 4);
}

}  // namespace
