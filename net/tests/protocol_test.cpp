// The frame reader, the control frames and the small parsers, without
// sockets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/protocol.h"

using namespace zolvane::net;

namespace {

// Writes the lowest byte first without using the encoders under test, so the expected lengths are
// independent of them: 0x00000102 becomes 02 01 00 00. The cast keeps the low eight bits of the
// shifted value.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// What one run of the reader gave: type and body of the frames cut, in order, and the status it
// stopped with. Bodies are strings of their own because the reader is local to Cut and gone when
// the result is compared.
struct TCut {
  std::vector<std::pair<int, std::string>> Frames;
  TFrameReader::TStatus End;
};

// Feeds the stream in pieces of the given size (0: all at once).
TCut Cut(const std::string& stream, size_t maxLength, size_t piece) {
  TFrameReader r(maxLength);
  TCut out;
  TFrameReader::TStatus st = TFrameReader::TStatus::NeedMore;
  // The minimum of 1 keeps the step above zero for an empty stream. The loop then has nothing to
  // feed, and the result is NeedMore with no frames.
  size_t step = piece == 0 ? std::max<size_t>(stream.size(), 1) : piece;
  for (size_t pos = 0; pos < stream.size(); pos += step) {
    // The last piece may be shorter: seven bytes in pieces of three go in as 3, 3 and 1. The
    // reader is drained after each piece, as one piece can complete several frames.
    r.Feed(stream.data() + pos, std::min(step, stream.size() - pos));
    TFrameView f;
    while ((st = r.Next(f)) == TFrameReader::TStatus::Frame) out.Frames.emplace_back(f.Type, std::string(f.Body));
    // An error ends the feeding, so a row that expects Error also shows which frames came out
    // before it.
    if (st == TFrameReader::TStatus::Error) break;
  }
  out.End = st;
  return out;
}

// One stream and what a reader limited to MaxLength must make of it. The expected bodies leave out
// the length and the type byte; End is the status once the stream has been used up or refused.
struct TReaderRow {
  const char* Name;
  std::string Stream;
  size_t MaxLength;
  std::vector<std::pair<int, std::string>> Frames;
  TFrameReader::TStatus End;
};

using S = TFrameReader::TStatus;

std::vector<TReaderRow> ReaderRows() {
  // The length field counts the type byte as well as the body, so a body of kMaxFrameLength - 1
  // bytes makes a frame of exactly the longest length allowed.
  const std::string big(kMaxFrameLength - 1, 'x');
  return {
      {"two frames in one piece",
       EncodeKeepAlive() + EncodeDataUp(5, "ab"),
       kMaxFrameLength,
       {{0x0C, ""}, {0x08, std::string("\x05\0\0\0ab", 6)}},
       S::NeedMore},
      {"a length of 0", Le32(0) + "\x0C", kMaxFrameLength, {}, S::Error},
      {"a length of 1 MiB + 1, refused before its body",
       Le32(kMaxFrameLength + 1) + "\x08",
       kMaxFrameLength,
       {},
       S::Error},
      {"a length of 2^32 - 1", Le32(0xFFFFFFFFu), kMaxFrameLength, {}, S::Error},
      {"a length of exactly 1 MiB", Le32(kMaxFrameLength) + "\x08" + big, kMaxFrameLength, {{0x08, big}}, S::NeedMore},
      {"type 0", Le32(1) + std::string(1, '\0'), kMaxFrameLength, {}, S::Error},
      {"type 13, refused before its body", Le32(100) + "\x0D", kMaxFrameLength, {}, S::Error},
      {"a truncated frame waits", Le32(10) + "\x08" + "abcd", kMaxFrameLength, {}, S::NeedMore},
      {"the handshake's limit", Le32(kMaxHandshakeFrameLength + 1) + "\x03", kMaxHandshakeFrameLength, {}, S::Error},
      {"the handshake's longest frame",
       Le32(kMaxHandshakeFrameLength) + "\x03" + std::string(kMaxHandshakeFrameLength - 1, 'j'),
       kMaxHandshakeFrameLength,
       {{0x03, std::string(kMaxHandshakeFrameLength - 1, 'j')}},
       S::NeedMore},
      {"a good frame before a bad one is still read", EncodeLeave() + Le32(0), kMaxFrameLength, {{0x0A, ""}}, S::Error},
  };
}

class FrameReaderRows : public ::testing::TestWithParam<TReaderRow> {};

TEST_P(FrameReaderRows, SameFramesWholeOrByteByByte) {
  const TReaderRow& row = GetParam();
  for (size_t piece : {size_t{0}, size_t{1}, size_t{3}}) {
    // The longest streams skip the byte-by-byte run to save time; they are still cut whole and in
    // threes.
    if (piece == 1 && row.Stream.size() > 4096) continue;
    TCut cut = Cut(row.Stream, row.MaxLength, piece);
    EXPECT_EQ(cut.Frames, row.Frames) << "pieces of " << piece;
    EXPECT_EQ(cut.End, row.End) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Net, FrameReaderRows, ::testing::ValuesIn(ReaderRows()), [](const auto& info) {
  std::string n;
  // gtest takes nothing but letters, digits and underscores in a test name, so "type 0" becomes
  // "type_0". The rows must stay distinct after this replacement. The cast matters because isalnum
  // is undefined for negative values.
  for (const char* c = info.param.Name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

TEST(FrameReader, StaysFailedAndWantsTheRestOfAFrame) {
  TFrameReader r;
  std::string f = EncodeDataDown(7, "hello");
  // Three of the four length bytes are in, so the reader can ask for no more than the one that
  // completes the length.
  r.Feed(f.data(), 3);
  EXPECT_EQ(r.Wanted(), 1u);
  // Seven bytes are in and the length is known, so the reader now asks for the whole rest of the
  // frame at once.
  r.Feed(f.data() + 3, 4);
  EXPECT_EQ(r.Wanted(), f.size() - 7);
  std::string zero = Le32(0);
  TFrameReader bad;
  bad.Feed(zero.data(), zero.size());
  TFrameView v;
  EXPECT_EQ(bad.Next(v), S::Error);
  // A well-formed frame fed after the error must not revive the reader: once a length is wrong,
  // nothing tells where the next frame starts.
  bad.Feed(f.data(), f.size());
  EXPECT_EQ(bad.Next(v), S::Error);
  EXPECT_TRUE(bad.Failed());
}

// Every control frame: it parses back to what was encoded, and the same
// body with one byte more or one byte fewer does not parse.
struct TControlRow {
  const char* Name;
  std::string Frame;
  // True when the body parses and gives back the values encoded in Frame. EnumRequest and Leave
  // have no values to compare, so there a successful parse is enough.
  std::function<bool(std::string_view)> Parses;
};

std::vector<TControlRow> ControlRows() {
  // The joiner is 22 and the host 11. The joiner stands last in the list, so its place there is
  // not what the parser may rely on.
  TJoinAccepted accepted{22, 11, {{11, "Host"}, {33, "P1"}, {22, "P2"}}};
  return {
      {"EnumRequest", EncodeEnumRequest(), [](std::string_view b) { return ParseEnumRequest(b); }},
      {"EnumReply", EncodeEnumReply({{"H&Company", 2, 3, true}}),
       [](std::string_view b) {
         auto l = ParseEnumReply(b);
         return l && *l == std::vector<TSessionInfo>{{"H&Company", 2, 3, true}};
       }},
      {"JoinRequest", EncodeJoinRequest("H&Company", "P1"),
       [](std::string_view b) {
         // The encoder was given no version, so this also checks that it fills in kProtocolVersion
         // by itself.
         auto q = ParseJoinRequest(b);
         return q && q->Version == kProtocolVersion && q->Session == "H&Company" && q->Player == "P1";
       }},
      {"JoinAccepted", EncodeJoinAccepted(accepted),
       [accepted](std::string_view b) {
         auto a = ParseJoinAccepted(b);
         return a && a->You == accepted.You && a->Host == accepted.Host && a->Players == accepted.Players;
       }},
      {"JoinRefused", EncodeJoinRefused(TJoinRefusal::DuplicateName),
       [](std::string_view b) { return ParseJoinRefused(b) == TJoinRefusal::DuplicateName; }},
      {"PlayerAdded", EncodePlayerAdded({9, "P2"}),
       [](std::string_view b) {
         return ParsePlayerAdded(b) == TNetPlayer{9, "P2"};
       }},
      {"PlayerRemoved", EncodePlayerRemoved(9), [](std::string_view b) { return ParsePlayerRemoved(b) == 9u; }},
      {"Leave", EncodeLeave(), [](std::string_view b) { return ParseEmpty(b); }},
      {"SessionEnd", EncodeSessionEnd(TSessionEndReason::Expelled),
       [](std::string_view b) { return ParseSessionEnd(b) == TSessionEndReason::Expelled; }},
  };
}

class ControlFrames : public ::testing::TestWithParam<TControlRow> {};

TEST_P(ControlFrames, ParseExactlyAndNothingElse) {
  const TControlRow& row = GetParam();
  // Steps over the length and the type byte, which leaves what the parsers take.
  std::string body = row.Frame.substr(kFrameHeaderSize + 1);
  // The length includes the type byte, so a frame with an empty body has length 1.
  EXPECT_EQ(row.Frame.substr(0, 4), Le32(static_cast<uint32_t>(body.size() + 1)));
  EXPECT_TRUE(row.Parses(body));
  EXPECT_FALSE(row.Parses(body + '\x01')) << "a byte too many";
  // An empty body cannot be shortened: size() - 1 would wrap to the largest size_t, substr would
  // return the same empty body, and that one does parse.
  if (!body.empty()) {
    EXPECT_FALSE(row.Parses(body.substr(0, body.size() - 1))) << "a byte too few";
  }
}

INSTANTIATE_TEST_SUITE_P(Net, ControlFrames, ::testing::ValuesIn(ControlRows()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Cuts off the length and the type byte. The frame must hold at least those, or substr throws.
std::string BodyOf(const std::string& frame) { return frame.substr(kFrameHeaderSize + 1); }

TEST(ControlFrames, BadValuesDoNotParse) {
  // Join answers the client could be misled by.
  EXPECT_FALSE(ParseJoinAccepted(BodyOf(EncodeJoinAccepted({22, 11, {{11, "Host"}, {33, "P1"}}}))))
      << "the joiner is not listed";
  EXPECT_FALSE(ParseJoinAccepted(BodyOf(EncodeJoinAccepted({22, 11, {{11, "Host"}, {22, "P1"}, {22, "P2"}}}))))
      << "an id twice";
  EXPECT_FALSE(ParseJoinAccepted(BodyOf(EncodeJoinAccepted({22, 22, {{22, "Host"}, {22, "P1"}}}))))
      << "the joiner as the host";
  EXPECT_FALSE(ParseJoinAccepted(BodyOf(EncodeJoinAccepted({0, 11, {{11, "Host"}, {0, "P1"}}})))) << "id 0";
  // 0x80000000 is the first value above the limit, and negative when read as a signed 32-bit
  // number.
  EXPECT_FALSE(ParseJoinAccepted(BodyOf(EncodeJoinAccepted({0x80000000u, 11, {{11, "H"}, {0x80000000u, "P"}}}))))
      << "an id above 2^31 - 1";
  EXPECT_FALSE(ParseJoinAccepted(BodyOf(EncodeJoinAccepted({22, 11, {{11, "H"}, {22, "P1"}, {33, "P2"}, {44, "P3"}}}))))
      << "four players";
  EXPECT_FALSE(ParseJoinAccepted(BodyOf(EncodeJoinAccepted({22, 11, {{11, "H"}, {22, "P\n1"}}}))))
      << "a control byte in a name";
  // Session lists.
  EXPECT_FALSE(ParseEnumReply(BodyOf(EncodeEnumReply({{"A", 1, 3, true}, {"B", 1, 3, true}})))) << "two sessions";
  EXPECT_FALSE(ParseEnumReply(BodyOf(EncodeEnumReply({{"A", 4, 3, true}})))) << "more players than room";
  EXPECT_FALSE(ParseEnumReply(BodyOf(EncodeEnumReply({{"A", 1, 4, true}})))) << "room for four";
  // Raw bytes, since the encoder takes joinable as a bool and could not write a 2: one session, a
  // name of one byte, "A", one player, room for three, joinable 2. The literal is split before the
  // A because "\x01A" would be read as a single hex escape.
  EXPECT_FALSE(
      ParseEnumReply(std::string("\x01\x01"
                                 "A\x01\x03\x02",
                                 6)))
      << "joinable 2";
  // A count of zero is a valid reply. It gives an empty list, which differs from the nullopt of a
  // reply that does not parse.
  EXPECT_EQ(ParseEnumReply(std::string(1, '\0')), std::vector<TSessionInfo>{}) << "no session";
  // Single values.
  EXPECT_FALSE(ParseJoinRefused(std::string(1, '\0')));
  EXPECT_FALSE(ParseJoinRefused("\x07"));
  EXPECT_FALSE(ParseSessionEnd("\x03"));
  EXPECT_FALSE(ParsePlayerRemoved(Le32(0)));
  EXPECT_FALSE(ParsePlayerAdded(Le32(5) + std::string(1, '\0'))) << "an empty name";
  EXPECT_FALSE(ParseEnumRequest("ZLVX\x01"));
  EXPECT_FALSE(ParseData("abc")) << "shorter than a player id";
  // Another version still parses, for the host to refuse it by name.
  auto other = ParseJoinRequest(BodyOf(EncodeJoinRequest("S", "P", 2)));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Version, 2);
}

TEST(Ipv4, DottedDecimalOnly) {
  struct Row {
    const char* Text;
    std::optional<uint32_t> Value;
  };
  const Row rows[] = {
      {"192.168.0.1", 0xC0A80001u},     {"001.002.003.004", 0x01020304u},
      {"010.0.0.1", 0x0A000001u},       {"0.0.0.0", 0u},
      {"255.255.255.255", 0xFFFFFFFFu}, {"127.0.0.1", 0x7F000001u},
      {"1.2.3", std::nullopt},          {"1.2.3.4.5", std::nullopt},
      {"256.1.1.1", std::nullopt},      {".1.2.3", std::nullopt},
      {"1..2.3", std::nullopt},         {"1.2.3.", std::nullopt},
      {"1.2.3.4a", std::nullopt},       {"", std::nullopt},
      {" 1.2.3.4", std::nullopt},       {"1.2.3.0004", std::nullopt},
      {"-1.2.3.4", std::nullopt},       {"0x1.2.3.4", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(ParseIPv4(r.Text), r.Value) << '"' << r.Text << '"';
}

TEST(Names, LengthControlBytesAndLetterCase) {
  EXPECT_TRUE(IsValidName("\xC8\xE2\xE0\xED", kMaxPlayerName));  // Cyrillic in code page 1251
  // Forty bytes pass and forty-one do not, so the limit itself is still a valid length.
  EXPECT_TRUE(IsValidName(std::string(40, 'n'), kMaxPlayerName));
  EXPECT_FALSE(IsValidName(std::string(41, 'n'), kMaxPlayerName));
  EXPECT_FALSE(IsValidName("", kMaxPlayerName));
  // 0x1F is the last control byte below the space, and 0x7F stands alone above the printable ASCII
  // range. Bytes from 0x80 up can be letters, as in the first check.
  EXPECT_FALSE(IsValidName("a\x1f", kMaxPlayerName));
  EXPECT_FALSE(IsValidName("a\x7f", kMaxPlayerName));
  // 0xC8 and 0xE8 are one Cyrillic letter in upper and lower case, so folding has to cover more
  // than ASCII.
  EXPECT_TRUE(SameName("\xC8\xE2\xE0\xED&Company", "\xE8\xE2\xE0\xED&company"));
  EXPECT_FALSE(SameName("Ivan", "Ivan "));
}

TEST(TokenBucket, BurstThenRate) {
  // Ten tokens a second and at most twenty saved up; the second argument of Take is the time in
  // milliseconds. The loop below holds the clock at 1000, so nothing is refilled and it ends after
  // the twenty.
  TTokenBucket b(10, 20);
  int taken = 0;
  while (b.Take(1, 1000)) ++taken;
  EXPECT_EQ(taken, 20);
  // Fifty milliseconds bring half a token, too little for a take. The half must be kept: by 1100
  // it has grown to the one whole token that the next line takes.
  EXPECT_FALSE(b.Take(1, 1050));
  EXPECT_TRUE(b.Take(1, 1100));
  EXPECT_FALSE(b.Take(1, 1100));
  // A rate of 0 means no limit, even with no burst and a clock that stands still.
  TTokenBucket none(0, 0);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(none.Take(100, 0));
}

}  // namespace
