/*
 * Routes game messages: a seat letter becomes a session player, the builder makes that seat's
 * bytes, and the session sends them.
 */
#include "net/net_port.h"

#include "game/net_kinds.h"

namespace zolvane::net {

void TSessionNetPort::SendGameMessage(int32_t kind, char seat) {
  if (!session_.IsOpen() || !builder_) return;
  PlayerId to = 0;
  if (seat == kHostSeat) {
    to = HostPlayerId;  // 0 before the greeting: every other player
  } else if (IsSeat(seat)) {
    to = SeatPlayers[SeatIndex(seat)];
    // Passing 0 on would address every other player, so a seat without a player ends here.
    if (to == 0) return;
  } else {
    return;
  }
  std::string message = builder_(kind, seat);
  if (message.empty()) return;
  session_.SendTo(to, message);
}

void TSessionNetPort::BroadcastGameMessage(int32_t kind) {
  if (!ctx_.Flags.NetGame) return;
  if (ctx_.Flags.IsNetClient && kind != kMsgSpeechLine && static_cast<uint32_t>(kind) < 101u) return;
  for (char seat : {'A', 'B'})
    if (ctx_.Seats.Kind(seat) == kSeatRemote) SendGameMessage(kind, seat);
}

}  // namespace zolvane::net
