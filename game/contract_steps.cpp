/*
 * Takes a deal from the end of the auction towards the play: the talon is shown and taken, two
 * cards are discarded, the contract is named, and the whist and open-play questions are put. Each
 * decision goes by the kind of seat: a computer asks the AI and has a fall-back, the local user
 * answers on the table, a remote player over the network. WaitCount is the shared signal, set
 * before a wait and brought to zero by the answer. A wait that returns false ends the step at
 * once; a count above zero after a remote wait makes the step decide by itself.
 */
#include "game/contract_steps.h"

#include <algorithm>
#include <string>

#include "game/deal_commands.h"
#include "game/net_kinds.h"
#include "game/steps.h"

namespace zolvane {
namespace {

constexpr uint32_t kBubbleNormalMs = 4000;
// FirstLeadPhrases sets this longer interval for its phrase, and BubblesBack restores 4000 ms once
// the decision is made.
constexpr uint32_t kBubbleFirstLeadMs = 100000;

// The lower bound keeps a rank with a negative position from counting as low.
bool LowCard(const TCard& c) { return RankPos(c.Rank) >= 0 && RankPos(c.Rank) <= 3; }

// Looks through all 12 slots, since the declarer holds the two talon cards in slots 10 and 11
// until the discard. The Present test keeps an emptied slot from matching.
int HeldSlot(const TDealRecord& d, char seat, const TCard& card) {
  const int i = SeatIndex(seat);
  if (i < 0) return -1;
  for (int slot = 0; slot < 12; ++slot)
    if (d.Hands[i][slot].Present() && d.Hands[i][slot].SameCard(card)) return slot;
  return -1;
}

// The pointer leads into the deal itself, so callers empty the slot through it.
TCard* FindInHand(TDealRecord& d, char seat, const TCard& card) {
  const int slot = HeldSlot(d, seat, card);
  return slot < 0 ? nullptr : &d.Hands[SeatIndex(seat)][slot];
}

// Writes the finished state at once: the talon copy without flags and the discard copy held, as
// DiscardCard leaves them after its second card.
void LayDiscard(TDealRecord& d, int i, const TCard& card) {
  d.Talon[i] = MakeCard(card.Rank, card.Suit, 0);
  d.Discard[i] = MakeCard(card.Rank, card.Suit, kCardHeld);
}

// The computer's discard, or the fall-back for an unusable one: the cards in
// the two last live slots of the hand.
void ComputerDiscard(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  HostTurnClock(ctx, seat);
  try {
    if (!ctx.Ai) throw AiFailure("no AI");
    ctx.Ai->ChooseAction(d);
  } catch (const std::exception&) {
    // Both are emptied so that cards from an earlier call cannot pass for this answer; the check
    // below then takes the fall-back.
    d.EngineCards[0] = d.EngineCards[1] = TCard{};
  }
  HostTurnClock(ctx, kNoSeat);
  TCard pick[2] = {d.EngineCards[0], d.EngineCards[1]};
  if (!DiscardValid(d, seat, pick[0], pick[1])) {
    Diagnose(ctx, std::string("AI discard of seat ") + seat + " unusable: the last two cards go");
    int n = 0;
    const int si = SeatIndex(seat);
    // Fills pick from the back: with slots 11 and 10 live, slot 11 goes to pick[1] and slot 10 to
    // pick[0].
    for (int slot = 11; slot >= 0 && n < 2; --slot)
      if (d.Hands[si][slot].Present()) pick[1 - n++] = d.Hands[si][slot];
  }
  for (int i = 0; i < 2; ++i) {
    LayDiscard(d, i, pick[i]);
    if (TCard* slot = FindInHand(d, seat, pick[i])) *slot = TCard{};
  }
  ctx.Table->Redraw();
  // Sent last, so the message goes out when the two cards have already left the hand.
  Broadcast(ctx, kMsgGameDeal);
}

void BubblesBack(GameContext& ctx) {
  ctx.Table->SetBubbleInterval('A', kBubbleNormalMs);
  ctx.Table->SetBubbleInterval('B', kBubbleNormalMs);
}

bool DebugAllowed(const GameContext& ctx) { return ctx.Flags.NetGame == 0; }

void ComputerContract(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  // Kept because ChooseAction writes its answer over the same two fields.
  const int32_t level = d.Answer, suit = d.AnswerSuit;
  HostTurnClock(ctx, seat);
  try {
    if (!ctx.Ai) throw AiFailure("no AI");
    ctx.Ai->ChooseAction(d);
  } catch (const std::exception&) {
  }
  HostTurnClock(ctx, kNoSeat);
  // Never below the auction's contract, never past ten no trump.
  const bool usable = IsGameBid(d.Answer) && d.AnswerSuit >= kSpades && d.AnswerSuit <= kNoTrump &&
                      SelectedBidIndex(d) >= BidIndex(level, suit);
  // After a failed call the fields are judged like any other answer; if the AI left them alone,
  // they still hold the auction's contract and pass.
  if (!usable) {
    Diagnose(ctx, std::string("AI contract of seat ") + seat + " unusable: the auction's contract stands");
    d.Answer = level;
    d.AnswerSuit = suit;
  }
  RunDealCommand(ctx, "endt game");
  Broadcast(ctx, kMsgGameDealNoFlag);
  Broadcast(ctx, kMsgBidSign);
  ctx.Table->FlyBidSign(seat);
  ctx.Table->Redraw();
}

void ComputerWhist(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  HostTurnClock(ctx, seat);
  const bool debug = DebugAllowed(ctx);
  if (debug && ctx.Flags.DebugForceHalfWhist) {
    d.Answer = kBidHalfWhist;
    // A forced half-whist needs a partner who passed; before that it is a whist.
    if (std::count(std::begin(d.Roles), std::end(d.Roles), kRolePasser) == 0) d.Answer = kBidWhist;
  } else if (debug && ctx.Flags.DebugForcePass) {
    d.Answer = kBidPass;
  } else {
    try {
      if (!ctx.Ai) throw AiFailure("no AI");
      ctx.Ai->ChooseAction(d);
    } catch (const std::exception&) {
      // Without an AI answer, chance picks whist or the code right after it.
      d.Answer = kBidWhist + static_cast<int32_t>(ctx.Random->Below(2));
    }
  }
  // Against nine or ten tricks, or beside a whist, a half-whist is a whist.
  if (d.Answer == kBidHalfWhist && (d.MinBidLevel >= 8 || CountSeatBids(d, kBidWhist) > 0)) d.Answer = kBidWhist;
  // Cleared whether or not they were used, so a forced answer lasts for one computer answer at
  // most.
  ctx.Flags.DebugForceHalfWhist = 0;
  ctx.Flags.DebugForcePass = 0;
  HostTurnClock(ctx, kNoSeat);
  // The answer takes effect through the command; another value runs none, though the messages
  // below still go out.
  switch (d.Answer) {
    case kBidWhist: RunDealCommand(ctx, "vistt vist"); break;
    case kBidPass: RunDealCommand(ctx, "vistt pass"); break;
    case kBidHalfWhist: RunDealCommand(ctx, "vistt vi"); break;
    default: break;
  }
  Broadcast(ctx, kMsgGameDealNoFlag);
  Broadcast(ctx, kMsgBidSign);
  ctx.Table->FlyBidSign(seat);
}

void ComputerOpenCard(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  // The AI is given nothing but the deal, so phase and seat must be set before the call.
  d.Phase = kPhaseOpenPlay;
  d.Mover = seat;
  d.Answer = 0;
  // The answer is not used, so a failing AI changes nothing.
  try {
    if (ctx.Ai) ctx.Ai->ChooseAction(d);
  } catch (const std::exception&) {
    Diagnose(ctx, std::string("AI open-play call of seat ") + seat + " failed: it plays open");
  }
  // A computer whister always plays open.
  d.Answer = 1;
  RunDealCommand(ctx, "opent open");
  Broadcast(ctx, kMsgGameDeal);
}

}  // namespace

bool DiscardValid(const TDealRecord& deal, char declarer, const TCard& first, const TCard& second) {
  // One card named twice would pass both tests below, as each looks at one card only.
  if (first.SameCard(second)) return false;
  return HeldSlot(deal, declarer, first) >= 0 && HeldSlot(deal, declarer, second) >= 0;
}

bool DiscardCard(GameContext& ctx, const TCard& picked, char from) {
  TDealRecord& d = ctx.Deal;
  // A copy: the card may be one of the slots changed below.
  const TCard card = picked;
  // The count doubles as the state: 2 waits for the first card, 1 for the second or for the first
  // to come back. It is a reference, so lowering it to zero also ends the wait in TakeSnos.
  uint8_t& left = ctx.Waits.WaitCount;
  if (!ctx.Play.DiscardMode || left < 1 || left > 2) return false;
  const char holder = ctx.Play.ControllableSeat;
  const int hi = SeatIndex(holder);
  if (hi < 0) return false;
  if (left == 1 && card.SameCard(d.Discard[0]) && d.Discard[0].Flags != 0) {
    // Taking the first card back into the first empty slot.
    d.Discard[0] = TCard{};
    d.Talon[0] = TCard{};
    for (TCard& slot : d.Hands[hi]) {
      if (slot.Flags == 0) {
        // The returned card needs the playable flag, because the Playable test below refuses a
        // card without it.
        slot = MakeCard(card.Rank, card.Suit, kCardPlayable);
        break;
      }
    }
    ctx.Play.HoveredCard = TCard{};
    ++left;
  } else {
    // The seat passed in matters only when a card is laid; a card taken back goes to the
    // controllable seat.
    if (!IsSeat(from)) return false;
    TCard* slot = FindInHand(d, from, card);
    if (!slot || !slot->Playable()) return false;
    // The count gives the place: 2 left means place 0, 1 left means place 1.
    const int i = 2 - left;
    d.Discard[i] = MakeCard(card.Rank, card.Suit, kCardPlayable);
    d.Talon[i] = MakeCard(card.Rank, card.Suit, kCardDrawn);
    *slot = TCard{};
    ctx.Play.HoveredCard = TCard{};
    --left;
  }
  // Either branch has moved a card, so the hit map is built anew.
  ctx.Table->BuildHitMap();
  // With both cards laid the mode closes, so a further pick is refused and neither card can be
  // taken back. The flags change from those of an open choice to those of a finished discard.
  if (left == 0) {
    ctx.Play.DiscardMode = 0;
    ctx.Flags.DecisionUp = 0;
    for (int i = 0; i < 2; ++i) {
      d.Talon[i].Flags = 0;
      d.Discard[i].Flags = kCardHeld;
    }
  }
  return true;
}

void FirstLeadPhrases(GameContext& ctx) {
  // The host of a network game shows no phrase here; single play and network clients do.
  if (ctx.Flags.NetGame && !ctx.Flags.IsNetClient) return;
  // The seat after the dealer leads. When that is A only A speaks; when it is C both A and B do.
  const char first = NextSeat(ctx.Deal.Dealer);
  if (first == 'A' || first == 'B') {
    ctx.Table->SetBubbleInterval(first, kBubbleFirstLeadMs);
    ctx.Reactions->ShowSpeech("Первый ход - мой !", first);
  } else if (first == 'C') {
    for (char s : {'A', 'B'}) ctx.Table->SetBubbleInterval(s, kBubbleFirstLeadMs);
    for (char s : {'A', 'B'}) ctx.Reactions->ShowSpeech("Первый ход - твой !", s);
  }
}

void GivePrikup(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  const int si = SeatIndex(seat);
  if (si < 0) return;
  Broadcast(ctx, kMsgTalonShown);
  ctx.Play.TalonFaceUp = 1;
  ctx.Table->Redraw();

  // These are references into the talon, so both cards must be copied to the hand before the talon
  // is emptied below.
  const TCard& t0 = d.Talon[0];
  const TCard& t1 = d.Talon[1];
  if (d.Contract == kContractMisere) {
    if (t0.Rank == '7' || t1.Rank == '7') ctx.Reactions->PlayReaction(kReactTalonShown, "c", kAnyOpponent);
  } else if (IsGameBid(d.Contract) && seat == 'C') {
    auto high = [](const TCard& c) { return c.Rank == 'A' || c.Rank == 'K'; };
    // One ace or king is enough for reaction a, while b needs both cards low and outside the trump
    // suit.
    if (high(t0) || high(t1)) ctx.Reactions->PlayReaction(kReactTalonShown, "a", kAnyOpponent);
    if (LowCard(t0) && LowCard(t1) && t0.Suit != d.Trump && t1.Suit != d.Trump)
      ctx.Reactions->PlayReaction(kReactTalonShown, "b", kAnyOpponent);
  }

  ctx.Table->HideCursor();
  RunGameStep(ctx, "WAIT_CLICK", "C");
  // Reset before the check, so an abandoned game does not leave the talon marked face up.
  ctx.Play.TalonFaceUp = 0;
  // A game left during the click keeps the talon where it lies.
  if (Abandoned(ctx)) return;
  // The talon takes the last two slots, which brings the hand to 12 cards for TakeSnos to cut back
  // to ten.
  d.Hands[si][10] = MakeCard(t0.Rank, t0.Suit, kCardHeld);
  d.Hands[si][11] = MakeCard(t1.Rank, t1.Suit, kCardHeld);
  d.Talon[0] = d.Talon[1] = TCard{};
  ctx.Table->Redraw();
  Broadcast(ctx, kMsgTalonHidden);
  Broadcast(ctx, kMsgGameDeal);
}

void TakeSnos(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  const int si = SeatIndex(seat);
  if (si < 0) return;
  ctx.Play.ControllableSeat = kNoSeat;
  ctx.Flags.DecisionUp = 0;
  const uint8_t kind = ctx.Seats.Kind(seat);
  if (kind == kSeatComputer) {
    ComputerDiscard(ctx, seat);
    return;
  }
  // DiscardCard refuses a pick unless the mode is on and the count is 1 or 2, so both are set
  // before anyone is asked.
  ctx.Waits.WaitCount = 2;
  ctx.Play.DiscardMode = 1;
  for (TCard& c : d.Hands[si])
    if (c.Present()) c.Flags |= kCardChoosable;

  if (kind == kSeatRemote) {
    AskRemote(ctx, kMsgAskDiscard, seat);
    HostTurnClock(ctx, seat);
    if (!WaitForRemote(ctx, seat, kMsgAskDiscard, [&] { return ctx.Waits.WaitCount != 0; })) return;
    HostTurnClock(ctx, kNoSeat);
    ctx.Play.ControllableSeat = kNoSeat;
    ctx.Play.DiscardMode = 0;
    // A player who left half-way: the last live slots make up the discard.
    while (ctx.Waits.WaitCount > 0) {
      // With one card already laid the count is 1 and only place 1 is filled; with none it is 2
      // and both places are, from slot 11 down.
      const int i = 2 - ctx.Waits.WaitCount;
      for (int slot = 11; slot >= 0; --slot) {
        if (!d.Hands[si][slot].Present()) continue;
        LayDiscard(d, i, d.Hands[si][slot]);
        d.Hands[si][slot] = TCard{};
        break;
      }
      --ctx.Waits.WaitCount;
    }
    // The discard lies face down at the talon place.
    for (int i = 0; i < 2; ++i) {
      // A card laid before the player left still carries the flags of an open choice, so both
      // places are set again.
      d.Talon[i].Flags = 0;
      d.Discard[i].Flags = kCardHeld;
    }
    ClearCardMarks(d);
    ctx.Table->Redraw();
    Broadcast(ctx, kMsgGameDeal);
    return;
  }
  if (kind != kSeatLocal) return;
  // The local user sits at C, and DiscardCard returns a card to the hand of this seat.
  ctx.Play.ControllableSeat = 'C';
  ctx.Flags.DecisionUp = 1;
  ctx.Table->Redraw();
  ctx.Table->SetIdleTimer(true);
  HostTurnClock(ctx, seat);
  // False means the game was left: the hand then stays as it is and nothing is sent.
  if (!WaitWhile(ctx, [&] { return ctx.Waits.WaitCount != 0; })) return;
  HostTurnClock(ctx, kNoSeat);
  ctx.Table->SetIdleTimer(false);
  ctx.Play.ControllableSeat = kNoSeat;
  ctx.Play.DiscardMode = 0;
  ctx.Flags.DecisionUp = 0;
  ClearCardMarks(d);
  ctx.Table->Redraw();
  Broadcast(ctx, kMsgGameDeal);
}

void MakeEndTorg(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  if (!IsSeat(seat)) return;
  // The lowest allowed bid is both the starting answer and the floor from which the declarer may
  // go up.
  d.Answer = d.MinBidLevel;
  d.AnswerSuit = d.MinBidSuit;
  ctx.Flags.DecisionUp = 0;
  d.Mover = seat;
  const uint8_t kind = ctx.Seats.Kind(seat);
  if (kind == kSeatComputer) {
    ComputerContract(ctx, seat);
  } else if (kind == kSeatLocal || kind == kSeatRemote) {
    if (kind == kSeatRemote) {
      AskRemote(ctx, kMsgAskContract, seat);
    } else {
      const int32_t s = SelectedBidIndex(d);
      // Index 24 is ten no trump and 9 the highest level, so next and up are off there. Previous
      // and down start off because the answer already stands at its floor.
      ctx.Table->SetButtonEnabled("endtorgnext", s < 24);
      ctx.Table->SetButtonEnabled("endtorgprev", false);
      ctx.Table->SetButtonEnabled("endtorgup", d.Answer < 9);
      ctx.Table->SetButtonEnabled("endtorgdown", false);
      ctx.Table->SetButtonPicture("endtorggame", BidPictureName(s));
      OpenDecisionPanel(ctx, "endtorgscene");
    }
    // Must be set before the wait, which would otherwise end at once.
    ctx.Waits.WaitCount = 1;
    ctx.Table->SetIdleTimer(true);
    FirstLeadPhrases(ctx);
    HostTurnClock(ctx, seat);
    auto pending = [&] { return ctx.Waits.WaitCount != 0; };
    const bool ok = kind == kSeatRemote ? WaitForRemote(ctx, seat, kMsgAskContract, pending) : WaitWhile(ctx, pending);
    if (!ok) return;
    HostTurnClock(ctx, kNoSeat);
    ctx.Table->SetIdleTimer(false);
    if (ctx.Waits.WaitCount != 0) {
      // The remote declarer left: the computer names the contract.
      ctx.Waits.WaitCount = 0;
      ComputerContract(ctx, seat);
    } else if (ctx.Flags.IsGameHost) {
      Broadcast(ctx, kMsgGameDealNoFlag);
      Broadcast(ctx, kMsgBidSign);
      ctx.Flags.InputBusy = 0;
      ctx.Table->FlyBidSign(seat);
      ctx.Table->Redraw();
    } else {
      // A network client: the host flies the sign for everyone.
      ctx.Flags.InputBusy = 0;
      ctx.Table->Redraw();
    }
  } else {
    return;
  }
  // Each kind of seat ends here, since the first-lead phrases may have lengthened the intervals of
  // A and B.
  BubblesBack(ctx);
}

void MakeVistTorg(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  if (!IsSeat(seat)) return;
  d.Mover = seat;
  ctx.Flags.DecisionUp = 0;
  const uint8_t kind = ctx.Seats.Kind(seat);
  if (kind == kSeatComputer) {
    ComputerWhist(ctx, seat);
  } else if (kind == kSeatLocal || kind == kSeatRemote) {
    FirstLeadPhrases(ctx);
    ctx.Table->SetButtonEnabled("visttorgvi", HalfWhistAllowed(ctx));
    auto pending = [&] { return ctx.Waits.WaitCount != 0; };
    bool ok;
    if (kind == kSeatRemote) {
      AskRemote(ctx, kMsgAskWhist, seat);
      ctx.Waits.WaitCount = 1;
      HostTurnClock(ctx, seat);
      ok = WaitForRemote(ctx, seat, kMsgAskWhist, pending);
    } else {
      OpenDecisionPanel(ctx, "visttorgscene");
      ctx.Waits.WaitCount = 1;
      ctx.Table->SetIdleTimer(true);
      HostTurnClock(ctx, seat);
      ok = WaitWhile(ctx, pending);
    }
    if (!ok) return;
    HostTurnClock(ctx, kNoSeat);
    // The timer was started for the local seat only.
    if (kind == kSeatLocal) ctx.Table->SetIdleTimer(false);
    if (ctx.Waits.WaitCount != 0) {
      ctx.Waits.WaitCount = 0;
      // The remote player left without an answer, so the seat is handled as a computer's.
      // ComputerWhist sends the messages and flies the sign itself, which is why the host's branch
      // below is skipped.
      ComputerWhist(ctx, seat);
    } else if (ctx.Flags.IsGameHost) {
      Broadcast(ctx, kMsgGameDealNoFlag);
      Broadcast(ctx, kMsgBidSign);
      ctx.Table->FlyBidSign(seat);
      if (kind == kSeatLocal) {
        ctx.Flags.InputBusy = 0;
        ctx.Table->Redraw();
      }
    } else if (kind == kSeatLocal) {
      // A network client: the host flies the sign for everyone.
      ctx.Flags.InputBusy = 0;
      ctx.Table->Redraw();
    }
  } else {
    return;
  }
  BubblesBack(ctx);
}

void OpenCard(GameContext& ctx, char seat) {
  if (!IsSeat(seat)) return;
  const uint8_t kind = ctx.Seats.Kind(seat);
  if (kind == kSeatComputer) {
    ComputerOpenCard(ctx, seat);
    return;
  }
  // Set before the question goes out, so an answer that arrives at once still finds a count to
  // lower.
  ctx.Waits.WaitCount = 1;
  auto pending = [&] { return ctx.Waits.WaitCount != 0; };
  if (kind == kSeatRemote) {
    AskRemote(ctx, kMsgAskOpenPlay, seat);
    HostTurnClock(ctx, seat);
    if (!WaitForRemote(ctx, seat, kMsgAskOpenPlay, pending)) return;
    HostTurnClock(ctx, kNoSeat);
    if (ctx.Waits.WaitCount != 0) {
      ctx.Waits.WaitCount = 0;
      // The seat of a player who left then plays open, as a computer whister does.
      ComputerOpenCard(ctx, seat);
    }
  } else if (kind == kSeatLocal) {
    OpenDecisionPanel(ctx, "opentorgscene");
    // Cleared before the wait, so that a value from an earlier deal does not stand for this
    // answer.
    ctx.Play.OpenPlay = 0;
    ctx.Table->SetIdleTimer(true);
    HostTurnClock(ctx, seat);
    if (!WaitWhile(ctx, pending)) return;
    HostTurnClock(ctx, kNoSeat);
    ctx.Table->SetIdleTimer(false);
    CloseDecisionPanel(ctx);
    ctx.Table->Compose();
  }
}

}  // namespace zolvane
