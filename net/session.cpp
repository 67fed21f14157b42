// The parts of the session that host and client share: the event queue and
// its one-at-a-time delivery, the connections with their reading under
// back-pressure, and the sends.
#include "net/session.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "net/session_link.h"

namespace zolvane::net {

namespace {
// How much one connection may have waiting in the event queue before it is
// no longer read (the peer is then held back by TCP itself).
constexpr size_t kMaxBacklogEvents = 2048;
// An event is charged its payload plus 64 bytes, so both limits meet at 4,194,304 / 2,048 = 2,048
// bytes per event: payloads averaging under 1,984 bytes reach the event count first, larger ones
// this limit.
constexpr size_t kMaxBacklogBytes = size_t{4} << 20;
// Qt's own buffer of unread bytes per connection.
constexpr qint64 kSocketReadBuffer = 256 * 1024;
constexpr size_t kReadChunk = 64 * 1024;
// Events delivered in a row before the event loop gets its turn again.
constexpr int kDispatchBurst = 32;
}  // namespace

TNetSession::TNetSession(QObject* parent) : QObject(parent) {}

TNetSession::~TNetSession() {
  // Close needs the members intact, so it runs first. The flag is cleared for a DispatchOne or
  // DispatchSome further up the stack, which must then touch no member.
  Close();
  *alive_ = false;
}

// Searches the delivered view, not players_, so the answer fits the event being handled. The
// pointer leads into shown_.Players and must not be kept past a change of that list.
const TNetPlayer* TNetSession::FindPlayer(PlayerId id) const {
  for (const TNetPlayer& p : shown_.Players)
    if (p.Id == id) return &p;
  return nullptr;
}

uint64_t TNetSession::NowMs() const {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void TNetSession::Diagnose(const std::string& line) const {
  if (diagnostic_) diagnostic_(line);
}

// ---- Events ----------------------------------------------------------------

void TNetSession::Enqueue(TNetEvent event, TLink* from) {
  TQueued q;
  // The flat 64 makes events without a payload count too. The sum is stored so that DispatchOne
  // takes off exactly what was added.
  q.Bytes = event.Data.size() + 64;
  q.Event = std::move(event);
  // The ids are copied now because ResetTransport may zero them while an Opened event still waits
  // in the queue.
  q.Local = localId_;
  q.Host = hostId_;
  if (from) {
    q.Link = from->Serial;
    from->BacklogEvents += 1;
    from->BacklogBytes += q.Bytes;
    if (from->BacklogEvents > kMaxBacklogEvents || from->BacklogBytes > kMaxBacklogBytes) from->Paused = true;
  }
  queue_.push_back(std::move(q));
  ScheduleDispatch();
}

void TNetSession::HoldEvents(bool hold) {
  held_ = hold;
  ScheduleDispatch();
}

void TNetSession::ScheduleDispatch() {
  // At most one dispatch is posted at a time. During a handler none is needed, since DispatchSome
  // calls this again after its burst; HoldEvents does so when a hold ends.
  if (dispatchPosted_ || depth_ > 0 || held_ || queue_.empty()) return;
  dispatchPosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        dispatchPosted_ = false;
        DispatchSome();
      },
      Qt::QueuedConnection);
}

void TNetSession::DispatchSome() {
  // A few events in a row, one after the other, then back to the event
  // loop so that input and timers are not starved by a busy connection.
  std::shared_ptr<bool> alive = alive_;
  // With 33 events waiting, 32 go out here and ScheduleDispatch posts a new call for the last.
  for (int n = 0; n < kDispatchBurst; ++n) {
    if (!DispatchOne()) break;
    if (!*alive) return;
  }
  ScheduleDispatch();
}

bool TNetSession::DispatchOne() {
  // A handler that pumps events in a nested loop brings us here again: the
  // next event waits until that handler has returned.
  if (depth_ > 0 || held_ || queue_.empty()) return false;
  TQueued q = std::move(queue_.front());
  queue_.pop_front();
  if (TLink* link = FindLink(q.Link)) {
    link->BacklogEvents -= 1;
    link->BacklogBytes -= q.Bytes;
    // Reading resumes only at half of both limits, 1,024 events and 2 MiB, so a busy link does not
    // flip between paused and read at each event.
    if (link->Paused && link->BacklogEvents <= kMaxBacklogEvents / 2 && link->BacklogBytes <= kMaxBacklogBytes / 2) {
      link->Paused = false;
      uint64_t serial = link->Serial;
      QMetaObject::invokeMethod(
          this, [this, serial] { ServiceLink(serial); }, Qt::QueuedConnection);
    }
  }
  // The view moves before the handler runs: on PlayerJoined the new player can already be looked
  // up, on PlayerLeft it is gone and only the event still carries it.
  Show(q);
  if (handler_ && *handler_) {
    std::shared_ptr<const TEventHandler> handler = handler_;
    std::shared_ptr<bool> alive = alive_;
    ++depth_;
    try {
      (*handler)(q.Event);
    } catch (const std::exception& e) {
      // A handler's failure drops that one event, never the session.
      if (*alive) Diagnose(std::string("event handler failed: ") + e.what());
    } catch (...) {
      if (*alive) Diagnose("event handler failed");
    }
    // After destruction even depth_ is freed memory, so the decrement is skipped. True only says
    // that an event was taken; the caller checks the flag itself.
    if (!*alive) return true;
    --depth_;
  }
  return true;
}

void TNetSession::Show(const TQueued& q) {
  const TNetEvent& e = q.Event;
  switch (e.Kind) {
    case TNetEventKind::Opened:
      shown_.Open = true;
      shown_.Local = q.Local;
      shown_.Host = q.Host;
      shown_.Players = e.Present;
      break;
    case TNetEventKind::PlayerJoined: shown_.Players.push_back(e.Player); break;
    case TNetEventKind::PlayerLeft:
      std::erase_if(shown_.Players, [&](const TNetPlayer& p) { return p.Id == e.Player.Id; });
      break;
    case TNetEventKind::Closed: shown_ = TShown{}; break;
    case TNetEventKind::Message: break;
  }
}

// ---- Connections -----------------------------------------------------------

TNetSession::TLink* TNetSession::AddLink(QTcpSocket* socket) {
  auto link = std::make_unique<TLink>();
  link->Socket = socket;
  // Serials count up from 1, which leaves 0 for no connection. The callbacks below hold the
  // serial, not the pointer, so a late one finds nothing instead of a freed link.
  link->Serial = nextSerial_++;
  link->OpenedMs = link->LastInMs = link->LastOutMs = NowMs();
  socket->setParent(this);
  // Without a bound Qt would go on taking bytes from the system while the link is paused, and the
  // sender would not be held back.
  socket->setReadBufferSize(kSocketReadBuffer);
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  uint64_t serial = link->Serial;
  connect(socket, &QTcpSocket::readyRead, this, [this, serial] { ServiceLink(serial); });
  connect(socket, &QTcpSocket::disconnected, this, [this, serial] { OnLinkGone(serial); });
  connect(socket, &QTcpSocket::errorOccurred, this,
          [this, serial](QAbstractSocket::SocketError) { OnLinkGone(serial); });
  TLink* raw = link.get();
  links_[serial] = std::move(link);
  return raw;
}

TNetSession::TLink* TNetSession::FindLink(uint64_t serial) const {
  if (serial == 0) return nullptr;
  auto it = links_.find(serial);
  // Dead links stay in the map until PurgeLinks runs, so they are treated as absent here.
  if (it == links_.end() || it->second->State == TLink::TState::Dead) return nullptr;
  return it->second.get();
}

void TNetSession::ServiceLink(uint64_t serial, bool draining) {
  TLink* link = FindLink(serial);
  // A nested call would take frames out of turn, so it returns at once and the outer loop carries
  // on.
  if (!link || link->Servicing) return;
  link->Servicing = true;
  char chunk[kReadChunk];
  // Checked on every pass, because handling a frame can pause the link or retire it, and Retire
  // sets Socket to null. Draining ignores the pause, as the connection is already closing.
  while (link->State != TLink::TState::Dead && (draining || !link->Paused)) {
    TFrameView frame;
    // The reader is asked before the socket: after a pause whole frames may still sit in it, and
    // no readyRead would announce them.
    TFrameReader::TStatus status = link->Reader.Next(frame);
    if (status == TFrameReader::TStatus::Frame) {
      // Renewed per whole frame, not per read, so a peer that trickles bytes without completing a
      // frame still counts as silent.
      link->LastInMs = NowMs();
      if (role_ == TRole::Host) HostFrame(*link, frame);
      else ClientFrame(*link, frame);
      continue;
    }
    if (status == TFrameReader::TStatus::Error) {
      if (role_ == TRole::Host) DropClient(*link, "bad frame");
      else ClientGone(TCloseReason::ProtocolError, "bad frame from the host");
      break;
    }
    qint64 n = link->Socket->read(chunk, sizeof chunk);
    if (n <= 0) break;
    link->Reader.Feed(chunk, static_cast<size_t>(n));
  }
  link->Servicing = false;
}

void TNetSession::OnLinkGone(uint64_t serial) {
  TLink* link = FindLink(serial);
  if (!link) return;
  // What arrived before the connection closed still counts (a last message,
  // a leave).
  ServiceLink(serial, true);
  // The drained frames may have ended the link already, for example with a SessionEnd from the
  // host, so it is looked up again.
  link = FindLink(serial);
  if (!link) return;
  if (role_ == TRole::Host) {
    DropClient(*link, "connection closed");
  } else {
    ClientGone(joining_ ? TCloseReason::ConnectFailed : TCloseReason::ConnectionLost, "connection to the host closed");
  }
}

void TNetSession::Write(TLink& link, const std::string& frame) {
  if (link.State == TLink::TState::Dead) return;
  link.Socket->write(frame.data(), static_cast<qint64>(frame.size()));
  link.LastOutMs = NowMs();
  // The limit is checked after writing, so a single frame can push the link over it and have it
  // dropped within this call. Callers must not assume that the link is still live afterwards.
  size_t cap = role_ == TRole::Host ? hostOptions_.MaxOutputBytes : joinOptions_.MaxOutputBytes;
  if (static_cast<size_t>(link.Socket->bytesToWrite()) > cap) {
    if (role_ == TRole::Host) DropClient(link, "not reading");
    else ClientGone(TCloseReason::ConnectionLost, "the host does not read");
  }
}

void TNetSession::Retire(TLink& link, bool graceful) {
  if (link.State == TLink::TState::Dead) return;
  link.State = TLink::TState::Dead;
  QTcpSocket* s = link.Socket;
  link.Socket = nullptr;
  // Cuts the signals into the session first, so that closing the socket below does not come back
  // through OnLinkGone.
  s->disconnect(this);
  if (graceful && s->state() == QAbstractSocket::ConnectedState) {
    // Let the last frame out, then let the socket go; a peer that does not
    // take it is cut off after a while.
    s->flush();
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QTimer::singleShot(2000, s, [s] {
      s->abort();
      s->deleteLater();
    });
    s->disconnectFromHost();
  } else {
    s->abort();
    s->deleteLater();
  }
  // The link is erased later, from the event loop, because callers still hold references to it or
  // are walking links_. One posted purge covers all links retired before it runs.
  if (!purgePosted_) {
    purgePosted_ = true;
    QMetaObject::invokeMethod(
        this, [this] { PurgeLinks(); }, Qt::QueuedConnection);
  }
}

void TNetSession::PurgeLinks() {
  purgePosted_ = false;
  for (auto it = links_.begin(); it != links_.end();) {
    // ServiceLink writes to its link once more as it ends, so a link being serviced must not be
    // freed yet.
    if (it->second->State == TLink::TState::Dead && !it->second->Servicing) it = links_.erase(it);
    else ++it;
  }
}

void TNetSession::StartHousekeeping(int shortestMs) {
  if (!housekeeping_) {
    housekeeping_ = new QTimer(this);
    connect(housekeeping_, &QTimer::timeout, this, [this] { Housekeeping(); });
  }
  // Checks run at a quarter of the shortest time, kept within 10 to 500 ms: 5,000 gives 1,250 and
  // becomes 500, 100 gives 25, 20 gives 5 and becomes 10.
  housekeeping_->start(std::clamp(shortestMs / 4, 10, 500));
}

void TNetSession::Housekeeping() {
  uint64_t now = NowMs();
  if (role_ == TRole::Host) {
    std::vector<TLink*> all;
    for (auto& [serial, link] : links_)
      if (link->State != TLink::TState::Dead) all.push_back(link.get());
    for (TLink* link : all) {
      if (link->State == TLink::TState::Fresh) {
        // Counted from the opening, not from the last frame, so other traffic buys an unjoined
        // connection no extra time.
        if (now - link->OpenedMs > static_cast<uint64_t>(hostOptions_.HandshakeTimeoutMs))
          DropClient(*link, "no join in time");
        continue;
      }
      // A paused link is silent because this side does not read it, so that is not held against
      // the peer.
      if (!link->Paused && now - link->LastInMs > static_cast<uint64_t>(hostOptions_.IdleTimeoutMs)) {
        DropClient(*link, "silent");
        continue;
      }
      // Write renews LastOutMs, so ordinary traffic puts this off. With the defaults, one every 10
      // s, about four fit into the 45 s of silence a peer accepts.
      if (now - link->LastOutMs >= static_cast<uint64_t>(hostOptions_.KeepAliveMs)) Write(*link, EncodeKeepAlive());
    }
    return;
  }
  TLink* link = role_ == TRole::Client ? FindLink(hostLink_) : nullptr;
  if (!link) return;
  if (joining_) {
    if (now - joinStartMs_ > static_cast<uint64_t>(joinOptions_.ConnectTimeoutMs))
      ClientGone(TCloseReason::ConnectFailed, "no answer from the host in time");
    return;
  }
  if (!link->Paused && now - link->LastInMs > static_cast<uint64_t>(joinOptions_.IdleTimeoutMs)) {
    ClientGone(TCloseReason::ConnectionLost, "the host fell silent");
    return;
  }
  if (now - link->LastOutMs >= static_cast<uint64_t>(joinOptions_.KeepAliveMs)) Write(*link, EncodeKeepAlive());
}

// Leaves queue_ and shown_ alone, so events already queued are still delivered and a caller can
// add a Closed event behind them. Retire only marks links, so walking links_ stays valid.
void TNetSession::ResetTransport() {
  for (auto& [serial, link] : links_)
    if (link->State != TLink::TState::Dead) Retire(*link, false);
  if (server_) {
    server_->close();
    server_->deleteLater();
    server_ = nullptr;
  }
  if (housekeeping_) housekeeping_->stop();
  role_ = TRole::None;
  joining_ = false;
  hostLink_ = 0;
  localId_ = hostId_ = 0;
  players_.clear();
  issued_.clear();
  sessionName_.clear();
  localName_.clear();
  lobbyOpen_ = true;
  port_ = 0;
}

void TNetSession::Close() {
  if (role_ == TRole::Host) {
    for (auto& [serial, link] : links_) {
      if (link->State == TLink::TState::Joined) {
        Write(*link, EncodeSessionEnd(TSessionEndReason::HostClosed));
        Retire(*link, true);
      }
    }
  } else if (role_ == TRole::Client) {
    for (auto& [serial, link] : links_) {
      if (link->State == TLink::TState::Joined) {
        // If this write goes over the output limit, ClientGone resets the session and queues a
        // Closed event; Retire then does nothing, and clearing the queue below discards that
        // event.
        Write(*link, EncodeLeave());
        Retire(*link, true);
      }
    }
  }
  ResetTransport();
  queue_.clear();
  shown_ = TShown{};
  // A hold was on this session's events; the next one starts free.
  held_ = false;
}

// ---- Sends -----------------------------------------------------------------

bool TNetSession::SendTo(PlayerId to, std::string_view payload) {
  if (payload.size() > kMaxPayload || joining_ || role_ == TRole::None) return false;
  // A message to oneself goes through the queue, so the handler is not entered again from inside a
  // send. It has no link and counts towards no backlog.
  if (to != kAllPlayers && to == localId_) {
    TNetEvent e;
    e.Kind = TNetEventKind::Message;
    e.Player = TNetPlayer{localId_, localName_};
    e.Data.assign(payload);
    Enqueue(std::move(e));
    return true;
  }
  // players_ can run ahead of Players(): on a client, a player whose PlayerLeft is still queued is
  // already refused here.
  if (to != kAllPlayers &&
      std::none_of(players_.begin(), players_.end(), [&](const TNetPlayer& p) { return p.Id == to; }))
    return false;
  if (role_ == TRole::Client) {
    TLink* link = FindLink(hostLink_);
    if (!link) return false;
    Write(*link, EncodeDataUp(to, payload));
    return true;
  }
  std::string frame = EncodeDataDown(localId_, payload);
  std::vector<TLink*> targets;
  for (auto& [serial, link] : links_)
    if (link->State == TLink::TState::Joined && (to == kAllPlayers || link->Player.Id == to))
      targets.push_back(link.get());
  for (TLink* link : targets) Write(*link, frame);
  return true;
}

bool TNetSession::SendToHost(std::string_view payload) {
  // While joining, hostId_ is still 0, so there is nobody to address yet.
  if (role_ == TRole::None || joining_) return false;
  return SendTo(hostId_, payload);
}

std::vector<std::string> ProviderNames() { return {"TCP/IP"}; }

bool ProviderUsable(std::string_view name) { return name == "TCP/IP"; }

const char* CloseReasonName(TCloseReason reason) {
  switch (reason) {
    case TCloseReason::None: return "none";
    case TCloseReason::HostClosed: return "host-closed";
    case TCloseReason::Expelled: return "expelled";
    case TCloseReason::JoinRefused: return "refused";
    case TCloseReason::ConnectFailed: return "connect-failed";
    case TCloseReason::ConnectionLost: return "connection-lost";
    case TCloseReason::ProtocolError: return "protocol-error";
  }
  // Reached only by a value outside the enumeration. With no default label, a compiler can warn
  // about a reason that has no name here.
  return "?";
}

const char* RefusalName(TJoinRefusal refusal) {
  switch (refusal) {
    case TJoinRefusal::NoSuchSession: return "no-such-session";
    case TJoinRefusal::Full: return "full";
    case TJoinRefusal::LobbyClosed: return "lobby-closed";
    case TJoinRefusal::BadName: return "bad-name";
    case TJoinRefusal::DuplicateName: return "duplicate-name";
    case TJoinRefusal::BadVersion: return "bad-version";
  }
  return "?";
}

}  // namespace zolvane::net
