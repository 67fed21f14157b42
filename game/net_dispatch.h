// The network game on one machine: what each game message that arrives
// does, the deferred actions of a client, the start of a network game and
// its end when a player leaves.
//
// Every message is read by the checked readers (game/net_readers.h) first;
// one that is dropped there changes nothing. On the host an answer is taken
// only when it answers the question now outstanding to the sender's seat
// (the Accept... functions of deal_commands.h); a wrong answer is dropped,
// an illegal one is dropped and the question put again.
//
// A client never runs a long step inside the receive event: the host's
// questions (and the pool sheet) are queued and run one at a time from the
// program's 1 ms timer, each followed by its answer to the host. The queue
// waits while an action runs; only the end of the game runs at once, also
// inside a running action, which then unwinds without answering. On the
// host only an early-end offer is queued.
//
// Nor does an action start inside a wait that its player's input cannot
// end while the action waits: a message form waiting for its answer (the
// in-game menu's questions, a notice), or an effect that holds input off
// (a fold, a wipe, a card's flight). The queue waits for these as it waits
// for a running action, and goes on in order once the last is over.
//
// The end of the game (a player left, cleanly or not): every wait unwinds,
// the start screen comes back and a notice says that a player left; once it
// is answered the program is asked to close. The host tells every client at
// once and ends its session before its own notice waits, so nobody waits
// for the host's player to answer it. The end runs under a form (its notice
// takes the form's place) but waits for an effect, which ends by itself.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "game/context.h"
#include "game/net_readers.h"

namespace zolvane {

// The set-up dialog's message that lets the clients leave it and start.
constexpr int32_t kMsgLobbyStart = static_cast<int32_t>(0xFF000009u);

inline constexpr std::string_view kGameOverTitle = "ИГРА ПРЕРВАНА";
inline constexpr std::string_view kGameOverText = "Один из игроков\r\n покинул игру .\r\nИгра будет завершена.\r\n";
inline constexpr std::string_view kNewPoolTitle = "Новая игра";
inline constexpr std::string_view kNewPoolText = "Начать новую игру ?";

// What the dispatch needs from the program around it.
class INetDispatchHost {
 public:
  virtual ~INetDispatchHost() = default;
  // An action waits: run TNetDispatch::Tick from the timer soon (and again
  // while WantsTick holds).
  virtual void WakeActions() {}
  // A client: the host has greeted; its player is the session's host.
  virtual void HostGreeted() {}
  // The host: the game is over and every client has been told; the
  // session ends (before the notice here waits for its player).
  virtual void EndSession() {}
  // The game is over (or the host declined a new pool): the program closes
  // through its close handler, which tells the others that it leaves.
  virtual void CloseProgram() {}
};

class TNetDispatch {
 public:
  TNetDispatch(GameContext& ctx, INetDispatchHost& host) : ctx_(ctx), host_(host) {}
  TNetDispatch(const TNetDispatch&) = delete;
  TNetDispatch& operator=(const TNetDispatch&) = delete;

  // Marks this machine as the host or a client of a network game.
  void SetRole(bool host);

  // A message from a player: on a client from 'S' (the session's host) or
  // another player ('?'); on the host from the seat 'A' or 'B' the player
  // holds ('!' none). senderName (UTF-8) is the sending player's name.
  void Receive(char from, std::span<const uint8_t> message, std::string_view senderName = {});
  // A player left or was lost: on the host the seat it held, on a client 'S'
  // for the host (the session is gone). Every event handed here is of the
  // game: the set-up dialog deals with players who come and go before.
  void PlayerLeft(char seat);

  // ---- The deferred actions ----
  // Whether the timer should tick: an action waits and nothing holds it,
  // or the end of the game waits and no effect runs.
  bool WantsTick() const { return endPending_ ? !EffectRunning() : !running_ && !ActionsHeld() && !queue_.empty(); }
  // One tick of the timer: the end of the game, or the next action.
  void Tick();
  size_t QueuedActions() const { return queue_.size(); }
  bool ActionRunning() const { return running_ != 0; }

  // ---- Start ----
  // A client after its game start-up: a fresh table, and the host is told
  // that this player is ready.
  void StartClient();
  // The host after its game start-up: the clients are let out of their
  // set-up dialog, a fresh table, and the host waits until every remote
  // seat is ready (or a player left: false, the game is over). Then the
  // clients are greeted and the game runs.
  bool StartHost();
  // The host: pool after pool, asking whether to start another after each;
  // the answer no closes the program. Returns when the program is to close.
  void PlayPools();

  // ---- The end ----
  // Ends the game now (see above); does nothing the second time.
  void EndGame();
  // The local player leaves (the program closes): every wait unwinds,
  // without the notice.
  void Quit();
  bool Ended() const { return ending_; }

 private:
  struct Action {
    int32_t Kind = 0;
    char Seat = kNoSeat;
    int32_t Value = 0;
    uint32_t Deal = 0;  // the deal it was asked in
  };

  // The waits of TActionHold (game/steps.h) that hold the queue back.
  bool ActionsHeld() const { return ctx_.Waits.FormsWaiting > 0 || EffectRunning(); }
  bool EffectRunning() const { return ctx_.Waits.EffectsRunning > 0; }
  void ReceiveOnClient(const GameMessage& m);
  void ReceiveOnHost(char from, const GameMessage& m, std::string_view senderName);
  void Queue(int32_t kind, char seat = kNoSeat, int32_t value = 0);
  void RunClientAction(const Action& a);
  // An action whose answer no longer fits: the game ended or the deal it
  // was asked in is over.
  bool Stale(const Action& a) const;
  void Reply(int32_t kind);
  void StoreDeal(const DealBlock& block, bool withWhistRound);
  bool AwaitingStart() const;
  void Dropped(int32_t kind, char from, std::string_view why);
  // Closes this player's chat line and stops the sound of another typing.
  void EndTyping();

  GameContext& ctx_;
  INetDispatchHost& host_;
  std::deque<Action> queue_;
  int running_ = 0;
  int32_t runningKind_ = -1;  // the action that runs, and whether it has answered
  bool runningAnswered_ = false;
  bool endPending_ = false;
  bool ending_ = false;
  uint32_t deal_ = 0;                  // counts the deals a client has seen end
  bool poolOver_ = false;              // a client: the balances came, the next deal starts a pool
  uint8_t startAwaited_[2] = {0, 0};   // host: seats A, B not yet ready
  uint8_t openAnswerDue_[2] = {0, 0};  // host: the open-play answer follows the command
};

}  // namespace zolvane
