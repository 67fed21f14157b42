#include "game/net_dispatch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/contract_steps.h"
#include "game/deal_commands.h"
#include "game/net_kinds.h"
#include "game/net_views.h"
#include "game/player_record.h"
#include "game/pool_driver.h"
#include "game/proposals.h"
#include "game/scoring.h"
#include "game/sounds.h"
#include "game/steps.h"
#include "game/tricks.h"

namespace zolvane {
namespace {

bool OnStack(const std::vector<std::string>& stack, std::string_view scene) {
  return std::find(stack.begin(), stack.end(), scene) != stack.end();
}

bool SheetShown(const GameContext& ctx) {
  return OnStack(ctx.SceneStack, "pylascene") || OnStack(ctx.SavedSceneStack, "pylascene");
}

char OtherRemoteSeat(char seat) { return seat == 'A' ? 'B' : 'A'; }

// Counts a running action for as long as it runs, also when it is left by
// an exception.
struct Running {
  int& depth;
  explicit Running(int& d) : depth(d) { ++depth; }
  ~Running() { --depth; }
};

}  // namespace

void TNetDispatch::SetRole(bool host) {
  ctx_.Flags.NetGame = 1;
  ctx_.Flags.IsGameHost = host ? 1 : 0;
  ctx_.Flags.IsNetClient = host ? 0 : 1;
  // No clips in a network game.
  ctx_.Options.Options[GameOptions::kVideos] = 0;
}

void TNetDispatch::Dropped(int32_t kind, char from, std::string_view why) {
  Diagnose(ctx_, "Game message not taken: kind " + std::to_string(kind) + " from " + std::string(1, from) + ": " +
                     std::string(why));
}

// ---- Receiving ------------------------------------------------------------------

void TNetDispatch::Receive(char from, std::span<const uint8_t> message, std::string_view senderName) {
  if (ending_) return;
  const std::optional<GameMessage> m = ReadGameMessage(ctx_, from, message);
  if (!m) return;
  if (ctx_.Flags.IsNetClient) ReceiveOnClient(*m);
  else if (ctx_.Flags.IsGameHost) ReceiveOnHost(from, *m, senderName);
}

void TNetDispatch::StoreDeal(const DealBlock& b, bool withWhistRound) {
  // The first deal after the balances belongs to a new pool: its sheet
  // starts fresh.
  if (poolOver_ && b.Deal.DealNo > 0) {
    ctx_.Pool.ResetSheet();
    ctx_.Pool.PoolFinished = 0;
    poolOver_ = false;
  }
  ctx_.Deal = b.Deal;
  ctx_.Play.TrickLeader = b.TrickLeader;
  ctx_.Play.ClosedFirstLead = b.ClosedFirstLead;
  std::copy_n(b.BidSignShown, 3, ctx_.Seats.BidSignShown);
  if (withWhistRound) ctx_.Play.WhistRound = b.WhistRound;
  ctx_.Play.PastOpeningLead = PastOpeningLeadOf(ctx_.Deal);
}

void TNetDispatch::ReceiveOnClient(const GameMessage& m) {
  TDealRecord& d = ctx_.Deal;
  PlayState& p = ctx_.Play;
  ITablePort& ui = *ctx_.Table;
  const bool ready = ctx_.Flags.GameReady != 0;
  switch (m.Kind) {
    case kMsgGameDeal:
      if (!ready) return Dropped(m.Kind, kHostSeat, "before the game start-up");
      ctx_.Flags.GameRunning = 1;
      StoreDeal(std::get<DealBlock>(m.Body), true);
      ui.Redraw();
      ui.BuildHitMap();
      break;
    case kMsgGameDealQuiet:
      ctx_.Flags.GameRunning = 1;
      StoreDeal(std::get<DealBlock>(m.Body), true);
      break;
    case kMsgGameDealNoFlag:
      if (!ready) return Dropped(m.Kind, kHostSeat, "before the game start-up");
      StoreDeal(std::get<DealBlock>(m.Body), false);
      ui.BuildHitMap();
      ui.Redraw();
      break;
    case kMsgAskBid:
      if (!ready) return Dropped(m.Kind, kHostSeat, "before the game start-up");
      p.OpenPlay = 0;
      d.Mover = 'C';
      ctx_.Offer.ProposalAccepted = 0;
      Queue(m.Kind);
      break;
    case kMsgTalonShown:
    case kMsgTalonHidden:
      p.TalonFaceUp = m.Kind == kMsgTalonShown;
      ui.Redraw();
      break;
    case kMsgAskClick: Queue(m.Kind); break;
    case kMsgAskDiscard:
      d.Mover = 'C';
      ctx_.Waits.WaitCount = 2;
      ctx_.Flags.DecisionUp = 1;
      ui.Redraw();
      p.DiscardMode = 1;
      ui.BuildHitMap();
      Queue(m.Kind);
      break;
    case kMsgAskContract:
    case kMsgAskWhist:
    case kMsgAskOpenPlay:
      d.Mover = 'C';
      Queue(m.Kind);
      break;
    case kMsgAskCard: {
      const auto& ask = std::get<AskCardMsg>(m.Body);
      d.Mover = ask.Mover;
      p.TrickLeader = ask.TrickLeader;
      Queue(m.Kind);
      break;
    }
    case kMsgScoreSheet: {
      const auto& sheet = std::get<ScoreSheet>(m.Body);
      for (int x = 0; x < 3; ++x) {
        ctx_.Pool.PoolSheet.Seats[x] = sheet.Sheet.Seats[x];
        std::copy_n(sheet.ChangedFlags[x], 4, ctx_.Pool.ChangedFlags[x]);
      }
      Queue(m.Kind);
      break;
    }
    case kMsgTextLine: ctx_.Offer.ChatLine = std::get<TextMsg>(m.Body).Text; break;
    case kMsgHostHello: host_.HostGreeted(); break;
    case kMsgSeatInfo: {
      const auto& info = std::get<SeatInfo>(m.Body);
      for (int x = 0; x < 3; ++x) SetRecordName(ctx_.Pool.SeatRecords[x], info.Names[x]);
      for (int x = 0; x < 2; ++x) {
        // The host's own seat is a remote player seen from here.
        ctx_.Seats.SeatKind[x] = info.SeatKind[x] == kSeatLocal ? uint8_t{kSeatRemote} : info.SeatKind[x];
        ctx_.Seats.SeatCharacter[x] = info.SeatCharacter[x];
        ctx_.Seats.SeatPresent[x] = info.SeatPresent[x];
      }
      std::copy_n(info.Options, 9, ctx_.Options.Options);
      ctx_.Options.Options[GameOptions::kVideos] = 0;
      ctx_.Pool.PoolSize = info.PoolSize;
      break;
    }
    case kMsgDeclarerCardsSync:
      std::copy_n(std::get<DeclarerCardsMsg>(m.Body).Cards, 32, p.DeclarerCards);
      ui.Redraw();
      break;
    case kMsgBalances: {
      const auto& b = std::get<Balances>(m.Body);
      PoolState& pool = ctx_.Pool;
      std::copy_n(b.FinalScores, 3, pool.FinalScores);
      auto& mx = pool.SettlementMatrix;
      mx[0][1] = b.AgainstNext[0];
      mx[1][2] = b.AgainstNext[1];
      mx[2][0] = b.AgainstNext[2];
      mx[1][0] = -mx[0][1];
      mx[2][1] = -mx[1][2];
      mx[0][2] = -mx[2][0];
      mx[0][0] = mx[1][1] = mx[2][2] = 0;
      pool.PoolFinished = 1;
      poolOver_ = true;
      break;
    }
    case kMsgOpenPlayOn:
    case kMsgOpenPlayOff:
      if (p.OpenPlay != (m.Kind == kMsgOpenPlayOn)) {
        p.OpenPlay = m.Kind == kMsgOpenPlayOn;
        ui.Redraw();
      }
      break;
    case kMsgCardPlayed: {
      const auto& c = std::get<CardPlayedMsg>(m.Body);
      // This machine may never have drawn the card's face (a back stood for
      // it): the flight starts where the card lay as drawn here.
      ui.PlaceCardPicture(c.Mover, c.Card.Rank, c.Card.Suit);
      FlyCardToTrick(ctx_, c.Mover, c.Card);
      // The received card itself is stored by the deal that follows.
      const bool first =
          std::all_of(std::begin(d.TrickCards), std::end(d.TrickCards), [](const TCard& t) { return t.Flags == 0; });
      PlayTrickCardSound(ctx_, first);
      break;
    }
    case kMsgBidSign: ui.FlyBidSign(std::get<SeatMsg>(m.Body).Seat); break;
    case kMsgGameAborted:
      endPending_ = true;
      host_.WakeActions();
      break;
    case kMsgOpenDeclarerHand:
    case kMsgCloseDeclarerHand:
      p.DeclarerHandOpen = m.Kind == kMsgOpenDeclarerHand;
      ui.Redraw();
      break;
    case kMsgProposal: {
      const auto& offer = std::get<ProposalMsg>(m.Body);
      ctx_.Offer.ProposalType = offer.Type;
      ctx_.Offer.Proposer = offer.Proposer;
      Queue(m.Kind);
      break;
    }
    case kMsgChatMessage: {
      const auto& chat = std::get<ChatMsg>(m.Body);
      if (chat.Speaker != 'A' && chat.Speaker != 'B') break;
      ctx_.Sound->Stop(kSoundTyping);
      // An empty line (the speaker closed the chat line) takes the bubble
      // down.
      ctx_.Reactions->ShowChatLine(chat.Text, chat.Speaker);
      break;
    }
    case kMsgTyping: ctx_.Sound->PlayLooped(kSoundTyping); break;
    case kMsgTurnClock: ui.SetTurnClock(std::get<SeatMsg>(m.Body).Seat); break;
    case kMsgMisereTrickTaken: ctx_.Sound->Play(kSoundMisereTrick); break;
    case kMsgDealScored:
      ScoreDeal(ctx_);
      // The deal is over: nothing asked in it is answered any more. A card
      // choice still up (this player's own offer ended the deal) ends.
      ++deal_;
      if (p.CardChoiceMode) {
        p.CardChoiceMode = 0;
        ctx_.Waits.WaitCount = 0;
        ctx_.Flags.DecisionUp = 0;
      }
      break;
    case kMsgEndWaitClick:
      p.RemoteWait = 0;
      ui.SetCursor("curArrow");
      ui.Redraw();
      ctx_.Waits.WaitCount = 0;
      ui.HoverAtSavedMouse();
      break;
    case kMsgDealCleared:
      ctx_.Offer.Proposer = kNoSeat;
      ui.SetTurnClock(kNoSeat);
      ctx_.Waits.WaitCount = 0;
      ctx_.Waits.ProposalPending = 0;
      ctx_.Offer.ProposalType = kOfferNone;
      ClearDeal(d);
      ClearTableFlags(ctx_);
      ++deal_;
      break;
    case kMsgProposalDone:
      p.BusyCursor = 0;
      ui.SetCursor("curArrow");
      ui.HideCursor();
      break;
    default: break;
  }
}

void TNetDispatch::ReceiveOnHost(char from, const GameMessage& m, std::string_view senderName) {
  GameContext& c = ctx_;
  const int i = SeatIndex(from);  // 0 or 1: the reader took the message from a remote seat only
  auto took = [&](bool ok) {
    if (!ok) Dropped(m.Kind, from, "no question of this kind is outstanding to the seat, or not a legal answer");
  };
  switch (m.Kind) {
    case kMsgAskBid: {
      const auto& r = std::get<PairReply>(m.Body);
      took(AcceptRemoteBid(c, from, r.Code, r.Suit));
      break;
    }
    case kMsgAskClick: took(CompleteClick(c, from)); break;
    case kMsgAskDiscard: {
      const bool ok = AcceptRemoteDiscard(c, from, std::get<CardReply>(m.Body).Card);
      if (ok) c.Table->Redraw();
      took(ok);
      break;
    }
    case kMsgAskContract: {
      const auto& r = std::get<PairReply>(m.Body);
      took(AcceptRemoteContract(c, from, r.Code, r.Suit));
      break;
    }
    case kMsgAskWhist: {
      const auto& r = std::get<PairReply>(m.Body);
      took(AcceptRemoteWhist(c, from, r.Code, r.Suit));
      break;
    }
    case kMsgAskOpenPlay: {
      const int32_t v = std::get<ValueReply>(m.Body).Value;
      if (openAnswerDue_[i]) {
        // The answer that follows the seat's open or closed command.
        openAnswerDue_[i] = 0;
        c.Deal.Answer = v;
      } else if (c.Play.AwaitedSeat == from && c.Play.AwaitedKind == kMsgAskOpenPlay && c.Waits.WaitCount != 0) {
        // The answer without its command: it is the choice itself.
        AcceptRemoteOpenPlay(c, from, v == 1);
        c.Deal.Answer = v;
      } else {
        took(false);
      }
      break;
    }
    case kMsgAskCard: took(AcceptRemoteCard(c, from, std::get<CardReply>(m.Body).Card)); break;
    case kMsgTextLine:
      c.Offer.ChatLine = std::string(senderName) + "> " + std::get<TextMsg>(m.Body).Text;
      Broadcast(c, kMsgTextLine);
      break;
    case kMsgStartAck:
      if (!startAwaited_[i]) return took(false);
      startAwaited_[i] = 0;
      break;
    case kMsgOpenPlayOn:
    case kMsgOpenPlayOff: {
      const bool ok = AcceptRemoteOpenPlay(c, from, m.Kind == kMsgOpenPlayOn);
      if (ok) openAnswerDue_[i] = 1;
      took(ok);
      break;
    }
    case kMsgGameAborted: EndGame(); break;
    case kMsgProposal: {
      const int32_t type = std::get<ProposalMsg>(m.Body).Type;
      // Only on the seat's own card choice, one offer at a time.
      const bool queued =
          std::any_of(queue_.begin(), queue_.end(), [](const Action& a) { return a.Kind == kMsgProposal; });
      if (c.Play.AwaitedSeat != from || c.Play.AwaitedKind != kMsgAskCard || c.Waits.ProposalPending || queued ||
          ProposalRole(c, from) < 0)
        return took(false);
      Queue(m.Kind, from, type);
      break;
    }
    case kMsgProposalAnswer: took(AcceptRemoteProposalAnswer(c, from, std::get<ValueReply>(m.Body).Value)); break;
    case kMsgChatMessage: {
      const std::string& text = std::get<ChatMsg>(m.Body).Text;
      c.Offer.ChatLine = text;
      c.Sound->Stop(kSoundTyping);
      c.Reactions->ShowChatLine(text, from);
      const char other = OtherRemoteSeat(from);
      if (c.Seats.Kind(other) == kSeatRemote) {
        c.Offer.Speaker = from;
        SendTo(c, kMsgChatMessage, other);
      }
      break;
    }
    case kMsgTyping: {
      c.Sound->PlayLooped(kSoundTyping);
      const char other = OtherRemoteSeat(from);
      if (c.Seats.Kind(other) == kSeatRemote) SendTo(c, kMsgTyping, other);
      break;
    }
    case kMsgScoreSheetClosed:
      if (!c.Flow.RemoteSheetOpen[i]) return took(false);
      c.Flow.RemoteSheetOpen[i] = 0;
      break;
    default: break;
  }
}

void TNetDispatch::PlayerLeft(char seat) {
  if (ending_) return;
  if (ctx_.Flags.IsNetClient) {
    if (seat != kHostSeat) return;
    endPending_ = true;
    host_.WakeActions();
    return;
  }
  const int i = SeatIndex(seat);
  if (i < 0 || i > 1 || ctx_.Seats.SeatKind[i] != kSeatRemote) return;
  ctx_.Seats.SeatPresent[i] = 0;
  startAwaited_[i] = 0;
  EndGame();
}

// ---- The deferred actions -------------------------------------------------------

void TNetDispatch::Queue(int32_t kind, char seat, int32_t value) {
  // A question put again while it is still being answered (the host asks
  // again after an answer it could not take) is the same question: one
  // answer goes.
  if (ctx_.Flags.IsNetClient && kind != kMsgScoreSheet) {
    const bool answering = running_ && runningKind_ == kind && !runningAnswered_;
    const bool waiting = std::any_of(queue_.begin(), queue_.end(), [&](const Action& a) { return a.Kind == kind; });
    if (answering || waiting) {
      Diagnose(ctx_, "Question " + std::to_string(kind) + " asked again while it is being answered");
      return;
    }
  }
  queue_.push_back(Action{kind, seat, value, deal_});
  host_.WakeActions();
}

bool TNetDispatch::Stale(const Action& a) const { return ending_ || a.Deal != deal_; }

void TNetDispatch::Reply(int32_t kind) {
  runningAnswered_ = true;
  if (ctx_.Net) ctx_.Net->SendGameMessage(kind, kHostSeat);
}

void TNetDispatch::Tick() {
  if (endPending_) {
    EndGame();
    return;
  }
  if (running_ || ActionsHeld() || queue_.empty() || ending_) return;
  const Action a = queue_.front();
  queue_.pop_front();
  // A question of a deal that is over is not answered; the sheet between
  // deals is shown whenever it comes.
  if (a.Kind != kMsgScoreSheet && Stale(a)) {
    Diagnose(ctx_, "Deferred action dropped: kind " + std::to_string(a.Kind) + " of a deal that is over");
    return;
  }
  Running guard(running_);
  runningKind_ = a.Kind;
  runningAnswered_ = false;
  if (ctx_.Flags.IsNetClient) RunClientAction(a);
  else if (a.Kind == kMsgProposal && !AcceptRemoteProposal(ctx_, a.Seat, a.Value))
    Dropped(a.Kind, a.Seat, "the offer no longer fits the play");
}

void TNetDispatch::RunClientAction(const Action& a) {
  TDealRecord& d = ctx_.Deal;
  PlayState& p = ctx_.Play;
  ITablePort& ui = *ctx_.Table;
  // The step was left (the game ended) or its deal is over: no answer.
  auto gone = [&] { return Stale(a) || Abandoned(ctx_); };
  switch (a.Kind) {
    case kMsgAskBid:
      MakeTorg(ctx_, 'C');
      if (gone()) return;
      Reply(kMsgAskBid);
      ctx_.Flags.InputBusy = 0;
      ui.Reveal();
      break;
    case kMsgAskClick:
      RunGameStep(ctx_, "WAIT_CLICK", "C");
      if (!gone()) Reply(kMsgAskClick);
      break;
    case kMsgAskDiscard: {
      p.ControllableSeat = 'C';
      const bool ok = WaitWhile(ctx_, [this] { return ctx_.Waits.WaitCount != 0 && !ending_; });
      if (!ok || gone()) return;
      // Both cards go once both are chosen: until then the first may still
      // be taken back into the hand.
      const TCard first = d.Discard[0], second = d.Discard[1];
      if (first.Present() && second.Present()) {
        p.ChosenCard = first;
        Reply(kMsgAskDiscard);
        p.ChosenCard = second;
        Reply(kMsgAskDiscard);
      }
      ui.BuildHitMap();
      p.DiscardMode = 0;
      ctx_.Flags.DecisionUp = 0;
      p.ControllableSeat = kNoSeat;
      ui.Redraw();
      break;
    }
    case kMsgAskContract:
      MakeEndTorg(ctx_, 'C');
      if (!gone()) Reply(kMsgAskContract);
      break;
    case kMsgAskWhist:
      d.Mover = 'C';
      MakeVistTorg(ctx_, 'C');
      if (gone()) return;
      Reply(kMsgAskWhist);
      ui.Reveal();
      break;
    case kMsgAskOpenPlay:
      OpenCard(ctx_, 'C');
      if (!gone()) Reply(kMsgAskOpenPlay);
      break;
    case kMsgAskCard:
      MakeChooseCard(ctx_, d.Mover);
      if (!gone()) Reply(kMsgAskCard);
      break;
    case kMsgScoreSheet:
      if (!SheetShown(ctx_)) {
        ctx_.Sound->Play(kSoundPoolSheet);
        RunDealCommand(ctx_, "pylat");
        const bool ok = WaitWhile(ctx_, [this] { return SheetShown(ctx_) && !ending_; });
        if (!ok || ending_) return;
      }
      Reply(kMsgScoreSheetClosed);
      break;
    case kMsgProposal:
      ShowProposal(ctx_);
      if (!gone()) Reply(kMsgProposalAnswer);
      break;
    default: break;
  }
}

// ---- Start, the pools and the end --------------------------------------------

bool TNetDispatch::AwaitingStart() const {
  for (int i = 0; i < 2; ++i)
    if (startAwaited_[i] && ctx_.Seats.SeatPresent[i]) return true;
  return false;
}

void TNetDispatch::StartClient() {
  ResetPoolAndTable(ctx_);
  Reply(kMsgStartAck);
}

bool TNetDispatch::StartHost() {
  // Each remote seat is awaited before any of them can answer.
  for (int i = 0; i < 2; ++i) startAwaited_[i] = ctx_.Seats.SeatKind[i] == kSeatRemote && ctx_.Seats.SeatPresent[i];
  // The seated players leave their lobby first, before anything here lets
  // the session's events in: a player who left as the game started then
  // ends a game that every other player is in, and each one hears of it.
  Broadcast(ctx_, kMsgLobbyStart);
  ctx_.Waits.WaitCount = 0;
  ResetPoolAndTable(ctx_);
  ctx_.Table->Redraw();
  WaitWhile(ctx_, [this] { return !ending_ && AwaitingStart(); });
  if (ending_) return false;
  Broadcast(ctx_, kMsgHostHello);
  ctx_.Flags.GameRunning = 1;
  return true;
}

void TNetDispatch::PlayPools() {
  for (;;) {
    ctx_.Flags.GameRunning = 1;
    PlayPool(ctx_);
    if (ending_) return;
    const int32_t answer =
        ctx_.Table->ShowMessageForm(kFormSmall, kFormYes | kFormNo, kNewPoolText, kNewPoolTitle, false);
    if (ending_) return;
    if (answer != kAnswerYes) {
      Quit();
      host_.CloseProgram();
      return;
    }
    // A fresh table for the next pool.
    TDealRecord& d = ctx_.Deal;
    PlayState& p = ctx_.Play;
    ClearDeal(d);
    d.Dealer = 'C';
    d.DealNo = 1;
    ctx_.Pool.ResetSheet();
    p.DiscardMode = p.CardChoiceMode = p.WaitClickMode = 0;
    p.HoveredCard = p.ChosenCard = TCard{};
    ctx_.Flags.GameRunning = ctx_.Flags.AbortLatch = 1;
    ctx_.Waits.WaitCount = 0;
    ctx_.Waits.ProposalPending = 0;
    ctx_.Offer.ProposalType = kOfferNone;
  }
}

void TNetDispatch::EndTyping() {
  // This player's chat line closes (the others are told before they learn
  // that the game is over), and nobody else types here any more.
  ctx_.Table->CloseChatLine();
  ctx_.Sound->Stop(kSoundTyping);
}

void TNetDispatch::Quit() {
  if (ending_) return;
  ending_ = true;
  endPending_ = false;
  queue_.clear();
  EndTyping();
  ctx_.Flags.GameRunning = 0;
  ctx_.Flags.AbortLatch = 1;
}

void TNetDispatch::EndGame() {
  if (ending_) return;
  // An effect holds input off while it runs: the notice could not be
  // answered inside it. The end follows once it is over.
  if (EffectRunning()) {
    endPending_ = true;
    return;
  }
  Diagnose(ctx_, "The game is over: a player left");
  ending_ = true;
  endPending_ = false;
  queue_.clear();
  EndTyping();
  // The clients learn of it at once, not only once the notice here is read,
  // and the host's session ends with it: nobody is left in a session of a
  // game that is over while a notice waits for its player.
  if (IsHost(ctx_)) {
    Broadcast(ctx_, kMsgGameAborted);
    host_.EndSession();
  }
  ctx_.SceneStack = {"startscene"};
  ctx_.Flags.GameRunning = 0;
  ctx_.Flags.InGameMenu = 0;
  ITablePort& ui = *ctx_.Table;
  ui.SyncPictures();
  ui.Compose();
  ui.Reveal();
  ui.ShowMessageForm(kFormSmall, kFormOk, kGameOverText, kGameOverTitle, false);
  // Every wait of the game below this unwinds as abandoned.
  ctx_.Flags.GameRunning = 0;
  ctx_.Flags.AbortLatch = 1;
  host_.CloseProgram();
}

}  // namespace zolvane
