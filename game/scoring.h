// The scoring of a finished deal into the pool sheet, and the pool values
// that the AI library reads from the deal record.
//
// What the pool driver calls, in order:
//   pool start:       ctx.Pool.ResetSheet() (with the fresh table), then
//                     ctx.Pool.AllPassCounter = 0 and ctx.Pool.PoolFinished = 0;
//   before each deal: FillPoolValues(ctx)  (ScoreSummary, DealNoCopy, PoolSize,
//                     RuleBits, Levels of ctx.Deal);
//   after each deal:  ScoreDeal(ctx), which also plays the opponents' reaction
//                     to the local user's scored deal (situation 12, seat '*')
//                     through ctx.Reactions, before the sheet is written and
//                     only when there is something to play;
//   end test:         ctx.Pool.PoolIsFull() -> the settlement (settlement.h).
// Both clamp ctx.Pool.PoolSize to kMinPoolSize..kMaxPoolSize first.
// ScoreDeal broadcasts the "deal scored" message itself when this machine is
// the host of a network game. A network client calls ScoreDeal on the same
// message with its own seat view.
//
// The prices: a game of n tricks (contract n - 1) is worth 2, 4, 6, 8, 10 for
// 6 to 10 tricks; the defenders together owe 4, 2, 2, 1 tricks (none for 10)
// and each one 2, 1, 1, 1. Rule options read: byte 1 greedy whist, byte 2
// responsible whist, byte 4 progressive all-pass, byte 5 leaving all-pass
// only by a made game.
#pragma once

#include <cstdint>
#include <functional>

#include "game/context.h"

namespace zolvane {

// What ScoreDeal found, for callers and tests.
struct DealScoring {
  bool Made = false;    // a game or misère made
  bool Failed = false;  // a game or misère failed (an all-pass is neither)
  char Reaction = 0;    // 'a', 'b' or 'c' when the local user's reaction plays, else 0
};

using ReactionHook = std::function<void(char letter)>;

// Scores ctx.Deal into ctx.Pool under ctx.Options and plays the opponents'
// reaction to the local user's scored deal, as the end of every deal does
// (the host's and a network client's alike); see the comment above.
DealScoring ScoreDeal(GameContext& ctx);

// The same on plain values: the sheet, the deal as the driver left it and
// the ten option bytes. Does not broadcast.
DealScoring ScoreDealOn(PoolState& pool, const TDealRecord& deal, const uint8_t options[10],
                        const ReactionHook& playReaction = {});

// Closes the pools that went past the pool size (moves the excess to the
// other seats as pool and whists, or off the mountain). Part of ScoreDeal.
void ClosePools(PoolState& pool);

// The pool values of the deal record that the AI library reads.
void FillPoolValues(GameContext& ctx);

// The price of a game of contract code 5 to 9; 0 for other codes.
int32_t GamePrice(int32_t contract);

}  // namespace zolvane
