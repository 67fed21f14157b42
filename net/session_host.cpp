// The host's side of the session: listening, the join rules, the relay that
// stamps every message with its true sender, and dropping the clients that
// misbehave.
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

#include "net/session.h"
#include "net/session_link.h"

namespace zolvane::net {

// Turns a session object into the host: it opens the listening socket, makes the host the first
// player and then handles what arrives on each client's link. A connection starts Fresh; HostFrame
// charges its flood budget and lets it either ask about the session or join, and HostJoin turns it
// into a Joined link whose messages HostData delivers and relays. DropClient is the way out for
// joined and unjoined links alike, and it keeps players_ and the other clients in step. The owner
// of the session learns of all this through queued events.
bool TNetSession::Host(const THostOptions& options, std::string_view sessionName, std::string_view playerName,
                       std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (role_ != TRole::None) return fail("a session is already open");
  if (!IsValidName(sessionName, kMaxSessionName)) return fail("bad session name");
  if (!IsValidName(playerName, kMaxPlayerName)) return fail("bad player name");
  // The host counts as a player, as players_ starts with it, so 2 means the host and one client.
  if (options.MaxPlayers < 2 || options.MaxPlayers > kMaxPlayers) return fail("bad player count");
  QHostAddress bind(QHostAddress::AnyIPv4);
  if (!options.BindAddress.empty()) {
    std::optional<uint32_t> ip = ParseIPv4(options.BindAddress);
    if (!ip) return fail("bad bind address");
    bind = QHostAddress(*ip);
  }
  auto* server = new QTcpServer(this);
  if (!server->listen(bind, options.Port)) {
    // The text is copied out first, because the server that owns it is deleted on the next line.
    std::string why = server->errorString().toStdString();
    delete server;
    if (error) *error = why;
    return false;
  }
  // Session state changes only from here on, after listening has succeeded, so a failed call
  // leaves role_ at None and Host can be called again.
  queue_.clear();
  shown_ = TShown{};
  server_ = server;
  connect(server_, &QTcpServer::newConnection, this, [this] { OnNewConnection(); });
  hostOptions_ = options;
  role_ = TRole::Host;
  // Read back from the server, because with port 0 in the options the system picks the port.
  port_ = server_->serverPort();
  sessionName_.assign(sessionName);
  localName_.assign(playerName);
  lobbyOpen_ = true;
  localId_ = hostId_ = NewId();
  players_ = {TNetPlayer{localId_, localName_}};
  // The shortest of the three periods is passed on: 1000, 3000 and 250 ms give 250.
  StartHousekeeping(std::min({options.HandshakeTimeoutMs, options.IdleTimeoutMs, options.KeepAliveMs}));

  TNetEvent opened;
  opened.Kind = TNetEventKind::Opened;
  Enqueue(std::move(opened));
  TNetEvent self;
  self.Kind = TNetEventKind::PlayerJoined;
  self.Player = players_.front();
  Enqueue(std::move(self));
  return true;
}

// Draws random ids until one is neither 0 nor already in issued_; the insert both tests and
// records it. DropClient does not take ids out of issued_, so a later player does not get the id
// of one who left.
PlayerId TNetSession::NewId() {
  for (;;) {
    PlayerId id = QRandomGenerator::system()->generate() & kMaxPlayerId;
    if (id != 0 && issued_.insert(id).second) return id;
  }
}

void TNetSession::OnNewConnection() {
  // One signal may stand for several waiting connections, so the queue is drained. server_ is
  // tested on each pass, which ends the loop if it is cleared while a link is serviced.
  while (server_ && server_->hasPendingConnections()) {
    QTcpSocket* socket = server_->nextPendingConnection();
    if (!socket) break;
    // Connections that have not joined yet are few; a new one pushes out
    // the oldest, so a crowd of idle connections cannot keep a player out.
    std::vector<TLink*> fresh;
    for (auto& [serial, link] : links_)
      if (link->State == TLink::TState::Fresh) fresh.push_back(link.get());
    // The drop comes before the new link is added: with a limit of 3 and three waiting, one goes
    // and three remain. A limit of 0 or less works as 1. Taking the front as the oldest relies on
    // links_ being walked in order of arrival.
    if (!fresh.empty() && fresh.size() >= static_cast<size_t>(std::max(1, hostOptions_.MaxPendingConnections)))
      DropClient(*fresh.front(), "too many connections waiting");
    TLink* link = AddLink(socket);
    // A frame costs one token, so the second argument is kept at 1 or more: a rate of 50 gives
    // 100, a rate of 0.2 gives 1 and not 0.4.
    link->Frames = TTokenBucket(hostOptions_.MaxFramesPerSecond, std::max(1.0, 2 * hostOptions_.MaxFramesPerSecond));
    // At least one frame of the greatest length with its header must fit, or a low byte rate would
    // make a permitted frame impossible to pay for.
    link->Bytes = TTokenBucket(hostOptions_.MaxBytesPerSecond,
                               std::max<double>(kMaxFrameLength + kFrameHeaderSize, hostOptions_.MaxBytesPerSecond));
    // Bytes that came with the connection.
    ServiceLink(link->Serial);
  }
}

void TNetSession::HostFrame(TLink& link, const TFrameView& frame) {
  uint64_t now = NowMs();
  // The charge comes before any parsing, so malformed frames use up the budget too. The byte cost
  // is the body, one byte for the type and the header.
  if (!link.Frames.Take(1, now) ||
      !link.Bytes.Take(static_cast<double>(frame.Body.size() + 1 + kFrameHeaderSize), now)) {
    DropClient(link, "flood");
    return;
  }
  auto type = static_cast<TFrameType>(frame.Type);
  // Only a well-formed query or join request is accepted here. Anything else, even a valid
  // keep-alive, falls through to the drop below.
  if (link.State == TLink::TState::Fresh) {
    if (type == TFrameType::EnumRequest && ParseEnumRequest(frame.Body)) {
      int players = static_cast<int>(players_.size());
      TSessionInfo info{sessionName_, players, hostOptions_.MaxPlayers,
                        lobbyOpen_ && players < hostOptions_.MaxPlayers};
      Write(link, EncodeEnumReply({info}));
      Retire(link, true);
      return;
    }
    if (type == TFrameType::JoinRequest) {
      if (std::optional<TJoinRequest> request = ParseJoinRequest(frame.Body)) {
        HostJoin(link, *request);
        return;
      }
    }
    DropClient(link, "bad first frame");
    return;
  }
  // A case returns once its frame is accepted; a break means the body did not parse, and it ends
  // in the same drop as an unknown type.
  switch (type) {
    case TFrameType::DataUp:
      if (std::optional<TDataFrame> data = ParseData(frame.Body)) {
        HostData(link, *data);
        return;
      }
      break;
    case TFrameType::Leave:
      if (ParseEmpty(frame.Body)) {
        DropClient(link, "left", true);
        return;
      }
      break;
    case TFrameType::KeepAlive:
      if (ParseEmpty(frame.Body)) return;
      break;
    default: break;
  }
  DropClient(link, "bad frame type " + std::to_string(frame.Type));
}

void TNetSession::HostJoin(TLink& link, const TJoinRequest& request) {
  // The first rule that fails is the one reported: a lobby both closed and full answers
  // LobbyClosed.
  std::optional<TJoinRefusal> refusal;
  int players = static_cast<int>(players_.size());
  if (request.Version != kProtocolVersion) refusal = TJoinRefusal::BadVersion;
  else if (!IsValidName(request.Session, kMaxSessionName) || !SameName(request.Session, sessionName_))
    refusal = TJoinRefusal::NoSuchSession;
  else if (!lobbyOpen_) refusal = TJoinRefusal::LobbyClosed;
  else if (players >= hostOptions_.MaxPlayers) refusal = TJoinRefusal::Full;
  else if (!IsValidName(request.Player, kMaxPlayerName)) refusal = TJoinRefusal::BadName;
  else if (std::any_of(players_.begin(), players_.end(),
                       [&](const TNetPlayer& p) { return SameName(p.Name, request.Player); }))
    refusal = TJoinRefusal::DuplicateName;
  if (refusal) {
    Diagnose(std::string("join refused: ") + RefusalName(*refusal));
    Write(link, EncodeJoinRefused(*refusal));
    Retire(link, true);
    return;
  }
  TNetPlayer player{NewId(), request.Player};
  link.State = TLink::TState::Joined;
  link.Player = player;
  link.Reader.SetMaxLength(kMaxFrameLength);
  std::vector<TLink*> others;
  for (auto& [serial, other] : links_)
    if (other->State == TLink::TState::Joined && other.get() != &link) others.push_back(other.get());
  // Added before the reply is encoded, so the list the newcomer receives already contains it.
  players_.push_back(player);
  // The newcomer hears of itself first, the others before any message from
  // it: each connection keeps its order.
  Write(link, EncodeJoinAccepted(TJoinAccepted{player.Id, localId_, players_}));
  std::string added = EncodePlayerAdded(player);
  for (TLink* other : others) Write(*other, added);
  // A write above may have ended the newcomer's link; its arrival is then not announced to the
  // host.
  if (link.State != TLink::TState::Joined) return;
  TNetEvent e;
  e.Kind = TNetEventKind::PlayerJoined;
  e.Player = player;
  Enqueue(std::move(e));
}

// Player in an incoming data frame is the destination; the sender is taken from the link. A
// message to all is queued for the host and relayed to the other clients, one to the host stays
// here, and one to the sender itself goes nowhere.
void TNetSession::HostData(TLink& link, const TDataFrame& data) {
  const PlayerId from = link.Player.Id;
  const PlayerId to = data.Player;
  if (to == localId_ || to == kAllPlayers) {
    TNetEvent e;
    e.Kind = TNetEventKind::Message;
    e.Player = link.Player;
    e.Data.assign(data.Payload);
    Enqueue(std::move(e), &link);
  }
  if (to == localId_ || to == from) return;
  std::vector<TLink*> targets;
  for (auto& [serial, other] : links_)
    if (other->State == TLink::TState::Joined && other.get() != &link && (to == kAllPlayers || other->Player.Id == to))
      targets.push_back(other.get());
  if (targets.empty()) return;  // a player who has just left, or nobody
  std::string frame = EncodeDataDown(from, data.Payload);
  for (TLink* other : targets) Write(*other, frame);
}

// Does nothing on a dead link, so a second call announces nothing twice. The state and player are
// copied before Retire, and link is not touched after it.
void TNetSession::DropClient(TLink& link, const std::string& why, bool graceful) {
  if (link.State == TLink::TState::Dead) return;
  bool joined = link.State == TLink::TState::Joined;
  TNetPlayer player = link.Player;
  // The text "left" is compared here to keep an ordinary departure out of the diagnostics, so it
  // must match what HostFrame passes.
  if (!(joined && why == "left")) {
    Diagnose("dropped " + (joined ? "player " + std::to_string(player.Id) : std::string("connection")) + ": " + why);
  }
  Retire(link, graceful);
  if (!joined) return;
  std::erase_if(players_, [&](const TNetPlayer& p) { return p.Id == player.Id; });
  std::string removed = EncodePlayerRemoved(player.Id);
  std::vector<TLink*> others;
  for (auto& [serial, other] : links_)
    if (other->State == TLink::TState::Joined) others.push_back(other.get());
  for (TLink* other : others) Write(*other, removed);
  TNetEvent e;
  e.Kind = TNetEventKind::PlayerLeft;
  e.Player = player;
  Enqueue(std::move(e));
}

// The reason is written before the link is retired. The loop returns right after the drop instead
// of walking on through links_. An id without a joined link, such as the host's own, has no
// effect.
void TNetSession::Expel(PlayerId id) {
  if (role_ != TRole::Host) return;
  for (auto& [serial, link] : links_) {
    if (link->State == TLink::TState::Joined && link->Player.Id == id) {
      Write(*link, EncodeSessionEnd(TSessionEndReason::Expelled));
      DropClient(*link, "expelled", true);
      return;
    }
  }
}

}  // namespace zolvane::net
