/*
 * Plays the ten tricks of a deal. For each card MakeGame has the legal cards marked, runs the
 * choosing step, reads the result from ctx.Play.ChosenCard and moves that card from the hand to
 * the trick; after three cards it waits, credits the winner and clears the table. MakeChooseCard
 * settles whether the computer, a remote player or the local user picks, and PickCard ends the
 * local user's wait. The marks must be set before a choice, since PickCard and ComputerCard accept
 * only marked cards. An abandoned game or an accepted offer ends the loop early.
 */
#include "game/tricks.h"

#include <algorithm>
#include <string>

#include "game/deal_commands.h"
#include "game/net_kinds.h"
#include "game/sounds.h"
#include "game/steps.h"

namespace zolvane {
namespace {

constexpr std::string_view kFoolishCard = "Может конечно, это был глупый ход ...";
// Once more than this time has passed, the click of seat C is given for it; remote seats are still
// waited for.
constexpr uint64_t kAutoClickMs = 10000;
// The pause after a trick that TrickEndsWithClick lets go on without a click.
constexpr uint32_t kTrickPauseMs = 500;

// Null means there is no suit to follow: the leader has not played yet or is no seat. The pointer
// leads into the record, so it is good only until the trick is cleared.
const TCard* LedCard(const TDealRecord& d, char leader) {
  if (leader == kTalonPlace) return d.TalonLead.Present() ? &d.TalonLead : nullptr;
  const int i = SeatIndex(leader);
  if (i < 0 || !d.TrickCards[i].Present()) return nullptr;
  return &d.TrickCards[i];
}

// Eight places for each suit, ranks in order within it: suit code 2 with rank position 3 gives 1 *
// 8 + 3 = 11. MakeGame fills DeclarerCards in the same layout, so the two must change together. A
// card without a valid rank or suit gives -1.
int DeclarerCardIndex(const TCard& c) {
  const int r = RankPos(c.Rank), s = SuitCode(c.Suit);
  return r < 0 || s == 0 ? -1 : (s - 1) * 8 + r;
}

// The computer's card for the seat (also when it plays a human's hand).
void ComputerCard(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  const int si = SeatIndex(seat);
  // The hand is copied with its marks before the call, because ChooseAction gets the record itself
  // and may change it; the answer is checked against the copy.
  TCard hand[12];
  std::copy(std::begin(d.Hands[si]), std::end(d.Hands[si]), hand);
  // The clock is moved here only for a seat that belongs to the computer, not for a human seat
  // whose card the computer plays.
  const bool clock = IsHost(ctx) && ctx.Seats.Kind(seat) == kSeatComputer;
  if (clock) ctx.Table->SetTurnClock(seat);
  d.Phase = kPhaseTrickPlay;
  d.Mover = seat;
  bool failed = false;
  try {
    // A missing AI takes the same path as one that fails: the catch below, then the fallback card.
    if (!ctx.Ai) throw AiFailure("no AI");
    ctx.Ai->ChooseAction(d);
  } catch (const std::exception&) {
    failed = true;
  }
  // Stands after the catch so that the clock is taken away after a failure too.
  if (clock) ctx.Table->SetTurnClock(kNoSeat);
  ctx.Play.ChosenCard = d.EngineCards[0];
  const TCard& c = ctx.Play.ChosenCard;
  bool usable = !failed && c.Rank != '!' && c.Suit != '!';
  if (usable) {
    // A card that is well formed is not enough: it must match a marked card of this seat, so
    // another seat's card or a wrong suit is turned down.
    usable = false;
    for (const TCard& h : hand) usable |= h.Playable() && h.SameCard(c);
  }
  if (!usable) {
    Diagnose(ctx, std::string("AI card of seat ") + seat + (failed ? " not given" : " not playable") +
                      ": the program plays for it");
    ctx.Reactions->ShowSpeech(kFoolishCard, seat);
    // Later matches overwrite earlier ones, so the last legal card wins: of 7H and QH marked in 7H
    // 9S QH AD it is QH. The second loop runs backwards so that the first held card remains. A
    // hand with no cards gives an empty card.
    int pick = -1;
    for (int i = 0; i < 12; ++i)
      if (hand[i].Playable()) pick = i;
    // A hand with no legal card can only come from a broken record: play
    // the first card it holds.
    if (pick < 0)
      for (int i = 11; i >= 0; --i)
        if (hand[i].Present()) pick = i;
    ctx.Play.ChosenCard = pick >= 0 ? hand[pick] : TCard{};
  }
  Broadcast(ctx, kMsgGameDeal);
}

// Ends the play after an accepted offer. The trick counts are not touched, so the settlement can
// still use them.
void EmptyTable(GameContext& ctx) {
  TDealRecord& d = ctx.Deal;
  for (TCard& c : d.TrickCards) c = TCard{};
  d.TalonLead = TCard{};
  for (auto& hand : d.Hands)
    for (TCard& c : hand) c = TCard{};
  ctx.Table->Redraw();
}

// Must run after the trick is credited, because it reads the declarer's new count. The two flags
// in PlayState keep each reaction to one showing per deal; MakeGame clears them at the start.
void PlayReactions(GameContext& ctx, char winner) {
  TDealRecord& d = ctx.Deal;
  PlayState& p = ctx.Play;
  const char decl = d.Declarer;
  const int32_t taken = GetSeatTricks(d, decl);
  if (IsGameBid(d.Contract)) {
    const int32_t n = d.Contract + 1;
    if (winner == 'C' && decl == 'C' && taken == n && !p.MadeReactionShown) {
      ctx.Reactions->PlayReaction(kReactUserTrick, "a", kAnyOpponent);
      p.MadeReactionShown = 1;
    }
    if (taken + (10 - d.TrickNo) < n && !p.LostReactionShown) {
      if (decl == 'C') ctx.Reactions->PlayReaction(kReactUserTrick, "b", kAnyOpponent);
      else ctx.Reactions->PlayReaction(kReactContractLost, "b", decl);
      p.LostReactionShown = 1;
    }
  } else if (d.Contract == kContractMisere) {
    // One trick is enough to lose a misère, so a computer declarer reacts to its first.
    if ((winner == 'A' || winner == 'B') && winner == decl && ctx.Seats.Kind(winner) == kSeatComputer && taken >= 1 &&
        !p.LostReactionShown) {
      ctx.Reactions->PlayReaction(kReactContractLost, "b", kAnyOpponent);
      p.LostReactionShown = 1;
    }
  }
}

}  // namespace

// Marks the hand of d.Mover, which must be set first; the marks of all hands are cleared, and with
// no valid mover none are set again. The led suit comes first, then trump, then any card, each
// only when the one before marked nothing. Holding 7H 9S AD against KC with trump S, only 9S is
// marked; without a trump suit all three are.
void MarkLegalCards(TDealRecord& d, char leader) {
  for (auto& hand : d.Hands)
    for (TCard& c : hand) c.Flags &= kCardHeld;
  const int mi = SeatIndex(d.Mover);
  if (mi < 0) return;
  TCard* hand = d.Hands[mi];
  // Tells whether it marked a card, which is what lets the caller stop at the first rule that
  // applies.
  auto mark = [&](auto pred) {
    bool any = false;
    for (int i = 0; i < 12; ++i)
      if (hand[i].Present() && pred(hand[i])) {
        hand[i].Flags |= kCardChoosable;
        any = true;
      }
    return any;
  };
  const TCard* led = LedCard(d, leader);
  if (!led) {
    mark([](const TCard&) { return true; });
    return;
  }
  const char suit = led->Suit;
  if (mark([&](const TCard& c) { return c.Suit == suit; })) return;
  if (d.Trump != 0 && mark([&](const TCard& c) { return c.Suit == d.Trump; })) return;
  mark([](const TCard&) { return true; });
}

void MarkLegalCards(GameContext& ctx, char leader) { MarkLegalCards(ctx.Deal, leader); }

// The seat must be 'A', 'B' or 'C', as its index is used without a check.
void FlyCardToTrick(GameContext& ctx, char seat, const TCard& card) {
  const TrickPlace& at = kTrickPlaces[SeatIndex(seat)];
  ctx.Table->MoveCardPicture(at.x, at.y, card.Rank, card.Suit);
}

void PlayTrickCardSound(GameContext& ctx, bool firstOfTrick) {
  ctx.Sound->Play(firstOfTrick ? kSoundFirstCard : kSoundNextCard);
}

// Looks for the highest trump, then the highest card of the led suit. When neither is on the table
// the leader is returned, which is the talon's place if the talon led and no seat followed;
// callers must expect a result that is no seat.
char TrickWinner(const TDealRecord& d, char leader) {
  auto highest = [&](char suit) -> char {
    // Goes from the top rank down, so the first card found is the highest.
    for (int r = 7; r >= 0; --r)
      for (int s = 0; s < 3; ++s) {
        const TCard& c = d.TrickCards[s];
        if (c.Present() && c.Suit == suit && c.Rank == kRankOrder[r]) return SeatLetter(s);
      }
    return 0;
  };
  // 'N' and '!' match no card, so no trump falls through to the led suit.
  if (d.Trump != 0)
    if (char w = highest(d.Trump)) return w;
  if (const TCard* led = LedCard(d, leader))
    if (char w = highest(led->Suit)) return w;
  return leader;
}

// Takes the local user's card while a choice is open. The card must match a marked one in the hand
// of d.Mover, which may be a hand the user plays for another seat. A refused card changes nothing,
// so the user can try again.
bool PickCard(GameContext& ctx, const TCard& card) {
  if (!ctx.Play.CardChoiceMode || ctx.Waits.WaitCount == 0) return false;
  const int mi = SeatIndex(ctx.Deal.Mover);
  if (mi < 0) return false;
  for (const TCard& slot : ctx.Deal.Hands[mi]) {
    if (!slot.Playable() || !slot.SameCard(card)) continue;
    ctx.Play.ChosenCard = slot;
    ctx.Play.HoveredCard = TCard{};
    // Reaching 0 is what ends the wait in MakeChooseCard.
    if (--ctx.Waits.WaitCount == 0) {
      ctx.Play.CardChoiceMode = 0;
      ctx.Flags.DecisionUp = 0;
    }
    return true;
  }
  return false;
}

// Counts a click once for each awaited seat. False means that no wait is on, the seat was not
// asked, or it has already clicked.
bool CompleteClick(GameContext& ctx, char seat) {
  const int i = SeatIndex(seat);
  if (i < 0 || !ctx.Play.WaitClickMode || !ctx.Play.ClickAwaited[i]) return false;
  ctx.Play.ClickAwaited[i] = 0;
  return true;
}

// A click is left out when C's cards are played by others: as an open passer, or against a misère
// the computer catches. Net games, C's own contracts and all-pass deals ask for it.
bool TrickEndsWithClick(const GameContext& ctx) {
  const TDealRecord& d = ctx.Deal;
  if (ctx.Flags.NetGame || d.Declarer == 'C' || d.Contract == kContractAllPass) return true;
  if (GetSeatWhist(d, 'C') == kRoleOpenPasser) return false;
  if (d.Contract == kContractMisere) return ctx.Options.Options[GameOptions::kComputerCatchesMisere] == 0;
  return true;
}

// Leaves the card in ctx.Play.ChosenCard, with the hand unchanged. Here decider is who chooses and
// kind is how that choice is obtained, while seat remains the one whose card is played.
// ControllableSeat names the hand the local user may pick from.
void MakeChooseCard(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  PlayState& p = ctx.Play;
  if (!IsSeat(seat)) return;
  ctx.Flags.DecisionUp = 0;
  p.ControllableSeat = kNoSeat;
  const bool host = IsHost(ctx);
  char decider = ctx.Flags.IsNetClient ? kNoSeat : seat;
  uint8_t kind = ctx.Seats.Kind(seat);
  if (host) {
    if (IsGameBid(d.Contract) && GetSeatWhist(d, seat) == kRoleOpenPasser && GetSeatBid(d, seat) == kBidPass) {
      // An open passer's cards are played by the whisting partner.
      for (char s = 'A'; s <= 'C'; ++s) {
        const int32_t k = GetSeatBid(d, s);
        if (k != kBidWhist && k != kBidHalfWhist) continue;
        decider = s;
        kind = ctx.Seats.Kind(s);
        // The user at C whists and so picks from the open passer's hand instead of C's own.
        if (s == 'C') p.ControllableSeat = seat;
      }
    } else if (d.Contract == kContractMisere && seat != d.Declarer) {
      p.ControllableSeat = seat;
      // The two seats next to the declarer are the catchers. With A declaring, B a computer and C
      // human, option 0 gives B's card to C, and option 1 gives C's card to the computer. If both
      // catchers are computers or both are human, each plays its own cards.
      const char n = NextSeat(d.Declarer), pr = PrevSeat(d.Declarer);
      const bool nComp = ctx.Seats.Kind(n) == kSeatComputer, pComp = ctx.Seats.Kind(pr) == kSeatComputer;
      const bool seatComp = ctx.Seats.Kind(seat) == kSeatComputer;
      if (ctx.Options.Options[GameOptions::kComputerCatchesMisere] == 0 && seatComp) {
        // A human catcher plays the computer catcher's cards.
        if (!nComp && pComp) decider = n, kind = ctx.Seats.Kind(n);
        else if (!pComp && nComp) decider = pr, kind = ctx.Seats.Kind(pr);
      } else if (ctx.Options.Options[GameOptions::kComputerCatchesMisere] == 1 && !seatComp) {
        // The computer catches for the human.
        if (nComp && !pComp) decider = n, kind = kSeatComputer;
        else if (pComp && !nComp) decider = pr, kind = kSeatComputer;
      }
    }
  }
  // A client does not work out who decides: its user is asked for the seat it was called with.
  if (ctx.Flags.IsNetClient) kind = kSeatLocal;

  if (kind == kSeatComputer) {
    ComputerCard(ctx, seat);
    return;
  }
  if (kind == kSeatRemote) {
    AskRemote(ctx, kMsgAskCard, decider);
  } else if (kind == kSeatLocal) {
    p.CardChoiceMode = 1;
    ctx.Flags.DecisionUp = 1;
    ctx.Table->Redraw();
    // Only when no rule above named another hand does the user play C's own cards.
    if (p.ControllableSeat == kNoSeat) p.ControllableSeat = 'C';
    if (ctx.Flags.IsNetClient) p.ControllableSeat = seat;
  } else {
    return;
  }

  ctx.Table->SetIdleTimer(true);
  ctx.Table->HoverAtSavedMouse();
  ctx.Waits.WaitCount = 1;
  HostTurnClock(ctx, seat);
  if (host && decider == 'C') {
    // The clock coming to the user ticks by itself; the user who plays
    // another seat's cards hears it too, while the clock stands there.
    if (seat != 'C') ctx.Sound->PlayLooped(kSoundClock);
    p.ClockTicking = 1;
  }
  ctx.Table->HideCursor();
  // An accepted offer ends the wait on the host without a card, so WaitCount may still be 1
  // afterwards.
  auto pending = [&] { return ctx.Waits.WaitCount != 0 && !(ctx.Offer.ProposalAccepted && host); };
  const bool ok = kind == kSeatRemote ? WaitForRemote(ctx, decider, kMsgAskCard, pending) : WaitWhile(ctx, pending);
  if (!ok) return;
  HostTurnClock(ctx, kNoSeat);
  ctx.Sound->Stop(kSoundClock);
  p.ClockTicking = 0;
  ctx.Table->SetIdleTimer(false);
  p.CardChoiceMode = 0;
  // The wait has ended with neither a card nor an accepted offer.
  if (kind == kSeatRemote && ctx.Waits.WaitCount != 0 && !ctx.Offer.ProposalAccepted) {
    // The remote player left: the computer plays the card.
    ctx.Waits.WaitCount = 0;
    ComputerCard(ctx, seat);
    return;
  }
  Broadcast(ctx, kMsgGameDeal);
}

// Contract, declarer, hands and talon must be set before the call. Throughout, d.Mover is the seat
// to play next; after a trick it becomes the winner.
void MakeGame(GameContext& ctx, char leader) {
  TDealRecord& d = ctx.Deal;
  PlayState& p = ctx.Play;
  const bool host = IsHost(ctx);
  const bool misere = d.Contract == kContractMisere;
  const bool allPass = d.Contract == kContractAllPass;
  // '!' matches no card's suit, so every later comparison with trump simply fails.
  if (d.Trump == 0) d.Trump = '!';
  d.Mover = leader;

  // The cards the declarer may hold as the defenders can tell: all 32, less those in the other two
  // hands. With ten cards in each of those, 12 remain, two more than the declarer plays.
  for (int i = 0; i < 32; ++i) p.DeclarerCards[i] = MakeCard(kRankOrder[i % 8], kSuitOrder[i / 8], kCardHeld);
  if (IsSeat(d.Declarer)) {
    for (char s : {NextSeat(d.Declarer), NextSeat(NextSeat(d.Declarer))})
      for (const TCard& c : d.Hands[SeatIndex(s)])
        if (c.Present())
          if (int i = DeclarerCardIndex(c); i >= 0) p.DeclarerCards[i].Flags = 0;
  }
  if (misere && host) Broadcast(ctx, kMsgDeclarerCardsSync);

  d.TrickNo = 0;
  // Holds for the declarer's opening card only; it is cleared as soon as that card is played.
  p.ClosedFirstLead = d.Declarer == leader && ctx.Options.Options[GameOptions::kOpenFirstLead] == 0;
  p.MadeReactionShown = p.LostReactionShown = 0;
  ctx.Table->Compose();

  for (int t = 1; t <= 10; ++t) {
    ctx.GameLog.push_back("---- Ход " + std::to_string(t) + "---- ");
    char lead = d.Mover;
    if (allPass && t <= 2) {
      // The first two all-pass tricks are led from the talon.
      lead = kTalonPlace;
      d.TalonLead = d.Talon[t - 1];
      d.TalonLead.Flags = kCardDrawn;
      d.Talon[t - 1] = TCard{};
      d.Discard[t - 1] = TCard{};
      ctx.Table->Redraw();
    }
    // Stays a real seat even when the talon leads, so that the lead can be given back to it after
    // the trick.
    p.TrickLeader = d.Mover;
    ++d.TrickNo;

    for (int k = 1; k <= 3; ++k) {
      const char mover = d.Mover;
      const int mi = SeatIndex(mover);
      p.PastOpeningLead = k == 1 && t == 1 && d.Declarer == lead ? 0 : 1;
      // The clients learn of open play before the first card that this
      // table shows with the defenders' hands open: the opening lead too,
      // when the first lead is played open.
      if (p.OpenPlay && !p.ClosedFirstLead && (ctx.Options.Options[GameOptions::kOpenFirstLead] || p.PastOpeningLead))
        Broadcast(ctx, kMsgOpenPlayOn);
      MarkLegalCards(d, lead);
      ctx.Offer.ProposalAccepted = 0;
      Broadcast(ctx, kMsgGameDeal);
      ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
      RunGameStep(ctx, "MAKE_CHOOSE_CARD", std::string(1, mover));
      if (ctx.Flags.GameRunning == 0) return;
      if (ctx.Offer.ProposalAccepted) break;
      p.HoveredCard.Flags = 0;

      const TCard card = MakeCard(p.ChosenCard.Rank, p.ChosenCard.Suit, kCardDrawn);
      ctx.GameLog.push_back(std::string("Игрок ") + mover + " сходил картой " + card.Rank + card.Suit);
      p.FlyingCard[0] = card.Rank;
      p.FlyingCard[1] = card.Suit;
      ctx.Table->Compose();
      FlyCardToTrick(ctx, mover, card);
      if (k > 1) {
        const TCard& first = d.TrickCards[SeatIndex(p.TrickLeader)];
        if (first.Present() && first.Suit != card.Suit)
          if (int sc = SuitCode(first.Suit); sc > 0) d.Voids[mi][sc - 1] = 1;
      }
      ClearCardMarks(d);
      // The card leaves the hand before the broadcasts and enters TrickCards after them; in
      // between FlyingCard names it.
      for (TCard& slot : d.Hands[mi])
        if (slot.Present() && slot.SameCard(card)) {
          slot = TCard{};
          break;
        }
      p.ClosedFirstLead = 0;
      Broadcast(ctx, kMsgGameDealNoFlag);
      Broadcast(ctx, kMsgGameDealQuiet);
      Broadcast(ctx, kMsgCardPlayed);
      p.FlyingCard[0] = p.FlyingCard[1] = ' ';
      PlayTrickCardSound(ctx, k == 1);
      d.TrickCards[mi] = card;

      if (int i = DeclarerCardIndex(card); i >= 0 && (p.DeclarerCards[i].Flags & kCardLive))
        p.DeclarerCards[i].Flags = 1;
      // Read after the card is laid down, so a declarer who leads is compared with its own card
      // and loses nothing. A declarer who puts 9S on KH has no hearts, and all live hearts are
      // struck off.
      const TCard* led = LedCard(d, lead);
      if (mover == d.Declarer && led && led->Suit != card.Suit)
        for (TCard& e : p.DeclarerCards)
          if (e.Suit == led->Suit && (e.Flags & kCardLive)) e.Flags = 1;

      Broadcast(ctx, kMsgGameDealNoFlag);
      if (misere && host) Broadcast(ctx, kMsgDeclarerCardsSync);
      ctx.Table->BuildHitMap();
      ctx.Table->Redraw();
      Broadcast(ctx, kMsgGameDeal);
      d.Mover = NextSeat(mover);
    }
    // The offer was accepted during a choice, so the trick is incomplete and goes to nobody.
    if (ctx.Offer.ProposalAccepted) {
      EmptyTable(ctx);
      return;
    }

    ctx.Table->HideCursor();
    if (TrickEndsWithClick(ctx)) {
      RunGameStep(ctx, "WAIT_CLICK", "C");
      if (Abandoned(ctx)) return;
    } else {
      PumpWait(ctx, kTrickPauseMs);
    }

    // The trick goes to its winner before anything else, also when an offer
    // was accepted while the table waited: the settlement counts it.
    const char w = TrickWinner(d, lead);
    // This can be the talon's place only in the first two all-pass tricks, where the winner gets
    // no count and the seat is put back below.
    d.Mover = w;
    if (IsSeat(w)) SetSeatTricks(d, w, static_cast<uint8_t>(GetSeatTricks(d, w) + 1));
    // The talon led, so the same seat plays first again: if A starts the deal, A also starts
    // tricks 2 and 3, and the winner of trick 3 starts trick 4.
    if (allPass && (d.TrickNo == 1 || d.TrickNo == 2)) d.Mover = p.TrickLeader;
    if (ctx.Offer.ProposalAccepted) {
      EmptyTable(ctx);
      return;
    }

    if (misere && w == d.Declarer && GetSeatTricks(d, w) == 1) {
      if (w == 'C') ctx.Sound->Play(kSoundMisereTrick);
      else if (host) SendTo(ctx, kMsgMisereTrickTaken, w);
    }
    PlayReactions(ctx, w);

    // Must be empty before the next trick: LedCard would take the new leader's old card for the
    // lead and bind the leader to its suit.
    for (TCard& c : d.TrickCards) c = TCard{};
    d.TalonLead = TCard{};
    Broadcast(ctx, kMsgGameDeal);
    ctx.Table->Redraw();
  }
}

// Waits until C and every remote seat that was asked have clicked. Clicks come in through
// CompleteClick while the pump runs.
void WaitClick(GameContext& ctx, char) {
  TDealRecord& d = ctx.Deal;
  PlayState& p = ctx.Play;
  const bool host = IsHost(ctx);
  p.WaitClickMode = 1;
  p.ClickAwaited[0] = p.ClickAwaited[1] = 0;
  p.ClickAwaited[2] = 1;
  if (host) {
    for (char s : {'A', 'B'}) {
      if (ctx.Seats.Kind(s) != kSeatRemote) continue;
      const int32_t role = GetSeatWhist(d, s);
      // Seats that sit out the play of a game are not asked to click.
      if (d.Phase == kPhaseTrickPlay && IsGameBid(d.Contract) &&
          (role == kRoleNone || role == kRolePasser || role == kRoleOpenPasser))
        continue;
      SendTo(ctx, kMsgAskClick, s);
      p.ClickAwaited[SeatIndex(s)] = 1;
    }
  }
  // A remote seat that leaves stops counting, so its missing click cannot hold up the table. C
  // counts whether present or not.
  auto remaining = [&] {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += p.ClickAwaited[i] && (i == 2 || ctx.Seats.SeatPresent[i]);
    return n;
  };
  p.RemoteWait = ctx.Flags.NetGame;
  ctx.Table->SetIdleTimer(true);
  p.BusyCursor = 0;
  ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
  ctx.Table->Redraw();
  ctx.Table->SetCursor("HAND");

  const uint64_t start = ctx.Clock->NowMs();
  bool first = true, autoClicked = false;
  while (remaining() > 0 && !Abandoned(ctx)) {
    if (first) {
      first = false;
      // The misère declarer's own open hand needs no click to go on.
      if (d.Declarer == 'C' && GetSeatBid(d, 'C') == kBidMisere && p.DeclarerHandOpen) {
        CompleteClick(ctx, 'C');
        continue;
      }
    }
    // Asleep until a click comes or the time of the click that is not
    // waited for any longer.
    uint64_t waitMs = IEventPump::kUntilEvent;
    // Runs out once. Afterwards only remote clicks can be missing, and the sleep has no time
    // limit.
    if (!autoClicked) {
      const uint64_t elapsed = ctx.Clock->NowMs() - start;
      if (elapsed > kAutoClickMs) {
        autoClicked = true;
        CompleteClick(ctx, 'C');
        continue;
      }
      // One more than the rest, because the test above needs more than 10000: after 3000 ms the
      // sleep is 7001 ms, and a single wake-up is enough.
      waitMs = kAutoClickMs + 1 - elapsed;
    }
    ctx.Pump->PumpOrSleep(waitMs);
  }
  ctx.Table->SetCursor("ARROW2");
  // An abandoned game leaves without telling the clients that the wait is over.
  if (Abandoned(ctx)) return;
  if (host) {
    Broadcast(ctx, kMsgEndWaitClick);
    p.RemoteWait = 0;
  }
  ctx.Table->SetIdleTimer(true);
  p.WaitClickMode = 0;
  // A seat that left may still have its flag set, so all are cleared.
  p.ClickAwaited[0] = p.ClickAwaited[1] = p.ClickAwaited[2] = 0;
}

}  // namespace zolvane
