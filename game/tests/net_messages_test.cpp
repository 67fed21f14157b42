// Every game message byte for byte, from one fixed table: what the sender
// hands the link for each kind and target, the broadcasts, the round trip
// through the checked readers, and a table of malformed messages that the
// readers drop.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <set>

#include "game/net_readers.h"
#include "game/tests/net_test_support.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

using Sent = std::vector<std::pair<char, std::vector<uint8_t>>>;

// Builds a face-up card. The default flag marks it as held in a hand, and callers pass another
// flag to replace that one, not to add to it.
TCard Held(char rank, char suit, uint32_t flags = kCardHeld) { return MakeCard(rank, suit, flags); }
// A hidden card: rank and suit are zero, so the receiver learns that a card is there but not
// which. It differs from TCard{}, an empty slot, by its flags.
TCard Back(uint32_t flags = kCardHeld) { return MakeCard(0, 0, flags); }

// The fixed table as the player at host seat A sees it: A's cards at its C,
// B's at its A and C's at its B; hidden hands close up into the first slots.
TDealRecord ViewOfA() {
  // The receiver's own seat is always C in its view. For host seat A the letters turn as host A to
  // C, host B to A and host C to B, and arrays indexed by seat turn the same way, with index 0 for
  // A, 1 for B and 2 for C.
  TDealRecord v;
  ClearDeal(v);
  v.Hands[2][0] = Held('7', 'S');
  // The receiver's own cards keep their real slots, so the gap at slots 1 and 2 stays. Only the
  // hands it may not see are closed up, which keeps their gaps from giving anything away.
  v.Hands[2][3] = Held('8', 'S', kCardPlayable);
  v.Hands[0][0] = v.Hands[0][1] = Back();
  v.Hands[1][0] = v.Hands[1][1] = Back();
  v.Talon[0] = v.Talon[1] = Back();
  // Trick cards are indexed by the seat that played them, so host A's king sits at index 2 here
  // and at index 1 in the view for B.
  v.TrickCards[2] = Held('K', 'S', kCardDrawn);
  v.Phase = kPhaseTrickPlay;
  v.Declarer = 'C';
  v.Contract = 5;
  v.Trump = 'S';
  v.Roles[0] = kRoleWhister;
  v.Roles[1] = kRolePasser;
  v.Roles[2] = kRoleDeclarer;
  v.TrickNo = 4;
  v.Tricks[0] = 2;  // A: host B
  v.Tricks[1] = 7;  // C: host A
  v.Tricks[2] = 1;  // B: host C
  v.Mover = 'A';
  v.MinBidLevel = 5;
  v.MinBidSuit = kSpades;
  v.Dealer = 'B';
  v.DealNo = 3;
  v.Bids[0] = {kBidWhist, 0};
  v.Bids[1] = {kBidPass, 0};
  v.Bids[2] = {5, kSpades};
  v.Voids[1][0] = 1;  // not turned
  v.Answer = 5;
  v.AnswerSuit = kSpades;
  v.DealNoCopy = 3;
  v.PoolSize = 10;
  return v;
}

// The same for host seat B: B's cards at its C, C's at its A, A's at its B.
TDealRecord ViewOfB() {
  // Starting from A's view carries over whatever does not depend on the seat, such as phase,
  // contract and trump. A seat letter or seat-indexed value that differs for B has to be set again
  // below, or it would keep A's rotation.
  TDealRecord v = ViewOfA();
  // Empty every slot first. A's own 8S in slot 3 would otherwise remain in a hand that has cards
  // only in its first two slots.
  for (auto& hand : v.Hands)
    for (TCard& c : hand) c = TCard{};
  v.Hands[2][0] = Held('9', 'C');
  v.Hands[2][1] = Held('0', 'C');
  v.Hands[0][0] = v.Hands[0][1] = Back();
  v.Hands[1][0] = v.Hands[1][1] = Back();  // the playable 8S shows only as a back
  v.TrickCards[2] = TCard{};
  v.TrickCards[1] = Held('K', 'S', kCardDrawn);
  v.Declarer = 'B';
  v.Roles[0] = kRolePasser;
  v.Roles[1] = kRoleDeclarer;
  v.Roles[2] = kRoleWhister;
  v.Tricks[0] = 1;  // A: host C
  v.Tricks[1] = 2;  // C: host B
  v.Tricks[2] = 7;  // B: host A
  v.Mover = 'C';
  v.Dealer = 'A';
  v.Bids[0] = {kBidPass, 0};
  v.Bids[1] = {5, kSpades};
  v.Bids[2] = {kBidWhist, 0};
  return v;
}

// Lays out a deal view by hand: four bytes of kind, the record, the trick leader's seat, a zero
// flag, three sign bytes in the receiver's seat order and, except for the kind without the flag,
// the whist round byte.
Bytes DealMessage(int32_t kind, const TDealRecord& view, char leader, std::array<uint8_t, 3> signs) {
  Bytes b;
  b.I32(kind).Record(view).Seat(leader).U8(0).U8(signs[0]).U8(signs[1]).U8(signs[2]);
  // This last byte is the only difference in length between the kinds, 546 bytes against 545, so a
  // reader has to know the kind before it can check the size.
  if (kind != kMsgGameDealNoFlag) b.U8(1);
  return b;
}
// On the host the signs are 1 for A, 0 for B and 1 for C. Read in A's order of host B, C, A they
// become 0, 1, 1; in B's order of host C, A, B they become 1, 1, 0. The leader is host A in both,
// hence C here and B below.
Bytes DealToA(int32_t kind, const TDealRecord& v = ViewOfA()) { return DealMessage(kind, v, 'C', {0, 1, 1}); }
Bytes DealToB(int32_t kind, const TDealRecord& v = ViewOfB()) { return DealMessage(kind, v, 'B', {1, 1, 0}); }

Bytes Bare(int32_t kind) { return Bytes().I32(kind); }

// Text travels in code page 1251, one byte per Cyrillic letter, so "Привет" takes six bytes on the
// wire where UTF-8 would take twelve.
std::string Cp(std::string_view utf8) { return ToCp1251(utf8); }

// One case of the byte table: the kind and target given to the sender, and the messages that must
// reach the link, in order. setup changes the fixed table before sending and may be null. The
// read-back test replays the same rows, so a new row is checked in both directions.
struct GoldenRow {
  const char* name;
  int32_t kind;
  char target;
  std::function<void(GameContext&)> setup;
  std::vector<std::pair<char, Bytes>> expected;  // empty: nothing is sent
};

std::vector<GoldenRow> GoldenRows() {
  std::vector<GoldenRow> rows;
  auto to = [&rows](const char* name, int32_t kind, char target, std::vector<std::pair<char, Bytes>> e,
                    std::function<void(GameContext&)> setup = nullptr) {
    rows.push_back({name, kind, target, std::move(setup), std::move(e)});
  };
  // Deal views.
  to("DealToA", kMsgGameDeal, 'A', {{'A', DealToA(0)}});
  to("DealToB", kMsgGameDeal, 'B', {{'B', DealToB(0)}});
  to("QuietDealToA", kMsgGameDealQuiet, 'A', {{'A', DealToA(1)}});
  to("DealNoFlagToB", kMsgGameDealNoFlag, 'B', {{'B', DealToB(31)}});
  // Messages that turn cards face up go after a fresh quiet view.
  TDealRecord talonUp = ViewOfB();
  // Only the talon changes from backs to faces. The notice that follows is bare, so the cards
  // themselves can reach the receiver only through the view sent before it.
  talonUp.Talon[0] = Held('K', 'H');
  talonUp.Talon[1] = Held('A', 'H');
  to("TalonShownToB", kMsgTalonShown, 'B', {{'B', DealToB(1, talonUp)}, {'B', Bare(3)}});
  TDealRecord openToA = ViewOfA();
  openToA.Hands[0][0] = Held('9', 'C');
  openToA.Hands[0][1] = Held('0', 'C');
  // Once a hand is open its cards keep their real slots. The two backs at slots 0 and 1 have to be
  // cleared, because host C's cards lie at slots 5 and 6.
  openToA.Hands[1][0] = openToA.Hands[1][1] = TCard{};
  openToA.Hands[1][5] = Held('J', 'D');
  openToA.Hands[1][6] = Held('Q', 'D');
  to("OpenPlayToA", kMsgOpenPlayOn, 'A', {{'A', DealToA(1, openToA)}, {'A', Bare(21)}});
  TDealRecord declarerOpen = ViewOfB();
  declarerOpen.Hands[1][0] = Held('7', 'S');
  // The same holds for the declarer's hand: 7S stays in slot 0, the back in slot 1 goes, and 8S
  // appears in slot 3 with its playable flag, just as host A sees it.
  declarerOpen.Hands[1][1] = TCard{};
  declarerOpen.Hands[1][3] = Held('8', 'S', kCardPlayable);
  to("DeclarerHandToB", kMsgOpenDeclarerHand, 'B', {{'B', DealToB(1, declarerOpen)}, {'B', Bare(33)}});
  // Bare notices and questions.
  for (int32_t k : {2, 4, 5, 6, 7, 8, 9, 13, 30, 34, 41, 43, 44, 46, 100, 101})
    rows.push_back({"Bare", k, 'A', nullptr, {{'A', Bare(k)}}});
  // The kind is written low byte first, so 0xFF000009 becomes 9, 0, 0, 0xFF and shares its first
  // byte with the ordinary kind 9. Only the top byte tells the two apart.
  to("LobbyStartBare", static_cast<int32_t>(0xFF000009u), 'B', {{'B', Bytes().U8(9).U8(0).U8(0).U8(0xFF)}});
  // Seats in the receiver's view.
  to("AskCardToA", kMsgAskCard, 'A', {{'A', Bare(10).Seat('A').Seat('C')}});
  to("AskCardToB", kMsgAskCard, 'B', {{'B', Bare(10).Seat('C').Seat('B')}});
  to("CardPlayedToA", kMsgCardPlayed, 'A', {{'A', Bare(23).Seat('A').Card('9', 'C', kCardPlayable)}});
  to("BidSignToB", kMsgBidSign, 'B', {{'B', Bare(24).Seat('C')}});
  to("TurnClockToA", kMsgTurnClock, 'A', {{'A', Bare(42).Seat('A')}});
  // With no seat on the clock the letter is '!', which passes through the rotation unchanged.
  to("NoTurnClockToB", kMsgTurnClock, 'B', {{'B', Bare(42).Seat('!')}},
     [](GameContext& c) { c.Play.TurnClockSeat = kNoSeat; });
  to("ProposalToA", kMsgProposal, 'A', {{'A', Bare(35).I32(2).Seat('B')}});
  to("ChatToA", kMsgChatMessage, 'A', {{'A', Bare(40).Seat('C').Text(Cp("Привет"))}});
  // A speech line leaves as chat kind 40, so the receiver has a single kind to handle. The speaker
  // is host A, which is B to this receiver.
  to("SpeechToBAsChat", kMsgSpeechLine, 'B', {{'B', Bare(40).Seat('B').Text(Cp("Привет"))}});
  // An empty line is still sent, as a zero length with no bytes after it.
  to("EmptySpeech", kMsgSpeechLine, 'A', {{'A', Bare(40).Seat('C').I32(0)}},
     [](GameContext& c) { c.Offer.ChatLine.clear(); });
  to("TextLineToB", kMsgTextLine, 'B', {{'B', Bare(12).Text(Cp("Привет"))}});
  // The score sheet: for A, its A is host B, its B host C, its C host A.
  // clang-format off
  to("ScoreSheetToA", kMsgScoreSheet, 'A',
     {{'A', Bare(11)
                .I32(1).I32(0).I32(1).I32(0).I32(2).I32(0).I32(8).I32(1).I32(0).U8(0).U8(0).U8(0).U8(0)
                .I32(2).I32(0).I32(-2).I32(1).I32(0).I32(1).I32(0).I32(1).I32(0).U8(0).U8(1).U8(0).U8(0)
                .I32(1).I32(0).I32(3).I32(0).I32(4).I32(6).I32(1).I32(0).I32(1).I32(0).U8(1).U8(0).U8(0).U8(0)}});
  // A reset sheet still holds one zero in each of its four lists per seat. A seat takes four pairs
  // of count and value plus four flag bytes, 36 bytes, so the message is 4 + 3 * 36 = 112.
  Bytes fresh = Bare(11);
  for (int s = 0; s < 3; ++s) fresh.I32(1).I32(0).I32(1).I32(0).I32(1).I32(0).I32(1).I32(0).U8(0).U8(0).U8(0).U8(0);
  to("FreshScoreSheet", kMsgScoreSheet, 'B', {{'B', fresh}}, [](GameContext& c) {
    c.Pool.ResetSheet();
  });
  // Names cut to ten bytes and padded with zeros; host C is a local seat.
  const std::string konst = Cp("Константинов").substr(0, 10);
  const std::string host = Cp("Хозяин");
  // The three names follow the receiver's order A, B, C. The pairs of bytes after them describe
  // only its A and B, not its own seat: 2, 1 here are host B and C, while 1, 2 in the next row are
  // host C and A.
  to("SeatInfoToA", kMsgSeatInfo, 'A',
     {{'A', Bare(14).Raw(konst).Raw(host).Raw(std::string(4, '\0')).Raw("Ann").Raw(std::string(7, '\0'))
                .U8(2).U8(1).U8(6).U8(5).U8(1).U8(1)
                .U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(20)}});
  to("SeatInfoToB", kMsgSeatInfo, 'B',
     {{'B', Bare(14).Raw(host).Raw(std::string(4, '\0')).Raw("Ann").Raw(std::string(7, '\0')).Raw(konst)
                .U8(1).U8(2).U8(5).U8(5).U8(1).U8(1)
                .U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(1).I32(20)}});
  // clang-format on
  Bytes cards = Bare(19);
  // All 32 cards go out in a fixed order, suit by suit with eight ranks in each, and the held flag
  // marks the declarer's. The first suit is held here. The reader insists on this order, as the
  // malformed row with a changed first rank shows.
  for (int i = 0; i < 32; ++i) cards.Card(kRankOrder[i % 8], kSuitOrder[i / 8], i < 8 ? uint32_t{kCardHeld} : 0u);
  to("DeclarerCards", kMsgDeclarerCardsSync, 'A', {{'A', cards}});
  // Two groups of three, each turned to the receiver's order. Host A, B, C hold 30, -10, -20 in
  // the first group and 11, -5, -25 in the second, so A reads them as B, C, A and B reads them as
  // C, A, B.
  to("BalancesToA", kMsgBalances, 'A', {{'A', Bare(20).I32(-10).I32(-20).I32(30).I32(-5).I32(-25).I32(11)}});
  to("BalancesToB", kMsgBalances, 'B', {{'B', Bare(20).I32(-20).I32(30).I32(-10).I32(-25).I32(11).I32(-5)}});
  // A client's messages to the host, in the client's own view.
  to("BidReply", kMsgAskBid, 'S', {{'S', Bare(2).I32(5).I32(kSpades)}});
  to("ContractReply", kMsgAskContract, 'S', {{'S', Bare(7).I32(5).I32(kSpades)}});
  to("WhistReply", kMsgAskWhist, 'S', {{'S', Bare(8).I32(kBidPass).I32(0)}});
  // The fixed table's answer of 5 is a bid level. An answer about open play has a smaller range,
  // and the reader already refuses 3, so this row sets its own value to survive the read-back
  // test.
  to("OpenReply", kMsgAskOpenPlay, 'S', {{'S', Bare(9).I32(2)}}, [](GameContext& c) { c.Deal.Answer = 2; });
  to("DiscardReply", kMsgAskDiscard, 'S', {{'S', Bare(6).Card('9', 'C', kCardPlayable)}});
  to("CardReply", kMsgAskCard, 'S', {{'S', Bare(10).Card('9', 'C', kCardPlayable)}});
  // An offer to the host names no seat. The host fills in the proposer from the seat the message
  // came from, and a chat line to the host works the same way.
  to("OfferToHost", kMsgProposal, 'S', {{'S', Bare(35).I32(2)}});
  to("OfferAnswer", kMsgProposalAnswer, 'S', {{'S', Bare(36).I32(6)}});
  to("ChatToHost", kMsgChatMessage, 'S', {{'S', Bare(40).Text(Cp("Привет"))}});
  for (int32_t k : {5, 16, 21, 22, 30, 41, 51}) rows.push_back({"BareToHost", k, 'S', nullptr, {{'S', Bare(k)}}});
  // What goes nowhere: kinds never sent, kinds of the other direction, no player.
  for (int32_t k : {15, 17, 18, 25, 45, 16, 22, 36, 51, 26}) rows.push_back({"NotToClient", k, 'A', nullptr, {}});
  for (int32_t k : {0, 3, 11, 19, 23, 100}) rows.push_back({"NotToHost", k, 'S', nullptr, {}});
  to("NotToSeatC", kMsgGameDeal, 'C', {});
  return rows;
}

// Found by the test library through argument lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const GoldenRow& row, std::ostream* os) { *os << row.name << " kind " << row.kind; }

class Golden : public testing::TestWithParam<GoldenRow> {};

TEST_P(Golden, BytesOnTheWire) {
  const GoldenRow& row = GetParam();
  GameContext ctx;
  LayFixedTable(ctx);
  // setup has to run after the table is laid, or LayFixedTable could overwrite its change.
  if (row.setup) row.setup(ctx);
  RecordingLink link;
  TGameMessageSender sender(ctx, link);
  sender.SendGameMessage(row.kind, row.target);
  Sent expected;
  for (const auto& [target, bytes] : row.expected) expected.emplace_back(target, bytes.v);
  // A mismatch in count stops the test here, since the loop below indexes both lists by the
  // expected length.
  ASSERT_EQ(link.sent.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(link.sent[i].first, expected[i].first) << "message " << i;
    EXPECT_EQ(link.sent[i].second, expected[i].second) << "message " << i;
  }
}

// Test names must be unique, and many rows are called "Bare", so the kind and the row index are
// added. The mask turns the lobby kind 0xFF000009 into a plain 9, and the index still keeps it
// apart.
std::string GoldenName(const testing::TestParamInfo<GoldenRow>& info) {
  return std::string(info.param.name) + "_" + std::to_string(static_cast<uint32_t>(info.param.kind) & 0xFF) + "_" +
         std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Golden, testing::ValuesIn(GoldenRows()), GoldenName);

TEST(WireSizes, FixedPayloadsAndAFreshSheet) {
  GameContext ctx;
  LayFixedTable(ctx);
  // 546 is 4 for the kind, 536 for the record, and 6 for the leader, the flag, the three signs and
  // the whist round. Seat information is 4 + 30 for names + 6 + 9 + 4 = 53.
  EXPECT_EQ(BuildGameMessage(ctx, kMsgGameDeal, 'A')->size(), 546u);
  EXPECT_EQ(BuildGameMessage(ctx, kMsgGameDealNoFlag, 'A')->size(), 545u);
  EXPECT_EQ(BuildGameMessage(ctx, kMsgSeatInfo, 'A')->size(), 53u);
  EXPECT_EQ(BuildGameMessage(ctx, kMsgBalances, 'A')->size(), 28u);
  ctx.Pool.ResetSheet();
  EXPECT_EQ(BuildGameMessage(ctx, kMsgScoreSheet, 'A')->size(), 112u);
}

// Who a broadcast reaches: A first, then B, each a remote seat; a client
// passes on only speech and the kinds from 101 up.
TEST(Broadcast, ReachesTheRemoteSeatsInOrder) {
  // The targets are listed in the order the link must see them, and an empty list means that
  // nothing may be sent.
  struct Row {
    const char* name;
    uint8_t netGame, client;
    uint8_t kindA, kindB;
    int32_t kind;
    std::vector<char> targets;
  } rows[] = {
      {"both remote", 1, 0, kSeatRemote, kSeatRemote, kMsgGameDeal, {'A', 'B'}},
      {"A a computer", 1, 0, kSeatComputer, kSeatRemote, kMsgGameDeal, {'B'}},
      {"single play", 0, 0, kSeatRemote, kSeatRemote, kMsgGameDeal, {}},
      {"deal from a client", 1, 1, kSeatRemote, kSeatRemote, kMsgGameDeal, {}},
      {"sign from a client", 1, 1, kSeatRemote, kSeatRemote, kMsgBidSign, {}},
      {"speech from a client", 1, 1, kSeatRemote, kSeatComputer, kMsgSpeechLine, {'A'}},
      {"101 from a client", 1, 1, kSeatRemote, kSeatRemote, kMsgProposalDone, {'A', 'B'}},
      {"lobby start from a client", 1, 1, kSeatRemote, kSeatRemote, static_cast<int32_t>(0xFF000009u), {'A', 'B'}},
  };
  // As an int32_t the lobby start kind is negative, so the rule for kinds from 101 up covers it
  // only when the kind is read as unsigned.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GameContext ctx;
    LayFixedTable(ctx);
    ctx.Flags.NetGame = r.netGame;
    ctx.Flags.IsNetClient = r.client;
    // Client and host flags are kept opposite, so that no row describes a machine that is both or
    // neither.
    ctx.Flags.IsGameHost = !r.client;
    ctx.Seats.SeatKind[0] = r.kindA;
    ctx.Seats.SeatKind[1] = r.kindB;
    RecordingLink link;
    TGameMessageSender sender(ctx, link);
    sender.BroadcastGameMessage(r.kind);
    std::vector<char> targets;
    for (const auto& [t, m] : link.sent) {
      targets.push_back(t);
      ASSERT_GE(m.size(), 4u);
      // Only the low byte is compared, which gives 9 for the lobby kind. Speech is the exception
      // because it travels as chat.
      EXPECT_EQ(m[0], static_cast<uint8_t>(r.kind == kMsgSpeechLine ? kMsgChatMessage : r.kind));
    }
    EXPECT_EQ(targets, r.targets);
  }
}

// Host C speaks, so A must hear its B and B must hear its A. One shared buffer for both receivers
// would give one of them the wrong speaker.
TEST(Broadcast, SpeechReachesEachSeatOnceInItsView) {
  GameContext ctx;
  LayFixedTable(ctx);
  ctx.Offer.Speaker = 'C';
  RecordingLink link;
  TGameMessageSender sender(ctx, link);
  sender.BroadcastGameMessage(kMsgSpeechLine);
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[0].second, Bare(40).Seat('B').Text(Cp("Привет")).v);
  EXPECT_EQ(link.sent[1].second, Bare(40).Seat('A').Text(Cp("Привет")).v);
}

TEST(Broadcast, CodeToHostIsBare) {
  GameContext ctx;
  // The table is left unlaid on purpose of the check: a bare code takes nothing from the context
  // but its kind.
  RecordingLink link;
  TGameMessageSender sender(ctx, link);
  sender.SendCodeToHost(kMsgTyping);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0], (std::pair<char, std::vector<uint8_t>>{'S', Bare(41).v}));
}

// ---- Reading back ----

// Both sides of the fixed table: the host, and a client that takes the
// host's messages. Every line of the diagnostic log is kept.
struct Sides {
  GameContext host, client;
  std::vector<std::string> log;
  Sides() {
    LayFixedTable(host);
    LayFixedTable(client);
    client.Flags.IsNetClient = 1;
    client.Flags.IsGameHost = 0;
    // The callbacks hold a pointer to this object. A copied or moved Sides would keep logging into
    // the original, so each test makes its own and leaves it in place.
    for (GameContext* c : {&host, &client}) c->Diagnostic = [this](std::string_view l) { log.emplace_back(l); };
  }
};

// Every message the sender builds is read back whole by its receiver.
TEST(ReadBack, EverySentMessageIsTakenAsSent) {
  for (const GoldenRow& row : GoldenRows()) {
    // Rows that send nothing have nothing to read. Kinds with 0xFF in the top byte are skipped
    // because this reader drops them, which the malformed table checks.
    if (row.expected.empty() || (static_cast<uint32_t>(row.kind) >> 24) == 0xFF) continue;
    SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.kind));
    Sides s;
    if (row.setup) row.setup(s.host);
    for (const auto& [target, bytes] : row.expected) {
      const bool toHost = target == kHostSeat;
      // A reply comes from the player at seat B.
      auto m = ReadGameMessage(toHost ? s.host : s.client, toHost ? 'B' : kHostSeat, bytes.v);
      ASSERT_TRUE(m.has_value()) << (s.log.empty() ? "" : s.log.back());
      // Each message is compared with its own first byte, not with the row's kind, since a row
      // such as the shown talon sends a quiet view of kind 1 before its notice of kind 3.
      EXPECT_EQ(m->Kind, row.kind == kMsgSpeechLine ? kMsgChatMessage : bytes.v[0]);
    }
    EXPECT_TRUE(s.log.empty());
  }
}

TEST(ReadBack, FieldsComeBackInTheReceiversLetters) {
  Sides s;
  // Builds from the host's table for either direction and reads on the side that would receive it,
  // with A as the sender of replies. It uses EXPECT because the fatal ASSERT forms need a function
  // that returns void; after a failure the empty body makes the std::get at the caller fail as
  // well.
  auto read = [&](int32_t kind, char target) {
    auto bytes = BuildGameMessage(s.host, kind, target);
    EXPECT_TRUE(bytes.has_value());
    const bool toHost = target == kHostSeat;
    auto m = ReadGameMessage(toHost ? s.host : s.client, toHost ? 'A' : kHostSeat, *bytes);
    EXPECT_TRUE(m.has_value());
    return m ? m->Body : GameMessageBody{};
  };
  const auto deal = std::get<DealBlock>(read(kMsgGameDeal, 'A'));
  const TDealRecord expected = ViewOfA();
  // Comparing the whole record catches a byte lost or moved anywhere in it, without a list of
  // fields here that would have to grow with the record.
  EXPECT_EQ(std::memcmp(&deal.Deal, &expected, sizeof expected), 0);
  EXPECT_EQ(deal.TrickLeader, 'C');
  EXPECT_EQ(deal.WhistRound, 1);
  // The table's whist round is 1, but this kind does not carry it, so the reader reports 0.
  EXPECT_EQ(std::get<DealBlock>(read(kMsgGameDealNoFlag, 'B')).WhistRound, 0);

  const auto sheet = std::get<ScoreSheet>(read(kMsgScoreSheet, 'A'));
  EXPECT_EQ(sheet.Sheet.Seats[2].Pulya, (T1DArray{0, 4, 6}));  // host A is its C
  EXPECT_EQ(sheet.ChangedFlags[1][1], 1);                      // host C is its B
  const auto info = std::get<SeatInfo>(read(kMsgSeatInfo, 'B'));
  // Names stay in code page 1251 after reading, while the chat text checked below comes back as
  // UTF-8.
  EXPECT_EQ(info.Names[0], ToCp1251("Хозяин"));
  EXPECT_EQ(info.Names[1], "Ann");
  EXPECT_EQ(info.PoolSize, 20);
  EXPECT_EQ(std::get<ChatMsg>(read(kMsgSpeechLine, 'A')).Text, "Привет");
  EXPECT_EQ(std::get<ChatMsg>(read(kMsgChatMessage, 'A')).Speaker, 'C');
  // On the host an offer and a chat line belong to the sender's seat.
  EXPECT_EQ(std::get<ProposalMsg>(read(kMsgProposal, 'S')).Proposer, 'A');
  EXPECT_EQ(std::get<ChatMsg>(read(kMsgChatMessage, 'S')).Speaker, 'A');
  EXPECT_EQ(std::get<CardReply>(read(kMsgAskCard, 'S')).Card.Rank, '9');
}

// ---- Malformed messages ----

struct Bad {
  std::string name;
  bool toHost;
  char from;
  std::vector<uint8_t> bytes;
};

// Gives a valid message for the rows to damage. The result is dereferenced unchecked, so the kind
// must be one that the sender builds for that target.
std::vector<uint8_t> Built(int32_t kind, char target, std::function<void(GameContext&)> setup = nullptr) {
  GameContext ctx;
  LayFixedTable(ctx);
  // The table's 5 is out of range for an open-play answer. With 1 in its place the message is
  // valid, and a row based on it fails only for the damage it adds.
  ctx.Deal.Answer = kind == kMsgAskOpenPlay && target == kHostSeat ? 1 : ctx.Deal.Answer;
  if (setup) setup(ctx);
  return *BuildGameMessage(ctx, kind, target);
}

// Overwrites bytes in place and keeps the length, so the size check still passes and the reader
// has to reject the value itself. The new bytes must fit inside the message.
std::vector<uint8_t> With(std::vector<uint8_t> m, size_t at, std::initializer_list<uint8_t> b) {
  std::copy(b.begin(), b.end(), m.begin() + static_cast<std::ptrdiff_t>(at));
  return m;
}
// Writes the value low byte first, as on the wire: 251 becomes 251, 0, 0, 0.
std::vector<uint8_t> WithI32(std::vector<uint8_t> m, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return With(std::move(m), at, {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
}

constexpr size_t kDeal = 4;  // the record starts after the kind

std::vector<Bad> BadRows() {
  std::vector<Bad> rows;
  // Short and long for every kind that travels, both ways.
  const std::set<int32_t> toClient = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,  19, 20,
                                      21, 23, 24, 30, 31, 33, 34, 35, 40, 41, 42, 43, 44, 46, 100, 101};
  const std::set<int32_t> toHost = {2, 5, 6, 7, 8, 9, 10, 12, 16, 21, 22, 30, 35, 36, 40, 41, 51};
  for (auto [set, host] : {std::pair{&toClient, false}, std::pair{&toHost, true}}) {
    for (int32_t k : *set) {
      const auto m = Built(k, host ? kHostSeat : 'A');
      const char from = host ? 'A' : kHostSeat;
      const std::string side = host ? "ToHost" : "ToClient";
      // For a bare kind this leaves three bytes, so not even the kind is complete. For the others
      // the last field is cut.
      rows.push_back({side + "Short" + std::to_string(k), host, from, {m.begin(), m.end() - 1}});
      auto longer = m;
      // One spare zero must be refused too: the reader has to use up the message exactly, not just
      // find enough bytes.
      longer.push_back(0);
      rows.push_back({side + "Long" + std::to_string(k), host, from, longer});
    }
  }
  // A zero sender stands for the usual one, seat A toward the host and the host toward a client.
  // Rows about wrong senders pass their own.
  auto add = [&rows](std::string name, bool host, std::vector<uint8_t> m, char from = 0) {
    rows.push_back({std::move(name), host, from ? from : (host ? 'A' : kHostSeat), std::move(m)});
  };
  // Offsets in this message: the record fills 4 to 539, the leader is at 540, the flag at 541, the
  // signs at 542 to 544 and the whist round at 545.
  const auto deal = Built(0, 'A');
  // Seats out of range.
  add("AskCardSeat", false, With(Built(10, 'A'), 4, {'D'}));
  // The '!' that a turn clock may carry is refused where a real seat is needed.
  add("AskCardNoSeat", false, With(Built(10, 'A'), 5, {'!'}));
  add("CardPlayedSeat", false, With(Built(23, 'A'), 4, {'P'}));
  add("BidSignNone", false, With(Built(24, 'A'), 4, {'!'}));
  add("TurnClockSeat", false, With(Built(42, 'A'), 4, {'D'}));
  add("ProposalSeat", false, With(Built(35, 'A'), 8, {'Z'}));
  add("ChatSeat", false, With(Built(40, 'A'), 4, {0}));
  add("DealTrickLeader", false, With(deal, 540, {'X'}));
  add("DealDeclarer", false, With(deal, kDeal + 0x164, {'Q'}));
  add("DealDealer", false, With(deal, kDeal + 0x18C, {'S'}));
  // Card codes out of range.
  add("CardPlayedRank", false, With(Built(23, 'A'), 5, {'X'}));
  add("CardPlayedNoSuit", false, With(Built(23, 'A'), 6, {0}));
  add("CardPlayedFlags", false, With(Built(23, 'A'), 9, {8}));
  // A hand takes 96 bytes, twelve cards of eight, so this is the first card of the receiver's own
  // hand. Within a card the rank is at 0, the suit at 1 and the flags at 4.
  add("DealHandRank", false, With(deal, kDeal + 2 * 96, {'1'}));
  // Rank and suit must be both set or both zero; here a hidden card is given a suit but no rank.
  add("DealHandSuitOnly", false, With(deal, kDeal + 1, {'S'}));
  add("DealTalonFlags", false, With(deal, kDeal + 0x120 + 4, {0x10}));
  add("DealEngineCard", false, With(deal, kDeal + 0x1B8, {'Z', 'S'}));
  add("DeclarerCardsOrder", false, With(Built(19, 'A'), 4, {'8'}));
  add("DeclarerCardsFlags", false, With(Built(19, 'A'), 8, {7}));
  add("DiscardRank", true, With(Built(6, kHostSeat), 4, {'1'}));
  add("CardReplySuit", true, With(Built(10, kHostSeat), 5, {'N'}));
  // Codes and counts out of range.
  add("DealPhase", false, WithI32(deal, kDeal + 0x160, 6));
  add("DealContract", false, WithI32(deal, kDeal + 0x168, 10));
  add("DealTrump", false, With(deal, kDeal + 0x16C, {'X'}));
  add("DealRole", false, WithI32(deal, kDeal + 0x170, 6));
  add("DealTrickNo", false, WithI32(deal, kDeal + 0x17C, 11));
  // Each count could be right alone, but 8 + 2 + 1 makes 11 tricks, one more than a deal has.
  add("DealTricksSum", false, With(deal, kDeal + 0x180, {8, 2, 1}));
  add("DealMinBid", false, WithI32(deal, kDeal + 0x184, 10));
  add("DealBidCode", false, WithI32(deal, kDeal + 0x194, 1));
  add("DealBidSuit", false, WithI32(deal, kDeal + 0x198, 6));
  add("DealVoid", false, With(deal, kDeal + 0x1AC, {2}));
  add("DealFlag", false, With(deal, 541, {2}));
  add("DealSign", false, With(deal, 543, {2}));
  add("DealWhistRound", false, With(deal, 545, {2}));
  // The first list's count is at 4. A list holds at least one entry, as even a fresh sheet does,
  // so zero is refused.
  add("SheetEmptyList", false, WithI32(Built(11, 'A'), 4, 0));
  // At four bytes an entry this count would wrap in 32 bits, so it has to be refused before it is
  // used to size or read anything.
  add("SheetHugeList", false, WithI32(Built(11, 'A'), 4, 0x7FFFFFFF));
  add("SheetNegativeList", false, WithI32(Built(11, 'A'), 4, -1));
  add("SheetValue", false, WithI32(Built(11, 'A'), 8, 2'000'000'000));
  // Seat A's lists hold 1, 1, 2 and 1 entries, so four counts and five values take nine words of
  // four bytes, and the first flag lies at 4 + 36 = 40.
  add("SheetFlag", false, With(Built(11, 'A'), 4 + 4 * 8 + 1 * 4, {2}));
  add("SeatInfoKind", false, With(Built(14, 'A'), 34, {3}));
  add("SeatInfoCharacter", false, With(Built(14, 'A'), 36, {8}));
  add("SeatInfoPresent", false, With(Built(14, 'A'), 38, {3}));
  add("SeatInfoOption", false, With(Built(14, 'A'), 40, {2}));
  add("SeatInfoPoolSize", false, WithI32(Built(14, 'A'), 49, 0));
  add("SeatInfoBigPool", false, WithI32(Built(14, 'A'), 49, 251));
  // This falls in the padding of the second name, which has six letters and then zeros. Nothing
  // may follow the first zero.
  add("SeatInfoPadding", false, With(Built(14, 'A'), 4 + 10 + 8, {'x'}));
  add("SeatInfoControl", false, With(Built(14, 'A'), 4 + 20, {'\n'}));
  add("BalancesValue", false, WithI32(Built(20, 'A'), 16, -2'000'000'000));
  add("TextNegative", false, WithI32(Built(12, 'A'), 4, -1));
  // Six bytes of text follow, so a length of 7 reaches one past the end.
  add("TextLonger", false, WithI32(Built(12, 'A'), 4, 7));
  add("TextControl", false, With(Built(12, 'A'), 8, {0x07}));
  // The length matches the bytes that follow, so only the limit on text size can reject this
  // message.
  std::vector<uint8_t> huge = Bare(12).I32(1025).v;
  huge.resize(huge.size() + 1025, 'a');
  add("TextTooLong", false, huge);
  add("ProposalType", false, WithI32(Built(35, 'A'), 4, 1000));
  add("OfferType", true, WithI32(Built(35, kHostSeat), 4, 3));
  add("BidCode", true, WithI32(Built(2, kHostSeat), 4, 13));
  // Level 5 is a game bid and needs a suit, so a zero suit is refused even though a pass carries
  // one.
  add("BidGameWithoutSuit", true, WithI32(Built(2, kHostSeat), 8, 0));
  add("BidSuit", true, WithI32(Built(2, kHostSeat), 8, 6));
  add("ContractLevel", true, WithI32(Built(7, kHostSeat), 4, 10));
  add("ContractSuit", true, WithI32(Built(7, kHostSeat), 8, 0));
  add("WhistCode", true, WithI32(Built(8, kHostSeat), 4, 5));
  add("OpenAnswer", true, WithI32(Built(9, kHostSeat), 4, 3));
  add("OfferAnswer", true, WithI32(Built(36, kHostSeat), 4, 5));
  add("ChatControl", true, With(Built(40, kHostSeat), 8, {0x1B}));
  // Senders and directions.
  add("DealFromAnotherClient", false, deal, 'B');
  add("HostHelloFromAnotherClient", false, Bare(13).v, '!');
  add("StartAckAtAClient", false, Bare(16).v);
  add("HostKindFromAClient", true, deal);
  add("SheetFromAClient", true, Built(11, 'A'));
  add("ReplyFromNoSeat", true, Built(2, kHostSeat), '!');
  add("ReplyFromSeatC", true, Built(2, kHostSeat), 'C');
  add("QuestionKindAtTheHost", true, Bare(3).v);
  // Kinds that never travel.
  for (int32_t k : {15, 17, 18, 25, 45, 50, 26, 99}) {
    add("NeverSentToClient" + std::to_string(k), false, Bare(k).v);
    add("NeverSentToHost" + std::to_string(k), true, Bare(k).v);
  }
  // The sender may send this kind, but it does not belong to the game messages this reader takes.
  add("LobbyKind", false, Bare(static_cast<int32_t>(0xFF000009u)).v);
  // With fewer than four bytes there is no kind to read, yet the drop must still be logged in the
  // usual form.
  add("Empty", false, {});
  add("ThreeBytes", true, {2, 0, 0});
  return rows;
}

void PrintTo(const Bad& row, std::ostream* os) { *os << row.name; }

class Malformed : public testing::TestWithParam<Bad> {};

TEST_P(Malformed, IsDroppedWithOneLogLine) {
  const Bad& row = GetParam();
  Sides s;
  EXPECT_FALSE(ReadGameMessage(row.toHost ? s.host : s.client, row.from, row.bytes).has_value());
  // Exactly one line: a silent drop fails, and so does a reader that reports the same message
  // twice.
  ASSERT_EQ(s.log.size(), 1u);
  EXPECT_EQ(s.log[0].rfind("Game message dropped: kind ", 0), 0u) << s.log[0];
}

INSTANTIATE_TEST_SUITE_P(Kinds, Malformed, testing::ValuesIn(BadRows()),
                         [](const testing::TestParamInfo<Bad>& info) { return info.param.name; });

// The same bytes are taken from A and refused from B, so the seat's kind in the reading side's own
// table decides, not anything in the message.
TEST(ReplySender, MustHoldARemoteSeat) {
  Sides s;
  s.host.Seats.SeatKind[1] = kSeatComputer;
  EXPECT_TRUE(ReadGameMessage(s.host, 'A', Built(2, kHostSeat)).has_value());
  EXPECT_FALSE(ReadGameMessage(s.host, 'B', Built(2, kHostSeat)).has_value());
}

}  // namespace
