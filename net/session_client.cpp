// A client's side of the session: joining, the frames the host sends, and
// asking a host for its session.
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "net/session.h"
#include "net/session_link.h"

namespace zolvane::net {

bool TNetSession::Join(const TJoinOptions& options, std::string_view sessionName, std::string_view playerName) {
  if (role_ != TRole::None) return false;
  std::optional<uint32_t> ip = ParseIPv4(options.Address);
  // Everything is checked before the first change, so a false return leaves the session as it was.
  if (!ip || options.Port == 0) return false;
  // Undelivered events of an earlier session, such as its Closed, must not reach the handler as if
  // they belonged to this one.
  queue_.clear();
  shown_ = TShown{};
  joinOptions_ = options;
  role_ = TRole::Client;
  joining_ = true;
  joinStartMs_ = NowMs();
  sessionName_.assign(sessionName);
  localName_.assign(playerName);
  auto* socket = new QTcpSocket(this);
  TLink* link = AddLink(socket);
  link->Reader.SetMaxLength(kMaxFrameLength);
  hostLink_ = link->Serial;
  uint64_t serial = link->Serial;
  // The request goes out once the connection stands; names the host would
  // refuse are its business, so that the refusal is the same everywhere.
  std::string request = EncodeJoinRequest(sessionName.substr(0, 255), playerName.substr(0, 255));
  // The request is captured as a string of its own, since the names are only views and may be gone
  // when the socket connects.
  connect(socket, &QTcpSocket::connected, this, [this, serial, request] {
    if (TLink* l = FindLink(serial)) Write(*l, request);
  });
  StartHousekeeping(std::min({options.ConnectTimeoutMs, options.IdleTimeoutMs, options.KeepAliveMs}));
  // Started last, with signals and timer in place. A failure arrives as an error signal and
  // becomes Closed with ConnectFailed, because joining_ is still set.
  socket->connectToHost(QHostAddress(*ip), options.Port);
  return true;
}

void TNetSession::ClientGone(TCloseReason reason, const std::string& why) {
  // ResetTransport sets the role to None, so only the first of several failures gets through and a
  // single Closed event is queued.
  if (role_ != TRole::Client) return;
  Diagnose(why);
  TNetEvent e;
  e.Kind = TNetEventKind::Closed;
  e.Reason = reason;
  ResetTransport();
  Enqueue(std::move(e));
}

// In the switch, return means the frame was accepted, while break leads to the common end, which
// closes the session as a protocol error.
void TNetSession::ClientFrame(TLink& link, const TFrameView& frame) {
  auto type = static_cast<TFrameType>(frame.Type);
  if (joining_) {
    if (type == TFrameType::JoinAccepted) {
      std::optional<TJoinAccepted> a = ParseJoinAccepted(frame.Body);
      if (!a) return ClientGone(TCloseReason::ProtocolError, "malformed join answer");
      joining_ = false;
      link.State = TLink::TState::Joined;
      localId_ = a->You;
      hostId_ = a->Host;
      players_ = a->Players;
      TNetEvent opened;
      opened.Kind = TNetEventKind::Opened;
      TNetEvent self;
      self.Kind = TNetEventKind::PlayerJoined;
      // With You = 7 and the players 5 and 7, Present becomes {5} and self becomes 7. The local
      // name is taken over as the host gives it.
      for (const TNetPlayer& p : players_) {
        if (p.Id == localId_) {
          self.Player = p;
          localName_ = p.Name;
        } else {
          opened.Present.push_back(p);
        }
      }
      // The order matters: Show replaces the player list on Opened and appends on PlayerJoined, so
      // the other way round the local player would be lost from it.
      Enqueue(std::move(opened));
      Enqueue(std::move(self));
      return;
    }
    if (type == TFrameType::JoinRefused) {
      std::optional<TJoinRefusal> r = ParseJoinRefused(frame.Body);
      if (!r) return ClientGone(TCloseReason::ProtocolError, "malformed refusal");
      Diagnose(std::string("join refused: ") + RefusalName(*r));
      // Built here rather than by ClientGone, whose event carries no refusal.
      TNetEvent e;
      e.Kind = TNetEventKind::Closed;
      e.Reason = TCloseReason::JoinRefused;
      e.Refusal = *r;
      ResetTransport();
      Enqueue(std::move(e));
      return;
    }
    return ClientGone(TCloseReason::ProtocolError, "unexpected frame while joining");
  }
  auto known = [&](PlayerId id) {
    return std::any_of(players_.begin(), players_.end(), [&](const TNetPlayer& p) { return p.Id == id; });
  };
  switch (type) {
    case TFrameType::DataDown: {
      std::optional<TDataFrame> d = ParseData(frame.Body);
      // players_ changes as frames arrive, not as events are delivered, so a sender is known even
      // while its PlayerJoined still waits in the queue.
      if (!d || d->Player == localId_ || !known(d->Player)) break;
      TNetEvent e;
      e.Kind = TNetEventKind::Message;
      e.Player =
          *std::find_if(players_.begin(), players_.end(), [&](const TNetPlayer& p) { return p.Id == d->Player; });
      e.Data.assign(d->Payload);
      Enqueue(std::move(e), &link);
      return;
    }
    case TFrameType::PlayerAdded: {
      std::optional<TNetPlayer> p = ParsePlayerAdded(frame.Body);
      if (!p || known(p->Id) || players_.size() >= static_cast<size_t>(kMaxPlayers)) break;
      players_.push_back(*p);
      TNetEvent e;
      e.Kind = TNetEventKind::PlayerJoined;
      e.Player = *p;
      Enqueue(std::move(e), &link);
      return;
    }
    case TFrameType::PlayerRemoved: {
      std::optional<PlayerId> id = ParsePlayerRemoved(frame.Body);
      // The host cannot be removed this way; its end comes as a SessionEnd or a lost connection.
      if (!id || *id == localId_ || *id == hostId_ || !known(*id)) break;
      TNetEvent e;
      e.Kind = TNetEventKind::PlayerLeft;
      // Copied before the erase, because the event must still name the player who left.
      e.Player = *std::find_if(players_.begin(), players_.end(), [&](const TNetPlayer& p) { return p.Id == *id; });
      std::erase_if(players_, [&](const TNetPlayer& p) { return p.Id == *id; });
      Enqueue(std::move(e), &link);
      return;
    }
    case TFrameType::SessionEnd: {
      std::optional<TSessionEndReason> r = ParseSessionEnd(frame.Body);
      if (!r) break;
      return ClientGone(*r == TSessionEndReason::Expelled ? TCloseReason::Expelled : TCloseReason::HostClosed,
                        *r == TSessionEndReason::Expelled ? "expelled by the host" : "the host closed the session");
    }
    case TFrameType::KeepAlive:
      // Nothing else to do, as ServiceLink has already renewed LastInMs. A keep-alive that carries
      // a body is an error.
      if (ParseEmpty(frame.Body)) return;
      break;
    default: break;
  }
  ClientGone(TCloseReason::ProtocolError, "bad frame from the host, type " + std::to_string(frame.Type));
}

// ---- Asking a host for its session ----------------------------------------

namespace {

// One question to one host; it deletes itself after answering.
class TSessionQuery : public QObject {
 public:
  TSessionQuery(std::function<void(std::vector<TSessionInfo>)> done) : done_(std::move(done)) {}

  void Start(uint32_t ip, uint16_t port, int timeoutMs) {
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, [this] {
      std::string q = EncodeEnumRequest();
      socket_->write(q.data(), static_cast<qint64>(q.size()));
    });
    connect(socket_, &QTcpSocket::readyRead, this, [this] { Read(); });
    // The host answers and closes at once: what came before the close is
    // the answer.
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
      // Read may already have finished with a full answer; the empty Finish after it then does
      // nothing.
      Read();
      Finish({});
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
      // Qt reports a close by the host as an error before the disconnect, so the answer has to be
      // read here as well.
      Read();
      Finish({});
    });
    QTimer::singleShot(timeoutMs, this, [this] { Finish({}); });
    socket_->connectToHost(QHostAddress(ip), port);
  }

 private:
  void Read() {
    if (finished_) return;
    char buf[512];
    for (;;) {
      TFrameView f;
      // A frame may take several reads. Without a whole one the loop empties the socket and
      // returns, and the reader keeps the part until the next call.
      TFrameReader::TStatus st = reader_.Next(f);
      if (st == TFrameReader::TStatus::Error) return Finish({});
      if (st == TFrameReader::TStatus::Frame) {
        std::optional<std::vector<TSessionInfo>> list;
        // The first whole frame settles the query; one of another type, or one that does not
        // parse, gives an empty list.
        if (f.Type == static_cast<uint8_t>(TFrameType::EnumReply)) list = ParseEnumReply(f.Body);
        return Finish(list ? std::move(*list) : std::vector<TSessionInfo>{});
      }
      qint64 n = socket_->read(buf, sizeof buf);
      if (n <= 0) return;
      reader_.Feed(buf, static_cast<size_t>(n));
    }
  }

  void Finish(std::vector<TSessionInfo> list) {
    if (finished_) return;
    finished_ = true;
    // abort can signal a disconnect, which would otherwise lead back into Read and Finish.
    socket_->disconnect(this);
    socket_->abort();
    auto done = std::move(done_);
    // Deferred because a signal of the socket, which this object owns, may still be on the stack.
    deleteLater();
    if (done) done(std::move(list));
  }

  std::function<void(std::vector<TSessionInfo>)> done_;
  QTcpSocket* socket_ = nullptr;
  TFrameReader reader_{kMaxEnumReplyLength};
  bool finished_ = false;
};

}  // namespace

void QuerySessions(const std::string& address, uint16_t port, int timeoutMs,
                   std::function<void(std::vector<TSessionInfo>)> done) {
  std::optional<uint32_t> ip = ParseIPv4(address);
  if (!ip || port == 0) {
    QTimer::singleShot(0, [done = std::move(done)] {
      if (done) done({});
    });
    return;
  }
  auto* q = new TSessionQuery(std::move(done));
  q->Start(*ip, port, timeoutMs);
}

std::vector<TSessionInfo> ListSessions(const std::string& address, uint16_t port, int timeoutMs) {
  if (!ParseIPv4(address) || port == 0) return {};
  QEventLoop loop;
  auto result = std::make_shared<std::vector<TSessionInfo>>();
  auto finished = std::make_shared<bool>(false);
  QuerySessions(address, port, timeoutMs, [result, finished, &loop](std::vector<TSessionInfo> list) {
    *result = std::move(list);
    *finished = true;
    loop.quit();
  });
  // A quit before exec has no effect, so the loop must not start once the answer is in. While it
  // runs, other timers, sockets and session events are handled too, and callers must be ready for
  // that.
  if (!*finished) loop.exec();
  return *result;
}

}  // namespace zolvane::net
