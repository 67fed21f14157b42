// The small vocabulary of card operations the whole AI shares: card lists,
// sorting, queries on a sorted hand, the trick rules and the legal marks.
// Hand queries answer with a slot number (0..11) or -1 for "none".
#pragma once

#include <array>

#include "ai/ai_state.h"

namespace zolvane::ai {

// Up to 8 cards of one suit in the order they would fall; round i of a suit
// is played with entry i of every list. Entries beyond Count read as none;
// adding a ninth card throws.
struct CardList {
  std::array<const AICard*, 8> Cards{};
  int Count = 0;

  void Push(const AICard* c) {
    if (Count >= 8) Fail("card list overflow");
    Cards[Count++] = c;
  }
  const AICard* At(int i) const { return i >= 0 && i < Count ? Cards[i] : nullptr; }
  // Rank code of entry i, 0 when there is none.
  int RankAt(int i) const {
    const AICard* c = At(i);
    return c ? c->Rank : 0;
  }
};

// Present cards first, suits ascending, ranks descending; slots without the
// present bit last. Dead cards (present, not live) sort among the others.
void SortHand(Hand& hand);
// Order 0 descending, anything else ascending; entries with flags 0 last.
void SortCardPointers(CardList& list, int order);

int HighestOfSuit(const Hand& hand, int suit);
int LowestOfSuit(const Hand& hand, int suit);
// The cheapest card of the card's suit that outranks it (scanned from slot 11 down).
int LowestCardAbove(const Hand& hand, const AICard& card);
// The highest card of the card's suit ranked below it (scanned from slot 0 up).
int HighestCardBelow(const Hand& hand, const AICard& card);
// The highest of the three hands' HighestCardBelow answers, or null.
const AICard* HighestCardBelowAnyHand(const PlayState& ps, const AICard& card);
bool HasSuit(const Hand& hand, int suit);
int CountSuitInHand(const Hand& hand, int suit);
// The first present slot holding the card (the live bit is not tested).
int FindCard(const Hand& hand, const AICard& card);
// Slot of a card pointer inside the hand, -1 when it points elsewhere.
int CardIndexInList(const Hand& hand, const AICard* card);

// One suit's holdings seen from a seat: index 0 the seat, 1 the seat after,
// 2 the seat before. First is the first present slot of the suit (which may
// hold a dead card), Count the in-hand cards of the run that starts there.
struct Holdings {
  std::array<int, 3> First{-1, -1, -1};
  std::array<int, 3> Count{};
  int Total = 0;
  std::array<int, 3> Seat{};
};
Holdings SuitHoldings(const PlayState& ps, int seat, int suit);
// The next n in-hand cards from firstSlot on; reverse turns a descending
// suit into an ascending one.
CardList CollectSuitCards(const Hand& hand, int firstSlot, int n, bool reverse);
// The in-hand cards of a suit of one seat, descending (ascending when asked).
CardList SuitCards(const PlayState& ps, int seat, int suit, bool ascending);

// a played before b: +1 when a holds the trick against b, else -1.
int CardBeats(const AICard& a, const AICard& b, int trump);
// The seat that takes a complete trick led by leader.
int TrickTaker(const std::array<AICard, 3>& table, int trump, int leader);

void ClearLegalMarks(PlayState& ps);
int MarkAllCardsLegal(Hand& hand);
int MarkSuitLegal(Hand& hand, int suit);
// Marks the mover's legal cards: follow the led suit, else trump, else any.
int MarkMoverLegalCards(PlayState& ps, int trump);

}  // namespace zolvane::ai
