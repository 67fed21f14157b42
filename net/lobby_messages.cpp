/*
 * Turns lobby messages into bytes and back: a 32-bit kind first, then the fields of that kind. The
 * writers check no ranges; ReadLobbyMessage does, so writer and reader must agree on field order
 * and width. A bad field throws inside the reader and is caught there, so the caller gets an empty
 * optional and, if asked for, a reason.
 */
#include "net/lobby_messages.h"

#include <stdexcept>

#include "base/bytes.h"

namespace zolvane::net {
namespace {

class BadLobbyField : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void Check(bool ok, const char* what) {
  if (!ok) throw BadLobbyField(what);
}

// Takes 4 bytes for a seat that is not a network one, 5 for a free network seat and 9 for a taken
// one. A Player set on another kind is dropped.
void WriteSeat(ByteWriter& w, const TLobbySeat& seat) {
  w.I32(seat.Kind);
  if (seat.Kind != kLobbyNetSeat) return;
  w.U8(seat.Player != 0 ? 1 : 0);
  if (seat.Player != 0) w.I32(static_cast<int32_t>(seat.Player));
}

TLobbySeat ReadSeat(ByteReader& r) {
  TLobbySeat seat;
  seat.Kind = r.I32();
  Check(seat.Kind >= 0 && seat.Kind < kLobbySeatKinds, "seat kind out of range");
  if (seat.Kind != kLobbyNetSeat) return seat;
  const uint8_t seated = r.U8();
  // Only 0 and 1 pass, so an accepted seat writes back to the same bytes; a 2 would come back as
  // 1.
  Check(seated <= 1, "seat byte out of range");
  if (seated) {
    const int32_t id = r.I32();
    // Player 0 means a free seat, which is already written as seat byte 0 with no id.
    Check(id > 0, "player id out of range");
    seat.Player = static_cast<PlayerId>(id);
  }
  return seat;
}

}  // namespace

std::string WithoutControlBytes(std::string_view cp1251) {
  std::string out;
  for (char c : cp1251)
    if (!IsControlByte(static_cast<unsigned char>(c))) out.push_back(c);
  return out;
}

std::string WriteLobbyBare(int32_t kind) {
  ByteWriter w;
  w.I32(kind);
  return w.Take();
}

std::string WriteLobbyChat(std::string_view cp1251) {
  ByteWriter w;
  w.I32(kLobbyChat);
  w.I32(static_cast<int32_t>(cp1251.size()));
  w.Bytes(cp1251);
  return w.Take();
}

std::string WriteLobbyRules(const TLobbyRules& rules) {
  ByteWriter w;
  w.I32(kLobbyRules);
  for (uint8_t box : rules.Box) w.U8(box ? 1 : 0);
  // Cut to one byte: 263 would go out as 7, so the caller must keep the range.
  w.U8(static_cast<uint8_t>(rules.PoolSize));
  return w.Take();
}

std::string WriteLobbyPicture(int32_t picture) {
  ByteWriter w;
  w.I32(kLobbyPicture);
  w.I32(picture);
  return w.Take();
}

std::string WriteLobbySeats(const TLobbySeats& seats) {
  ByteWriter w;
  w.I32(kLobbySeats);
  for (const TLobbySeat& seat : seats.Seat) WriteSeat(w, seat);
  return w.Take();
}

std::string WriteLobbyPhoto(std::string_view jpeg) {
  ByteWriter w;
  w.I32(kLobbyPhotoData);
  w.Bytes(jpeg);
  return w.Take();
}

std::optional<TLobbyMessage> ReadLobbyMessage(std::string_view bytes, std::string* why) {
  try {
    ByteReader r(bytes);
    TLobbyMessage m;
    m.Kind = r.I32();
    switch (m.Kind) {
      case kLobbyChat: {
        const int32_t n = r.I32();
        Check(n >= 0 && static_cast<size_t>(n) <= kMaxLobbyChat, "chat text too long");
        // The limit counts bytes as sent, so the kept text can be shorter than n.
        m.Text = WithoutControlBytes(r.Bytes(static_cast<size_t>(n)));
        break;
      }
      case kLobbyRules:
        for (uint8_t& box : m.Rules.Box) {
          box = r.U8();
          Check(box <= 1, "rule box out of range");
        }
        m.Rules.PoolSize = r.U8();
        Check(m.Rules.PoolSize >= kMinLobbyPool && m.Rules.PoolSize <= kMaxLobbyPool, "pool size out of range");
        break;
      case kLobbyPicture:
        m.Picture = r.I32();
        Check(m.Picture == kPictureStandard || m.Picture == kPictureOwnPhoto, "picture out of range");
        break;
      case kLobbySeats:
        for (TLobbySeat& seat : m.Seats.Seat) seat = ReadSeat(r);
        // Two seats without a player both hold 0 and pass.
        Check(m.Seats.Seat[0].Player == 0 || m.Seats.Seat[0].Player != m.Seats.Seat[1].Player,
              "one player at both seats");
        break;
      case kLobbyPhotoData:
        Check(r.Remaining() >= 1 && r.Remaining() <= kMaxPhotoBytes, "photo size out of range");
        m.Photo = r.Bytes(r.Remaining());
        break;
      case kLobbyKick:
      case kLobbyServerClosing:
      case kLobbyStart:
      case kLobbyPhotoRequest: break;
      default: Check(false, "not a lobby kind");
    }
    // For the kinds without fields this means exactly 4 bytes.
    Check(r.AtEnd(), "bytes after the message");
    return m;
  } catch (const ShortRead&) {
    if (why) *why = "message too short";
  } catch (const BadLobbyField& e) {
    if (why) *why = e.what();
  }
  return std::nullopt;
}

}  // namespace zolvane::net
