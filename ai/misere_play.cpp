// The misère player's card play. Its first lead of the deal, made while the
// catchers' cards are still hidden, is judged against the outstanding cards
// as one pool; every later card sees all hands. Following suit it plays the
// highest card that still loses the trick; void, it throws the highest card
// of its most dangerous suit.
#include "ai/misere_play.h"

#include "ai/classifiers.h"
#include "ai/play_kit.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

using play::BestSuit;
using play::Or;
using play::SuitScores;

struct Misere : play::Mover {
  int noise = 0;
  std::array<int, 5> risk{};

  explicit Misere(Call& c) : Mover(c, kNoTrump) {}

  void Risks(const SuitRowSet& rows) {
    for (int s = 1; s <= 4; ++s) {
      MisereRiskDetail detail{};
      risk[s] = MisereSuitRisk(st, s, m, m, st.LevelOf(m), rows, detail);
    }
  }
  // m takes the second round of the suit but not the first: keep the lowest
  // card back for that round.
  static bool SecondRoundRisk(const SuitRow& r, int m) {
    return r.OwnCount >= 2 && TopWinnerAt(r, 0) != m && TopWinnerAt(r, 1) == m;
  }

  void FirstLead();
  void Lead();
  void SecondHand();
  void ThirdHand();
  void Void();
};

void Misere::FirstLead() {
  const AllPassRowSet rows = AnalyseSuitsAllPassClosed(st, m);
  SuitScores b{};
  for (int s = 1; s <= 4; ++s) {
    const AllPassRow& r = rows[s];
    const int own = r.OwnCount, tot = r.TotalCount;
    if (own == 0) {
      b[s] = -100;
      continue;
    }
    if (own == tot) continue;
    if (r.TopTricks == 0) b[s] += 700;
    else if (own > 1 && TopWinnerAt(r, 0) != m && TopWinnerAt(r, 1) != m) b[s] += 400;
    if (own == 1) b[s] += TopWinnerAt(r, 0) != m ? 400 : 200;
  }
  Play(Lo(BestSuit(b)));
}

void Misere::Lead() {
  const SuitRowSet rows = AnalyseSuitsMisereOpen(st, m);
  SuitScores b{};
  for (int s = 1; s <= 4; ++s) {
    const SuitRow& r = rows[s];
    const int own = r.OwnCount, tot = r.TotalCount;
    if (own == 0) {
      b[s] = -100;
      continue;
    }
    if (own == tot) {
      b[s] = -50;
      continue;
    }
    if (r.TopTricks == 0) {
      b[s] += 700;
      continue;
    }
    if (noise < 3 && own > 1 && TopWinnerAt(r, 0) != m && TopWinnerAt(r, 1) != m) b[s] += 400;
    if (own == 1 && tot > 1) b[s] += TopWinnerAt(r, 0) != m ? 400 : 200;
  }
  const int best = BestSuit(b);
  const AICard* ref = play::HigherOf(play::LowestOf(st, SeatAfter(m), best), play::LowestOf(st, SeatBefore(m), best));
  // With no catcher holding the suit any card of it loses: lead the lowest.
  Play(ref ? Or(Below(*ref), Lo(best)) : Lo(best));
}

void Misere::SecondHand() {
  const AICard& led = st.TrickCardOf(SeatBefore(m));
  const int suit = led.Suit;
  SuitRowSet rows;
  {
    play::LiveCards live(st);
    live.AddTableCard(SeatBefore(m));
    rows = AnalyseSuitsMisereOpen(st, m);
    Risks(rows);
  }
  if (!Has(suit)) {
    Void();
    return;
  }
  if (risk[suit] != 0 && SecondRoundRisk(rows[suit], m)) {
    Play(noise <= 1 ? Second(suit) : Lo(suit));
    return;
  }
  const AICard* y = play::LowestOf(st, SeatAfter(m), suit);
  const AICard& ref = (y && y->Rank > led.Rank) ? *y : led;
  if (int x = Below(ref); x >= 0) {
    Play(x);
    return;
  }
  if (&ref == &led) {
    Play(Hi(suit));
    return;
  }
  const AICard* top = play::HighestOf(st, SeatAfter(m), suit);
  Play(Or(top ? Below(*top) : -1, Hi(suit)));
}

void Misere::ThirdHand() {
  const int after = SeatAfter(m), before = SeatBefore(m);
  const AICard& a = st.TrickCardOf(after);
  const AICard& bc = st.TrickCardOf(before);
  const AICard& w = CardBeats(a, bc, kNoTrump) > 0 ? a : bc;
  const int suit = a.Suit;
  SuitRowSet rows;
  {
    play::LiveCards live(st);
    live.AddTableCard(after);
    live.AddTableCard(before);
    rows = AnalyseSuitsMisereOpen(st, m);
    Risks(rows);
  }
  if (!Has(suit)) {
    Void();
    return;
  }
  if (risk[suit] != 0 && SecondRoundRisk(rows[suit], m) && noise <= 1) {
    Play(Second(suit));
    return;
  }
  Play(BelowElseHighest(w));
}

void Misere::Void() {
  const SuitRowSet rows = AnalyseSuitsMisereClosed(st, m);
  SuitScores b{};
  for (int s = 1; s <= 4; ++s) {
    const SuitRow& r = rows[s];
    const int own = r.OwnCount, out = r.NextCount, i = s - 1;
    if (own == 0) {
      b[s] = -100;
      continue;
    }
    b[s] += 2 * risk[s];
    if (own > out) {
      b[s] += (own - out) * 50;
    } else {
      b[s] += r.DuckTricks * 50;
      if (r.DuckWinners[own - 1] == m) b[s] += (out - i + 4) * 50;
    }
    if (own == 1 && out == 1 && TopWinnerAt(r, 0) == m) b[s] += 500;
    else if (r.DuckTricks != 0) b[s] += 150;
  }
  Play(Hi(BestSuit(b)));
}

}  // namespace

void PlayMisereDeclarer(Call& call) {
  Misere mp(call);
  mp.noise = StandardDraw(call.Rand, mp.st.LevelOf(mp.m));
  switch (PositionInTrick(mp.st, mp.m)) {
    case TrickPosition::Lead:
      if (mp.st.TrickNo == 1 && !mp.st.FirstLeadOpen()) mp.FirstLead();
      else mp.Lead();
      break;
    case TrickPosition::Second: mp.SecondHand(); break;
    case TrickPosition::Third: mp.ThirdHand(); break;
  }
}

}  // namespace zolvane::ai
