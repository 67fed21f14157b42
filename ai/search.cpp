// The look-ahead search and its static evaluation.
#include "ai/search.h"

#include <algorithm>
#include <array>
#include <bit>

#include "ai/cards.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

// A line holds at most depth + 1 tricks (a trick already begun at the root
// and depth more), so at most 3 * 10 + 2 cards; one position per card plus
// the root.
constexpr int kMaxLine = 3 * 10 + 3;

// What the walk keeps per position of the current line: the cards still in
// hand, the mover's legal slots, the card tried from it, and what playing
// that card changed (so that backing out can undo it).
struct Ply {
  uint32_t InHandKey = 0;  // one bit per card still in some hand (CardBit)
  uint16_t Legal = 0;      // the mover's legal slots, one bit each
  // 1-based slot of the card tried from this position; -1 when the mover
  // played its first legal card because its rules named none.
  int32_t Tried = 0;
  uint8_t Mover = 0;
  int8_t Slot = -1;
  std::array<AICard, 3> Table{};
};

bool IsTrumpSuit(int trump) { return trump >= 1 && trump <= 4; }

// The slots of each hand, as masks: which hold a card still in hand (kept up
// to date as cards are played and taken back), and which hold each suit.
struct HandMasks {
  std::array<uint16_t, 3> Live{};
  std::array<std::array<uint16_t, 5>, 3> Suit{};

  explicit HandMasks(const PlayState& ps) {
    for (int s = 0; s < 3; ++s)
      for (int i = 0; i < kSlots; ++i) {
        const AICard& c = ps.Hands[s][i];
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        if (InHand(c)) Live[s] = static_cast<uint16_t>(Live[s] | bit);
        if (IsPresent(c) && c.Suit >= 1 && c.Suit <= 4) Suit[s][c.Suit] = static_cast<uint16_t>(Suit[s][c.Suit] | bit);
      }
  }
  bool Playable(int seat, uint16_t legal, int slot) const { return ((Live[seat - 1] & legal) >> slot & 1) != 0; }
  int FirstPlayable(int seat, uint16_t legal) const {
    const unsigned m = Live[seat - 1] & legal;
    return m ? std::countr_zero(m) : -1;
  }
  uint16_t InHandOfSuit(int seat, int suit) const {
    return suit >= 1 && suit <= 4 ? static_cast<uint16_t>(Suit[seat - 1][suit] & Live[seat - 1]) : 0;
  }
};

uint16_t LegalMask(const Hand& hand) {
  uint16_t mask = 0;
  for (int i = 0; i < kSlots; ++i)
    if (hand[i].Flags & kLegal) mask = static_cast<uint16_t>(mask | (1u << i));
  return mask;
}

// Evaluations of one search, by the set of cards still in hand. Within one
// search no card changes hands, so that set fixes every suit row of e and the
// value is the same whichever order of tricks reached it. A generation stamp
// empties the table for each search without clearing it.
class EvaluationCache {
 public:
  void NewSearch() {
    if (++generation_ == 0) {
      slots_.fill(Slot{});
      generation_ = 1;
    }
  }
  // The value stored for key, or false.
  bool Find(uint32_t key, int32_t& value) const {
    const Slot& s = slots_[Index(key)];
    if (s.Generation != generation_ || s.Key != key) return false;
    value = s.Value;
    return true;
  }
  void Store(uint32_t key, int32_t value) { slots_[Index(key)] = Slot{key, value, generation_}; }

 private:
  struct Slot {
    uint32_t Key = 0;
    int32_t Value = 0;
    uint32_t Generation = 0;
  };
  static constexpr int kBits = 15;
  static size_t Index(uint32_t key) { return (key * 2654435761u) >> (32 - kBits); }
  std::array<Slot, size_t{1} << kBits> slots_{};
  uint32_t generation_ = 0;
};

uint32_t CardBit(const AICard& c) {
  return c.Suit >= 1 && c.Suit <= 4 && c.Rank >= 1 && c.Rank <= 8 ? uint32_t{1} << ((c.Suit - 1) * 8 + (c.Rank - 1))
                                                                  : 0;
}

uint32_t InHandKey(const PlayState& ps) {
  uint32_t key = 0;
  for (const Hand& h : ps.Hands)
    for (const AICard& c : h)
      if (InHand(c)) key |= CardBit(c);
  return key;
}

// Whether lower is the highest card below last over all hands, that is the
// same line as last. In hands sorted by suit and rank, a card is the highest below last exactly
// when no card in hand lies between them (and, with every card in one hand
// only as the import demands, that settles it). Other positions ask the
// hands.
bool TouchesLastTried(const PlayState& ps, uint32_t inHand, bool sortedUnique, const AICard& last,
                      const AICard& lower) {
  if (!sortedUnique) return HighestCardBelowAnyHand(ps, last) == &lower;
  if (lower.Suit != last.Suit || lower.Rank >= last.Rank) return false;
  const uint32_t lastBit = CardBit(last), lowerBit = CardBit(lower);
  const uint32_t between = (lastBit - 1) & ~((lowerBit << 1) - 1);
  return (inHand & between) == 0;
}

// Whether every card in hand stands in one hand only.
bool CardsUnique(const PlayState& ps) {
  uint32_t seen = 0;
  for (const Hand& h : ps.Hands)
    for (const AICard& c : h) {
      if (!InHand(c)) continue;
      const uint32_t bit = CardBit(c);
      if (bit == 0 || (seen & bit) != 0) return false;
      seen |= bit;
    }
  return true;
}

// The mover's legal slots as a mask, by the rule MarkMoverLegalCards marks
// them (follow the led suit, else trump, else any slot). Only the mover's
// marks are ever read in a search position, and later positions mark the
// same hand again, so the walk keeps them as a mask and writes no flags.
uint16_t MoverLegalMask(const PlayState& ps, const HandMasks& masks, int trump) {
  constexpr uint16_t kAll = (1u << kSlots) - 1;
  const int mover = CheckSeat(ps.Mover);
  int led = 0;
  if (IsPresent(ps.TalonLead))
    led = ps.TalonLead.Suit;
  else if (IsPresent(ps.TrickCardOf(SeatAfter(mover))))
    led = ps.TrickCardOf(SeatAfter(mover)).Suit;
  else if (IsPresent(ps.TrickCardOf(SeatBefore(mover))))
    led = ps.TrickCardOf(SeatBefore(mover)).Suit;
  if (led == 0) return kAll;
  if (uint16_t m = masks.InHandOfSuit(mover, led)) return m;
  if (IsTrumpSuit(trump))
    if (uint16_t m = masks.InHandOfSuit(mover, trump)) return m;
  return kAll;
}

// The hand queries e's rules ask, by slot (-1 none), two ways: through the
// shared card queries, and on the walk's slot masks for speed. Both scan the
// same slots in the same order, so they answer alike.
struct HandQueries {
  const PlayState& Ps;
  bool Has(int seat, int suit) const { return HasSuit(Ps.HandOf(seat), suit); }
  int Highest(int seat, int suit) const { return HighestOfSuit(Ps.HandOf(seat), suit); }
  int Lowest(int seat, int suit) const { return LowestOfSuit(Ps.HandOf(seat), suit); }
  int Above(int seat, const AICard& c) const { return LowestCardAbove(Ps.HandOf(seat), c); }
  int Below(int seat, const AICard& c) const { return HighestCardBelow(Ps.HandOf(seat), c); }
};

struct MaskQueries {
  const PlayState& Ps;
  const HandMasks& Masks;
  bool Has(int seat, int suit) const { return Masks.InHandOfSuit(seat, suit) != 0; }
  int Highest(int seat, int suit) const {
    const unsigned m = Masks.InHandOfSuit(seat, suit);
    return m ? std::countr_zero(m) : -1;
  }
  int Lowest(int seat, int suit) const {
    const unsigned m = Masks.InHandOfSuit(seat, suit);
    return m ? std::bit_width(m) - 1 : -1;
  }
  // From slot 11 down, the first card of the suit above c.
  int Above(int seat, const AICard& c) const {
    const Hand& h = Ps.HandOf(seat);
    for (unsigned m = Masks.InHandOfSuit(seat, c.Suit); m; m &= ~(1u << (std::bit_width(m) - 1))) {
      const int i = std::bit_width(m) - 1;
      if (h[i].Rank > c.Rank) return i;
    }
    return -1;
  }
  // From slot 0 up, the first card of the suit below c.
  int Below(int seat, const AICard& c) const {
    const Hand& h = Ps.HandOf(seat);
    for (unsigned m = Masks.InHandOfSuit(seat, c.Suit); m; m &= m - 1) {
      const int i = std::countr_zero(m);
      if (h[i].Rank < c.Rank) return i;
    }
    return -1;
  }
};

// e's answer once the card to beat, w, is known.
template <class Q>
int AnswerAgainst(const Q& q, int e, const AICard& w, int led, int trump, bool second) {
  const int lowTrump = IsTrumpSuit(trump) ? q.Lowest(e, trump) : -1;
  if (w.Suit == led) {
    if (q.Has(e, led)) {
      int c = q.Above(e, w);
      return c >= 0 ? c : q.Lowest(e, led);
    }
    return lowTrump;
  }
  // w is a ruff.
  if (q.Has(e, led)) return q.Lowest(e, led);
  if (!IsTrumpSuit(trump) || !q.Has(e, trump)) return -1;
  int over = q.Above(e, w);
  if (over >= 0) return over;
  if (second) {
    // Second hand under a predicted over-ruff keeps its top trump back.
    int top = q.Highest(e, trump);
    int below = q.Below(e, q.Ps.HandOf(e)[top]);
    return below >= 0 ? below : top;
  }
  return lowTrump;
}

template <class Q>
int SeatAnswer(const PlayState& node, const Q& q, int e, int trump) {
  const int after = SeatAfter(e), before = SeatBefore(e);
  const AICard& byAfter = node.TrickCardOf(after);
  const AICard& byBefore = node.TrickCardOf(before);
  if (IsPresent(byBefore) && !IsPresent(byAfter)) {
    // Second hand: the seat before led a; the card to beat is the best the
    // seat after can put over it.
    const AICard& a = byBefore;
    const int led = a.Suit;
    const Hand& next = node.HandOf(after);
    const AICard* w = &a;
    if (q.Has(after, led)) {
      const AICard& h = next[q.Highest(after, led)];
      if (CardBeats(a, h, trump) < 0) w = &h;
    } else if (IsTrumpSuit(trump) && q.Has(after, trump)) {
      const AICard& h = next[q.Highest(after, trump)];
      if (CardBeats(a, h, trump) < 0) w = &h;
    }
    return AnswerAgainst(q, e, *w, led, trump, true);
  }
  if (IsPresent(byAfter) && IsPresent(byBefore)) {
    // Third hand: the seat after led, the seat before followed.
    const int led = byAfter.Suit;
    const AICard& w = CardBeats(byAfter, byBefore, trump) > 0 ? byAfter : byBefore;
    return AnswerAgainst(q, e, w, led, trump, false);
  }
  return -1;
}

// The value of e's four rows (EvaluateTricks): the rounds e gives up before
// its winners, its trump balance and its weakest side suit when others lead.
int32_t ValueOfRows(const std::array<const SuitRow*, 5>& rows, int trump) {
  int losers = 1, surplus = 0, top = 0;
  for (int u = 1; u <= 4; ++u) {
    losers += rows[u]->LostBeforeLastWin;
    top += rows[u]->TopTricks;
  }
  if (IsTrumpSuit(trump)) {
    int own = rows[trump]->OwnCount;
    int opp = std::max<int>(rows[trump]->NextCount, rows[trump]->PrevCount);
    if (own < opp)
      losers += opp - own;
    else
      surplus = own - opp;
  }
  int minDuck = 8;
  for (int u = 1; u <= 4; ++u)
    if (u != trump) minDuck = std::min<int>(minDuck, rows[u]->DuckTricks);
  int32_t value = (12 - top) * 100;
  if (losers > surplus + minDuck) value += (losers - surplus - minDuck) * 50;
  return value;
}

// e's open row of one suit, by which cards of that suit are still in hand.
// No card changes hands inside a search, and in hands sorted by suit and
// rank a suit's row reads that suit's cards alone, so 256 rows per suit
// cover every position. Hands that are not so sorted are evaluated whole.
class SuitRowCache {
 public:
  void NewSearch() {
    if (++generation_ == 0) {
      for (auto& suit : stamps_) suit.fill(0);
      generation_ = 1;
    }
  }
  const SuitRow& Row(const PlayState& ps, int e, int suit, uint32_t inHand) {
    const uint32_t bits = (inHand >> ((suit - 1) * 8)) & 0xFF;
    SuitRow& row = rows_[suit - 1][bits];
    uint32_t& stamp = stamps_[suit - 1][bits];
    if (stamp != generation_) {
      SuitTricksOpen(ps, e, suit, row);
      stamp = generation_;
    }
    return row;
  }

 private:
  std::array<std::array<SuitRow, 256>, 4> rows_{};
  std::array<std::array<uint32_t, 256>, 4> stamps_{};
  uint32_t generation_ = 0;
};

// Whether every hand holds its present cards by suit ascending and rank
// descending, the order SortHand gives.
bool SortedBySuit(const PlayState& ps) {
  for (const Hand& h : ps.Hands) {
    const AICard* prev = nullptr;
    for (const AICard& c : h) {
      if (!IsPresent(c)) continue;
      if (prev && (c.Suit < prev->Suit || (c.Suit == prev->Suit && c.Rank >= prev->Rank))) return false;
      prev = &c;
    }
  }
  return true;
}

}  // namespace

int32_t EvaluateTricks(const PlayState& node, int e, int trump) {
  SuitRowSet rows = AnalyseSuitsOpen(node, e);
  std::array<const SuitRow*, 5> byS{nullptr, &rows[1], &rows[2], &rows[3], &rows[4]};
  return ValueOfRows(byS, trump);
}

int EvaluatedSeatAnswer(const PlayState& node, int e, int trump) {
  return SeatAnswer(node, HandQueries{node}, e, trump);
}

namespace {
thread_local SearchObserver gObserver = nullptr;
thread_local void* gObserverContext = nullptr;

const AICard* Walk(const PlayState& hands, int e, int trump, int depth, int* gain, int64_t nodeBudget,
                   SearchStats* stats);
}  // namespace

void ObserveSearches(SearchObserver observer, void* context) {
  gObserver = observer;
  gObserverContext = context;
}

const AICard* ChooseBySearch(const PlayState& hands, int e, int trump, int depth, int* gain) {
  return ChooseBySearchBounded(hands, e, trump, depth, gain, kSearchNodeBudget, nullptr);
}

const AICard* ChooseBySearchBounded(const PlayState& hands, int e, int trump, int depth, int* gain,
                                    int64_t nodeBudget, SearchStats* stats) {
  int g = 0;
  const AICard* answer = Walk(hands, e, trump, depth, &g, nodeBudget, stats);
  if (gain) *gain = g;
  if (gObserver) {
    const int slot = answer ? static_cast<int>(answer - hands.HandOf(hands.Mover).data()) : -1;
    gObserver(gObserverContext, hands, e, trump, depth, slot, g);
  }
  return answer;
}

namespace {

const AICard* Walk(const PlayState& hands, int e, int trump, int depth, int* gain, int64_t nodeBudget,
                   SearchStats* stats) {
  SearchStats local;
  SearchStats& st = stats ? *stats : local;
  st = SearchStats{};
  if (gain) *gain = 0;
  CheckSeat(e);
  depth = std::min(depth, 10 - hands.TrickNo);
  if (depth <= 0) return nullptr;

  // One working position, moved forward by playing a card and back by
  // undoing it; line[p] keeps what the position after p cards needs.
  PlayState ps = hands;
  std::array<Ply, kMaxLine> line{};
  line[0].InHandKey = InHandKey(ps);
  const int32_t base = EvaluateTricks(ps, e, trump);
  int32_t bestValue = 0;
  int bestSlot = -1;
  const int maxPlies = 3 * depth;
  // The tables are large enough to keep off the stack; one search runs at a
  // time on a thread (the library is never re-entered).
  static thread_local EvaluationCache cache;
  cache.NewSearch();
  static thread_local SuitRowCache suitRows;
  suitRows.NewSearch();
  // The shortcuts below hold for positions whose cards each stand in one
  // hand only (the import's rule); hands sorted by suit and rank allow more.
  const bool unique = CardsUnique(ps);
  const bool sortedUnique = unique && SortedBySuit(ps);

  // The root keeps whatever legal marks it came with, as the caller's state
  // has them, and adds the mover's.
  MarkMoverLegalCards(ps, trump);
  line[0].Legal = LegalMask(ps.HandOf(ps.Mover));
  HandMasks masks(ps);
  int plies = 0;
  int k = masks.FirstPlayable(ps.Mover, line[0].Legal) + 1;
  bool walking = k != 0;

  while (walking) {
    if (nodeBudget > 0 && st.Nodes >= nodeBudget) {
      st.Truncated = true;
      break;
    }
    if (plies + 1 >= kMaxLine) Fail("search line too long");
    Ply& cur = line[plies];
    cur.Tried = k;
    const int mover = ps.Mover;
    Hand& hand = ps.HandOf(mover);
    const int slot = k == -1 ? masks.FirstPlayable(mover, cur.Legal) : k - 1;
    if (slot < 0 || slot >= kSlots) break;
    // Play the card.
    cur.Mover = static_cast<uint8_t>(mover);
    cur.Slot = static_cast<int8_t>(slot);
    cur.Table = ps.TrickCards;
    ps.TrickCardOf(mover) = hand[slot];
    hand[slot].Flags &= ~kLive;
    masks.Live[mover - 1] = static_cast<uint16_t>(masks.Live[mover - 1] & ~(1u << slot));
    Ply& next = line[plies + 1];
    next.InHandKey = cur.InHandKey & ~CardBit(hand[slot]);
    ps.Mover = static_cast<uint8_t>(SeatAfter(mover));
    ++plies;
    ++st.Nodes;
    st.MaxPlies = std::max(st.MaxPlies, plies);

    bool backOut = false;
    if (IsPresent(ps.TrickCardOf(ps.Mover))) {
      const int winner = TrickTaker(ps.TrickCards, trump, ps.Mover);
      ps.Mover = static_cast<uint8_t>(winner);
      for (AICard& c : ps.TrickCards) c.Flags &= ~kPresent;
      if (winner == e) {
        backOut = true;
      } else {
        int32_t v;
        if (sortedUnique) {
          std::array<const SuitRow*, 5> rows{nullptr};
          for (int u = 1; u <= 4; ++u) rows[u] = &suitRows.Row(ps, e, u, next.InHandKey);
          v = ValueOfRows(rows, trump);
        } else if (!unique) {
          v = EvaluateTricks(ps, e, trump);
        } else if (!cache.Find(next.InHandKey, v)) {
          v = EvaluateTricks(ps, e, trump);
          cache.Store(next.InHandKey, v);
        }
        ++st.Evaluations;
        if (v >= bestValue) {
          // Equal values move the answer too: the last line found wins ties.
          bestValue = v;
          bestSlot = line[0].Tried - 1;
          ++st.BestUpdates;
        }
        if (plies >= maxPlies) {
          backOut = true;
        } else {
          next.Legal = MoverLegalMask(ps, masks, trump);
          k = masks.FirstPlayable(ps.Mover, next.Legal) + 1;
          if (k == 0) break;
        }
      }
    } else {
      next.Legal = MoverLegalMask(ps, masks, trump);
      if (ps.Mover != e) {
        k = masks.FirstPlayable(ps.Mover, next.Legal) + 1;
        if (k == 0) break;
      } else {
        const int answer = SeatAnswer(ps, MaskQueries{ps, masks}, e, trump);
        k = answer >= 0 ? answer + 1 : -1;
      }
    }
    if (!backOut) continue;

    // Back out to the nearest position with an untried card that is not
    // equivalent to the one tried before it. e never branches, nor does a
    // seat that played by the fall-back.
    walking = false;
    while (plies > 0) {
      --plies;
      Ply& par = line[plies];
      ps.HandOf(par.Mover)[par.Slot].Flags |= kLive;
      masks.Live[par.Mover - 1] = static_cast<uint16_t>(masks.Live[par.Mover - 1] | (1u << par.Slot));
      ps.TrickCards = par.Table;
      ps.Mover = par.Mover;
      if (par.Tried == -1 || par.Mover == e) continue;
      const Hand& h = ps.HandOf(par.Mover);
      int again = -1;
      for (int s = par.Tried; s < kSlots; ++s) {
        if (!masks.Playable(par.Mover, par.Legal, s)) continue;
        // Touching cards count once: the card right below the last one tried
        // (over all hands) gives the same line.
        if (TouchesLastTried(ps, par.InHandKey, sortedUnique, h[par.Tried - 1], h[s])) {
          par.Tried = s + 1;
          continue;
        }
        again = s;
        break;
      }
      if (again >= 0) {
        k = again + 1;
        walking = true;
        break;
      }
    }
  }

  if (bestSlot >= 0 && bestValue > base) {
    if (gain) *gain = (bestValue - base) / 100;
    return &hands.HandOf(hands.Mover)[bestSlot];
  }
  return nullptr;
}

}  // namespace

}  // namespace zolvane::ai
