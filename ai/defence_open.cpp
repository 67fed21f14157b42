// The defenders' card play with all hands known. Both choosers try the
// look-ahead first; without an answer from it they play by their position in
// the trick, with suit scores for the lead and for free discards. The
// defender behind the declarer and the one ahead of it share the plan and
// differ in the details of each position.
#include "ai/defence_open.h"

#include <algorithm>

#include "ai/play_kit.h"
#include "ai/search.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

using play::BestSuit;
using play::Or;
using play::SuitScores;

// A round winner of a defence row, or 0 (no seat) for a round the suit does
// not have: a round index outside 0..7 names no round at all.
int DefWinner(const DefenceRow& row, int i) { return i >= 0 && i <= 7 ? DefWinnerAt(row, i) : 0; }
// An empty holding asks for round count - 1 = -1 and gets 0, which equals no seat.
int DefWinner2(const DefenceRow& row, int i) { return i >= 0 && i <= 7 ? DefWinner2At(row, i) : 0; }

// One decision of one defender: the constructor fixes the seats d (the declarer) and p (the other
// defender), Run fills noise, rows and the strengths, and the position methods read them, so they
// depend on Run having gone first.
struct Defence : play::Mover {
  bool behind;  // the mover plays just after the declarer
  int d, p;
  int noise = 0;
  // The seat before the declarer starts 100 up, so unless Strengths changes the balance a behind
  // mover sees a stronger partner.
  int strengthAfter = 0, strengthBefore = 100;
  DefenceRowSet rows{};

  Defence(Call& c, bool isBehind) : Mover(c, c.St.Trump), behind(isBehind) {
    d = CheckSeat(st.Declarer);
    p = behind ? SeatBefore(d) : SeatAfter(d);
  }

  int MoverCount(const DefenceRow& r) const { return behind ? r.AfterCount : r.BeforeCount; }
  int PartnerCount(const DefenceRow& r) const { return behind ? r.BeforeCount : r.AfterCount; }
  bool MoverCanWin(const DefenceRow& r) const { return (behind ? r.AfterCanWin : r.BeforeCanWin) != 0; }
  bool PartnerCanWin(const DefenceRow& r) const { return (behind ? r.BeforeCanWin : r.AfterCanWin) != 0; }
  int& MoverStrength() { return behind ? strengthAfter : strengthBefore; }
  int& PartnerStrength() { return behind ? strengthBefore : strengthAfter; }

  // The defence may take the suit from m's side: m is stronger, both ways of
  // playing the suit agree, and the declarer takes neither of the first
  // rounds that matter.
  bool OvertakeAgrees(int suit) {
    const DefenceRow& r = rows[suit];
    return MoverStrength() > PartnerStrength() && r.DefTricks == r.DefTricks2 && DefWinner(r, 0) != d &&
           (Count(suit) == 1 || DefWinner(r, 1) != d);
  }

  void Strengths();
  void Discard();
  void LeadTrump();
  void LeadNoTrump();
  void BehindThird();
  void BehindSecond();
  void AheadThird();
  void AheadSecond();
  void Run();
};

void Defence::Strengths() {
  for (int s = 1; s <= 4; ++s) {
    const DefenceRow& r = rows[s];
    if (r.TotalCount != 0 &&
        (r.AfterCount == r.TotalCount || r.BeforeCount == r.TotalCount || r.DeclarerCount == r.TotalCount)) {
      if (r.AfterCount == r.TotalCount) strengthAfter += 100;
      else if (r.BeforeCount == r.TotalCount) strengthBefore += 100;
      continue;
    }
    if (!TrumpGame() || s == trump) continue;
    const DefenceRow& tr = rows[trump];
    const bool declarerTakesLast = DefWinner(r, r.DeclarerCount - 1) == d;
    // One defender holds a side suit the other lacks, the other has trumps, and the declarer wins
    // the round of that other's last trump: with 2 trumps, round index 1.
    if (r.AfterCount > 0 && r.BeforeCount == 0 && tr.BeforeCount >= 1 && DefWinner2(tr, tr.BeforeCount - 1) == d &&
        declarerTakesLast)
      strengthAfter += 200;
    if (r.BeforeCount > 0 && r.AfterCount == 0 && tr.AfterCount >= 1 && DefWinner2(tr, tr.AfterCount - 1) == d &&
        declarerTakesLast)
      strengthBefore += 200;
  }
}

void Defence::Discard() {
  // Run built its rows with the table cards added; this set is taken after that LiveCards scope
  // has closed, and the scores below use it instead.
  const DefenceRowSet fresh = AnalyseSuitsDefence(st, d, m);
  int count1 = 0, sum = 0;
  for (int s = 1; s <= 4; ++s) {
    const DefenceRow& r = fresh[s];
    const int mc = MoverCount(r);
    if (mc != 0 && r.DeclarerCount != 0 && DefWinner(r, 0) == m) ++count1;
    if (mc != 0 && r.DeclarerCount == 0) sum += mc;
  }
  SuitScores b{};
  for (int s = 1; s <= 4; ++s) {
    const DefenceRow& r = fresh[s];
    const int mc = MoverCount(r), dc = r.DeclarerCount;
    if (mc == 0) {
      b[s] = -100;
      continue;
    }
    if (mc == 1 && DefWinner2(r, 0) != m) {
      // With dc at 0 this card is itself part of sum, so sum <= 1 means it is the mover's only
      // card in suits the declarer lacks; given a winner elsewhere it scores 100, not 1000.
      b[s] += (dc == 0 && count1 != 0 && sum <= 1) ? 100 : 1000;
      continue;
    }
    if (noise < 2 && r.DefTricks2 != 0 &&
        (behind ? DefenceSuitTestBefore(st, fresh, d, s) : DefenceSuitTestAfter(st, fresh, d, s)))
      b[s] += 400;
    if (mc == 2) {
      if (noise >= 2) b[s] += 600;
      else if (DefWinner(r, 1) == m) {
      } else if (dc < 2) b[s] += (count1 != 0 && sum != 0) ? 600 : 300;
      else b[s] += r.DefTricks == r.DefTricks2 ? 500 : 100;
    } else if (mc > 2) {
      if (noise >= 2) b[s] += behind ? 700 : 500;
      else if (mc > dc) {
        // With count1 nonzero and sum at least 2, four cards against one give 3 * 200 + 300 = 900.
        if (count1 == 0 || sum <= 1) b[s] += 300;
        else b[s] = (mc - dc) * 200 + 300;
      } else {
        b[s] += DefWinner2(r, mc) == m ? 300 : 500;
      }
    }
  }
  Play(Lo(BestSuit(b)));
}

void Defence::LeadTrump() {
  const DefenceRow& tr = rows[trump];
  const int dTrumps = tr.DeclarerCount, pTrumps = PartnerCount(tr);
  const int ms = MoverStrength(), ps = PartnerStrength();
  SuitScores b{};
  for (int s = 1; s <= 4; ++s) {
    const DefenceRow& r = rows[s];
    const int mc = MoverCount(r), pc = PartnerCount(r), dc = r.DeclarerCount;
    if (mc == 0) {
      // The lowest score a held suit can reach is 50 - 200 = -150, so -500 keeps voids out.
      b[s] = -500;
      continue;
    }
    // A stronger partner draws the lead towards a suit it can win, or one it lacks and may ruff. A
    // behind mover starts at 0 against 100, so by default such a suit gains 100.
    if (ps > ms && ((PartnerCanWin(r) && (dc != 0 || dTrumps == 0) && r.DefTricks2 == r.DefTricks) ||
                    (dc != 0 && pc == 0 && pTrumps >= 1 && DefWinner2(tr, pTrumps - 1) != p)))
      b[s] += ps;
    if (s == trump) {
      if (dc != 0 && mc >= dc && r.DefTricks == mc) b[s] += behind ? 1000 : (noise < 2 ? 1000 : 100);
      else if (r.DefTricks == mc && DefenceCanRuff(rows, d, trump))
        b[s] += behind ? (noise < 2 ? 1000 : 100) : (noise == 0 ? 1000 : 0);
      continue;
    }
    b[s] += 50;
    if (behind && noise < 2 && r.DefTricks == r.DefTricks2) b[s] += 50;
    if (dc == 0) {
      b[s] += noise < 2 ? 500 : (behind ? 200 : 300);
      continue;
    }
    if (pc == 0) {
      const int k = std::min(dc, mc);
      if (r.DefTricks2 != k && pTrumps >= 1 && DefWinner2(tr, pTrumps) != p) {
        // Rounds count from 0, so round dc is the first after the declarer's last card: with 2
        // cards there, the third round. Winning it is worth 700 instead of 500.
        const int x = DefWinner2(r, dc) == m ? 700 : 500;
        b[s] += behind ? x : (noise >= 2 ? 200 : x);
        continue;
      }
    }
    if (r.LostBeforeLastWin != 0) {
      // Below noise 2, unequal trick counts reset a behind mover's score to 50, dropping any
      // partner bonus given above.
      if (behind) {
        if (noise >= 2) b[s] += 200;
        else if (r.DefTricks == r.DefTricks2) b[s] += 50;
        else b[s] = 50;
      } else {
        b[s] += noise < 2 ? -200 : 200;
      }
    }
    // The shorter defence holding counts: 2 and 3 cards give (12 - 2) * 50 = 500, a void partner
    // gives 600.
    if (noise == 0 && DefenceSuitSignal(rows, m, s, trump) != 0) b[s] += (12 - std::min(mc, pc)) * 50;
  }
  const int best = BestSuit(b);
  const DefenceRow& r = rows[best];
  if ((r.DeclarerCount == 0 && dTrumps > 0) || (PartnerCount(r) == 0 && pTrumps > 0) || (ps > ms && PartnerCanWin(r))) {
    Play(noise < 2 ? Lo(best) : Hi(best));
    return;
  }
  Play(DefWinner(r, 0) == m || r.DefTricks == r.DefTricks2 ? Hi(best) : Lo(best));
}

void Defence::LeadNoTrump() {
  int& ms = MoverStrength();
  int& ps = PartnerStrength();
  for (int s = 1; s <= 4; ++s) {
    const DefenceRow& r = rows[s];
    const int mc = MoverCount(r), pc = PartnerCount(r);
    if (mc > 0 && pc == 0 && r.DeclarerCount == 0) ms += mc * 50;
    if (pc > 0 && mc == 0 && r.DeclarerCount == 0) ps += pc * 50;
  }
  SuitScores b{};
  for (int s = 1; s <= 4; ++s) {
    const DefenceRow& r = rows[s];
    const int mc = MoverCount(r), pc = PartnerCount(r), dc = r.DeclarerCount;
    // A suit the mover lacks can never be led, whoever else lacks it.
    if (mc == 0) {
      b[s] = -500;
      continue;
    }
    if (dc == 0) {
      b[s] += 900;
      continue;
    }
    const int most = std::max(mc, pc);
    bool seatRules = false;
    if (most > dc) {
      // With 2 declarer cards, 3 defence tricks and a longest defence holding of 4 this is (2 + 3
      // - 4 + 6) * 50 = 350, or 150 when the second trick count differs.
      b[s] += (dc + r.DefTricks - most + 6) * 50;
      if (r.DefTricks2 != r.DefTricks) b[s] -= 200;
      seatRules = true;
    } else if (r.DefTricks2 == r.DefTricks) {
      b[s] += 200;
      seatRules = true;
    }
    if (seatRules) {
      // strengthBefore starts at 100 and is never lowered, so this test can hold only for the
      // ahead mover and the next only for the behind one.
      if (MoverCanWin(r) && ms != 0 && ps == 0) b[s] += 200;
      if (PartnerCanWin(r) && ps != 0 && ms == 0) b[s] += 200;
    }
  }
  const int best = BestSuit(b);
  const DefenceRow& r = rows[best];
  if (PartnerCanWin(r) && ps != 0 && ms == 0) Play(Lo(best));
  else if (MoverCanWin(r) && ms != 0 && ps == 0) Play(Hi(best));
  else Play(DefWinner(r, 0) == m ? Hi(best) : Lo(best));
}

// p led, d played second, m plays last.
void Defence::BehindThird() {
  const AICard& pc = st.TrickCardOf(p);
  const AICard& dc = st.TrickCardOf(d);
  const int led = pc.Suit;
  const bool partnerWins = CardBeats(pc, dc, trump) > 0;
  // The partner's card stands, so the mover plays low unless OvertakeAgrees. From noise 2 on this
  // is skipped and the mover plays against the declarer's card regardless.
  if (partnerWins && noise < 2) {
    if (Has(led)) Play(OvertakeAgrees(led) ? Or(Above(pc), Lo(led)) : Lo(led));
    else if (LoTrump() >= 0) Play(LoTrump());
    else Discard();
    return;
  }
  if (dc.Suit == led) {
    if (Has(led)) Play(Or(Above(dc), Lo(led)));
    else if (int t = noise < 3 ? LoTrump() : HiTrump(); t >= 0) Play(t);
    else Discard();
    return;
  }
  // The declarer did not follow suit.
  if (Has(led)) {
    // The declarer either trumped, which no card of the led suit beats, or lost to the partner's
    // card, so a high card would gain nothing.
    Play(Lo(led));
    return;
  }
  int pick = noise >= 3 ? HiTrump() : Or(Above(dc), LoTrump());
  if (pick >= 0) Play(pick);
  else Discard();
}

// d led, m plays second, p last.
void Defence::BehindSecond() {
  const AICard& dl = st.TrickCardOf(d);
  const int led = dl.Suit;
  if (Has(led) && !SeatHas(p, led)) {
    if (SeatHasTrumps(p)) {
      Play(noise < 2 ? Lo(led) : Or(Above(dl), Lo(led)));
    } else {
      int x = Above(dl);
      Play(x < 0 ? Lo(led) : noise <= 1 ? x : Hi(led));
    }
    return;
  }
  if (Has(led)) {
    const Hand& ph = st.HandOf(p);
    // The partner's single card of the suit is forced and already beats the declarer's, so the
    // mover saves its own.
    if (SeatCount(p, led) == 1 && CardBeats(dl, ph[HighestOfSuit(ph, led)], trump) < 0) {
      Play(noise < 2 ? Lo(led) : Or(Above(dl), Lo(led)));
      return;
    }
    // The mover leaves the trick to the partner when its cheapest winner lies more than one rank
    // above the partner's, or when the partner is shorter in the suit. Against a partner's winner
    // of rank 4, an own 6 stays back, while an own 5 is played if the partner is at least as long.
    int x = Above(dl);
    int y = LowestCardAbove(ph, dl);
    if (x < 0) x = Lo(led);
    else if (y >= 0 && (Rank(x) > ph[y].Rank + 1 || SeatCount(p, led) < Count(led))) x = Lo(led);
    if (noise <= 1) Play(x);
    else if (Above(dl) < 0) Play(Lo(led));
    else Play(noise == 2 ? Above(dl) : Hi(led));
    return;
  }
  if (TrumpGame() && led != trump && LoTrump() >= 0) Play(LoTrump());
  else Discard();
}

// d led, p played second, m plays last.
void Defence::AheadThird() {
  const AICard& dl = st.TrickCardOf(d);
  const AICard& pc = st.TrickCardOf(p);
  const int led = dl.Suit;
  const bool declarerWins = CardBeats(dl, pc, trump) > 0;
  // w is the card to beat. Below noise 2 a winning partner is left alone; from 2 on the mover
  // tries to top even the partner's card.
  const AICard& w = declarerWins ? dl : pc;
  int pick = -1;
  if (!declarerWins && noise < 2) pick = Has(led) ? Lo(led) : LoTrump();
  else pick = Has(led) ? Or(Above(w), Lo(led)) : LoTrump();
  if (pick >= 0) Play(pick);
  else Discard();
}

// p led, m plays second, d last.
void Defence::AheadSecond() {
  const AICard& pl = st.TrickCardOf(p);
  const int led = pl.Suit;
  if (Has(led)) {
    const DefenceRow& r = rows[led];
    if (r.BeforeCount + r.AfterCount == r.TotalCount) {
      Play(noise < 2 ? Lo(led) : Or(Above(pl), Lo(led)));
    } else if (noise >= 2) {
      Play(Above(pl) >= 0 ? Hi(led) : Lo(led));
    } else if (const AICard* dh = play::HighestOf(st, d, led); dh && dh->Rank > pl.Rank) {
      // The declarer can top the lead, so the mover puts up its highest card if that beats the
      // lead; the declarer's best is not compared.
      Play(Rank(Hi(led)) > pl.Rank ? Hi(led) : Lo(led));
    } else {
      Play(OvertakeAgrees(led) ? Or(Above(pl), Lo(led)) : Lo(led));
    }
    return;
  }
  if (TrumpGame() && led != trump && LoTrump() >= 0) Play(LoTrump());
  else Discard();
}

void Defence::Run() {
  noise = StandardDraw(call.Rand, st.LevelOf(m));
  if (noise < 2) {
    // The value passed is 6 at noise 0 and 2 at noise 1; at 2 it would be -2, which the guard
    // prevents. A null result falls through to positional play.
    const AICard* c = ChooseBySearch(st, d, trump, 6 - 4 * noise, nullptr);
    if (c) {
      Play(CardIndexInList(H, c));
      return;
    }
  }
  {
    // The table cards are added for this analysis, so that the rows take the current trick into
    // account; the scope ends before the position methods run.
    play::LiveCards live(st);
    live.AddTableCard(p);
    live.AddTableCard(d);
    rows = AnalyseSuitsDefence(st, d, m);
  }
  Strengths();
  switch (PositionInTrick(st, m)) {
    case TrickPosition::Third: behind ? BehindThird() : AheadThird(); break;
    case TrickPosition::Second: behind ? BehindSecond() : AheadSecond(); break;
    case TrickPosition::Lead: TrumpGame() ? LeadTrump() : LeadNoTrump(); break;
  }
}

}  // namespace

// Passing true makes p the seat before the declarer and reads the After fields as the mover's, so
// the mover must sit just after the declarer.
void DefendOpenBehindDeclarer(Call& call) {
  Defence def(call, true);
  def.Run();
}

void DefendOpenAheadOfDeclarer(Call& call) {
  Defence def(call, false);
  def.Run();
}

}  // namespace zolvane::ai
