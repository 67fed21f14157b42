// Trick play: the ten tricks of a deal, the card of the seat to move (asked
// of the AI, the local user or a remote player, also for a hand that another
// seat plays), the legal cards and the winner of a trick, the click wait
// between tricks, and the table of the cards the declarer may still hold.
#pragma once

#include "game/context.h"

namespace zolvane {

// Where a card played by A, B, C comes to rest on the table (the top left
// of its picture).
struct TrickPlace {
  int x, y;
};
inline constexpr TrickPlace kTrickPlaces[3] = {{323, 260}, {390, 275}, {354, 308}};

// A played card as the table shows it, the same on the machine that runs
// trick play and on a network client that replays it: the card flies from
// wherever it lies to its seat's place in the trick, and it lands with the
// first card's sound or the later cards' one.
void FlyCardToTrick(GameContext& ctx, char seat, const TCard& card);
void PlayTrickCardSound(GameContext& ctx, bool firstOfTrick);

// Flags the legal cards of Mover (bit 4) for a trick led by leader: 'A',
// 'B', 'C', or 'P' for the talon card of an all-pass trick.
void MarkLegalCards(GameContext& ctx, char leader);
void MarkLegalCards(TDealRecord& deal, char leader);

// The seat that takes the trick now on the table; leader when no card
// qualifies ('P' for a talon trick that nobody followed: nobody takes it).
char TrickWinner(const TDealRecord& deal, char leader);

// The local user picks a card: it must be a legal card of the hand to move
// while a card is being chosen. Ends the card wait.
bool PickCard(GameContext& ctx, const TCard& card);

// A click (the local user's, 'C') or a remote seat's acknowledgement of the
// click wait. Only a click that the wait still expects counts.
bool CompleteClick(GameContext& ctx, char seat);

// The end-of-trick pause: true when the table waits for a click, false for
// the short pause.
bool TrickEndsWithClick(const GameContext& ctx);

}  // namespace zolvane
