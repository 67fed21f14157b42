// The computer seat's answers to the questions of the auction and the
// contract phase: its bid, its discard after taking the talon, its final
// contract, its whist answer and whether a lone whister plays open. Each
// scores suits from the seat's suit rows with fixed weights; the strongest
// level (0) reads all hands and runs the look-ahead where it helps.
//
// Every decision is a Chooser (choosers.h): it reads AIState and the deal
// record and writes its answer into the record's EngineCards, Answer and
// AnswerSuit only.
#pragma once

#include <cstdint>

#include "ai/choosers.h"

namespace zolvane::ai {

// ---- The bid ladder ---------------------------------------------------------

// A declaration as the auction sees it: tricks 6..10 for a game (0 for
// misère) and a suit 1..5 (5 no trump). The ladder runs 6 spades, 6 clubs,
// ... 6 no trump, 7 spades, ... 10 no trump, with misère between 8 no trump
// and 9 spades.
struct BidPair {
  int8_t Tricks = 0;
  int8_t Suit = 0;
};

// Level codes 5..9 give 6..10 tricks, 12 gives misère (0); suit codes 1..5
// are copied. Any other code leaves that half of the pair as it was.
void BidFromCodes(BidPair& pair, int32_t level, int32_t suit);
// One step up the ladder. Answers 1, with the pair unchanged, at 10 no trump;
// a pair with a suit outside 1..5 is left as it is (answer 0).
int NextBid(BidPair& pair);

// ---- Decisions (phase 1 to 5) ----------------------------------------------

// Phase 1: pass (3), misère (12) or the lowest allowed bid; never a jump.
void ChooseBid(Call& call);
// Phase 2: the declarer's two discards into EngineCards[0] and [1].
void ChooseDiscard(Call& call);
// Phase 3: the final contract, from the declared bid and up to four steps
// above it.
void ChooseContract(Call& call);
// Phase 4: whist (2), pass (3) or half-whist (4).
void ChooseWhist(Call& call);
// Phase 5: open (1) or closed (3) play of a lone whister. The program
// decides the matter itself, but the answer is computed all the same: its
// noise draw keeps the generator's sequence.
void ChooseOpenOrClosed(Call& call);

}  // namespace zolvane::ai
