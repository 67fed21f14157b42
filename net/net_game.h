// The network game over a session: the game's message sender wired to the
// session's players, the dispatch of every session event once the set-up
// dialog has closed, and the 1 ms timer of the deferred actions.
//
// The main window constructs one when the set-up dialog has ended with a
// game to play, seats the players as the dialog agreed, and then forwards
// every session event to HandleEvent (the dialog's own handler first, while
// it is open). It calls StartHost or StartClient after the game start-up,
// PlayPools on the host ("start 1"), and Leave from its close handler.
#pragma once

#include <QObject>

#include <functional>
#include <string_view>

#include "base/event_guard.h"
#include "game/context.h"
#include "game/net_dispatch.h"
#include "game/net_sender.h"
#include "net/session.h"

namespace zolvane::net {

class TNetGame : public INetDispatchHost {
 public:
  enum class TRole { Host, Client };

  // Sets the game's role flags, makes this the game's network port and
  // takes the session's name of the local player for seat C.
  TNetGame(GameContext& ctx, TNetSession& session, TRole role);
  ~TNetGame() override;
  TNetGame(const TNetGame&) = delete;
  TNetGame& operator=(const TNetGame&) = delete;

  // The session player at a seat of this machine's letters (0: none), as
  // the set-up dialog seated them.
  void SetSeatPlayer(char seat, PlayerId id);
  PlayerId SeatPlayer(char seat) const;
  // A client: the host's player as the host's greeting named it (0 before).
  PlayerId HostPlayerId() const { return hostPlayerId_; }

  // Every session event of the game phase.
  void HandleEvent(const TNetEvent& event);

  bool StartHost();
  void StartClient();
  void PlayPools() { dispatch_.PlayPools(); }

  // The close handler's part: the game unwinds, the others are told that
  // this player leaves, and the session closes.
  void Leave();

  // Called when the game asks the program to close (after the notice that a
  // player left, or the host's no to a new pool).
  std::function<void()> CloseRequested;
  // What the deferred actions' tick runs under (the program's guard of the
  // event loop's entries); none: a failure ends in a guard of its own.
  void SetGuard(const TEventGuard* guard) { guard_ = guard; }

  TNetDispatch& Dispatch() { return dispatch_; }
  TGameMessageSender& Sender() { return sender_; }

 private:
  class TLink : public IMessageLink {
   public:
    explicit TLink(TNetGame& game) : game_(game) {}
    void SendToSeat(char seat, const std::vector<uint8_t>& message) override;
    void SendToHost(const std::vector<uint8_t>& message) override;

   private:
    TNetGame& game_;
  };

  // INetDispatchHost
  void WakeActions() override;
  void HostGreeted() override;
  void EndSession() override;
  void CloseProgram() override;

  // The sender as the dispatch names it: a seat on the host, 'S' for the
  // session's host on a client.
  char SenderOf(PlayerId id) const;

  GameContext& ctx_;
  TNetSession& session_;
  TRole role_;
  TLink link_{*this};
  TGameMessageSender sender_;
  TNetDispatch dispatch_;
  PlayerId seatPlayers_[3] = {0, 0, 0};
  PlayerId hostPlayerId_ = 0;
  bool tickPosted_ = false;
  const TEventGuard* guard_ = nullptr;
  TEventGuard ownGuard_;
  QObject timerOwner_;  // the posted ticks go with it
};

}  // namespace zolvane::net
