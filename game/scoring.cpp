/*
 * Turns a finished deal into entries on the pool sheet and brings pools that passed the pool size
 * back to it. ScoreDealOn decides whether the contract was made, plays the reaction, writes the
 * entries for the kind of deal, picks the sheet sound and calls ClosePools; the last two read what
 * was just written, so they must follow it. ScoreDeal wraps this for the live game, and
 * FillPoolValues copies the sheet's totals into the deal record.
 */
#include "game/scoring.h"

#include <algorithm>
#include <string>

#include "game/net_kinds.h"
#include "game/sounds.h"

namespace zolvane {
namespace {

// Both tables are indexed by tricks bid less 6, so contracts 5 to 9 use entries 0 to 4, and any
// other contract must not reach ScoreGame.
constexpr int32_t kQuota[5] = {4, 2, 2, 1, 0};      // the defenders together
constexpr int32_t kSeatQuota[5] = {2, 1, 1, 1, 0};  // each defender

constexpr bool IsGameContract(int32_t c) { return c >= 5 && c <= 9; }

// A seat's tricks; a count above ten can only come from a damaged record and
// is read as ten, so that it can never write a huge whist.
int32_t Tricks(const TDealRecord& deal, char seat) { return std::min<int32_t>(GetSeatTricks(deal, seat), 10); }

void ScoreGame(PoolState& pool, const TDealRecord& deal, const uint8_t options[10], bool made, int32_t h) {
  const int32_t n = deal.Contract + 1;
  const int32_t p = GamePrice(deal.Contract);
  const int32_t Q = kQuota[n - 6], q = kSeatQuota[n - 6];
  const char D = deal.Declarer;
  const int32_t tD = Tricks(deal, D);
  const int32_t u = n - tD;  // undertricks when failed
  const int32_t W = CountWhisters(deal);
  const char M = MainWhister(deal), O = OtherDefender(deal);
  const int32_t tM = Tricks(deal, M), tO = Tricks(deal, O);
  // Responsible whist: a missing defence trick costs the full price.
  const int32_t c = options[GameOptions::kResponsibleWhist] == 1 ? p : p / 2;
  const bool greedy = options[GameOptions::kGreedyWhist] == 1;

  // A failed game costs the price per missing trick: contract 6 with 5 taken gives u = 2 and p =
  // 4, so 8 on the mountain.
  if (made) pool.AddPulya(D, p, kAppend);
  else pool.AddGora(D, u * p);

  if (made && n <= 9) {
    if (W == 2) {
      // Only a joint shortfall opens the check of each seat. At contract 5, takings of 3 and 1
      // reach the quota of 4, so nobody pays; with 3 and 0 the seat without a trick is 2 short and
      // pays 2 * c.
      if (tM + tO < Q)
        for (char X : {M, O}) {
          int32_t t = Tricks(deal, X);
          if (t < q) pool.AddGora(X, (q - t) * c);
        }
      for (char X : {M, O}) {
        int32_t whists = Tricks(deal, X) * p;
        if (n == 6) whists /= h;
        pool.AddVist(X, D, whists, kAppend);
      }
    } else if (W == 1) {
      // A lone whister answers for the whole quota and also collects the whists for both
      // defenders' tricks.
      if (tM + tO < Q) pool.AddGora(M, (Q - tM - tO) * c);
      pool.AddVist(M, D, (tM + tO) * p / h, kAppend);
    }
  } else if (!made) {
    if (W == 2) {
      // Each whister writes the undertricks as well as its own tricks: at contract 5 with 4 taken
      // by the declarer, a seat with 3 writes (2 + 3) * 2 = 10.
      for (char X : {M, O}) pool.AddVist(X, D, (u + Tricks(deal, X)) * p, kAppend);
    } else if (W == 1) {
      if (greedy) {
        pool.AddVist(M, D, (tM + tO + u) * p, kAppend);
        pool.AddVist(O, D, u * p, kAppend);
      } else {
        // The passer shares the trick whists here, while greedy whist leaves them to the whister.
        // At contract 5 with u = 2 and 6 defence tricks, each writes 10; greedy whist gives 16 and
        // 4.
        int32_t each = (tM + tO) * p / 2 + u * p;
        pool.AddVist(M, D, each, kAppend);
        pool.AddVist(O, D, each, kAppend);
      }
    }
  }
}

void ScoreAllPass(PoolState& pool, const TDealRecord& deal, const uint8_t options[10]) {
  const int32_t m = options[GameOptions::kProgressiveAllPass] == 1 ? pool.AllPassCounter : 1;
  for (char X : {'A', 'B', 'C'}) {
    int32_t t = Tricks(deal, X);
    pool.AddGora(X, t * m);
    if (t == 0) pool.AddPulya(X, m, kAppend);
  }
}

void ChooseSound(PoolState& pool, const TDealRecord& deal, bool made, bool failed) {
  const int32_t tA = Tricks(deal, 'A'), tB = Tricks(deal, 'B'), tC = Tricks(deal, 'C');
  if (deal.Contract == kContractAllPass) {
    // A tie for fewest or most tricks leaves the pending sound as it was.
    if (tC == 0) pool.PendingSheetSound = kSoundNoTrick;
    else if (tC < tA && tC < tB) pool.PendingSheetSound = kSoundGood;
    else if (tC > tA && tC > tB) pool.PendingSheetSound = kSoundBad;
    return;
  }
  if (deal.Declarer != 'C') return;
  if (made) {
    bool small = IsGameContract(deal.Contract) && deal.Contract <= 8;
    pool.PendingSheetSound = small ? kSoundGood : kSoundNoTrick;
  } else if (failed) {
    const T1DArray& gora = pool.PoolSheet.Seats[SeatIndex('C')].Gora;
    // Mountain entries are running totals, so the last less the one before is this deal's rise.
    int32_t rise = gora.size() >= 2 ? gora.back() - gora[gora.size() - 2] : gora.back();
    pool.PendingSheetSound = rise >= 5 ? kSoundBad : kSoundFailed;
  }
}

}  // namespace

// Contract 5 gives 2 and contract 9 gives 10. The price is even for every game, so ScoreGame can
// halve it exactly.
int32_t GamePrice(int32_t contract) { return IsGameContract(contract) ? (contract - 4) * 2 : 0; }

DealScoring ScoreDealOn(PoolState& pool, const TDealRecord& deal, const uint8_t options[10],
                        const ReactionHook& playReaction) {
  DealScoring result;
  pool.PoolSize = ClampPoolSize(pool.PoolSize);
  // A half-whist halves what the half-whister writes.
  const int32_t h = CountSeatBids(deal, kBidHalfWhist) > 0 ? 2 : 1;
  pool.ClearChangedFlags();
  const char D = deal.Declarer;
  const int32_t tD = Tricks(deal, D);
  const bool game = IsGameContract(deal.Contract);
  const bool misere = deal.Contract == kContractMisere;
  if (game) result.Made = tD >= deal.Contract + 1;
  if (misere) result.Made = tD == 0;
  result.Failed = (game || misere) && !result.Made;

  if (D == 'C' && game) result.Reaction = result.Made ? 'a' : 'b';
  if (D == 'C' && misere) result.Reaction = 'c';
  if (result.Reaction && playReaction) playReaction(result.Reaction);

  if (game) {
    ScoreGame(pool, deal, options, result.Made, h);
  } else if (deal.Contract == kContractAllPass) {
    ScoreAllPass(pool, deal, options);
  } else if (misere) {
    if (tD == 0) pool.AddPulya(D, 10, kAppend);
    else pool.AddGora(D, tD * 10);
  }

  // Leaving the all-pass progression: any made game, or any played game
  // unless only a made one counts.
  if (result.Made || (result.Failed && options[GameOptions::kAllPassExitOnSuccess] != 1)) pool.AllPassCounter = 0;

  // Before ClosePools, whose mountain write-offs would spoil the rise that ChooseSound measures.
  ChooseSound(pool, deal, result.Made, result.Failed);
  ClosePools(pool);
  return result;
}

void ClosePools(PoolState& pool) {
  static constexpr char kSeats[3] = {'A', 'B', 'C'};
  int32_t d[3];
  int over = 0;
  for (int i = 0; i < 3; ++i) {
    // Positive is excess, negative is room left below the pool size.
    d[i] = pool.LastPulya(kSeats[i]) - pool.PoolSize;
    over += d[i] > 0;
  }
  if (over == 0) return;
  // F: the greatest excess, ties to the earlier letter; S: the greater of the
  // two others, ties to the later letter; T: the rest.
  int f = 0;
  for (int i = 1; i < 3; ++i)
    if (d[i] > d[f]) f = i;
  int o1 = f == 0 ? 1 : 0, o2 = f == 2 ? 1 : 2;
  int s = d[o2] >= d[o1] ? o2 : o1;
  int t = 3 - f - s;
  const char F = kSeats[f], S = kSeats[s], T = kSeats[t];
  const int32_t dF = d[f], dS = d[s], gapS = -d[s], gapT = -d[t];

  // The excess fills S first, then T, at 10 whists a point, and what neither can hold comes off
  // F's mountain. With size 20 and pools 26, 18 and 15, S takes 2 for 20 whists and T takes 4 for
  // 40.
  if (over == 1) {
    pool.AddPulya(F, -dF, kInPlace);
    if (dF <= gapS) {
      pool.AddVist(F, S, 10 * dF, kAppend);
      pool.AddPulya(S, dF, kAppend);
      return;
    }
    pool.AddVist(F, S, 10 * gapS, kAppend);
    pool.AddPulya(S, gapS, kAppend);
    int32_t r = dF - gapS;
    if (r <= gapT) {
      pool.AddVist(F, T, 10 * r, kAppend);
      pool.AddPulya(T, r, kAppend);
    } else {
      pool.AddVist(F, T, 10 * gapT, kAppend);
      pool.AddPulya(T, gapT, kAppend);
      pool.AddGora(F, -(r - gapT));
    }
  } else if (over == 2) {
    pool.AddPulya(F, -dF, kInPlace);
    pool.AddPulya(S, -dS, kInPlace);
    // F's excess is at least as large as S's and is placed first. With 5 and 2 over and room for
    // 3, F places 3 and writes off 2, and S writes off both its points.
    if (dF > gapT) {
      pool.AddPulya(T, gapT, kAppend);
      pool.AddVist(F, T, 10 * gapT, kAppend);
      pool.AddGora(F, -(dF - gapT));
      pool.AddGora(S, -dS);
    } else if (gapT < dF + dS) {
      pool.AddPulya(T, gapT, kAppend);
      pool.AddVist(F, T, 10 * dF, kAppend);
      pool.AddVist(S, T, 10 * (gapT - dF), kAppend);
      pool.AddGora(S, -(dS - (gapT - dF)));
    } else {
      pool.AddPulya(T, dF + dS, kAppend);
      pool.AddVist(F, T, 10 * dF, kAppend);
      pool.AddVist(S, T, 10 * dS, kAppend);
    }
  } else {
    // All three over can only come from a pool size that was never checked;
    // each pool is lowered to the size and its excess taken off its own
    // mountain, so that nobody gains from it.
    for (int i = 0; i < 3; ++i) {
      pool.AddPulya(kSeats[i], -d[i], kInPlace);
      pool.AddGora(kSeats[i], -d[i]);
    }
  }
}

DealScoring ScoreDeal(GameContext& ctx) {
  DealScoring result = ScoreDealOn(ctx.Pool, ctx.Deal, ctx.Options.Options, [&ctx](char letter) {
    ctx.Reactions->PlayReaction(kReactUserScored, std::string(1, letter), kAnyOpponent);
  });
  if (ctx.Flags.IsGameHost && ctx.Flags.NetGame && ctx.Net) ctx.Net->BroadcastGameMessage(kMsgDealScored);
  return result;
}

void FillPoolValues(GameContext& ctx) {
  TDealRecord& deal = ctx.Deal;
  ctx.Pool.PoolSize = ClampPoolSize(ctx.Pool.PoolSize);
  const PoolState& pool = ctx.Pool;
  for (int i = 0; i < 3; ++i) {
    char s = SeatLetter(i);
    deal.ScoreSummary[i].VistNext = pool.LastVist(s, NextSeat(s));
    deal.ScoreSummary[i].VistPrev = pool.LastVist(s, PrevSeat(s));
    deal.ScoreSummary[i].Pulya = pool.LastPulya(s);
    deal.ScoreSummary[i].Gora = pool.LastGora(s);
    // Computer characters 0 to 4 play at levels 4 down to 0; humans are 5.
    int character = std::clamp<int>(ctx.Seats.SeatCharacter[i], 0, 4);
    // A character of 1 gives level 3; the clamp keeps a computer's level within 0 to 4, apart from
    // the 5 of humans.
    deal.Levels[i] = ctx.Seats.SeatKind[i] == kSeatComputer ? 4 - character : 5;
  }
  deal.DealNoCopy = deal.DealNo;
  deal.PoolSize = pool.PoolSize;
  deal.RuleBits = ctx.Options.RuleBits();
}

}  // namespace zolvane
