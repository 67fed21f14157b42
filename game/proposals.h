// Early-end offers during trick play: "all yours" (the proposer takes no more
// tricks), "all mine" (it takes all the rest) and "my own game". Who may
// offer, the local user's offer dialog, the yes/no form, one seat's answer
// (a computer answers from the AI's forecast of the declarer's sure tricks)
// and the whole exchange. An accepted offer stops the play; the pool driver
// then gives out the remaining tricks.
#pragma once

#include <string>

#include "game/context.h"

namespace zolvane {

enum ProposalTypes : int32_t { kOfferAllYours = 0, kOfferAllMine = 1, kOfferOwnGame = 2, kOfferNone = 1000 };

bool CanPropose(const GameContext& ctx, char seat);
// -1 may not offer now, 0 offers as the declarer, 1 as a defender.
int32_t ProposalRole(const GameContext& ctx, char seat);

// The yes/no form's text for an offer by a player of that name (UTF-8).
std::string ProposalText(int32_t type, std::string_view name);

// Shows the pending offer to the local user; the answer in ModalAnswer.
void ShowProposal(GameContext& ctx);

// The seat's answer to the pending offer.
bool SeatAcceptsProposal(GameContext& ctx, char seat);

// Puts the pending offer (Proposer, ProposalType) to the answering seat and
// settles the answer.
void AnswerProposal(GameContext& ctx);

// The tricks not yet taken by anyone.
int32_t TricksLeft(const TDealRecord& deal);

// The local user's offer key during trick play: opens the dialog when the
// user may offer (or leaves an open one), then puts the offer to the
// opponents. Returns whether an offer was made.
bool OfferByKey(GameContext& ctx);

// A remote player's offer (on the host): taken only when that seat may offer
// now, on its own card choice, with a known type.
bool AcceptRemoteProposal(GameContext& ctx, char from, int32_t type);

}  // namespace zolvane
