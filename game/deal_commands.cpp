#include "game/deal_commands.h"

#include <algorithm>

#include "game/net_kinds.h"
#include "game/steps.h"

namespace zolvane {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The argument of a command word: the rest of the line after the word,
// trimmed. False when the line does not start with the word.
bool Word(std::string_view line, std::string_view word, std::string_view& arg) {
  if (line.substr(0, word.size()) != word) return false;
  arg = Trim(line.substr(word.size()));
  return true;
}

std::string SeatText(char seat) { return std::string(1, seat); }

void Log(GameContext& ctx, std::string line) { ctx.GameLog.push_back(std::move(line)); }

// A decision of the seat to move closes its panel when that seat is the
// local user's.
void CloseIfLocal(GameContext& ctx) {
  if (ctx.Seats.Kind(ctx.Deal.Mover) == kSeatLocal) CloseDecisionPanel(ctx);
}

// The arrows and the bid button of a bidding or final-contract panel after
// one of the arrow keys.
void UpdateBidPanel(GameContext& ctx, bool finalPanel, char key) {
  const TDealRecord& d = ctx.Deal;
  const int32_t s = SelectedBidIndex(d);
  const int32_t m = MinBidIndex(d);
  const bool r = !finalPanel && ctx.Play.BidStepChoice && ctx.Options.Options[GameOptions::kAuctionJumps] == 0;
  const bool down = d.Answer > d.MinBidLevel + 1 || (d.Answer == d.MinBidLevel + 1 && d.AnswerSuit >= d.MinBidSuit);
  const std::string_view prefix = finalPanel ? "endtorg" : "torg1";
  auto name = [&](std::string_view b) { return std::string(prefix) + std::string(b); };
  ITablePort& ui = *ctx.Table;
  ui.SetButtonEnabled(name("next"), r ? key == '-' : s <= 23);
  ui.SetButtonEnabled(name("prev"), r ? key == '+' : s > m);
  ui.SetButtonEnabled(name("up"), r ? false : d.Answer < 9);
  ui.SetButtonEnabled(name("down"), r ? false : down);
  ui.SetButtonPicture(name("game"), BidPictureName(s));
  ui.HideCursor();
  ui.DrawButton(name("game"));
}

// The arrow keys of both bid panels.
bool BidArrow(GameContext& ctx, std::string_view arg, bool finalPanel) {
  if (arg.size() != 1) return false;
  const char key = arg[0];
  switch (key) {
    case '+': SelectNextBid(ctx.Deal); break;
    case '-': SelectPrevBid(ctx.Deal); break;
    case '^': ++ctx.Deal.Answer; break;
    case '_': --ctx.Deal.Answer; break;
    default: return false;
  }
  UpdateBidPanel(ctx, finalPanel, key);
  return true;
}

void Torg1(GameContext& ctx, std::string_view arg) {
  TDealRecord& d = ctx.Deal;
  const char x = d.Mover;
  if (arg == "pass") {
    CloseIfLocal(ctx);
    ctx.Table->Compose();
    SetSeatBid(d, x, kBidPass);
    ctx.Waits.BidWait = 0;
    d.Answer = kBidPass;
    Log(ctx, "Игрок " + SeatText(x) + ": Пас");
    // The last of three passes is answered by the all-pass reaction instead.
    if (CountSeatBids(d, kBidPass) < 3) ctx.Reactions->PlayReaction(kReactDecision, "a", x);
  } else if (arg == "mizer") {
    CloseIfLocal(ctx);
    ctx.Table->Compose();
    ctx.Reactions->PlayReaction(kReactDecision, "f", x);
    SetSeatBid(d, x, kBidMisere);
    ctx.Waits.BidWait = 0;
    // After a misère a game bid must be at least nine spades.
    if (MinBidIndex(d) < BidIndex(8, kSpades)) {
      d.MinBidLevel = 8;
      d.MinBidSuit = kSpades;
    }
    d.Answer = kBidMisere;
    ctx.Table->SetButtonEnabled("torg1mizer", false);
    Log(ctx, "Игрок " + SeatText(x) + ": Мизер");
  } else if (arg == "game") {
    CloseIfLocal(ctx);
    ctx.Table->Compose();
    if (int i = SeatIndex(x); i >= 0) d.Bids[i] = TBid{d.Answer, d.AnswerSuit};
    ctx.Waits.BidWait = 0;
    Log(ctx, GameBidLogLine(x, d.Answer, d.AnswerSuit));
    // The next bid must be higher; ten no trump stays the lowest allowed.
    if (SelectedBidIndex(d) < 24) {
      d.MinBidLevel = d.Answer;
      d.MinBidSuit = d.AnswerSuit;
      RaiseMinBid(d);
    }
  } else {
    BidArrow(ctx, arg, false);
  }
}

void Endt(GameContext& ctx, std::string_view arg) {
  TDealRecord& d = ctx.Deal;
  const char x = d.Mover;
  if (arg == "game") {
    CloseIfLocal(ctx);
    ctx.Table->Compose();
    if (int i = SeatIndex(x); i >= 0) d.Bids[i] = TBid{d.Answer, d.AnswerSuit};
    ctx.Waits.WaitCount = 0;
    d.MinBidLevel = d.Answer;
    d.MinBidSuit = d.AnswerSuit;
    Log(ctx, GameBidLogLine(x, d.Answer, d.AnswerSuit));
  } else {
    BidArrow(ctx, arg, true);
  }
}

void Vistt(GameContext& ctx, std::string_view arg) {
  TDealRecord& d = ctx.Deal;
  const char x = d.Mover;
  if (arg == "vist") {
    CloseIfLocal(ctx);
    ctx.Table->Compose();
    // A six of spades whisted without asking draws no remark.
    const bool blindSix =
        d.Contract == kBidSix && d.Trump == 'S' && ctx.Options.Options[GameOptions::kBlindSixSpades] == 1;
    if (!blindSix) {
      char other = kNoSeat;
      for (char s = 'A'; s <= 'C'; ++s)
        if (s != x && s != d.Declarer) other = s;
      if (GetSeatWhist(d, other) != kRolePasser) ctx.Reactions->PlayReaction(kReactDecision, "b", x);
    }
    SetSeatWhist(d, x, kRoleWhister);
    SetSeatBid(d, x, kBidWhist);
    ctx.Waits.WaitCount = 0;
  } else if (arg == "vi") {
    CloseIfLocal(ctx);
    ctx.Reactions->PlayReaction(kReactDecision, "c", x);
    SetSeatWhist(d, x, kRoleOpenPasser);
    SetSeatBid(d, x, kBidHalfWhist);
    ctx.Waits.WaitCount = 0;
    Log(ctx, "Игрок " + SeatText(x) + " : ПолВиста");
  } else if (arg == "pass") {
    CloseIfLocal(ctx);
    ctx.Table->Compose();
    ctx.Reactions->PlayReaction(kReactDecision, "a", x);
    SetSeatWhist(d, x, kRolePasser);
    SetSeatBid(d, x, kBidPass);
    ctx.Waits.WaitCount = 0;
    Log(ctx, "Игрок " + SeatText(x) + " : Пас");
  }
}

void Opent(GameContext& ctx, std::string_view arg) {
  TDealRecord& d = ctx.Deal;
  const char x = d.Mover;
  const bool host = ctx.Flags.IsGameHost != 0;
  if (arg == "open") {
    d.Answer = 1;
    if (host) ctx.Play.OpenPlay = 1;
    else if (ctx.Net) ctx.Net->SendGameMessage(kMsgOpenPlayOn, kHostSeat);
    // With open play the passers' cards lie on the table.
    for (int32_t& role : d.Roles)
      if (role == kRolePasser) role = kRoleOpenPasser;
    ctx.Waits.WaitCount = 0;
    Log(ctx, "Игрок " + SeatText(x) + " : В ОТКРЫТУЮ");
    ctx.Reactions->PlayReaction(kReactDecision, "d", x);
  } else if (arg == "close") {
    if (host) ctx.Play.OpenPlay = 0;
    else if (ctx.Net) ctx.Net->SendGameMessage(kMsgOpenPlayOff, kHostSeat);
    d.Answer = 2;
    ctx.Waits.WaitCount = 0;
    Log(ctx, "Игрок " + SeatText(x) + " : В ЗАКРЫТУЮ");
    ctx.Reactions->PlayReaction(kReactDecision, "e", x);
  }
}

// The local player's own bidding, whist or contract panel is up over the
// table, and nothing else.
bool OwnDecisionPanelUp(const GameContext& ctx, const std::vector<std::string>& stack) {
  if (stack.size() != 2 || stack[0] != "mainscene" || ctx.Seats.Kind(ctx.Deal.Mover) != kSeatLocal) return false;
  return stack[1] == "torg1scene" || stack[1] == "visttorgscene" || stack[1] == "endtorgscene";
}

void Pylat(GameContext& ctx) {
  // A network game shows the sheet on demand only during the play.
  if (ctx.Flags.NetGame && ctx.Deal.Phase != kPhaseTrickPlay) return;
  // With the in-game menu up the sheet is the game's: it waits in the
  // saved stack and shows when the menu closes, still to be closed.
  const bool behindMenu = ctx.Flags.InGameMenu != 0;
  auto& stack = behindMenu ? ctx.SavedSceneStack : ctx.SceneStack;
  auto it = std::find(stack.begin(), stack.end(), "pylascene");
  if (it != stack.end()) {
    stack.erase(it);
    ctx.Pool.PoolFinished = 0;
    // The panel the sheet stood in for comes back as it was left.
    if (!ctx.Play.PanelUnderSheet.empty() && stack.size() == 1) stack.push_back(ctx.Play.PanelUnderSheet);
    ctx.Play.PanelUnderSheet.clear();
    if (!behindMenu) {
      ctx.Table->SyncPictures();
      ctx.Table->Compose();
      ctx.Table->Reveal();
    }
  } else if (stack.size() == 1 || OwnDecisionPanelUp(ctx, stack)) {
    // Over the player's own decision panel the sheet takes the panel's
    // place, so that none of the panel's buttons or keys is live under it;
    // the decision still waits.
    ctx.Play.PanelUnderSheet = stack.size() == 2 ? stack[1] : std::string();
    stack.resize(1);
    stack.push_back("pylascene");
    if (!behindMenu) {
      ctx.Table->SyncPictures();
      ctx.Table->Compose();
      ctx.Table->ZoomIn();
    }
    ctx.Flags.DecisionUp = 1;
  }
  ctx.Table->Redraw();
}

}  // namespace

bool RunDealCommand(GameContext& ctx, std::string_view line) {
  std::string_view arg;
  if (Word(line, "my", arg)) {
    // The offer's digit; anything else is no offer and leaves the dialog open.
    if (arg.size() == 1 && arg[0] >= '0' && arg[0] <= '2') {
      ctx.Waits.ProposalPending = 0;
      ctx.Offer.ProposalType = arg[0] - '0';
    }
    return true;
  }
  if (Word(line, "torg1", arg)) return Torg1(ctx, arg), true;
  if (Word(line, "endt", arg)) return Endt(ctx, arg), true;
  if (Word(line, "vistt", arg)) return Vistt(ctx, arg), true;
  if (Word(line, "opent", arg)) return Opent(ctx, arg), true;
  if (Word(line, "pylat", arg)) return Pylat(ctx), true;
  if (Word(line, "modal", arg)) {
    if (!arg.empty()) {
      static constexpr int32_t kAnswers[3] = {6, 7, 1};
      if (arg[0] >= '0' && arg[0] <= '2') ctx.Waits.ModalAnswer = kAnswers[arg[0] - '0'];
    }
    return true;
  }
  return false;
}

void Broadcast(GameContext& ctx, int32_t kind) {
  if (ctx.Net) ctx.Net->BroadcastGameMessage(kind);
}

void SendTo(GameContext& ctx, int32_t kind, char seat) {
  if (ctx.Net) ctx.Net->SendGameMessage(kind, seat);
}

void AskRemote(GameContext& ctx, int32_t kind, char seat) {
  SendTo(ctx, kMsgGameDeal, seat);
  SendTo(ctx, kind, seat);
}

void HostTurnClock(GameContext& ctx, char seat) {
  if (ctx.Flags.IsGameHost) ctx.Table->SetTurnClock(seat);
}

void OpenDecisionPanel(GameContext& ctx, std::string_view scene) {
  // With the in-game menu up the panel waits in the saved stack and shows
  // when the menu closes.
  auto& stack = ctx.Flags.InGameMenu ? ctx.SavedSceneStack : ctx.SceneStack;
  stack = {"mainscene", std::string(scene)};
  ctx.Table->OpenPanel(scene);
  ctx.Flags.DecisionUp = 1;
  ctx.Table->Redraw();
}

void CloseDecisionPanel(GameContext& ctx) {
  ctx.Table->ClosePanel();
  auto& stack = ctx.Flags.InGameMenu ? ctx.SavedSceneStack : ctx.SceneStack;
  if (stack.size() > 1) stack.erase(stack.begin() + 1);
  ctx.Flags.DecisionUp = 0;
  ctx.Table->SyncPictures();
}

std::string BidPictureName(int32_t bidIndex) {
  return "bmp\\buttons\\g" + std::to_string(std::clamp(bidIndex, 0, 24) + 3);
}

std::string GameBidLogLine(char seat, int32_t answer, int32_t suit) {
  return "Игрок " + SeatText(seat) + " : " + std::to_string(answer + 1) + " " + std::string(SuitName(suit));
}

bool WaitForRemote(GameContext& ctx, char seat, int32_t kind, const std::function<bool()>& pending) {
  // An offer can be put to a remote seat while another remote seat's card
  // is awaited: the outer question stays open meanwhile, and is the one
  // outstanding again afterwards.
  const char outerSeat = ctx.Play.AwaitedSeat;
  const int32_t outerKind = ctx.Play.AwaitedKind;
  const char outerOuterSeat = ctx.Play.OuterAwaitedSeat;
  const int32_t outerOuterKind = ctx.Play.OuterAwaitedKind;
  ctx.Play.OuterAwaitedSeat = outerSeat;
  ctx.Play.OuterAwaitedKind = outerKind;
  ctx.Play.AwaitedSeat = seat;
  ctx.Play.AwaitedKind = kind;
  const int i = SeatIndex(seat);
  const uint8_t latch = ctx.Flags.AbortLatch;
  const bool ok = WaitWhile(ctx, [&] { return pending() && (i < 0 || ctx.Seats.SeatPresent[i]); });
  if (ok) ctx.Flags.AbortLatch = latch;
  ctx.Play.AwaitedSeat = outerSeat;
  ctx.Play.AwaitedKind = outerKind;
  ctx.Play.OuterAwaitedSeat = outerOuterSeat;
  ctx.Play.OuterAwaitedKind = outerOuterKind;
  return ok;
}

namespace {

bool Awaited(const GameContext& ctx, char from, int32_t kind) {
  const PlayState& p = ctx.Play;
  return IsSeat(from) && ((p.AwaitedSeat == from && p.AwaitedKind == kind) ||
                          (p.OuterAwaitedSeat == from && p.OuterAwaitedKind == kind));
}

// The asked seat answered something it may not: the question is put again.
bool AskAgain(GameContext& ctx, int32_t kind, char seat) {
  AskRemote(ctx, kind, seat);
  return false;
}

}  // namespace

bool BidAllowed(const GameContext& ctx, char seat, int32_t answer, int32_t suit) {
  const TDealRecord& d = ctx.Deal;
  const int32_t own = GetSeatBid(d, seat);
  if (answer == kBidPass) return true;
  if (answer == kBidMisere) return CountSeatBids(d, kBidMisere) == 0 && own == kBidNone;
  if (!IsGameBid(answer) || suit < kSpades || suit > kNoTrump || own == kBidMisere) return false;
  const int32_t idx = BidIndex(answer, suit), m = MinBidIndex(d);
  if (idx < m || idx > 24) return false;
  // Without jumps the panel offers the lowest bid, and the one above it when
  // the lowest equals the next seat's bid.
  if (ctx.Options.Options[GameOptions::kAuctionJumps] == 0) return idx <= m + (ctx.Play.BidStepChoice ? 1 : 0);
  return true;
}

bool HalfWhistAllowed(const GameContext& ctx) {
  const TDealRecord& d = ctx.Deal;
  const bool passer = std::count(std::begin(d.Roles), std::end(d.Roles), kRolePasser) > 0;
  return passer && d.MinBidLevel < 8 && ctx.Play.WhistRound == 0;
}

bool AcceptRemoteBid(GameContext& ctx, char from, int32_t answer, int32_t suit) {
  if (!Awaited(ctx, from, kMsgAskBid) || ctx.Waits.BidWait == 0) return false;
  if (!BidAllowed(ctx, from, answer, suit)) return AskAgain(ctx, kMsgAskBid, from);
  ctx.Deal.Answer = answer;
  ctx.Deal.AnswerSuit = suit;
  ctx.Waits.BidWait = 0;
  return true;
}

bool AcceptRemoteContract(GameContext& ctx, char from, int32_t answer, int32_t suit) {
  if (!Awaited(ctx, from, kMsgAskContract) || ctx.Waits.WaitCount == 0) return false;
  if (!IsGameBid(answer) || suit < kSpades || suit > kNoTrump) return AskAgain(ctx, kMsgAskContract, from);
  const int32_t idx = BidIndex(answer, suit);
  if (idx < MinBidIndex(ctx.Deal) || idx > 24) return AskAgain(ctx, kMsgAskContract, from);
  ctx.Deal.Answer = answer;
  ctx.Deal.AnswerSuit = suit;
  RunDealCommand(ctx, "endt game");
  return true;
}

bool AcceptRemoteWhist(GameContext& ctx, char from, int32_t kind, int32_t suit) {
  if (!Awaited(ctx, from, kMsgAskWhist) || ctx.Waits.WaitCount == 0) return false;
  if (kind != kBidWhist && kind != kBidPass && !(kind == kBidHalfWhist && HalfWhistAllowed(ctx)))
    return AskAgain(ctx, kMsgAskWhist, from);
  // Stored as it comes: the remote whist runs no command on this machine.
  if (int i = SeatIndex(ctx.Deal.Mover); i >= 0) ctx.Deal.Bids[i] = TBid{kind, suit};
  ctx.Waits.WaitCount = 0;
  return true;
}

bool AcceptRemoteOpenPlay(GameContext& ctx, char from, bool open) {
  if (!Awaited(ctx, from, kMsgAskOpenPlay) || ctx.Waits.WaitCount == 0) return false;
  RunDealCommand(ctx, open ? "opent open" : "opent close");
  // The clients learn of open play now, unless the declarer leads first with
  // its own hand closed: the first trick then tells them.
  const TDealRecord& d = ctx.Deal;
  if (open && (ctx.Options.Options[GameOptions::kOpenFirstLead] == 1 || d.Declarer != NextSeat(d.Dealer))) {
    Broadcast(ctx, kMsgOpenPlayOn);
    ctx.Table->Redraw();
  }
  return true;
}

bool AcceptRemoteDiscard(GameContext& ctx, char from, const TCard& card) {
  if (!Awaited(ctx, from, kMsgAskDiscard) || ctx.Waits.WaitCount < 1 || ctx.Waits.WaitCount > 2) return false;
  TDealRecord& d = ctx.Deal;
  const int di = SeatIndex(d.Declarer);
  if (di < 0) return false;
  for (TCard& slot : d.Hands[di]) {
    if (!slot.Present() || !slot.SameCard(card)) continue;
    const int i = 2 - ctx.Waits.WaitCount;
    d.Talon[i] = MakeCard(card.Rank, card.Suit, kCardDrawn);
    d.Discard[i] = MakeCard(card.Rank, card.Suit, kCardPlayable);
    slot = TCard{};
    Broadcast(ctx, kMsgGameDeal);
    --ctx.Waits.WaitCount;
    return true;
  }
  return AskAgain(ctx, kMsgAskDiscard, from);
}

bool AcceptRemoteCard(GameContext& ctx, char from, const TCard& card) {
  if (!Awaited(ctx, from, kMsgAskCard) || ctx.Waits.WaitCount == 0) return false;
  const int mi = SeatIndex(ctx.Deal.Mover);
  if (mi < 0) return false;
  for (const TCard& slot : ctx.Deal.Hands[mi]) {
    if (slot.Playable() && slot.SameCard(card)) {
      ctx.Play.ChosenCard = slot;
      ctx.Waits.WaitCount = 0;
      return true;
    }
  }
  return AskAgain(ctx, kMsgAskCard, from);
}

bool AcceptRemoteProposalAnswer(GameContext& ctx, char from, int32_t modalAnswer) {
  if (!Awaited(ctx, from, kMsgProposal) || ctx.Waits.ProposalPending == 0) return false;
  ctx.Waits.ModalAnswer = modalAnswer == 6 ? 6 : 7;
  ctx.Waits.ProposalPending = 0;
  return true;
}

}  // namespace zolvane
