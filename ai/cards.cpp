// Sorting, hand queries, trick rules and legal marks.
#include "ai/cards.h"

#include <algorithm>

namespace zolvane::ai {

namespace {

// Strict orders: present before empty, suit ascending, rank descending. Two
// empty slots are equal, so stable_sort keeps them in place.
bool HandBefore(const AICard& a, const AICard& b) {
  bool pa = IsPresent(a), pb = IsPresent(b);
  if (pa != pb) return pa;
  if (!pa) return false;
  if (a.Suit != b.Suit) return a.Suit < b.Suit;
  return a.Rank > b.Rank;
}

}  // namespace

void SortHand(Hand& hand) { std::stable_sort(hand.begin(), hand.end(), HandBefore); }

// Only the first Count entries are sorted, so the null tail of the fixed array never mixes with
// the cards.
void SortCardPointers(CardList& list, int order) {
  bool desc = order == 0;
  auto before = [desc](const AICard* a, const AICard* b) {
    // The null test comes first so that Flags is never read through a null pointer. Both kinds of
    // blank go last whichever direction the ranks run.
    bool za = a == nullptr || a->Flags == 0, zb = b == nullptr || b->Flags == 0;
    if (za != zb) return zb;
    if (za) return false;
    if (a->Suit != b->Suit) return a->Suit < b->Suit;
    return desc ? a->Rank > b->Rank : a->Rank < b->Rank;
  };
  std::stable_sort(list.Cards.begin(), list.Cards.begin() + list.Count, before);
}

// Relies on SortHand's order: ranks fall as slots rise, so the first match from slot 0 is the
// highest. On an unsorted hand it would merely be the first one met.
int HighestOfSuit(const Hand& hand, int suit) {
  for (int i = 0; i < kSlots; ++i)
    if (InHand(hand[i]) && hand[i].Suit == suit) return i;
  return -1;
}

int LowestOfSuit(const Hand& hand, int suit) {
  for (int i = kSlots - 1; i >= 0; --i)
    if (InHand(hand[i]) && hand[i].Suit == suit) return i;
  return -1;
}

// With ranks 8, 5 and 2 held and a card of rank 3, the scan from the low end passes 2 and stops at
// 5. The card itself need not be in the hand.
int LowestCardAbove(const Hand& hand, const AICard& card) {
  for (int i = kSlots - 1; i >= 0; --i)
    if (InHand(hand[i]) && hand[i].Suit == card.Suit && hand[i].Rank > card.Rank) return i;
  return -1;
}

int HighestCardBelow(const Hand& hand, const AICard& card) {
  for (int i = 0; i < kSlots; ++i)
    if (InHand(hand[i]) && hand[i].Suit == card.Suit && hand[i].Rank < card.Rank) return i;
  return -1;
}

// The answer points into ps, so it names the same card only until that hand is sorted or changed.
const AICard* HighestCardBelowAnyHand(const PlayState& ps, const AICard& card) {
  const AICard* best = nullptr;
  for (const Hand& h : ps.Hands) {
    int i = HighestCardBelow(h, card);
    if (i >= 0 && (best == nullptr || h[i].Rank > best->Rank)) best = &h[i];
  }
  return best;
}

bool HasSuit(const Hand& hand, int suit) { return HighestOfSuit(hand, suit) >= 0; }

int CountSuitInHand(const Hand& hand, int suit) {
  int n = 0;
  for (const AICard& c : hand)
    if (InHand(c) && c.Suit == suit) ++n;
  return n;
}

int FindCard(const Hand& hand, const AICard& card) {
  for (int i = 0; i < kSlots; ++i)
    if (IsPresent(hand[i]) && SameCard(hand[i], card)) return i;
  return -1;
}

// Compares addresses, not values, so a copy of a card is not found; FindCard is the lookup by
// value.
int CardIndexInList(const Hand& hand, const AICard* card) {
  for (int i = 0; i < kSlots; ++i)
    if (&hand[i] == card) return i;
  return -1;
}

Holdings SuitHoldings(const PlayState& ps, int seat, int suit) {
  Holdings h;
  h.Seat = {CheckSeat(seat), SeatAfter(seat), SeatBefore(seat)};
  for (int k = 0; k < 3; ++k) {
    const Hand& hand = ps.HandOf(h.Seat[k]);
    int first = -1;
    for (int i = 0; i < kSlots; ++i)
      if (IsPresent(hand[i]) && hand[i].Suit == suit) {
        first = i;
        break;
      }
    // A void seat keeps First -1 and Count 0, which CollectSuitCards turns into an empty list.
    if (first < 0) continue;
    int n = 0;
    for (int i = first; i < kSlots; ++i) {
      // Blank slots are skipped, but a present card of another suit ends the run, so the hand must
      // be sorted for the count to be whole. A dead card neither ends the run nor counts: live,
      // dead, live gives 2.
      if (!IsPresent(hand[i])) continue;
      if (hand[i].Suit != suit) break;
      if (InHand(hand[i])) ++n;
    }
    h.First[k] = first;
    h.Count[k] = n;
  }
  h.Total = h.Count[0] + h.Count[1] + h.Count[2];
  return h;
}

// There is no suit test here: n alone stops the scan before the next suit. firstSlot and n must
// therefore come from the same SuitHoldings answer, with the hand unchanged in between.
CardList CollectSuitCards(const Hand& hand, int firstSlot, int n, bool reverse) {
  CardList list;
  if (firstSlot < 0) return list;
  for (int i = firstSlot; i < kSlots && list.Count < n; ++i)
    if (InHand(hand[i])) list.Push(&hand[i]);
  if (reverse) std::reverse(list.Cards.begin(), list.Cards.begin() + list.Count);
  return list;
}

CardList SuitCards(const PlayState& ps, int seat, int suit, bool ascending) {
  Holdings h = SuitHoldings(ps, seat, suit);
  return CollectSuitCards(ps.HandOf(seat), h.First[0], h.Count[0], ascending);
}

int CardBeats(const AICard& a, const AICard& b, int trump) {
  if (a.Suit == b.Suit) return a.Rank > b.Rank ? 1 : -1;
  if (a.Suit == trump) return 1;
  if (b.Suit == trump) return -1;
  // Here b neither followed suit nor trumped, so a keeps the trick. A trump value that matches no
  // suit code gives play without trumps.
  return 1;
}

int TrickTaker(const std::array<AICard, 3>& table, int trump, int leader) {
  CheckSeat(leader);
  // The table is indexed by seat, not by order of play, so the playing order is rebuilt from the
  // leader.
  const AICard& a = table[leader - 1];
  const AICard& n = table[SeatAfter(leader) - 1];
  const AICard& p = table[SeatBefore(leader) - 1];
  if (CardBeats(a, n, trump) > 0) return CardBeats(a, p, trump) > 0 ? leader : SeatBefore(leader);
  // Here n has beaten the lead, so it is of the led suit or a trump. That is what makes it valid
  // to judge p against n alone.
  return CardBeats(n, p, trump) > 0 ? SeatAfter(leader) : SeatBefore(leader);
}

void ClearLegalMarks(PlayState& ps) {
  for (Hand& h : ps.Hands)
    for (AICard& c : h)
      if (IsPresent(c)) c.Flags &= ~kLegal;
}

int MarkAllCardsLegal(Hand& hand) {
  for (AICard& c : hand) c.Flags |= kLegal;
  return 1;
}

// The result tells whether anything was marked, which MarkMoverLegalCards reads as "the mover can
// follow".
int MarkSuitLegal(Hand& hand, int suit) {
  if (suit == 0) return 0;
  int any = 0;
  for (AICard& c : hand)
    if (InHand(c) && c.Suit == suit) {
      c.Flags |= kLegal;
      any = 1;
    }
  return any;
}

int MarkMoverLegalCards(PlayState& ps, int trump) {
  int mover = CheckSeat(ps.Mover);
  Hand& hand = ps.HandOf(mover);
  // A talon card sets the suit ahead of the cards on the table. The seat after the mover is asked
  // next because, when both others have played, it played first.
  int led = 0;
  if (IsPresent(ps.TalonLead)) led = ps.TalonLead.Suit;
  else if (IsPresent(ps.TrickCardOf(SeatAfter(mover)))) led = ps.TrickCardOf(SeatAfter(mover)).Suit;
  else if (IsPresent(ps.TrickCardOf(SeatBefore(mover)))) led = ps.TrickCardOf(SeatBefore(mover)).Suit;
  if (led == 0) return MarkAllCardsLegal(hand);
  if (MarkSuitLegal(hand, led)) return 1;
  // Codes outside 1 to 4 mean that there is no trump to be forced, so a mover who cannot follow
  // may play anything.
  if (trump >= 1 && trump <= 4 && MarkSuitLegal(hand, trump)) return 1;
  return MarkAllCardsLegal(hand);
}

}  // namespace zolvane::ai
