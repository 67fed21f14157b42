/*
 * Turns the current game context into the bytes of one network message and hands them to the link.
 * SendGameMessage checks the target, may send a fresh deal first, and has BuildGameMessage write
 * the kind number and then the payload for that direction. Payloads are read from the context at
 * the moment of the call, so the deal, play and offer fields must already describe the event being
 * sent. A broadcast repeats the same path per remote seat, because each receiver gets its own
 * view.
 */
#include "game/net_sender.h"

#include <string>

#include "base/cp1251.h"
#include "game/net_kinds.h"

namespace zolvane {
namespace {

// The set-up dialog's messages share the frame; they travel bare here.
constexpr uint32_t kLobbyFirst = 0xFF000002u;
constexpr uint32_t kLobbyLast = 0xFF00000Bu;
// The cast to unsigned matters: as int32_t these kinds are negative (0xFF000002 is -16777214), so
// a signed range test against the constants would be easy to get wrong. Both ends of the range
// count as lobby kinds.
bool IsLobbyKind(int32_t kind) {
  const auto k = static_cast<uint32_t>(kind);
  return k >= kLobbyFirst && k <= kLobbyLast;
}

// Turns the letter into the receiver's view before writing it. A message to 'A' about seat 'A'
// therefore carries 'C'; the host's own letter would point the client at the wrong player.
void Seat(ByteWriter& w, char receiver, char seat) { w.U8(static_cast<uint8_t>(ViewSeat(receiver, seat))); }

// A payload from the host to the client at receiver; false for a kind that
// does not travel that way.
bool WriteToClient(const GameContext& ctx, int32_t kind, char r, const TableSight& sight, ByteWriter& w) {
  const TDealRecord& d = ctx.Deal;
  const PlayState& p = ctx.Play;
  switch (kind) {
    case kMsgGameDeal:
    // The cards are masked under the sight passed in, not under the context's current flags, so a
    // deal can show the table as it will be after the next message.
    case kMsgGameDealQuiet: WriteDealBlock(w, DealBlockFor(ctx, r, sight), true); return true;
    case kMsgGameDealNoFlag: WriteDealBlock(w, DealBlockFor(ctx, r, sight), false); return true;
    case kMsgAskCard:
      Seat(w, r, d.Mover);
      Seat(w, r, p.TrickLeader);
      return true;
    case kMsgScoreSheet: WriteScoreSheet(w, ScoreSheetFor(ctx, r)); return true;
    case kMsgTextLine: WriteText(w, ToCp1251(ctx.Offer.ChatLine)); return true;
    case kMsgSeatInfo: WriteSeatInfo(w, SeatInfoFor(ctx, r)); return true;
    case kMsgDeclarerCardsSync: WriteDeclarerCards(w, p.DeclarerCards); return true;
    case kMsgBalances: WriteBalances(w, BalancesFor(ctx, r)); return true;
    // Seat and card are taken as they stand now, so both must still describe the play being
    // reported.
    case kMsgCardPlayed:
      Seat(w, r, d.Mover);
      WriteCard(w, p.ChosenCard);
      return true;
    case kMsgBidSign: Seat(w, r, d.Mover); return true;
    case kMsgProposal:
      w.I32(ctx.Offer.ProposalType);
      Seat(w, r, ctx.Offer.Proposer);
      return true;
    case kMsgChatMessage:
    case kMsgSpeechLine:
      Seat(w, r, ctx.Offer.Speaker);
      WriteText(w, ToCp1251(ctx.Offer.ChatLine));
      return true;
    case kMsgTurnClock: Seat(w, r, p.TurnClockSeat); return true;
    // These kinds have no payload: true only says that they may travel to a client, and the kind
    // number is the whole message.
    case kMsgAskBid:
    case kMsgTalonShown:
    case kMsgTalonHidden:
    case kMsgAskClick:
    case kMsgAskDiscard:
    case kMsgAskContract:
    case kMsgAskWhist:
    case kMsgAskOpenPlay:
    case kMsgHostHello:
    case kMsgOpenPlayOn:
    case kMsgGameAborted:
    case kMsgOpenDeclarerHand:
    case kMsgCloseDeclarerHand:
    case kMsgTyping:
    case kMsgMisereTrickTaken:
    case kMsgDealScored:
    case kMsgEndWaitClick:
    case kMsgDealCleared:
    case kMsgProposalDone: return true;
    default: return false;
  }
}

// A client's payload for the host, in the client's own view.
bool WriteToHost(const GameContext& ctx, int32_t kind, ByteWriter& w) {
  const TDealRecord& d = ctx.Deal;
  switch (kind) {
    // An answer goes back under the same kind number as its question. Only the direction tells
    // them apart: to a client this kind is bare, to the host it carries code and suit.
    case kMsgAskBid:
    case kMsgAskContract:
      w.I32(d.Answer);
      w.I32(d.AnswerSuit);
      return true;
    case kMsgAskWhist:
      // The whist answer is read from the client's own seat record, which is 'C' in its view, and
      // not from Answer.
      w.I32(GetSeatBid(d, 'C'));
      w.I32(GetSeatBidSuit(d, 'C'));
      return true;
    case kMsgAskOpenPlay: w.I32(d.Answer); return true;
    case kMsgAskDiscard:
    case kMsgAskCard: WriteCard(w, ctx.Play.ChosenCard); return true;
    // No proposer is written, since the host takes the seat from the sender.
    case kMsgProposal: w.I32(ctx.Offer.ProposalType); return true;
    case kMsgProposalAnswer: w.I32(ctx.Waits.ModalAnswer); return true;
    case kMsgTextLine:
    case kMsgChatMessage: WriteText(w, ToCp1251(ctx.Offer.ChatLine)); return true;
    case kMsgAskClick:
    case kMsgStartAck:
    case kMsgOpenPlayOn:
    case kMsgOpenPlayOff:
    case kMsgGameAborted:
    case kMsgTyping:
    case kMsgScoreSheetClosed: return true;
    default: return false;
  }
}

std::vector<uint8_t> Bytes(const ByteWriter& w) {
  const std::string& s = w.Data();
  return std::vector<uint8_t>(s.begin(), s.end());
}

std::string TargetText(char target) { return IsSeat(target) || target == kHostSeat ? std::string(1, target) : "?"; }

}  // namespace

// The kind goes in first, so a lobby message ends there, whatever the target. For the rest, a
// target other than 'S', 'A' or 'B', or a kind its writer refuses, gives an empty result and the
// started bytes are dropped.
std::optional<std::vector<uint8_t>> BuildGameMessage(const GameContext& ctx, int32_t kind, char target,
                                                     const TableSight& sight) {
  ByteWriter w;
  // Speech goes out as a chat line of its speaker.
  w.I32(kind == kMsgSpeechLine ? kMsgChatMessage : kind);
  if (IsLobbyKind(kind)) return Bytes(w);
  bool ok = false;
  if (target == kHostSeat) ok = WriteToHost(ctx, kind, w);
  else if (target == 'A' || target == 'B') ok = WriteToClient(ctx, kind, target, sight, w);
  if (!ok) return std::nullopt;
  return Bytes(w);
}

std::optional<std::vector<uint8_t>> BuildGameMessage(const GameContext& ctx, int32_t kind, char target) {
  return BuildGameMessage(ctx, kind, target, SightOf(ctx));
}

// The sight is filled even when the result is false. Only kinds that turn cards up count; hiding
// the talon or closing a hand needs no fresh deal.
bool SightAfter(const GameContext& ctx, int32_t kind, TableSight& sight) {
  sight = SightOf(ctx);
  switch (kind) {
    case kMsgTalonShown: sight.TalonFaceUp = 1; return true;
    case kMsgOpenPlayOn: sight.OpenPlay = 1; return true;
    case kMsgOpenDeclarerHand: sight.DeclarerHandOpen = 1; return true;
    default: return false;
  }
}

void TGameMessageSender::SendGameMessage(int32_t kind, char seat) {
  const bool toHost = seat == kHostSeat;
  if (!toHost && seat != 'A' && seat != 'B') {
    Diagnose(ctx_, "Game message " + std::to_string(kind) + " not sent: no player at " + TargetText(seat));
    return;
  }
  TableSight after;
  // For kMsgTalonShown to 'B' the link gets a quiet deal with the talon already face up, then the
  // bare kind. The kinds that trigger this are all accepted by WriteToClient, so no such deal goes
  // out without its message.
  if (!toHost && !ctx_.Flags.IsNetClient && SightAfter(ctx_, kind, after))
    if (auto fresh = BuildGameMessage(ctx_, kMsgGameDealQuiet, seat, after)) link_.SendToSeat(seat, *fresh);
  auto message = BuildGameMessage(ctx_, kind, seat);
  if (!message) {
    Diagnose(ctx_, "Game message " + std::to_string(kind) + " not sent: not a message for " + TargetText(seat));
    return;
  }
  if (toHost) link_.SendToHost(*message);
  else link_.SendToSeat(seat, *message);
}

void TGameMessageSender::BroadcastGameMessage(int32_t kind) {
  if (!ctx_.Flags.NetGame) return;
  // The unsigned comparison lets negative kinds through as very large numbers, together with those
  // from 101 up.
  if (ctx_.Flags.IsNetClient && kind != kMsgSpeechLine && static_cast<uint32_t>(kind) < 101u) return;
  for (char seat : {'A', 'B'})
    if (ctx_.Seats.Kind(seat) == kSeatRemote) SendGameMessage(kind, seat);
}

// Skips the direction check of WriteToHost and adds no payload, so the caller must pass a kind
// that the host expects bare.
void TGameMessageSender::SendCodeToHost(int32_t kind) {
  ByteWriter w;
  w.I32(kind);
  link_.SendToHost(Bytes(w));
}

}  // namespace zolvane
