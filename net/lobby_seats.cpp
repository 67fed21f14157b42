/*
 * Turns the lobby's state into plain answers and, at the end, into the game's own tables. The seat
 * functions work on the host's table: the spins change one seat, SeatsViewFor turns the table
 * round for a joined player, StartAllowed and Seated only read it. The address functions check
 * typed text and pick the address to display. SynchronizeLobby comes last and writes rules, pool
 * size, seats and names into the GameContext. Nothing here keeps state between calls.
 */
#include "net/lobby_seats.h"

#include <optional>

#include "base/cp1251.h"
#include "game/player_record.h"

namespace zolvane::net {

// The receiver's own seat drops out and the host takes a place. With host 1, player 7 at seat 1
// and a level 3 computer at seat 2, player 7 gets the computer at seat 1 and host 1 at seat 2.
TLobbySeats SeatsViewFor(const TLobbySeats& host, PlayerId receiver, PlayerId hostId) {
  const TLobbySeat hostSeat{kLobbyNetSeat, hostId};
  // A network seat still waiting holds player 0, so without the first test receiver 0 would match
  // it.
  if (receiver != 0 && host.Seat[0].Kind == kLobbyNetSeat && host.Seat[0].Player == receiver)
    return TLobbySeats{{host.Seat[1], hostSeat}};
  if (receiver != 0 && host.Seat[1].Kind == kLobbyNetSeat && host.Seat[1].Player == receiver)
    return TLobbySeats{{hostSeat, host.Seat[0]}};
  return host;
}

void SpinSeatUp(TLobbySeat& seat) {
  seat.Kind = (seat.Kind + 1) % kLobbySeatKinds;
  if (seat.Kind != kLobbyNetSeat) seat.Player = 0;
}

void SpinSeatDown(TLobbySeat& seat) {
  // Adding 5 instead of taking away 1 keeps the remainder from going negative: 0 gives 5, and 3
  // gives 8 % 6 = 2.
  seat.Kind = (seat.Kind + kLobbySeatKinds - 1) % kLobbySeatKinds;
  if (seat.Kind != kLobbyNetSeat) seat.Player = 0;
}

bool StartAllowed(const TLobbySeats& seats) {
  for (const TLobbySeat& s : seats.Seat)
    if (s.Kind == kLobbyNetSeat && s.Player == 0) return false;
  return true;
}

bool Seated(const TLobbySeats& seats, PlayerId player) {
  if (player == 0) return false;
  for (const TLobbySeat& s : seats.Seat)
    if (s.Kind == kLobbyNetSeat && s.Player == player) return true;
  return false;
}

std::string_view LevelName(int32_t kind) {
  static constexpr std::string_view kLevels[5] = {"Чайник", "Новичок", "Любитель", "Профи", "Шулер"};
  return kind >= 0 && kind < 5 ? kLevels[kind] : std::string_view();
}

bool IsValidIP(std::string_view text) {
  if (text.size() < 7 || text.size() > 15 || text.front() == '.') return false;
  int dots = 0;
  int value = 0;
  bool digits = false;
  for (char c : text) {
    if (c == '.') {
      if (!digits) return false;
      ++dots;
      value = 0;
      digits = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Tested after each digit, so value stays small however many digits follow.
      if (value > 255) return false;
      digits = true;
    } else {
      return false;
    }
  }
  // The last part has no dot after it to check it, so "10.2.3." is refused here.
  return dots == 3 && digits;
}

std::string LocalIPText(uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

uint32_t ChooseLocalAddress(const std::vector<TInterfaceAddress>& addresses) {
  for (const TInterfaceAddress& a : addresses) {
    const bool loopback = a.Loopback || (a.Address >> 24) == 127;
    const bool linkLocal = (a.Address >> 16) == 0xA9FE;
    if (a.Up && !loopback && !linkLocal && a.Address != 0) return a.Address;
  }
  return kFallbackLocalAddress;
}

uint32_t ShownLocalAddress(std::string_view bindAddress, const std::vector<TInterfaceAddress>& addresses) {
  if (std::optional<uint32_t> bound = ParseIPv4(bindAddress); bound && *bound != 0) return *bound;
  return ChooseLocalAddress(addresses);
}

uint8_t PlayerCharacter(const TLobbyPlayer& player) {
  const bool photo = player.Picture == kPictureOwnPhoto || player.Picture == kPictureLoading;
  return photo && player.PhotoStored ? kCharacterOwnPhoto : kCharacterStandardPicture;
}

void SynchronizeLobby(const TLobbyOutcome& outcome, GameContext& ctx, PlayerId (&seatPlayers)[3]) {
  for (int b = 0; b < kRuleBoxes; ++b) ctx.Options.Options[kRuleBoxOption[b]] = outcome.Rules.Box[b] ? 1 : 0;
  ctx.Options.Options[GameOptions::kVideos] = 0;
  ctx.Pool.PoolSize = ClampPoolSize(outcome.Rules.PoolSize);

  auto find = [&](PlayerId id) -> const TLobbyPlayer* {
    for (const TLobbyPlayer& p : outcome.Players)
      if (p.Id == id && id != 0) return &p;
    return nullptr;
  };
  for (int i = 0; i < 2; ++i) {
    const TLobbySeat& seat = outcome.Seats.Seat[i];
    TPlayerRecord& record = ctx.Pool.SeatRecords[i];
    seatPlayers[i] = 0;
    if (seat.Kind == kLobbyNetSeat) {
      ctx.Seats.SeatKind[i] = kSeatRemote;
      // A network seat whose player is not in the list stays remote, but gets the standard
      // picture, a placeholder name and player 0.
      if (const TLobbyPlayer* p = find(seat.Player)) {
        ctx.Seats.SeatCharacter[i] = PlayerCharacter(*p);
        SetRecordName(record, p->Name);
        seatPlayers[i] = p->Id;
      } else {
        ctx.Seats.SeatCharacter[i] = kCharacterStandardPicture;
        SetRecordNameUtf8(record, "Свободно");
      }
    } else {
      ctx.Seats.SeatKind[i] = kSeatComputer;
      ctx.Seats.SeatCharacter[i] = static_cast<uint8_t>(seat.Kind);
      SetRecordNameUtf8(record, LevelName(seat.Kind));
    }
  }
  ctx.Seats.SeatKind[2] = kSeatLocal;
  // Stands in when the list lacks the local player; the name written below is LocalName either
  // way.
  TLobbyPlayer local{outcome.Local, outcome.LocalName, kPictureStandard, false};
  if (const TLobbyPlayer* p = find(outcome.Local)) local = *p;
  ctx.Seats.SeatCharacter[2] = PlayerCharacter(local);
  SetRecordName(ctx.Pool.SeatRecords[2], outcome.LocalName);
  seatPlayers[2] = outcome.Local;
}

}  // namespace zolvane::net
