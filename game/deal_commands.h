// The decision commands of a deal and the small helpers every deal step
// shares.
//
// A decision takes effect through one command line, whoever made it: the
// local user's panel button runs it, and a deal step announces a computer's
// or a remote player's decision with the same line. So every seat's decision
// leaves the same traces: the deal record, the game log line, the opponents'
// reaction and the end of the wait.
//
// The lines: "torg1 pass|game|mizer|+|-|^|_", "endt game|+|-|^|_",
// "vistt vist|vi|pass", "opent open|close", "my 0|1|2", "modal 0|1|2",
// "pylat". Words are matched by prefix, case-sensitively; the argument is the
// rest of the line, trimmed. Nothing here checks whose turn it is: the panel
// buttons guard the local user, and the Accept... functions below guard
// answers arriving from remote seats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/context.h"

namespace zolvane {

// Runs a decision command; false when the line is none of the words above
// (the screens' interpreter then tries its own words).
bool RunDealCommand(GameContext& ctx, std::string_view line);

// ---- Helpers shared by the deal steps ----

// This machine runs the game and is no network client: single play or host.
inline bool IsHost(const GameContext& ctx) { return ctx.Flags.IsGameHost && !ctx.Flags.IsNetClient; }

// Sends to every remote seat / to one seat (nothing in single play).
void Broadcast(GameContext& ctx, int32_t kind);
void SendTo(GameContext& ctx, int32_t kind, char seat);
// Puts a question to a remote seat: its view of the deal, then the question.
void AskRemote(GameContext& ctx, int32_t kind, char seat);

// The turn clock at a seat ('!' away); only the machine that runs the game
// moves it.
void HostTurnClock(GameContext& ctx, char seat);

// Puts a decision panel over the table (into the saved stack while the
// in-game menu is up), unfolds it and marks the decision as up.
void OpenDecisionPanel(GameContext& ctx, std::string_view scene);
// Folds the panel away and takes it off the stack.
void CloseDecisionPanel(GameContext& ctx);

// "bmp\buttons\g<index + 3>", the picture of a bid button.
std::string BidPictureName(int32_t bidIndex);

// The log line of a game bid: "Игрок X : 7 Червей".
std::string GameBidLogLine(char seat, int32_t answer, int32_t suit);

// Waits for a remote seat's answer to the question of the given kind: the
// question is recorded so that only that seat's answer to it is taken, and
// the wait also ends when that player leaves. Returns false when abandoned.
bool WaitForRemote(GameContext& ctx, char seat, int32_t kind, const std::function<bool()>& pending);

// ---- Answers from remote seats (the network layer calls these on the host) ----
// Each checks that the answer comes from the seat that was asked, answers
// the question now outstanding, and is a legal decision; otherwise it is
// dropped and false returned.
bool AcceptRemoteBid(GameContext& ctx, char from, int32_t answer, int32_t suit);
bool AcceptRemoteContract(GameContext& ctx, char from, int32_t answer, int32_t suit);
bool AcceptRemoteWhist(GameContext& ctx, char from, int32_t kind, int32_t suit);
// Kinds 21 and 22: the lone whister's open or closed play. Open play is
// passed on to the clients at once when option 8 is on or the declarer does
// not lead the first trick.
bool AcceptRemoteOpenPlay(GameContext& ctx, char from, bool open);
bool AcceptRemoteDiscard(GameContext& ctx, char from, const TCard& card);
bool AcceptRemoteCard(GameContext& ctx, char from, const TCard& card);
bool AcceptRemoteProposalAnswer(GameContext& ctx, char from, int32_t modalAnswer);

// Whether a bid is one the bidding panel could have offered the seat now.
bool BidAllowed(const GameContext& ctx, char seat, int32_t answer, int32_t suit);
// Whether the half-whist may be chosen now.
bool HalfWhistAllowed(const GameContext& ctx);

}  // namespace zolvane
