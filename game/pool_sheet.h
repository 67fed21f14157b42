// The pool sheet (пуля) and the rest of the pool's state: for every seat its
// pool, its mountain and the whists it wrote on each of the two other seats,
// kept as running totals; the changed-column flags of the last scored deal,
// the pool size, the all-pass progression, the end-of-deal sound; the
// settlement of the last pool; the seat records, the records table and the
// club members.
//
// GameContext holds one PoolState as `Pool`. The scoring of a deal is in
// scoring.h, the settlement in settlement.h, the player files in
// player_record.h and club_files.h.
//
// Every operation takes seat letters 'A', 'B', 'C'; any other letter leaves
// the sheet untouched, and the Last... readers then return 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/deal_record.h"
#include "game/player_record.h"

namespace zolvane {

// Running totals: never empty, the last entry is the current value and the
// earlier ones are the history the sheet shows. A fresh list is [0].
using T1DArray = std::vector<int32_t>;

struct TFullPlayerPulyaRecord {
  T1DArray VistNext{0};  // whists written on the next seat (A on B, B on C, C on A)
  T1DArray VistPrev{0};  // whists written on the previous seat (A on C, B on A, C on B)
  T1DArray Pulya{0};     // the pool
  T1DArray Gora{0};      // the mountain
};

struct TFullPylaRecord {
  TFullPlayerPulyaRecord Seats[3];  // A, B, C
};

// Bytes of a seat's group in ChangedFlags.
enum ChangedColumns : int { kChangedPulya = 0, kChangedGora = 1, kChangedVistNext = 2, kChangedVistPrev = 3 };

// Pool sizes that the program accepts; a stored or received size outside is
// clamped, so that a pool always ends and never starts with every seat over.
constexpr int32_t kMinPoolSize = 1;
constexpr int32_t kMaxPoolSize = 250;
constexpr int32_t ClampPoolSize(int32_t size) {
  return size < kMinPoolSize ? kMinPoolSize : size > kMaxPoolSize ? kMaxPoolSize : size;
}

// Mode of AddVist and AddPulya: append a new running total, or add to the
// newest entry in place.
constexpr int kAppend = -1;
constexpr int kInPlace = 0;

struct PoolState {
  // ---- The sheet (lives for the pool) ----
  TFullPylaRecord PoolSheet;
  uint8_t ChangedFlags[3][4] = {};  // per seat: pool, mountain, whists next, whists prev
  int32_t PoolSize = 10;
  int32_t AllPassCounter = 0;     // the all-pass progression, 0 to 3
  std::string PendingSheetSound;  // "snd\snd13".."snd\snd16", played when the sheet next zooms in

  // ---- The settlement of the last pool ----
  int32_t FinalScores[3] = {};
  int32_t SettlementMatrix[3][3] = {};  // [X][Y]: X's balance against Y
  uint8_t PoolFinished = 0;             // the balances are ready; the sheet shows them
  uint8_t SettlementRunning = 0;

  // ---- Players ----
  TPlayerRecord SeatRecords[3] = {};  // name and score of each seat in this pool
  TRecordsTable RecordsTable = DefaultRecordsTable();
  // What the player is still to be told about a damaged records file
  // (UTF-8 form text); empty when nothing is due.
  std::string RecordsNotice;
  std::vector<TPlayerRecord> ClubMembers;

  // ---- Readers ----
  void GetGoraList(char seat, T1DArray& out) const;
  void GetPulyaList(char seat, T1DArray& out) const;
  void GetVistPrevList(char seat, T1DArray& out) const;
  void GetVistNextList(char seat, T1DArray& out) const;
  int32_t LastPulya(char seat) const;
  int32_t LastGora(char seat) const;
  // Whists the writer wrote on the target.
  int32_t LastVist(char writer, char target) const;
  // True exactly when the pool of every seat has reached the pool size.
  bool PoolIsFull() const;

  // ---- Writers ----
  // The writer writes amount whists on the target (nothing for writer =
  // target or amount 0); mode kAppend or kInPlace.
  void AddVist(char writer, char target, int32_t amount, int mode);
  // Appends last + amount to the mountain (nothing for 0; negative allowed).
  void AddGora(char seat, int32_t amount);
  // Adds to the pool (nothing for 0). A pool already at or over the pool
  // size is changed in place, and then its flag is not set.
  void AddPulya(char seat, int32_t amount, int mode);

  // All twelve lists back to [0] and the flags cleared (a fresh pool).
  void ResetSheet();
  void ClearChangedFlags();
};

// True when a is not the next seat of b: called as (writer, target) it is
// true exactly when target is the writer's next seat.
constexpr bool IsNextSeatOf(char a, char b) { return a != NextSeat(b); }

}  // namespace zolvane
