/*
 * Runs a whole pool as one blocking call: PlayPool names the seats, draws the first dealer,
 * repeats PlayOneDeal until the pools are full and then settles. Within a deal the auction leaves
 * a contract in ctx.Deal, and that contract picks the branch for a game, an all-pass or a misère.
 * The branch leaves roles and trick counts in the same record, ApplyEarlyEnd completes the counts
 * after an accepted offer, and ScoreDeal follows. The steps and waits work on the shared
 * GameContext, so abandonment is tested after them; a false result from a deal travels up to
 * PlayPool, which returns without settling.
 */
#include "game/pool_driver.h"

#include <algorithm>
#include <utility>

#include "game/auction.h"
#include "game/deal_commands.h"
#include "game/net_kinds.h"
#include "game/proposals.h"
#include "game/scoring.h"
#include "game/settlement.h"
#include "game/sounds.h"
#include "game/steps.h"

namespace zolvane {
namespace {

// Indexed by character number, 0 to 4, so the order of the names matters.
constexpr std::string_view kSkillNames[5] = {"Чайник", "Новичок", "Любитель", "Профи", "Шулер"};

bool OnStack(const std::vector<std::string>& stack, std::string_view scene) {
  return std::find(stack.begin(), stack.end(), scene) != stack.end();
}

// Both stacks are searched, because a sheet behind the in-game menu is kept in SavedSceneStack and
// still counts as open.
bool SheetShown(const GameContext& ctx) {
  return OnStack(ctx.SceneStack, "pylascene") || OnStack(ctx.SavedSceneStack, "pylascene");
}

// One deal step, with the abandon test around it.
bool Step(GameContext& ctx, std::string_view name, char seat) {
  // The latch is loaded again for each step, so a step does not start with a value that an earlier
  // one left.
  ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
  RunGameStep(ctx, name, std::string(1, seat));
  return !Abandoned(ctx);
}

// A raised flag counts only while its seat is present, so a remote player who has left does not
// hold up the waits built on this test.
bool RemoteSheetsOpen(const GameContext& ctx) {
  for (int i = 0; i < 2; ++i)
    if (ctx.Flow.RemoteSheetOpen[i] && ctx.Seats.SeatPresent[i]) return true;
  return false;
}

// Seats that are not remote get 0 here, so a computer player is not waited for.
void RaiseRemoteSheetFlags(GameContext& ctx) {
  for (int i = 0; i < 2; ++i) ctx.Flow.RemoteSheetOpen[i] = ctx.Seats.SeatKind[i] == kSeatRemote;
}

// The sheet between deals. The remote flags were raised before the sheet
// message went out, so a quick answer is never lost.
bool ShowSheetBetweenDeals(GameContext& ctx) {
  ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
  ctx.Pump->PumpOrSleep(0);
  while (ctx.Flags.InGameMenu && !Abandoned(ctx)) ctx.Pump->PumpOrSleep(IEventPump::kUntilEvent);
  if (Abandoned(ctx)) return false;
  ctx.Sound->Play(kSoundPoolSheet);
  RunDealCommand(ctx, "pylat");
  // The remote sheets are waited for first, then the local one. The second wait also lasts while
  // the in-game menu is up, so the next deal does not begin behind it.
  if (!WaitWhile(ctx, [&] { return RemoteSheetsOpen(ctx); })) return false;
  return WaitWhile(ctx, [&] { return ctx.Flags.InGameMenu || SheetShown(ctx); });
}

// The sheet at the end of the pool (shown twice: scores, then balances).
bool ShowSheetAtSettlement(GameContext& ctx) {
  RaiseRemoteSheetFlags(ctx);
  ctx.Sound->Play(kSoundPoolSheet);
  if (!SheetShown(ctx)) RunDealCommand(ctx, "pylat");
  Broadcast(ctx, kMsgScoreSheet);
  // One wait covers the local sheet and the remote ones, so they may be closed in any order.
  return WaitWhile(ctx, [&] { return SheetShown(ctx) || RemoteSheetsOpen(ctx); });
}

// Roles from the defenders' answers; returns the number of passers.
int RolesFromBids(TDealRecord& d) {
  int passers = 0;
  for (int i = 0; i < 3; ++i)
    if (d.Bids[i].Kind == kBidPass) d.Roles[i] = kRolePasser;
  // The count is taken after the passes are written but before the whists are. A seat that was a
  // passer and now whists must therefore have its new role before the call, or it is still
  // counted. A bid that is none of the three kinds leaves the role as it was.
  for (int i = 0; i < 3; ++i) passers += d.Roles[i] == kRolePasser;
  for (int i = 0; i < 3; ++i)
    if (d.Bids[i].Kind == kBidWhist) d.Roles[i] = kRoleWhister;
  for (int i = 0; i < 3; ++i)
    if (d.Bids[i].Kind == kBidHalfWhist) d.Roles[i] = kRoleOpenPasser;
  return passers;
}

void Log(GameContext& ctx, std::string line) { ctx.GameLog.push_back(std::move(line)); }

bool PlayGameDeal(GameContext& ctx) {
  TDealRecord& d = ctx.Deal;
  // On entry the mover must be the winner of the auction. The letter is copied because d.Mover
  // goes to a defender further down.
  const char decl = d.Mover;
  d.Declarer = decl;
  if (!Step(ctx, "give_prikup", decl)) return false;
  ctx.Table->BuildHitMap();
  ctx.Table->Redraw();
  d.Phase = kPhaseDiscard;
  if (!Step(ctx, "take_snos", decl)) return false;
  ctx.Table->BuildHitMap();
  // The auction's result becomes the lower limit for the final contract. A trump without a suit
  // code (0) is entered as no trump.
  d.MinBidLevel = d.Contract;
  d.MinBidSuit = SuitCode(d.Trump) ? SuitCode(d.Trump) : kNoTrump;
  d.Phase = kPhaseContract;
  Log(ctx, std::string("------- Выбираем игру ( игрок ") + decl + " ) ------");
  SetSeatWhist(d, decl, kRoleDeclarer);
  if (!Step(ctx, "make_end_torg", decl)) return false;
  DetermineContract(ctx);
  Log(ctx, std::string("-------- Игрок ") + decl + " выбрал " + std::to_string(d.Contract) + " " + d.Trump + " ------");
  ctx.Table->Redraw();

  d.Phase = kPhaseWhist;
  // Only the declarer's sign stays up; the signs of the two defenders are cleared before they are
  // asked.
  for (int i = 0; i < 3; ++i) ctx.Seats.BidSignShown[i] = SeatLetter(i) == decl;
  ctx.Table->Redraw();
  Broadcast(ctx, kMsgGameDeal);
  const char first = NextSeat(decl), second = PrevSeat(decl);
  for (char def : {first, second}) {
    if (d.Contract == kBidSix && d.Trump == 'S' && ctx.Options.Options[GameOptions::kBlindSixSpades] == 1) {
      // Six spades is whisted without asking.
      ctx.Seats.BidSignShown[SeatIndex(def)] = 1;
      SetSeatWhist(d, def, kRoleWhister);
      SetSeatBid(d, def, kBidWhist);
    } else {
      ctx.Play.WhistRound = 0;
      if (!Step(ctx, "make_vist_torg", def)) return false;
      // The bid code is stored as it is for the moment; RolesFromBids below replaces a pass, whist
      // or half-whist with its role.
      SetSeatWhist(d, def, GetSeatBid(d, def));
    }
  }
  RolesFromBids(d);

  // A half-whist beside a pass: the passer is asked once more.
  char asked = kNoSeat, half = kNoSeat;
  // With A as declarer, first is B and second is C. If B half-whists and C passes, C is asked
  // again and B is remembered as the half-whister.
  if (GetSeatWhist(d, first) == kRoleOpenPasser && GetSeatWhist(d, second) == kRolePasser) asked = second, half = first;
  else if (GetSeatWhist(d, first) == kRolePasser && GetSeatWhist(d, second) == kRoleOpenPasser)
    asked = first, half = second;
  if (IsSeat(asked)) {
    ctx.Play.WhistRound = 1;
    d.Mover = asked;
    // Step is not used here, because an abandoned question must still reach the reset of
    // WhistRound below before the function returns.
    ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
    RunGameStep(ctx, "make_vist_torg", std::string(1, asked));
    if (!Abandoned(ctx) && GetSeatBid(d, asked) == kBidWhist) {
      // The asked seat now whists alone. Its role is set here because RolesFromBids counts passers
      // before it writes whists, and the half-whister's bid turns into a pass. The second count is
      // then 1, which leads to the choice of open or closed play.
      SetSeatWhist(d, asked, kRoleWhister);
      SetSeatBid(d, half, kBidPass);
    }
  }
  ctx.Play.WhistRound = 0;
  if (Abandoned(ctx)) return false;

  const int passers = RolesFromBids(d);
  d.Phase = kPhaseTrickPlay;
  // The contract code is one below the number of tricks the declarer needs: code 6 gives n = 7 and
  // leaves 3 for the other side.
  const int32_t n = d.Contract + 1;
  // This test has to come before those on passers: a half-whist beside a pass also gives one
  // passer, and the deal would go on to be played.
  if (std::count(std::begin(d.Roles), std::end(d.Roles), kRoleOpenPasser) > 0) {
    // A standing half-whist: the game counts as made, the half-whister's
    // side gets the rest.
    SetSeatTricks(d, decl, static_cast<uint8_t>(n));
    SetSeatTricks(d, NextSeat(decl), static_cast<uint8_t>(10 - n));
    return true;
  }
  if (passers == 0) return Step(ctx, "make_game", NextSeat(d.Dealer));
  if (passers == 1) {
    // Mover and phase are set before the redraw and the broadcast, so both go out with the
    // whister's choice pending. The phase returns to trick play before make_game.
    d.Mover = MainWhister(d);
    const char whister = d.Mover;
    d.Phase = kPhaseOpenPlay;
    ctx.Table->Redraw();
    Broadcast(ctx, kMsgGameDeal);
    if (!Step(ctx, "open_card", whister)) return false;
    ctx.Offer.ChatLine = ctx.Play.OpenPlay ? "В ОТКРЫТУЮ ." : "В ЗАКРЫТУЮ .";
    ctx.Offer.Speaker = whister;
    ctx.Reactions->ShowAndBroadcastSpeech(ctx.Offer.ChatLine, whister);
    d.Phase = kPhaseTrickPlay;
    return Step(ctx, "make_game", NextSeat(d.Dealer));
  }
  // Both defenders passed: the game is made without play.
  SetSeatTricks(d, decl, static_cast<uint8_t>(n));
  return true;
}

// The progression counter grows before the play, whereas Flow.AllPassDeals counts the deal only
// once it has been played to the end.
bool PlayAllPassDeal(GameContext& ctx) {
  TDealRecord& d = ctx.Deal;
  d.Declarer = kNoSeat;
  for (int32_t& r : d.Roles) r = kRolePasser;
  ++ctx.Pool.AllPassCounter;
  d.Mover = NextSeat(d.Dealer);
  d.Phase = kPhaseTrickPlay;
  if (!Step(ctx, "make_game", NextSeat(d.Dealer))) return false;
  ++ctx.Flow.AllPassDeals;
  return true;
}

bool PlayMisereDeal(GameContext& ctx) {
  TDealRecord& d = ctx.Deal;
  const char decl = d.Mover;
  d.Declarer = decl;
  if (!Step(ctx, "give_prikup", decl)) return false;
  // The showing is skipped when all cards are visible anyway, but a net game holds it whatever
  // ShowAllCards says.
  const bool showAll = ctx.Flags.ShowAllCards && !ctx.Flags.NetGame;
  if (!showAll) {
    // The misère hand is shown to the catchers with the talon.
    ctx.Play.TalonFaceUp = 1;
    ctx.Play.DeclarerHandOpen = 1;
    Broadcast(ctx, kMsgOpenDeclarerHand);
    ctx.Table->Redraw();
    // If this click is abandoned, both open flags stay set; ClearTableFlags takes them down when
    // the next pool or deal starts.
    if (!Step(ctx, "WAIT_CLICK", 'C')) return false;
    ctx.Play.TalonFaceUp = 0;
    ctx.Play.DeclarerHandOpen = 0;
    Broadcast(ctx, kMsgCloseDeclarerHand);
    ctx.Table->Redraw();
  }
  ctx.Table->BuildHitMap();
  d.Phase = kPhaseDiscard;
  if (!Step(ctx, "take_snos", decl)) return false;
  ctx.Table->BuildHitMap();
  d.Phase = kPhaseTrickPlay;
  for (char s = 'A'; s <= 'C'; ++s) {
    if (s == decl) {
      SetSeatWhist(d, s, kRoleMisere);
    } else {
      // With both catchers as passers there is no whister, so ApplyEarlyEnd takes them in seat
      // order after the declarer.
      SetSeatWhist(d, s, kRolePasser);
      SetSeatBid(d, s, kBidPass);
    }
  }
  d.Mover = NextSeat(d.Dealer);
  return Step(ctx, "make_game", NextSeat(d.Dealer));
}

// EndSettlement runs on every return path, also when one of the two sheets is abandoned. At most
// one error form about saving appears, the unreadable file taking precedence.
bool RunSettlement(GameContext& ctx) {
  const SettlementResult result = SettlePool(ctx);
  TellRecordsNotice(ctx);
  if (result.ScoresUnreadable)
    ctx.Table->ShowMessageForm(kFormSmall, kFormOk,
                               "Не удалось прочитать\r\nтаблицу рекордов:\r\nфайл оставлен как был.", "ОШИБКА", true);
  else if (result.ScoresFailed)
    ctx.Table->ShowMessageForm(kFormSmall, kFormOk, "Не удалось записать\r\nтаблицу рекордов.", "ОШИБКА", true);
  if (!ShowSheetAtSettlement(ctx)) {
    EndSettlement(ctx);
    return false;
  }
  MarkPoolFinished(ctx);
  Broadcast(ctx, kMsgBalances);
  if (!ShowSheetAtSettlement(ctx)) {
    EndSettlement(ctx);
    return false;
  }
  PlayClosingClips(ctx);
  EndSettlement(ctx);
  return true;
}

}  // namespace

bool PlayOneDeal(GameContext& ctx) {
  TDealRecord& d = ctx.Deal;
  if (d.DealNo > 1) {
    RaiseRemoteSheetFlags(ctx);
    Broadcast(ctx, kMsgScoreSheet);
    // A sheet the user has open on the table stays until they close it; one
    // kept behind the in-game menu comes back with the table and is closed
    // by the display before the deal.
    if (!OnStack(ctx.SceneStack, "pylascene") && !ShowSheetBetweenDeals(ctx)) return false;
  }
  ctx.Table->SetButtonEnabled("torg1mizer", true);
  // Dealer and deal number carry over from deal to deal, so they are saved around ClearDeal and
  // put back.
  const char dealer = d.Dealer;
  const int32_t dealNo = d.DealNo;
  ClearDeal(d);
  d.Dealer = dealer;
  d.DealNo = dealNo;
  ClearTableFlags(ctx);
  Broadcast(ctx, kMsgDealCleared);
  ctx.Waits.WaitCount = 0;
  ctx.Waits.ProposalPending = 0;
  ctx.Offer.ProposalAccepted = 0;
  ctx.Flags.AbortLatch = 1;
  ctx.Flags.GameRunning = 1;
  FillPoolValues(ctx);
  ctx.GameLog.clear();

  RunGameStep(ctx, "give_cards", "");
  ctx.Table->Redraw();
  ctx.Sound->Play(kSoundDeal);
  if (ctx.Options.VideosOn()) PumpWait(ctx, 700);
  // The copy is taken right after the dealing, before the auction, the talon and the play change
  // ctx.Deal.
  ctx.InitialDeal = d;
  ctx.Table->BuildHitMap();

  d.Declarer = kNoSeat;
  for (int32_t& r : d.Roles) r = kRoleNone;
  d.TrickNo = 1;
  Broadcast(ctx, kMsgGameDealQuiet);
  d.Mover = NextSeat(d.Dealer);
  GameEmptyHook();

  // A reference, so the reset and the cap change the pool's own counter. With the option on, a
  // counter of 1 sets the lowest level at kBidSix + 1, and a counter of 3 is cut to 2, giving
  // kBidSix + 2.
  int32_t& counter = ctx.Pool.AllPassCounter;
  if (ctx.Options.Options[GameOptions::kProgressiveAllPass] == 0) counter = 0;
  if (counter >= 3) counter = 2;
  d.MinBidLevel = kBidSix + counter;
  d.MinBidSuit = kSpades;

  Log(ctx, "---------Начинаем торг-----------");
  ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
  RunTorg(ctx);
  if (Abandoned(ctx)) return false;
  Log(ctx, "----------Торг окончен-----------");
  ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
  DetermineContract(ctx);
  Broadcast(ctx, kMsgGameDeal);
  if (Abandoned(ctx)) return false;
  ctx.Play.OpenPlay = 0;

  // A contract that is none of the three kinds below goes to the scoring without any play.
  bool played = true;
  if (IsGameBid(d.Contract)) played = PlayGameDeal(ctx);
  else if (d.Contract == kContractAllPass) played = PlayAllPassDeal(ctx);
  else if (d.Contract == kContractMisere) played = PlayMisereDeal(ctx);
  if (!played || ctx.Flags.GameRunning == 0) return false;

  // The tricks of an early end must be given out first, so that the broadcast and the scoring see
  // the final counts.
  ApplyEarlyEnd(ctx);
  Broadcast(ctx, kMsgGameDealNoFlag);
  ScoreDeal(ctx);
  // Dealer and number move on only after the scoring. A deal number above 1 makes the next call
  // begin with the sheet.
  d.Dealer = NextSeat(d.Dealer);
  ++d.DealNo;
  return ctx.Flags.GameRunning != 0;
}

// A number outside 0 to 4 gives an empty name.
std::string_view SkillName(int character) {
  return character >= 0 && character < 5 ? kSkillNames[character] : std::string_view();
}

void ApplyEarlyEnd(GameContext& ctx) {
  TDealRecord& d = ctx.Deal;
  const char decl = d.Declarer;
  // The whisters: with two, the later letter answers first.
  char w1 = kNoSeat, w2 = kNoSeat;
  // With B and C whisting, B is first put in w1 and then moved to w2 when C is found.
  for (char s = 'A'; s <= 'C'; ++s)
    if (GetSeatWhist(d, s) == kRoleWhister) w2 = w1, w1 = s;
  if (!IsSeat(w1)) {
    w1 = NextSeat(decl);
    w2 = NextSeat(w1);
  } else if (!IsSeat(w2)) {
    for (char s = 'A'; s <= 'C'; ++s)
      if (s != decl && s != w1) w2 = s;
  }
  int32_t td = GetSeatTricks(d, decl), t1 = GetSeatTricks(d, w1), t2 = GetSeatTricks(d, w2);
  // The tricks not yet played, worked out before any count changes: 4, 1 and 1 taken leave 4.
  const int32_t rest = 10 - td - t1 - t2;
  if (!ctx.Offer.ProposalAccepted) return;
  // Cleared before the other tests, so an accepted offer is used up even when the contract or
  // proposer does not fit.
  ctx.Offer.ProposalAccepted = 0;
  const int32_t type = ctx.Offer.ProposalType;
  const bool byDeclarer = ctx.Offer.ProposerRole == 0;
  const bool byDefender = ctx.Offer.ProposerRole == 1;
  const bool game = IsGameBid(d.Contract), misere = d.Contract == kContractMisere;
  if (!(game || misere) || !(byDeclarer || byDefender)) return;
  // The rest goes to the side the offer names, and w1 takes it for the defenders. With 4, 1 and 1
  // taken, a declarer's "all mine" ends as 8, 1 and 1.
  if (type == kOfferAllYours) (byDeclarer ? t1 : td) += rest;
  else if (type == kOfferAllMine) (byDeclarer ? td : t1) += rest;
  else if (type == kOfferOwnGame && game) {
    // The declarer gets its game, but never fewer tricks than it took and
    // never more than the defenders left it; the first whister the rest.
    const int32_t n = d.Contract + 1;
    // For contract code 6, n is 7. With 3, 1 and 1 taken, td becomes 7 and t1 becomes 2, which
    // makes 10 in all. With 4, 2 and 3 taken, only 5 are left for the declarer, so td is 5.
    td = std::max(td, std::min(n, 10 - t1 - t2));
    t1 += 10 - td - t1 - t2;
  }
  auto put = [&](char s, int32_t t) {
    // The clamp comes before the cast, since a negative count would wrap to a large byte value.
    if (IsSeat(s)) SetSeatTricks(d, s, static_cast<uint8_t>(std::clamp(t, 0, 10)));
  };
  put(decl, td);
  put(w1, t1);
  put(w2, t2);
}

void ClearTableFlags(GameContext& ctx) {
  PlayState& p = ctx.Play;
  // The clock is stopped before its flag is cleared, because the flag is what tells that it is
  // ticking.
  if (p.ClockTicking) ctx.Sound->Stop(kSoundClock);
  p.ClockTicking = 0;
  p.TalonFaceUp = 0;
  p.DeclarerHandOpen = 0;
  p.OpenPlay = 0;
  p.ClosedFirstLead = 0;
  p.PastOpeningLead = 0;
  p.FlyingCard[0] = p.FlyingCard[1] = ' ';
  p.TrickLeader = kNoSeat;
  p.ControllableSeat = kNoSeat;
  p.HoveredCard = TCard{};
  p.ChosenCard = TCard{};
  p.CardChoiceMode = 0;
  p.DiscardMode = 0;
  p.WaitClickMode = 0;
  p.RemoteWait = 0;
  p.BusyCursor = 0;
  for (uint8_t& c : p.ClickAwaited) c = 0;
  for (TCard& c : p.DeclarerCards) c = TCard{};
  p.MadeReactionShown = p.LostReactionShown = 0;
  for (uint8_t& s : ctx.Seats.BidSignShown) s = 0;
}

// Both scene stacks are replaced, so SheetShown is false afterwards. The picture calls come last
// and therefore work from the state already reset.
void ResetPoolAndTable(GameContext& ctx) {
  ClearDeal(ctx.Deal);
  ctx.Pool.ResetSheet();
  ClearTableFlags(ctx);
  ctx.Flags.DecisionUp = 0;
  ctx.SceneStack = {"mainscene"};
  ctx.SavedSceneStack.clear();
  ctx.Flags.InGameMenu = 0;
  ctx.Table->SyncPictures();
  ctx.Table->Compose();
  ctx.Table->Reveal();
}

void PlayPool(GameContext& ctx) {
  if (ctx.Flow.PoolRunning) return;
  // The assignment in the initializer raises the flag and binds the guard to it; the destructor
  // lowers it on every return, so a later pool can start.
  struct Guard {
    uint8_t& flag;
    ~Guard() { flag = 0; }
  } guard{ctx.Flow.PoolRunning = 1};

  ctx.Play.WhistRound = 0;
  ctx.Pool.AllPassCounter = 0;
  ctx.Pool.PoolSize = ClampPoolSize(ctx.Pool.PoolSize);
  // In a net game the local player has the third seat, index 2; the loop below names computer
  // players in the other two.
  if (ctx.Flags.NetGame && !ctx.LocalNetName.empty()) SetRecordNameUtf8(ctx.Pool.SeatRecords[2], ctx.LocalNetName);
  if (ctx.Flags.NetGame)
    for (int i = 0; i < 2; ++i)
      if (ctx.Seats.SeatKind[i] == kSeatComputer && ctx.Seats.SeatCharacter[i] < kCharacterStandardPicture)
        SetRecordNameUtf8(ctx.Pool.SeatRecords[i], SkillName(ctx.Seats.SeatCharacter[i]));
  Broadcast(ctx, kMsgGameDealQuiet);
  ClearDeal(ctx.Deal);
  ctx.Deal.Dealer = static_cast<char>('A' + ctx.Random->Below(3));
  ctx.Deal.DealNo = 1;
  ClearTableFlags(ctx);
  ctx.Table->Redraw();
  if (!ctx.SceneStack.empty() && ctx.SceneStack.front() == "choosescene") return;
  ctx.Flags.AbortLatch = ctx.Flags.GameRunning;
  ctx.Reactions->PlayReaction(kReactPoolStarts, "a", kAnyOpponent);
  if (Abandoned(ctx)) return;
  ctx.Pool.PoolFinished = 0;
  ctx.Flow.AllPassDeals = 0;

  for (;;) {
    // An abandoned deal leaves without a settlement. The pools are checked only between deals, so
    // a pool that fills up still has its deal scored in full.
    if (!PlayOneDeal(ctx)) return;
    if (ctx.Pool.PoolIsFull()) break;
  }
  RunSettlement(ctx);
}

void TellRecordsNotice(GameContext& ctx) {
  if (ctx.Pool.RecordsNotice.empty()) return;
  // The text is taken out before the form goes up, so a second call finds nothing to tell.
  const std::string notice = std::exchange(ctx.Pool.RecordsNotice, {});
  // Four lines: the small form holds three.
  ctx.Table->ShowMessageForm(kFormMiddle, kFormOk, notice, "ОШИБКА", true);
}

}  // namespace zolvane
