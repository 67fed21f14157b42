// The defenders' card play against hidden hands. The mover compares its own
// cards with the pooled cards of the declarer and its partner (at levels
// above 0 the declarer's discards count among them) and scores its cards;
// the defender ahead of the declarer also weighs its cards by an open
// classifier, as the game's closed defender always did.
#include "ai/defence_closed.h"

#include "ai/classifiers.h"
#include "ai/play_kit.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

using play::Or;
using play::SuitScores;

int Winner(const DefenceRow& row, int i) { return i >= 0 && i <= 7 ? DefWinnerAt(row, i) : 0; }
int Winner2(const DefenceRow& row, int i) { return i >= 0 && i <= 7 ? DefWinner2At(row, i) : 0; }

// The outstanding cards of a suit for the mover: the other two seats' live
// cards in seat order, each from its highest down, then the live talon and
// discard cards. At levels above 0 a discard is live twice, in the
// declarer's hand (a card it may still hold) and in the discard field; it is
// listed once, at its later place: the second-hand scan runs from the end
// of the list, so that is the copy it meets first.
CardList OutstandingWithDiscards(const PlayState& ps, int suit, int seat) {
  CardList list;
  CollectOutstanding(ps, suit, seat, list, 0);
  for (const AICard* group : {ps.Talon.data(), ps.Discard.data()})
    for (int k = 0; k < 2; ++k) {
      const AICard& c = group[k];
      if (!InHand(c) || c.Suit != suit) continue;
      int kept = 0;
      for (int i = 0; i < list.Count; ++i)
        if (!SameCard(*list.Cards[i], c)) list.Cards[kept++] = list.Cards[i];
      for (int i = kept; i < list.Count; ++i) list.Cards[i] = nullptr;
      list.Count = kept;
      list.Push(&c);
    }
  return list;
}

struct Closed : play::Mover {
  bool behind;
  int d, p;
  int noise = 0;
  DefenceRowSet rows{};

  Closed(Call& c, bool isBehind) : Mover(c, c.St.Trump), behind(isBehind) {
    d = CheckSeat(st.Declarer);
    p = behind ? SeatBefore(d) : SeatAfter(d);
  }
  static int Mc(const DefenceRow& r, bool behindSeat) { return behindSeat ? r.AfterCount : r.BeforeCount; }
  int Mc(const DefenceRow& r) const { return Mc(r, behind); }

  void Discard();
  void BehindLead();
  void BehindSecond();
  void BehindThird();
  void AheadLead();
  void AheadSecond();
  void AheadThird();
  void Run();
};

void Closed::Discard() {
  const DefenceRowSet fresh = AnalyseSuitsDefenceClosed(st, d, m);
  SuitScores b{};
  for (int s = 1; s <= 4; ++s) {
    const DefenceRow& r = fresh[s];
    const int mc = Mc(r);
    if (mc == 0) b[s] = -100;
    else if (mc == 1 && r.TotalCount == 2 && Winner(r, 0) == m) b[s] += 100;
    else if (mc == r.TotalCount) b[s] += mc > 1 ? 1000 : 200;
    else b[s] += Winner2(r, mc - 1) == m ? mc * 50 : mc * 100 + 400;
  }
  AttributeSet attrs{};
  if (behind) ClassifyDefenderCardsClosed(st, d, attrs);
  CardScores scores{};
  for (int i = 0; i < kSlots; ++i) {
    const AICard& c = H[i];
    if (c.Suit < 1 || c.Suit > 4) continue;
    scores[i] = b[c.Suit] + (100 - c.Rank) * 10;
    if (behind && (attrs[i] & DefAttrLeadMatters)) scores[i] -= 100;
  }
  PlayBest(scores);
}

void Closed::BehindLead() {
  SuitScores b{};
  for (int s = 1; s <= 4; ++s) {
    const DefenceRow& r = rows[s];
    const int mc = Mc(r), tot = r.TotalCount, out = tot - mc;
    const int w0 = Winner(r, 0), w1 = Winner(r, 1);
    if (TrumpGame()) {
      if (mc == 0) {
        b[s] = -800;
        continue;
      }
      if (s == trump) {
        if (noise > 1 && r.DefTricks == r.DefTricks2 && w0 == m) b[s] += 1000;
        if (r.DefTricks == 0 && noise < 2) b[s] -= 600;
        continue;
      }
      if (mc == tot) {
        b[s] += 400;
        continue;
      }
      if (mc >= 2 && w0 == m && w1 != m && out >= 3) {
        b[s] += (mc == 2 && tot <= 5) ? (noise < 2 ? 500 : 100) : (noise < 2 ? -100 : 100);
        continue;
      }
      if (mc >= 2 && w0 == m && w1 == m) b[s] += noise < 2 ? 800 : 100;
      else if (w0 != m && r.DefTricks == r.DefTricks2 && r.DefTricks != 0) b[s] += 300;
    } else {
      if (mc == tot) {
        if (noise < 2) {
          b[s] += 500;
          continue;
        }
        b[s] += 200;
      }
      if (mc >= 2 && w0 == m && w1 != m && out >= 3) {
        b[s] += noise < 2 ? -100 : 100;
        continue;
      }
      if (mc >= 2 && w0 == m && w1 == m) b[s] += noise < 2 ? 800 : 200;
      else if (w0 != m && r.DefTricks == r.DefTricks2 && r.DefTricks != 0) b[s] += 300;
    }
    if (mc > out) b[s] += (2 * mc - tot) * 50;
    b[s] += r.DefTricks2 * 100;
  }
  CardScores scores{};
  for (int i = 0; i < kSlots; ++i)
    if (H[i].Suit >= 1 && H[i].Suit <= 4) scores[i] = b[H[i].Suit] + 1000 + H[i].Rank * 10;
  PlayBest(scores);
}

void Closed::BehindSecond() {
  const AICard& dl = st.TrickCardOf(d);
  const int led = dl.Suit;
  if (Has(led)) {
    int x = Above(dl);
    Play(x >= 0 ? (noise <= 1 ? x : Hi(led)) : Lo(led));
  } else if (LoTrump() >= 0) {
    Play(noise < 3 ? LoTrump() : HiTrump());
  } else {
    Discard();
  }
}

void Closed::BehindThird() {
  const AICard& pc = st.TrickCardOf(p);
  const AICard& dc = st.TrickCardOf(d);
  const int led = pc.Suit;
  const bool declarerWins = CardBeats(pc, dc, trump) <= 0;
  const AICard& w = declarerWins ? dc : pc;
  if (Has(led)) {
    // With noise the defender goes over the winning card whoever holds it;
    // over the declarer's ruff it has no winner it may play and follows low.
    bool over = (declarerWins && dc.Suit == led) || noise >= 2;
    Play(over ? Or(Above(w), Lo(led)) : Lo(led));
    return;
  }
  int pick = (declarerWins && TrumpGame() && dc.Suit == trump) ? Or(Above(dc), LoTrump()) : LoTrump();
  if (pick >= 0) Play(pick);
  else Discard();
}

void Closed::AheadLead() {
  SuitScores b{};
  if (TrumpGame()) {
    for (int s = 1; s <= 4; ++s) {
      const DefenceRow& r = rows[s];
      const int mc = Mc(r), tot = r.TotalCount;
      const int w0 = Winner(r, 0), w1 = Winner(r, 1);
      if (mc == 0) {
        b[s] = -100;
        continue;
      }
      if (s == trump) {
        if (noise > 1 && r.DefTricks == r.DefTricks2 && w0 == m) b[s] += 1000;
        if (r.DefTricks == 0) b[s] -= 50;
        continue;
      }
      if (mc == tot) b[s] += 200;
      if (mc == 1) {
        b[s] += w0 == m ? 200 : (Rank(Hi(s)) < 6 ? 500 : 100);
      } else {
        const bool both = w0 == m && w1 == m, none = w0 != m && w1 != m;
        const bool sameWays = r.DefTricks == r.DefTricks2;
        if (both) b[s] += sameWays ? 500 : 400;
        else if (none) b[s] += 400;
        else if (sameWays) b[s] += 300;
        else if (mc == 2 && tot < 6) b[s] += noise < 2 ? 400 : 100;
      }
    }
  }
  AttributeSet attrs{};
  ClassifyDefenderCardsOpen2(st, d, trump, attrs);
  CardScores scores{};
  for (int i = 0; i < kSlots; ++i) {
    const AICard& c = H[i];
    if (c.Suit < 1 || c.Suit > 4) continue;
    const uint32_t a = attrs[i];
    const int r10 = c.Rank * 10;
    int32_t v = b[c.Suit] + 1000 + ((a & DefAttrWins) ? r10 : -r10);
    if (a & DefAttrDeclarerRuffs) v += 500 - r10;
    if (a & DefAttrLeadMatters) v += r10 - 500;
    if (a & DefAttrWins) v += r10 + 100 + ((a & DefAttrBeyond) && c.Suit != trump ? 100 : 0);
    scores[i] = v;
  }
  PlayBest(scores);
}

void Closed::AheadSecond() {
  const AICard& pl = st.TrickCardOf(p);
  const int led = pl.Suit;
  if (Has(led)) {
    if (noise >= 2) {
      Play(Above(pl) >= 0 ? Hi(led) : Lo(led));
      return;
    }
    // The scan runs from the end of the list, so its answer depends on the
    // order in which the outstanding cards are listed.
    const CardList out = OutstandingWithDiscards(st, led, m);
    const AICard* q = nullptr;
    for (int i = out.Count - 1; i >= 0 && !q; --i)
      if (out.Cards[i]->Rank >= pl.Rank) q = out.Cards[i];
    Play(q && Rank(Hi(led)) >= q->Rank ? Hi(led) : Lo(led));
    return;
  }
  if (TrumpGame() && Has(trump)) Play(Winner(rows[trump], 0) == m ? HiTrump() : LoTrump());
  else Discard();
}

void Closed::AheadThird() {
  const AICard& dl = st.TrickCardOf(d);
  const AICard& pc = st.TrickCardOf(p);
  const int led = dl.Suit;
  const bool declarerWins = CardBeats(dl, pc, trump) > 0;
  const AICard& w = declarerWins ? dl : pc;
  if (!declarerWins && noise < 2) {
    int pick = Has(led) ? Lo(led) : LoTrump();
    if (pick >= 0) Play(pick);
    else Discard();
    return;
  }
  if (Has(led)) {
    // The noisiest seat plays its top card of the suit whenever it holds a
    // card above the winning one, a trump over its partner's ruff included.
    if (noise >= 3) Play(LowestCardAbove(H, w) >= 0 ? Hi(led) : Lo(led));
    else Play(Or(Above(w), Lo(led)));
  } else if (LoTrump() >= 0) {
    Play(noise < 3 ? LoTrump() : HiTrump());
  } else {
    Discard();
  }
}

void Closed::Run() {
  noise = StandardDraw(call.Rand, st.LevelOf(m));
  rows = AnalyseSuitsDefenceClosed(st, d, m);
  switch (PositionInTrick(st, m)) {
    case TrickPosition::Lead: behind ? BehindLead() : AheadLead(); break;
    case TrickPosition::Second: behind ? BehindSecond() : AheadSecond(); break;
    case TrickPosition::Third: behind ? BehindThird() : AheadThird(); break;
  }
}

}  // namespace

void DefendClosedBehindDeclarer(Call& call) {
  Closed c(call, true);
  c.Run();
}

void DefendClosedAheadOfDeclarer(Call& call) {
  Closed c(call, false);
  c.Run();
}

}  // namespace zolvane::ai
