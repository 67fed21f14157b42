// The network session: one machine hosts a session of at most three players
// on a TCP port, the others join it by the host's address. The host is the
// hub: every message between two clients passes through it, and the host
// stamps each one with the player it came from, so nobody can speak as
// another player. Each player, the host included, gets a random non-zero id
// from the host.
//
// Payloads are opaque bytes (the game's and the lobby's messages, each a
// 4-byte kind and its fields); this layer only carries them, in order, to
// one player, to the host or to every other player.
//
// Events (the session opened, a player joined or left, a message, the
// session closed) reach the owner on the thread of the Qt event loop, one at
// a time: while the handler runs, even if it pumps events itself in a nested
// loop, the next event waits until it has returned. The player list that
// the session shows follows the events delivered so far, so a handler that
// looks up a message's sender always finds it.
//
// Everything a peer sends is checked: a frame that is too long, truncated
// by a closed connection, of an unknown type or malformed closes that
// connection and nothing else; a connection that does not join within a
// time, that falls silent, floods, or stops reading what it is sent is
// dropped. A dropped client is a player leaving.
#pragma once

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol.h"

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace zolvane::net {

enum class TNetEventKind { Opened, PlayerJoined, PlayerLeft, Message, Closed };

enum class TCloseReason {
  None,
  HostClosed,      // the host ended the session
  Expelled,        // the host put this player out of the session
  JoinRefused,     // the host refused the join: see the refusal
  ConnectFailed,   // nobody answered at the address in time
  ConnectionLost,  // the connection broke or fell silent
  ProtocolError,   // the host sent something malformed
};

struct TNetEvent {
  TNetEventKind Kind = TNetEventKind::Message;
  // PlayerJoined and PlayerLeft: that player. Message: its sender.
  TNetPlayer Player;
  // Message: the payload.
  std::string Data;
  // Opened: the players already in the session (the local player joins
  // with the PlayerJoined event that follows at once).
  std::vector<TNetPlayer> Present;
  // Closed: why; a refused join also says which refusal.
  TCloseReason Reason = TCloseReason::None;
  TJoinRefusal Refusal = TJoinRefusal::NoSuchSession;
};

struct THostOptions {
  uint16_t Port = kDefaultPort;                // 0: any free port (see Port())
  std::string BindAddress;                     // dotted IPv4; empty: every IPv4 interface
  int MaxPlayers = kMaxPlayers;                // the host included, 2..3
  int HandshakeTimeoutMs = 5000;               // a fresh connection must join or ask by then
  int IdleTimeoutMs = 45000;                   // a joined client that sends nothing is dropped
  int KeepAliveMs = 10000;                     // sent when nothing else went out
  int MaxPendingConnections = 8;               // fresh connections; the oldest gives way
  double MaxFramesPerSecond = 256;             // per client; 0: no limit
  double MaxBytesPerSecond = 4.0 * (1 << 20);  // per client; 0: no limit
  size_t MaxOutputBytes = size_t{8} << 20;     // unsent to one client before it is dropped
};

struct TJoinOptions {
  std::string Address;  // dotted IPv4 of the host
  uint16_t Port = kDefaultPort;
  int ConnectTimeoutMs = 5000;  // to connect and hear the host's answer
  int IdleTimeoutMs = 45000;
  int KeepAliveMs = 10000;
  size_t MaxOutputBytes = size_t{8} << 20;
};

class TNetSession : public QObject {
 public:
  using TEventHandler = std::function<void(const TNetEvent&)>;
  using TDiagnostic = std::function<void(std::string_view)>;

  explicit TNetSession(QObject* parent = nullptr);
  // Closes an open session first (the others are told).
  ~TNetSession() override;

  void SetEventHandler(TEventHandler handler) { handler_ = std::make_shared<const TEventHandler>(std::move(handler)); }
  // One plain ASCII line per refused join and dropped connection.
  void SetDiagnostic(TDiagnostic diagnostic) { diagnostic_ = std::move(diagnostic); }

  // Starts a session on the host. The events Opened and PlayerJoined (the
  // host itself) follow. False when a session is already open, the names
  // are not valid or the port cannot be bound (error says why).
  bool Host(const THostOptions& options, std::string_view sessionName, std::string_view playerName,
            std::string* error = nullptr);
  // The port the host listens on (the one chosen when 0 was asked).
  uint16_t Port() const { return port_; }
  // While the lobby is closed every join is refused.
  void SetLobbyOpen(bool open) { lobbyOpen_ = open; }
  bool LobbyOpen() const { return lobbyOpen_; }
  // Host: puts a client out of the session; the others see it leave.
  void Expel(PlayerId id);

  // Asks the host at the address to let this player join the named session
  // (letter case does not matter). The answer comes as an event: Opened and
  // PlayerJoined (this player), or Closed with the reason. False at once
  // when a session is already open or the address is not valid.
  bool Join(const TJoinOptions& options, std::string_view sessionName, std::string_view playerName);

  // Host: ends the session for everyone. Client: leaves it. Events not yet
  // delivered are dropped and no Closed event follows.
  void Close();

  // As the events delivered so far show it.
  bool IsOpen() const { return shown_.Open; }
  bool IsHost() const { return role_ == TRole::Host; }
  PlayerId LocalId() const { return shown_.Local; }
  PlayerId HostId() const { return shown_.Host; }
  const std::string& SessionName() const { return sessionName_; }
  const std::vector<TNetPlayer>& Players() const { return shown_.Players; }
  const TNetPlayer* FindPlayer(PlayerId id) const;

  // Sends a payload (at most kMaxPayload bytes) to one player; to the
  // local player it comes back as a message event like any other. False
  // when there is no session, the player is unknown or the payload is too
  // long.
  bool SendTo(PlayerId to, std::string_view payload);
  bool SendToHost(std::string_view payload);
  // To every player but the local one.
  bool SendToAll(std::string_view payload) { return SendTo(kAllPlayers, payload); }

  // While held, events wait in the queue (the connections stop being read
  // once a few thousand wait). Close ends a hold.
  void HoldEvents(bool hold);
  size_t PendingEvents() const { return queue_.size(); }

 private:
  enum class TRole { None, Host, Client };
  struct TLink;
  struct TQueued {
    TNetEvent Event;
    uint64_t Link = 0;  // the connection it came from, 0 for none
    size_t Bytes = 0;
    PlayerId Local = 0, Host = 0;  // Opened: the ids it opens with
  };
  struct TShown {
    bool Open = false;
    PlayerId Local = 0;
    PlayerId Host = 0;
    std::vector<TNetPlayer> Players;
  };

  // Events.
  void Enqueue(TNetEvent event, TLink* from = nullptr);
  void ScheduleDispatch();
  void DispatchSome();
  bool DispatchOne();
  void Show(const TQueued& queued);
  void Diagnose(const std::string& line) const;

  // Connections.
  TLink* AddLink(QTcpSocket* socket);
  TLink* FindLink(uint64_t serial) const;
  void ServiceLink(uint64_t serial, bool draining = false);
  void OnLinkGone(uint64_t serial);
  void Write(TLink& link, const std::string& frame);
  void Retire(TLink& link, bool graceful);
  void PurgeLinks();
  void StartHousekeeping(int shortestMs);
  void Housekeeping();
  uint64_t NowMs() const;
  void ResetTransport();

  // Host.
  void OnNewConnection();
  void HostFrame(TLink& link, const TFrameView& frame);
  void HostJoin(TLink& link, const TJoinRequest& request);
  void HostData(TLink& link, const TDataFrame& data);
  void DropClient(TLink& link, const std::string& why, bool graceful = false);
  PlayerId NewId();

  // Client.
  void ClientFrame(TLink& link, const TFrameView& frame);
  void ClientGone(TCloseReason reason, const std::string& why);

  // Shared, so that a handler that replaces itself or destroys the session
  // runs to its end.
  std::shared_ptr<const TEventHandler> handler_;
  TDiagnostic diagnostic_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  TRole role_ = TRole::None;
  bool joining_ = false;
  THostOptions hostOptions_;
  TJoinOptions joinOptions_;
  std::string sessionName_;
  std::string localName_;
  PlayerId localId_ = 0;
  PlayerId hostId_ = 0;
  std::vector<TNetPlayer> players_;  // as the connections stand (join order)
  std::set<PlayerId> issued_;        // ids handed out in this session
  bool lobbyOpen_ = true;
  uint16_t port_ = 0;
  uint64_t joinStartMs_ = 0;

  QTcpServer* server_ = nullptr;
  QTimer* housekeeping_ = nullptr;
  std::map<uint64_t, std::unique_ptr<TLink>> links_;
  uint64_t hostLink_ = 0;  // a client's one connection
  uint64_t nextSerial_ = 1;
  bool purgePosted_ = false;

  std::deque<TQueued> queue_;
  TShown shown_;
  int depth_ = 0;
  bool held_ = false;
  bool dispatchPosted_ = false;
};

// Asks the host at a dotted IPv4 address for its session (no broadcast:
// nothing is found without an address). Calls done once, later, from the
// event loop; an empty or bad address, no answer within the time or a
// malformed answer give an empty list.
void QuerySessions(const std::string& address, uint16_t port, int timeoutMs,
                   std::function<void(std::vector<TSessionInfo>)> done);
// The same, waiting in a local event loop for the answer. An empty or bad
// address returns at once.
std::vector<TSessionInfo> ListSessions(const std::string& address, uint16_t port = kDefaultPort, int timeoutMs = 3000);

// The connection kinds this layer offers, by the names the set-up dialog
// looks for: TCP/IP only (there is no modem connection to offer here).
std::vector<std::string> ProviderNames();
// Whether a connection kind of that name can be used.
bool ProviderUsable(std::string_view name);

const char* CloseReasonName(TCloseReason reason);
const char* RefusalName(TJoinRefusal refusal);

}  // namespace zolvane::net
