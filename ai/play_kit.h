// The small working kit of the defenders', misère and all-pass card
// choosers: the mover's card words (highest, lowest, second-lowest, the
// cheapest card above and the highest card below another card), temporary
// live bits for cards on the table, the best-suit choice and the writing of
// the chosen card. Every query answers a slot of the mover's hand or -1.
#pragma once

#include <array>

#include "ai/cards.h"
#include "ai/choosers.h"
#include "ai/random.h"

namespace zolvane::ai::play {

// Suit scores, index 1..4 (0 unused).
using SuitScores = std::array<int32_t, 5>;

// The suit with the highest score; on equal scores the lower suit code.
inline int BestSuit(const SuitScores& b) {
  int best = 1;
  for (int s = 2; s <= 4; ++s)
    if (b[s] > b[best]) best = s;
  return best;
}

// a when it names a card, else b.
inline int Or(int a, int b) { return a >= 0 ? a : b; }

// Gives cards the live bit in their owners' hands for an analysis and takes
// it away again when the scope ends (or on Undo). Cards that are not found,
// or are live already, are left alone.
class LiveCards {
 public:
  explicit LiveCards(PlayState& ps) : ps_(ps) {}
  LiveCards(const LiveCards&) = delete;
  LiveCards& operator=(const LiveCards&) = delete;
  ~LiveCards() { Undo(); }

  void Add(int seat, const AICard& card) {
    if (!IsPresent(card) || count_ >= static_cast<int>(made_.size())) return;
    Hand& h = ps_.HandOf(seat);
    int slot = FindCard(h, card);
    if (slot < 0 || (h[slot].Flags & kLive)) return;
    h[slot].Flags |= kLive;
    made_[count_++] = &h[slot];
  }
  // The card a seat has put on the current trick.
  void AddTableCard(int seat) { Add(seat, ps_.TrickCardOf(seat)); }
  void Undo() {
    for (int i = 0; i < count_; ++i) made_[i]->Flags &= ~kLive;
    count_ = 0;
  }

 private:
  PlayState& ps_;
  std::array<AICard*, 4> made_{};
  int count_ = 0;
};

// The mover's view: its hand and the card words every chooser uses.
struct Mover {
  Call& call;
  AIState& st;
  int m;
  const Hand& H;
  int trump;  // 1..4, or 5: no trump (misère and all-pass play pass 5)

  Mover(Call& c, int trumpCode) : call(c), st(c.St), m(CheckSeat(c.St.Mover)), H(c.St.HandOf(m)), trump(trumpCode) {}

  bool TrumpGame() const { return trump >= 1 && trump <= 4; }
  bool Has(int suit) const { return suit >= 1 && suit <= 4 && HasSuit(H, suit); }
  int Count(int suit) const { return suit >= 1 && suit <= 4 ? CountSuitInHand(H, suit) : 0; }
  bool SeatHas(int seat, int suit) const { return suit >= 1 && suit <= 4 && HasSuit(st.HandOf(seat), suit); }
  int SeatCount(int seat, int suit) const {
    return suit >= 1 && suit <= 4 ? CountSuitInHand(st.HandOf(seat), suit) : 0;
  }
  bool SeatHasTrumps(int seat) const { return TrumpGame() && HasSuit(st.HandOf(seat), trump); }

  int Hi(int suit) const { return suit >= 1 && suit <= 4 ? HighestOfSuit(H, suit) : -1; }
  int Lo(int suit) const { return suit >= 1 && suit <= 4 ? LowestOfSuit(H, suit) : -1; }
  // The second-lowest card of the suit, or none.
  int Second(int suit) const {
    int lo = Lo(suit);
    return lo < 0 ? -1 : LowestCardAbove(H, H[lo]);
  }
  // The second-lowest, or the lowest when the mover holds one card only.
  int SecondOrLowest(int suit) const { return Or(Second(suit), Lo(suit)); }
  int HiTrump() const { return TrumpGame() ? Hi(trump) : -1; }
  int LoTrump() const { return TrumpGame() ? Lo(trump) : -1; }
  // The cheapest winner over x: the cheapest card of x's suit above x that
  // the mover may play now. Over a ruff or a discard while the mover must
  // follow the led suit (or must trump) there is none.
  int Above(const AICard& x) const {
    const int slot = LowestCardAbove(H, x);
    return slot >= 0 && (H[slot].Flags & kLegal) ? slot : -1;
  }
  // The highest card of x's suit below x.
  int Below(const AICard& x) const { return HighestCardBelow(H, x); }
  // Below(x), else the mover's highest of x's suit.
  int BelowElseHighest(const AICard& x) const { return Or(Below(x), Hi(x.Suit)); }
  int Rank(int slot) const { return slot >= 0 ? H[slot].Rank : 0; }
  const AICard& At(int slot) const { return H[slot]; }

  // Writes the card of the slot into EngineCards[0]. The card must be in
  // the mover's hand.
  void Play(int slot) {
    if (slot < 0 || slot >= kSlots || !InHand(H[slot])) Fail("chooser named no card of the hand");
    CardToText(H[slot], call.Rec.EngineCards[0]);
  }
  // The legal slot with the highest score (the earliest on ties).
  void PlayBest(const CardScores& scores) { Play(BestScoringSlot(H, scores)); }
};

// A seat's highest or lowest in-hand card of a suit, or null.
inline const AICard* HighestOf(const PlayState& ps, int seat, int suit) {
  int slot = HighestOfSuit(ps.HandOf(seat), suit);
  return slot >= 0 ? &ps.HandOf(seat)[slot] : nullptr;
}
inline const AICard* LowestOf(const PlayState& ps, int seat, int suit) {
  int slot = LowestOfSuit(ps.HandOf(seat), suit);
  return slot >= 0 ? &ps.HandOf(seat)[slot] : nullptr;
}

// The higher of two cards of one suit, either alone when the other is null.
inline const AICard* HigherOf(const AICard* a, const AICard* b) {
  if (!a) return b;
  if (!b) return a;
  return b->Rank > a->Rank ? b : a;
}

}  // namespace zolvane::ai::play
