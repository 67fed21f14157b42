// The declarer's discard, the defenders' whist answer and the lone whister's
// open or closed play.
#include "ai/decisions.h"

#include <array>

#include "ai/cards.h"
#include "ai/classifiers.h"
#include "ai/search.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {

namespace {

using SuitScores = std::array<int32_t, 5>;  // index 1..4

// The suit with the highest score; the lowest suit on equal scores.
int BestSuit(const SuitScores& s) {
  int best = 1;
  for (int u = 2; u <= 4; ++u)
    if (s[u] > s[best]) best = u;
  return best;
}

// Round winners of a row, read as "no one" outside the eight rounds.
int TopWinner(const RowCore& r, int i) { return i >= 0 && i < 8 ? r.TopWinners[i] : 0; }
int DuckWinner(const RowCore& r, int i) { return i >= 0 && i < 8 ? r.DuckWinners[i] : 0; }

// Rank code of the seat's highest and second-highest card of a suit, 0 when
// there is none.
int HighRank(const Hand& h, int suit) {
  int i = HighestOfSuit(h, suit);
  return i >= 0 ? h[i].Rank : 0;
}
int SecondHighRank(const Hand& h, int suit) {
  int i = HighestOfSuit(h, suit);
  if (i < 0) return 0;
  int j = HighestCardBelow(h, h[i]);
  return j >= 0 ? h[j].Rank : 0;
}
int RankSum(const Hand& h, int suit) {
  int sum = 0;
  for (const AICard& c : h)
    if (InHand(c) && c.Suit == suit) sum += c.Rank;
  return sum;
}

// ---- Misère discard ----------------------------------------------------------

struct MisereDiscard {
  AIState& St;
  int M;
  int Level;

  SuitRowSet Rows() const { return Level == 0 ? AnalyseSuitsMisereOpen(St, M) : AnalyseSuitsMisereClosed(St, M); }

  // Level 0 adds the suit's risk as the catcher after the misère player
  // would judge it (with that seat's level).
  int32_t Risk(const SuitRowSet& rows, int u) const {
    if (Level != 0) return 0;
    MisereRiskDetail detail{};
    const int judge = SeatAfter(M);
    return MisereSuitRisk(St, u, M, judge, St.LevelOf(judge), rows, detail);
  }

  // A suit the player lacks scores -100; any other its misère risk, plus the
  // pass's own term where the suit takes a ducking round.
  template <class Term>
  SuitScores ScoreSuits(Term term) const {
    SuitScores s{};
    const SuitRowSet rows = Rows();
    for (int u = 1; u <= 4; ++u) {
      const SuitRow& r = rows[u];
      if (r.OwnCount == 0) {
        s[u] = -100;
        continue;
      }
      s[u] = Risk(rows, u) + (r.DuckTricks != 0 ? term(r, u) : 0);
    }
    return s;
  }

  // The first card goes from the suit where the player is most likely to be
  // caught, weighted by how high its top cards stand.
  SuitScores FirstScores() const {
    const Hand& h = St.HandOf(M);
    return ScoreSuits([&](const SuitRow& r, int u) {
      const int own = r.OwnCount;
      int32_t v = 0;
      const int hi = HighRank(h, u), h2 = SecondHighRank(h, u);
      const bool dw0 = DuckWinner(r, 0) == M, dw1 = DuckWinner(r, 1) == M;
      if (own == 1 && dw0) {
        v += 100 + 20 * hi * hi;
      } else if (own == 4) {
        v += hi == 8 ? 300 : 100;
        if (h2 > 5) v += (h2 - 5) * 40;
      } else if (own == 3) {
        v += 100;
        if (hi > 5) v += (hi - 5) * (hi - 5) * 20;
        if (h2 > 3) v += (h2 - 3) * 40;
      } else if (own == 2) {
        if (dw0 != dw1) v += 100 + (2 * hi - own + 1) * 10;
        else if (dw0 && dw1) v += 100 + (2 * hi - own) * 20 + (2 * h2 - own + 1) * 10;
        else v += 100;
      } else {
        const bool last = DuckWinner(r, own - 1) == M;
        const bool beforeLast = own > 1 && DuckWinner(r, own - 2) == M;
        if (last) {
          v += 100 + (2 * hi - own) * 20;
          if (beforeLast) v += (2 * h2 - own + 1) * 10;
        } else if (beforeLast) {
          v += 100 + (2 * h2 - own) * 20;
        } else {
          v += 100;
        }
      }
      return v;
    });
  }

  SuitScores SecondScores() const {
    const Hand& h = St.HandOf(M);
    return ScoreSuits([&](const SuitRow& r, int u) {
      const int own = r.OwnCount;
      const bool late = DuckWinner(r, own - 1) == M || (own > 1 && DuckWinner(r, own - 2) == M);
      int32_t v = late ? 400 : 200;
      const int hi = HighRank(h, u);
      if (own == 1 && DuckWinner(r, 0) == M) v += 20 * hi;
      if (own == 2 && DuckWinner(r, 1) == M) v += 10 * hi;
      return v;
    });
  }
};

// ---- Game discard --------------------------------------------------------------

// Short suits without sure winners are the ones to throw: a long suit and
// a suit whose top cards all win score low, and low cards score higher.
SuitScores GameDiscardScores(const AIState& st, int m, int level, bool second) {
  SuitScores s{};
  const SuitRowSet rows = level == 0 ? AnalyseSuitsOpen(st, m) : AnalyseSuitsClosed(st, m);
  const Hand& h = st.HandOf(m);
  for (int u = 1; u <= 4; ++u) {
    const SuitRow& r = rows[u];
    const int own = r.OwnCount;
    if (own == 0) {
      s[u] = -200;
      continue;
    }
    int32_t v = own > 2 ? (12 - own) * 50 : 500;
    if (TopWinner(r, own - 1) != m) v += 100;
    if (DuckWinner(r, own - 1) != m) v += 100;
    const bool tw0 = TopWinner(r, 0) == m, tw1 = TopWinner(r, 1) == m, tw2 = TopWinner(r, 2) == m;
    if (own == 1 && tw0) v -= 200;
    if (own == 2 && tw0 && tw1) v -= 200;
    if (own == 3 && tw0 && tw1 && tw2) v -= 200;
    v -= RankSum(h, u);
    if (second && own == 2 && !tw0 && tw1) v -= 150;
    s[u] = v;
  }
  return s;
}

int OtherDefender(const AIState& st, int m) {
  const int d = CheckSeat(st.Declarer);
  return m == SeatAfter(d) ? SeatBefore(d) : SeatAfter(d);
}

}  // namespace

void ChooseDiscard(Call& call) {
  AIState& st = call.St;
  const int m = CheckSeat(st.Mover);
  const int level = st.LevelOf(m);
  IdleDraw(call.Rand, level);
  Hand& h = st.HandOf(m);

  int first, second;
  if (st.BidKinds[m - 1] == kBidMisere) {
    // Misère: the highest card of the most dangerous suit, twice.
    MisereDiscard md{st, m, level};
    first = HighestOfSuit(h, BestSuit(md.FirstScores()));
    if (first < 0) Fail("no card to discard");
    h[first].Flags &= ~kLive;
    second = HighestOfSuit(h, BestSuit(md.SecondScores()));
    h[first].Flags |= kLive;
  } else {
    // A game: the lowest card of the suit least worth keeping, twice.
    first = LowestOfSuit(h, BestSuit(GameDiscardScores(st, m, level, false)));
    if (first < 0) Fail("no card to discard");
    h[first].Flags &= ~kLive;
    second = LowestOfSuit(h, BestSuit(GameDiscardScores(st, m, level, true)));
    h[first].Flags |= kLive;
  }
  if (second < 0 || second == first) Fail("no second card to discard");
  CardToText(h[first], call.Rec.EngineCards[0]);
  CardToText(h[second], call.Rec.EngineCards[1]);
}

void ChooseWhist(Call& call) {
  AIState& st = call.St;
  const int m = CheckSeat(st.Mover);
  const int level = st.LevelOf(m);
  const int noise = StandardDraw(call.Rand, level);
  const int d = CheckSeat(st.Declarer);
  const int o = OtherDefender(st, m);
  const int oRole = st.RoleOf(o);
  const int c = st.Contract;
  const bool firstDefender = m == SeatAfter(d);
  int32_t& answer = call.Rec.Answer;
  constexpr int32_t kWhist = kBidWhist, kPass = kBidPass, kHalf = kBidHalfWhist;

  if (level == 0 && c >= kBidSix && c <= kBidTen) {
    // The declarer's sure tricks with all hands seen, one fewer when the
    // defence can do better than the rows say by leading first.
    const SuitRowSet rows = AnalyseSuitsOpen(st, d);
    int x = 0;
    for (int u = 1; u <= 4; ++u) x += rows[u].TopTricks;
    if (st.Dealer != SeatBefore(d)) {
      const uint8_t mover = st.Mover;
      st.Mover = static_cast<uint8_t>(st.Dealer == SeatBefore(m) ? m : o);
      const AICard* found = ChooseBySearch(st, d, st.Trump, 6, nullptr);
      st.Mover = mover;
      if (found) x -= 1;
    }
    const bool partnerWhists = oRole == kRoleWhister;
    switch (c) {
      case 5:
      case 6: {
        const int limit = c == 5 ? 6 : 8;
        if (firstDefender) answer = x > limit || partnerWhists ? kPass : kWhist;
        else answer = partnerWhists ? kPass : x <= limit ? kWhist : kHalf;
        break;
      }
      case 7:
      case 8: answer = x > 9 || partnerWhists ? kPass : kWhist; break;
      default: answer = partnerWhists ? kPass : kWhist; break;
    }
    return;
  }

  // The defender's own tricks against everything it cannot see.
  const SuitRowSet rows = AnalyseSuitsWhistClosed(st, m, 1);
  int32_t v = 0;
  for (int u = 1; u <= 4; ++u) {
    const SuitRow& r = rows[u];
    const int own = r.OwnCount;
    if (u == st.Trump) {
      v += r.DuckTricks * 100;
      continue;
    }
    if (own != 0 && DuckWinner(r, 0) == m) v += own == 1 ? 80 : 100;
    if (own >= 2 && own <= 4 && DuckWinner(r, 1) == m) v += own == 2 ? 100 : own == 3 ? 80 : 50;
    if (own == 3 && DuckWinner(r, 2) == m) v += 40;
  }
  v /= 100;
  if (noise > 1 && (noise > 2 || c == 5 || c == 6)) v += call.Rand.Next() % 3 - 1;

  if (c < kBidSix || c > kBidTen) {
    // No whist question outside a game; a pass is the only sane answer.
    answer = kPass;
    return;
  }
  const bool cheapGame = (oRole == kRolePasser && c == 5) || c == 6;
  if (firstDefender) {
    if (cheapGame) v += 1;
    switch (c) {
      case 5: answer = v > 2 ? kWhist : kPass; break;
      case 6: answer = v > 1 ? kWhist : kPass; break;
      case 7: answer = v == 0 ? kPass : kWhist; break;
      case 8: answer = v != 0 ? kWhist : kPass; break;
      default: answer = kWhist; break;
    }
  } else {
    v += cheapGame ? 1 : -1;
    switch (c) {
      case 5:
      case 6:
        if (v > (c == 5 ? 2 : 1)) answer = kWhist;
        else answer = oRole != kRoleWhister ? kHalf : kPass;
        break;
      case 7:
      case 8:
        // As the seat has always played it: a count that falls to -1 still
        // whists.
        answer = v != 0 ? kWhist : kPass;
        break;
      default: answer = kWhist; break;
    }
  }
}

void ChooseOpenOrClosed(Call& call) {
  AIState& st = call.St;
  const int m = CheckSeat(st.Mover);
  const int level = st.LevelOf(m);
  const int noise = StandardDraw(call.Rand, level);
  const int d = CheckSeat(st.Declarer);
  const int o = OtherDefender(st, m);
  constexpr int32_t kOpen = 1, kClosed = 3;
  auto whists = [&](int seat) { return st.RoleOf(seat) == kRoleWhister; };
  if ((level == 0 && whists(m)) || (st.LevelOf(o) == 0 && whists(o))) {
    // A seat that sees all hands gains nothing from showing its partner's.
    call.Rec.Answer = kClosed;
    return;
  }
  const SuitRowSet rows = AnalyseSuitsWhistClosed(st, m, 1);
  const Hand& h = st.HandOf(m);
  int32_t v = d == SeatAfter(st.Dealer) ? 100 : 0;
  for (int u = 1; u <= 4; ++u) {
    const SuitRow& r = rows[u];
    const int own = r.OwnCount;
    if (u == st.Trump) {
      if (own == 0) {
        v += 100;
      } else {
        if (own > 2) v += (own - 2) * 100;
        if (r.DuckTricks > 1) v += (r.DuckTricks - 1) * 100;
      }
    } else if (own == 1) {
      if (TopWinner(r, 0) == m) v += 100;
      else if (HighRank(h, u) == 7) v += 70;
      if (m == SeatBefore(d) && r.TopTricks == r.DuckTricks) v += 100;
    }
  }
  if (noise > 0) v += (5 * noise - 10) * 20;
  call.Rec.Answer = v <= 200 ? kOpen : kClosed;
}

}  // namespace zolvane::ai
