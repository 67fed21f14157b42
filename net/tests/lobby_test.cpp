// The lobby without its windows: message bytes, the seat views the host
// sends, the seat spin, the address check, the local address choice and the
// hand-over to the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "game/player_record.h"
#include "net/lobby_messages.h"
#include "net/lobby_seats.h"
#include "net/tests/net_test_support.h"

using namespace zolvane;
using namespace zolvane::net;

namespace {

// Checks the lobby's rules with tables of rows, each row holding an input and the exact result
// expected. The message tests go from written bytes to reading them back and then to inputs the
// reader must refuse. The later ones cover the seat views and spins, the address rules and the
// transfer of seats, names and rules into a GameContext. Loops pass the row's name or input to the
// check, so a failure tells which row broke. Bytes builds messages by hand from numbers, for
// contents the writers are not used to produce, and it can hold zero bytes.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

// The four bytes of kHost all differ, so a wrong byte order would show: on the wire it is
// 04030201.
constexpr PlayerId kHost = 0x01020304, kP = 0x11, kQ = 0x22;

// Numbers go out lowest byte first, starting with the four-byte kind. Chat then has a four-byte
// length and its text; rules have eight box bytes and one pool byte, 250 being fa. A seat of kind
// 5 adds a byte telling whether a player sits there, and the id only if one does; other kinds add
// nothing. A photo has no length and runs to the end of the message.
TEST(LobbyMessages, BytesOnTheWire) {
  struct Row {
    const char* name;
    std::string message, hex;
  } rows[] = {
      {"chat", WriteLobbyChat("hi"), "020000ff0200000068 69"},
      {"rules", WriteLobbyRules({{1, 0, 0, 0, 0, 0, 1, 0}, 250}), "030000ff0100000000000100fa"},
      {"kick", WriteLobbyBare(kLobbyKick), "040000ff"},
      {"picture", WriteLobbyPicture(1), "060000ff01000000"},
      {"two computers", WriteLobbySeats({{{3, 0}, {0, 0}}}), "080000ff0300000000000000"},
      {"a free network seat", WriteLobbySeats({{{5, 0}, {4, 0}}}), "080000ff050000000004000000"},
      {"a seated player", WriteLobbySeats({{{5, kP}, {1, 0}}}), "080000ff05000000011100000001000000"},
      {"two players", WriteLobbySeats({{{5, kP}, {5, kQ}}}), "080000ff05000000011100000005000000012200 0000"},
      {"photo", WriteLobbyPhoto("\xff\xd8"), "0b0000ffffd8"},
  };
  for (const Row& r : rows) {
    std::string want = r.hex;
    // Some rows have a space in their hex to set parts off; it is not part of the expected bytes.
    std::erase(want, ' ');
    EXPECT_EQ(Hex(r.message), want) << r.name;
  }
  // Four bytes of kind, then 4 + 1 + 4 for each of two seated players: 4 + 18 = 22.
  EXPECT_EQ(WriteLobbySeats({{{5, kP}, {5, kQ}}}).size(), 22u);
}

TEST(LobbyMessages, ReadBackAsWritten) {
  // One seated and one free network seat, so both forms of kind 5 are read in one message.
  const TLobbySeats seats{{{5, kP}, {5, 0}}};
  auto s = ReadLobbyMessage(WriteLobbySeats(seats));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Seats, seats);
  const TLobbyRules rules{{0, 1, 1, 0, 0, 1, 0, 1}, 5};
  auto r = ReadLobbyMessage(WriteLobbyRules(rules));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Rules, rules);
  // The text travels in the Windows code page, one byte a letter, so the six letters take 6 bytes
  // where UTF-8 needs 12.
  auto c = ReadLobbyMessage(WriteLobbyChat(ToCp1251("Привет")));
  ASSERT_TRUE(c);
  EXPECT_EQ(FromCp1251(c->Text), "Привет");
  // A line cannot forge another: control bytes are taken out.
  auto forged = ReadLobbyMessage(WriteLobbyChat("a\r\nVas otklyuchil server\x01"));
  ASSERT_TRUE(forged);
  EXPECT_EQ(forged->Text, "aVas otklyuchil server");
  // Exactly the limit is accepted; the table of malformed messages holds the same photo with one
  // byte more.
  auto photo = ReadLobbyMessage(WriteLobbyPhoto(std::string(kMaxPhotoBytes, 'x')));
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->Photo.size(), kMaxPhotoBytes);
}

// Every control byte leaves a chat line, DEL too, as names refuse them all;
// the code page's other bytes stay.
TEST(LobbyMessages, ChatLosesEveryControlByte) {
  // The rows sit on both sides of each boundary: 0x1F goes and 0x20 stays, 0x7E stays and 0x7F
  // goes. From 0x80 up the tested bytes stay, even 0x98, which the code page leaves unassigned.
  struct Row {
    int byte;
    bool kept;
  } rows[] = {{0x00, false}, {0x01, false}, {0x09, false}, {0x0A, false}, {0x0D, false}, {0x1B, false},
              {0x1F, false}, {0x7F, false}, {0x20, true},  {0x21, true},  {0x7E, true},  {0x80, true},
              {0x98, true},  {0xA0, true},  {0xC0, true},  {0xFF, true}};
  for (const Row& r : rows) {
    // Appending a char keeps a zero byte inside the string, where a C string would end at it.
    const std::string text = std::string("a") + static_cast<char>(r.byte) + "b";
    auto m = ReadLobbyMessage(WriteLobbyChat(text));
    ASSERT_TRUE(m) << r.byte;
    EXPECT_EQ(m->Text, r.kept ? text : "ab") << r.byte;
    EXPECT_EQ(WithoutControlBytes(text), m->Text) << r.byte;
    // A name is refused where a chat line is merely stripped, yet both must agree on which bytes
    // are at fault. The byte is the last one here, so the 0x20 row also shows that a name may end
    // in a space.
    EXPECT_EQ(IsValidName(std::string("a") + static_cast<char>(r.byte), kMaxPlayerName), r.kept) << r.byte;
  }
}

// Most rows spoil a good message in one place, so that a refusal points at one rule. Lengths must
// match exactly: a byte too many is refused just as a byte too few. A pool of 4 is refused here
// while 5 is read back above.
TEST(LobbyMessages, MalformedIsNotALobbyMessage) {
  // This message is 17 bytes long: 4 of kind, 9 for the seated player and 4 for the computer. Cut
  // to 12, it keeps three of the four id bytes, which begin at offset 9.
  const std::string seats = WriteLobbySeats({{{5, kP}, {2, 0}}});
  struct Row {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"empty", ""},
      {"three bytes", Bytes({2, 0, 0})},
      {"a game kind", Bytes({13, 0, 0, 0})},
      {"an unused lobby kind", WriteLobbyBare(static_cast<int32_t>(0xFF000005u))},
      {"past the range", WriteLobbyBare(static_cast<int32_t>(0xFF00000Cu))},
      {"bare kind with a byte more", WriteLobbyBare(kLobbyKick) + "x"},
      {"start with a byte more", WriteLobbyBare(kLobbyStart) + "x"},
      {"chat shorter than its length", WriteLobbyChat("hello").substr(0, 10)},
      {"chat longer than its length", WriteLobbyChat("hello") + "!"},
      {"chat of negative length", Bytes({2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"chat over 200 bytes", WriteLobbyChat(std::string(kMaxLobbyChat + 1, 'a'))},
      {"rules a byte short", WriteLobbyRules({}).substr(0, 12)},
      {"rules a byte long", WriteLobbyRules({}) + Bytes({0})},
      {"rule box 2", Bytes({3, 0, 0, 0xFF, 0, 2, 0, 0, 0, 0, 0, 0, 10})},
      {"pool 4", Bytes({3, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 4})},
      {"pool 251", Bytes({3, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 251})},
      {"picture 2", WriteLobbyPicture(2)},
      {"picture -1", WriteLobbyPicture(-1)},
      {"picture a byte short", WriteLobbyPicture(1).substr(0, 7)},
      {"seats cut in the id", seats.substr(0, 12)},
      {"seats a byte long", seats + Bytes({0})},
      {"seat kind 6", WriteLobbySeats({{{6, 0}, {0, 0}}})},
      {"seat kind -1", WriteLobbySeats({{{-1, 0}, {0, 0}}})},
      {"seated byte 2", Bytes({8, 0, 0, 0xFF, 5, 0, 0, 0, 2, 0, 0, 0, 0})},
      {"player id 0", Bytes({8, 0, 0, 0xFF, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"negative player id", Bytes({8, 0, 0, 0xFF, 5, 0, 0, 0, 1, 0, 0, 0, 0x80, 0, 0, 0, 0})},
      {"one player at both seats", WriteLobbySeats({{{5, kP}, {5, kP}}})},
      {"empty photo", WriteLobbyBare(kLobbyPhotoData)},
      {"photo over 512 KiB", WriteLobbyPhoto(std::string(kMaxPhotoBytes + 1, 'x'))},
  };
  for (const Row& r : rows) {
    std::string why;
    EXPECT_FALSE(ReadLobbyMessage(r.bytes, &why)) << r.name;
    // A refusal must also give its reason; the wording is left open.
    EXPECT_FALSE(why.empty()) << r.name;
  }
}

// What each player gets from the host: its own view when it sits at a
// seat (the host at its seat 2 when it is the host's A, at its seat 1 when
// it is the host's B), the host's table otherwise.
TEST(LobbySeatViews, EachReceiverItsOwnView) {
  // Round the table the order is A, B, host, and a view lists the two places that follow the
  // receiver. For P at A these are B and the host; for Q at B they are the host and A. The last
  // two rows have a receiver without a seat, so the table comes back unchanged.
  struct Row {
    const char* name;
    TLobbySeats host;
    PlayerId receiver;
    TLobbySeats view;
  } rows[] = {
      {"P at A", {{{5, kP}, {5, kQ}}}, kP, {{{5, kQ}, {5, kHost}}}},
      {"Q at B", {{{5, kP}, {5, kQ}}}, kQ, {{{5, kHost}, {5, kP}}}},
      {"P at A beside a computer", {{{5, kP}, {3, 0}}}, kP, {{{3, 0}, {5, kHost}}}},
      {"Q at B beside a free seat", {{{5, 0}, {5, kQ}}}, kQ, {{{5, kHost}, {5, 0}}}},
      {"an unseated player", {{{5, kP}, {3, 0}}}, kQ, {{{5, kP}, {3, 0}}}},
      {"nobody seated", {{{0, 0}, {5, 0}}}, kP, {{{0, 0}, {5, 0}}}},
  };
  for (const Row& r : rows) EXPECT_EQ(SeatsViewFor(r.host, r.receiver, kHost), r.view) << r.name;
  // The view bytes of the first row: P's seat 1 is Q, its seat 2 the host.
  EXPECT_EQ(Hex(WriteLobbySeats(SeatsViewFor(rows[0].host, kP, kHost))),
            "080000ff050000000122000000050000000104030201");
}

// Kinds 0 to 5 form a ring: up from 5 gives 0 and down from 0 gives 5. A seat that held a player
// comes out with id 0, whichever way it is spun.
TEST(LobbySeatSpin, UpAndDownWrapAndDropThePlayer) {
  struct Row {
    TLobbySeat from;
    bool up;
    TLobbySeat to;
  } rows[] = {
      {{5, kP}, true, {0, 0}},  // a network seat spun up becomes the weakest computer, without its player
      {{0, 0}, false, {5, 0}},  // the weakest computer spun down is a free network seat
      {{4, 0}, true, {5, 0}},  {{1, 0}, false, {0, 0}}, {{5, kP}, false, {4, 0}}, {{2, 0}, true, {3, 0}},
  };
  for (const Row& r : rows) {
    // The spin functions change the seat in place, so they work on a copy and the row stays intact
    // for the failure text.
    TLobbySeat s = r.from;
    (r.up ? SpinSeatUp : SpinSeatDown)(s);
    EXPECT_EQ(s, r.to) << r.from.Kind << (r.up ? " up" : " down");
  }
  // Only a network seat without a player holds up the start; two computers are enough, as the host
  // is not one of these two seats.
  EXPECT_TRUE(StartAllowed({{{5, kP}, {3, 0}}}));
  EXPECT_FALSE(StartAllowed({{{5, kP}, {5, 0}}})) << "a network seat waits for its player";
  EXPECT_TRUE(StartAllowed({{{0, 0}, {4, 0}}}));
}

// Four decimal parts from 0 to 255 with nothing around them. Leading zeros are allowed as long as
// the whole text has at most 15 characters: 0000.0.0.0 has 10 and passes, 0001.002.003.004 has 16
// and fails, though each of its parts is in range.
TEST(IsValidIP, DottedAddressesOnly) {
  struct Row {
    const char* text;
    bool valid;
    // clang-format off
  } rows[] = {
      {"192.168.0.1", true},      {"001.002.003.004", true},  {"0.0.0.0", true},
      {"255.255.255.255", true},  {"127.0.0.1", true},        {"10.0.0.010", true},
      {"0000.0.0.0", true},       // leading zeros, ten characters
      {"1.2.3", false},           {"1.2.3.4.5", false},       {"256.1.1.1", false},
      {"1.2.3.256", false},       {".1.2.3", false},          {"1..2.3", false},
      {"1.2.3.", false},          {"1.2.3.4a", false},        {"1.2.3.-4", false},
      {" 1.2.3.4", false},        {"1.2.3.4 ", false},        {"1,2.3.4", false},
      {"0001.002.003.004", false},  // 16 characters
      {"1.2.3.4", true},          {"", false},                {"999.999.999.999", false},
      {"abc.def.ghi.jkl", false},
  };
  // clang-format on
  for (const Row& r : rows) EXPECT_EQ(IsValidIP(r.text), r.valid) << '"' << r.text << '"';
}

TEST(LocalAddress, FirstUsableInterface) {
  struct Row {
    const char* name;
    std::vector<TInterfaceAddress> addresses;
    uint32_t chosen;
  } rows[] = {
      {"nothing", {}, kFallbackLocalAddress},
      {"loopback only", {{0x7F000001, true, true}}, kFallbackLocalAddress},
      {"loopback then a LAN address", {{0x7F000001, true, true}, {0xC0A80105, true, false}}, 0xC0A80105},
      {"an interface that is down", {{0x0A000001, false, false}, {0x0A000002, true, false}}, 0x0A000002},
      {"link-local", {{0xA9FE0102, true, false}}, kFallbackLocalAddress},
      {"127.0.1.1 of a host name", {{0x7F000101, true, false}}, kFallbackLocalAddress},
  };
  for (const Row& r : rows) EXPECT_EQ(ChooseLocalAddress(r.addresses), r.chosen) << r.name;
  // The first part is in the highest byte: C0 is 192, A8 is 168, then 01 and 05.
  EXPECT_EQ(LocalIPText(0xC0A80105), "192.168.1.5");

  // The host told where to listen shows that address, the one its players
  // can reach; "any" and a text that is no address leave the choice above.
  const std::vector<TInterfaceAddress> lan = {{0x7F000001, true, true}, {0xC0A80105, true, false}};
  struct Bound {
    const char* bind;
    std::vector<TInterfaceAddress> addresses;
    uint32_t shown;
  } bound[] = {
      {"127.0.0.1", lan, 0x7F000001},  {"10.1.2.3", lan, 0x0A010203}, {"10.1.2.3", {}, 0x0A010203},
      {"", lan, 0xC0A80105},           {"0.0.0.0", lan, 0xC0A80105},  {"localhost", lan, 0xC0A80105},
      {"", {}, kFallbackLocalAddress},
  };
  for (const Bound& b : bound) EXPECT_EQ(ShownLocalAddress(b.bind, b.addresses), b.shown) << '"' << b.bind << '"';
  EXPECT_EQ(LocalIPText(kFallbackLocalAddress), "127.0.0.1");
}

// The lobby's outcome in the game: what each seat is, shows and is called.
TEST(SynchronizeLobby, SeatsRulesAndPoolIntoTheGame) {
  // Five letters over the 40 that a name keeps in the game.
  const std::string longName = std::string(45, 'n');
  struct Row {
    const char* name;
    // The two lobby seats become game seats 0 and 1, and the local player takes seat 2, which is
    // why the arrays below have three entries.
    TLobbySeats seats;
    std::vector<TLobbyPlayer> players;  // the local one is kHost
    // 0 is a computer, 1 the local player and 2 a player from the network.
    uint8_t kinds[3];
    // A computer keeps its lobby kind as its character, so kind 4 gives 4. A person gets 6 only
    // with a picture of their own whose photo is here; the standard picture, an unknown one (-1)
    // or a missing photo gives 5.
    uint8_t chars[3];
    std::string names[3];
    PlayerId seated[3];
    // clang-format off
  } rows[] = {
      {"two computers", {{{0, 0}, {4, 0}}}, {{kHost, "Host", 0, false}},
       {0, 0, 1}, {0, 4, 5}, {"Чайник", "Шулер", "Host"}, {0, 0, kHost}},
      {"a player with the standard picture", {{{5, kP}, {2, 0}}}, {{kHost, "Host", 0, false}, {kP, "P", 0, false}},
       {2, 0, 1}, {5, 2, 5}, {"P", "Любитель", "Host"}, {kP, 0, kHost}},
      {"a player who never told its picture", {{{5, kP}, {2, 0}}}, {{kHost, "Host", 0, false}, {kP, "P", -1, false}},
       {2, 0, 1}, {5, 2, 5}, {"P", "Любитель", "Host"}, {kP, 0, kHost}},
      {"own photos that are here", {{{5, kP}, {5, kQ}}},
       {{kHost, "Host", 1, true}, {kP, "P", 1, true}, {kQ, "Q", 2, true}},
       {2, 2, 1}, {6, 6, 6}, {"P", "Q", "Host"}, {kP, kQ, kHost}},
      {"a photo that never came", {{{5, kP}, {5, kQ}}},
       {{kHost, "Host", 0, false}, {kP, "P", 2, false}, {kQ, "Q", 1, false}},
       {2, 2, 1}, {5, 5, 5}, {"P", "Q", "Host"}, {kP, kQ, kHost}},
      {"a name cut to 40", {{{5, kP}, {0, 0}}}, {{kHost, "Host", 0, false}, {kP, longName, 0, false}},
       {2, 0, 1}, {5, 0, 5}, {longName.substr(0, 40), "Чайник", "Host"}, {kP, 0, kHost}},
  };
  // clang-format on
  for (const Row& r : rows) {
    // Made anew for each row, so no seat or name from the row before can satisfy a check.
    GameContext ctx;
    // No row expects 9, so an entry left unwritten is noticed, even where the expected id is 0.
    PlayerId seated[3] = {9, 9, 9};
    TLobbyOutcome out;
    out.Seats = r.seats;
    out.Players = r.players;
    out.Local = kHost;
    out.LocalName = "Host";
    out.Rules = {{1, 0, 1, 1, 0, 0, 0, 1}, 17};
    // Switched on beforehand, so that finding it off afterwards proves the call did it.
    ctx.Options.Options[GameOptions::kVideos] = 1;
    SynchronizeLobby(out, ctx, seated);
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(ctx.Seats.SeatKind[s], r.kinds[s]) << r.name << " seat " << s;
      EXPECT_EQ(ctx.Seats.SeatCharacter[s], r.chars[s]) << r.name << " seat " << s;
      EXPECT_EQ(RecordNameUtf8(ctx.Pool.SeatRecords[s]), r.names[s]) << r.name << " seat " << s;
      EXPECT_EQ(seated[s], r.seated[s]) << r.name << " seat " << s;
    }
    // Box n sets option byte tag - 1; the video switch is off; sound stays on.
    const uint8_t options[10] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1};
    // There are eight rule boxes but ten option bytes; all ten are compared, so those the boxes do
    // not set are held to their values too.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ctx.Options.Options[i], options[i]) << r.name << " option " << i;
    EXPECT_EQ(ctx.Pool.PoolSize, 17) << r.name;
  }
}

}  // namespace
