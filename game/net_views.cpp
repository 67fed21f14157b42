/*
 * Decides which cards a seat may see and builds the host's payloads as that seat sees them. The
 * visibility tests judge the unmasked deal under a TableSight, MaskDeal blanks what fails them,
 * and only then does DealBlockFor turn the seat letters. The payload builders share one pattern: x
 * is a seat index in the receiver's view, and WorldSeat turns it back into the host's index w for
 * reading the context.
 */
#include "game/net_views.h"

#include <algorithm>
#include <cstring>

namespace zolvane {

// A copy of the flags, so SightAfter can turn one on without touching the game itself.
TableSight SightOf(const GameContext& ctx) {
  TableSight s;
  s.TalonFaceUp = ctx.Play.TalonFaceUp;
  s.DeclarerHandOpen = ctx.Play.DeclarerHandOpen;
  s.OpenPlay = ctx.Play.OpenPlay;
  s.ClosedFirstLead = ctx.Play.ClosedFirstLead;
  s.PastOpeningLead = ctx.Play.PastOpeningLead;
  s.FirstLeadOpen = ctx.Options.Options[GameOptions::kOpenFirstLead] != 0;
  return s;
}

// The checks run from the least conditional to the most: the own hand and a shown declarer's hand
// are open in any phase, the other cases only during trick play. An invalid seat is never open,
// even if viewer holds the same letter.
bool HandFaceUp(const TDealRecord& d, const TableSight& s, char viewer, char seat) {
  if (!IsSeat(seat)) return false;
  if (seat == viewer) return true;
  if (seat == d.Declarer && s.DeclarerHandOpen) return true;
  if (d.Phase != kPhaseTrickPlay) return false;
  // Open play shows the defenders' cards, but not while the declarer is to
  // lead the first trick from a closed hand.
  const bool closedLead = !s.FirstLeadOpen && d.Declarer == d.Mover && s.ClosedFirstLead;
  // The declarer's hand is excluded here; only DeclarerHandOpen lays it open to others. With
  // FirstLeadOpen set, the other hands show as soon as trick play starts; without it, they also
  // wait for PastOpeningLead.
  if (GetSeatWhist(d, seat) != kRoleDeclarer && s.OpenPlay && !closedLead && (s.FirstLeadOpen || s.PastOpeningLead))
    return true;
  return d.Contract == kContractMisere && seat != d.Declarer && s.PastOpeningLead;
}

// Works from the deal record alone. With declarer and mover both 'B' in trick 1, no talon lead and
// only B's card on the table, the result is 0; once Mover becomes 'C' it is 1.
uint8_t PastOpeningLeadOf(const TDealRecord& d) {
  if (d.Phase != kPhaseTrickPlay || d.TrickNo < 1) return 0;
  if (d.TrickNo > 1 || d.Mover != d.Declarer || d.TalonLead.Present()) return 1;
  // The declarer's own first card on the table is still its opening lead
  // until the next seat is asked.
  for (char s = 'A'; s <= 'C'; ++s)
    if (GetSeatTricks(d, s) > 0 || (s != d.Declarer && d.TrickCards[SeatIndex(s)].Present())) return 1;
  return 0;
}

namespace {

// Masked and empty cards have rank and suit 0, and must not take part in comparing talon with
// discard.
bool HasFace(const TCard& c) { return c.Rank != 0 || c.Suit != 0; }

// One of the discards lying at the talon place.
bool IsDiscarded(const TDealRecord& d, const TCard& c) {
  if (!HasFace(c)) return false;
  for (const TCard& x : d.Discard)
    if (HasFace(x) && x.SameCard(c)) return true;
  return false;
}

}  // namespace

// Being the declarer is not enough: the slot must hold one of its discards, so any other card
// there stays hidden until the talon is shown.
bool TalonSlotVisible(const TDealRecord& d, const TableSight& s, char viewer, int slot) {
  if (s.TalonFaceUp) return true;
  // After the discard the talon slots hold the discarded cards.
  return IsSeat(viewer) && viewer == d.Declarer && IsDiscarded(d, d.Talon[slot]);
}

bool DiscardSlotVisible(const TDealRecord& d, const TableSight& s, char viewer) {
  return s.TalonFaceUp || (IsSeat(viewer) && viewer == d.Declarer);
}

TCard MaskedCard(const TCard& card) {
  TCard m;
  m.Flags = card.Flags & kCardHeld;
  return m;
}

// The deal and out must be separate records, because the tests go on reading the unmasked deal
// while out is being changed. Fields not masked below pass through as copied.
void MaskDeal(const TDealRecord& deal, const TableSight& sight, char viewer, TDealRecord& out) {
  std::memcpy(&out, &deal, sizeof out);
  for (char s = 'A'; s <= 'C'; ++s) {
    if (HandFaceUp(deal, sight, viewer, s)) continue;
    TCard* hand = out.Hands[SeatIndex(s)];
    int n = 0;
    // Since n never exceeds i, closing up in place overwrites no card still to be read. Held cards
    // in slots 0, 3 and 7 become backs in slots 0, 1 and 2, and the fill then clears slots 3 to
    // 11, where real faces would otherwise remain.
    for (int i = 0; i < 12; ++i)
      if (hand[i].Flags & kCardHeld) hand[n++] = MaskedCard(hand[i]);
    std::fill(hand + n, hand + 12, TCard{});
  }
  for (int i = 0; i < 2; ++i) {
    if (!TalonSlotVisible(deal, sight, viewer, i)) out.Talon[i] = MaskedCard(deal.Talon[i]);
    if (!DiscardSlotVisible(deal, sight, viewer)) out.Discard[i] = MaskedCard(deal.Discard[i]);
  }
  // The computer's answers (a discard, a card still to be played) are the
  // host's business alone.
  out.EngineCards[0] = out.EngineCards[1] = TCard{};
}

DealBlock DealBlockFor(const GameContext& ctx, char receiver, const TableSight& sight) {
  DealBlock b;
  TDealRecord masked;
  MaskDeal(ctx.Deal, sight, receiver, masked);
  // Masking has to come first: it compares the receiver with host letters, and after this turn the
  // receiver is 'C'.
  MakeSeatView(masked, receiver, b.Deal);
  b.TrickLeader = ViewSeat(receiver, ctx.Play.TrickLeader);
  b.ClosedFirstLead = ctx.Play.ClosedFirstLead;
  for (int x = 0; x < 3; ++x) {
    const int w = SeatIndex(WorldSeat(receiver, SeatLetter(x)));
    b.BidSignShown[x] = w < 0 ? 0 : ctx.Seats.BidSignShown[w];
  }
  b.WhistRound = ctx.Play.WhistRound;
  return b;
}

SeatInfo SeatInfoFor(const GameContext& ctx, char receiver) {
  SeatInfo info;
  int w[3];
  for (int x = 0; x < 3; ++x) w[x] = SeatIndex(WorldSeat(receiver, SeatLetter(x)));
  for (int x = 0; x < 3; ++x) {
    if (w[x] < 0) continue;
    const TPlayerRecord& rec = ctx.Pool.SeatRecords[w[x]];
    // The name is copied by count, not up to a terminator, so the stored length is bounded by the
    // field and by the width a message allows.
    const size_t len = std::min<size_t>({rec.NameLen, sizeof rec.Name, kSeatNameWidth});
    info.Names[x].assign(rec.Name, len);
  }
  // Index 2 is the receiver itself, so only the two other seats are described.
  for (int x = 0; x < 2; ++x) {
    if (w[x] < 0) continue;
    info.SeatKind[x] = ctx.Seats.SeatKind[w[x]];
    info.SeatCharacter[x] = ctx.Seats.SeatCharacter[w[x]];
    info.SeatPresent[x] = ctx.Seats.SeatPresent[w[x]];
  }
  std::copy_n(ctx.Options.Options, 9, info.Options);
  info.PoolSize = ctx.Pool.PoolSize;
  return info;
}

ScoreSheet ScoreSheetFor(const GameContext& ctx, char receiver) {
  ScoreSheet sheet;
  for (int x = 0; x < 3; ++x) {
    const int w = SeatIndex(WorldSeat(receiver, SeatLetter(x)));
    if (w < 0) continue;
    sheet.Sheet.Seats[x] = ctx.Pool.PoolSheet.Seats[w];
    std::copy_n(ctx.Pool.ChangedFlags[w], 4, sheet.ChangedFlags[x]);
  }
  return sheet;
}

Balances BalancesFor(const GameContext& ctx, char receiver) {
  Balances b;
  for (int x = 0; x < 3; ++x) {
    const int w = SeatIndex(WorldSeat(receiver, SeatLetter(x)));
    // The neighbour is found in the receiver's order and then turned into a host index. For x = 2
    // it wraps to 0, so the receiver's own entry is its balance against its 'A'.
    const int next = SeatIndex(WorldSeat(receiver, SeatLetter((x + 1) % 3)));
    if (w < 0 || next < 0) continue;
    b.FinalScores[x] = ctx.Pool.FinalScores[w];
    b.AgainstNext[x] = ctx.Pool.SettlementMatrix[w][next];
  }
  return b;
}

}  // namespace zolvane
