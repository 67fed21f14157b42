// The end of a pool: final scores, the balances between every pair of seats,
// the settlement lines of "pula.txt", the optional "cheat.txt", the records
// table and "scores.dat", and the choice of the opponents' closing clips.
//
// A mountain counts G = (mountain * 10) / 3, truncated toward zero. A seat's
// final score is its whists on both others plus both others' G, less the
// whists written on it and twice its own G; the balances are the pairwise
// differences, so every row of the matrix sums to the seat's final score and
// the three finals sum to zero.
//
// What the pool driver does once PoolIsFull() holds, in order:
//   1. SettlePool(ctx): SettlementRunning := 1, the scores and the balances,
//      "pula.txt", "cheat.txt" (single play only), FinalScores and the seat
//      records' scores, the records table, "scores.dat" (read again first,
//      and left alone when it cannot be read). When the result's
//      ScoresFailed is set, the driver tells the user that the records file
//      could not be written and goes on with the settlement.
//   2. The first display of the sheet (sound, "pylat", the sheet message and
//      the wait), returning on abandonment after EndSettlement(ctx).
//   3. MarkPoolFinished(ctx) (PoolFinished := 1), then broadcast the balances.
//   4. The second display, as 2; the sheet now shows the balances.
//   5. PlayClosingClips(ctx): for each entry of ClosingClips(ctx.Pool), in
//      order, the reaction (situation 11, its letter, its seat); when Kind > 0
//      also the result clip of that seat and kind, and after seat A's a redraw.
//   6. EndSettlement(ctx) (SettlementRunning := 0).
// All files live in ctx.UserDataDir; with no folder set nothing is read or
// written (tests, and a program that found no writable folder).
// A settlement abandoned during a display still ends with EndSettlement, so
// the opponents' speech is not left silent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/context.h"

namespace zolvane {

inline constexpr std::string_view kPulaFileName = "pula.txt";
inline constexpr std::string_view kCheatFileName = "cheat.txt";

struct SettlementResult {
  std::string PulaText;  // the three lines as written (CRLF line ends)
  bool PulaWritten = false;
  int CheatValues = 0;  // final scores taken from "cheat.txt" (0 to 3)
  bool ScoresSaved = false;
  bool ScoresFailed = false;  // a write was tried and failed (not set without a folder)
  // "scores.dat" is there but could not be read, so it was left as it was
  // (ScoresFailed is set too); the table in memory still has the new results.
  bool ScoresUnreadable = false;
};

// Step 1 of the order above.
SettlementResult SettlePool(GameContext& ctx);

// The pure part: the matrix, the final scores and the "pula.txt" text from
// the sheet (sets FinalScores and SettlementMatrix).
std::string ComputeSettlement(PoolState& pool);

// Reads up to three final scores from the text of "cheat.txt": an integer,
// then the rest of its line, three times. Stops at the first error (no
// number, junk after it, or a value that does not fit a score); the values
// read before it are in out[0..n-1]. Returns n.
int ParseCheatScores(std::string_view text, int32_t out[3]);

// Enters the seat's record into the records table when its score beats the
// ninth entry; an equal score goes before the entries it equals. The entry
// is flagged new. The copy carries no login or password bytes.
void AddRecord(PoolState& pool, char seat);

struct ClosingClip {
  char Seat = 0;    // whose character plays
  char Letter = 0;  // reaction letter of situation 11
  int Kind = 0;     // result clip 1 to 3 after the reaction; 0 for none
};

// The closing clips, chosen by the local user's (C's) final score.
std::vector<ClosingClip> ClosingClips(const PoolState& pool);

// Plays the closing clips in order: each reaction, then its result clip;
// the screen is redrawn after seat A's result clip.
void PlayClosingClips(GameContext& ctx);

void MarkPoolFinished(GameContext& ctx);
void EndSettlement(GameContext& ctx);

}  // namespace zolvane
