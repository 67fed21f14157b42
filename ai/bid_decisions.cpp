// The bid ladder, the computer seat's bid and its final contract.
#include "ai/decisions.h"

#include <algorithm>
#include <array>

#include "ai/cards.h"
#include "ai/classifiers.h"
#include "ai/search.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

void BidFromCodes(BidPair& pair, int32_t level, int32_t suit) {
  if (level >= kBidSix && level <= kBidTen) pair.Tricks = static_cast<int8_t>(level + 1);
  else if (level == kBidMisere) pair.Tricks = 0;
  if (suit >= 1 && suit <= 5) pair.Suit = static_cast<int8_t>(suit);
}

int NextBid(BidPair& pair) {
  if (pair.Suit < 1 || pair.Suit > 5) return 0;
  if (pair.Tricks == 10 && pair.Suit == 5) return 1;
  if (pair.Suit < 5) {
    ++pair.Suit;
  } else if (pair.Tricks == 0) {
    // Misère stands between 8 no trump and 9 spades.
    pair.Tricks = 9;
    pair.Suit = 1;
  } else {
    ++pair.Tricks;
    pair.Suit = 1;
  }
  return 0;
}

namespace {

int TopWinner(const RowCore& r, int i) { return i >= 0 && i < 8 ? r.TopWinners[i] : 0; }

bool IsSuit(int s) { return s >= 1 && s <= 4; }

int FirstLeader(const AIState& st) { return SeatAfter(CheckSeat(st.Dealer)); }

// The smallest DuckTricks among the side suits (all four in no trump),
// starting from 8.
int MinSideDucks(const SuitRowSet& rows, int trump) {
  int low = 8;
  for (int u = 1; u <= 4; ++u)
    if (u != trump) low = std::min<int>(low, rows[u].DuckTricks);
  return low;
}

int SumTop(const SuitRowSet& rows) {
  int n = 0;
  for (int u = 1; u <= 4; ++u) n += rows[u].TopTricks;
  return n;
}

int SumLost(const SuitRowSet& rows) {
  int n = 0;
  for (int u = 1; u <= 4; ++u) n += rows[u].LostBeforeLastWin;
  return n;
}

// The talon cards a seat that sees them counts as its own while it bids;
// they leave the hand again however the bid ends.
class TalonInHand {
 public:
  TalonInHand(AIState& st, int m, bool sees) : hand_(st.HandOf(m)) {
    if (!sees) return;
    SortHand(hand_);
    if (IsPresent(hand_[10]) || IsPresent(hand_[11])) Fail("no room for the talon in the bidder's hand");
    hand_[10] = st.Talon[0];
    hand_[11] = st.Talon[1];
    SortHand(hand_);
    for (int k = 0; k < 2; ++k)
      if (IsPresent(st.Talon[k])) slots_[k] = FindCard(hand_, st.Talon[k]);
  }
  ~TalonInHand() {
    for (int slot : slots_)
      if (slot >= 0) hand_[slot].Flags &= ~kPresent;
  }
  TalonInHand(const TalonInHand&) = delete;
  TalonInHand& operator=(const TalonInHand&) = delete;

 private:
  Hand& hand_;
  std::array<int, 2> slots_{-1, -1};
};

bool HasRealBid(int32_t kind) { return kind != kBidNone && kind != kBidPass; }

// The misère value of the bidder's hand: 200 or less bids misère.
int32_t MisereValue(Call& call, int m, int level, int noise) {
  AIState& st = call.St;
  Hand& h = st.HandOf(m);
  int32_t v = 0;
  SuitRowSet rows;
  if (level == 0) {
    // Try the discard the seat would make as misère player, then judge the
    // ten cards it would keep with every hand seen.
    st.Phase = kPhaseDiscard;
    st.RoleOf(m) = kRoleDeclarer;
    st.Contract = kContractMisere;
    st.BidKinds[m - 1] = kBidMisere;
    ChooseDiscard(call);
    st.Phase = kPhaseBidding;
    st.RoleOf(m) = kRoleNone;
    st.Contract = 0;
    st.BidKinds[m - 1] = kBidNone;
    std::array<int, 2> slots{-1, -1};
    for (int k = 0; k < 2; ++k) {
      AICard c{};
      CardFromText(call.Rec.EngineCards[k], c);
      slots[k] = FindCard(h, c);
      if (slots[k] >= 0) h[slots[k]].Flags &= ~kLive;
    }
    rows = AnalyseSuitsMisereOpen(st, m);
    v = 200;
    const int judge = SeatAfter(m);
    for (int u = 1; u <= 4; ++u) {
      MisereRiskDetail detail{};
      v += MisereSuitRisk(st, u, m, judge, st.LevelOf(judge), rows, detail);
    }
    for (int slot : slots)
      if (slot >= 0) h[slot].Flags |= kLive;
  } else {
    rows = AnalyseSuitsMisereClosed(st, m);
  }
  for (int u = 1; u <= 4; ++u) {
    const SuitRow& r = rows[u];
    v += r.DuckTricks * 100;
    for (int j = 0; j < 8; ++j)
      if (r.DuckWinners[j] != 0) v += 50 * (r.OwnCount - 1 - j);
  }
  if (m == FirstLeader(st)) {
    // Leading first is a danger unless some suit offers a safe lead.
    bool safeLead = false;
    for (int u = 1; u <= 4; ++u) {
      const SuitRow& r = rows[u];
      if (r.OwnCount == 1 && TopWinner(r, 0) != m) safeLead = true;
      if (r.OwnCount >= 2 && TopWinner(r, 0) != m && TopWinner(r, 1) != m) safeLead = true;
    }
    if (!safeLead) v += 200;
  }
  if (noise > 1) v += GoraBonus(call.Rec, noise);
  return v;
}

}  // namespace

void ChooseBid(Call& call) {
  AIState& st = call.St;
  TDealRecord& rec = call.Rec;
  const int m = CheckSeat(st.Mover);
  const int level = st.LevelOf(m);
  const int noise = BiddingDraw(call.Rand, level);
  TalonInHand talon(st, m, level == 0 || level == 5);
  const int next = SeatAfter(m), prev = SeatBefore(m);

  // Pool pressure: a seat far from closing its pool is keener to play; a
  // seat whose pool is full holds back when another seat is bidding.
  int32_t pp1 = 0, pp2 = 0, ap = 0, best = 0;
  const int32_t pool = rec.PoolSize;
  const int32_t own = rec.ScoreSummary[m - 1].Pulya;
  const int32_t x = rec.ScoreSummary[next - 1].Pulya, y = rec.ScoreSummary[prev - 1].Pulya;
  const int32_t divisor = 2 * pool - x - y + 1;
  if (divisor != 0 && (pool - own) / divisor > 1) pp1 = 100;
  const bool othersBid = HasRealBid(st.BidKinds[next - 1]) || HasRealBid(st.BidKinds[prev - 1]);
  if (own == pool && othersBid) pp2 = 100;

  // All-pass prospects while nobody else has bid: few tricks to lose in an
  // all-pass make passing attractive.
  if (!othersBid) {
    const AllPassRowSet rows = level == 0 ? AnalyseSuitsAllPassOpen(st, m) : AnalyseSuitsAllPassClosed(st, m);
    int s = level == 0 ? -2 : 0;
    for (int u = 1; u <= 4; ++u) s += rows[u].DuckTricks;
    ap = (4 - s) * 100;
    if (m == CheckSeat(st.Dealer)) ap += 100;
    else if (ap > 0) ap -= 100;
    if (ap < 0) pp1 -= ap;
  }

  // Misère, while the seat has not bid and 9 spades is still above the
  // lowest allowed bid.
  const bool misereOpen = !(rec.MinBidLevel == 8 && rec.MinBidSuit != 1) && rec.MinBidLevel != 9;
  if (st.BidKinds[m - 1] == kBidNone && misereOpen && MisereValue(call, m, level, noise) <= 200) {
    rec.Answer = kBidMisere;
    return;
  }

  // A game: the best trick estimate among the lowest allowed bid and up to
  // four steps above it that the estimate supports.
  const SuitRowSet rows = level == 0 ? AnalyseSuitsOpen(st, m) : AnalyseSuitsClosed(st, m);
  const bool leadsFirst = m == FirstLeader(st);
  BidPair bid{};
  BidFromCodes(bid, rec.MinBidLevel, rec.MinBidSuit);
  for (int i = 0; i < 5; ++i) {
    int32_t xTricks = SumTop(rows) - (level == 0 ? 1 : 0);
    int unguarded = 0;
    for (int u = 1; u <= 4; ++u) {
      const SuitRow& r = rows[u];
      if (r.OwnCount >= 1 && TopWinner(r, r.OwnCount - 1) != m) ++unguarded;
      if (r.OwnCount >= 2 && TopWinner(r, r.OwnCount - 2) != m) ++unguarded;
    }
    if (unguarded < 2 && noise < 2) xTricks += unguarded - 2;
    int losers = SumLost(rows) + (leadsFirst ? 0 : 1);
    int cover = 0;
    const int t = bid.Suit;
    if (IsSuit(t)) {
      const int ownT = rows[t].OwnCount, opp = std::max<int>(rows[t].NextCount, rows[t].PrevCount);
      if (ownT < opp) losers += opp - ownT;
      else cover = ownT - opp;
    }
    cover += MinSideDucks(rows, IsSuit(t) ? t : kNoTrump);
    if (losers > cover && noise < 2) xTricks += cover - losers;
    if (bid.Tricks - xTricks <= 1 && xTricks > best) best = xTricks;
    if (NextBid(bid) != 0) break;
  }

  if (noise > 1) {
    best += GoraBonus(rec, noise);
    pp1 = pp2 = 0;
  }
  if (ap > 100 && pp2 != 0) {
    rec.Answer = kBidPass;
    return;
  }
  if (best != 0 && (best * 5 - 25) * 20 - pp2 + pp1 >= 0) {
    rec.Answer = rec.MinBidLevel;
    rec.AnswerSuit = rec.MinBidSuit;
  } else {
    rec.Answer = kBidPass;
  }
}

void ChooseContract(Call& call) {
  AIState& st = call.St;
  TDealRecord& rec = call.Rec;
  const int m = CheckSeat(st.Mover);
  const int level = st.LevelOf(m);
  const int noise = StandardDraw(call.Rand, level);
  if (st.BidKinds[m - 1] == kBidMisere) {
    rec.Answer = kBidMisere;
    return;
  }
  const SuitRowSet rows = level == 0 ? AnalyseSuitsOpen(st, m) : AnalyseSuitsClosed(st, m);
  const Hand& h = st.HandOf(m);
  int sure = SumTop(rows);
  if (noise > 1) sure += 1 - noise;
  if (level != 0) {
    // Four against four with low cards: the closed rows count those suits
    // too well.
    int q = 0;
    for (int u = 1; u <= 4; ++u) {
      const int low = LowestOfSuit(h, u);
      if (rows[u].OwnCount == 4 && rows[u].NextCount == 4 && low >= 0 && h[low].Rank < 5) ++q;
    }
    if (noise < 2) {
      sure -= q / 2;
      if (sure >= 8 && q % 2 != 0) sure -= 1;
    }
  }

  const int firstLeader = FirstLeader(st);
  const bool leadsFirst = m == firstLeader;
  BidPair bid{};
  BidFromCodes(bid, st.BidKinds[m - 1], st.BidSuits[m - 1]);
  std::array<BidPair, 5> cand{};
  std::array<int32_t, 5> score{}, extra{};
  int n = 0;
  for (int i = 0; i < 5; ++i) {
    cand[i] = bid;
    ++n;
    int losers = SumLost(rows) + (leadsFirst ? 0 : 1);
    int cover = 0;
    const int t = bid.Suit;
    const bool trumpGame = IsSuit(t);
    if (trumpGame) {
      const SuitRow& r = rows[t];
      const int own = r.OwnCount, next = r.NextCount, prev = r.PrevCount;
      const int opp = std::max(next, prev);
      if (own < next) losers += opp - own;
      else cover = own - opp;
      score[i] = (r.TopTricks - own) * 200;
      if (noise < 2 && !leadsFirst && own > 3 && TopWinner(r, 0) != m && TopWinner(r, 1) == m) score[i] += 500;
    }
    cover += MinSideDucks(rows, trumpGame ? t : kNoTrump);
    if (level == 0 && trumpGame && !leadsFirst) {
      const uint8_t mover = st.Mover;
      st.Mover = static_cast<uint8_t>(firstLeader);
      int gain = 0;
      ChooseBySearch(st, m, t, 6, &gain);
      st.Mover = mover;
      extra[i] = gain;
    }
    if (cover < losers) {
      // Charge the shortfall to the side suits whose winners come last and
      // can be cut off: the shortest such run first.
      std::array<int, 5> run{};
      for (int u = 1; u <= 4; ++u) {
        if (u == t || rows[u].LostBeforeLastWin == 0) continue;
        int j = rows[u].OwnCount - 1;
        while (j >= 0 && TopWinner(rows[u], j) != m) --j;
        int len = 0;
        while (j >= 0 && TopWinner(rows[u], j) == m) {
          ++len;
          --j;
        }
        run[u] = len;
      }
      const int shortfall = losers - cover;
      for (int d = 0; d < shortfall; ++d) {
        int pick = 0;
        for (int u = 1; u <= 4; ++u)
          if (run[u] != 0 && (pick == 0 || run[u] < run[pick])) pick = u;
        if (pick == 0) {
          extra[i] += shortfall - d;
          break;
        }
        extra[i] += run[pick];
        run[pick] = 0;
      }
    }
    score[i] -= 1000 * extra[i];
    if (NextBid(bid) != 0) break;
  }

  int best = 0;
  for (int j = 1; j < n; ++j)
    if (score[j] > score[best]) best = j;
  const int floor = sure - extra[best];
  for (int j = 0; j < n; ++j)
    if (cand[j].Tricks < floor) cand[j].Tricks = static_cast<int8_t>(floor);
  const int tricks = std::clamp<int>(cand[best].Tricks, 6, 10);
  rec.Answer = tricks - 1;
  rec.AnswerSuit = cand[best].Suit;
}

}  // namespace zolvane::ai
