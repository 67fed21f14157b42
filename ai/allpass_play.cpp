// All-pass card play. Both choosers judge each suit by the mover's all-pass
// rows (who wins the first rounds when the suit is played out from the top,
// and when it is ducked) and pick the card by a fixed cascade of rules. The
// closed chooser adds noise and a tie-break from the pool sheet; the open one
// counts the cards already on the table as still held by their seats.
#include "ai/allpass_play.h"

#include <algorithm>

#include "ai/play_kit.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

using play::BestSuit;
using play::Or;
using play::SuitScores;

// Run picks the value from which cards are present: the seat after has played means third hand,
// only the seat before means second hand, neither but a talon card means AfterTalon, and nothing
// at all means the mover leads.
enum class Spot { Lead, Second, Third, AfterTalon };

// An index outside the eight entries reads as 0 percent, so callers can pass own - 1 or own - 2
// without a range check of their own.
int Bp(const AllPassRow& r, int k) { return k >= 0 && k < 8 ? r.BeatenPercent[k] : 0; }

// The working state of one all-pass decision. Run sets noise, spot, led and rows, and the rule
// methods only read them, so none of those methods may be called before Run has filled what it
// uses.
struct AllPass : play::Mover {
  bool full;  // all hands open, no noise
  // Stays 0 for the open chooser. In the closed one higher values switch off finer rules, and the
  // threshold differs from rule to rule.
  int noise = 0;
  // Only its parity matters: ClosedSecond uses it to choose between two cards when one card is
  // outstanding.
  int32_t gora = 0;
  int after, before;
  Spot spot = Spot::Lead;
  // Suit the mover must follow; stays 0 when the mover leads, so only the following rules may
  // index rows with it.
  int led = 0;
  AllPassRowSet rows{};

  // All-pass has no trump, so the base is always set up with kNoTrump.
  AllPass(Call& c, bool isFull) : Mover(c, kNoTrump), full(isFull) {
    after = SeatAfter(m);
    before = SeatBefore(m);
  }

  // The row's winner terms seen from the mover.
  bool TopM(const AllPassRow& r, int i) const { return TopWinnerAt(r, i) == m; }
  bool DuckM(const AllPassRow& r, int i) const { return r.DuckWinners[i] == m; }
  static int Out(const AllPassRow& r) { return r.TotalCount - r.OwnCount; }

  // The first outstanding card of the suit as the pool lists it (seat order,
  // then talon and discards): o of the one-card-out rules.
  const AICard* FirstOutstanding(int suit) const {
    CardList list;
    CollectOutstanding(st, suit, m, list, 1);
    return list.At(0);
  }
  // Counts cards still in hand that are strictly lower than the given rank; the limit itself is
  // not counted.
  int CountBelow(int suit, int rank) const {
    int n = 0;
    for (const AICard& c : H)
      if (InHand(c) && c.Suit == suit && c.Rank < rank) ++n;
    return n;
  }
  // The mover keeps one card under the lower and two under the higher of
  // the winning card and the outstanding one.
  bool KeepsUnderBoth(int suit, const AICard& w) const {
    // With a winning 10 (4) and an outstanding Q (6), a holding of 7 (1) and J (5) passes: one
    // card is under 4 and two are under 6. With nothing outstanding both limits are the winning
    // card, so two cards must lie under it.
    const AICard* o = FirstOutstanding(suit);
    const int lo = o ? std::min<int>(w.Rank, o->Rank) : w.Rank;
    const int hi = o ? std::max<int>(w.Rank, o->Rank) : w.Rank;
    return CountBelow(suit, lo) >= 1 && CountBelow(suit, hi) >= 2;
  }
  // The winning table card of the led suit in third hand, or null.
  const AICard* ThirdHandWinner() const {
    const AICard& a = st.TrickCardOf(after);
    const AICard& b = st.TrickCardOf(before);
    // Without a talon lead the seat after led the suit itself, so null arises only when the talon
    // card set the suit and both other seats discarded.
    if (a.Suit != led && b.Suit != led) return nullptr;
    return CardBeats(a, b, led) > 0 ? &a : &b;
  }

  void ClosedThird();
  void ClosedSecond();
  void ClosedLead();
  void ClosedDiscard();
  int FullRules(int suit, const AICard& w, bool third) const;
  void FullLead();
  void FullDiscard();
  void Run();
};

// The tests overwrite c in turn, so the last one that matches decides and their order matters. Run
// has already played a lone card, so at least two cards of the suit are in hand here.
void AllPass::ClosedThird() {
  const AICard* w = ThirdHandWinner();
  if (!w) {
    Play(Hi(led));
    return;
  }
  const AllPassRow& r = rows[led];
  const int own = r.OwnCount, out = Out(r);
  // The mover loses the first round from the top but wins the second. In that case most rules
  // below give up the highest card now instead of ducking.
  const bool secondRoundOnly = !TopM(r, 0) && TopM(r, 1);
  int c = -1;
  if (out == 0) c = Or(Below(*w), Lo(led));
  if ((own >= 2 && out == 2) || (own == 2 && out > 2)) c = secondRoundOnly ? Hi(led) : BelowElseHighest(*w);
  if (own > 2 && out > 2) {
    if (secondRoundOnly) c = Rank(Second(led)) < w->Rank ? Below(*w) : Hi(led);
    else c = BelowElseHighest(*w);
  }
  if (out == 1) {
    if (TopM(r, 0)) c = BelowElseHighest(*w);
    else c = KeepsUnderBoth(led, *w) ? Below(*w) : Hi(led);
  }
  // Placed after all the rules so that a noisy seat ignores them and simply ducks when it can.
  if (noise > 1) c = BelowElseHighest(*w);
  Play(Or(c, Hi(led)));
}

// The seat before has played and the seat after has yet to play. As in third hand, later tests
// overwrite earlier ones.
void AllPass::ClosedSecond() {
  const AICard& bc = st.TrickCardOf(before);
  // Null when the talon card set the suit and the seat before could not follow, so there is no
  // card to stay under.
  const AICard* p = bc.Suit == led ? &bc : nullptr;
  const AllPassRow& r = rows[led];
  const int own = r.OwnCount, out = Out(r);
  const bool bothTop = TopM(r, 0) && TopM(r, 1);
  if (!p) {
    Play(out == 0 || bothTop ? Lo(led) : Second(led));
    return;
  }
  // Even the highest card stays under the one on the table, so it can be shed without winning the
  // trick.
  if (Rank(Hi(led)) < p->Rank) {
    Play(Hi(led));
    return;
  }
  int c = -1;
  if (out == 0) c = BelowElseHighest(*p);
  if (out == 1) {
    if (KeepsUnderBoth(led, *p)) c = Below(*p);
    else c = gora % 2 != 0 ? Second(led) : Lo(led);
  }
  if (out == 2) {
    if (bothTop || st.TrickNo >= 9) c = Or(Below(*p), Lo(led));
    else c = Below(*p) == Lo(led) ? Second(led) : Lo(led);
  }
  if (own == 2 && out > 2) {
    c = Or(Below(*p), Lo(led));
    if (!bothTop && c == Lo(led)) c = Second(led);
  }
  if (own > 2 && out > 2) c = Or(Below(*p), Above(*p));
  // The limit here is 3 or more, one step later than in third hand.
  if (noise > 2) c = BelowElseHighest(*p);
  Play(Or(c, Lo(led)));
}

// A first pass over the suits picks one of two scoring tables, a second pass scores each suit, and
// the best suit is led.
void AllPass::ClosedLead() {
  int f = 0, k = 0;
  for (int u = 1; u <= 4; ++u) {
    const AllPassRow& r = rows[u];
    const int own = r.OwnCount, out = Out(r);
    if (own == 0) continue;
    // f notes that some suit gives the mover a different number of wins in its first two rounds
    // when ducked than when played from the top. k collects up to two points per suit for rounds
    // the mover is likely to lose.
    if (own > 1 && (TopM(r, 0) + TopM(r, 1)) != (DuckM(r, 0) + DuckM(r, 1))) f = 1;
    if ((out > 0 && !TopM(r, 0)) || (Bp(r, own - 1) > 65 && out > 2)) ++k;
    if (own > 1 && ((out > 1 && !TopM(r, 1)) || (Bp(r, own - 2) > 49 && out > 3))) ++k;
  }
  SuitScores b{};
  const bool firstKind = f == 1 && k > 2 && noise < 2;
  for (int u = 1; u <= 4; ++u) {
    const AllPassRow& r = rows[u];
    const int own = r.OwnCount, out = Out(r);
    const bool srf = r.SecondRoundFlag != 0;
    if (own == 0) {
      // Below the 0 of a suit only the mover holds, so an empty suit cannot outrank one that can
      // be led.
      b[u] = -100;
      continue;
    }
    if (firstKind) {
      if (out == 0) b[u] = 0;
      else if (srf) b[u] = out > 2 ? 700 : 400;
      else if ((own == 1 || out == 1) && !TopM(r, 0)) b[u] = out == 1 ? 500 : 600;
      else if (out == 1) b[u] = 200;
      else if (own == 1) b[u] = 100;
      else if (!TopM(r, 0) && !TopM(r, 1)) b[u] = 700;
      else if (Bp(r, own - 2) > 49) b[u] = 800;
      else b[u] = 100;
      continue;
    }
    if (out == 0 && noise < 2) {
      b[u] = 0;
      continue;
    }
    // The 700 start is reached only with noise of 2 or more. A suit nobody else holds can then
    // total 700 + 600 = 1300, while a suit with cards outstanding reaches at most 100 + 700 = 800,
    // so such a seat favours leading it.
    int v = out == 0 ? 700 : 100;
    if ((own == 1 || out == 1) && !TopM(r, 0)) v += out == 1 ? 200 : 300;
    else if (out == 1 && noise < 2) v += 100;
    else if (srf) v += out > 2 ? 300 : 100;
    else if (own > 1 && out > 1)
      v += (!TopM(r, 0) && !TopM(r, 1)) ? 600 : Bp(r, own - 2) > 0 ? 700 : Bp(r, own - 1) > 0 ? 500 : 400;
    else v += 600;
    b[u] = v;
  }
  const int best = BestSuit(b);
  const AllPassRow& r = rows[best];
  Play(r.SecondRoundFlag != 0 && Out(r) > 2 && noise == 0 ? Or(Second(best), Lo(best)) : Lo(best));
}

void AllPass::ClosedDiscard() {
  // Run leaves for the discard before it fills rows for the closed chooser, so the analysis has to
  // be made here.
  const AllPassRowSet fresh = AnalyseSuitsAllPassClosed(st, m);
  SuitScores b{};
  for (int u = 1; u <= 4; ++u) {
    const AllPassRow& r = fresh[u];
    const int own = r.OwnCount, out = Out(r);
    if (own == 0) {
      b[u] = 0;
      continue;
    }
    if (out == 0) {
      b[u] = 300;
      continue;
    }
    int v = 1000;
    if (own == 2 && out > 1 && DuckM(r, 0) != DuckM(r, 1)) {
      b[u] = DuckM(r, 0) ? 500 : 1500;
      continue;
    }
    if (!DuckM(r, 0)) v = 500;
    if (own > 1 && !DuckM(r, 1)) v -= 300;
    // TotalCount is own plus out, so the bracket equals 2 * own - out and is negative here: one
    // card against five outstanding costs 150. The lowest value a held suit can get is 100 (two
    // cards against six, neither ducked round won), still above the 0 of an empty suit.
    if (2 * own < out) v += (3 * own - r.TotalCount) * 50;
    b[u] = v;
  }
  Play(Hi(BestSuit(b)));
}

// The card of the open chooser once the card to stay under is known.
int AllPass::FullRules(int suit, const AICard& w, bool third) const {
  // Returns a slot that may be negative when no card fits, so callers wrap it in Or. With third
  // set, w is the card that finally has to be ducked; otherwise a seat is still to play and w may
  // be only the lowest card it holds.
  const AllPassRow& r = rows[suit];
  const int second = Second(suit);
  const bool srfShort = r.SecondRoundFlag != 0 && (r.NextCount == 0 || r.PrevCount == 0);
  if (r.DuckTricks == 0) return BelowElseHighest(w);
  if (r.OwnCount <= 1) return Hi(suit);
  if (!DuckM(r, 0) && !DuckM(r, 1)) {
    if (third) return BelowElseHighest(w);
    return Rank(second) >= w.Rank ? second : Below(w);
  }
  if (srfShort) return second;
  if (DuckM(r, 0)) return third ? BelowElseHighest(w) : Lo(suit);
  if (third) return Rank(second) >= w.Rank ? Hi(suit) : Below(w);
  return Rank(second) >= w.Rank ? second : Below(w);
}

void AllPass::FullLead() {
  int vn = 0, vp = 0;
  for (int u = 1; u <= 4; ++u) {
    const AllPassRow& r = rows[u];
    // Each suit one opponent has run out of, while the mover would still take ducked tricks in it,
    // adds 200 against that opponent: vn for the seat after, vp for the seat before.
    if (r.NextCount == 0 && r.DuckTricks != 0) vn += 200;
    if (r.PrevCount == 0 && r.DuckTricks != 0) vp += 200;
  }
  int f = 0, k = 0;
  for (int u = 1; u <= 4; ++u) {
    const AllPassRow& r = rows[u];
    const int own = r.OwnCount, out = Out(r);
    if (own == 0) continue;
    if (own > 1 && (TopM(r, 0) + TopM(r, 1)) != (DuckM(r, 0) + DuckM(r, 1))) f = 1;
    if (out > 0 && !TopM(r, 0)) ++k;
    if (own > 1 && out > 1 && !TopM(r, 1)) ++k;
  }
  SuitScores b{};
  // The same test as in ClosedLead, without the percentages and the noise. In this table a flagged
  // suit that one opponent lacks gets 500 plus the other opponent's total, so with vp at 400 a
  // suit missing from the seat after scores 900.
  if (f == 1 && k > 2) {
    for (int u = 1; u <= 4; ++u) {
      const AllPassRow& r = rows[u];
      const int own = r.OwnCount, out = Out(r);
      const bool bothHold = r.NextCount != 0 && r.PrevCount != 0;
      if (own == 0) b[u] = -100;
      else if (out == 0) b[u] = 0;
      else if (r.SecondRoundFlag != 0)
        b[u] = bothHold ? (out <= 2 ? 400 : 700) : 500 + (r.NextCount == 0 ? vp : 0) + (r.PrevCount == 0 ? vn : 0);
      else if ((own == 1 || out == 1) && !TopM(r, 0)) b[u] = (out == 1 || !bothHold) ? 400 : 600;
      else if (out == 1) b[u] = 200;
      else if (own == 1) b[u] = 100;
      else if (!TopM(r, 0) && !TopM(r, 1)) b[u] = 700;
      else b[u] = 100;
    }
  } else {
    if (vn != vp) {
      const int heavy = vn > vp ? after : before;
      bool found = false;
      for (int u = 1; u <= 4 && !found; ++u) {
        const AllPassRow& r = rows[u];
        if (r.OwnCount == 0 || Out(r) <= 0) continue;
        found = TopWinnerAt(r, 0) == heavy || (r.OwnCount > 1 && TopWinnerAt(r, 1) == heavy);
      }
      // The seat with the larger total wins neither of the first two rounds in any suit the mover
      // could lead, so the lead cannot be aimed at it. Equal totals switch off the vn and vp cases
      // below.
      if (!found) vn = vp = 0;
    }
    for (int u = 1; u <= 4; ++u) {
      const AllPassRow& r = rows[u];
      const int own = r.OwnCount, out = Out(r);
      const int next = r.NextCount, prev = r.PrevCount;
      const int t0 = TopWinnerAt(r, 0);
      // The first matching case decides, so the cases aimed at one opponent must stay ahead of the
      // general ones.
      if (own == 0) b[u] = -100;
      else if (out == 0) b[u] = 0;
      else if (vn > vp && vp == 0 && t0 == after) b[u] = 700;
      else if (vp > vn && vn == 0 && t0 == before) b[u] = 700;
      else if (vn > vp && next != 0 && r.TopTricks == r.DuckTricks &&
               (TopM(r, 0) || (own > 1 && next > 1 && TopM(r, 1))))
        b[u] = 600;
      else if (vp > vn && prev != 0 && r.TopTricks == r.DuckTricks &&
               (TopM(r, 0) || (own > 1 && prev > 1 && TopM(r, 1))))
        b[u] = 600;
      else if ((own == 1 || out == 1) && !TopM(r, 0)) b[u] = out == 1 ? 300 : 400;
      else if (out == 1) b[u] = 200;
      else if (r.SecondRoundFlag != 0) b[u] = (next != 0 && prev != 0) ? (out <= 2 ? 200 : 400) : 300;
      else if (own > 1) b[u] = (!TopM(r, 0) && !TopM(r, 1)) ? 700 : 500;
      else b[u] = (next != 0 && prev != 0) ? 700 : 300;
    }
  }
  const int best = BestSuit(b);
  // An opponent must play at least its lowest card of the suit, so a lead under the higher of the
  // two lowest cards cannot win. With lowest cards 9 and Q, a J is sure to lose to the seat
  // holding the Q. Null means neither opponent has the suit.
  const AICard* w = play::HigherOf(play::LowestOf(st, after, best), play::LowestOf(st, before, best));
  if (!w) {
    Play(Lo(best));
    return;
  }
  const AllPassRow& r = rows[best];
  const int second = Second(best);
  int c;
  if (r.DuckTricks == 0) c = BelowElseHighest(*w);
  else if (r.OwnCount <= 1) c = Lo(best);
  else if (!DuckM(r, 0) && !DuckM(r, 1)) c = Rank(second) >= w->Rank ? second : Below(*w);
  else if (r.SecondRoundFlag != 0 && (r.NextCount == 0 || r.PrevCount == 0)) c = second;
  else if (DuckM(r, 0)) c = Lo(best);
  else c = Rank(second) >= w->Rank ? second : Below(*w);
  Play(Or(c, Lo(best)));
}

void AllPass::FullDiscard() {
  // The rows made in Run count the table cards as held; this analysis is made after that guard's
  // scope has ended.
  const AllPassRowSet fresh = AnalyseSuitsAllPassOpen(st, m);
  SuitScores b{};
  for (int u = 1; u <= 4; ++u) {
    const AllPassRow& r = fresh[u];
    const int own = r.OwnCount, out = Out(r);
    if (own == 0) {
      b[u] = 0;
      continue;
    }
    if (out == 0) {
      b[u] = 300;
      continue;
    }
    if (own == 2 && out > 1 && r.SecondRoundFlag != 0) {
      // Above anything the sums below can reach: they stop at 1400, for example 1000 + 200 + 200
      // for a single card that wins its ducked round while one opponent lacks the suit.
      b[u] = 1500;
      continue;
    }
    int v = 1000;
    if (!DuckM(r, 0)) v = 500;
    if (own > 1 && !DuckM(r, 1)) v -= 300;
    if (own < out) {
      if (r.NextCount == 0 || r.PrevCount == 0) {
        if (DuckM(r, 0)) v += 200;
        if (own == 1 && DuckM(r, 0)) v += 200;
        if (own == 2 && DuckM(r, 1)) v += 200;
      } else if (2 * own < out) {
        v += (3 * own - r.TotalCount) * 50;
      }
    }
    b[u] = v;
  }
  Play(Hi(BestSuit(b)));
}

void AllPass::Run() {
  if (!full) {
    // Drawn before the forced single-card exit, so moving it would change the noise sequence of
    // reproducible runs.
    noise = StandardDraw(call.Rand, st.LevelOf(m));
    gora = GoraSum(call.Rec);
  } else {
    play::LiveCards live(st);
    live.AddTableCard(after);
    live.AddTableCard(before);
    rows = AnalyseSuitsAllPassOpen(st, m);
  }
  // The order of the tests matters: in third hand the seat before has a card down too, and a talon
  // card can be present at any of the three following spots.
  if (IsPresent(st.TrickCardOf(after))) spot = Spot::Third;
  else if (IsPresent(st.TrickCardOf(before))) spot = Spot::Second;
  else if (IsPresent(st.TalonLead)) spot = Spot::AfterTalon;
  else spot = Spot::Lead;

  if (spot != Spot::Lead) {
    // A talon card sets the suit even when other seats have already played to the trick.
    led = IsPresent(st.TalonLead) ? st.TalonLead.Suit
          : spot == Spot::Third   ? st.TrickCardOf(after).Suit
                                  : st.TrickCardOf(before).Suit;
    if (!Has(led)) {
      full ? FullDiscard() : ClosedDiscard();
      return;
    }
    if (Count(led) == 1) {
      Play(Lo(led));
      return;
    }
  }
  // Must come before the closed rules below, which all read rows; the open chooser filled its own
  // above.
  if (!full) rows = AnalyseSuitsAllPassClosed(st, m);

  if (full) {
    switch (spot) {
      case Spot::Lead: FullLead(); return;
      case Spot::Third: {
        const AICard* w = ThirdHandWinner();
        Play(w ? Or(FullRules(led, *w, true), Hi(led)) : Hi(led));
        return;
      }
      case Spot::Second: {
        const AICard& bc = st.TrickCardOf(before);
        // The seat after cannot go under its lowest card, so staying below the higher of that and
        // the table card is enough to lose the trick.
        const AICard* w = play::HigherOf(bc.Suit == led ? &bc : nullptr, play::LowestOf(st, after, led));
        Play(w ? Or(FullRules(led, *w, false), Hi(led)) : Hi(led));
        return;
      }
      case Spot::AfterTalon: {
        const AICard* w = play::HigherOf(play::LowestOf(st, after, led), play::LowestOf(st, before, led));
        Play(w ? Or(FullRules(led, *w, false), Hi(led)) : Hi(led));
        return;
      }
    }
  }
  switch (spot) {
    case Spot::Lead: ClosedLead(); return;
    case Spot::Third: ClosedThird(); return;
    case Spot::Second: ClosedSecond(); return;
    case Spot::AfterTalon: {
      const AllPassRow& r = rows[led];
      Play(Out(r) == 1 || TopM(r, 0) || noise >= 2 ? Lo(led) : Second(led));
      return;
    }
  }
}

}  // namespace

void PlayAllPass(Call& call) {
  AllPass ap(call, false);
  ap.Run();
}

void PlayAllPassFull(Call& call) {
  AllPass ap(call, true);
  ap.Run();
}

}  // namespace zolvane::ai
