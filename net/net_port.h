// The game's door to the network (INetPort) over a session: it finds the
// player behind a seat and sends what the message builder makes for that
// seat. The builder (the game's message codecs) is given from outside; this
// file only routes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/context.h"
#include "game/ports.h"
#include "net/session.h"

namespace zolvane::net {

class TSessionNetPort : public INetPort {
 public:
  // The whole message (kind and payload) of a kind for one receiving seat
  // (a host letter, or 'S' for the host); empty: nothing is sent.
  using TBuilder = std::function<std::string(int32_t kind, char seat)>;

  TSessionNetPort(GameContext& ctx, TNetSession& session, TBuilder builder)
      : ctx_(ctx), session_(session), builder_(std::move(builder)) {}

  // The session player at each seat A, B, C (0: none), as the set-up
  // dialog seated them.
  PlayerId SeatPlayers[3] = {0, 0, 0};
  // The host's player as the game knows it (from the host's greeting);
  // until then a message for the host goes to every other player.
  PlayerId HostPlayerId = 0;

  // One message to one seat; nothing when the seat has no player or the
  // session is closed.
  void SendGameMessage(int32_t kind, char seat) override;
  // The same message to seat A, then seat B, each when it is a remote seat.
  // Outside a network game nothing; on a client only the announcement
  // (kind 50) and the kinds from 101 up (as unsigned numbers, which takes in
  // the lobby's kinds) go out.
  void BroadcastGameMessage(int32_t kind) override;

 private:
  GameContext& ctx_;
  TNetSession& session_;
  TBuilder builder_;
};

}  // namespace zolvane::net
