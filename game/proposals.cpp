/*
 * Runs an offer to end trick play early, from the choice of its kind to the opponent's yes or no.
 * Local offers start in OfferByKey, which opens the MakeBreak dialog; a network client then sends
 * its choice to the host, while other machines settle it in AnswerProposal, where
 * AcceptRemoteProposal also brings remote offers. AnswerProposal picks one answering seat and asks
 * it through SeatAcceptsProposal. The steps share ctx.Offer, so Proposer and ProposalType must be
 * set before AnswerProposal runs.
 */
#include "game/proposals.h"

#include <algorithm>

#include "game/deal_commands.h"
#include "game/net_kinds.h"
#include "game/player_record.h"
#include "game/steps.h"

namespace zolvane {
namespace {

// Indexed by the offer type, so KnownType must hold before a lookup.
constexpr std::string_view kOfferPhrases[3] = {"Предлагаю - все ваши.", "Предлагаю - все мои.",
                                               "Предлагаю - свою игру."};
// AnswerProposal draws an index below 4 for this table and the next; both must keep four entries.
constexpr std::string_view kRefusals[4] = {"Я ПРОТИВ", "Я ПРОТЕСТУЮ", "ДАВАЙ ЕЩЕ ПОИГРАЕМ...",
                                           "НЕ СЕЙЧАС,может попозже"};
constexpr std::string_view kAcceptances[4] = {"БУДЬ ПО ТВОЕМУ ...", "ЛАДНО, УГОВОРИЛ ...", "СОГЛАСЕН.", "ДАВАЙ."};

bool KnownType(int32_t type) { return type >= kOfferAllYours && type <= kOfferOwnGame; }

// Proposal rules, each rule that holds replacing the result.
void Rules(const GameContext& ctx, char seat, bool& can, int32_t& role) {
  // With no rule met, can stays false and role -1. Outside a network misère a declarer must be on
  // the move, while a defender need not be.
  const TDealRecord& d = ctx.Deal;
  can = false;
  role = -1;
  if (d.Phase != kPhaseTrickPlay || !IsSeat(seat)) return;
  const bool declarer = seat == d.Declarer;
  const bool misere = d.Contract == kContractMisere;
  const int32_t r = GetSeatWhist(d, seat);
  if (declarer && (ctx.Play.OpenPlay || misere) && seat == d.Mover) can = true, role = 0;
  if (!declarer && r == kRoleWhister && ctx.Play.OpenPlay) can = true, role = 1;
  if (!declarer && misere && r == kRolePasser && ctx.Options.Options[GameOptions::kComputerCatchesMisere] == 0)
    can = true, role = 1;
  // Last, so it overrides the rules above: in a network misère any seat may offer, whoever is to
  // move and whatever the misère option says.
  if (ctx.Flags.NetGame && misere) can = true, role = declarer ? 0 : 1;
}

}  // namespace

bool CanPropose(const GameContext& ctx, char seat) {
  bool can;
  int32_t role;
  Rules(ctx, seat, can, role);
  // Looks at seat C's turn whichever seat was passed, so it serves the local user's offers;
  // AcceptRemoteProposal uses ProposalRole and checks the sender's turn itself.
  if (ctx.Flags.NetGame && (ctx.Deal.Mover != 'C' || ctx.Play.CardChoiceMode == 0)) can = false;
  return can;
}

int32_t ProposalRole(const GameContext& ctx, char seat) {
  bool can;
  int32_t role;
  Rules(ctx, seat, can, role);
  return role;
}

int32_t TricksLeft(const TDealRecord& d) {
  return 10 - GetSeatTricks(d, 'A') - GetSeatTricks(d, 'B') - GetSeatTricks(d, 'C');
}

std::string ProposalText(int32_t type, std::string_view name) {
  const std::string n(name);
  switch (type) {
    case kOfferAllYours: return n + " предлагает,\r\nчто его взяток нет.\r\n Согласны ?";
    case kOfferAllMine: return n + " предлагает\r\nчто все его. Согласны ?";
    case kOfferOwnGame: return n + " предлагает\r\nвзять свои.\r\n Согласны ?";
    default: return {};
  }
}

void ShowProposal(GameContext& ctx) {
  // An unknown offer is refused, never answered by a stale yes.
  ctx.Waits.ModalAnswer = 0;
  if (!KnownType(ctx.Offer.ProposalType)) return;
  const int i = SeatIndex(ctx.Offer.Proposer);
  const std::string name = i >= 0 ? RecordNameUtf8(ctx.Pool.SeatRecords[i]) : std::string();
  // A question about the deal: it is asked over the table even when the
  // in-game menu is up.
  ctx.Waits.ModalAnswer = ctx.Table->ShowMessageForm(kFormSmall, kFormYes | kFormNo,
                                                     ProposalText(ctx.Offer.ProposalType, name), "ПРЕДЛОЖЕНИЕ", false);
}

void MakeBreak(GameContext& ctx) {
  const TDealRecord& d = ctx.Deal;
  // The dialog goes on top of whatever the table shows.
  ctx.SceneStack.push_back("myscene");
  ITablePort& ui = *ctx.Table;
  ui.SetButtonEnabled("allmy", true);
  ui.SetButtonEnabled("nomy", true);
  const int32_t role = ProposalRole(ctx, ctx.Offer.Proposer);
  // "My own game" needs a game contract; under misère SeatAcceptsProposal has no case for it, so a
  // computer would refuse.
  bool own = true;
  if (role == 0) own = IsGameBid(d.Contract) && TricksLeft(d) > d.Contract;
  else if (role == 1) own = IsGameBid(d.Contract);
  ui.SetButtonEnabled("mymy", own);
  ui.SyncPictures();
  ui.OpenPanel("myscene");
  ui.Redraw();
  // Cleared before the wait, so a dialog closed without a choice leaves no offer for OfferByKey to
  // send on.
  ctx.Offer.ProposalType = kOfferNone;
  ctx.Waits.ProposalPending = 1;
  const uint8_t latch = ctx.Flags.AbortLatch;
  if (!WaitWhile(ctx, [&] { return ctx.Waits.ProposalPending != 0; })) {
    ctx.Offer.ProposalType = kOfferNone;
    return;
  }
  ctx.Flags.AbortLatch = latch;
  ui.ClosePanel();
  // Erased by name, not popped, because another scene may have been put above it during the wait.
  auto it = std::find(ctx.SceneStack.begin(), ctx.SceneStack.end(), "myscene");
  if (it != ctx.SceneStack.end()) ctx.SceneStack.erase(it);
  ui.SyncPictures();
  if (ctx.Flags.NetGame && KnownType(ctx.Offer.ProposalType)) ctx.Play.BusyCursor = 1;
  ui.Redraw();
}

bool SeatAcceptsProposal(GameContext& ctx, char seat) {
  TDealRecord& d = ctx.Deal;
  ctx.Offer.Speaker = seat;
  const uint8_t kind = ctx.Seats.Kind(seat);
  if (kind == kSeatComputer) {
    d.Answer = -1;
    int32_t f = -1;
    try {
      if (ctx.Ai) f = ctx.Ai->ForecastTricks(d);
    } catch (const std::exception&) {
      f = -1;
    }
    // A value outside 0 to 10 counts as no forecast, just as a failure or a lacking AI library
    // does.
    if (f < -1 || f > 10) f = -1;
    d.Answer = f;
    const int32_t taken = GetSeatTricks(d, d.Declarer);
    // The tricks not yet taken: the same count the settlement of the offer uses.
    const int32_t left = TricksLeft(d);
    const int32_t n = d.Contract + 1;
    const int32_t type = ctx.Offer.ProposalType;
    const bool byDeclarer = ProposalRole(ctx, ctx.Offer.Proposer) == 0;
    // Without a forecast every answer that needs one is no.
    const bool known = f >= 0;
    if (IsGameBid(d.Contract)) {
      if (byDeclarer) {
        // The offer gives the answering side every remaining trick, so no forecast is needed.
        if (type == kOfferAllYours) return true;
        if (type == kOfferAllMine) return known && left <= f + taken;
        // Tricks taken plus forecast must reach the contract: in contract 5, n is 6, so 4 taken
        // and a forecast of 2 make a yes.
        if (type == kOfferOwnGame) return known && f + taken >= n;
      } else {
        if (type == kOfferAllYours) return true;
        if (type == kOfferAllMine) return known && f == 0;
        if (type == kOfferOwnGame) return known && left >= taken + f;
      }
    } else if (d.Contract == kContractMisere) {
      if (byDeclarer) {
        // In misère the declarer wants no tricks, so the tests turn round: the defence lets it off
        // only on a forecast of 0, but always lets it take the rest.
        if (type == kOfferAllYours) return known && f == 0;
        if (type == kOfferAllMine) return true;
      } else {
        if (type == kOfferAllYours) return known && left == f;
        if (type == kOfferAllMine) return true;
      }
    }
    return false;
  }
  if (kind == kSeatLocal) {
    ShowProposal(ctx);
    return ctx.Waits.ModalAnswer == 6;
  }
  if (kind == kSeatRemote) {
    // An answer left from an earlier form must not count if this seat never replies.
    ctx.Waits.ModalAnswer = 0;
    SendTo(ctx, kMsgProposal, seat);
    ctx.Waits.ProposalPending = 1;
    const bool ok = WaitForRemote(ctx, seat, kMsgProposal, [&] { return ctx.Waits.ProposalPending != 0; });
    // Cleared after a failed wait as well; left set, it would make OfferByKey turn down later
    // offers.
    ctx.Waits.ProposalPending = 0;
    return ok && ctx.Waits.ModalAnswer == 6;
  }
  return false;
}

void AnswerProposal(GameContext& ctx) {
  ProposalState& o = ctx.Offer;
  const TDealRecord& d = ctx.Deal;
  o.Speaker = o.Proposer;
  if (IsHost(ctx) && KnownType(o.ProposalType))
    ctx.Reactions->ShowAndBroadcastSpeech(kOfferPhrases[o.ProposalType], o.Proposer);
  if (!KnownType(o.ProposalType)) {
    o.ProposalAccepted = 0;
    return;
  }
  const int32_t role = ProposalRole(ctx, o.Proposer);
  o.ProposerRole = role;
  char answering = kNoSeat;
  // One seat speaks for the defence: the one after the declarer in misère, else the main whister.
  // A role of -1 leaves no answering seat, which refuses the offer without a phrase.
  if (role == 0) answering = d.Contract == kContractMisere ? NextSeat(d.Declarer) : MainWhister(d);
  else if (role == 1) answering = d.Declarer;
  const bool accepted = IsSeat(answering) && SeatAcceptsProposal(ctx, answering);
  // A game left while the answer was awaited: the offer counts as refused,
  // with no phrase over whatever the screen shows next; the cursor and a
  // remote proposer are still told that it is over.
  const bool left = Abandoned(ctx);
  o.ProposalAccepted = accepted && !left;
  if (IsSeat(answering) && !left) {
    const auto& phrases = accepted ? kAcceptances : kRefusals;
    ctx.Reactions->ShowAndBroadcastSpeech(phrases[ctx.Random->Below(4)], answering);
  }
  ctx.Play.BusyCursor = 0;
  ctx.Table->SetCursor("curArrow");
  if (ctx.Seats.Kind(o.Proposer) == kSeatRemote) SendTo(ctx, kMsgProposalDone, o.Proposer);
}

bool OfferByKey(GameContext& ctx) {
  if (ctx.Flags.InGameMenu) return false;
  if (std::find(ctx.SceneStack.begin(), ctx.SceneStack.end(), "myscene") != ctx.SceneStack.end()) {
    // The key again leaves the open dialog without an offer.
    ctx.Offer.ProposalType = kOfferNone;
    ctx.Waits.ProposalPending = 0;
    return false;
  }
  // An offer is out and its answer awaited: only the answering seat ends
  // that wait, and no second offer starts inside it.
  if (ctx.Waits.ProposalPending) return false;
  const int32_t c = ctx.Deal.Contract;
  if (ctx.Deal.Phase != kPhaseTrickPlay || !(IsGameBid(c) || c == kContractMisere)) return false;
  if (!CanPropose(ctx, 'C')) return false;
  ctx.Offer.Proposer = 'C';
  MakeBreak(ctx);
  if (Abandoned(ctx) || !KnownType(ctx.Offer.ProposalType)) return false;
  // A client only passes the offer on, and the host has it answered. The return value says that
  // the offer went out, not that it was accepted.
  if (ctx.Flags.IsNetClient) SendTo(ctx, kMsgProposal, kHostSeat);
  else AnswerProposal(ctx);
  return true;
}

bool AcceptRemoteProposal(GameContext& ctx, char from, int32_t type) {
  if (!IsHost(ctx) || !IsSeat(from) || ctx.Seats.Kind(from) != kSeatRemote || !KnownType(type)) return false;
  // The offer must come on the sender's own card choice and by the rules.
  if (ctx.Deal.Mover != from || ctx.Play.AwaitedSeat != from || ctx.Play.AwaitedKind != kMsgAskCard) return false;
  if (ProposalRole(ctx, from) < 0) return false;
  ctx.Offer.Proposer = from;
  ctx.Offer.ProposalType = type;
  AnswerProposal(ctx);
  return true;
}

}  // namespace zolvane
