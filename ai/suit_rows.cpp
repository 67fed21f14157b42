// Suit rows: list primitives, round pairing, the analysers and the
// predicates that read their rows.
#include "ai/suit_rows.h"

#include <algorithm>
#include <cstdlib>

namespace zolvane::ai {

namespace {

// Works out suit by suit which seat would take each round if the suit were played to its end, and
// keeps the result as winners per round plus trick totals. An analyser gathers the suit's cards
// into lists of pointers into the play state, a pairing step reorders them so that entry i is the
// card played to round i, and a scoring pass compares the entries round by round. Rows with
// winners come from two such passes that differ in who ducks. Open analysers compare three real
// hands, while closed ones set one hand against a single pooled list of the cards out. The
// predicates at the end read finished rows, so the rows must be built from the same position
// first.
int RankOf(const AICard* c) { return c ? c->Rank : 0; }

// Each analyser starts with this, because the passes increment their totals and leave unplayed
// rounds untouched; values from an earlier use of the row would otherwise survive.
void ZeroRow(auto& row) { row = {}; }

// Removes entry i of a list.
void DropEntry(CardList& list, int i) {
  // An index outside the list is ignored. Otherwise the tail moves up one place and the freed slot
  // is cleared, so no stale pointer stays behind the new count.
  if (i < 0 || i >= list.Count) return;
  for (int k = i; k + 1 < list.Count; ++k) list.Cards[k] = list.Cards[k + 1];
  list.Cards[--list.Count] = nullptr;
}

// Scores the seat leading the suit from the top against both opponents'
// lists. With lost non-null, lost rounds are added to it at each later win;
// flushBeyond says whether a win beyond the opponents' length adds them too.
void ScoreOpen(const CardList& own, const CardList& next, const CardList& prev, const Holdings& h, int8_t* winners,
               int8_t& tricks, int8_t* lost, bool flushBeyond) {
  // The longer opposing list sets the contested rounds. From round oppLen on neither opponent has
  // a card of the suit, so the seat wins without a comparison.
  int oppLen = std::max(next.Count, prev.Count);
  // Rounds lost since the last win. They reach lost only when a later round is won, so losses at
  // the tail are left out: lose, win, lose gives 1, not 2.
  int pending = 0;
  for (int i = 0; i < own.Count; ++i) {
    bool win;
    int loser = 0;
    bool beyond = i >= oppLen;
    if (beyond) {
      win = true;
    } else {
      BestCard best = BestOpponentCard(next, h.Seat[1], prev, h.Seat[2], i);
      // The comparison is strict. The opposing seat is kept as well, because an open row names the
      // opponent who takes a lost round, which a closed row cannot do.
      win = own.RankAt(i) > RankOf(best.Card);
      loser = best.Seat;
    }
    if (win) {
      winners[i] = static_cast<int8_t>(h.Seat[0]);
      ++tricks;
      // Example: the seat loses round 0 and the opponents hold one card each, so round 1 is beyond
      // them. With flushBeyond the loss is added and lost becomes 1; without it lost stays 0,
      // although round 1 still counts as a trick.
      if (lost && (!beyond || flushBeyond)) *lost = static_cast<int8_t>(*lost + pending);
      if (!beyond || flushBeyond) pending = 0;
    } else {
      winners[i] = static_cast<int8_t>(loser);
      ++pending;
    }
  }
}

// The own list ducks at every round below the smaller count - 1 whose card
// the test picks (used by the open rows' second pass).
template <class Test>
void OwnDucks(CardList& own, const CardList& next, const CardList& prev, const Holdings& h, Test test) {
  // The last contested round is left out, since no further contested round remains to save a card
  // for. With 3 own cards against a longest list of 2 the limit is 1, so only round 0 is tested.
  // An empty list gives -1 and the loop does not run.
  int lim = std::min(own.Count, std::max(next.Count, prev.Count)) - 1;
  for (int i = 0; i < lim; ++i) {
    // Looked up anew each round, because a duck at an earlier round may have changed which own
    // card stands at i.
    BestCard best = BestOpponentCard(next, h.Seat[1], prev, h.Seat[2], i);
    if (test(own.RankAt(i), RankOf(best.Card))) DuckAt(own, i);
  }
}

// One pass of a closed row against the pooled list O, c entries kept.
// Win: the own card outranks O[i]; rounds at or beyond c are won when
// beyondWins is set.
void ScoreClosed(const CardList& own, const CardList& o, int seat, int8_t* winners, int8_t& tricks, int8_t* lost,
                 bool beyondWins) {
  int pending = 0;
  for (int i = 0; i < own.Count; ++i) {
    if (i < o.Count) {
      if (own.RankAt(i) > o.RankAt(i)) {
        winners[i] = static_cast<int8_t>(seat);
        ++tricks;
        // Losses are added only by wins against a pooled card. A win past the end of the pooled
        // list adds none: losing two rounds and then winning a third that way leaves lost at 0.
        if (lost) *lost = static_cast<int8_t>(*lost + pending);
        pending = 0;
      } else {
        // The pooled list does not tell which opponent held the card, so a lost round is stored as
        // 0 instead of a seat number.
        winners[i] = 0;
        ++pending;
      }
    } else if (beyondWins) {
      winners[i] = static_cast<int8_t>(seat);
      ++tricks;
    } else {
      // Without beyondWins, a round that no pooled card can follow is neither a trick nor a loss.
      // The losing rows use this.
      winners[i] = 0;
    }
  }
}

// The ducking list may be the same object as own or o, so every test sees the order left by
// earlier ducks. The test takes the seat's rank first and the pooled rank second, whichever side
// ducks.
template <class Test>
void ListDucks(CardList& ducking, const CardList& own, const CardList& o, Test test) {
  int lim = std::min(own.Count, o.Count) - 1;
  for (int i = 0; i < lim; ++i)
    if (test(own.RankAt(i), o.RankAt(i))) DuckAt(ducking, i);
}

// The trick passes of SuitTricksClosed and its whist and defence variants
// (descending lists, the outstanding side ducks first).
void ClosedTrickPasses(const PlayState& ps, int seat, int suit, CardList o, int8_t& lbl, int8_t* topW, int8_t& topT,
                       int8_t* duckW, int8_t& duckT) {
  // The pooled list is passed by value, so reordering it here leaves the caller's list alone. In
  // the first pass the side holding the cards out ducks wherever its card would lose anyway, which
  // saves its better cards for later rounds.
  CardList own = SuitCards(ps, seat, suit, false);
  ListDucks(o, own, o, [](int mine, int theirs) { return theirs < mine; });
  ScoreClosed(own, o, seat, topW, topT, &lbl, true);
  // Restores the descending order that the first pass's ducks disturbed. Without it the second
  // pass would start from a pooled list already arranged for ducking.
  SortCardPointers(o, 0);
  // Now the seat ducks where it is beaten. Its own list was only read in the first pass, so it is
  // still in its collected order. Losses are not recorded here; they belong to the first pass
  // alone.
  ListDucks(own, own, o, [](int mine, int theirs) { return mine < theirs; });
  ScoreClosed(own, o, seat, duckW, duckT, nullptr, true);
}

// The passes of the misère and all-pass closed rows (ascending lists).
void ClosedLosingPasses(const PlayState& ps, int seat, int suit, CardList o, RowCore& row) {
  // Same scheme as ClosedTrickPasses with the lists ascending and both tests reversed: the cards
  // out duck when they lie above the seat's card, and in the second pass the seat ducks when its
  // card lies above theirs.
  CardList own = SuitCards(ps, seat, suit, true);
  ListDucks(o, own, o, [](int mine, int theirs) { return mine < theirs; });
  ScoreClosed(own, o, seat, row.TopWinners, row.TopTricks, nullptr, false);
  SortCardPointers(o, 1);
  ListDucks(own, own, o, [](int mine, int theirs) { return mine > theirs; });
  ScoreClosed(own, o, seat, row.DuckWinners, row.DuckTricks, nullptr, false);
}

// Mirrors the rule in ClosedRowOutstanding that a card is dropped only when more than three are
// out: 3 stays 3, 4 also becomes 3, and 5 becomes 4.
int8_t Dropped(int c) { return static_cast<int8_t>(c > 3 ? c - 1 : c); }

// True when the seat takes exactly one of the first two rounds in the ducking pass, and in the
// other pass loses round 0 but wins round 1. For seat 2, duck winners 2, 0 with top winners 3, 2
// qualify; duck winners 2, 2 do not.
bool SecondRoundCondition(const RowCore& row, int seat) {
  bool d0 = row.DuckWinners[0] == seat, d1 = row.DuckWinners[1] == seat;
  return d0 != d1 && row.TopWinners[0] != seat && row.TopWinners[1] == seat;
}

}  // namespace

// ---- Checked accessors ----------------------------------------------------

int TopWinnerAt(const RowCore& row, int i) {
  // Rounds run from 0 to 7. The two indexes just outside, -1 and 8, answer the row's totals and
  // must be tested before the range check, which rejects everything else.
  if (i == -1) return row.TopTricks;
  if (i == 8) return row.DuckTricks;
  if (i < 0 || i > 8) Fail("round index out of range");
  return row.TopWinners[i];
}

// DefenceCanRuff passes a card count as the index, so a holding of 8 reads the total chosen for
// index 8 instead of failing.
int DefWinnerAt(const DefenceRow& row, int i) {
  if (i == -1) return row.DefTricks;
  if (i == 8) return row.DefTricks2;
  if (i < 0 || i > 8) Fail("round index out of range");
  return row.DefWinners[i];
}

// The totals are shifted by one field against DefWinnerAt: -1 reads the second pass's tricks and 8
// the extra rounds.
int DefWinner2At(const DefenceRow& row, int i) {
  if (i == -1) return row.DefTricks2;
  if (i == 8) return row.DefExtraRounds;
  if (i < 0 || i > 8) Fail("round index out of range");
  return row.DefWinners2[i];
}

// ---- Primitives -----------------------------------------------------------

int CollectOutstanding(const PlayState& ps, int suit, int seat, CardList& list, int option) {
  CheckSeat(seat);
  // Whatever the caller's list held is discarded. The new entries point into ps, so the list is
  // valid only while that position lives, and they come in hand order, unsorted.
  list = CardList{};
  for (int k = 1; k <= 3; ++k) {
    if (k == seat) continue;
    for (const AICard& c : ps.HandOf(k))
      if (InHand(c) && c.Suit == suit) list.Push(&c);
  }
  // The hands are collected before this step so that a talon or discard card can be checked
  // against them. The check runs on the growing list, so a card in both talon and discard is also
  // taken once.
  if (option == 1) {
    // A discard the declarer's hand also shows as live (a defender counting
    // it among the cards the declarer may still hold) is one card, not two.
    auto listed = [&list](const AICard& c) {
      for (int i = 0; i < list.Count; ++i)
        if (SameCard(*list.At(i), c)) return true;
      return false;
    };
    for (const AICard& c : ps.Talon)
      if (InHand(c) && c.Suit == suit && !listed(c)) list.Push(&c);
    for (const AICard& c : ps.Discard)
      if (InHand(c) && c.Suit == suit && !listed(c)) list.Push(&c);
  }
  return list.Count;
}

int CollectOutstandingAll(const PlayState& ps, int seat, const AICard& card) {
  CheckSeat(seat);
  int n = 0;
  auto count = [&](const AICard& c) {
    if (InHand(c) && c.Suit == card.Suit && c.Rank > card.Rank) ++n;
  };
  // The seat's own hand is not searched. Only the two hands already counted can make a talon or
  // discard card a duplicate.
  auto inOtherHand = [&](const AICard& c) {
    for (int k = 1; k <= 3; ++k)
      if (k != seat)
        for (const AICard& h : ps.HandOf(k))
          if (InHand(h) && SameCard(h, c)) return true;
    return false;
  };
  for (int k = 1; k <= 3; ++k)
    if (k != seat)
      for (const AICard& c : ps.HandOf(k)) count(c);
  // Talon and discard cards count once, even when a hand also shows them.
  for (const AICard& c : ps.Talon)
    if (!inOtherHand(c)) count(c);
  for (const AICard& c : ps.Discard)
    if (!inOtherHand(c)) count(c);
  return n;
}

void RotateCardList(CardList& list, int count, int index, int direction) {
  // In direction 0, entry count - 1 moves to index and the entries between shift down: A K Q J
  // with count 4 and index 1 becomes A J K Q. In the other direction the first entry moves to
  // index: index 2 gives K Q A J. An index that would move nothing, or lies outside, leaves the
  // list as it is.
  count = std::min(count, list.Count);
  if (direction == 0) {
    if (index < 0 || index >= count - 1) return;
    const AICard* last = list.Cards[count - 1];
    for (int k = count - 1; k > index; --k) list.Cards[k] = list.Cards[k - 1];
    list.Cards[index] = last;
  } else {
    if (index <= 0 || index >= count) return;
    const AICard* first = list.Cards[0];
    for (int k = 0; k < index; ++k) list.Cards[k] = list.Cards[k + 1];
    list.Cards[index] = first;
  }
}

int FindFirstLower(const CardList& list, int count, int start, const AICard& card) {
  // Two answers mean no card: -1 for an empty list or a start outside it, and 0 when the search
  // finds nothing. As 0 is also a valid position, callers must accept only a result that lies past
  // their own round.
  count = std::min(count, list.Count);
  if (count == 0 || start < 0 || start > count) return -1;
  for (int i = start; i < count; ++i)
    if (list.RankAt(i) < card.Rank) return i;
  return 0;
}

BestCard BestOpponentCard(const CardList& a, int seatA, const CardList& b, int seatB, int i) {
  const AICard* ca = a.At(i);
  const AICard* cb = b.At(i);
  // A missing card loses to any card present. When neither list reaches round i the default answer
  // is returned, and RankOf turns a null card into rank 0.
  if (ca && (!cb || ca->Rank > cb->Rank)) return {ca, seatA};
  if (cb) return {cb, seatB};
  return {};
}

CardList ClosedRowOutstanding(const PlayState& ps, int seat, int suit, ClosedRowKind kind) {
  CardList o;
  // Only the whist row with talon pools the talon and discard; the other kinds take the two other
  // hands alone.
  int c = CollectOutstanding(ps, suit, seat, o, kind == ClosedRowKind::WhistWithTalon ? 1 : 0);
  bool ascending = kind == ClosedRowKind::Misere || kind == ClosedRowKind::AllPass;
  SortCardPointers(o, ascending ? 1 : 0);
  // With ranks 1 2 3 4 out, the trick kinds drop 1, misère drops 4, all-pass drops 2, the second
  // lowest, and defence keeps all four. With three or fewer out no kind drops anything.
  if (c > 3) {
    switch (kind) {
      case ClosedRowKind::Defence: break;
      case ClosedRowKind::AllPass: DropEntry(o, 1); break;
      default: DropEntry(o, c - 1); break;  // the lowest, or the highest of an ascending list
    }
  }
  return o;
}

// ---- Round pairing --------------------------------------------------------

void PairRoundsTwoHands(CardList& x, CardList& y, int mode) {
  int n = std::min(x.Count, y.Count);
  if (mode == 0) {
    for (int i = 0; i < n; ++i) {
      bool xLower = x.RankAt(i) < y.RankAt(i);
      CardList& low = xLower ? x : y;
      CardList& high = xLower ? y : x;
      // The side whose card loses the round saves its strength by ducking. This needs a further
      // card after round i.
      if (i != low.Count - 1) {
        DuckAt(low, i);
      } else if (std::abs(x.RankAt(i) - y.RankAt(i)) == 1) {
        // The lower side cannot duck with its last card; the other side
        // ducks when nothing lies between the two cards.
        DuckAt(high, i);
      }
    }
  } else if (mode == 1) {
    // Mode 1 puts the lower side's first card at round i and moves the ones before it forward.
    // Such a rotation touches entries 0 to i only, so working from the back keeps the rounds
    // already paired.
    for (int i = n - 1; i >= 1; --i) {
      CardList& low = x.RankAt(i) < y.RankAt(i) ? x : y;
      RotateCardList(low, low.Count, i, 1);
    }
  }
}

void PairRoundsThreeHands(CardList& own, CardList& next, CardList& prev) {
  int top = own.RankAt(0);
  // A lone higher card in an opponent's hand must fall in round 0, so the seat ducks there and
  // keeps its top card for later. With K 7 against a lone A, the K would otherwise be spent under
  // the ace.
  if (own.Count > 1 && ((next.Count == 1 && next.RankAt(0) > top) || (prev.Count == 1 && prev.RankAt(0) > top)))
    DuckAt(own, 0);
  int lim = std::min(own.Count, std::max(next.Count, prev.Count)) - 1;
  for (int i = 0; i < lim; ++i) {
    int r = own.RankAt(i), rn = next.RankAt(i), rp = prev.RankAt(i);
    bool hn = next.At(i) != nullptr, hp = prev.At(i) != nullptr;
    // Only one opponent still follows. It ducks when its card would lose to the seat's and
    // otherwise plays it to win.
    if (hn != hp) {
      CardList& only = hn ? next : prev;
      if ((hn ? rn : rp) < r) DuckAt(only, i);
    } else if (hn && hp) {
      if (r > rn && r > rp) {
        DuckAt(next, i);
        DuckAt(prev, i);
      } else {
        // At least one opponent beats the seat here, so only one high card is needed and the lower
        // hand ducks. If that is its last card, the higher hand ducks when the ranks differ by 1:
        // with the seat on 3 and the others on 4 and 5, the 4 wins by itself and the 5 is saved.
        CardList& low = rn < rp ? next : prev;
        CardList& high = rn < rp ? prev : next;
        if (i != low.Count - 1) DuckAt(low, i);
        else if (std::abs(rn - rp) == 1) DuckAt(high, i);
      }
    }
  }
}

void PairRoundsThreeHandsMisere(CardList& own, CardList& next, CardList& prev) {
  if (own.Count > 1) {
    int low = own.RankAt(0);
    const AICard* single = nullptr;
    if (next.Count == 1 && next.RankAt(0) > low) single = next.At(0);
    else if (prev.Count == 1 && prev.RankAt(0) > low) single = prev.At(0);
    // The lists ascend, so entry 0 is the lowest card. If the second lowest also stays under the
    // lone card, it is played there and the lowest is kept for a more dangerous round: 1 3 against
    // a lone 5 starts with the 3.
    if (single && own.RankAt(1) < single->Rank) std::swap(own.Cards[0], own.Cards[1]);
  }
  int lim = std::min(own.Count, std::max(next.Count, prev.Count)) - 1;
  for (int i = 0; i < lim; ++i) {
    // The limit keeps i below the seat's last entry, so this card exists and may be dereferenced.
    const AICard& mine = *own.At(i);
    bool hn = next.At(i) != nullptr, hp = prev.At(i) != nullptr;
    if (hn && hp) {
      if (next.RankAt(i) > mine.Rank && prev.RankAt(i) > mine.Rank) {
        for (CardList* l : {&next, &prev}) {
          int k = FindFirstLower(*l, l->Count, i, mine);
          // Entry i is known to be higher than the seat's card, so a real find lies behind it; 0
          // and -1 both fail this test. The found card moves to round i and the ones in between go
          // one round later.
          if (k > i) RotateCardList(*l, k + 1, i, 0);
        }
      }
    } else if (hn != hp) {
      CardList& only = hn ? next : prev;
      if (only.RankAt(i) > mine.Rank && i != only.Count - 1) DuckAt(only, i);
    }
  }
}

void PairRoundsTwoHandsMisere(CardList& x, CardList& y, int mode) {
  if (mode != 1) return;
  int n = std::min(x.Count, y.Count);
  // The side that stays under plays a higher card that still fits below the other's and keeps its
  // lowest. With x = 1 3 5 and y = 4 7, round 0 pulls up the 3 (3 1 5) and round 1 the 5, leaving
  // x = 3 5 1.
  for (int i = 0; i < n; ++i) {
    bool xLower = x.RankAt(i) < y.RankAt(i);
    CardList& low = xLower ? x : y;
    const AICard& other = *(xLower ? y : x).At(i);
    int k = FindFirstLower(low, low.Count, i + 1, other);
    // The search starts at i + 1, so a result of 0 can only mean that no such card was found.
    if (k > 0) RotateCardList(low, k + 1, i, 0);
  }
}

// ---- Open analysers -------------------------------------------------------

void SuitTricksOpen(const PlayState& ps, int seat, int suit, SuitRow& row) {
  // The row describes the suit from this seat's side, with the next and previous seats as
  // opponents. The first pass has the opponents play around the seat's cards from the top; the
  // second pairs the opponents with each other before the seat ducks.
  ZeroRow(row);
  CheckSuit(suit);
  row.Suit = static_cast<int8_t>(suit);
  Holdings h = SuitHoldings(ps, seat, suit);
  const Hand& own = ps.HandOf(h.Seat[0]);
  const Hand& nh = ps.HandOf(h.Seat[1]);
  const Hand& ph = ps.HandOf(h.Seat[2]);
  // Tests whether hand a could take some round: its highest card must beat the seat's lowest and
  // also the other opponent's lowest, unless that opponent is void. High 9 over the seat's 7 fails
  // against a third hand whose lowest is 10, but holds if that hand is void. A void seat gives 0.
  auto canWin = [&](const Hand& a, const Hand& b) {
    int hi = HighestOfSuit(a, suit), myLow = LowestOfSuit(own, suit), otherLow = LowestOfSuit(b, suit);
    if (myLow < 0 || hi < 0) return int8_t{0};
    if (a[hi].Rank <= own[myLow].Rank) return int8_t{0};
    return int8_t(otherLow < 0 || a[hi].Rank > b[otherLow].Rank ? 1 : 0);
  };
  row.NextCanWin = canWin(nh, ph);
  row.PrevCanWin = canWin(ph, nh);
  row.OwnCount = static_cast<int8_t>(h.Count[0]);
  row.NextCount = static_cast<int8_t>(h.Count[1]);
  row.PrevCount = static_cast<int8_t>(h.Count[2]);
  row.TotalCount = static_cast<int8_t>(h.Total);

  // Collects fresh lists for each pass, because pairing reorders them in place and the second pass
  // must start from the sorted holdings.
  auto lists = [&] {
    return std::array<CardList, 3>{CollectSuitCards(own, h.First[0], h.Count[0], false),
                                   CollectSuitCards(nh, h.First[1], h.Count[1], false),
                                   CollectSuitCards(ph, h.First[2], h.Count[2], false)};
  };
  auto l1 = lists();
  PairRoundsThreeHands(l1[0], l1[1], l1[2]);
  ScoreOpen(l1[0], l1[1], l1[2], h, row.TopWinners, row.TopTricks, &row.LostBeforeLastWin, true);

  auto l2 = lists();
  PairRoundsTwoHands(l2[1], l2[2], 0);
  // Must follow the opponents' pairing, as the test compares against the better of the cards they
  // have settled on for that round.
  OwnDucks(l2[0], l2[1], l2[2], h, [](int mine, int best) { return mine < best; });
  ScoreOpen(l2[0], l2[1], l2[2], h, row.DuckWinners, row.DuckTricks, nullptr, true);
}

void SuitTricksDefence(const PlayState& ps, int declarer, int defender, int suit, DefenceRow& row) {
  ZeroRow(row);
  CheckSuit(suit);
  CheckSeat(defender);
  row.Suit = static_cast<int8_t>(suit);
  // Holdings are taken from the declarer's seat whichever defender is asked about, so index 1 is
  // the seat after him and index 2 the seat before. The defender argument affects only the extra
  // rounds.
  Holdings h = SuitHoldings(ps, declarer, suit);
  const Hand& dh = ps.HandOf(h.Seat[0]);
  const Hand& ah = ps.HandOf(h.Seat[1]);
  const Hand& bh = ps.HandOf(h.Seat[2]);
  row.DeclarerCount = static_cast<int8_t>(h.Count[0]);
  row.AfterCount = static_cast<int8_t>(h.Count[1]);
  row.BeforeCount = static_cast<int8_t>(h.Count[2]);
  row.TotalCount = static_cast<int8_t>(h.Total);
  // Stricter than the test in SuitTricksOpen: the defender's highest card must beat the declarer's
  // highest, not his lowest, and the partner must hold a lower card of the suit. A void partner
  // gives 0.
  auto canWin = [&](const Hand& a, const Hand& b) {
    int hi = HighestOfSuit(a, suit), low = LowestOfSuit(b, suit), dHi = HighestOfSuit(dh, suit);
    if (hi < 0 || low < 0 || a[hi].Rank <= b[low].Rank) return int8_t{0};
    return int8_t(dHi < 0 || a[hi].Rank > dh[dHi].Rank ? 1 : 0);
  };
  row.AfterCanWin = canWin(ah, bh);
  row.BeforeCanWin = canWin(bh, ah);

  auto lists = [&] {
    return std::array<CardList, 3>{CollectSuitCards(dh, h.First[0], h.Count[0], false),
                                   CollectSuitCards(ah, h.First[1], h.Count[1], false),
                                   CollectSuitCards(bh, h.First[2], h.Count[2], false)};
  };
  int nA = h.Count[1], nB = h.Count[2], nD = h.Count[0], defLen = std::max(nA, nB);
  // Called in each pass for rounds after the declarer's last card. The seat after him is credited
  // with all of them, the seat before him only once the other has run out: with 1 card at the
  // declarer, 2 after and 4 before, the latter counts rounds 2 and 3 but not round 1.
  auto extra = [&](int i) {
    if (defender == h.Seat[1] || (defender == h.Seat[2] && i >= nA)) ++row.DefExtraRounds;
  };

  // Pass 1: the defenders lead.
  auto l1 = lists();
  PairRoundsTwoHands(l1[1], l1[2], 0);
  OwnDucks(l1[0], l1[1], l1[2], h, [](int mine, int best) { return mine < best; });
  // Only rounds in which a defender can still follow are visited. Cards the declarer holds beyond
  // that appear in no winner entry, and no defender trick depends on them.
  for (int i = 0; i < defLen; ++i) {
    if (i >= nD) {
      extra(i);
      continue;
    }
    BestCard best = BestOpponentCard(l1[1], h.Seat[1], l1[2], h.Seat[2], i);
    if (l1[0].RankAt(i) > RankOf(best.Card)) {
      row.DefWinners[i] = static_cast<int8_t>(declarer);
    } else {
      ++row.DefTricks;
      row.DefWinners[i] = static_cast<int8_t>(best.Seat);
    }
  }

  // Pass 2: the declarer leads from the top.
  auto l2 = lists();
  PairRoundsThreeHands(l2[0], l2[1], l2[2]);
  // Counts the declarer's losses until his next win, as in ScoreOpen. As the loop ends with the
  // longer defender, a win with cards left over after that does not add them.
  int pending = 0;
  for (int i = 0; i < defLen; ++i) {
    if (i >= nD) {
      extra(i);
      continue;
    }
    BestCard best = BestOpponentCard(l2[1], h.Seat[1], l2[2], h.Seat[2], i);
    if (l2[0].RankAt(i) > RankOf(best.Card)) {
      row.DefWinners2[i] = static_cast<int8_t>(declarer);
      row.LostBeforeLastWin = static_cast<int8_t>(row.LostBeforeLastWin + pending);
      pending = 0;
    } else {
      ++row.DefTricks2;
      row.DefWinners2[i] = static_cast<int8_t>(best.Seat);
      ++pending;
    }
  }
}

void SuitRiskMisereOpen(const PlayState& ps, int seat, int suit, SuitRow& row) {
  ZeroRow(row);
  CheckSuit(suit);
  Holdings h = SuitHoldings(ps, seat, suit);
  // A void seat can take no round, so only the counts are filled in and the passes are skipped.
  if (h.Count[0] == 0) {
    row.NextCount = static_cast<int8_t>(CountSuitInHand(ps.HandOf(h.Seat[1]), suit));
    row.PrevCount = static_cast<int8_t>(CountSuitInHand(ps.HandOf(h.Seat[2]), suit));
    row.TotalCount = static_cast<int8_t>(row.NextCount + row.PrevCount);
    return;
  }
  row.OwnCount = static_cast<int8_t>(h.Count[0]);
  row.NextCount = static_cast<int8_t>(h.Count[1]);
  row.PrevCount = static_cast<int8_t>(h.Count[2]);
  row.TotalCount = static_cast<int8_t>(h.Total);
  auto lists = [&] {
    return std::array<CardList, 3>{CollectSuitCards(ps.HandOf(h.Seat[0]), h.First[0], h.Count[0], true),
                                   CollectSuitCards(ps.HandOf(h.Seat[1]), h.First[1], h.Count[1], true),
                                   CollectSuitCards(ps.HandOf(h.Seat[2]), h.First[2], h.Count[2], true)};
  };
  int oppLen = std::max(h.Count[1], h.Count[2]);
  // A round that neither opponent can follow does not count as taken, so the seat's long low cards
  // add no risk once both opponents are out of the suit.
  auto takes = [&](const std::array<CardList, 3>& l, int i) {
    if (i >= oppLen) return false;
    return l[0].RankAt(i) > RankOf(BestOpponentCard(l[1], h.Seat[1], l[2], h.Seat[2], i).Card);
  };

  auto l1 = lists();
  PairRoundsThreeHandsMisere(l1[0], l1[1], l1[2]);
  for (int i = 0; i < l1[0].Count; ++i) {
    if (takes(l1, i)) {
      row.TopWinners[i] = static_cast<int8_t>(seat);
      ++row.TopTricks;
    }
  }

  auto l2 = lists();
  PairRoundsTwoHandsMisere(l2[1], l2[2], 1);
  OwnDucks(l2[0], l2[1], l2[2], h, [](int mine, int best) { return mine > best; });
  int first = -1;
  for (int i = 0; i < l2[0].Count && i < oppLen; ++i)
    if (takes(l2, i)) {
      first = i;
      break;
    }
  // The second pass records a danger, not a number of tricks. From the first round the seat must
  // take, every later round of its holding is marked and the total is set to 1: with 4 cards and
  // first = 2, rounds 2 and 3 are marked.
  if (first >= 0) {
    for (int i = first; i < l2[0].Count; ++i) row.DuckWinners[i] = static_cast<int8_t>(seat);
    row.DuckTricks = 1;
  }
}

void SuitTricksAllPassOpen(const PlayState& ps, int seat, int suit, AllPassRow& row) {
  ZeroRow(row);
  CheckSuit(suit);
  row.Suit = static_cast<int8_t>(suit);
  Holdings h = SuitHoldings(ps, seat, suit);
  row.OwnCount = static_cast<int8_t>(h.Count[0]);
  row.NextCount = static_cast<int8_t>(h.Count[1]);
  row.PrevCount = static_cast<int8_t>(h.Count[2]);
  row.TotalCount = static_cast<int8_t>(h.Total);
  auto lists = [&] {
    return std::array<CardList, 3>{CollectSuitCards(ps.HandOf(h.Seat[0]), h.First[0], h.Count[0], true),
                                   CollectSuitCards(ps.HandOf(h.Seat[1]), h.First[1], h.Count[1], true),
                                   CollectSuitCards(ps.HandOf(h.Seat[2]), h.First[2], h.Count[2], true)};
  };
  auto l1 = lists();
  PairRoundsThreeHandsMisere(l1[0], l1[1], l1[2]);
  // With flushBeyond off, cards left after both opponents run out still count as tricks, but the
  // losses before them are not added.
  ScoreOpen(l1[0], l1[1], l1[2], h, row.TopWinners, row.TopTricks, &row.LostBeforeLastWin, false);

  auto l2 = lists();
  PairRoundsTwoHandsMisere(l2[1], l2[2], 1);
  OwnDucks(l2[0], l2[1], l2[2], h, [](int mine, int best) { return mine < best; });
  int oppLen = std::max(h.Count[1], h.Count[2]);
  // Unlike the first pass, this one stops where the opponents run out, so leftover cards add
  // nothing to DuckTricks.
  for (int i = 0; i < l2[0].Count && i < oppLen; ++i) {
    BestCard best = BestOpponentCard(l2[1], h.Seat[1], l2[2], h.Seat[2], i);
    if (l2[0].RankAt(i) > RankOf(best.Card)) {
      row.DuckWinners[i] = static_cast<int8_t>(seat);
      ++row.DuckTricks;
    } else {
      row.DuckWinners[i] = static_cast<int8_t>(best.Seat);
    }
  }
  row.SecondRoundFlag = SecondRoundCondition(row, seat) ? 1 : 0;
}

// ---- Closed analysers -----------------------------------------------------
//
// The counts of a closed row are taken before the lowest outstanding card is
// dropped, so a suit of four against four reads as 4 and 4.

namespace {
// A closed row of a seat void in the suit holds only counts: every card out
// (the talon's counted once), and for the neighbours the same number, less
// the dropped lowest card once more than three are out.
template <class Row>
void VoidClosedCounts(const PlayState& ps, int seat, int suit, Row& row) {
  CardList o;
  // The talon and discard are included here even for rows that leave them out when the seat holds
  // cards. With 5 cards out, the total is 5 and each neighbour shows 4.
  const int c = CollectOutstanding(ps, suit, seat, o, 1);
  row.TotalCount = static_cast<int8_t>(c);
  row.NextCount = row.PrevCount = Dropped(c);
}
}  // namespace

void SuitTricksClosed(const PlayState& ps, int seat, int suit, SuitRow& row) {
  ZeroRow(row);
  CheckSuit(suit);
  CardList own = SuitCards(ps, seat, suit, false);
  CardList o;
  if (own.Count == 0) {
    VoidClosedCounts(ps, seat, suit, row);
    return;
  }
  row.OwnCount = static_cast<int8_t>(own.Count);
  // The total is fixed here rather than summed. The neighbours' count below covers the two other
  // hands only, so it can fall short of 8 less the seat's own cards while the talon or discard
  // holds some.
  row.TotalCount = 8;
  row.NextCount = row.PrevCount = static_cast<int8_t>(CollectOutstanding(ps, suit, seat, o, 0));
  o = ClosedRowOutstanding(ps, seat, suit, ClosedRowKind::Tricks);
  ClosedTrickPasses(ps, seat, suit, o, row.LostBeforeLastWin, row.TopWinners, row.TopTricks, row.DuckWinners,
                    row.DuckTricks);
}

void SuitTricksWhistClosed(const PlayState& ps, int seat, int suit, SuitRow& row, int option) {
  ZeroRow(row);
  CheckSuit(suit);
  CardList own = SuitCards(ps, seat, suit, false);
  CardList o;
  // The option used for the count must match the kind chosen below, or the row's counts and its
  // winners would describe different sets of cards.
  int c = CollectOutstanding(ps, suit, seat, o, option == 1 ? 1 : 0);
  row.OwnCount = static_cast<int8_t>(own.Count);
  row.TotalCount = static_cast<int8_t>(own.Count + c);
  row.NextCount = row.PrevCount = static_cast<int8_t>(c);
  // Returns only after the counts are set, so a void seat still shows how many cards are out. No
  // card is deducted from them, unlike in the other closed rows.
  if (own.Count == 0) return;
  o = ClosedRowOutstanding(ps, seat, suit,
                           option == 1 ? ClosedRowKind::WhistWithTalon : ClosedRowKind::WhistWithoutTalon);
  ClosedTrickPasses(ps, seat, suit, o, row.LostBeforeLastWin, row.TopWinners, row.TopTricks, row.DuckWinners,
                    row.DuckTricks);
}

void SuitTricksDefenceClosed(const PlayState& ps, int declarer, int defender, int suit, DefenceRow& row) {
  ZeroRow(row);
  CheckSuit(suit);
  CheckSeat(declarer);
  row.Suit = static_cast<int8_t>(suit);
  // Refers to the defender's own count field. Both branches below first write the same number to
  // all three counts and then correct this one, so that order must stay.
  int8_t& ownField = defender == SeatAfter(declarer) ? row.AfterCount : row.BeforeCount;
  CardList own = SuitCards(ps, defender, suit, false);
  CardList o;
  if (own.Count == 0) {
    int c = CollectOutstanding(ps, suit, defender, o, 1);
    row.TotalCount = static_cast<int8_t>(c);
    row.DeclarerCount = row.AfterCount = row.BeforeCount = Dropped(c);
    ownField = 0;
    return;
  }
  int c = CollectOutstanding(ps, suit, defender, o, 0);
  o = ClosedRowOutstanding(ps, defender, suit, ClosedRowKind::Defence);
  row.DeclarerCount = row.AfterCount = row.BeforeCount = static_cast<int8_t>(c);
  ownField = static_cast<int8_t>(own.Count);
  row.TotalCount = static_cast<int8_t>(own.Count + c);
  // The winners and LostBeforeLastWin are those of the defender here, whereas in the open defence
  // row the losses are the declarer's. A round the defender loses reads 0, not the declarer's
  // seat.
  ClosedTrickPasses(ps, defender, suit, o, row.LostBeforeLastWin, row.DefWinners, row.DefTricks, row.DefWinners2,
                    row.DefTricks2);
}

void SuitRiskMisereClosed(const PlayState& ps, int seat, int suit, SuitRow& row) {
  ZeroRow(row);
  CheckSuit(suit);
  CardList own = SuitCards(ps, seat, suit, true);
  CardList o;
  if (own.Count == 0) {
    VoidClosedCounts(ps, seat, suit, row);
    return;
  }
  row.OwnCount = static_cast<int8_t>(own.Count);
  row.TotalCount = 8;
  row.NextCount = row.PrevCount = static_cast<int8_t>(CollectOutstanding(ps, suit, seat, o, 0));
  // No pass of this row records losses before a win, so LostBeforeLastWin keeps its cleared value.
  o = ClosedRowOutstanding(ps, seat, suit, ClosedRowKind::Misere);
  ClosedLosingPasses(ps, seat, suit, o, row);
}

void SuitTricksAllPassClosed(const PlayState& ps, int seat, int suit, AllPassRow& row) {
  ZeroRow(row);
  CheckSuit(suit);
  CardList own = SuitCards(ps, seat, suit, true);
  CardList o;
  if (own.Count == 0) {
    VoidClosedCounts(ps, seat, suit, row);
    return;
  }
  int c = CollectOutstanding(ps, suit, seat, o, 0);
  row.OwnCount = static_cast<int8_t>(own.Count);
  row.TotalCount = static_cast<int8_t>(own.Count + c);
  for (int k = 0; k < own.Count; ++k) {
    const AICard& card = *own.At(own.Count - 1 - k);  // from the highest down
    // The share of the suit that beats this card, rounded down: with 3 own cards, 4 out and 2 of
    // them higher, 100 * 2 / 7 gives 28. The total is at least 1 because a void seat has already
    // returned.
    row.BeatenPercent[k] = 100 * CollectOutstandingAll(ps, seat, card) / row.TotalCount;
  }
  row.NextCount = row.PrevCount = static_cast<int8_t>(c);
  o = ClosedRowOutstanding(ps, seat, suit, ClosedRowKind::AllPass);
  ClosedLosingPasses(ps, seat, suit, o, row);
  // Both sides need two cards before the first two rounds mean anything; a round that was not
  // played also reads 0 and would pass for a loss.
  row.SecondRoundFlag =
      row.OwnCount > 1 && row.TotalCount - row.OwnCount > 1 && SecondRoundCondition(row, seat) ? 1 : 0;
}

// ---- Row-set builders -----------------------------------------------------

namespace {
// Suits are numbered 1 to 4, and fn fills each row where it lies in the set.
template <class Set, class Fn>
Set Build(int seat, Fn fn) {
  Set set;
  set.Seat = CheckSeat(seat);
  for (int u = 1; u <= 4; ++u) fn(u, set[u]);
  return set;
}
}  // namespace

SuitRowSet AnalyseSuitsOpen(const PlayState& ps, int seat) {
  return Build<SuitRowSet>(seat, [&](int u, SuitRow& r) { SuitTricksOpen(ps, seat, u, r); });
}
SuitRowSet AnalyseSuitsClosed(const PlayState& ps, int seat) {
  return Build<SuitRowSet>(seat, [&](int u, SuitRow& r) { SuitTricksClosed(ps, seat, u, r); });
}
SuitRowSet AnalyseSuitsWhistClosed(const PlayState& ps, int seat, int option) {
  return Build<SuitRowSet>(seat, [&](int u, SuitRow& r) { SuitTricksWhistClosed(ps, seat, u, r, option); });
}
SuitRowSet AnalyseSuitsMisereOpen(const PlayState& ps, int seat) {
  return Build<SuitRowSet>(seat, [&](int u, SuitRow& r) { SuitRiskMisereOpen(ps, seat, u, r); });
}
SuitRowSet AnalyseSuitsMisereClosed(const PlayState& ps, int seat) {
  return Build<SuitRowSet>(seat, [&](int u, SuitRow& r) { SuitRiskMisereClosed(ps, seat, u, r); });
}
AllPassRowSet AnalyseSuitsAllPassOpen(const PlayState& ps, int seat) {
  return Build<AllPassRowSet>(seat, [&](int u, AllPassRow& r) { SuitTricksAllPassOpen(ps, seat, u, r); });
}
AllPassRowSet AnalyseSuitsAllPassClosed(const PlayState& ps, int seat) {
  return Build<AllPassRowSet>(seat, [&](int u, AllPassRow& r) { SuitTricksAllPassClosed(ps, seat, u, r); });
}

// This set carries two seats, the declarer and the defender, so it is filled here instead of
// through Build, which sets one.
DefenceRowSet AnalyseSuitsDefence(const PlayState& ps, int declarer, int defender) {
  DefenceRowSet set;
  set.Declarer = CheckSeat(declarer);
  set.Defender = CheckSeat(defender);
  for (int u = 1; u <= 4; ++u) SuitTricksDefence(ps, declarer, defender, u, set[u]);
  return set;
}

DefenceRowSet AnalyseSuitsDefenceClosed(const PlayState& ps, int declarer, int defender) {
  DefenceRowSet set;
  set.Declarer = CheckSeat(declarer);
  set.Defender = CheckSeat(defender);
  for (int u = 1; u <= 4; ++u) SuitTricksDefenceClosed(ps, declarer, defender, u, set[u]);
  return set;
}

// ---- Predicates -----------------------------------------------------------

int CountLosersBeforeEntry(const SuitRowSet& rows, int opponent, int suit) {
  const SuitRow& r = rows[suit];
  int theirs = opponent == SeatAfter(rows.Seat) ? r.NextCount : r.PrevCount;
  // When the named opponent has at least as many cards, the seat has no surplus length over him
  // and the answer is 0.
  if (r.OwnCount <= theirs) return 0;
  // Walks back from the last round to the latest one the seat wins and counts the rounds after it.
  // For seat 1 with 4 cards and winners 3, 1, 2, 2 the walk stops at j = 1 and the answer is 2.
  int j = r.OwnCount - 1;
  while (j >= 0 && TopWinnerAt(r, j) != rows.Seat) --j;
  return r.OwnCount - 1 - j;  // the whole holding when no round is won
}

int DefenceSuitSignal(const DefenceRowSet& rows, int /*seat*/, int suit, int trump) {
  if (trump < 1 || trump > 4) return 0;
  const DefenceRow& u = rows[suit];
  const DefenceRow& t = rows[trump];
  int d = rows.Declarer;
  // The number of rounds in which the declarer and at least one defender still follow. If the
  // defenders win all of them when he leads, or win one only because he leads, there is nothing to
  // signal. A suit with no such round also ends here.
  int l = std::min<int>(u.DeclarerCount, std::max(u.AfterCount, u.BeforeCount));
  if (u.DefTricks2 == l || (u.DefTricks == 0 && u.DefTricks2 == 1)) return 0;
  // The seat after the declarer runs out of the suit before the other two, still has trumps, and
  // loses its last trump round to the declarer. The count is tested before it is used, so the
  // index cannot be -1. The next test is the mirror case for the seat before him.
  if (u.AfterCount < u.BeforeCount && u.AfterCount < u.DeclarerCount && t.AfterCount > 0 &&
      DefWinner2At(t, t.AfterCount - 1) == d)
    return 3;
  if (u.BeforeCount < u.AfterCount && u.BeforeCount < u.DeclarerCount && t.BeforeCount > 0 &&
      DefWinner2At(t, t.BeforeCount - 1) == d)
    return 2;
  return 0;
}

int DefenceCanRuff(const DefenceRowSet& rows, int declarer, int suit) {
  const DefenceRow& u = rows[suit];
  bool first = DefWinner2At(u, u.AfterCount) == SeatAfter(declarer);
  bool second = DefWinner2At(u, u.BeforeCount) == SeatBefore(declarer);
  // The loop needs one of these flags to answer 1, so without either no other suit has to be
  // examined.
  if (!first && !second) return 0;
  for (int w = 1; w <= 4; ++w) {
    if (w == suit) continue;
    const DefenceRow& r = rows[w];
    if (DefWinnerAt(r, r.DeclarerCount) == declarer) continue;
    // Each flag goes only with its own seat's count: a shortage at one defender cannot be combined
    // with a round won by the other.
    if ((r.AfterCount < r.DeclarerCount && first) || (r.BeforeCount < r.DeclarerCount && second)) return 1;
  }
  return 0;
}

namespace {
// Tests whether one defender (far) takes as many rounds alone as both defenders take together in
// the row's second pass, so that the partner (near) adds none.
bool DefenceSuitTest(const PlayState& ps, const DefenceRowSet& rows, int declarer, int suit, bool before) {
  const DefenceRow& u = rows[suit];
  int8_t near = before ? u.AfterCount : u.BeforeCount;
  int8_t far = before ? u.BeforeCount : u.AfterCount;
  // If the declarer or the partner is void there is nothing the partner could add, so the answer
  // is true without comparing cards. This comes before the test on far, which would otherwise
  // decide some of these cases.
  if (u.DeclarerCount == 0 || near == 0) return true;
  if (far == 0 && u.DefTricks2 == 0) return false;
  const Hand& dh = ps.HandOf(declarer);
  const Hand& oh = ps.HandOf(before ? SeatBefore(declarer) : SeatAfter(declarer));
  int a = HighestOfSuit(dh, suit), b = HighestOfSuit(oh, suit), count = 0;
  // Compares the two hands from the top, card against card, until one runs out. Declarer 8 6 3
  // against 7 5 4 gives one defender win, in the third round, so the answer is true only if
  // DefTricks2 is 1.
  while (a >= 0 && b >= 0) {
    if (dh[a].Rank < oh[b].Rank) ++count;
    a = HighestCardBelow(dh, dh[a]);
    b = HighestCardBelow(oh, oh[b]);
  }
  return count == u.DefTricks2;
}
}  // namespace

bool DefenceSuitTestBefore(const PlayState& ps, const DefenceRowSet& rows, int declarer, int suit) {
  return DefenceSuitTest(ps, rows, declarer, suit, true);
}
bool DefenceSuitTestAfter(const PlayState& ps, const DefenceRowSet& rows, int declarer, int suit) {
  return DefenceSuitTest(ps, rows, declarer, suit, false);
}

}  // namespace zolvane::ai
