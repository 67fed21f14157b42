// The pool driver: the main loop of the machine that runs the game. It plays
// one pool deal after deal (auction, talon, discard, contract, whists, play),
// scores each deal, and ends with the settlement once every seat has filled
// its pool. It returns early at the first wait that the user abandoned.
#pragma once

#include "game/context.h"

namespace zolvane {

// Plays a whole pool; not re-entrant (a second call while one runs returns).
void PlayPool(GameContext& ctx);

// One deal of the running pool, from the sheet shown between deals to the
// scoring; false when the pool is to end early (abandoned).
bool PlayOneDeal(GameContext& ctx);

// A fresh, empty table: the deal cleared, the sheet reset, the table scene
// alone on the stack.
void ResetPoolAndTable(GameContext& ctx);

// Takes off the table whatever a deal put on it for the time being (the talon
// or the misère hand turned up, open play, the signs, a card in flight) and
// ends the input modes and the ticking of its waits. Run when a pool or a
// deal starts, and by the reset, so nothing a deal that was left part-way
// showed outlives it.
void ClearTableFlags(GameContext& ctx);

// Tells the player, once, that the records file was found damaged (what
// happened to it is in the notice); nothing when there is nothing to tell.
void TellRecordsNotice(GameContext& ctx);

// Gives out the tricks of a deal that an accepted offer ended early.
void ApplyEarlyEnd(GameContext& ctx);

// The names of the computer characters (for seat records in network play).
std::string_view SkillName(int character);

}  // namespace zolvane
