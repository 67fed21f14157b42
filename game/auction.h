// The auction of a deal: the loop that asks the seats in turn until two have
// passed, one seat's declaration (a computer's through the AI, the local
// user's on the bidding panel, a remote player's over the network), and the
// contract read from the declarations.
#pragma once

#include "game/context.h"

namespace zolvane {

// Asks the seats from the dealer's left until two have passed. Leaves each
// seat's last declaration in Bids and Mover on the seat after the last
// bidder; returns early when the game is abandoned.
void RunTorg(GameContext& ctx);

// Contract, trump and Mover (the declarer) from the declarations: all-pass
// when everyone passed, misère, or the game of the seat that did not pass.
void DetermineContract(GameContext& ctx);

// The bidding panel's buttons as the bidder first sees them.
void SetBiddingPanel(GameContext& ctx, char seat);

// Announces ctx.Deal.Answer as a bid of the seat to move: pass, a game or
// misère; any other value announces nothing.
void AnnounceBid(GameContext& ctx);

}  // namespace zolvane
