#include "game/auction.h"

#include "game/deal_commands.h"
#include "game/net_kinds.h"
#include "game/steps.h"

namespace zolvane {
namespace {

constexpr std::string_view kFoolishBid = "Может я скажу глупость...";

// A computer seat's bid, announced as the panel's buttons would.
void ComputerBid(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  d.Phase = kPhaseBidding;
  d.Mover = seat;
  ctx.Table->Redraw();
  HostTurnClock(ctx, seat);

  bool asked = false, failed = false;
  // The debug switches work in single play only.
  if (ctx.Flags.DebugForceMisere && !ctx.Flags.NetGame) {
    d.Answer = kBidMisere;
  } else {
    try {
      if (!ctx.Ai) throw AiFailure("no AI");
      ctx.Ai->ChooseAction(d);
      asked = true;
    } catch (const std::exception&) {
      failed = true;
    }
  }
  // Only one misère per auction; a forced one stands.
  if (asked && d.Answer == kBidMisere && CountSeatBids(d, kBidMisere) > 0) d.Answer = kBidPass;
  ctx.Flags.DebugForceMisere = 0;
  if (failed) {
    ctx.Reactions->ShowSpeech(kFoolishBid, seat);
    d.Answer = d.MinBidLevel;
    d.AnswerSuit = d.MinBidSuit;
  }
  // A seat that declared misère may not switch to a game (its panel would
  // not let it either): it passes instead.
  if (GetSeatBid(d, seat) == kBidMisere && IsGameBid(d.Answer)) d.Answer = kBidPass;
  // Ten no trump cannot be overbid: holding it again against another seat's
  // ten no trump would never end the auction.
  if (IsGameBid(d.Answer) && MinBidIndex(d) >= 24) {
    for (char s = 'A'; s <= 'C'; ++s)
      if (s != seat && IsGameBid(GetSeatBid(d, s)) && BidIndex(GetSeatBid(d, s), GetSeatBidSuit(d, s)) >= 24)
        d.Answer = kBidPass;
  }
  HostTurnClock(ctx, kNoSeat);

  AnnounceBid(ctx);
  Broadcast(ctx, kMsgGameDealNoFlag);
  Broadcast(ctx, kMsgBidSign);
  ctx.Flags.InputBusy = 0;
  ctx.Table->FlyBidSign(seat);
  ctx.Table->Redraw();
}

// After a human bid on this machine: tell the others and fly the sign.
void AfterHumanBid(GameContext& ctx) {
  Broadcast(ctx, kMsgGameDealNoFlag);
  Broadcast(ctx, kMsgBidSign);
  ctx.Flags.InputBusy = 0;
  ctx.Table->FlyBidSign(ctx.Deal.Mover);
  ctx.Table->Redraw();
}

}  // namespace

void AnnounceBid(GameContext& ctx) {
  const int32_t a = ctx.Deal.Answer;
  if (a == kBidPass) RunDealCommand(ctx, "torg1 pass");
  else if (IsGameBid(a)) RunDealCommand(ctx, "torg1 game");
  else if (a == kBidMisere) RunDealCommand(ctx, "torg1 mizer");
}

void SetBiddingPanel(GameContext& ctx, char seat) {
  const TDealRecord& d = ctx.Deal;
  const bool jumps = ctx.Options.Options[GameOptions::kAuctionJumps] == 1;
  const int32_t s = SelectedBidIndex(d);
  const int32_t own = GetSeatBid(d, seat);
  ITablePort& ui = *ctx.Table;
  ui.SetButtonEnabled("torg1next", s <= 23 && (jumps || ctx.Play.BidStepChoice));
  ui.SetButtonEnabled("torg1prev", false);
  ui.SetButtonEnabled("torg1up", d.Answer < 9 && jumps);
  ui.SetButtonEnabled("torg1down", d.MinBidLevel < d.Answer);
  ui.SetButtonEnabled("torg1mizer", CountSeatBids(d, kBidMisere) == 0 && own == kBidNone);
  ui.SetButtonEnabled("torg1game", own != kBidMisere);
  ui.SetButtonPicture("torg1game", BidPictureName(s));
}

void MakeTorg(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  if (!IsSeat(seat) || GetSeatBid(d, seat) == kBidPass) return;
  ctx.Flags.DecisionUp = 0;
  const uint8_t kind = ctx.Seats.Kind(seat);
  const bool host = ctx.Flags.IsGameHost != 0;

  if (kind == kSeatComputer) {
    ComputerBid(ctx, seat);
  } else if (kind == kSeatLocal || kind == kSeatRemote) {
    ctx.Table->HideCursor();
    d.Answer = d.MinBidLevel;
    d.AnswerSuit = d.MinBidSuit;
    const char next = NextSeat(seat);
    ctx.Play.BidStepChoice = GetSeatBid(d, next) == d.Answer && GetSeatBidSuit(d, next) == d.AnswerSuit;
    if (kind == kSeatRemote) {
      AskRemote(ctx, kMsgAskBid, seat);
    } else {
      SetBiddingPanel(ctx, seat);
      OpenDecisionPanel(ctx, "torg1scene");
    }
    ctx.Waits.BidWait = 1;
    ctx.Table->SetIdleTimer(true);
    HostTurnClock(ctx, d.Mover);
    auto pending = [&] { return ctx.Waits.BidWait != 0; };
    const bool ok = kind == kSeatRemote ? WaitForRemote(ctx, seat, kMsgAskBid, pending) : WaitWhile(ctx, pending);
    if (!ok) return;
    HostTurnClock(ctx, kNoSeat);
    ctx.Table->SetIdleTimer(false);
    if (kind == kSeatRemote && ctx.Waits.BidWait != 0) {
      // The player left before answering: the computer bids for the seat.
      ctx.Waits.BidWait = 0;
      ComputerBid(ctx, seat);
    } else if (host) {
      if (kind == kSeatRemote) AnnounceBid(ctx);
      AfterHumanBid(ctx);
    }
  } else {
    return;
  }

  if (CountSeatBids(d, kBidPass) == 3)
    ctx.Reactions->PlayReaction(kReactAllPassed, "a", d.Mover == 'C' ? kAnyOpponent : d.Mover);
}

void RunTorg(GameContext& ctx) {
  TDealRecord& d = ctx.Deal;
  for (TBid& b : d.Bids) b.Kind = kBidNone;
  for (TCard& c : d.TrickCards) c.Flags = 0;
  d.TalonLead.Flags = 0;
  d.Mover = NextSeat(d.Dealer);
  int circuit = 1;
  int passes = 0;
  do {
    for (int step = 1; step <= 3; ++step) {
      // In the first circuit the third hand may hold the first hand's bid
      // when the second hand passed.
      if (step == 3 && circuit == 1) {
        const char before = PrevSeat(d.Mover), first = NextSeat(d.Mover);
        if (GetSeatBid(d, before) == kBidPass && IsGameBid(GetSeatBid(d, first))) {
          d.MinBidLevel = GetSeatBid(d, first);
          d.MinBidSuit = GetSeatBidSuit(d, first);
        }
      }
      ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
      RunGameStep(ctx, "make_torg", std::string(1, d.Mover));
      if (Abandoned(ctx)) return;
      d.Mover = NextSeat(d.Mover);
      // During the auction Declarer names the seat to bid next.
      if (step <= 2) d.Declarer = d.Mover;
      if (ctx.Flags.IsGameHost && ctx.Seats.Kind(d.Mover) == kSeatRemote) Broadcast(ctx, kMsgGameDeal);
      ctx.Table->Redraw();
      if (step <= 2 && CountSeatBids(d, kBidNone) == 0 && CountSeatBids(d, kBidPass) >= 2) return;
    }
    passes = CountSeatBids(d, kBidPass);
    ++circuit;
  } while (passes < 2);
}

void DetermineContract(GameContext& ctx) {
  TDealRecord& d = ctx.Deal;
  d.Contract = kContractAllPass;
  for (char s = 'A'; s <= 'C'; ++s) {
    const int32_t kind = GetSeatBid(d, s);
    if (kind == kBidPass) continue;
    if (kind == kBidMisere) {
      d.Contract = kContractMisere;
    } else {
      d.Contract = kind;
      const int32_t suit = GetSeatBidSuit(d, s);
      if (suit >= kSpades && suit <= kNoTrump) d.Trump = SuitLetter(suit);
    }
    d.Mover = s;
  }
}

}  // namespace zolvane
