/*
 * Reads and edits the fixed-layout deal record through seat letters, and derives from it the
 * defenders, the bid steps and the turned tables. Seat letters pass through SeatIndex, or
 * TricksByte for the trick counts, before a table is touched, so a non-seat letter reads a
 * fallback and writes nothing. Bid selection packs level and suit into one index, steps it and
 * unpacks it again. The functions keep no state of their own; results depend on the record and the
 * arguments.
 */
#include "game/deal_record.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zolvane {

TCard MakeCard(char rank, char suit, uint32_t flags) {
  // The default initialisers zero Reserved, so equal cards stay equal when compared as bytes.
  TCard c;
  c.Rank = rank;
  c.Suit = suit;
  c.Flags = flags;
  return c;
}

std::string_view SuitName(int suitCode) {
  // Static storage keeps the returned view valid after the call; a code outside 1 to 5 gives an
  // empty view.
  static constexpr std::array<std::string_view, 5> kNames = {"Пик", "Крест", "Бубей", "Червей", "Без козыря"};
  return suitCode >= 1 && suitCode <= 5 ? kNames[suitCode - 1] : std::string_view();
}

std::string_view RankName(int rankPos) {
  static constexpr std::array<std::string_view, 8> kNames = {"7", "8", "9", "10", "В", "Д", "К", "Т"};
  return rankPos >= 0 && rankPos <= 7 ? kNames[rankPos] : std::string_view();
}

// Every byte, the padding and reserved fields too: records are compared and
// sent as bytes.
void ClearDeal(TDealRecord& deal) { std::memset(static_cast<void*>(&deal), 0, sizeof deal); }

char GetDeclarer(const TDealRecord& deal) { return deal.Declarer; }

int32_t GetSeatWhist(const TDealRecord& deal, char seat) {
  int i = SeatIndex(seat);
  return i < 0 ? -1 : deal.Roles[i];
}

int32_t GetSeatBid(const TDealRecord& deal, char seat) {
  int i = SeatIndex(seat);
  return i < 0 ? -1 : deal.Bids[i].Kind;
}

int32_t GetSeatBidSuit(const TDealRecord& deal, char seat) {
  int i = SeatIndex(seat);
  return i < 0 ? -1 : deal.Bids[i].Suit;
}

int32_t GetSeatTricks(const TDealRecord& deal, char seat) {
  int b = TricksByte(seat);
  return b < 0 ? 0 : deal.Tricks[b];
}

void SetSeatBid(TDealRecord& deal, char seat, int32_t kind) {
  int i = SeatIndex(seat);
  if (i >= 0) deal.Bids[i].Kind = kind;
}

void SetSeatWhist(TDealRecord& deal, char seat, int32_t role) {
  int i = SeatIndex(seat);
  if (i >= 0) deal.Roles[i] = role;
}

void SetSeatTricks(TDealRecord& deal, char seat, uint8_t tricks) {
  int b = TricksByte(seat);
  if (b >= 0) deal.Tricks[b] = tricks;
}

int32_t CountSeatBids(const TDealRecord& deal, int32_t kind) {
  int32_t n = 0;
  for (const TBid& b : deal.Bids) n += b.Kind == kind;
  return n;
}

int32_t CountWhisters(const TDealRecord& deal) {
  int32_t n = 0;
  // A seat that meets both conditions still counts once.
  for (int i = 0; i < 3; ++i) n += deal.Roles[i] == kRoleWhister || deal.Bids[i].Kind == kBidHalfWhist;
  return n;
}

void ClearCardMarks(TDealRecord& deal) {
  // Masks out every bit but drawn and live, so 7 becomes 3; the talon, discard and trick cards
  // keep their flags.
  for (auto& hand : deal.Hands)
    for (TCard& c : hand) c.Flags &= kCardHeld;
}

namespace {

// The eight rules that pick the answering defender; the last rule that holds
// wins. `main` says whether the rule's result is N (true) or P (false) for
// MainWhister; OtherDefender takes the opposite seat.
char PickDefender(const TDealRecord& deal, bool forMain) {
  char d = GetDeclarer(deal);
  // With no declarer these are not seats either, so the lookups give -1, no rule holds and the
  // result is kNoSeat.
  char n = NextSeat(d), p = PrevSeat(d);
  auto W = [&](char s) { return GetSeatWhist(deal, s); };
  auto K = [&](char s) { return GetSeatBid(deal, s); };
  struct Rule {
    bool holds;
    bool resultIsN;
  };
  // Order matters where rules disagree: with both roles 3 and the previous seat's bid 4, the first
  // rule says P, but the last one turns it to N.
  const Rule rules[] = {
      {W(n) == 3 && K(p) == 4, false}, {K(n) == 4 && W(p) == 3, true}, {W(n) == 2 && W(p) == 4, true},
      {W(n) == 2 && W(p) == 3, true},  {W(n) == 2 && W(p) == 2, true}, {W(n) == 4 && W(p) == 2, false},
      {W(n) == 3 && W(p) == 2, false}, {W(n) == 3 && W(p) == 3, true},
  };
  char result = kNoSeat;
  for (const Rule& r : rules)
    if (r.holds) result = (r.resultIsN == forMain) ? n : p;
  return result;
}

}  // namespace

char MainWhister(const TDealRecord& deal) { return PickDefender(deal, true); }
char OtherDefender(const TDealRecord& deal) { return PickDefender(deal, false); }

// Indexes 0 to 24 cover levels 5 to 9 with five suits each. Clamping also lifts a cleared record's
// index, -26, to 0, which is level 5, suit 1.
int32_t ClampBidIndex(int32_t index, int32_t step) { return std::clamp(index + step, 0, 24); }
int32_t SelectedBidIndex(const TDealRecord& deal) { return BidIndex(deal.Answer, deal.AnswerSuit); }
int32_t MinBidIndex(const TDealRecord& deal) { return BidIndex(deal.MinBidLevel, deal.MinBidSuit); }

// Suit 5 carries into the next level: level 5, suit 5 is index 4, and 5 unpacks to level 6, suit
// 1. Level 9, suit 5 stays put.
void RaiseMinBid(TDealRecord& deal) {
  int32_t i = ClampBidIndex(MinBidIndex(deal), +1);
  deal.MinBidLevel = BidIndexLevel(i);
  deal.MinBidSuit = BidIndexSuit(i);
}

void SelectNextBid(TDealRecord& deal) {
  int32_t i = ClampBidIndex(SelectedBidIndex(deal), +1);
  deal.Answer = BidIndexLevel(i);
  deal.AnswerSuit = BidIndexSuit(i);
}

void SelectPrevBid(TDealRecord& deal) {
  int32_t i = ClampBidIndex(SelectedBidIndex(deal), -1);
  deal.Answer = BidIndexLevel(i);
  deal.AnswerSuit = BidIndexSuit(i);
}

char ViewSeat(char viewer, char seat) {
  int v = SeatIndex(viewer), s = SeatIndex(seat);
  if (v < 0 || s < 0) return kNoSeat;
  // The viewer becomes C: shift every letter so that viewer lands on index 2.
  return SeatLetter((s - v + 2 + 3) % 3);
}

// Inverse of ViewSeat for the same viewer: for A, view seat C gives (2 + 0 - 2 + 3) % 3 = 0, A
// again. Adding 3 keeps the dividend from going negative, where % would give a negative index.
char WorldSeat(char viewer, char seat) {
  int v = SeatIndex(viewer), s = SeatIndex(seat);
  if (v < 0 || s < 0) return kNoSeat;
  return SeatLetter((s + v - 2 + 3) % 3);
}

// The two records must be distinct, since the loop still reads deal after writing view. Viewer C
// already sits at C, so a plain copy is enough.
void MakeSeatView(const TDealRecord& deal, char viewer, TDealRecord& view) {
  std::memcpy(&view, &deal, sizeof view);
  if (viewer != 'A' && viewer != 'B') return;
  for (char s = 'A'; s <= 'C'; ++s) {
    char t = ViewSeat(viewer, s);
    int si = SeatIndex(s), ti = SeatIndex(t);
    std::memcpy(view.Hands[ti], deal.Hands[si], sizeof view.Hands[ti]);
    view.TrickCards[ti] = deal.TrickCards[si];
    view.Roles[ti] = deal.Roles[si];
    // Tricks lies in A, C, B order, so both sides need TricksByte instead of the seat indexes.
    view.Tricks[TricksByte(t)] = deal.Tricks[TricksByte(s)];
    view.Bids[ti] = deal.Bids[si];
  }
  auto rotate = [&](char c) { return c == kNoSeat ? kNoSeat : ViewSeat(viewer, c); };
  view.Declarer = rotate(deal.Declarer);
  view.Dealer = rotate(deal.Dealer);
  view.Mover = rotate(deal.Mover);
}

}  // namespace zolvane
