// The wire protocol of the network session: frames, their reader and the
// control frames between a client and the host. No Qt here, so the reader
// and the parsers are fuzzed on their own.
//
// A frame is a u32 little-endian length, then that many bytes: one type byte
// and the body. The length counts the type byte and the body; it is 1 to
// 1 MiB. Everything is little-endian; a short string (str8) is a length byte
// and that many code page 1251 bytes.
//
//   type  name            direction  body
//   0x01  EnumRequest     C -> H     "ZLVN", u16 version
//   0x02  EnumReply       H -> C     u8 n (0 or 1); per session: str8 name,
//                                    u8 players, u8 max players, u8 joinable
//   0x03  JoinRequest     C -> H     "ZLVN", u16 version, str8 session name,
//                                    str8 player name
//   0x04  JoinAccepted    H -> C     u32 your id, u32 host id, u8 n,
//                                    n x (u32 id, str8 name), in join order
//   0x05  JoinRefused     H -> C     u8 refusal
//   0x06  PlayerAdded     H -> C     u32 id, str8 name
//   0x07  PlayerRemoved   H -> C     u32 id
//   0x08  DataUp          C -> H     u32 to (0 = every other player), payload
//   0x09  DataDown        H -> C     u32 from, payload
//   0x0A  Leave           C -> H     (empty)
//   0x0B  SessionEnd      H -> C     u8 reason
//   0x0C  KeepAlive       both       (empty)
//
// A client's data frame names only its receiver: the host stamps the sender
// from the connection it came in on, so nobody can speak as another player.
// Control bodies must parse exactly: a missing or a left-over byte is as
// malformed as a wrong value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvane::net {

using PlayerId = uint32_t;
// As a receiver: every player but the sender.
constexpr PlayerId kAllPlayers = 0;
// Player ids are drawn from 1..kMaxPlayerId, so that they stay positive
// where the game's messages carry them as signed 32-bit numbers.
constexpr PlayerId kMaxPlayerId = 0x7FFFFFFF;

constexpr uint16_t kDefaultPort = 47624;
constexpr uint16_t kProtocolVersion = 1;
constexpr std::string_view kMagic = "ZLVN";

constexpr size_t kFrameHeaderSize = 4;
constexpr size_t kMaxFrameLength = size_t{1} << 20;  // type byte and body
// A data frame carries a player id before its payload.
constexpr size_t kMaxPayload = kMaxFrameLength - 1 - 4;
// The first frame of a fresh connection is small; a longer one is refused
// before its body is read.
constexpr size_t kMaxHandshakeFrameLength = 256;
// The session list reply of one host.
constexpr size_t kMaxEnumReplyLength = 256;

constexpr size_t kMaxPlayerName = 40;
constexpr size_t kMaxSessionName = 48;
constexpr int kMaxPlayers = 3;  // the host included

enum class TFrameType : uint8_t {
  EnumRequest = 0x01,
  EnumReply = 0x02,
  JoinRequest = 0x03,
  JoinAccepted = 0x04,
  JoinRefused = 0x05,
  PlayerAdded = 0x06,
  PlayerRemoved = 0x07,
  DataUp = 0x08,
  DataDown = 0x09,
  Leave = 0x0A,
  SessionEnd = 0x0B,
  KeepAlive = 0x0C,
};
constexpr uint8_t kFirstFrameType = 0x01;
constexpr uint8_t kLastFrameType = 0x0C;

enum class TJoinRefusal : uint8_t {
  NoSuchSession = 1,
  Full = 2,
  LobbyClosed = 3,  // the host has started the game
  BadName = 4,
  DuplicateName = 5,
  BadVersion = 6,
};
constexpr uint8_t kLastJoinRefusal = 6;

enum class TSessionEndReason : uint8_t {
  HostClosed = 1,
  Expelled = 2,
};
constexpr uint8_t kLastSessionEndReason = 2;

// One frame as read: the body points into the reader's buffer and stays
// valid until the reader is next fed or asked for a frame.
struct TFrameView {
  uint8_t Type = 0;
  std::string_view Body;
};

// Cuts frames out of a byte stream that arrives in pieces of any size.
// A length of 0 or above the limit, or an unknown type, is an error, and
// the reader then stays failed: the connection is to be closed.
class TFrameReader {
 public:
  enum class TStatus { NeedMore, Frame, Error };

  explicit TFrameReader(size_t maxLength = kMaxFrameLength) : maxLength_(maxLength) {}

  // The longest frame accepted from now on (the handshake's limit is
  // lifted once a client has joined).
  void SetMaxLength(size_t maxLength) { maxLength_ = maxLength; }
  size_t MaxLength() const { return maxLength_; }

  void Feed(const void* data, size_t size);
  TStatus Next(TFrameView& out);

  bool Failed() const { return failed_; }
  size_t Buffered() const { return buf_.size() - pos_; }
  // Bytes the reader still wants before it can finish the frame it is in
  // (4 when it is between frames and has nothing).
  size_t Wanted() const;

 private:
  std::string buf_;
  size_t pos_ = 0;
  size_t maxLength_;
  bool failed_ = false;
};

// The control bytes of code page 1251 texts: below 0x20, and DEL.
constexpr bool IsControlByte(unsigned char b) { return b < 0x20 || b == 0x7F; }

// Names are code page 1251 bytes: 1 to maxLength bytes, no control bytes.
bool IsValidName(std::string_view name, size_t maxLength);
// Names compare without regard to letter case (Latin and Cyrillic).
bool SameName(std::string_view a, std::string_view b);

// A dotted IPv4 address of four decimal numbers 0..255 (leading zeros are
// decimal too: "010.0.0.1" is 10.0.0.1). The value has the first number in
// its top byte.
std::optional<uint32_t> ParseIPv4(std::string_view text);

struct TSessionInfo {
  std::string Name;
  int Players = 0;
  int MaxPlayers = 0;
  bool Joinable = false;
  bool operator==(const TSessionInfo&) const = default;
};

struct TNetPlayer {
  PlayerId Id = 0;
  std::string Name;  // code page 1251
  bool operator==(const TNetPlayer&) const = default;
};

struct TJoinRequest {
  uint16_t Version = 0;
  std::string Session;
  std::string Player;
};

struct TJoinAccepted {
  PlayerId You = 0;
  PlayerId Host = 0;
  std::vector<TNetPlayer> Players;  // join order, the host and the joiner included
};

struct TDataFrame {
  PlayerId Player = 0;  // the receiver going up, the sender coming down
  std::string_view Payload;
};

// Whole frames, header included.
std::string EncodeFrame(TFrameType type, std::string_view body);
std::string EncodeEnumRequest(uint16_t version = kProtocolVersion);
std::string EncodeEnumReply(const std::vector<TSessionInfo>& sessions);
std::string EncodeJoinRequest(std::string_view session, std::string_view player, uint16_t version = kProtocolVersion);
std::string EncodeJoinAccepted(const TJoinAccepted& accepted);
std::string EncodeJoinRefused(TJoinRefusal refusal);
std::string EncodePlayerAdded(const TNetPlayer& player);
std::string EncodePlayerRemoved(PlayerId id);
std::string EncodeDataUp(PlayerId to, std::string_view payload);
std::string EncodeDataDown(PlayerId from, std::string_view payload);
std::string EncodeLeave();
std::string EncodeSessionEnd(TSessionEndReason reason);
std::string EncodeKeepAlive();

// Bodies (without the header and the type byte). Each returns nothing when
// the body is malformed: a wrong magic, a bad name, a bad value, a byte too
// few or too many. A join request of another version parses (the host
// answers it with BadVersion).
bool ParseEnumRequest(std::string_view body);
std::optional<std::vector<TSessionInfo>> ParseEnumReply(std::string_view body);
std::optional<TJoinRequest> ParseJoinRequest(std::string_view body);
std::optional<TJoinAccepted> ParseJoinAccepted(std::string_view body);
std::optional<TJoinRefusal> ParseJoinRefused(std::string_view body);
std::optional<TNetPlayer> ParsePlayerAdded(std::string_view body);
std::optional<PlayerId> ParsePlayerRemoved(std::string_view body);
std::optional<TDataFrame> ParseData(std::string_view body);
bool ParseEmpty(std::string_view body);
std::optional<TSessionEndReason> ParseSessionEnd(std::string_view body);

// A budget of so many units a second with a burst allowance: the host's
// guard against a client that floods it.
class TTokenBucket {
 public:
  TTokenBucket() = default;
  // rate 0: no limit.
  TTokenBucket(double ratePerSecond, double burst) : rate_(ratePerSecond), burst_(burst), tokens_(burst) {}
  bool Take(double cost, uint64_t nowMs);

 private:
  double rate_ = 0;
  double burst_ = 0;
  double tokens_ = 0;
  uint64_t lastMs_ = 0;
  bool started_ = false;
};

}  // namespace zolvane::net
