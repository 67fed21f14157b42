// Hostile input against a running host, each row in processes of its own:
// a host, a well-behaved client already in the session, and a raw peer
// that sends the row's bytes. After each row the host must still serve the
// client that was in and let a new one join.
#include <gtest/gtest.h>

#include "net/tests/net_test_support.h"

using namespace zolvane::net;
using namespace zolvane::net::testing;

namespace {

std::string Le32Hex(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return Hex(s);
}

// What a row has to work with.
struct TScene {
  TPeer& Host;
  TPeer& Resident;
  TPeer& Raw;
  uint32_t HostId;
  uint32_t ResidentId;
  // Joins the raw peer as "Raw" and gives its id.
  uint32_t JoinRaw() {
    Raw.Command("bytes " + Hex(EncodeJoinRequest("Host&Company", "Raw")));
    std::optional<std::string> accepted = Raw.WaitFor("FRAME 4 ");
    if (!accepted) {
      ADD_FAILURE() << "the raw peer could not join";
      return 0;
    }
    std::string body = accepted->substr(8);
    uint32_t id = 0;
    for (int i = 3; i >= 0; --i) id = (id << 8) | static_cast<uint32_t>(std::stoul(body.substr(2 * i, 2), nullptr, 16));
    Host.WaitFor("JOINED " + std::to_string(id) + " Raw");
    return id;
  }
};

struct TRow {
  const char* Name;
  std::function<void(TScene&)> Act;
  bool HostCloses;       // the host ends the raw peer's connection
  const char* HostSays;  // part of the host's diagnostic line, or ""
  const char* HandshakeMs = "1000";
};

void PrintTo(const TRow& row, std::ostream* os) { *os << row.Name; }

std::vector<TRow> Rows() {
  return {
      {"AFrameClaimingAnotherSender",
       [](TScene& s) {
         s.JoinRaw();
         // A host's frame type with the resident's id as its sender.
         s.Raw.Command("frame 9 " + Le32Hex(s.ResidentId) + Hex("spoof"));
       },
       true, "bad frame type 9"},
      {"ADataFrameIsStampedWithItsTrueSender",
       [](TScene& s) {
         const std::string raw = std::to_string(s.JoinRaw());
         s.Raw.Command("data " + std::to_string(s.ResidentId) + " " + Hex("hello"));
         s.Raw.Command("data " + std::to_string(s.ResidentId) + " " + Le32Hex(s.HostId) + Hex("as host"));
         EXPECT_TRUE(s.Resident.WaitFor("MSG " + raw + " Raw " + Hex("hello")));
         EXPECT_TRUE(s.Resident.WaitFor("MSG " + raw + " Raw " + Le32Hex(s.HostId) + Hex("as host")))
             << "an id inside the payload is only payload";
         // Make room for the newcomer.
         s.Raw.Command("close");
         EXPECT_TRUE(s.Host.WaitFor("LEFT " + raw + " Raw"));
       },
       false, ""},
      {"ALengthOf0", [](TScene& s) { s.Raw.Command("len 0 -"); }, true, "bad frame"},
      {"ALengthOf1MiBPlus1",
       [](TScene& s) {
         s.JoinRaw();
         s.Raw.Command("len " + std::to_string(kMaxFrameLength + 1) + " 08");
       },
       true, "bad frame"},
      {"ALengthOf2To32Minus1", [](TScene& s) { s.Raw.Command("len 4294967295 08"); }, true, "bad frame"},
      {"ATruncatedFrameThenSilence", [](TScene& s) { s.Raw.Command("len 100 03" + Hex("ZLVN") + "0100"); }, true,
       "no join in time"},
      {"ATruncatedFrameThenSilenceAfterJoining",
       [](TScene& s) {
         s.JoinRaw();
         s.Raw.Command("len 100 08" + Le32Hex(s.HostId) + Hex("part"));
       },
       true, "silent"},
      {"RandomBytes", [](TScene& s) { s.Raw.Command("random 4096 7"); }, true, ""},
      {"AFloodOfSmallFrames",
       [](TScene& s) {
         s.JoinRaw();
         s.Raw.Command("flood 20000 " + Hex(EncodeDataUp(s.HostId, "x")));
       },
       true, "flood"},
      {"AFloodOfKeepAlivesBeforeJoining", [](TScene& s) { s.Raw.Command("flood 20000 " + Hex(EncodeKeepAlive())); },
       true, "bad first frame"},
      {"ASlowClientThatNeverCompletesAFrame",
       [](TScene& s) { s.Raw.Command("drip 100 " + Hex(EncodeJoinRequest("Host&Company", "Slow"))); }, true,
       "no join in time"},
      {"ASlowClientAfterJoining",
       [](TScene& s) {
         s.JoinRaw();
         s.Raw.Command("drip 150 " + Hex(EncodeDataUp(s.HostId, "a slow message of some length")));
       },
       true, "silent"},
      {"AConnectionThatOpensAndClosesAtOnce", [](TScene& s) { s.Raw.Command("close"); }, false, ""},
      {"AHundredConnectionsInARow",
       [](TScene& s) {
         s.Raw.Command("connections 100");
         EXPECT_TRUE(s.Raw.WaitFor("CHURNED 100"));
       },
       false, ""},
      {"AHundredConnectionsHeldOpen",
       [](TScene& s) {
         s.Raw.Command("connections 100 hold");
         EXPECT_TRUE(s.Raw.WaitFor("HELD 100"));
       },
       // The held connections would stay until the deadline: the newcomer
       // gets in by pushing out the oldest.
       false, "too many connections waiting", "60000"},
  };
}

class HostileInput : public ::testing::TestWithParam<TRow> {};

TEST_P(HostileInput, TheHostKeepsServingTheOthers) {
  const TRow& row = GetParam();
  TPeer host({"host", "--port", "0", "--name", "Host", "--handshake-ms", row.HandshakeMs, "--idle-ms", "3000",
              "--keepalive-ms", "250"});
  std::optional<std::string> portLine = host.WaitFor("PORT ");
  ASSERT_TRUE(portLine);
  const std::string port = portLine->substr(5);
  TPeer resident({"join", "--port", port, "--name", "Res", "--keepalive-ms", "250"});
  std::optional<std::string> opened = resident.WaitFor("OPENED ");
  ASSERT_TRUE(opened);
  std::vector<std::string> w = TPeer::Words(*opened);
  const uint32_t residentId = static_cast<uint32_t>(std::stoul(w[1]));
  const uint32_t hostId = static_cast<uint32_t>(std::stoul(w[2]));

  TPeer raw({"raw", "--port", port});
  ASSERT_TRUE(raw.WaitFor("CONNECTED"));
  TScene scene{host, resident, raw, hostId, residentId};
  row.Act(scene);

  if (row.HostCloses) {
    EXPECT_TRUE(raw.WaitFor("CLOSED")) << "the host keeps a hostile connection";
  }
  if (*row.HostSays) {
    bool said = false;
    PumpUntil([&] {
      for (const std::string& l : host.All())
        if (l.rfind("DIAG", 0) == 0 && l.find(row.HostSays) != std::string::npos) said = true;
      return said;
    });
    EXPECT_TRUE(said) << "the host's reason: " << row.HostSays;
  }

  // The client that was in is still served, both ways ...
  resident.Command("send host " + Hex("still here"));
  EXPECT_TRUE(host.WaitFor("MSG " + std::to_string(residentId) + " Res " + Hex("still here")));
  host.Command("send @Res " + Hex("welcome"));
  EXPECT_TRUE(resident.WaitFor("MSG " + std::to_string(hostId) + " Host " + Hex("welcome")));
  // ... and a new one joins, speaks and leaves.
  TPeer fresh({"join", "--port", port, "--name", "New", "--keepalive-ms", "250"});
  std::optional<std::string> freshOpened = fresh.WaitFor("OPENED ");
  ASSERT_TRUE(freshOpened);
  const std::string freshId = TPeer::Words(*freshOpened)[1];
  fresh.Command("send all " + Hex("hi"));
  EXPECT_TRUE(resident.WaitFor("MSG " + freshId + " New " + Hex("hi")));
  EXPECT_TRUE(host.WaitFor("MSG " + freshId + " New " + Hex("hi")));
  fresh.Command("close");
  EXPECT_EQ(fresh.WaitExit(), 0);
  EXPECT_TRUE(host.WaitFor("LEFT " + freshId + " New"));

  // The resident was never dropped, and nothing reached it in its own name
  // or with the bytes a hostile frame carried.
  ASSERT_TRUE(resident.Sync());
  ASSERT_TRUE(host.Sync());
  EXPECT_EQ(resident.Count("CLOSED"), 0u);
  EXPECT_EQ(host.Count("LEFT " + std::to_string(residentId)), 0u);
  EXPECT_EQ(resident.Count("MSG " + std::to_string(residentId)), 0u);
  for (const std::string& l : resident.All())
    if (l.find(Hex("spoof")) != std::string::npos || l.find(Hex("part")) != std::string::npos) ADD_FAILURE() << l;
}

INSTANTIATE_TEST_SUITE_P(Net, HostileInput, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
