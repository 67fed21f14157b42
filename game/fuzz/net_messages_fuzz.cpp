// Feeds arbitrary bytes to the checked readers of the game messages, as
// they would arrive at a client from the host, at a client from another
// player, and at the host from a seated client or from a stranger.
//
// The first byte picks the side, the sender and the mode: the rest is the
// message itself, or patches (position, byte) laid over a well-formed
// message of a kind the next byte picks, so that the field checks behind
// the size checks are reached too. A message the readers take is written
// again from what they parsed and must give the same bytes; a deal they
// take is masked and turned for both seats, and goes through the dispatch
// of a fresh table. Anything else (a crash, a read out of bounds, a runaway
// allocation) is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <vector>

#include "game/net_dispatch.h"
#include "game/net_kinds.h"
#include "game/net_readers.h"
#include "game/net_sender.h"

using namespace zolvane;

namespace {

struct Sides {
  GameContext host, client;
  Sides() {
    host.Flags.NetGame = client.Flags.NetGame = 1;
    host.Seats.SeatKind[0] = host.Seats.SeatKind[1] = kSeatRemote;
    client.Flags.IsNetClient = 1;
    client.Flags.IsGameHost = 0;
    // A deal in its play, for the well-formed messages.
    TDealRecord& d = host.Deal;
    for (int i = 0; i < 30; ++i)
      d.Hands[i / 10][i % 10] = MakeCard(kRankOrder[i % 8], kSuitOrder[i / 8], kCardPlayable);
    d.Talon[0] = MakeCard('K', 'H');
    d.Talon[1] = MakeCard('A', 'H');
    d.Phase = kPhaseTrickPlay;
    d.Declarer = d.Mover = d.Dealer = 'A';
    d.Contract = 5;
    d.Trump = 'S';
    host.Play.TrickLeader = 'B';
    host.Play.ChosenCard = d.Hands[1][0];
    host.Offer.ChatLine = "line";
    host.Offer.Speaker = host.Offer.Proposer = 'C';
    host.Offer.ProposalType = 1;
    host.Deal.Answer = 1;
  }
};

constexpr int32_t kToClient[] = {0, 1, 10, 11, 12, 14, 19, 20, 23, 24, 31, 35, 40, 42};
constexpr int32_t kToHost[] = {2, 6, 7, 8, 9, 10, 12, 35, 36, 40};

// The payload written again from a parsed message, for the kinds whose
// layout keeps every byte (texts go through the code page conversion).
bool Rewrite(const GameMessage& m, ByteWriter& w) {
  w.I32(m.Kind);
  if (const auto* b = std::get_if<DealBlock>(&m.Body)) {
    WriteDealBlock(w, *b, m.Kind != kMsgGameDealNoFlag);
  } else if (const auto* s = std::get_if<ScoreSheet>(&m.Body)) {
    WriteScoreSheet(w, *s);
  } else if (const auto* bal = std::get_if<Balances>(&m.Body)) {
    WriteBalances(w, *bal);
  } else if (const auto* d = std::get_if<DeclarerCardsMsg>(&m.Body)) {
    WriteDeclarerCards(w, d->Cards);
  } else {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Sides sides;
  if (size < 2) return 0;
  static constexpr char kFrom[4] = {kHostSeat, 'B', 'A', kNoSeat};
  const uint8_t mode = data[0];
  const bool atHost = mode & 4;
  const char from = kFrom[mode & 3];
  std::vector<uint8_t> message;
  if (mode & 8) {
    const int32_t kind = atHost ? kToHost[data[1] % std::size(kToHost)] : kToClient[data[1] % std::size(kToClient)];
    message = *BuildGameMessage(sides.host, kind, atHost ? kHostSeat : 'A');
    for (size_t i = 2; i + 1 < size; i += 2) message[data[i] * 3u % message.size()] = data[i + 1];
  } else {
    message.assign(data + 1, data + size);
  }
  GameContext& ctx = atHost ? sides.host : sides.client;
  const auto m = ReadGameMessage(ctx, from, message);
  if (!m) return 0;
  ByteWriter w;
  if (Rewrite(*m, w) && (w.Size() != message.size() || std::memcmp(w.Data().data(), message.data(), w.Size()) != 0))
    std::abort();
  {
    // And what the message does on a fresh table of that side: the
    // dispatch acts on it at once (the questions it queues are not run).
    GameContext table;
    table.Deal = ctx.Deal;
    table.Seats = ctx.Seats;
    table.Flags.GameReady = 1;
    table.Flags.GameRunning = 1;
    INetDispatchHost host;
    TNetDispatch dispatch(table, host);
    dispatch.SetRole(atHost);
    dispatch.Receive(from, message, "name");
  }
  if (const auto* b = std::get_if<DealBlock>(&m->Body)) {
    const TableSight sight{uint8_t(mode >> 4 & 1), uint8_t(mode >> 5 & 1), uint8_t(mode >> 6 & 1),
                           b->ClosedFirstLead,     uint8_t(mode >> 7),     b->WhistRound};
    for (char viewer : {'A', 'B'}) {
      TDealRecord masked, view;
      MaskDeal(b->Deal, sight, viewer, masked);
      MakeSeatView(masked, viewer, view);
    }
  }
  return 0;
}
