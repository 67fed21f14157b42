// The look-ahead search and its static evaluation.
//
// The walk, step by step:
//   - The root: depth is cut to the tricks left; base is the root's value.
//     The first cards to try are the root mover's legal cards in slot order,
//     each but the first given up when it touches the card tried before it
//     (no card in any hand between them); a root mover that is e tries only
//     its first legal card.
//   - One card of a line, in four phases (FastSearch::Line, and the same
//     phases in WalkLineByLine):
//       1. play: the card leaves the mover's hand for the table and the next
//          seat is to move (PlayCard);
//       2. trick: when all three cards lie, the trick goes to its winner, who
//          moves next; a trick e takes ends the line, any other is judged
//          with EvaluateTricks;
//       3. on: while the line is shorter than the depth, every card the next
//          seat may try follows: e's one card by its rules, another seat's
//          legal cards in slot order less the touching ones (FastSearch's
//          Follow inside a trick, Lead between tricks);
//       4. take back: the card returns to the hand and the table and the
//          mover are as before (TakeBack).
//   - The answer: the greatest value judged, and the first card of the last
//     line that reached it, when it beats base; the gain in whole tricks.
//
// ChooseBySearch gets that answer from the greatest value of the lines below
// each first card, which is all the tie rule needs (the last first card with
// the greatest value wins). It asks the first cards from the last to the
// first and keeps the best value so far, starting from base: an earlier
// first card matters only with a greater value, so below it every value up
// to the best so far (the floor) counts for nothing. Below a first card the
// order of the lines does not matter, only their greatest value above the
// floor, so:
//   - between tricks, the greatest value of the lines below a position is
//     remembered by the position (the cards still in hand and the seat to
//     lead) and reused when another order of play reaches it;
//   - before the last trick of a line, a bound on every way that trick can
//     fall (ValueAndNextTrickBound, remembered by the position too) gives
//     the trick up when it cannot pass the floor.
// That search runs on positions whose hands are sorted by suit and rank
// with each card in one hand, as the library's own import makes them
// (Board). Other positions, and ChooseBySearchLineByLine, walk every line in
// the walk's order (Position, WalkLineByLine).
#include "ai/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "ai/cards.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

// A line holds at most depth + 1 tricks (a trick already begun at the root
// and depth more), so at most 3 * 10 + 2 cards.
constexpr int kMaxLine = 3 * 10 + 3;

// No trick judged (every value is positive).
constexpr int32_t kNone = -1;

bool IsTrumpSuit(int trump) { return trump >= 1 && trump <= 4; }

bool IsCard(const AICard& c) { return c.Suit >= 1 && c.Suit <= 4 && c.Rank >= 1 && c.Rank <= 8; }

uint32_t CardBit(const AICard& c) { return IsCard(c) ? uint32_t{1} << ((c.Suit - 1) * 8 + (c.Rank - 1)) : 0; }

uint16_t LegalMask(const Hand& hand) {
  uint16_t mask = 0;
  for (int i = 0; i < kSlots; ++i)
    if (hand[i].Flags & kLegal) mask = static_cast<uint16_t>(mask | (1u << i));
  return mask;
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

// ---- e's answer -------------------------------------------------------------
//
// e's rules ask a few questions of the hands and the table; the queries
// answer them by slot (-1 none) on a PlayState through the shared card
// queries (HandQueries) or the walk's slot masks (MaskQueries), and by card
// number on the fast search's board (Board::Queries). All scan the cards in
// slot order, so they answer alike.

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
    int below = q.Below(e, q.Card(e, top));
    return below >= 0 ? below : top;
  }
  return lowTrump;
}

template <class Q>
int SeatAnswer(const Q& q, int e, int trump) {
  const int after = SeatAfter(e), before = SeatBefore(e);
  const AICard* byAfter = q.Table(after);
  const AICard* byBefore = q.Table(before);
  if (byBefore && !byAfter) {
    // Second hand: the seat before led a; the card to beat is the best the
    // seat after can put over it.
    const AICard a = *byBefore;
    const int led = a.Suit;
    AICard w = a;
    if (q.Has(after, led)) {
      const AICard h = q.Card(after, q.Highest(after, led));
      if (q.Beats(a, h) < 0) w = h;
    } else if (IsTrumpSuit(trump) && q.Has(after, trump)) {
      const AICard h = q.Card(after, q.Highest(after, trump));
      if (q.Beats(a, h) < 0) w = h;
    }
    return AnswerAgainst(q, e, w, led, trump, true);
  }
  if (byAfter && byBefore) {
    // Third hand: the seat after led, the seat before followed.
    const int led = byAfter->Suit;
    const AICard w = q.Beats(*byAfter, *byBefore) > 0 ? *byAfter : *byBefore;
    return AnswerAgainst(q, e, w, led, trump, false);
  }
  return -1;
}

struct HandQueries {
  const PlayState& Ps;
  int Trump;
  int Beats(const AICard& a, const AICard& b) const { return CardBeats(a, b, Trump); }
  const AICard& Card(int seat, int slot) const { return Ps.HandOf(seat)[slot]; }
  const AICard* Table(int seat) const {
    const AICard& c = Ps.TrickCardOf(seat);
    return IsPresent(c) ? &c : nullptr;
  }
  bool Has(int seat, int suit) const { return HasSuit(Ps.HandOf(seat), suit); }
  int Highest(int seat, int suit) const { return HighestOfSuit(Ps.HandOf(seat), suit); }
  int Lowest(int seat, int suit) const { return LowestOfSuit(Ps.HandOf(seat), suit); }
  int Above(int seat, const AICard& c) const { return LowestCardAbove(Ps.HandOf(seat), c); }
  int Below(int seat, const AICard& c) const { return HighestCardBelow(Ps.HandOf(seat), c); }
};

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
  uint16_t Playable(int seat, uint16_t legal) const { return static_cast<uint16_t>(Live[seat - 1] & legal); }
  int FirstPlayable(int seat, uint16_t legal) const {
    const unsigned m = Playable(seat, legal);
    return m ? std::countr_zero(m) : -1;
  }
  uint16_t InHandOfSuit(int seat, int suit) const {
    return suit >= 1 && suit <= 4 ? static_cast<uint16_t>(Suit[seat - 1][suit] & Live[seat - 1]) : 0;
  }
};

struct MaskQueries {
  const PlayState& Ps;
  const HandMasks& Masks;
  int Trump;
  int Beats(const AICard& a, const AICard& b) const { return CardBeats(a, b, Trump); }
  const AICard& Card(int seat, int slot) const { return Ps.HandOf(seat)[slot]; }
  const AICard* Table(int seat) const {
    const AICard& c = Ps.TrickCardOf(seat);
    return IsPresent(c) ? &c : nullptr;
  }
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

// The mover's legal slots as a mask, by the rule MarkMoverLegalCards marks
// them (follow the led suit, else trump, else any slot). Only the mover's
// marks are ever read in a search position, and later positions mark the
// same hand again, so the walk keeps them as a mask and writes no flags.
uint16_t MoverLegalMask(const PlayState& ps, const HandMasks& masks, int trump) {
  constexpr uint16_t kAll = (1u << kSlots) - 1;
  const int mover = CheckSeat(ps.Mover);
  int led = 0;
  if (IsPresent(ps.TalonLead)) led = ps.TalonLead.Suit;
  else if (IsPresent(ps.TrickCardOf(SeatAfter(mover)))) led = ps.TrickCardOf(SeatAfter(mover)).Suit;
  else if (IsPresent(ps.TrickCardOf(SeatBefore(mover)))) led = ps.TrickCardOf(SeatBefore(mover)).Suit;
  if (led == 0) return kAll;
  if (uint16_t m = masks.InHandOfSuit(mover, led)) return m;
  if (IsTrumpSuit(trump))
    if (uint16_t m = masks.InHandOfSuit(mover, trump)) return m;
  return kAll;
}

// ---- Evaluation ---------------------------------------------------------------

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
    if (own < opp) losers += opp - own;
    else surplus = own - opp;
  }
  int minDuck = 8;
  for (int u = 1; u <= 4; ++u)
    if (u != trump) minDuck = std::min<int>(minDuck, rows[u]->DuckTricks);
  int32_t value = (12 - top) * 100;
  if (losers > surplus + minDuck) value += (losers - surplus - minDuck) * 50;
  return value;
}

// Values are small: at most (12 - 0) * 100 + (1 + 8 * 4 + 10) * 50 by the
// evaluation's terms, which the tables below rely on.
constexpr int32_t kMaxValue = 12 * 100 + (1 + 8 * 4 + 10) * 50;

// ---- Tables -----------------------------------------------------------------

// Values by suit and the cards of the suit in hand (eight bits, one per
// card of the suit), emptied for each search by a generation stamp.
template <class V>
class PerSuitCache {
 public:
  void NewSearch() {
    if (++generation_ == 0) {
      for (auto& suit : stamps_) suit.fill(0);
      generation_ = 1;
    }
  }
  // The value for the suit's cards in bits, or null when not known yet.
  V* Find(int suit, uint32_t bits) {
    return stamps_[suit - 1][bits] == generation_ ? &values_[suit - 1][bits] : nullptr;
  }
  V& Store(int suit, uint32_t bits) {
    stamps_[suit - 1][bits] = generation_;
    return values_[suit - 1][bits];
  }

 private:
  std::array<std::array<V, 256>, 4> values_{};
  std::array<std::array<uint32_t, 256>, 4> stamps_{};
  uint32_t generation_ = 0;
};

// For one suit and the cards of it in hand, and for each set of seats that
// give up a card of the suit to the next trick (bit 0 e, bit 1 the seat
// after e, bit 2 the seat before e), the worst of e's row values over every
// choice of their cards: the fewest top tricks, the most rounds lost before
// a win, the fewest duck tricks.
struct TrickExtremes {
  std::array<int8_t, 8> MinTop{}, MaxLost{}, MinDuck{};
};

// Trick extremes by holding (as for RowSums: they depend on nothing else),
// kept across searches in a fixed table of 2^12 entries of 32 bytes: a slot
// keeps the last holding worked out in it.
class ExtremesTable {
 public:
  // The extremes of the holding, or null when not known; Store makes room.
  const TrickExtremes* Find(uint32_t holding) const {
    const Slot& s = slots_[Index(holding)];
    return s.Key == holding + 1 ? &s.Value : nullptr;
  }
  TrickExtremes& Store(uint32_t holding) {
    Slot& s = slots_[Index(holding)];
    s.Key = holding + 1;
    return s.Value;
  }

 private:
  struct Slot {
    uint32_t Key = 0;  // holding + 1, 0 empty
    TrickExtremes Value;
  };
  static constexpr int kBits = 12;
  static size_t Index(uint32_t holding) { return (holding * 2654435761u) >> (32 - kBits); }
  std::array<Slot, size_t{1} << kBits> slots_{};
};

// e's row of one suit as the evaluation reads it (top tricks, rounds lost
// before a win, duck tricks), by who holds each of the suit's cards: two bits
// per card from the ace down, 0 nobody, 1 e, 2 the seat after e, 3 the seat
// before e. In hands sorted by suit and rank a suit's row reads that suit's
// cards alone and no other card changes it, so this is a function of the
// holding alone: one table of 65536 entries of 4 bytes serves every search,
// filled as holdings come up.
struct RowSums {
  int8_t Top = 0, Lost = 0, Duck = 0, Known = 0;
};

class RowSumTable {
 public:
  const RowSums& Of(uint32_t holding) {
    RowSums& s = sums_[holding];
    if (!s.Known) {
      PlayState ps;
      std::array<int, 4> used{};
      for (int r = 0; r < 8; ++r)
        if (const int seat = (holding >> (2 * r)) & 3) {
          AICard& c = ps.Hands[seat - 1][used[seat]++];
          c.Suit = 1;
          c.Rank = static_cast<uint8_t>(8 - r);
          c.Flags = kPresent | kLive;
        }
      SuitRow row;
      SuitTricksOpen(ps, 1, 1, row);  // e is seat 1; seat 2 is after it, seat 3 before
      s = RowSums{row.TopTricks, row.LostBeforeLastWin, row.DuckTricks, 1};
    }
    return s;
  }

 private:
  std::array<RowSums, 1 << 16> sums_{};
};

// Evaluations of the line-by-line walk by the slots still in hand, for
// hands not sorted by suit: a fixed table of 2^15 entries, a slot keeping the
// last key stored in it, emptied for each search by a generation stamp.
class EvaluationTable {
 public:
  void NewSearch() {
    if (++generation_ == 0) {
      slots_.fill(Slot{});
      generation_ = 1;
    }
  }
  bool Find(uint64_t key, int32_t& value) const {
    const Slot& s = slots_[Index(key)];
    if (s.Generation != generation_ || s.Key != key) return false;
    value = s.Value;
    return true;
  }
  void Store(uint64_t key, int32_t value) { slots_[Index(key)] = Slot{key, value, generation_}; }

 private:
  struct Slot {
    uint64_t Key = 0;
    int32_t Value = 0;
    uint32_t Generation = 0;
  };
  static constexpr int kBits = 15;
  static size_t Index(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)); }
  std::array<Slot, size_t{1} << kBits> slots_{};
  uint32_t generation_ = 0;
};

// The greatest value of the lines below positions between tricks, by the
// position (the cards in hand, 32 bits, and the seat to lead): either exact
// or a bound the true value does not pass. A fixed table of 2^16 entries of
// 8 bytes (512 KB), a slot keeping the last entry stored in it; the generation in
// each entry empties the table for each search, and the table is cleared
// once every 2^14 searches when the generation wraps.
class BelowTable {
 public:
  enum Kind : uint64_t { kExact = 1, kAtMost = 2 };
  void NewSearch() {
    generation_ = (generation_ + 1) & kGenerationMask;
    if (generation_ == 0) {
      slots_.fill(0);
      generation_ = 1;
    }
  }
  bool Find(uint64_t key, int32_t& value, Kind& kind) const {
    const uint64_t s = slots_[Index(key)];
    if ((s & kKeyMask) != key || (s >> 50) != generation_ || ((s >> 34) & 3) == 0) return false;
    kind = static_cast<Kind>((s >> 34) & 3);
    value = static_cast<int32_t>((s >> 36) & 0x3FFF);
    return true;
  }
  void Prefetch(uint64_t key) const { __builtin_prefetch(&slots_[Index(key)]); }
  void Store(uint64_t key, int32_t value, Kind kind) {
    slots_[Index(key)] = key | uint64_t{kind} << 34 | static_cast<uint64_t>(value) << 36 | generation_ << 50;
  }

 private:
  static constexpr uint64_t kKeyMask = (uint64_t{1} << 34) - 1;
  static constexpr uint64_t kGenerationMask = (1u << 14) - 1;
  static constexpr int kBits = 16;
  static size_t Index(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)); }
  std::array<uint64_t, size_t{1} << kBits> slots_{};
  uint64_t generation_ = 0;
};
static_assert(kMaxValue < 0x4000);

// The value and the next-trick bound of positions before the last trick of
// a line, by the position as the table above keys it: a small table of 2^12
// entries of 16 bytes (64 KB) that stays close at hand, a slot keeping the
// last entry stored in it, emptied for each search by a generation stamp.
class LastTrickTable {
 public:
  void NewSearch() {
    if (++generation_ == 0) {
      slots_.fill(Slot{});
      generation_ = 1;
    }
  }
  bool Find(uint64_t key, int32_t& value, int32_t& bound) const {
    const Slot& s = slots_[Index(key)];
    if (s.Generation != generation_ || s.Key != key) return false;
    value = s.Value;
    bound = s.Bound;
    return true;
  }
  void Store(uint64_t key, int32_t value, int32_t bound) {
    slots_[Index(key)] = Slot{key, static_cast<int16_t>(value), static_cast<int16_t>(bound), generation_};
  }

 private:
  struct Slot {
    uint64_t Key = 0;
    int16_t Value = 0, Bound = 0;
    uint32_t Generation = 0;
  };
  static_assert(sizeof(Slot) == 16);
  static constexpr int kBits = 12;
  static size_t Index(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)); }
  std::array<Slot, size_t{1} << kBits> slots_{};
  uint32_t generation_ = 0;
};

// The tables of one thread's searches, made at its first search and reused
// by every later one, whatever the position: about 1.5 MB in all (the
// position table 0.5 MB, the evaluations of the line-by-line walk 0.5 MB, the
// row sums 0.25 MB, the trick extremes 0.13 MB, the last tricks 64 KB, the
// line-by-line walk's suit rows 30 KB).
struct SearchTables {
  PerSuitCache<SuitRow> SuitRows;  // the line-by-line walk's, by rank bits
  RowSumTable RowSums;             // the fast search's, by holding
  ExtremesTable Extremes;
  EvaluationTable Evaluations;
  BelowTable Below;
  LastTrickTable LastTricks;
};

SearchTables& Tables() {
  static thread_local std::unique_ptr<SearchTables> tables;
  if (!tables) tables = std::make_unique<SearchTables>();
  return *tables;
}

// ---- The walk line by line --------------------------------------------------

// The working position of the line-by-line walk: the root copied once, then
// moved on by playing a card and back by taking it back. Per card of the
// current line it keeps what taking the card back needs.
class Position {
 public:
  Position(const PlayState& root, int e, int trump, SearchTables& tables, SearchStats& stats)
      : Ps(root), e_(e), trump_(trump), masks_(Ps), tables_(tables), stats_(stats) {
    for (int s = 0; s < 3; ++s) live_ |= uint64_t{masks_.Live[s]} << (12 * s);
    for (const Hand& h : Ps.Hands)
      for (const AICard& c : h)
        if (InHand(c)) inHand_ |= CardBit(c);
    sortedUnique_ = CardsUnique(Ps) && SortedBySuit(Ps);
    // The root keeps whatever legal marks it came with, as the caller's
    // state has them, and adds the mover's.
    MarkMoverLegalCards(Ps, trump);
    rootLegal_ = LegalMask(Ps.HandOf(Ps.Mover));
    tables_.SuitRows.NewSearch();
    tables_.Evaluations.NewSearch();
  }

  PlayState Ps;
  int Plies = 0;

  // The legal slots of the seat to move.
  uint16_t Legal() const { return Plies == 0 ? rootLegal_ : MoverLegalMask(Ps, masks_, trump_); }
  int FirstPlayable(uint16_t legal) const { return masks_.FirstPlayable(Ps.Mover, legal); }
  uint16_t Playable(uint16_t legal) const { return masks_.Playable(Ps.Mover, legal); }
  // e's card by its rules, -1 when they name none.
  int EAnswer() const { return SeatAnswer(MaskQueries{Ps, masks_, trump_}, e_, trump_); }

  // Whether the mover's card at slot touches its card at last: it is the
  // highest card below it over all hands. In hands sorted by suit and rank,
  // with each card in one hand only, that is when no card in hand lies
  // between them; other positions ask the hands.
  bool Touches(int last, int slot) const {
    const Hand& h = Ps.HandOf(Ps.Mover);
    const AICard &hi = h[last], &lo = h[slot];
    if (!sortedUnique_) return HighestCardBelowAnyHand(Ps, hi) == &lo;
    if (lo.Suit != hi.Suit || lo.Rank >= hi.Rank) return false;
    const uint32_t between = (CardBit(hi) - 1) & ~((CardBit(lo) << 1) - 1);
    return (inHand_ & between) == 0;
  }

  // Phase 1 of a card: the mover's card at slot goes to the table and the
  // next seat is to move. When that completes the trick, phase 2 begins: the
  // trick's winner moves next and the table is cleared. Answers the winner,
  // or 0 while the trick is open.
  int PlayCard(int slot) {
    if (Plies + 1 >= kMaxLine) Fail("search line too long");
    const int mover = Ps.Mover;
    Undo& u = undo_[Plies];
    u.Mover = static_cast<uint8_t>(mover);
    u.Slot = static_cast<int8_t>(slot);
    u.Table = Ps.TrickCards;
    AICard& card = Ps.HandOf(mover)[slot];
    Ps.TrickCardOf(mover) = card;
    card.Flags &= ~kLive;
    masks_.Live[mover - 1] = static_cast<uint16_t>(masks_.Live[mover - 1] & ~(1u << slot));
    live_ &= ~(uint64_t{1} << (12 * (mover - 1) + slot));
    inHand_ &= ~CardBit(card);
    Ps.Mover = static_cast<uint8_t>(SeatAfter(mover));
    ++Plies;
    ++stats_.Nodes;
    stats_.MaxPlies = std::max(stats_.MaxPlies, Plies);
    if (!IsPresent(Ps.TrickCardOf(Ps.Mover))) return 0;
    const int winner = TrickTaker(Ps.TrickCards, trump_, Ps.Mover);
    Ps.Mover = static_cast<uint8_t>(winner);
    for (AICard& c : Ps.TrickCards) c.Flags &= ~kPresent;
    return winner;
  }

  // Phase 4: the last card played goes back to its hand; the table and the
  // mover are as they were before it.
  void TakeBack() {
    --Plies;
    const Undo& u = undo_[Plies];
    AICard& card = Ps.HandOf(u.Mover)[u.Slot];
    card.Flags |= kLive;
    masks_.Live[u.Mover - 1] = static_cast<uint16_t>(masks_.Live[u.Mover - 1] | (1u << u.Slot));
    live_ |= uint64_t{1} << (12 * (u.Mover - 1) + u.Slot);
    inHand_ |= CardBit(card);
    Ps.TrickCards = u.Table;
    Ps.Mover = u.Mover;
  }

  // EvaluateTricks of the position. In sorted hands a suit's row reads that
  // suit's cards alone, so rows are remembered by the suit's cards in hand;
  // other hands are remembered whole, by the slots in hand.
  int32_t Evaluate() {
    ++stats_.Evaluations;
    if (sortedUnique_) {
      std::array<const SuitRow*, 5> rows{nullptr};
      for (int u = 1; u <= 4; ++u) {
        const uint32_t bits = (inHand_ >> ((u - 1) * 8)) & 0xFF;
        SuitRow* row = tables_.SuitRows.Find(u, bits);
        if (!row) {
          row = &tables_.SuitRows.Store(u, bits);
          SuitTricksOpen(Ps, e_, u, *row);
        }
        rows[u] = row;
      }
      return ValueOfRows(rows, trump_);
    }
    int32_t v;
    if (!tables_.Evaluations.Find(live_, v)) {
      v = EvaluateTricks(Ps, e_, trump_);
      tables_.Evaluations.Store(live_, v);
    }
    return v;
  }

 private:
  struct Undo {
    std::array<AICard, 3> Table;
    uint8_t Mover;
    int8_t Slot;
  };
  int e_, trump_;
  HandMasks masks_;
  SearchTables& tables_;
  SearchStats& stats_;
  uint64_t live_ = 0;    // one bit per hand slot still in hand: seat s slot i at 12 (s - 1) + i
  uint32_t inHand_ = 0;  // one bit per card still in hand (CardBit)
  bool sortedUnique_ = false;
  uint16_t rootLegal_ = 0;
  std::array<Undo, kMaxLine> undo_{};
};

// The walk line by line, as the steps of the look-ahead state it: expand a
// position by a card, back out to the nearest position with a card left to
// try. Answers the root mover's slot or -1.
int WalkLineByLine(Position& pos, int e, int maxPlies, int32_t base, int* gain) {
  struct Step {
    uint16_t Legal = 0;
    int32_t Tried = 0;  // 1-based slot last tried; -1: e played its first legal card
  };
  std::array<Step, kMaxLine> line{};
  int32_t bestValue = 0;
  int bestSlot = -1;
  line[0].Legal = pos.Legal();
  int k = pos.FirstPlayable(line[0].Legal) + 1;
  bool walking = k != 0;
  while (walking) {
    // Expand the current position by the card k names.
    Step& cur = line[pos.Plies];
    cur.Tried = k;
    const int slot = k == -1 ? pos.FirstPlayable(cur.Legal) : k - 1;
    if (slot < 0 || slot >= kSlots) break;
    const int winner = pos.PlayCard(slot);  // 1. play
    Step& next = line[pos.Plies];
    bool backOut = false;
    if (winner != 0) {
      if (winner == e) {
        backOut = true;
      } else {
        const int32_t v = pos.Evaluate();  // 2. a trick against e
        if (v >= bestValue) {
          // Equal values move the answer too: the last line found wins ties.
          bestValue = v;
          bestSlot = line[0].Tried - 1;
        }
        if (pos.Plies >= maxPlies) {
          backOut = true;
        } else {
          next.Legal = pos.Legal();  // 3. on
          k = pos.FirstPlayable(next.Legal) + 1;
          if (k == 0) break;
        }
      }
    } else {
      next.Legal = pos.Legal();  // 3. on
      if (pos.Ps.Mover != e) {
        k = pos.FirstPlayable(next.Legal) + 1;
        if (k == 0) break;
      } else {
        const int answer = pos.EAnswer();
        k = answer >= 0 ? answer + 1 : -1;
      }
    }
    if (!backOut) continue;

    // Back out to the nearest position with an untried card that does not
    // touch the one tried before it. e never branches, nor does a seat that
    // played by the fall-back.
    walking = false;
    while (pos.Plies > 0) {
      pos.TakeBack();  // 4. take back
      Step& par = line[pos.Plies];
      if (par.Tried == -1 || pos.Ps.Mover == e) continue;
      const unsigned untried = pos.Playable(par.Legal) & ~((1u << par.Tried) - 1);
      int again = -1;
      for (unsigned m = untried; m; m &= m - 1) {
        const int s = std::countr_zero(m);
        if (pos.Touches(par.Tried - 1, s)) {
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
    *gain = (bestValue - base) / 100;
    return bestSlot;
  }
  return -1;
}

// ---- The fast search --------------------------------------------------------

// Cards of the fast search by number: suit by suit, each suit from its
// highest card down, which is the order of the slots of a hand sorted by
// suit and rank. A hand is a set of numbers (32 bits) whose lowest number is
// its first slot.
int CardNumber(const AICard& c) { return (c.Suit - 1) * 8 + (8 - c.Rank); }
int SuitOfNumber(int n) { return n / 8 + 1; }
AICard CardOfNumber(int n) {
  AICard c;
  c.Suit = static_cast<uint8_t>(n / 8 + 1);
  c.Rank = static_cast<uint8_t>(8 - n % 8);
  c.Flags = kPresent;
  return c;
}
constexpr uint32_t SuitSet(int u) { return 0xFFu << (8 * (u - 1)); }
// The first card of a set in slot order, and the last.
int FirstOf(uint32_t set) { return std::countr_zero(set); }
int LastOf(uint32_t set) { return 31 - std::countl_zero(set); }

// Whether the search may skip lines: at most ten tricks deep (a line then
// fits the board's take-back record), the hands are sorted by suit and rank,
// every card in hand stands in one hand, every card on the table is a card,
// the cards on the table are those of the seats before the mover, and no
// hand can run out of cards within the depth (the walk would stop there,
// and where it stops depends on the order of the lines).
bool FastSearchApplies(const PlayState& ps, int depth) {
  if (depth > 10 || !CardsUnique(ps) || !SortedBySuit(ps)) return false;
  for (const AICard& c : ps.TrickCards)
    if (IsPresent(c) && !IsCard(c)) return false;
  const int mover = ps.Mover;
  if (IsPresent(ps.TrickCardOf(mover))) return false;
  if (IsPresent(ps.TrickCardOf(SeatAfter(mover))) && !IsPresent(ps.TrickCardOf(SeatBefore(mover)))) return false;
  int onTable = 0;
  for (const AICard& c : ps.TrickCards) onTable += IsPresent(c) ? 1 : 0;
  for (int s = 1; s <= 3; ++s) {
    int held = 0;
    for (const AICard& c : ps.HandOf(s)) held += InHand(c) ? 1 : 0;
    // With a trick begun, the seats still to play to it play once more.
    const int plays = depth + (onTable > 0 && !IsPresent(ps.TrickCardOf(s)) ? 1 : 0);
    if (held < plays) return false;
  }
  return true;
}

// The position of the fast search: each hand and the table as card numbers,
// moved on by playing a card and back by taking it back.
class Board {
 public:
  Board(const PlayState& root, int e, int trump, SearchTables& tables, SearchStats& stats)
      : e_(e), trump_(trump), tables_(tables), stats_(stats) {
    for (int s = 1; s <= 3; ++s) {
      const uint32_t code = s == e ? 1 : s == SeatAfter(e) ? 2 : 3;
      for (const AICard& c : root.HandOf(s)) {
        if (!InHand(c)) continue;
        const int n = CardNumber(c);
        hand_[s] |= uint32_t{1} << n;
        holder_[n] = static_cast<uint8_t>(code);
        holding_[c.Suit] |= code << (2 * (n % 8));
        ++count_[s][c.Suit];
      }
    }
    all_ = hand_[1] | hand_[2] | hand_[3];
    for (int s = 1; s <= 3; ++s)
      if (IsPresent(root.TrickCardOf(s))) SetTable(s, CardNumber(root.TrickCardOf(s)));
    talonLed_ = IsPresent(root.TalonLead) ? root.TalonLead.Suit : 0;
    mover_ = root.Mover;
    tables_.Below.NewSearch();
    tables_.LastTricks.NewSearch();
  }

  int Plies = 0;
  int Mover() const { return mover_; }
  bool TrickOpen() const { return table_ != 0; }
  // The card seat has on the table, -1 none.
  int TableCard(int seat) const { return static_cast<int>((table_ >> (8 * seat)) & 0xFF) - 1; }

  // The mover's cards it may play: the led suit, else trumps, else any.
  uint32_t Legal() const {
    const uint32_t h = hand_[mover_];
    int led = talonLed_;
    if (!led) {
      const int a = TableCard(SeatAfter(mover_)), b = TableCard(SeatBefore(mover_));
      led = a >= 0 ? SuitOfNumber(a) : b >= 0 ? SuitOfNumber(b) : 0;
    }
    if (!led) return h;
    if (const uint32_t m = h & SuitSet(led)) return m;
    if (IsTrumpSuit(trump_))
      if (const uint32_t m = h & SuitSet(trump_)) return m;
    return h;
  }

  // e's card by its rules, -1 when they name none.
  int EAnswer() const { return SeatAnswer(Queries{*this}, e_, trump_); }

  // Whether card lo touches card hi of the same suit: no card in any hand
  // lies between them.
  bool Touches(int hi, int lo) const {
    if (SuitOfNumber(hi) != SuitOfNumber(lo) || lo <= hi) return false;
    const uint32_t between = ((uint32_t{1} << lo) - 1) & ~((uint32_t{2} << hi) - 1);
    return (all_ & between) == 0;
  }

  // Phase 1 and 2 of a card: the mover's card goes to the table and the
  // next seat is to move; when that completes the trick, its winner moves
  // next and the table is cleared. Answers the winner, or 0 while the trick
  // is open.
  int PlayCard(int card) {
    Undo& u = undo_[Plies];
    u.Mover = static_cast<int8_t>(mover_);
    u.Card = static_cast<int8_t>(card);
    u.Table = table_;
    const uint32_t bit = uint32_t{1} << card;
    const int suit = SuitOfNumber(card);
    hand_[mover_] &= ~bit;
    all_ &= ~bit;
    --count_[mover_][suit];
    holding_[suit] &= ~(3u << (2 * (card % 8)));
    SetTable(mover_, card);
    mover_ = SeatAfter(mover_);
    ++Plies;
    ++stats_.Nodes;
    if (TableCard(mover_) < 0) return 0;
    const int leader = mover_, next = SeatAfter(leader), prev = SeatBefore(leader);
    const int a = TableCard(leader), n = TableCard(next), p = TableCard(prev);
    int winner;
    if (Beats(a, n)) winner = Beats(a, p) ? leader : prev;
    else winner = Beats(n, p) ? next : prev;
    mover_ = winner;
    table_ = 0;
    return winner;
  }

  // Phase 4: the last card played goes back to its hand; the table and the
  // mover are as they were before it.
  void TakeBack() {
    --Plies;
    const Undo& u = undo_[Plies];
    const uint32_t bit = uint32_t{1} << u.Card;
    const int suit = SuitOfNumber(u.Card);
    hand_[u.Mover] |= bit;
    all_ |= bit;
    ++count_[u.Mover][suit];
    holding_[suit] |= uint32_t{holder_[u.Card]} << (2 * (u.Card % 8));
    table_ = u.Table;
    mover_ = u.Mover;
  }

  // EvaluateTricks of the position, from e's suit rows by the cards of each
  // suit in hand.
  int32_t Evaluate() {
    ++stats_.Evaluations;
    int top = 0, lost = 0, minDuck = 8;
    for (int u = 1; u <= 4; ++u) {
      const RowSums& r = tables_.RowSums.Of(holding_[u]);
      top += r.Top;
      lost += r.Lost;
      if (u != trump_) minDuck = std::min<int>(minDuck, r.Duck);
    }
    return Value(top, lost, minDuck, TrumpBalance(0));
  }

  // For a position between tricks: its value, and an upper bound on the
  // value of every position one trick on. The trick takes one card from
  // each seat, of a suit the rules allow it (the led suit, else a trump,
  // else any); for each way the three cards can fall into suits, every
  // suit's row is taken at its worst over the cards that way takes out of
  // it (TrickExtremes), and the evaluation's terms are added up from those.
  // The position's own value comes from the same rows (the sets with no
  // card given up). Both are remembered by the position.
  void ValueAndNextTrickBound(int32_t& value, int32_t& bound) {
    ++stats_.Evaluations;
    const uint64_t key = Key();
    if (tables_.LastTricks.Find(key, value, bound)) return;
    std::array<const TrickExtremes*, 5> ext{};
    int top0 = 0, lost0 = 0, duck0 = 8;
    for (int u = 1; u <= 4; ++u) {
      const TrickExtremes& x = *(ext[u] = &Extremes(u));
      top0 += x.MinTop[0];
      lost0 += x.MaxLost[0];
      if (u != trump_) duck0 = std::min<int>(duck0, x.MinDuck[0]);
    }
    value = Value(top0, lost0, duck0, TrumpBalance(0));
    bound = 0;
    const bool trumps = IsTrumpSuit(trump_);
    const int s0 = mover_, s1 = SeatAfter(s0), s2 = SeatAfter(s1);
    auto allowed = [&](int seat, int led) {
      if (led && count_[seat][led]) return 1u << led;
      if (led && trumps && count_[seat][trump_]) return 1u << trump_;
      unsigned any = 0;
      for (int u = 1; u <= 4; ++u)
        if (count_[seat][u]) any |= 1u << u;
      return any;
    };
    const int after = SeatAfter(e_);
    auto bit = [&](int seat) { return seat == e_ ? 1 : seat == after ? 2 : 4; };
    const int b0 = bit(s0), b1 = bit(s1), b2 = bit(s2);
    for (unsigned m0 = allowed(s0, talonLed_); m0; m0 &= m0 - 1) {
      const int u0 = std::countr_zero(m0);
      const int led = talonLed_ ? talonLed_ : u0;
      for (unsigned m1 = allowed(s1, led); m1; m1 &= m1 - 1) {
        const int u1 = std::countr_zero(m1);
        for (unsigned m2 = allowed(s2, led); m2; m2 &= m2 - 1) {
          const int u2 = std::countr_zero(m2);
          std::array<int, 5> pattern{};
          pattern[u0] |= b0;
          pattern[u1] |= b1;
          pattern[u2] |= b2;
          int top = top0, lost = lost0, minDuck = 8;
          for (int u = 1; u <= 4; ++u) {
            const TrickExtremes& x = *ext[u];
            const int p = pattern[u];
            top += x.MinTop[p] - x.MinTop[0];
            lost += x.MaxLost[p] - x.MaxLost[0];
            if (u != trump_) minDuck = std::min<int>(minDuck, x.MinDuck[p]);
          }
          bound = std::max(bound, Value(top, lost, minDuck, trumps ? TrumpBalance(pattern[trump_]) : 0));
        }
      }
    }
    tables_.LastTricks.Store(key, value, bound);
  }

  // The position between tricks as a key: the cards in hand and the seat to
  // lead. Within one search that fixes everything the lines below depend on
  // (the number of cards played too).
  uint64_t Key() const { return all_ | uint64_t{static_cast<uint32_t>(mover_)} << 32; }

 private:
  // e's rules' questions, by card number.
  struct Queries {
    const Board& B;
    int Beats(const AICard& a, const AICard& b) const {
      if (a.Suit == b.Suit) return a.Rank > b.Rank ? 1 : -1;
      return a.Suit == B.trump_ ? 1 : b.Suit == B.trump_ ? -1 : 1;
    }
    AICard Card(int, int n) const { return CardOfNumber(n); }
    const AICard* Table(int seat) const {
      const int n = B.TableCard(seat);
      if (n < 0) return nullptr;
      cards_[seat] = CardOfNumber(n);
      return &cards_[seat];
    }
    uint32_t Of(int seat, int suit) const { return suit >= 1 && suit <= 4 ? B.hand_[seat] & SuitSet(suit) : 0; }
    bool Has(int seat, int suit) const { return Of(seat, suit) != 0; }
    int Highest(int seat, int suit) const {
      const uint32_t m = Of(seat, suit);
      return m ? FirstOf(m) : -1;
    }
    int Lowest(int seat, int suit) const {
      const uint32_t m = Of(seat, suit);
      return m ? LastOf(m) : -1;
    }
    // The cheapest card of c's suit above c, the highest below it.
    int Above(int seat, const AICard& c) const {
      const uint32_t m = Of(seat, c.Suit) & ((uint32_t{1} << CardNumber(c)) - 1);
      return m ? LastOf(m) : -1;
    }
    int Below(int seat, const AICard& c) const {
      const uint32_t m = Of(seat, c.Suit) & ~((uint32_t{2} << CardNumber(c)) - 1);
      return m ? FirstOf(m) : -1;
    }
    mutable std::array<AICard, 4> cards_{};
  };

  uint32_t SuitBits(int u) const { return (all_ >> (8 * (u - 1))) & 0xFF; }

  // Whether card a, played before card b, beats it.
  bool Beats(int a, int b) const {
    const int sa = SuitOfNumber(a), sb = SuitOfNumber(b);
    if (sa == sb) return a < b;
    return sa == trump_ || sb != trump_;
  }

  // The evaluation from its terms: e's top tricks, its rounds lost before a
  // win, the fewest duck tricks of a side suit and the trump balance (the
  // larger trump holding against e less e's own).
  static int32_t Value(int top, int lost, int minDuck, int balance) {
    int32_t v = (12 - top) * 100;
    const int over = 1 + lost + balance - minDuck;
    if (over > 0) v += over * 50;
    return v;
  }
  // The trump balance with the seats in p (TrickExtremes' bits) one trump
  // short; 0 in no trump.
  int TrumpBalance(int p) const {
    if (!IsTrumpSuit(trump_)) return 0;
    const int own = count_[e_][trump_] - (p & 1);
    const int opp =
        std::max(count_[SeatAfter(e_)][trump_] - (p >> 1 & 1), count_[SeatBefore(e_)][trump_] - (p >> 2 & 1));
    return opp - own;
  }

  // The trick extremes of suit u as its cards stand now.
  const TrickExtremes& Extremes(int u) {
    const uint32_t holding = holding_[u];
    if (const TrickExtremes* known = tables_.Extremes.Find(holding)) return *known;
    // Each seat's cards of the suit as holding bits: e, after, before.
    std::array<uint32_t, 3> held{};
    for (int r = 0; r < 8; ++r)
      if (const uint32_t code = (holding >> (2 * r)) & 3) held[code - 1] |= 3u << (2 * r);
    TrickExtremes x;
    for (int p = 0; p < 8; ++p) {
      int minTop = 127, maxLost = -128, minDuck = 127;
      // Every choice of one card of each seat in p (none for the others).
      auto choices = [&](int k) { return p >> k & 1 ? held[k] : 3u << 30; };
      for (uint32_t a = choices(0); a; a &= a - 1, a &= a - 1)
        for (uint32_t b = choices(1); b; b &= b - 1, b &= b - 1)
          for (uint32_t c = choices(2); c; c &= c - 1, c &= c - 1) {
            const uint32_t out = ((a & -a) | (b & -b) | (c & -c)) * 3 & 0xFFFF;
            const RowSums& r = tables_.RowSums.Of(holding & ~out);
            minTop = std::min<int>(minTop, r.Top);
            maxLost = std::max<int>(maxLost, r.Lost);
            minDuck = std::min<int>(minDuck, r.Duck);
          }
      // A seat in p without a card of the suit leaves no choice: that way
      // cannot happen, and its extremes are never read.
      if (minTop == 127) continue;
      x.MinTop[p] = static_cast<int8_t>(minTop);
      x.MaxLost[p] = static_cast<int8_t>(maxLost);
      x.MinDuck[p] = static_cast<int8_t>(minDuck);
    }
    TrickExtremes& stored = tables_.Extremes.Store(holding);
    stored = x;
    return stored;
  }

  void SetTable(int seat, int card) {
    table_ = (table_ & ~(0xFFu << (8 * seat))) | static_cast<uint32_t>(card + 1) << (8 * seat);
  }

  struct Undo {
    uint32_t Table;
    int8_t Mover;
    int8_t Card;
  };
  int e_, trump_;
  SearchTables& tables_;
  SearchStats& stats_;
  std::array<uint32_t, 4> hand_{};             // [seat] cards in hand
  uint32_t all_ = 0;                           // cards in any hand
  std::array<std::array<int, 5>, 4> count_{};  // [seat][suit] cards in hand
  std::array<uint32_t, 5> holding_{};          // [suit] who holds its cards (RowSums)
  std::array<uint8_t, 32> holder_{};           // each card's holder code
  uint32_t table_ = 0;                         // byte s: seat s's card on the table + 1, 0 none
  int talonLed_ = 0;
  int mover_ = 0;
  std::array<Undo, kMaxLine> undo_{};
};

// The greatest values of the lines below positions, when they exceed a
// floor: what is known to stay at or below the floor cannot move the
// answer, so it is not worked out.
class FastSearch {
 public:
  FastSearch(Board& board, int e, int maxPlies, BelowTable& below, SearchStats& stats)
      : b_(board), e_(e), maxPlies_(maxPlies), below_(below), stats_(stats) {}

  // The greatest value of the lines that begin with the mover's card when
  // that is above floor; kNone when it is not, or when e takes the trick in
  // every one of them.
  int32_t Line(int card, int32_t floor) {
    int32_t best = kNone;
    const int winner = b_.PlayCard(card);  // 1. play
    stats_.MaxPlies = std::max(stats_.MaxPlies, b_.Plies);
    if (winner == 0) {
      best = Follow(floor);  // 3. on: the trick is open
    } else if (winner != e_) {
      // 2. a trick against e, valued; 3. on, while the line is shorter than
      // the depth.
      int32_t v;
      if (b_.Plies >= maxPlies_) {
        v = b_.Evaluate();
        if (v > floor) best = v;
      } else if (b_.Plies + 3 >= maxPlies_) {
        // The last trick of the line follows: the value and the bound of
        // that trick come from the same rows; the trick is given up when
        // no way it can fall passes the floor.
        int32_t bound;
        b_.ValueAndNextTrickBound(v, bound);
        if (v > floor) best = v;
        if (bound > std::max(floor, v)) best = std::max(best, Lead(std::max(floor, v)));
        else ++stats_.GivenUp;
      } else {
        below_.Prefetch(b_.Key());
        v = b_.Evaluate();
        if (v > floor) best = v;
        best = std::max(best, Lead(std::max(floor, v)));
      }
    }
    b_.TakeBack();  // 4. take back
    return best;
  }

 private:
  // The greatest value of the lines from a position inside a trick when
  // that is above floor, else kNone: e's one card by its rules, another
  // seat's cards in slot order less the touching ones.
  int32_t Follow(int32_t floor) {
    const uint32_t legal = b_.Legal();
    if (legal == 0) Fail("search: a seat has no card");
    if (b_.Mover() == e_) {
      const int answer = b_.EAnswer();
      return Line(answer >= 0 ? answer : FirstOf(legal), floor);
    }
    return Tries(legal, floor);
  }

  // The same for a position between tricks, its seat to lead against e:
  // remembered by the position.
  int32_t Lead(int32_t floor) {
    const uint64_t key = b_.Key();
    int32_t known;
    BelowTable::Kind kind;
    if (below_.Find(key, known, kind)) {
      if (kind == BelowTable::kExact) {
        ++stats_.Remembered;
        return known > floor ? known : kNone;
      }
      if (known <= floor) {
        ++stats_.Remembered;
        return kNone;
      }
    }
    const uint32_t legal = b_.Legal();
    if (legal == 0) Fail("search: a seat has no card");
    const int32_t best = Tries(legal, floor);
    if (best > floor) below_.Store(key, best, BelowTable::kExact);
    else below_.Store(key, floor, BelowTable::kAtMost);
    return best;
  }

  // Every legal card of the mover in slot order, but a card touching the
  // one before it.
  int32_t Tries(uint32_t legal, int32_t floor) {
    int32_t best = kNone;
    int last = -1;
    for (uint32_t m = legal; m; m &= m - 1) {
      const int card = FirstOf(m);
      const bool touching = last >= 0 && b_.Touches(last, card);
      last = card;
      if (!touching) best = std::max(best, Line(card, std::max(floor, best)));
    }
    return best;
  }

 private:
  Board& b_;
  int e_, maxPlies_;
  BelowTable& below_;
  SearchStats& stats_;
};

// ---- Both ways ---------------------------------------------------------------

// The first cards the walk tries at the root, as slots in its order.
struct FirstCards {
  std::array<int, kSlots> Slots{};
  int Count = 0;
};

FirstCards RootCards(const Position& pos, int e) {
  FirstCards out;
  const uint16_t legal = pos.Legal();
  if (pos.Ps.Mover == e) {
    const int first = pos.FirstPlayable(legal);
    if (first >= 0) out.Slots[out.Count++] = first;
    return out;
  }
  int last = -1;
  for (unsigned m = pos.Playable(legal); m; m &= m - 1) {
    const int s = std::countr_zero(m);
    const bool touching = last >= 0 && pos.Touches(last, s);
    last = s;
    if (!touching) out.Slots[out.Count++] = s;
  }
  return out;
}

thread_local SearchObserver gObserver = nullptr;
thread_local void* gObserverContext = nullptr;
thread_local bool gLineByLine = false;

// Either way of searching; answers the root mover's slot or -1.
int Search(const PlayState& hands, int e, int trump, int depth, int* gain, SearchStats& st, bool lineByLine) {
  st = SearchStats{};
  *gain = 0;
  CheckSeat(e);
  depth = std::min(depth, 10 - hands.TrickNo);
  if (depth <= 0) return -1;
  CheckSeat(hands.Mover);
  st.LineByLine = lineByLine || !FastSearchApplies(hands, depth);
  SearchTables& tables = Tables();
  Position pos(hands, e, trump, tables, st);
  const int32_t base = EvaluateTricks(hands, e, trump);
  const int maxPlies = 3 * depth;
  if (st.LineByLine) return WalkLineByLine(pos, e, maxPlies, base, gain);

  // The first cards from the last to the first: an earlier one answers only
  // when its lines reach a greater value than every later one's.
  const FirstCards first = RootCards(pos, e);
  Board board(hands, e, trump, tables, st);
  FastSearch search(board, e, maxPlies, tables.Below, st);
  const Hand& rootHand = hands.HandOf(hands.Mover);
  int32_t best = base;
  int answer = -1;
  for (int i = first.Count - 1; i >= 0; --i) {
    const int slot = first.Slots[i];
    const int32_t v = search.Line(CardNumber(rootHand[slot]), best);
    if (v > best) {
      best = v;
      answer = slot;
    }
  }
  if (answer >= 0) *gain = (best - base) / 100;
  return answer;
}

}  // namespace

int32_t EvaluateTricks(const PlayState& node, int e, int trump) {
  SuitRowSet rows = AnalyseSuitsOpen(node, e);
  std::array<const SuitRow*, 5> byS{nullptr, &rows[1], &rows[2], &rows[3], &rows[4]};
  return ValueOfRows(byS, trump);
}

int EvaluatedSeatAnswer(const PlayState& node, int e, int trump) {
  return SeatAnswer(HandQueries{node, trump}, e, trump);
}

void SearchLineByLine(bool on) { gLineByLine = on; }

void ObserveSearches(SearchObserver observer, void* context) {
  gObserver = observer;
  gObserverContext = context;
}

const AICard* ChooseBySearch(const PlayState& hands, int e, int trump, int depth, int* gain, SearchStats* stats) {
  SearchStats local;
  int g = 0;
  const int slot = Search(hands, e, trump, depth, &g, stats ? *stats : local, gLineByLine);
  if (gain) *gain = g;
  if (gObserver) gObserver(gObserverContext, hands, e, trump, depth, slot, g);
  return slot >= 0 ? &hands.HandOf(hands.Mover)[slot] : nullptr;
}

const AICard* ChooseBySearchLineByLine(const PlayState& hands, int e, int trump, int depth, int* gain,
                                       SearchStats* stats) {
  SearchStats local;
  int g = 0;
  const int slot = Search(hands, e, trump, depth, &g, stats ? *stats : local, true);
  if (gain) *gain = g;
  return slot >= 0 ? &hands.HandOf(hands.Mover)[slot] : nullptr;
}

}  // namespace zolvane::ai
