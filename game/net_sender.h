// The game's sender of network messages: builds each message from the game
// context in its receiver's view and hands the bytes to a message link.
//
// On the host a message to seat 'A' or 'B' carries that seat's view: seat
// letters turned so that the receiver sits at 'C', and the cards it may not
// see masked (game/net_views.h). When a message makes more cards visible
// (the talon shown, open play, the declarer's hand laid open) a fresh quiet
// view goes first, so the receiver has the cards before it redraws. On a
// client the target 'S' is the host; the answers travel in the client's own
// view (its seat is 'C').
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/context.h"
#include "game/net_views.h"

namespace zolvane {

// The transport as the game sees it: whole messages (kind and payload) to
// the player at a seat of this machine's letters, or to the host. Mapping
// seats to players is the link's business; a seat without a player, or a
// link that is not connected, sends nothing.
class IMessageLink {
 public:
  virtual ~IMessageLink() = default;
  virtual void SendToSeat(char seat, const std::vector<uint8_t>& message) = 0;
  virtual void SendToHost(const std::vector<uint8_t>& message) = 0;
};

// The message of a kind for a target: 'A' or 'B' (the host's letters on the
// host), or 'S' for the host. Empty when the kind does not travel that way
// (questions go only to clients, answers only to the host, and the kinds
// that are never sent go nowhere). Lobby kinds are written bare.
std::optional<std::vector<uint8_t>> BuildGameMessage(const GameContext& ctx, int32_t kind, char target);

// The same with the cards seen as under sight (the fresh view before a
// message that turns cards face up).
std::optional<std::vector<uint8_t>> BuildGameMessage(const GameContext& ctx, int32_t kind, char target,
                                                     const TableSight& sight);

// The sight a receiver has once it has acted on a message of the kind: the
// host's sight with the talon, open play or the declarer's hand turned up.
// False when the kind changes nothing that a fresh view would show.
bool SightAfter(const GameContext& ctx, int32_t kind, TableSight& sight);

class TGameMessageSender : public INetPort {
 public:
  TGameMessageSender(GameContext& ctx, IMessageLink& link) : ctx_(ctx), link_(link) {}

  // One message for one seat ('A', 'B') or for the host ('S').
  void SendGameMessage(int32_t kind, char seat) override;
  // To every remote seat, A first, each in its own view; nothing outside a
  // network game. A client passes on only speech and the kinds from 101 up.
  void BroadcastGameMessage(int32_t kind) override;
  // A client's bare kind to the host.
  void SendCodeToHost(int32_t kind);

 private:
  GameContext& ctx_;
  IMessageLink& link_;
};

}  // namespace zolvane
