// The lobby's messages: what the players of the set-up dialog tell each
// other before the game starts (chat, the host's rules and seats, pictures,
// photos, kick, start). A message is a 4-byte little-endian kind followed by
// its payload, like the game's messages; the kinds lie above every game kind.
//
//   kind        name             from -> to              payload
//   FF000002    chat             any -> each, self too   int32 n, n bytes cp1251
//   FF000003    rules            host -> every other     8 bytes box states (0/1), 1 byte pool size
//   FF000004    kick             host -> one             -
//   FF000006    picture          any -> every other      int32 picture (0 standard, 1 own photo)
//   FF000007    server closing   host -> all             -
//   FF000008    seats            host -> each, own view  per seat 1, 2: int32 kind; kind 5: 1 byte
//                                                        (1 = seated) and, when 1, int32 player id
//   FF000009    start            host -> seated players  -
//   FF00000A    photo request    any -> one              -
//   FF00000B    photo data       asked -> asker          the JPEG bytes (rest of the message)
//
// The reader here checks what a message can be on its own: its exact size
// and the range of every field. Who may send it, and whether it answers
// anything, is the lobby's business (net/net_form.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/protocol.h"

namespace zolvane::net {

constexpr int32_t kLobbyChat = static_cast<int32_t>(0xFF000002u);
constexpr int32_t kLobbyRules = static_cast<int32_t>(0xFF000003u);
constexpr int32_t kLobbyKick = static_cast<int32_t>(0xFF000004u);
constexpr int32_t kLobbyPicture = static_cast<int32_t>(0xFF000006u);
constexpr int32_t kLobbyServerClosing = static_cast<int32_t>(0xFF000007u);
constexpr int32_t kLobbySeats = static_cast<int32_t>(0xFF000008u);
constexpr int32_t kLobbyStart = static_cast<int32_t>(0xFF000009u);
constexpr int32_t kLobbyPhotoRequest = static_cast<int32_t>(0xFF00000Au);
constexpr int32_t kLobbyPhotoData = static_cast<int32_t>(0xFF00000Bu);

// The kinds of the lobby's range, used or not (01 and 05 never travel).
constexpr bool IsLobbyKind(int32_t kind) {
  const uint32_t k = static_cast<uint32_t>(kind);
  return k >= 0xFF000001u && k <= 0xFF00000Bu;
}
// Kinds only the session's host may send.
constexpr bool HostOnlyLobbyKind(int32_t kind) {
  return kind == kLobbyRules || kind == kLobbyKick || kind == kLobbyServerClosing || kind == kLobbySeats ||
         kind == kLobbyStart;
}

// The longest chat line the lobby sends or takes.
constexpr size_t kMaxLobbyChat = 200;
// The largest photo the lobby takes (the senders' re-encoded photos are far
// smaller).
constexpr size_t kMaxPhotoBytes = size_t{512} << 10;

// Seat kinds: 0 to 4 a computer opponent of that level, 5 a network player.
constexpr int32_t kLobbyNetSeat = 5;
constexpr int32_t kLobbySeatKinds = 6;
// The pool sizes the dialog offers.
constexpr int32_t kMinLobbyPool = 5;
constexpr int32_t kMaxLobbyPool = 250;
// The eight rule boxes in their order, and the option byte each sets (its
// tag less one; the video switch, option 3, has no box).
constexpr int kRuleBoxes = 8;
constexpr int kRuleBoxOption[kRuleBoxes] = {0, 1, 2, 4, 5, 6, 7, 8};

// Pictures a player reports.
constexpr int32_t kPictureUnknown = -1;  // nothing reported yet
constexpr int32_t kPictureStandard = 0;
constexpr int32_t kPictureOwnPhoto = 1;
constexpr int32_t kPictureLoading = 2;  // our copy of the photo is on its way

struct TLobbySeat {
  int32_t Kind = 0;
  PlayerId Player = 0;  // only with kind 5; 0 for none
  bool operator==(const TLobbySeat&) const = default;
};

// Seat 1 is the host's left (A), seat 2 its right (B): index 0 and 1.
struct TLobbySeats {
  TLobbySeat Seat[2];
  bool operator==(const TLobbySeats&) const = default;
};

struct TLobbyRules {
  uint8_t Box[kRuleBoxes] = {};
  int32_t PoolSize = kMinLobbyPool;
  bool operator==(const TLobbyRules&) const = default;
};

struct TLobbyMessage {
  int32_t Kind = 0;
  std::string Text;     // chat: cp1251, control bytes taken out
  TLobbyRules Rules;    // rules
  int32_t Picture = 0;  // picture
  TLobbySeats Seats;    // seats
  std::string Photo;    // photo data: the JPEG bytes as received
};

// A chat text with its control bytes (below 0x20, and DEL) taken out, so
// that a line can neither break into others nor carry what names refuse.
std::string WithoutControlBytes(std::string_view cp1251);

std::string WriteLobbyBare(int32_t kind);
std::string WriteLobbyChat(std::string_view cp1251);
std::string WriteLobbyRules(const TLobbyRules& rules);
std::string WriteLobbyPicture(int32_t picture);
std::string WriteLobbySeats(const TLobbySeats& seats);
std::string WriteLobbyPhoto(std::string_view jpeg);

// One lobby message, or nothing when it is not one: a kind outside the
// lobby's used kinds, a size other than its kind's, or a field out of range
// (box states and seat bytes 0 or 1, pool 5 to 250, seat kinds 0 to 5, a
// player id 1 to 2^31 - 1 and the two seats never the same player, picture 0
// or 1, chat at most 200 bytes (its control bytes taken out), a photo of 1 byte to 512 KiB). why, when
// given, says what was wrong.
std::optional<TLobbyMessage> ReadLobbyMessage(std::string_view bytes, std::string* why = nullptr);

}  // namespace zolvane::net
