/*
 * Keeps the pool sheet as lists of running totals, where the last entry is the current value. The
 * writers go through Write, which appends a new total or changes the newest one, and they mark the
 * changed column for the sheet. The readers look at the last entries, and PoolIsFull compares them
 * with PoolSize to tell when play may stop.
 */
#include "game/pool_sheet.h"

namespace zolvane {

// For a letter that is no seat, out keeps what the caller had in it; the three readers below do
// the same.
void PoolState::GetGoraList(char seat, T1DArray& out) const {
  if (IsSeat(seat)) out = PoolSheet.Seats[SeatIndex(seat)].Gora;
}
void PoolState::GetPulyaList(char seat, T1DArray& out) const {
  if (IsSeat(seat)) out = PoolSheet.Seats[SeatIndex(seat)].Pulya;
}
void PoolState::GetVistPrevList(char seat, T1DArray& out) const {
  if (IsSeat(seat)) out = PoolSheet.Seats[SeatIndex(seat)].VistPrev;
}
void PoolState::GetVistNextList(char seat, T1DArray& out) const {
  if (IsSeat(seat)) out = PoolSheet.Seats[SeatIndex(seat)].VistNext;
}

int32_t PoolState::LastPulya(char seat) const {
  return IsSeat(seat) ? PoolSheet.Seats[SeatIndex(seat)].Pulya.back() : 0;
}
int32_t PoolState::LastGora(char seat) const { return IsSeat(seat) ? PoolSheet.Seats[SeatIndex(seat)].Gora.back() : 0; }
int32_t PoolState::LastVist(char writer, char target) const {
  if (!IsSeat(writer) || !IsSeat(target)) return 0;
  const TFullPlayerPulyaRecord& r = PoolSheet.Seats[SeatIndex(writer)];
  // A writing on B reads VistNext, A writing on C reads VistPrev.
  return IsNextSeatOf(writer, target) ? r.VistNext.back() : r.VistPrev.back();
}

bool PoolState::PoolIsFull() const {
  for (char s : {'A', 'B', 'C'})
    if (LastPulya(s) < PoolSize) return false;
  return true;
}

namespace {

// The list must not be empty. Adding 2 to [0, 4] gives [0, 4, 6] when appending and [0, 6] in
// place; any mode other than kInPlace appends.
void Write(T1DArray& list, int32_t amount, int mode) {
  if (mode == kInPlace) list.back() += amount;
  else list.push_back(list.back() + amount);
}

}  // namespace

void PoolState::AddVist(char writer, char target, int32_t amount, int mode) {
  if (!IsSeat(writer) || !IsSeat(target) || writer == target || amount == 0) return;
  int w = SeatIndex(writer);
  bool next = IsNextSeatOf(writer, target);
  TFullPlayerPulyaRecord& r = PoolSheet.Seats[w];
  Write(next ? r.VistNext : r.VistPrev, amount, mode);
  ChangedFlags[w][next ? kChangedVistNext : kChangedVistPrev] = 1;
}

void PoolState::AddGora(char seat, int32_t amount) {
  if (!IsSeat(seat) || amount == 0) return;
  int s = SeatIndex(seat);
  Write(PoolSheet.Seats[s].Gora, amount, kAppend);
  ChangedFlags[s][kChangedGora] = 1;
}

void PoolState::AddPulya(char seat, int32_t amount, int mode) {
  if (!IsSeat(seat) || amount == 0) return;
  int s = SeatIndex(seat);
  T1DArray& pulya = PoolSheet.Seats[s].Pulya;
  // A closed pool only changes in place; the closing then moves the excess.
  if (pulya.back() >= PoolSize) mode = kInPlace;
  else ChangedFlags[s][kChangedPulya] = 1;
  Write(pulya, amount, mode);
}

void PoolState::ResetSheet() {
  PoolSheet = TFullPylaRecord{};
  ClearChangedFlags();
}

void PoolState::ClearChangedFlags() {
  for (auto& group : ChangedFlags)
    for (uint8_t& f : group) f = 0;
}

}  // namespace zolvane
