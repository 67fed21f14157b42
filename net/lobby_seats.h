// The lobby's rules without its windows: the seats as each player sees
// them, the seat spin, when the game may start, the address check and the
// hand-over of the lobby's outcome to the game.
//
// Seats: the host sits at C; lobby seat 1 is its left (A), seat 2 its right
// (B). A player seated at A sees, as every machine does, itself at C: its
// seat 1 is the host's seat B and its seat 2 the host. A player at B sees
// the host at its seat 1 and the host's seat A at its seat 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/context.h"
#include "net/lobby_messages.h"

namespace zolvane::net {

// The seat table a receiver gets from the host: its own view when it sits
// at seat 1 or 2, the host's table as it is otherwise.
TLobbySeats SeatsViewFor(const TLobbySeats& host, PlayerId receiver, PlayerId hostId);

// The seat spin buttons: up goes 0, 1, .. 5, 0; down 5, 4, .. 0, 5. A seat
// that stops being a network seat loses its player.
void SpinSeatUp(TLobbySeat& seat);
void SpinSeatDown(TLobbySeat& seat);

// The game may start when no network seat is waiting for its player.
bool StartAllowed(const TLobbySeats& seats);

// Whether the player sits at one of the seats.
bool Seated(const TLobbySeats& seats, PlayerId player);

// The computer levels by seat kind 0 to 4 (UTF-8); empty for others.
std::string_view LevelName(int32_t kind);

// A dotted address as the dialog takes it: 7 to 15 characters, digits and
// dots only, not starting with a dot, exactly three dots, and four parts
// that are not empty, each from 0 to 255 (leading zeros allowed).
bool IsValidIP(std::string_view text);
// An IPv4 address, first byte in the top bits, as four decimal numbers.
std::string LocalIPText(uint32_t address);

// One address of a network interface as the local address choice sees it.
struct TInterfaceAddress {
  uint32_t Address = 0;  // IPv4, first byte in the top bits
  bool Up = false;
  bool Loopback = false;
};
// Loopback when there is nothing better to show.
constexpr uint32_t kFallbackLocalAddress = 0x7F000001u;
// The address to show as the machine's own: the first IPv4 address of an
// interface that is up, not loopback and not link-local (169.254/16).
uint32_t ChooseLocalAddress(const std::vector<TInterfaceAddress>& addresses);
// The address the players are shown as this machine's: the one the host
// listens on when it is told one (a dotted address other than 0.0.0.0),
// for that is the only one its players can reach; otherwise the chosen
// interface address.
uint32_t ShownLocalAddress(std::string_view bindAddress, const std::vector<TInterfaceAddress>& addresses);

// What the lobby ended with on this machine, in its own letters.
struct TLobbyPlayer {
  PlayerId Id = 0;
  std::string Name;  // cp1251, as the session knows the player
  int32_t Picture = kPictureUnknown;
  bool PhotoStored = false;  // its photo file is in the photo folder
};
struct TLobbyOutcome {
  TLobbySeats Seats;
  std::vector<TLobbyPlayer> Players;  // every session player with data, the local one included
  PlayerId Local = 0;
  std::string LocalName;  // cp1251
  TLobbyRules Rules;
};

// The game character of a lobby player: 5 the standard picture, 6 its own
// photo once the file is here (a photo still on its way shows the standard
// picture: the game never shows the loading face at a seat).
uint8_t PlayerCharacter(const TLobbyPlayer& player);

// Copies the outcome into the game: the rule options (the video switch off),
// the pool size, each seat's kind (A and B remote when they are network
// seats, C local), character, name (the session's name of the player or
// the level's name, cut to 40 bytes) and player.
void SynchronizeLobby(const TLobbyOutcome& outcome, GameContext& ctx, PlayerId (&seatPlayers)[3]);

}  // namespace zolvane::net
