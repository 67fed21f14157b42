// The checked readers of the game messages: one per kind and direction.
//
// A message is taken only when it has exactly its kind's size, comes from a
// sender allowed to send that kind (a client takes game messages from the
// host alone; the host takes a client's kinds from the player at a remote
// seat alone), and every field is in range: seats, card codes, bid and suit
// codes, counts, flags. Anything else is dropped with one line in the
// diagnostic log. Whether a reply answers the question now outstanding is
// checked where it is acted on (deal_commands.h).
//
// Seats in a parsed message are in the receiver's letters: a client's own
// seat is 'C'; on the host, the seat of a client's offer or chat line is the
// sender's seat.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "game/context.h"
#include "game/net_layouts.h"

namespace zolvane {

// The longest text a message may carry.
constexpr size_t kMaxMessageText = 1024;
// The longest pool-sheet list a score sheet may carry.
constexpr size_t kMaxSheetList = 4096;

struct AskCardMsg {  // 10 to a client
  char Mover = kNoSeat;
  char TrickLeader = kNoSeat;
};
struct SeatMsg {  // 24, 42
  char Seat = kNoSeat;
};
struct CardPlayedMsg {  // 23
  char Mover = kNoSeat;
  TCard Card{};
};
struct DeclarerCardsMsg {  // 19
  TCard Cards[32]{};
};
struct ProposalMsg {  // 35 both ways
  int32_t Type = 0;
  char Proposer = kNoSeat;
};
struct ChatMsg {  // 40 both ways (UTF-8)
  char Speaker = kNoSeat;
  std::string Text;
};
struct TextMsg {  // 12 (UTF-8)
  std::string Text;
};
struct PairReply {  // a client's bid (2), contract (7) or whist (8): code and suit
  int32_t Code = 0;
  int32_t Suit = 0;
};
struct CardReply {  // a client's discarded (6) or played (10) card
  TCard Card{};
};
struct ValueReply {  // a client's open-play choice (9) or answer to an offer (36)
  int32_t Value = 0;
};

using GameMessageBody =
    std::variant<std::monostate, DealBlock, AskCardMsg, ScoreSheet, TextMsg, SeatInfo, DeclarerCardsMsg, Balances,
                 CardPlayedMsg, SeatMsg, ProposalMsg, ChatMsg, PairReply, CardReply, ValueReply>;

struct GameMessage {
  int32_t Kind = 0;
  GameMessageBody Body;  // std::monostate for a bare kind
};

// Reads one message arriving at this machine. from names the sender as the
// link knows it: on a client 'S' for the session's host (anything else for
// another player); on the host the seat 'A' or 'B' that the sending player
// holds, '!' for a player without a seat. Empty when the message is dropped.
std::optional<GameMessage> ReadGameMessage(const GameContext& ctx, char from, std::span<const uint8_t> message);

}  // namespace zolvane
