// The misère catchers: the shared plan (target suit and the misère player's
// cards set aside) and the handlers of both catchers for each position in
// the trick. The two catchers' handlers mirror each other: each has its own
// overtaking flag (the misère risk detail's NextOverPrev for catcher A,
// PrevOverNext for catcher B), the other catcher's flag, and weights of its
// own where the situations differ.
#include "ai/misere_catch.h"

#include <vector>

#include "ai/classifiers.h"
#include "ai/play_kit.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

using play::BestSuit;
using play::Or;
using play::SuitScores;

// One decision of one catcher. Analyse fills rows, risk and det, FixTarget then settles the target
// t and the counts noc and poc, and only after both can the suits be scored. Suits run from 1 to
// 4, so index 0 of the arrays is unused, and t == 0 means no target.
struct Catcher : play::Mover {
  bool isA;  // catcher A plays just after the misère player
  int d, o;
  int level;
  int noise = 0;
  int t = 0;
  SuitRowSet rows{};
  std::array<int, 5> risk{};
  // Zeroed before every risk call, so the flags of a suit the misère player
  // lacks (which the risk does not write) read as clear.
  std::array<MisereRiskDetail, 5> det{};
  // The number of suits in which NextOverPrev and PrevOverNext are set, as FixTarget counts them.
  int noc = 0, poc = 0;

  Catcher(Call& c, bool a) : Mover(c, kNoTrump), isA(a) {
    d = CheckSeat(st.Declarer);
    o = isA ? SeatBefore(d) : SeatAfter(d);
    level = st.LevelOf(m);
  }

  // The rows are built around the misère player: Own is that player, Next is catcher A and Prev is
  // catcher B. Dc is thus the misère player's count, Mc the mover's and Oc the other catcher's.
  int Dc(int s) const { return rows[s].OwnCount; }
  int Mc(int s) const { return isA ? rows[s].NextCount : rows[s].PrevCount; }
  int Oc(int s) const { return isA ? rows[s].PrevCount : rows[s].NextCount; }
  bool OwnFlag(int s) const { return (isA ? det[s].NextOverPrev : det[s].PrevOverNext) != 0; }
  bool OtherFlag(int s) const { return (isA ? det[s].PrevOverNext : det[s].NextOverPrev) != 0; }
  int OwnCountOver() const { return isA ? noc : poc; }
  int OtherCountOver() const { return isA ? poc : noc; }
  // The danger kind that the catcher's own overtaking decides, and the other.
  int KindOwn() const { return isA ? 1 : 2; }
  // For catcher A kind 1 is its own and 2 the other's, for catcher B the reverse; kind 3 belongs
  // to neither and is handled separately in Lead.
  int KindOther() const { return isA ? 2 : 1; }
  bool AllLong(int s) const { return Mc(s) > 1 && Oc(s) > 1 && Dc(s) > 1; }

  // Works on the cards that are live at the moment, so a handler that wants the table cards judged
  // too holds play::LiveCards around the call.
  void Analyse() {
    rows = AnalyseSuitsMisereOpen(st, d);
    for (int s = 1; s <= 4; ++s) {
      det[s] = MisereRiskDetail{};
      risk[s] = MisereSuitRisk(st, s, d, m, level, rows, det[s]);
    }
  }
  // On equal risk the lower suit stays: with 30 in suits 2 and 3 the answer is 2. No suit at risk
  // gives 0.
  int MostDangerous() const {
    int best = 0;
    for (int s = 1; s <= 4; ++s)
      if (risk[s] > 0 && (best == 0 || risk[s] > risk[best])) best = s;
    return best;
  }
  // A target handed over by the plan is kept; otherwise the most dangerous suit is taken. The
  // target's own flags count only when both its gaps are 0: with NextOverPrev set in the target
  // and in one other suit, noc is 1 while a gap is open and 2 once both are closed.
  void FixTarget() {
    if (t == 0) t = MostDangerous();
    noc = poc = 0;
    if (t == 0) return;
    const bool targetClosed = det[t].NextGap == 0 && det[t].PrevGap == 0;
    for (int s = 1; s <= 4; ++s) {
      if (det[s].NextOverPrev && (s != t || targetClosed)) ++noc;
      if (det[s].PrevOverNext && (s != t || targetClosed)) ++poc;
    }
  }
  // The length over the other catcher pays only while that catcher is short against the misère
  // player. With 4 cards for the mover and 2 each for the others, catcher A gets 200 + 2 * 100 =
  // 400; catcher B needs the other to be strictly shorter and gets 200.
  int BaseDiscard(int s) const {
    const int dc = Dc(s), mc = Mc(s), oc = Oc(s);
    if (dc == 0) return 100;
    if (mc >= oc) return 200 + ((isA ? oc <= dc : oc < dc) ? (mc - oc) * 100 : 0);
    return mc > dc ? 100 : 0;
  }
  // The overtake tallies: the other catcher's chances against the mover's.
  bool OtherTallyLeads() const {
    int other = 0, own = 0;
    for (int s = 1; s <= 4; ++s) {
      if (OtherFlag(s)) other += 50;
      if (OwnFlag(s)) own += 50;
      if (Dc(s) != 0 && Mc(s) != 0 && Oc(s) == 0) other += 50;
      if (Dc(s) != 0 && Mc(s) == 0 && Oc(s) != 0) own += 50;
    }
    // A tie counts as the other leading, and so does 0 against 0.
    return other >= own;
  }
  // A void catcher throws the top card of its best suit. The target scores
  // 900 while the catcher's gap in it (gap) is open; withRisk, a target or
  // dangerous suit longer than its danger round scores 500, another dangerous
  // suit 50; other suits score their base discard.
  void Shed(int32_t MisereRiskDetail::*gap, bool withRisk) {
    SuitScores b{};
    for (int s = 1; s <= 4; ++s) {
      // Below every other score here, so a suit the mover does not hold cannot win against one it
      // does.
      if (Mc(s) == 0) b[s] = -100;
      else if (s == t) b[s] = det[t].*gap != 0 ? 900 : withRisk && Mc(s) > det[t].DangerRound ? 500 : 0;
      else if (withRisk && risk[s] > 0) b[s] = Mc(s) > det[s].DangerRound ? 500 : 50;
      else b[s] = BaseDiscard(s);
    }
    Play(Hi(BestSuit(b)));
  }
  int Table(int s) const;
  void Lead();
  void SecondA();
  void ThirdA();
  void SecondB();
  void ThirdB();
};

// Catcher A's and catcher B's scores of a side suit when the danger kind
// of the target is the one the mover's own overtaking decides.
int Catcher::Table(int s) const {
  const bool own = OwnFlag(s), other = OtherFlag(s);
  const int a = OwnCountOver(), b = OtherCountOver();
  const bool p = AllLong(s);
  const int dc = Dc(s);
  // Markers, not scores: Lead replaces what the suit has gathered so far with 100 or 1300, while
  // any other result is added to it.
  constexpr int kReplace100 = -1, kReplace1300 = -2;
  if (isA) {
    if (!own) {
      if (a == 0) return kReplace100;
      return (other && a == 1 && b == 1) ? 800 : 0;
    }
    // Here a and b count the suits overtaken by the mover and by the other catcher. If both flags
    // are set in s, b is 1 and not all three hands are long, a == 2 gives 800 but a == 3 only 400.
    if (a >= 2 && (b >= 2 || (b == 1 && (!other || p)))) return 700;
    if (a == 2 && b == 1 && other && !p) return 800;
    if (a >= 3 && b == 1 && other && !p) return 400;
    if (a >= 2 && b == 0) return dc != 0 ? 800 : 0;
    if (a == 1 && other && b == 1) return 800;
    if (a == 1 && other && b >= 2) return p ? kReplace1300 : 400;
    if (a == 1 && !other) return dc != 0 ? 800 : 0;
    return 0;
  }
  if (!own) {
    // Unlike for catcher A, the replacement needs the other's flag clear too; with that flag set
    // and a == 0 the score is 0.
    if (a == 0 && !other) return kReplace100;
    return (other && a == 1 && b == 1) ? 800 : 0;
  }
  if (a >= 2 && b >= 2) return 800;
  // Has to stand before the next line, which would otherwise give these cases 800.
  if (a >= 3 && b == 1 && other && !p) return 400;
  if (a >= 2 && b == 1) return 800;
  if (a >= 2 && b == 0) return dc != 0 ? 800 : 0;
  if (a == 1 && other && b == 1) return 800;
  if (a == 1 && other && b >= 2) return p ? 500 : 400;
  if (a == 1 && !other) return dc != 0 ? 800 : 0;
  return 0;
}

// Scores the suits, takes the best as u and then picks the card by v: 1 for SecondOrLowest, 2 for
// Lo, anything else for Hi. Low noise opens the bolder choices.
void Catcher::Lead() {
  // Drawn before the target is known, so a lead without a target uses up the draw as well, though
  // it never looks at noise.
  noise = StandardDraw(call.Rand, level);
  Analyse();
  FixTarget();
  SuitScores b{};
  // With nothing to aim at, a suit gains 300 if the misère player holds it, 100 if the other
  // catcher does and 100 more if that catcher can go over the mover's card. All three make 500; a
  // suit the misère player lacks reaches 200 at most.
  if (t == 0) {
    for (int s = 1; s <= 4; ++s) {
      if (Mc(s) == 0) {
        b[s] = -100;
        continue;
      }
      if (Dc(s) != 0) b[s] += 300;
      if (Oc(s) != 0) {
        b[s] += 100;
        const int lo = Lo(s);
        if (lo >= 0 && LowestCardAbove(st.HandOf(o), H[lo]) >= 0) b[s] += 100;
      }
    }
    Play(Lo(BestSuit(b)));
    return;
  }
  const MisereRiskDetail& dt = det[t];
  for (int s = 1; s <= 4; ++s) {
    if (Mc(s) == 0) {
      b[s] = -100;
      continue;
    }
    if (s == t) {
      // DiscardSuits counts suits from 0, hence the minus 1. With the entry set, noise below 2
      // settles the score at 900; from 2 on the suit gets 200 here plus 400 or 200 below, so 600
      // at most.
      if (dt.DiscardSuits[t - 1]) {
        if (noise < 2) {
          b[s] += 900;
          continue;
        }
        b[s] += 200;
      }
      // The target is worth attacking when both gaps are closed, its danger does not hang on the
      // other catcher's overtaking, and the mover can overtake there or the other catcher is out
      // of the suit.
      const bool strong = dt.NextGap == 0 && dt.PrevGap == 0 && dt.DangerKind != KindOther() &&
                          (dt.DangerRound > 1 || dt.DangerClass == 1) && (OwnFlag(t) || Oc(t) == 0);
      b[s] += strong ? (noise < 2 ? 900 : 400) : 200;
      continue;
    }
    if (Dc(s) == 0) {
      // A suit the misère player lacks is led only if the target's detail lists it as a discard
      // suit with cards above. Catcher A does so at low noise only and otherwise leaves it at 0;
      // catcher B still gives it 200.
      const bool shed = dt.DiscardSuits[s - 1] && dt.CardsAbove != 0;
      if (isA && shed && noise < 2) b[s] += 500;
      else if (!isA && shed) b[s] += noise < 2 ? 500 : 200;
      else continue;
    }
    if (Oc(s) == 0) {
      // For catcher B, or at low noise, 800 closes the scoring of this suit. Catcher A at higher
      // noise adds 300 and lets the danger kind decide the rest.
      if (!isA || noise < 2) {
        b[s] += 800;
        continue;
      }
      b[s] += 300;
    }
    const bool own = OwnFlag(s), other = OtherFlag(s);
    if (dt.DangerKind == KindOther()) {
      if (OtherCountOver() == 1 && other) b[s] += (own && Mc(s) > 1 && Oc(s) > 1) ? 700 : 300;
      else if (own) b[s] += 800;
    } else if (dt.DangerKind == 3) {
      if (Dc(s) != 0) b[s] += (own || (OtherCountOver() == 1 && other)) ? 900 : 800;
    } else if (dt.DangerKind == KindOwn()) {
      const int v = Table(s);
      // Assigned, not added: 300 gathered above for a suit the other catcher lacks falls back to
      // 100.
      if (v == -1) b[s] = 100;
      else if (v == -2) b[s] = 1300;
      else b[s] += v;
    }
  }
  const int u = BestSuit(b);
  int v;
  if (u == t) {
    v = dt.DangerClass;
  } else {
    const int ownCount = OwnCountOver(), otherCount = OtherCountOver();
    // The second card is an option only if the other catcher overtakes in several suits and the
    // noise is low.
    const int dv = (otherCount > 1 && noise < 2) ? 1 : 2;
    const bool bothFlags = det[u].NextOverPrev && det[u].PrevOverNext;
    if (dt.DangerKind == KindOwn()) {
      // The first match decides. If u is the only suit the other overtakes in and the mover has
      // none, this line and the flag test below do not apply and v becomes 3; with one or two
      // suits of its own v is 2 already here.
      if (OtherFlag(u) && otherCount == 1 && (ownCount == 1 || ownCount == 2)) v = 2;
      else if (ownCount == 1 || otherCount == 1)
        v = (bothFlags && !AllLong(u)) ? 3 : (otherCount == 1 && OtherFlag(u)) ? (ownCount == 0 ? 3 : 2) : 2;
      else v = dv;
    } else if (dt.DangerKind == KindOther()) {
      // Both flags in u lead to the high card only if all three hands are long there, the opposite
      // of the mover's own kind above.
      v = (noc == 1 && poc == 1) ? ((bothFlags && AllLong(u)) ? 3 : 2) : dv;
    } else if (dt.DangerKind == 3) {
      const MisereRiskDetail& du = det[u];
      // Kind 3 picks the card directly: low if u is itself dangerous in round 1 with both gaps
      // closed, or is the only suit where the other catcher overtakes.
      const bool low = (risk[u] > 0 && du.NextGap == 0 && du.PrevGap == 0 && du.DangerRound == 1) ||
                       (otherCount == 1 && OtherFlag(u));
      Play(low ? Lo(u) : Hi(u));
      return;
    } else {
      // A target always has a danger kind; the default keeps the lead sane.
      v = dv;
    }
  }
  Play(v == 1 ? SecondOrLowest(u) : v == 2 ? Lo(u) : Hi(u));
}

void Catcher::SecondA() {
  IdleDraw(call.Rand, level);
  const AICard& dl = st.TrickCardOf(d);
  const int led = dl.Suit;
  Analyse();
  FixTarget();
  if (Has(led)) {
    const int x = Below(dl);
    const Hand& oh = st.HandOf(o);
    // Going below helps only if the misère player's card can stay on top, so the other catcher
    // must have a lower card too or be out of the suit. If that catcher has to go over it, ducking
    // gains nothing and Hi is played.
    const bool otherDucks = HighestCardBelow(oh, dl) >= 0 || !HasSuit(oh, led);
    Play(x >= 0 && otherDucks ? x : Hi(led));
    return;
  }
  Shed(&MisereRiskDetail::NextGap, false);
}

void Catcher::ThirdA() {
  noise = StandardDraw(call.Rand, level);
  const AICard& oc = st.TrickCardOf(o);
  const AICard& dc = st.TrickCardOf(d);
  const int led = oc.Suit;
  const bool otherWins = CardBeats(oc, dc, kNoTrump) > 0;
  const AICard& w = otherWins ? oc : dc;
  // The misère player is taking the trick and the mover can stay below, so no analysis is needed;
  // the noise has been drawn all the same.
  if (!otherWins && Below(w) >= 0) {
    Play(Below(w));
    return;
  }
  {
    // The block limits the table cards' live state to the analysis; the play below goes by the
    // real hand again.
    play::LiveCards live(st);
    live.AddTableCard(o);
    live.AddTableCard(d);
    Analyse();
  }
  FixTarget();
  auto discard = [&] { Shed(&MisereRiskDetail::NextGap, true); };
  if (t == 0) {
    // The early exit has dealt with ducking under the misère player's card, so Below matters here
    // only when the other catcher is winning.
    if (Has(led)) Play(otherWins && Below(w) >= 0 ? Below(w) : Hi(led));
    else discard();
    return;
  }
  const MisereRiskDetail& dt = det[t];
  if (!Has(led)) {
    if (noise < 3 && dt.NextGap != 0 && Hi(t) >= 0) Play(Hi(t));
    else discard();
    return;
  }
  if (led == t) {
    if (dt.DangerClass == 1) Play(Or(Above(w), Hi(led)));
    else if (dt.DangerClass == 2 && dt.DangerKind == 2 && poc == 1 && det[t].PrevOverNext) Play(BelowElseHighest(w));
    else Play(Hi(led));
    return;
  }
  // The only suit where the other catcher overtakes is played low under the winning card, while
  // the mover's only overtaking suit keeps its high card back. If neither applies, the tallies
  // decide.
  if (dt.DangerKind == 2 && poc == 1 && det[led].PrevOverNext) Play(BelowElseHighest(w));
  else if (dt.DangerKind == 1 && noc == 1 && det[led].NextOverPrev) Play(SecondOrLowest(led));
  else Play(OtherTallyLeads() ? SecondOrLowest(led) : BelowElseHighest(w));
}

void Catcher::SecondB() {
  IdleDraw(call.Rand, level);
  const AICard& pc = st.TrickCardOf(o);
  const int led = pc.Suit;
  {
    play::LiveCards live(st);
    live.AddTableCard(o);
    Analyse();
  }
  FixTarget();
  auto discard = [&] { Shed(&MisereRiskDetail::PrevGap, true); };
  if (t == 0) {
    if (Has(led)) Play(Hi(led));
    else discard();
    return;
  }
  const MisereRiskDetail& dt = det[t];
  // Tested before the discard scores: out of the led suit and with an open gap in the target, the
  // card comes from the target whatever the other suits would score.
  if (!Has(led) && dt.PrevGap != 0 && Hi(t) >= 0) {
    Play(Hi(t));
    return;
  }
  // A single card of the led suit is forced, so the choices below can assume at least two.
  if (Count(led) == 1) {
    Play(Lo(led));
    return;
  }
  if (!Has(led)) {
    discard();
    return;
  }
  if (led == t) {
    // The same key from danger class to card as in Lead: 1 second or lowest, 2 low, else high.
    Play(dt.DangerClass == 1 ? SecondOrLowest(led) : dt.DangerClass == 2 ? Lo(led) : Hi(led));
    return;
  }
  const MisereRiskDetail& dl = det[led];
  // A led suit that is itself dangerous in its first round, with both gaps closed, comes before
  // the overtaking counts of the target.
  if (risk[led] > 0 && dl.NextGap == 0 && dl.PrevGap == 0 && dl.DangerRound == 1) Play(BelowElseHighest(pc));
  else if (dt.DangerKind == 1 && noc == 1 && dl.NextOverPrev) Play(BelowElseHighest(pc));
  else if (dt.DangerKind == 2 && poc == 1 && dl.PrevOverNext) Play(SecondOrLowest(led));
  else Play(OtherTallyLeads() ? SecondOrLowest(led) : BelowElseHighest(pc));
}

void Catcher::ThirdB() {
  IdleDraw(call.Rand, level);
  const AICard& dc = st.TrickCardOf(d);
  const AICard& ac = st.TrickCardOf(o);
  const int led = dc.Suit;
  const bool misereWins = CardBeats(dc, ac, kNoTrump) > 0;
  const AICard& w = misereWins ? dc : ac;
  {
    play::LiveCards live(st);
    live.AddTableCard(d);
    live.AddTableCard(o);
    Analyse();
  }
  FixTarget();
  if (Has(led)) {
    // Last to play, the mover stays under the misère player's winning card if it can. If the other
    // catcher is winning, the trick is already lost to the misère player's plan and Hi goes.
    Play(misereWins && Below(w) >= 0 ? Below(w) : Hi(led));
    return;
  }
  // The risk detail stays the one judged with the table cards; the counts
  // come from rows without them.
  rows = AnalyseSuitsMisereOpen(st, d);
  Shed(&MisereRiskDetail::PrevGap, false);
}

// Live-bit changes of the plan, undone when the call ends however it ends.
class PlanBits {
 public:
  ~PlanBits() {
    // This order matters for a card that was made live and then kept out: it is first set live and
    // then cleared, as it was before the plan. The other way round it would stay live.
    for (AICard* c : keptOut_) c->Flags |= kLive;
    for (AICard* c : madeLive_) c->Flags &= ~kLive;
  }
  void MakeLive(AICard& c) {
    // A card that is already live is not noted, or the destructor would clear a bit the plan never
    // set.
    if (c.Flags & kLive) return;
    c.Flags |= kLive;
    madeLive_.push_back(&c);
  }
  void KeepOut(AICard& c) {
    c.Flags &= ~kLive;
    keptOut_.push_back(&c);
  }

 private:
  std::vector<AICard*> madeLive_, keptOut_;
};

// Chooses the target, marks the misère player's hand for it and calls the handler of the mover's
// position. The handler analyses again under the changed live bits, so bits has to last until it
// returns. Level 0 skips the planning and passes target 0, which leaves the choice to FixTarget.
void RunPlan(Call& call, bool isA) {
  Catcher c(call, isA);
  PlanBits bits;
  Hand& dh = c.st.HandOf(c.d);
  if (c.level != 0) {
    for (const AICard& x : c.st.Discard) {
      if (!IsPresent(x)) continue;
      // Only cards still found in the misère player's hand are made live, so that the analysis
      // counts them as held.
      int slot = FindCard(dh, x);
      if (slot >= 0) bits.MakeLive(dh[slot]);
    }
    c.Analyse();
    int t = c.MostDangerous();
    int dangerous = 0;
    for (int s = 1; s <= 4; ++s) dangerous += c.risk[s] > 0;
    // Among several dangerous suits the first with more than one card above wins; failing that,
    // the suit nearest to the pool sum. If that search gives 0, the most dangerous suit stays.
    if (dangerous > 1) {
      int first = 0;
      for (int s = 1; s <= 4 && !first; ++s)
        if (c.risk[s] > 0 && c.det[s].CardsAbove > 1) first = s;
      if (first) {
        t = first;
      } else {
        const TDealRecord& rec = call.Rec;
        const int32_t g = rec.ScoreSummary[0].Gora + rec.ScoreSummary[1].Gora + rec.ScoreSummary[2].Gora;
        if (const int near = TargetByPoolSum(c.risk, g); near != 0) t = near;
      }
    }
    if (t != 0 && c.det[t].CardsAbove <= 2) {
      SuitRowSet rows = c.rows;
      auto stillDangerous = [&] {
        // Rebuilds the shared rows on each trial, so the counts tested in the loop follow the
        // cards already set aside.
        rows = AnalyseSuitsMisereOpen(c.st, c.d);
        MisereRiskDetail scratch{};
        return MisereSuitRisk(c.st, t, c.d, c.m, c.level, rows, scratch) > 0;
      };
      for (int s = 1; s <= 4; ++s) {
        // The counts of the rows as last rebuilt, after earlier suits' cards
        // were set aside.
        if (rows[s].OwnCount == 0 || (rows[s].NextCount == 0 && rows[s].PrevCount == 0)) continue;
        for (int k = 0; k < 2; ++k) {
          // A second card is tried only if the misère player still has more than one in the suit,
          // which never leaves the suit empty after two steps.
          if (k == 1 && rows[s].OwnCount <= 1) break;
          int slot = HighestOfSuit(dh, s);
          if (slot < 0) break;
          AICard& top = dh[slot];
          top.Flags &= ~kLive;
          // Taking this card away would end the danger in the target, so it gets its bit back, the
          // rows are rebuilt with it and the next suit follows.
          if (!stillDangerous()) {
            top.Flags |= kLive;
            rows = AnalyseSuitsMisereOpen(c.st, c.d);
            break;
          }
          bits.KeepOut(top);
        }
      }
    }
    c.t = t;
  }
  const auto t = static_cast<int8_t>(c.t);
  const PlayState& ps = c.st;
  // A card from the seat after the mover means that seat led and both others have played; a card
  // only from the seat before means the mover is second.
  const bool third = IsPresent(ps.TrickCardOf(SeatAfter(c.m)));
  const bool second = !third && IsPresent(ps.TrickCardOf(SeatBefore(c.m)));
  if (isA) {
    if (third) ThirdHandAgainstMisereA(call, t);
    else if (second) SecondHandAgainstMisereA(call, t);
    else LeadAgainstMisereA(call, t);
  } else {
    if (third) ThirdHandAgainstMisereB(call, t);
    else if (second) SecondHandAgainstMisereB(call, t);
    else LeadAgainstMisereB(call, t);
  }
}

Catcher Make(Call& call, bool isA, int8_t target) {
  Catcher c(call, isA);
  // Anything outside 1 to 4 becomes 0, so FixTarget picks the target itself.
  c.t = target >= 1 && target <= 4 ? target : 0;
  return c;
}

}  // namespace

int TargetByPoolSum(const std::array<int, 5>& risk, int32_t goraSum) {
  // Adding 4 before the second remainder keeps a negative sum in range: 7 and -1 both give 3 and
  // so start at suit 4.
  const int start = ((goraSum % 4) + 4) % 4 + 1;
  // Distances 0, 1 and 2 only, the higher suit first.
  for (int i = 0; i <= 2; ++i) {
    // From start 2 the order is 2, 3, 1, 4. From start 1 only 1, 2 and 3 are reached, so a danger
    // in suit 4 alone gives 0.
    if (start + i <= 4 && risk[start + i] > 0) return start + i;
    if (start - i >= 1 && risk[start - i] > 0) return start - i;
  }
  return 0;
}

void PlayMisereCatcherA(Call& call) { RunPlan(call, true); }
void PlayMisereCatcherB(Call& call) { RunPlan(call, false); }

void LeadAgainstMisereA(Call& call, int8_t target) { Make(call, true, target).Lead(); }
void SecondHandAgainstMisereA(Call& call, int8_t target) { Make(call, true, target).SecondA(); }
void ThirdHandAgainstMisereA(Call& call, int8_t target) { Make(call, true, target).ThirdA(); }
void LeadAgainstMisereB(Call& call, int8_t target) { Make(call, false, target).Lead(); }
void SecondHandAgainstMisereB(Call& call, int8_t target) { Make(call, false, target).SecondB(); }
void ThirdHandAgainstMisereB(Call& call, int8_t target) { Make(call, false, target).ThirdB(); }

}  // namespace zolvane::ai
