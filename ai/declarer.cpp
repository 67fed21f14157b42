// The declarer's card choice, with all hands open (level 0, or a defender's
// hand laid open) and against hidden hands, and the forecast of the
// declarer's sure remaining tricks.
#include <algorithm>

#include "ai/choosers.h"
#include "ai/classifiers.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

// Weights of the declarer's lead.
constexpr int kGiveUpBonus = 500;
// Both leads grant it only when the threshold (trump surplus plus the smallest DuckTricks of the
// side suits still held outside) is exactly 0.
constexpr int kSafeBonus = 1000;
constexpr int kTrumpLossBonus = 500;
constexpr int kLiveTrumpWinner = 500;
constexpr int kLiveTrumpLoser = 400;
constexpr int kRuffableHeld = 100;
constexpr int kRuffable = 600;
// Added to a give-up card even when kGiveUpBonus is not due, so such a card gains 210 or 710.
constexpr int kGiveUpExtra = 210;
constexpr int kVoidSuitPenalty = 500;
constexpr int kSafeLeadBonus = 1500;
constexpr int kLongSuitBonus = 500;
// Start value of the minimum over the side suits. If no suit lowers it, the threshold stays far
// above 0 and the safe bonus cannot apply.
constexpr int kMaxMinDuck = 8;

// What one card choice needs, built once by MakeCtx. It holds references into the call and its
// AIState, so it must not outlive them. The slot finders answer a negative number when no card
// fits, and the choosers test for that.
struct Ctx {
  Call& call;
  AIState& st;
  int d;
  int trump;  // 1..4, or 5 in no trump
  bool trumpGame;
  int noise;
  const Hand& hand;

  // The range check makes a suit of 0 or 5 answer false instead of being looked up. HoldsTrumps
  // needs its trumpGame test for the same reason, as trump is 5 in no trump.
  bool Holds(int seat, int suit) const { return suit >= 1 && suit <= 4 && HasSuit(st.HandOf(seat), suit); }
  bool HoldsTrumps(int seat) const { return trumpGame && HasSuit(st.HandOf(seat), trump); }
  int Highest(int suit) const { return HighestOfSuit(hand, suit); }
  int Lowest(int suit) const { return LowestOfSuit(hand, suit); }
  int CheapestOver(const AICard& c) const { return LowestCardAbove(hand, c); }
  bool IsTrump(const AICard& c) const { return trumpGame && c.Suit == trump; }
  void Play(int slot) { PlaySlot(call, d, slot); }
  // Falls back to b when a is negative. b is not tested, so callers pass a slot they know to
  // exist, mostly the lowest card of a suit they hold.
  void PlayFirst(int a, int b) { Play(a >= 0 ? a : b); }
};

// ---- Open play ------------------------------------------------------------

void OpenDiscard(Ctx& c) {
  // Reached only when the declarer has neither the led suit nor a trump, so the card cannot win
  // and the scores just pick the suit that can best spare one.
  SuitRowSet rows = AnalyseSuitsOpen(c.st, c.d);
  std::array<int, 5> bonus{};
  for (int s = 1; s <= 4; ++s) {
    if (c.trumpGame && s == c.trump) continue;
    const SuitRow& r = rows[s];
    bool oppHolds = r.NextCount + r.PrevCount > 0;
    if (r.LostBeforeLastWin != 0) bonus[s] += 50;
    // With both opponents' counts at 2 and 1 the last case gives (3 - 1) * 100 = 200, and 300 if
    // one of them is void. A suit that neither holds gains 100 per own card plus 100.
    if (oppHolds && r.DuckTricks == 0) bonus[s] += 800;
    else if (!oppHolds) bonus[s] += (r.OwnCount + 1) * 100;
    else bonus[s] += c.noise > 2 ? 900 : (3 - std::min(r.NextCount, r.PrevCount)) * 100;
  }
  CardScores scores{};
  for (int i = 0; i < kSlots; ++i) {
    const AICard& card = c.hand[i];
    // Each rank lower adds 10, so within a suit the lowest card scores best, and a suit bonus of
    // 50 outweighs a difference of four ranks.
    if (card.Suit >= 1 && card.Suit <= 4) scores[i] = bonus[card.Suit] + (100 - card.Rank) * 10;
  }
  c.Play(BestScoringSlot(c.hand, scores));
}

// Steps 1 to 8 collect a bonus per suit from the suit rows, and step 9 adds what the classifier
// says about each card. The order matters: step 2 needs the trump holders of step 1, and the noise
// of step 3 must come after both have been used.
void OpenLead(Ctx& c) {
  const AIState& st = c.st;
  SuitRowSet rows = AnalyseSuitsOpen(st, c.d);
  AttributeSet attrs{};
  ClassifyDeclarerCardsOpen(st, c.d, c.trump, attrs);
  // In no trump a default row stands in for the trumps, so the later steps can read tr without
  // asking for the kind of game each time.
  static const SuitRow kNoRow{};
  const SuitRow& tr = c.trumpGame ? rows[c.trump] : kNoRow;
  const int after = SeatAfter(c.d), before = SeatBefore(c.d);
  std::array<int, 5> bonus{};

  // 1. Who holds the trumps the declarer still has to drive out.
  int h1 = 0, h2 = 0;
  if (c.trumpGame && tr.TopTricks != tr.OwnCount) {
    // When ducking gains no trump trick, the opponents' highest trumps decide who is the holder;
    // otherwise the rounds themselves are searched.
    if (tr.TopTricks == tr.DuckTricks) {
      int ta = HighestOfSuit(st.HandOf(after), c.trump), tb = HighestOfSuit(st.HandOf(before), c.trump);
      if (ta >= 0 && tb >= 0) {
        const AICard& ca = st.HandOf(after)[ta];
        const AICard& cb = st.HandOf(before)[tb];
        h1 = CardBeats(ca, cb, c.trump) > 0 ? after : before;
        // The second opponent counts as well only when the two top trumps are neighbours: ranks 13
        // and 12 name both seats, 13 and 10 only the higher one.
        if (std::abs(ca.Rank - cb.Rank) == 1) h2 = h1 == after ? before : after;
      } else if (ta >= 0) {
        h1 = after;
      } else if (tb >= 0) {
        h1 = before;
      }
    } else {
      // Searches from the last round back, so h2 becomes the opponent who wins the latest round
      // not won by the declarer. h1 stays 0 on this path.
      for (int i = tr.OwnCount - 1; i >= 0; --i) {
        int w = TopWinnerAt(tr, i);
        if (w != 0 && w != c.d) {
          h2 = w;
          break;
        }
      }
    }
  }

  // 2. Side suits that give the trump holders an entry.
  bool stop = false;
  for (int s = 1; s <= 4 && !stop; ++s) {
    if (c.trumpGame && s == c.trump) continue;
    for (int h : {h2, h1}) {
      if (h == 0) continue;
      if (CountLosersBeforeEntry(rows, h, s) == 0) continue;
      // A holder who is void here while the declarer wins the first trump round cancels the
      // bonuses of all suits, including those already given. The flag is needed because break
      // leaves only the inner loop.
      if (!c.Holds(h, s) && TopWinnerAt(tr, 0) == c.d) {
        bonus.fill(0);
        stop = true;
        break;
      }
      // Fewer lost rounds give more: 2 lost rounds make (70 - 2) * 10 = 680. A suit that serves
      // both holders gets the amount twice.
      bonus[s] += (70 - rows[s].LostBeforeLastWin) * 10;
    }
  }

  // 3. Noise.
  if (c.noise > 1) bonus.fill(0);
  // A noise of 1 forgets the holders but keeps the suit bonuses they earned; from 2 on both are
  // gone.
  if (c.noise > 0) h1 = h2 = 0;

  // 4.-7. Trump balance, entries and losers.
  int own = tr.OwnCount, opp = std::max(tr.NextCount, tr.PrevCount);
  // A trump round takes at most one card from each opponent, so the longer holding counts: 4 own
  // trumps against 5 and 2 leave a deficit of 1. At most one of deficit and surplus is above 0.
  int deficit = own < opp ? opp - own : 0;
  int surplus = own >= opp ? own - opp : 0;
  int minDuck = kMaxMinDuck;
  for (int s = 1; s <= 4; ++s) {
    if (c.trumpGame && s == c.trump) continue;
    if (rows[s].NextCount + rows[s].PrevCount > 0) minDuck = std::min<int>(minDuck, rows[s].DuckTricks);
  }
  // The noise shifts the threshold by -1, 0 or +1; only a shifted value is
  // raised again, so a quiet declarer keeps a threshold of 0 (and its safe
  // bonus).
  int threshold = surplus + minDuck;
  if (c.noise > 1) {
    threshold += c.call.Rand.Next() % 3 - 1;
    // Starting from 0, the draws -1, 0 and +1 end at 0, 1 and 1, so a noisy declarer keeps the
    // safe bonus on one draw of three.
    if (threshold < 1) threshold += 1;
  }
  int losers = deficit;
  for (int s = 1; s <= 4; ++s) losers += rows[s].LostBeforeLastWin;
  // Equality is enough: a threshold of 2 with 2 losers already earns the give-up bonus.
  const int giveUp = threshold <= losers ? kGiveUpBonus : 0;
  const int safe = threshold == 0 ? kSafeBonus : 0;

  // 8. A trump the opponents will win.
  int trumpLoss = 0;
  // Looks at the round of the declarer's last trump. If an opponent wins it, suits in which the
  // declarer is longer than that opponent are pushed hard: 4 cards with 1 top trick add (4 - 1 +
  // 100) * 10 = 1030. The test for an empty holding also keeps the index from becoming -1.
  if (tr.OwnCount != 0) {
    int w = TopWinnerAt(tr, tr.OwnCount - 1);
    if (w != c.d && w != 0) {
      trumpLoss = kTrumpLossBonus;
      for (int s = 1; s <= 4; ++s) {
        int theirs = w == after ? rows[s].NextCount : rows[s].PrevCount;
        if (rows[s].OwnCount > theirs) bonus[s] += (rows[s].OwnCount - rows[s].TopTricks + 100) * 10;
      }
    }
  }

  // 9. Card scores.
  const bool holderKnown = h1 != 0 || h2 != 0;
  CardScores scores{};
  for (int i = 0; i < kSlots; ++i) {
    const AICard& card = c.hand[i];
    if (!Playable(card) || card.Suit < 1 || card.Suit > 4) continue;
    uint32_t a = attrs[i];
    int r = card.Rank;
    int sc = bonus[card.Suit] + 100;
    // Winners not exposed to a ruff are led from the top, all other cards from the bottom.
    sc += (a & AttrWins) && !(a & AttrRuffExposed) ? r * 10 : -r * 10;
    if ((a & AttrLiveTrump) && (a & AttrWins) && !(a & AttrWinsAfter)) sc += kLiveTrumpWinner;
    if ((a & AttrLiveTrump) && !(a & AttrWins)) sc += kLiveTrumpLoser;
    if ((a & AttrRuffable) && !(a & AttrWins) && !(a & AttrGiveUp)) {
      // A ruffable loser is worth 500 less while a trump holder is known and the declarer wins the
      // first trump round, which leaves more room for leading trumps first.
      if (holderKnown && TopWinnerAt(tr, 0) == c.d && c.noise == 0) sc += trumpLoss + kRuffableHeld;
      else sc += trumpLoss + kRuffable;
    }
    if (a & AttrRuffExposed) sc += trumpLoss;
    if (a & AttrGiveUp) sc += giveUp + kGiveUpExtra;
    if ((a & AttrWins) && !(a & AttrWinsAfter)) sc += safe;
    scores[i] = sc;
  }
  c.Play(BestScoringSlot(c.hand, scores));
}

// The next seat plays last and its hand is open, so the choice turns on whether that seat can
// follow, ruff or do neither.
void OpenSecond(Ctx& c, const AICard& led) {
  const int n = SeatAfter(c.d);
  const int l = led.Suit;
  const bool mine = c.Holds(c.d, l);
  if (mine && !c.Holds(n, l)) {
    // The last hand can neither follow nor ruff, so any card over the led one wins and the
    // cheapest will do.
    if (!c.HoldsTrumps(n)) {
      if (c.noise >= 2) return c.Play(c.Highest(l));
      return c.PlayFirst(c.CheapestOver(led), c.Lowest(l));
    }
    if (c.noise < 2) return c.Play(c.Lowest(l));
    return c.PlayFirst(c.CheapestOver(led), c.Lowest(l));
  }
  if (mine) {
    if (c.CheapestOver(led) < 0) return c.Play(c.Lowest(l));
    if (c.noise >= 2) return c.Play(c.Highest(l));
    const Hand& nh = c.st.HandOf(n);
    // Here the next seat is known to hold the suit, so the index is valid, and it must follow. A
    // card above its highest therefore wins the trick.
    if (LowestCardAbove(c.hand, nh[HighestOfSuit(nh, l)]) >= 0) return c.Play(c.Highest(l));
    SuitRowSet rows = AnalyseSuitsOpen(c.st, c.d);
    return c.Play(rows[l].LostBeforeLastWin != 0 ? c.Highest(l) : c.Lowest(l));
  }
  if (c.HoldsTrumps(c.d)) {
    // If the last hand must follow or has no trumps, it cannot overruff, and the lowest trump is
    // enough.
    if (c.Holds(n, l) || !c.HoldsTrumps(n)) return c.Play(c.noise < 3 ? c.Lowest(c.trump) : c.Highest(c.trump));
    if (c.noise < 2) {
      const Hand& nh = c.st.HandOf(n);
      // The last hand can overruff, so the trump must beat its highest one; if none does, the
      // lowest is given up.
      return c.PlayFirst(c.CheapestOver(nh[HighestOfSuit(nh, c.trump)]), c.Lowest(c.trump));
    }
    return c.Play(c.Lowest(c.trump));
  }
  OpenDiscard(c);
}

// The declarer plays last, so the winning card is final and the cheapest card above it takes the
// trick.
void OpenThird(Ctx& c, const AICard& led, const AICard& winning) {
  const int l = led.Suit;
  if (c.Holds(c.d, l)) {
    // A plain suit has been ruffed, so following suit cannot win.
    if (!c.IsTrump(led) && c.IsTrump(winning)) return c.Play(c.noise >= 2 ? c.Highest(l) : c.Lowest(l));
    int over = c.CheapestOver(winning);
    if (over >= 0) return c.Play(over);
    return c.Play(c.noise >= 3 ? c.Highest(l) : c.Lowest(l));
  }
  if (c.trumpGame && !c.IsTrump(led) && c.HoldsTrumps(c.d)) {
    if (c.IsTrump(winning)) {
      int over = c.CheapestOver(winning);
      if (c.noise < 2) return c.PlayFirst(over, c.Lowest(c.trump));
      return c.Play(over >= 0 ? c.Highest(c.trump) : c.Lowest(c.trump));
    }
    return c.Play(c.noise < 3 ? c.Lowest(c.trump) : c.Highest(c.trump));
  }
  OpenDiscard(c);
}

// ---- Closed play ----------------------------------------------------------
//
// Closed rows count the cards of the two other hands only (talon and
// discards are not outstanding); a suit's outstanding cards are its
// TotalCount less the own ones.

int Outstanding(const SuitRow& r) { return r.TotalCount - r.OwnCount; }

// Weighs suits as the open discard does, but with one pooled count of the outstanding cards and no
// use of the noise. The last case turns negative for long suits: 5 cards out give (3 - 5) * 100 =
// -200.
void ClosedDiscard(Ctx& c) {
  SuitRowSet rows = AnalyseSuitsWhistClosed(c.st, c.d, 2);
  std::array<int, 5> bonus{};
  for (int s = 1; s <= 4; ++s) {
    if (c.trumpGame && s == c.trump) continue;
    const SuitRow& r = rows[s];
    int out = Outstanding(r);
    if (r.LostBeforeLastWin != 0) bonus[s] += 50;
    if (out > 0 && r.DuckTricks == 0) bonus[s] += 800;
    else if (out == 0) bonus[s] += (r.OwnCount + 1) * 100;
    else bonus[s] += (3 - out) * 100;
  }
  CardScores scores{};
  for (int i = 0; i < kSlots; ++i) {
    const AICard& card = c.hand[i];
    if (card.Suit >= 1 && card.Suit <= 4) scores[i] = bonus[card.Suit] + (100 - card.Rank) * 10;
  }
  c.Play(BestScoringSlot(c.hand, scores));
}

void ClosedLead(Ctx& c) {
  SuitRowSet rows = AnalyseSuitsWhistClosed(c.st, c.d, 2);
  static const SuitRow kNoRow{};
  const SuitRow& tr = c.trumpGame ? rows[c.trump] : kNoRow;
  const int outTrumps = Outstanding(tr);
  std::array<int, 5> bonus{};

  // From four outstanding trumps on, one is taken off, as they are assumed not to lie all in one
  // hand: 4 counts as 3, 5 as 4.
  int own = tr.OwnCount, opp = outTrumps > 3 ? outTrumps - 1 : outTrumps;
  int deficit = own < opp ? opp - own : 0;
  int surplus = own >= opp ? own - opp : 0;
  int minDuck = kMaxMinDuck, losers = deficit;
  for (int s = 1; s <= 4; ++s) {
    if (c.trumpGame && s == c.trump) continue;
    if (Outstanding(rows[s]) > 0) minDuck = std::min<int>(minDuck, rows[s].DuckTricks);
    losers += rows[s].LostBeforeLastWin;
  }
  int threshold = surplus + minDuck;
  if (c.noise > 1) {
    threshold += c.call.Rand.Next() % 3 - 1;
    // Only a negative value is raised here, so from 0 the three draws end at 0, 0 and 1, and the
    // safe bonus survives two of them.
    if (threshold < 0) threshold += 1;
  }
  const int giveUp = threshold <= losers ? kGiveUpBonus : 0;
  const int safe = threshold == 0 ? kSafeBonus : 0;

  for (int s = 1; s <= 4; ++s) {
    const SuitRow& r = rows[s];
    const bool side = !(c.trumpGame && s == c.trump);
    if (r.OwnCount == 0) {
      bonus[s] -= kVoidSuitPenalty;
      continue;
    }
    if (side) {
      if (r.LostBeforeLastWin == 1) bonus[s] += giveUp + 200;
      else if (r.LostBeforeLastWin > 1) bonus[s] += giveUp + 100;
      if (TopWinnerAt(r, 0) == c.d) {
        bonus[s] += safe;
        if (r.DuckTricks == r.TopTricks || (r.OwnCount > 1 && TopWinnerAt(r, 1) == c.d)) bonus[s] += 300;
      }
    } else if (c.noise < 2) {
      // Pays for a trump lead that should draw the outstanding trumps: the declarer wins the first
      // round, and either one trump is out, or it has a second trump and wins round two or faces
      // just two.
      if (TopWinnerAt(r, 0) == c.d &&
          (outTrumps == 1 || (r.OwnCount > 1 && (TopWinnerAt(r, 1) == c.d || outTrumps == 2))))
        bonus[s] += kSafeLeadBonus;
    }
    if (side && c.trumpGame && outTrumps > 0 && tr.TopTricks != tr.OwnCount) {
      // This runs once per side suit held, so the trump suit can collect up to 600.
      if (outTrumps < 4 && TopWinnerAt(tr, 0) == c.d) bonus[c.trump] += 200;
      if (r.TopTricks != r.DuckTricks) bonus[s] -= 100;
      // A suit with nothing outstanding names no round: no bonus for it, and
      // no further adjustment for such suits.
      int out = Outstanding(r);
      int k = std::min<int>(r.OwnCount, out);
      // Asks who wins the last round in which both sides still have cards. With 3 own and 4 out, 6
      // > 4 holds, k is 3 and the winner of round three decides.
      if (2 * r.OwnCount > out && k >= 1 && TopWinnerAt(r, k - 1) != c.d) bonus[s] += kLongSuitBonus;
    }
  }

  CardScores scores{};
  for (int i = 0; i < kSlots; ++i) {
    const AICard& card = c.hand[i];
    if (!Playable(card) || card.Suit < 1 || card.Suit > 4) continue;
    int r = card.Rank;
    int sc = bonus[card.Suit] + 100;
    // Trumps and no trump suits are led high. In a side suit a quiet declarer leads low while
    // fewer than three trumps are out and high from three on.
    if (!c.trumpGame || card.Suit == c.trump) sc += r * 10;
    else if (outTrumps == 0) sc += c.noise < 2 ? -r * 10 : r * 10;
    else sc += outTrumps < 3 ? -r * 10 : r * 10;
    scores[i] = sc;
  }
  c.Play(BestScoringSlot(c.hand, scores));
}

void ClosedSecond(Ctx& c, const AICard& led) {
  const int l = led.Suit;
  SuitRowSet rows = AnalyseSuitsWhistClosed(c.st, c.d, 2);
  if (c.Holds(c.d, l)) {
    if (Outstanding(rows[l]) > 0) return c.Play(c.Highest(l));
    // Nobody else can follow, so the cheapest card over the led one is enough within the suit.
    return c.PlayFirst(c.CheapestOver(led), c.Lowest(l));
  }
  if (c.HoldsTrumps(c.d)) {
    int outTrumps = Outstanding(rows[c.trump]);
    if (Outstanding(rows[l]) > 0 || outTrumps == 0) return c.Play(c.noise < 2 ? c.Lowest(c.trump) : c.Highest(c.trump));
    // The last hand is void and trumps are still out, so it may overruff; without noise the
    // highest trump is played against that.
    return c.Play(c.noise == 0 ? c.Highest(c.trump) : c.Lowest(c.trump));
  }
  ClosedDiscard(c);
}

// Playing last, it decides from the table cards and its own hand alone, with no use of the noise.
void ClosedThird(Ctx& c, const AICard& led, const AICard& winning) {
  const int l = led.Suit;
  if (c.Holds(c.d, l)) {
    if (c.IsTrump(winning)) return c.Play(c.Lowest(l));
    return c.PlayFirst(c.CheapestOver(winning), c.Lowest(l));
  }
  if (c.HoldsTrumps(c.d)) {
    if (c.IsTrump(winning)) return c.PlayFirst(c.CheapestOver(winning), c.Lowest(c.trump));
    return c.Play(c.Lowest(c.trump));
  }
  ClosedDiscard(c);
}

Ctx MakeCtx(Call& call) {
  AIState& st = call.St;
  const int d = CheckSeat(st.Declarer);
  if (st.Mover != d) Fail("declarer chooser called for another seat");
  const int trump = st.HasTrump() ? st.Trump : kNoTrump;
  // Drawn on every call, before the position is known, so the draw does not depend on which
  // chooser runs or whether it uses the noise.
  const int noise = StandardDraw(call.Rand, st.LevelOf(d));
  return Ctx{call, st, d, trump, trump != kNoTrump, noise, st.HandOf(d)};
}

}  // namespace

void PlayDeclarerOpen(Call& call) {
  Ctx c = MakeCtx(call);
  switch (PositionInTrick(c.st, c.d)) {
    case TrickPosition::Lead: return OpenLead(c);
    case TrickPosition::Second: return OpenSecond(c, c.st.TrickCardOf(SeatBefore(c.d)));
    case TrickPosition::Third: {
      // In third place the seat after the declarer has led, and the card to beat may belong to
      // either opponent.
      int w = CurrentWinner(c.st, c.d, c.trump);
      return OpenThird(c, c.st.TrickCardOf(SeatAfter(c.d)), c.st.TrickCardOf(w));
    }
  }
}

void PlayDeclarerClosed(Call& call) {
  Ctx c = MakeCtx(call);
  switch (PositionInTrick(c.st, c.d)) {
    case TrickPosition::Lead: return ClosedLead(c);
    case TrickPosition::Second: return ClosedSecond(c, c.st.TrickCardOf(SeatBefore(c.d)));
    case TrickPosition::Third: {
      int w = CurrentWinner(c.st, c.d, c.trump);
      return ClosedThird(c, c.st.TrickCardOf(SeatAfter(c.d)), c.st.TrickCardOf(w));
    }
  }
}

// ---- Forecast -------------------------------------------------------------

int32_t ForecastRemainingTricks(AIState& st) {
  // Answers -1 when no sure forecast can be made, 0 for a misère that no suit spoils, and
  // otherwise the sum of the top tricks of all suits.
  const int m = CheckSeat(st.Mover);
  const int d = CheckSeat(st.Declarer);
  const int trump = st.HasTrump() ? st.Trump : kNoTrump;
  const bool trumpGame = trump != kNoTrump;

  // 1. Table cards still standing in their owners' hands count as live for
  // the forecast; the bits are taken back on every way out. A card played
  // to the trick has left its hand, so in play this finds none and the
  // misère check below runs whenever the misère player is the mover.
  struct Restore {
    std::array<AICard*, 2> cards{};
    ~Restore() {
      for (AICard* c : cards)
        if (c) c->Flags &= ~kLive;
    }
  } restore;
  bool tableFound = false;
  int k = 0;
  for (int s : {SeatAfter(m), SeatBefore(m)}) {
    const AICard& t = st.TrickCardOf(s);
    if (IsPresent(t)) {
      Hand& h = st.HandOf(s);
      int slot = FindCard(h, t);
      if (slot >= 0) {
        tableFound = true;
        // Only a bit set here is recorded, so a card that was live before keeps its flag. This
        // must happen before the rows are built, as they should count these cards.
        if (!(h[slot].Flags & kLive)) {
          h[slot].Flags |= kLive;
          restore.cards[k] = &h[slot];
        }
      }
    }
    ++k;
  }

  // 2. Misère.
  if (st.Contract == kContractMisere) {
    SuitRowSet rows = AnalyseSuitsMisereOpen(st, d);
    if (!tableFound && m == d) {
      // A misère player on lead is caught if every suit it holds takes a round within its first
      // two. anyHeld is needed because with no cards at all takesEverywhere would still be true.
      bool anyHeld = false, takesEverywhere = true;
      for (int u = 1; u <= 4; ++u) {
        const SuitRow& r = rows[u];
        if (r.OwnCount == 0) continue;
        anyHeld = true;
        bool takes = TopWinnerAt(r, 0) == d || (r.OwnCount >= 2 && TopWinnerAt(r, 1) == d);
        if (!takes) takesEverywhere = false;
      }
      if (anyHeld && takesEverywhere) return -1;
    }
    // A suit the misère player is void in cannot be caught: only a
    // positive risk spoils the forecast.
    for (int u = 1; u <= 4; ++u) {
      MisereRiskDetail detail;
      if (MisereSuitRisk(st, u, d, m, st.LevelOf(m), rows, detail) > 0) return -1;
    }
    return 0;
  }

  // 3. A game.
  SuitRowSet rows = AnalyseSuitsOpen(st, d);
  int sure = 0, losers = 0;
  for (int u = 1; u <= 4; ++u) {
    sure += rows[u].TopTricks;
    losers += rows[u].LostBeforeLastWin;
  }
  if (m != SeatAfter(CheckSeat(st.Dealer))) losers += 1;
  int surplus = 0;
  if (trumpGame) {
    const SuitRow& tr = rows[trump];
    if (tr.OwnCount < tr.NextCount) losers += tr.NextCount - tr.OwnCount;
    else surplus = tr.OwnCount - tr.NextCount;
  }
  int minDuck = kMaxMinDuck;
  for (int u = 1; u <= 4; ++u)
    if (!(trumpGame && u == trump)) minDuck = std::min<int>(minDuck, rows[u].DuckTricks);

  // 4.
  if (minDuck + surplus < losers) return -1;

  // 5. A defender who could ruff.
  if (trumpGame) {
    DefenceRowSet def = AnalyseSuitsDefence(st, d, SeatAfter(d));
    // One signal from either defender in a single side suit is enough to give up the forecast.
    for (int s = 1; s <= 4; ++s) {
      if (s == trump) continue;
      if (DefenceSuitSignal(def, SeatAfter(d), s, trump) != 0) return -1;
      if (DefenceSuitSignal(def, SeatBefore(d), s, trump) != 0) return -1;
    }
  }

  // 6.
  return sure >= 0 && sure <= 10 ? sure : -1;
}

}  // namespace zolvane::ai
