#include "net/net_game.h"

#include <QTimer>

#include "base/cp1251.h"
#include "game/net_kinds.h"

namespace zolvane::net {

namespace {

std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The interval of the deferred actions' timer.
constexpr int kActionTickMs = 1;

}  // namespace

void TNetGame::TLink::SendToSeat(char seat, const std::vector<uint8_t>& message) {
  const PlayerId to = game_.SeatPlayer(seat);
  if (to != 0) game_.session_.SendTo(to, AsText(message));
}

void TNetGame::TLink::SendToHost(const std::vector<uint8_t>& message) {
  // Before the greeting the host is the one the session joined.
  const PlayerId to = game_.hostPlayerId_ ? game_.hostPlayerId_ : game_.session_.HostId();
  if (to != 0) game_.session_.SendTo(to, AsText(message));
}

TNetGame::TNetGame(GameContext& ctx, TNetSession& session, TRole role)
    : ctx_(ctx), session_(session), role_(role), sender_(ctx, link_), dispatch_(ctx, *this) {
  dispatch_.SetRole(role == TRole::Host);
  ownGuard_.SetFailure([this](const std::string& line) { Diagnose(ctx_, line); });
  ctx_.Net = &sender_;
  // A form answered or an effect over may let the queued actions go on.
  ctx_.HoldEnded = [this] {
    if (dispatch_.WantsTick()) WakeActions();
  };
  // Seat C's name in a network pool; the set-up dialog may give another.
  if (const TNetPlayer* self = session_.FindPlayer(session_.LocalId())) ctx_.LocalNetName = FromCp1251(self->Name);
}

bool TNetGame::StartHost() {
  // Nobody joins a game that has begun.
  session_.SetLobbyOpen(false);
  // A seated player who left as the lobby closed, when no game heard of it,
  // never answers the start: the game ends as when a player leaves it.
  for (char seat : {'A', 'B'})
    if (ctx_.Seats.Kind(seat) == kSeatRemote && !session_.FindPlayer(SeatPlayer(seat))) {
      dispatch_.PlayerLeft(seat);
      return false;
    }
  return dispatch_.StartHost();
}

void TNetGame::StartClient() {
  dispatch_.StartClient();
  // The host may have gone while this machine still left its lobby or
  // started up, when no game heard of it: the game ends as when the host
  // leaves it.
  if (!session_.IsOpen()) dispatch_.PlayerLeft(kHostSeat);
}

TNetGame::~TNetGame() {
  if (ctx_.Net == &sender_) ctx_.Net = nullptr;
  ctx_.HoldEnded = nullptr;
}

void TNetGame::SetSeatPlayer(char seat, PlayerId id) {
  if (const int i = SeatIndex(seat); i >= 0) seatPlayers_[i] = id;
}

PlayerId TNetGame::SeatPlayer(char seat) const {
  const int i = SeatIndex(seat);
  return i < 0 ? 0 : seatPlayers_[i];
}

char TNetGame::SenderOf(PlayerId id) const {
  if (role_ == TRole::Client) return id != 0 && id == session_.HostId() ? kHostSeat : '?';
  for (char s : {'A', 'B'})
    if (id != 0 && seatPlayers_[SeatIndex(s)] == id) return s;
  return kNoSeat;
}

void TNetGame::HandleEvent(const TNetEvent& event) {
  switch (event.Kind) {
    case TNetEventKind::Message: {
      const auto* bytes = reinterpret_cast<const uint8_t*>(event.Data.data());
      dispatch_.Receive(SenderOf(event.Player.Id), {bytes, event.Data.size()}, FromCp1251(event.Player.Name));
      break;
    }
    case TNetEventKind::PlayerLeft:
      if (role_ == TRole::Host) {
        const char seat = SenderOf(event.Player.Id);
        if (IsSeat(seat)) dispatch_.PlayerLeft(seat);
      } else if (event.Player.Id == session_.HostId()) {
        dispatch_.PlayerLeft(kHostSeat);
      }
      break;
    case TNetEventKind::Closed:
      if (role_ == TRole::Client) dispatch_.PlayerLeft(kHostSeat);
      break;
    case TNetEventKind::Opened:
    case TNetEventKind::PlayerJoined: break;
  }
}

void TNetGame::WakeActions() {
  if (tickPosted_) return;
  tickPosted_ = true;
  QTimer::singleShot(kActionTickMs, &timerOwner_, [this] {
    // Cleared first: a tick that waits in a long action lets the end of the
    // game post a tick of its own.
    tickPosted_ = false;
    (guard_ ? *guard_ : ownGuard_).Run("Network action", [this] { dispatch_.Tick(); });
    if (dispatch_.WantsTick()) WakeActions();
  });
}

void TNetGame::HostGreeted() {
  if (role_ == TRole::Client) hostPlayerId_ = session_.HostId();
}

void TNetGame::EndSession() { session_.Close(); }

void TNetGame::CloseProgram() {
  if (CloseRequested) CloseRequested();
}

void TNetGame::Leave() {
  dispatch_.Quit();
  if (session_.IsOpen()) {
    if (role_ == TRole::Host) sender_.BroadcastGameMessage(kMsgGameAborted);
    else sender_.SendCodeToHost(kMsgGameAborted);
  }
  session_.Close();
}

}  // namespace zolvane::net
