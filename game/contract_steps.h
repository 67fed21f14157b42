// The steps between the auction and the play: the talon shown and taken by
// the declarer, the declarer's discard of two cards, the final contract, each
// defender's whist, pass or half-whist, and the lone whister's choice of open
// or closed play. Each asks a computer seat through the AI, the local user on
// a panel, or a remote player over the network.
#pragma once

#include "game/context.h"

namespace zolvane {

// The local user's discard handler: one card picked from the hand (from 'A',
// 'B' or 'C') goes to the discard; the first discarded card picked again
// (from 'P', the talon place, or from the hand while one card is still to
// go) comes back. Returns false when the pick changes nothing.
bool DiscardCard(GameContext& ctx, const TCard& card, char from);

// Whether two cards are a discard the declarer can make: two different
// cards that it holds.
bool DiscardValid(const TDealRecord& deal, char declarer, const TCard& first, const TCard& second);

// The phrases of the opponents on who leads first, shown while a human
// names the contract or answers the whist question.
void FirstLeadPhrases(GameContext& ctx);

}  // namespace zolvane
