// Card classifiers and the misère risk of a suit.
#include "ai/classifiers.h"

#include <algorithm>

namespace zolvane::ai {

namespace {

// Real ranks start at 1, so the 0 for no card loses to any card in a comparison.
int RankOf(const AICard* c) { return c ? c->Rank : 0; }

// The lists hold pointers into the hands, and attributes are stored by slot. A pointer into
// another hand fails here instead of marking a wrong card.
int SlotOf(const Hand& hand, const AICard* c) {
  int i = CardIndexInList(hand, c);
  if (i < 0) Fail("card outside its hand");
  return i;
}

}  // namespace

void ClassifyDeclarerCardsOpen(const PlayState& ps, int declarer, int trump, AttributeSet& attrs) {
  const int d = CheckSeat(declarer);
  const int after = SeatAfter(d), before = SeatBefore(d);
  const bool trumpGame = trump >= 1 && trump <= 4;
  const int trumpsNext = trumpGame ? CountSuitInHand(ps.HandOf(after), trump) : 0;
  const int trumpsPrev = trumpGame ? CountSuitInHand(ps.HandOf(before), trump) : 0;
  const Hand& dh = ps.HandOf(d);

  for (int u = 1; u <= 4; ++u) {
    Holdings h = SuitHoldings(ps, d, u);
    CardList own = CollectSuitCards(dh, h.First[0], h.Count[0], false);
    CardList next = CollectSuitCards(ps.HandOf(after), h.First[1], h.Count[1], false);
    CardList prev = CollectSuitCards(ps.HandOf(before), h.First[2], h.Count[2], false);
    PairRoundsTwoHands(next, prev, 0);
    int top = own.RankAt(0);
    // Tests for an opponent's bare higher card, such as a lone 8 over the declarer's top 7. It
    // needs a second own card, since with one there is nothing else to play in that round.
    if (own.Count > 1 && ((next.Count == 1 && next.RankAt(0) > top) || (prev.Count == 1 && prev.RankAt(0) > top)))
      DuckAt(own, 0);

    // From this round on neither opponent can follow, so the declarer's remaining cards of the
    // suit count as winners.
    const int oppLen = std::max(next.Count, prev.Count);
    int lost = 0;
    std::array<int, 8> slot{};
    for (int i = 0; i < own.Count; ++i) {
      // The slot is looked up for each entry, because dead cards inside the run make counting on
      // from First unreliable.
      slot[i] = SlotOf(dh, own.At(i));
      uint32_t& a = attrs[slot[i]];
      // A plain assignment wipes the slot's earlier attributes. The give-up marks further down
      // survive because they go only to slots this loop has already passed.
      a = (u == trump && (trumpsNext != 0 || trumpsPrev != 0)) ? AttrLiveTrump : 0;
      bool wins;
      if (i < oppLen) {
        BestCard best = BestOpponentCard(next, after, prev, before, i);
        wins = own.RankAt(i) > RankOf(best.Card);
        if (wins) a |= AttrWins | (i == 0 ? AttrTop : 0);
        else a |= AttrLoses;
        if (trumpGame && u != trump && i == 0) {
          // Round 0 lies below oppLen, so at least one opponent holds the suit and at most one of
          // these is true. That lets nextVoid alone decide which trump count belongs to the void
          // hand.
          bool nextVoid = next.Count == 0, prevVoid = prev.Count == 0;
          if ((nextVoid || prevVoid) && (trumpsNext != 0 || trumpsPrev != 0)) {
            int voidTrumps = nextVoid ? trumpsNext : trumpsPrev;
            int otherTrumps = nextVoid ? trumpsPrev : trumpsNext;
            // A void hand with 3 trumps beside a partner with 1 sets the mark; equal numbers do
            // not.
            if (voidTrumps > otherTrumps) a |= AttrRuffable;
            bool over = best.Card == nullptr || own.RankAt(i) > best.Card->Rank;
            if (over && ((nextVoid && trumpsNext != 0 && trumpsNext < trumpsPrev) ||
                         (prevVoid && trumpsPrev != 0 && trumpsPrev > trumpsNext)))
              a |= AttrRuffExposed;
          }
        }
      } else {
        wins = true;
        a |= AttrWins | AttrOutrun | (u == trump ? AttrTop : 0);
      }
      if (!wins) {
        ++lost;
        continue;
      }
      // After-loss marks: the winning card and the lost cards right before it.
      static constexpr uint32_t kAfter[3] = {AttrWinsAfter1, AttrWinsAfter2, AttrWinsAfter3};
      static constexpr uint32_t kGiveUp[3] = {AttrGiveUp1, AttrGiveUp2, AttrGiveUp3};
      // If rounds 0 and 1 are lost and round 2 is won, lost is 2: the winner gets AttrWinsAfter2,
      // slot[0] AttrGiveUp1 and slot[1] AttrGiveUp2. A run of more than three losses marks
      // nothing.
      if (lost >= 1 && lost <= 3) {
        a |= kAfter[lost - 1];
        for (int k = 0; k < lost; ++k) attrs[slot[i - lost + k]] |= kGiveUp[k];
      }
      // Each winner closes its run, so a later winner counts only the losses since this one.
      lost = 0;
    }
  }
}

// Only cards of q, the seat before the declarer, are marked; the other defender's cards serve for
// comparison. Marks are added with |=, so old bits in attrs remain, unlike in
// ClassifyDeclarerCardsOpen.
void ClassifyDefenderCardsOpen2(const PlayState& ps, int declarer, int trump, AttributeSet& attrs) {
  const int d = CheckSeat(declarer);
  const int after = SeatAfter(d), q = SeatBefore(d);
  const bool trumpGame = trump >= 1 && trump <= 4;
  const int trumpsD = trumpGame ? CountSuitInHand(ps.HandOf(d), trump) : 0;
  const int trumpsQ = trumpGame ? CountSuitInHand(ps.HandOf(q), trump) : 0;
  const Hand& qh = ps.HandOf(q);

  for (int u = 1; u <= 4; ++u) {
    Holdings h = SuitHoldings(ps, d, u);
    // Each pass arranges its lists in its own way, so each starts from freshly collected ones.
    auto lists = [&] {
      return std::array<CardList, 3>{CollectSuitCards(ps.HandOf(d), h.First[0], h.Count[0], false),
                                     CollectSuitCards(ps.HandOf(after), h.First[1], h.Count[1], false),
                                     CollectSuitCards(qh, h.First[2], h.Count[2], false)};
    };
    const int nD = h.Count[0], nQ = h.Count[2], defLen = std::max(h.Count[1], h.Count[2]);
    std::array<int, 8> winA{}, winB{};

    // Pass A: the declarer leads from the top.
    auto la = lists();
    PairRoundsThreeHands(la[0], la[1], la[2]);
    for (int i = 0; i < std::min(nD, defLen); ++i) {
      BestCard best = BestOpponentCard(la[1], after, la[2], q, i);
      if (la[0].RankAt(i) < RankOf(best.Card)) {
        winA[i] = 1;
        // winA records a win by either defender, but the mark goes to q's card only when q itself
        // takes the round.
        if (best.Seat == q && la[2].At(i)) attrs[SlotOf(qh, la[2].At(i))] |= DefAttrWins;
      }
    }

    // Pass B: the defenders lead.
    auto lb = lists();
    PairRoundsTwoHands(lb[1], lb[2], 0);
    // The last shared round is left out, as it has no later round to trade cards with. When either
    // side is void lim is -1 and nothing is ducked.
    int lim = std::min(nD, defLen) - 1;
    for (int i = 0; i < lim; ++i)
      if (lb[0].RankAt(i) < RankOf(BestOpponentCard(lb[1], after, lb[2], q, i).Card)) DuckAt(lb[0], i);
    // Going up to nQ inclusive takes in one round after q's last card. At gives null there, while
    // the other defender's card can still win the round.
    for (int i = 0; i < defLen && i <= nQ; ++i) {
      if (i < nD) {
        BestCard best = BestOpponentCard(lb[1], after, lb[2], q, i);
        if (lb[0].RankAt(i) < RankOf(best.Card)) winB[i] = 1;
        // The two orders of play differ from this round on (checked from
        // the second round, where the previous round exists).
        if (i > 0 && (winA[i] != winB[i] || winA[i - 1] != winB[i - 1])) {
          // With winA 1, 0 and winB 0, 1 the test first succeeds at round 1 and marks all of q's
          // cards in the suit. A difference in round 0 alone is also noticed there, through the
          // previous round. The break leaves later rounds without DefAttrBeyond.
          for (int k = 0; k < lb[2].Count; ++k) attrs[SlotOf(qh, lb[2].At(k))] |= DefAttrLeadMatters;
          break;
        }
      } else {
        if (lb[2].At(i)) attrs[SlotOf(qh, lb[2].At(i))] |= DefAttrBeyond;
        // Round 0 reaches this branch only when the declarer holds none of the suit, so a side
        // suit led here meets his trumps if he has any.
        if (i == 0 && nQ > 0 && u != trump) {
          uint32_t& a = attrs[SlotOf(qh, lb[2].At(0))];
          if (trumpsD != 0) a |= DefAttrDeclarerRuffs;
          else if (trumpsQ == 0) a |= DefAttrWins;
        }
      }
    }
  }
}

void ClassifyDefenderCardsClosed(const PlayState& ps, int declarer, AttributeSet& attrs) {
  const int p = SeatAfter(CheckSeat(declarer));
  const Hand& ph = ps.HandOf(p);
  for (int u = 1; u <= 4; ++u) {
    CardList own = SuitCards(ps, p, u, false);
    if (own.Count == 0) continue;
    CardList o;
    CollectOutstanding(ps, u, p, o, 0);
    SortCardPointers(o, 0);
    // Rounds are compared only while both p and the outstanding cards have an entry.
    const int n = std::min(own.Count, o.Count);
    std::array<int, 8> win1{}, flag2{};

    for (int i = 0; i < n - 1; ++i)
      if (own.RankAt(i) < o.RankAt(i)) DuckAt(own, i);
    for (int i = 0; i < n; ++i)
      if (own.RankAt(i) > o.RankAt(i)) {
        attrs[SlotOf(ph, own.At(i))] |= DefAttrWins;
        win1[i] = 1;
      }

    // The first order may have ducked p's cards, so the list goes back to descending before the
    // second order, where the outstanding cards duck instead.
    SortCardPointers(own, 0);
    for (int i = 0; i < n - 1; ++i)
      if (o.RankAt(i) < own.RankAt(i)) DuckAt(o, i);
    for (int i = 0; i < own.Count && i < o.Count; ++i) {
      if (own.RankAt(i) < o.RankAt(i)) flag2[i] = 1;
      // Compares "p wins" in the first order with "p loses" in the second.
      if (i > 0 && (win1[i] != flag2[i] || win1[i - 1] != flag2[i - 1])) {
        for (int k = 0; k < own.Count; ++k) attrs[SlotOf(ph, own.At(k))] |= DefAttrLeadMatters;
        break;
      }
    }
  }
}

// Positive means the suit can catch the misère player, 0 that no card is caught, and -100 that the
// player is void. The counts in rows must match the hands, as they decide which slots are read
// unchecked.
int MisereSuitRisk(const PlayState& ps, int suit, int misere, int judging, int judgingLevel, const SuitRowSet& rows,
                   MisereRiskDetail& detail) {
  CheckSuit(suit);
  CheckSeat(judging);
  const int m = CheckSeat(misere);
  const SuitRow& row = rows[suit];
  const int own = row.OwnCount, next = row.NextCount, prev = row.PrevCount;
  const int level = judgingLevel == 0 ? 0 : 1;
  const Hand& mh = ps.HandOf(m);
  const Hand& nh = ps.HandOf(SeatAfter(m));
  const Hand& ph = ps.HandOf(SeatBefore(m));
  auto clearDiscards = [&] { std::fill(std::begin(detail.DiscardSuits), std::end(detail.DiscardSuits), 0); };

  // Returns before detail is touched, so it keeps whatever the caller passed in.
  if (own == 0) return -100;

  {
    int nHi = HighestOfSuit(nh, suit), nLo = LowestOfSuit(nh, suit);
    int pHi = HighestOfSuit(ph, suit), pLo = LowestOfSuit(ph, suit);
    // A void hand gives slot -1 and makes the answer false; the test for it has to precede the
    // indexing.
    detail.NextOverPrev = nHi >= 0 && pLo >= 0 && nh[nHi].Rank > ph[pLo].Rank;
    detail.PrevOverNext = pHi >= 0 && nLo >= 0 && ph[pHi].Rank > nh[nLo].Rank;
  }

  // Two-card shortcut: the second-lowest card is the one that gets caught.
  if (prev != 0 && own > 1 && next > 1) {
    int lo = LowestOfSuit(mh, suit);
    int x2 = LowestCardAbove(mh, mh[lo]);
    int nLo = LowestOfSuit(nh, suit);
    if (x2 >= 0 && nLo >= 0 && nh[nLo].Rank <= mh[x2].Rank && HighestCardBelow(ph, mh[x2]) >= 0) {
      int pLo = LowestOfSuit(ph, suit);
      int p2 = pLo >= 0 ? LowestCardAbove(ph, ph[pLo]) : -1;
      // When prev's second-lowest card is already above x2, all its cards but the lowest are, and
      // they have to go. For x2 of rank 5 and prev holding 1, 6 and 8, k is 2.
      int k = p2 >= 0 && ph[p2].Rank > mh[x2].Rank ? prev - 1 : 0;
      detail.NextGap = 0;
      detail.PrevGap = k;
      clearDiscards();
      if (k != 0) {
        for (int w = 1; w <= 4; ++w) {
          if (w == suit) continue;
          const SuitRow& rw = rows[w];
          if (rw.NextCount == 0) continue;
          if (rw.PrevCount < std::min<int>(rw.NextCount, rw.OwnCount)) {
            // Next can lead w while prev, out of it, throws a high card, but only as long as the
            // misère player still follows. With next 4, prev 1 and own 2 that is min(3, 2), so k
            // falls by 2.
            k -= std::min<int>(rw.NextCount - rw.PrevCount, rw.OwnCount);
            detail.DiscardSuits[w - 1] = 1;
          }
        }
      }
      if (k <= 0) {
        detail.DangerKind = 2;
        detail.CardsAbove = own - 2;
        detail.DangerRound = 2;
        detail.DangerClass = 2;
        // With three own cards CardsAbove is 1, which gives 200; at level 0 it is a flat 100.
        return level == 0 ? 100 : (detail.CardsAbove + 1) * 100;
      }
    }
  }

  // The cards of m from the lowest up.
  CardList mine = SuitCards(ps, m, suit, true);
  // Goes from the lowest card up and returns at the first one that can be caught, so a danger in
  // an early round hides later ones.
  for (int t = 0; t < own && t < mine.Count; ++t) {
    const AICard& ct = *mine.At(t);
    clearDiscards();
    detail.DangerKind = 0;
    // Round t + 1 needs an opponent who still holds a card of the suit.
    if (!(t < next || t < prev)) continue;

    // Counts up to t + 1 cards below ct by stepping down from each one found. If there are fewer,
    // the gap is the number of cards above ct: for t 1, ct 5 and a hand of 1, 6, 8, have is 1 and
    // gap 2. Not ok with gap 0 means a short hand lying wholly below ct.
    auto walk = [&](const Hand& hand, int count, bool& ok, int& gap) {
      int have = 0;
      int slot = HighestCardBelow(hand, ct);
      while (slot >= 0 && have < t + 1) {
        ++have;
        slot = HighestCardBelow(hand, hand[slot]);
      }
      ok = have >= t + 1;
      gap = ok ? 0 : std::max(0, count - have);
    };
    bool okN, okP;
    int gN, gP;
    walk(nh, next, okN, gN);
    walk(ph, prev, okP, gP);
    detail.NextGap = gN;
    detail.PrevGap = gP;
    detail.CardsAbove = own - t - 1;
    // Gives up on this card when one opponent is short with only lower cards while the other still
    // has higher ones to shed.
    if (!((okN || gN != 0 || gP == 0) && (okP || gP != 0 || gN == 0))) continue;

    enum Route { C, D, E, F, Skip } route;
    // C sheds next's high cards, D sheds prev's, F checks that prev has no gap left, and E accepts
    // the danger. With both hands short and no gaps, C passes to D, which skips.
    if (okN || okP) route = (gN != 0 || gP != 0) ? (!okN ? C : D) : E;
    else route = C;

    if (route == C) {
      if (gN == 0) {
        route = D;
      } else {
        if (t + 1 < own && t + 1 < prev) {
          // Further rounds that prev and the misère player can both follow draw out next's high
          // cards. With t 0, own 3 and prev 4, gN drops by 2.
          gN += 1 + t - std::min(prev, own);
          detail.DiscardSuits[suit - 1] = 1;
        }
        for (int w = 1; w <= 4; ++w) {
          if (w == suit) continue;
          const SuitRow& rw = rows[w];
          if (rw.PrevCount == 0) continue;
          int a = rw.OwnCount + detail.CardsAbove;
          if (rw.NextCount < std::min<int>(rw.PrevCount, a)) {
            gN -= std::min<int>(rw.PrevCount - rw.NextCount, a);
            detail.DiscardSuits[w - 1] = 1;
          }
        }
        route = gN > 0 ? Skip : F;
      }
    }
    if (route == D) {
      if (!okP && gP != 0) {
        if (t + 1 < own && t + 1 < next) {
          // The mirror of route C: here next keeps the suit going and prev gets rid of its high
          // cards.
          gP += 1 + t - std::min(next, own);
          detail.DiscardSuits[suit - 1] = 1;
        }
        for (int w = 1; w <= 4; ++w) {
          if (w == suit) continue;
          const SuitRow& rw = rows[w];
          if (rw.NextCount == 0) continue;
          int a = detail.CardsAbove + rw.OwnCount;
          if (rw.PrevCount < std::min<int>(rw.NextCount, a)) {
            gP -= std::min<int>(rw.NextCount - rw.PrevCount, a);
            detail.DiscardSuits[w - 1] = 1;
          }
        }
        route = gN < 1 ? F : Skip;
      } else {
        route = Skip;
      }
    }
    if (route == F) route = gP < 1 ? E : Skip;
    if (route != E) continue;

    // Reads the gaps in detail, which still hold the values from before gN and gP were reduced.
    // The kind therefore shows whose cards had to be shed.
    if (detail.PrevGap != 0) detail.DangerKind = 1;
    else if (detail.NextGap != 0) detail.DangerKind = 2;
    else if (next != 0 && prev != 0) detail.DangerKind = 3;
    else if (next != 0) detail.DangerKind = 1;
    else detail.DangerKind = 2;
    detail.CardsAbove = own - t - 1;
    detail.DangerRound = t + 1;
    detail.DangerClass = (t == 0 && std::min(own, std::max(next, prev)) > 1) ? 1 : 2;
    // Comes last so that shedding within the suit itself overrides class 1 or 2.
    if (detail.DiscardSuits[suit - 1]) detail.DangerClass = 3;
    // With three own cards at level 1, the lowest being caught gives 200 + 200 = 400 and the
    // second 100 + 100 = 200.
    return (t == 0 ? 200 : 100) + (level == 1 ? detail.CardsAbove * 100 : 0);
  }
  // DangerKind is 0 here, the gaps are those of the last card tried, and DangerRound and
  // DangerClass were never written.
  return 0;
}

}  // namespace zolvane::ai
