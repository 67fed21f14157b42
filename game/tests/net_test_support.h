// Shared pieces of the network message tests: a link that records what it
// is given, a dispatch host that counts what it is asked, a byte builder
// for expected messages, and one fixed table with a deal in the middle of
// its play.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "game/net_dispatch.h"
#include "game/net_kinds.h"
#include "game/net_sender.h"

namespace zolvane::test {

// Records every message with its target ('A', 'B' or 'S' for the host).
class RecordingLink : public IMessageLink {
 public:
  void SendToSeat(char seat, const std::vector<uint8_t>& m) override { sent.emplace_back(seat, m); }
  void SendToHost(const std::vector<uint8_t>& m) override { sent.emplace_back(kHostSeat, m); }
  std::vector<std::pair<char, std::vector<uint8_t>>> sent;
};

// Counts what the network dispatch asks of the program around it.
struct RecordingDispatchHost : INetDispatchHost {
  void WakeActions() override { ++wakes; }
  void HostGreeted() override { ++greetings; }
  void EndSession() override { ++sessionEnds; }
  void CloseProgram() override { ++closes; }
  int wakes = 0, greetings = 0, sessionEnds = 0, closes = 0;
};

// Expected bytes, item by item in the wire encodings.
struct Bytes {
  std::vector<uint8_t> v;
  Bytes& U8(uint8_t b) {
    v.push_back(b);
    return *this;
  }
  Bytes& I32(int32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
    return *this;
  }
  Bytes& Seat(char s) { return U8(static_cast<uint8_t>(s)); }
  Bytes& Card(char rank, char suit, uint32_t flags) {
    U8(static_cast<uint8_t>(rank)).U8(static_cast<uint8_t>(suit)).U8(0).U8(0);
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(flags >> (8 * i)));
    return *this;
  }
  Bytes& Raw(std::string_view s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& Text(std::string_view cp1251) { return I32(static_cast<int32_t>(cp1251.size())).Raw(cp1251); }
  Bytes& Record(const TDealRecord& d) {
    const auto* p = reinterpret_cast<const uint8_t*>(&d);
    v.insert(v.end(), p, p + sizeof d);
    return *this;
  }
};

inline void SetName(TPlayerRecord& rec, std::string_view utf8) {
  const std::string s = ToCp1251(utf8);
  rec.NameLen = static_cast<uint8_t>(s.size());
  std::memcpy(rec.Name, s.data(), s.size());
}

// A host whose seats A and B are remote players, in the fourth trick of six
// spades declared by A: B whists, C passes, closed play, B to move. A holds
// 7S 8S, B 9C 0C, C JD QD; the talon KH AH lies face down; A led KS.
inline void LayFixedTable(GameContext& ctx) {
  ctx.Flags.NetGame = 1;
  ctx.Seats.SeatKind[0] = ctx.Seats.SeatKind[1] = kSeatRemote;
  ctx.Seats.SeatCharacter[0] = 5;
  ctx.Seats.SeatCharacter[1] = 6;
  ctx.Seats.BidSignShown[0] = 1;
  ctx.Seats.BidSignShown[2] = 1;
  TDealRecord& d = ctx.Deal;
  ClearDeal(d);
  d.Hands[0][0] = MakeCard('7', 'S');
  d.Hands[0][3] = MakeCard('8', 'S', kCardPlayable);
  d.Hands[1][0] = MakeCard('9', 'C');
  d.Hands[1][1] = MakeCard('0', 'C');
  d.Hands[2][5] = MakeCard('J', 'D');
  d.Hands[2][6] = MakeCard('Q', 'D');
  d.Talon[0] = MakeCard('K', 'H');
  d.Talon[1] = MakeCard('A', 'H');
  d.TrickCards[0] = MakeCard('K', 'S', kCardDrawn);
  d.Phase = kPhaseTrickPlay;
  d.Declarer = 'A';
  d.Contract = 5;
  d.Trump = 'S';
  d.Roles[0] = kRoleDeclarer;
  d.Roles[1] = kRoleWhister;
  d.Roles[2] = kRolePasser;
  d.TrickNo = 4;
  SetSeatTricks(d, 'A', 7);
  SetSeatTricks(d, 'B', 2);
  SetSeatTricks(d, 'C', 1);
  d.Mover = 'B';
  d.MinBidLevel = 5;
  d.MinBidSuit = kSpades;
  d.Dealer = 'C';
  d.DealNo = 3;
  d.Bids[0] = {5, kSpades};
  d.Bids[1] = {kBidWhist, 0};
  d.Bids[2] = {kBidPass, 0};
  d.Voids[1][0] = 1;
  d.EngineCards[0] = MakeCard('8', 'S', kCardPlayable);  // the computer's scratch
  d.Answer = 5;
  d.AnswerSuit = kSpades;
  d.DealNoCopy = 3;
  d.PoolSize = 10;

  PlayState& p = ctx.Play;
  p.TrickLeader = 'A';
  p.PastOpeningLead = 1;
  p.WhistRound = 1;
  p.ChosenCard = MakeCard('9', 'C', kCardPlayable);
  p.TurnClockSeat = 'B';
  for (int i = 0; i < 32; ++i)
    p.DeclarerCards[i] = MakeCard(kRankOrder[i % 8], kSuitOrder[i / 8], i < 8 ? uint32_t{kCardHeld} : 0u);

  ctx.Offer.ProposalType = 2;
  ctx.Offer.Proposer = 'C';
  ctx.Offer.Speaker = 'A';
  ctx.Offer.ChatLine = "Привет";
  ctx.Waits.ModalAnswer = 6;

  SetName(ctx.Pool.SeatRecords[0], "Ann");
  SetName(ctx.Pool.SeatRecords[1], "Константинов");  // 12 letters
  SetName(ctx.Pool.SeatRecords[2], "Хозяин");
  ctx.Options.Options[1] = 1;
  ctx.Options.Options[8] = 1;
  ctx.Pool.PoolSize = 20;
  ctx.Pool.PoolSheet.Seats[0].Pulya = {0, 4, 6};
  ctx.Pool.PoolSheet.Seats[1].VistNext = {0, 8};
  ctx.Pool.PoolSheet.Seats[2].Gora = {0, -2};
  ctx.Pool.ChangedFlags[0][0] = 1;
  ctx.Pool.ChangedFlags[2][1] = 1;
  ctx.Pool.FinalScores[0] = 30;
  ctx.Pool.FinalScores[1] = -10;
  ctx.Pool.FinalScores[2] = -20;
  ctx.Pool.SettlementMatrix[0][1] = 11;
  ctx.Pool.SettlementMatrix[1][2] = -5;
  ctx.Pool.SettlementMatrix[2][0] = -25;
}

}  // namespace zolvane::test
