// What each player may see of the table, and the payloads the host builds
// for one receiver: every seat letter turned into the receiver's view and
// every card the receiver may not see masked.
//
// A masked card keeps whether it is drawn and live, so a hand still shows
// the right number of backs, but its rank and suit are zero. Within a hand
// the masked cards close up to the first slots and lose the mark of a card
// that may be played now: neither the slot a card came from nor the number
// of cards that may follow the led suit tells anything about the hand.
#pragma once

#include <cstdint>

#include "game/context.h"
#include "game/net_layouts.h"

namespace zolvane {

// The table state that decides which cards lie face up.
struct TableSight {
  uint8_t TalonFaceUp = 0;
  uint8_t DeclarerHandOpen = 0;
  uint8_t OpenPlay = 0;
  uint8_t ClosedFirstLead = 0;
  uint8_t PastOpeningLead = 0;
  uint8_t FirstLeadOpen = 0;  // the rule option "the first lead is played open"
};

// The host's own sight of the table. The debug switch that shows every card
// has no part in it: it never reaches another machine.
TableSight SightOf(const GameContext& ctx);

// Whether the player at viewer sees seat's hand face up. Letters of any one
// view work: on a client the viewer is 'C' and the record its own view. A
// player's own hand is always face up; another hand lies open while the
// declarer's hand is shown, in open play once the declarer's closed opening
// lead is past, and for the misère catchers after the opening lead.
bool HandFaceUp(const TDealRecord& deal, const TableSight& sight, char viewer, char seat);

// Whether the opening lead is past, as a deal view shows it (no message
// carries the flag itself): the play has begun, and it is not the moment
// before the declarer leads the first trick of the deal.
uint8_t PastOpeningLeadOf(const TDealRecord& deal);

// Whether the viewer sees the card in a talon slot or a discard slot: the
// talon place lies face up while it is shown; the declarer knows its own
// discard. Trick cards and the all-pass talon lead always lie face up.
bool TalonSlotVisible(const TDealRecord& deal, const TableSight& sight, char viewer, int slot);
bool DiscardSlotVisible(const TDealRecord& deal, const TableSight& sight, char viewer);

// The card with its rank and suit hidden: drawn and live stay, nothing else.
TCard MaskedCard(const TCard& card);

// The deal as the host seat viewer ('A' or 'B') may see it, in host letters:
// the hidden cards masked and the computer's scratch cards cleared.
void MaskDeal(const TDealRecord& deal, const TableSight& sight, char viewer, TDealRecord& out);

// ---- Payloads for one receiver ('A' or 'B', host letters) ----
DealBlock DealBlockFor(const GameContext& ctx, char receiver, const TableSight& sight);
SeatInfo SeatInfoFor(const GameContext& ctx, char receiver);
ScoreSheet ScoreSheetFor(const GameContext& ctx, char receiver);
Balances BalancesFor(const GameContext& ctx, char receiver);

}  // namespace zolvane
