// The network dispatch: what each arriving message does on the host and on
// a client. The host's answers come in as bytes, as from the network; a
// client's questions wait for the timer and are answered from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "game/net_dispatch.h"
#include "game/net_readers.h"
#include "game/pool_driver.h"
#include "game/proposals.h"
#include "game/steps.h"
#include "game/tests/flow_fakes.h"
#include "game/tests/net_test_support.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

using Msg = std::vector<uint8_t>;

Msg Ints(std::initializer_list<int32_t> values) {
  Bytes b;
  for (int32_t v : values) b.I32(v);
  return b.v;
}
Msg CardMsg(int32_t kind, std::string_view rs) { return Bytes().I32(kind).Card(rs[0], rs[1], kCardPlayable).v; }
TCard CardOf(std::string_view rs) { return MakeCard(rs[0], rs[1]); }

class NoticeTable : public RecordingTable {
 public:
  int32_t ShowMessageForm(int32_t size, uint32_t buttons, std::string_view text, std::string_view title,
                          bool overCurrent) override {
    if (buttons != kFormOk) return RecordingTable::ShowMessageForm(size, buttons, text, title, overCurrent);
    notices.emplace_back(title);
    if (onNotice) onNotice();
    return kAnswerOk;
  }
  std::vector<std::string> notices;
  std::function<void()> onNotice;  // as the notice waits for its player
};

int32_t KindOf(const Msg& m) {
  return m.size() < 4 ? -1 : static_cast<int32_t>(m[0] | m[1] << 8 | m[2] << 16 | m[3] << 24);
}

// One machine of a network game with the doubles of flow_fakes.h; every
// message it sends is recorded.
struct NetSide {
  Table t;
  NoticeTable ui;
  RecordingLink link;
  TGameMessageSender sender{t.ctx, link};
  RecordingDispatchHost host;
  TNetDispatch dispatch{t.ctx, host};
  std::vector<std::string> log;

  explicit NetSide(bool isHost) {
    t.ctx.Table = &ui;
    t.ctx.Net = &sender;
    t.ctx.Diagnostic = [this](std::string_view l) { log.emplace_back(l); };
    dispatch.SetRole(isHost);
    t.ctx.Seats.SeatKind[0] = t.ctx.Seats.SeatKind[1] = kSeatRemote;
    t.ctx.Flags.GameReady = 1;
  }
  GameContext& ctx() { return t.ctx; }
  void From(char seat, const Msg& m, std::string_view name = {}) { dispatch.Receive(seat, m, name); }
  // The messages of a kind sent to a target ('A', 'B', 'S').
  std::vector<Msg> SentTo(char target, int32_t kind) const {
    std::vector<Msg> out;
    for (const auto& [to, m] : link.sent)
      if (to == target && KindOf(m) == kind) out.push_back(m);
    return out;
  }
  std::vector<int32_t> KindsTo(char target) const {
    std::vector<int32_t> out;
    for (const auto& [to, m] : link.sent)
      if (to == target) out.push_back(KindOf(m));
    return out;
  }
};

// ---- The host: answers that do not answer the question -----------------------

// A question put to seat A by the real step, and its right answer.
struct Question {
  const char* name;
  int32_t kind;
  void (*run)(GameContext&);
  std::vector<std::pair<char, Msg>> (*right)();
  bool (*took)(const GameContext&);
};

void SetHand(GameContext& ctx, char seat, std::string_view cards) {
  TCard* hand = ctx.Deal.Hands[SeatIndex(seat)];
  for (int i = 0; i < 12; ++i) hand[i] = TCard{};
  for (size_t p = 0, i = 0; p < cards.size(); p += 3) hand[i++] = MakeCard(cards[p], cards[p + 1]);
}

void RunBid(GameContext& c) {
  c.Deal.Phase = kPhaseBidding;
  c.Deal.MinBidLevel = 5;
  c.Deal.MinBidSuit = kClubs;
  c.Deal.Mover = 'A';
  MakeTorg(c, 'A');
}
void RunCard(GameContext& c) {
  TDealRecord& d = c.Deal;
  d.Phase = kPhaseTrickPlay;
  d.Declarer = 'C';
  d.Contract = 5;
  d.Trump = 'C';
  SetSeatWhist(d, 'C', kRoleDeclarer);
  for (char s : {'A', 'B'}) {
    SetSeatWhist(d, s, kRoleWhister);
    SetSeatBid(d, s, kBidWhist);
  }
  SetHand(c, 'A', "7S 8S 0H");
  SetHand(c, 'B', "AD JC");
  d.TrickCards[1] = MakeCard('9', 'S', kCardDrawn);  // B led spades
  d.Mover = 'A';
  MarkLegalCards(d, 'B');
  MakeChooseCard(c, 'A');
}
void RunDiscard(GameContext& c) {
  SetHand(c, 'A', "7S 8S 9S 0S JS QS KS AS 7C 8C 9C 0C");
  c.Deal.Declarer = 'A';
  c.Deal.Phase = kPhaseDiscard;
  TakeSnos(c, 'A');
}
void RunWhist(GameContext& c) {
  TDealRecord& d = c.Deal;
  d.Phase = kPhaseWhist;
  d.Declarer = 'C';
  d.Contract = 5;
  d.MinBidLevel = 5;
  SetSeatWhist(d, 'C', kRoleDeclarer);
  MakeVistTorg(c, 'A');
}
void RunContract(GameContext& c) {
  c.Deal.Phase = kPhaseContract;
  c.Deal.Declarer = 'A';
  c.Deal.MinBidLevel = 6;
  c.Deal.MinBidSuit = kDiamonds;
  MakeEndTorg(c, 'A');
}
void RunOpen(GameContext& c) {
  TDealRecord& d = c.Deal;
  d.Phase = kPhaseOpenPlay;
  d.Declarer = 'C';
  d.Contract = 5;
  SetSeatWhist(d, 'C', kRoleDeclarer);
  SetSeatWhist(d, 'A', kRoleWhister);
  SetSeatWhist(d, 'B', kRolePasser);
  OpenCard(c, 'A');
}
void RunClick(GameContext& c) {
  c.Deal.Phase = kPhaseDiscard;
  WaitClick(c, 'C');
}

// clang-format off
const Question kBid{"Bid", kMsgAskBid, RunBid, [] { return std::vector<std::pair<char, Msg>>{{'A', Ints({2, 5, kClubs})}}; },
                    [](const GameContext& c) { return GetSeatBid(c.Deal, 'A') == 5 && GetSeatBidSuit(c.Deal, 'A') == kClubs; }};
const Question kCard{"Card", kMsgAskCard, RunCard,
                     [] { return std::vector<std::pair<char, Msg>>{{'A', CardMsg(kMsgAskCard, "8S")}}; },
                     [](const GameContext& c) { return c.Play.ChosenCard.SameCard(CardOf("8S")); }};
const Question kDiscard{
    "Discard", kMsgAskDiscard, RunDiscard,
    [] { return std::vector<std::pair<char, Msg>>{{'A', CardMsg(kMsgAskDiscard, "9C")}, {'A', CardMsg(kMsgAskDiscard, "0C")}}; },
    [](const GameContext& c) {
      return c.Deal.Discard[0].SameCard(CardOf("9C")) && c.Deal.Discard[1].SameCard(CardOf("0C")) &&
             c.Deal.Discard[1].Flags == kCardHeld && c.Deal.Talon[0].Flags == 0;
    }};
const Question kWhist{"Whist", kMsgAskWhist, RunWhist, [] { return std::vector<std::pair<char, Msg>>{{'A', Ints({8, 2, 0})}}; },
                      [](const GameContext& c) { return GetSeatBid(c.Deal, 'A') == kBidWhist; }};
const Question kContract{"Contract", kMsgAskContract, RunContract,
                         [] { return std::vector<std::pair<char, Msg>>{{'A', Ints({7, 7, kHearts})}}; },
                         [](const GameContext& c) { return GetSeatBid(c.Deal, 'A') == 7 && GetSeatBidSuit(c.Deal, 'A') == kHearts; }};
const Question kOpen{"Open", kMsgAskOpenPlay, RunOpen,
                     [] { return std::vector<std::pair<char, Msg>>{{'A', Ints({21})}, {'A', Ints({9, 1})}}; },
                     [](const GameContext& c) { return c.Play.OpenPlay == 1 && GetSeatWhist(c.Deal, 'B') == kRoleOpenPasser; }};
const Question kClick{"Click", kMsgAskClick, RunClick,
                      [] { return std::vector<std::pair<char, Msg>>{{'A', Ints({5})}, {'B', Ints({5})}}; },
                      [](const GameContext& c) { return c.Play.WaitClickMode == 0; }};
// clang-format on

enum class Outcome { Dropped, AskedAgain };

struct HostileRow {
  const char* name;
  const Question* q;
  char from;
  Msg message;
  Outcome outcome;
};

class HostileAnswer : public testing::TestWithParam<HostileRow> {};

TEST_P(HostileAnswer, IsDroppedOrAskedAgainAndThePlayGoesOnWithTheRightOne) {
  const HostileRow& row = GetParam();
  NetSide host(true);
  GameContext& c = host.ctx();
  c.Flags.NetGame = 1;
  host.t.pump.responder = [&] { host.t.ActAsLocalUser(); };
  size_t asked = 0, logged = 0;
  bool stillWaiting = false;
  host.t.pump.script.push_back([&] {
    host.From(row.from, row.message);
    // A message that is taken and also dropped in the same turn: the
    // second copy of an answer.
    if (row.from == 'A' && row.q == &kClick) host.From('A', row.message);
    asked = host.SentTo('A', row.q->kind).size();
    logged = host.log.size();
    stillWaiting = c.Play.AwaitedSeat == 'A' || c.Play.WaitClickMode;
  });
  host.t.pump.script.push_back([&] {
    for (const auto& [seat, m] : row.q->right()) host.From(seat, m);
  });
  row.q->run(c);
  EXPECT_TRUE(stillWaiting) << "the step waits on after the wrong answer";
  EXPECT_EQ(asked, row.outcome == Outcome::AskedAgain ? 2u : 1u) << "the question put again, or not";
  EXPECT_GE(logged, 1u) << "each wrong answer leaves a line in the log";
  EXPECT_TRUE(row.q->took(c)) << "the right answer counts";
  EXPECT_EQ(c.Play.AwaitedSeat, kNoSeat);
}

const HostileRow kHostileRows[] = {
    {"BidFromTheWrongSeat", &kBid, 'B', Ints({2, 5, kClubs}), Outcome::Dropped},
    {"WhistAnswerToABid", &kBid, 'A', Ints({8, 2, 0}), Outcome::Dropped},
    {"BidSuitOutOfRange", &kBid, 'A', Ints({2, 5, 9}), Outcome::Dropped},
    {"BidBelowTheLowest", &kBid, 'A', Ints({2, 5, kSpades}), Outcome::AskedAgain},
    {"OpenPlayNotAsked", &kBid, 'A', Ints({21}), Outcome::Dropped},
    {"StartAckDuringTheGame", &kBid, 'A', Ints({16}), Outcome::Dropped},
    {"SheetClosedWithNoSheet", &kBid, 'A', Ints({51}), Outcome::Dropped},
    {"CardNotFollowingSuit", &kCard, 'A', CardMsg(kMsgAskCard, "0H"), Outcome::AskedAgain},
    {"CardOfAnotherHand", &kCard, 'A', CardMsg(kMsgAskCard, "AD"), Outcome::AskedAgain},
    {"CardFromTheWrongSeat", &kCard, 'B', CardMsg(kMsgAskCard, "8S"), Outcome::Dropped},
    {"CardNoCard", &kCard, 'A', Bytes().I32(kMsgAskCard).Card('X', 'S', 7).v, Outcome::Dropped},
    {"OfferAnswerWithNoOffer", &kCard, 'A', Ints({36, 6}), Outcome::Dropped},
    {"OfferOffItsOwnTurn", &kCard, 'B', Ints({35, 0}), Outcome::Dropped},
    {"DiscardNotHeld", &kDiscard, 'A', CardMsg(kMsgAskDiscard, "AH"), Outcome::AskedAgain},
    {"DiscardFromTheWrongSeat", &kDiscard, 'B', CardMsg(kMsgAskDiscard, "9C"), Outcome::Dropped},
    {"HalfWhistNobodyPassed", &kWhist, 'A', Ints({8, 4, 0}), Outcome::AskedAgain},
    {"WhistOfTheOtherDefender", &kWhist, 'B', Ints({8, 2, 0}), Outcome::Dropped},
    {"ContractBelowTheAuction", &kContract, 'A', Ints({7, 5, kSpades}), Outcome::AskedAgain},
    {"ContractSuitOutOfRange", &kContract, 'A', Ints({7, 6, 7}), Outcome::Dropped},
    {"OpenPlayFromTheWrongSeat", &kOpen, 'B', Ints({21}), Outcome::Dropped},
    {"ClickAcknowledgedTwice", &kClick, 'A', Ints({5}), Outcome::Dropped},
};

INSTANTIATE_TEST_SUITE_P(Rows, HostileAnswer, testing::ValuesIn(kHostileRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer to the open-or-closed question without its command is the
// choice itself; after the command it only sets the answer, silently.
TEST(HostOpenPlay, AnswerAloneIsTheChoiceAndAfterItsCommandIsQuiet) {
  for (bool withCommand : {false, true}) {
    NetSide host(true);
    GameContext& c = host.ctx();
    host.t.pump.script.push_back([&] {
      if (withCommand) host.From('A', Ints({22}));
      host.From('A', Ints({9, withCommand ? 2 : 1}));
    });
    RunOpen(c);
    EXPECT_EQ(c.Play.OpenPlay, withCommand ? 0 : 1);
    EXPECT_EQ(c.Deal.Answer, withCommand ? 2 : 1);
    EXPECT_TRUE(host.log.empty()) << host.log.front();
  }
}

// ---- The host: chat, the start barrier, players who leave -------------------

TEST(HostRelays, ChatTypingAndTextLinesReachTheOtherSeatInItsLetters) {
  NetSide host(true);
  host.From('A', Bytes().I32(kMsgChatMessage).Text(ToCp1251("Привет")).v);
  EXPECT_EQ(host.t.reactions.speech, std::vector<std::string>{"A:Привет"});
  const std::vector<Msg> toB = host.SentTo('B', kMsgChatMessage);
  ASSERT_EQ(toB.size(), 1u);
  EXPECT_EQ(toB[0], Bytes().I32(kMsgChatMessage).Seat('B').Text(ToCp1251("Привет")).v) << "A is B's left-hand seat B";
  host.From('A', Ints({41}));
  EXPECT_EQ(host.SentTo('B', kMsgTyping).size(), 1u);
  EXPECT_TRUE(host.KindsTo('A').empty()) << "nothing goes back to the speaker";
  EXPECT_EQ(host.t.sound.played, std::vector<std::string>{"snd\\snd7"});
  // A line closed unsent arrives empty: the host takes A's bubble down too.
  host.From('A', Bytes().I32(kMsgChatMessage).Text("").v);
  EXPECT_EQ(host.t.reactions.chatLines, (std::vector<std::string>{"A:Привет", "A:"}));
  EXPECT_EQ(host.t.reactions.speech, std::vector<std::string>{"A:Привет"});

  host.From('B', Bytes().I32(kMsgTextLine).Text("hi").v, "Boris");
  for (char seat : {'A', 'B'})
    EXPECT_EQ(host.SentTo(seat, kMsgTextLine), std::vector<Msg>{Bytes().I32(kMsgTextLine).Text("Boris> hi").v});
}

TEST(HostStart, WaitsForEveryRemoteSeatOnceThenGreets) {
  NetSide host(true);
  GameContext& c = host.ctx();
  host.t.pump.script = {[&] { host.From('A', Ints({16})); },
                        [&] { host.From('A', Ints({16})); },  // the second from A counts for nothing
                        [&] { EXPECT_TRUE(host.SentTo('A', kMsgHostHello).empty()) << "B is still awaited"; },
                        [&] { host.From('B', Ints({16})); }};
  ASSERT_TRUE(host.dispatch.StartHost());
  EXPECT_EQ(c.Flags.GameRunning, 1);
  for (char seat : {'A', 'B'}) EXPECT_EQ(host.KindsTo(seat), (std::vector<int32_t>{kMsgLobbyStart, kMsgHostHello}));
  EXPECT_EQ(host.log.size(), 1u);
}

// A seat's player gone, or its leave message: the game ends at once on the
// host, the other client is told and the session ends before the host's
// notice waits for its player, every wait unwinds.
struct LeaveRow {
  const char* name;
  bool message;  // kind 30, else the session lost the player
};
class HostSeatLeaves : public testing::TestWithParam<LeaveRow> {};

TEST_P(HostSeatLeaves, DuringTheBarrierOrAQuestionTheGameEnds) {
  for (bool barrier : {true, false}) {
    NetSide host(true);
    GameContext& c = host.ctx();
    c.Flags.GameRunning = 1;
    host.t.pump.script.push_back([&] {
      if (GetParam().message) host.From('A', Ints({30}));
      else host.dispatch.PlayerLeft('A');
    });
    host.ui.onNotice = [&] {
      EXPECT_EQ(host.SentTo('B', kMsgGameAborted).size(), 1u) << "the other client is told at once";
      EXPECT_EQ(host.host.sessionEnds, 1) << "and nobody stays in the session";
    };
    if (barrier) EXPECT_FALSE(host.dispatch.StartHost());
    else RunCard(c);
    // At the start the other client left its lobby before it heard of the end.
    if (barrier) {
      EXPECT_EQ(host.KindsTo('B'), (std::vector<int32_t>{kMsgLobbyStart, kMsgGameAborted}));
    }
    EXPECT_TRUE(Abandoned(c)) << "the waits unwind";
    EXPECT_EQ(c.SceneStack, std::vector<std::string>{"startscene"});
    EXPECT_EQ(host.ui.notices, std::vector<std::string>{std::string(kGameOverTitle)});
    EXPECT_EQ(host.host.closes, 1);
    host.From('B', Ints({30}));
    host.dispatch.PlayerLeft('B');
    EXPECT_EQ(host.ui.notices.size(), 1u) << "the end comes once";
    EXPECT_EQ(host.host.sessionEnds, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, HostSeatLeaves, testing::Values(LeaveRow{"LeaveMessage", true}, LeaveRow{"Lost", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A player who leaves while the host's screen runs an effect (input held
// off, so that no notice could be answered): the game ends, and the others
// are told, once the effect is over.
TEST(HostEnd, APlayerWhoLeavesDuringAnEffectEndsTheGameOnceItIsOver) {
  NetSide host(true);
  {
    const TActionHold effect(host.ctx(), TActionHold::EKind::Effect);
    host.From('A', Ints({kMsgGameAborted}));
    EXPECT_FALSE(host.dispatch.Ended());
    EXPECT_FALSE(host.dispatch.WantsTick());
    EXPECT_TRUE(host.SentTo('B', kMsgGameAborted).empty());
  }
  ASSERT_TRUE(host.dispatch.WantsTick());
  host.dispatch.Tick();
  EXPECT_EQ(host.ui.notices, std::vector<std::string>{std::string(kGameOverTitle)});
  EXPECT_EQ(host.SentTo('B', kMsgGameAborted).size(), 1u);
  EXPECT_EQ(host.host.sessionEnds, 1);
  EXPECT_EQ(host.host.closes, 1);
}

// B's open game whisted by A alone, A to play from 7S 8S 0H (host letters):
// A may offer the rest of the deal.
void LayAnOpenGameForAnOffer(GameContext& c) {
  TDealRecord& d = c.Deal;
  d.Phase = kPhaseTrickPlay;
  d.Declarer = 'B';
  d.Contract = 5;
  d.Trump = 'C';
  SetSeatWhist(d, 'B', kRoleDeclarer);
  SetSeatWhist(d, 'A', kRoleWhister);
  SetSeatBid(d, 'A', kBidWhist);
  SetSeatWhist(d, 'C', kRoleOpenPasser);
  c.Play.OpenPlay = 1;
  SetHand(c, 'A', "7S 8S 0H");
  d.Mover = 'A';
  MarkLegalCards(d, 'A');
}

// An offer made on the proposer's own card choice: its card, arriving while
// the answer is asked of the declarer, counts once the offer is refused.
TEST(HostOffer, TheProposersCardWhileTheAnswerIsAwaitedCountsAfterARefusal) {
  NetSide host(true);
  GameContext& c = host.ctx();
  LayAnOpenGameForAnOffer(c);
  host.t.pump.script = {[&] {
                          host.From('A', Ints({kMsgProposal, kOfferAllYours}));
                        },
                        [&] {
                          EXPECT_EQ(host.dispatch.QueuedActions(), 1u);
                          host.dispatch.Tick();  // the timer, inside the card wait
                        },
                        [&] { host.From('A', CardMsg(kMsgAskCard, "8S")); },
                        [&] {
                          host.From('B', Ints({kMsgProposalAnswer, 7}));
                        }};
  MakeChooseCard(c, 'A');
  EXPECT_EQ(host.SentTo('B', kMsgProposal).size(), 1u) << "the declarer was asked";
  EXPECT_EQ(host.SentTo('A', kMsgProposalDone).size(), 1u);
  EXPECT_EQ(c.Offer.ProposalAccepted, 0);
  EXPECT_TRUE(c.Play.ChosenCard.SameCard(CardOf("8S")));
  EXPECT_TRUE(host.log.empty()) << host.log.front();
}

// The host's player has a form up (the in-game menu's, say) when the offer
// comes: the offer waits until the form is answered, and the card wait goes
// on from there.
TEST(HostOffer, AnOfferUnderTheHostsFormWaitsForItsAnswer) {
  NetSide host(true);
  GameContext& c = host.ctx();
  LayAnOpenGameForAnOffer(c);
  std::optional<TActionHold> form;
  host.t.pump.script = {[&] {
                          form.emplace(c, TActionHold::EKind::Form);
                          host.From('A', Ints({kMsgProposal, kOfferAllYours}));
                        },
                        [&] {
                          host.dispatch.Tick();  // a tick already on its way
                          EXPECT_TRUE(host.SentTo('B', kMsgProposal).empty()) << "asked under the form";
                          EXPECT_FALSE(host.dispatch.WantsTick());
                        },
                        [&] {
                          form.reset();  // answered
                          ASSERT_TRUE(host.dispatch.WantsTick());
                          host.dispatch.Tick();
                        },
                        [&] {
                          host.From('B', Ints({kMsgProposalAnswer, 7}));
                        },
                        [&] { host.From('A', CardMsg(kMsgAskCard, "8S")); }};
  MakeChooseCard(c, 'A');
  EXPECT_EQ(host.SentTo('B', kMsgProposal).size(), 1u) << "the declarer was asked once the form was gone";
  EXPECT_EQ(host.SentTo('A', kMsgProposalDone).size(), 1u);
  EXPECT_TRUE(c.Play.ChosenCard.SameCard(CardOf("8S")));
}

TEST(HostPool, SeatCIsNamedAfterTheLocalPlayer) {
  NetSide host(true);
  GameContext& c = host.ctx();
  c.LocalNetName = "Хозяин стола";
  c.SceneStack = {"choosescene"};  // the pool stops right after its start
  PlayPool(c);
  EXPECT_EQ(RecordNameUtf8(c.Pool.SeatRecords[2]), "Хозяин стола");
}

// After each pool the host is asked in the small form, with the game's own
// screen under it; no closes the program.
TEST(HostPool, TheNewPoolQuestionIsTheSmallYesNoForm) {
  NetSide host(true);
  GameContext& c = host.ctx();
  c.SceneStack = {"choosescene"};  // the pool stops right after its start
  host.ui.formAnswer = kAnswerNo;
  host.dispatch.PlayPools();
  EXPECT_EQ(host.ui.forms, std::vector<std::string>{std::string(kNewPoolTitle) + "|" + std::string(kNewPoolText)});
  const std::vector<RecordingTable::FormShape> small = {{kFormSmall, kFormYes | kFormNo, false}};
  EXPECT_EQ(host.ui.formShapes, small);
  EXPECT_EQ(host.host.closes, 1);
}

// ---- A client --------------------------------------------------------------------

// A host table, to build what the host sends the client at seat A.
struct HostTable {
  GameContext ctx;
  HostTable() {
    LayFixedTable(ctx);
    // A to move: it holds 7S and 8S, 8S playable (host letters).
    ctx.Deal.Mover = 'A';
    ctx.Play.TrickLeader = 'A';
  }
  Msg To(int32_t kind) { return *BuildGameMessage(ctx, kind, 'A'); }
};

struct ClientSide : NetSide {
  ClientSide() : NetSide(false) {
    t.pump.responder = [this] { t.ActAsLocalUser(); };
  }
  void FromHost(const Msg& m) { From(kHostSeat, m); }
  // The timer's ticks until nothing waits.
  void RunQueue() {
    for (int i = 0; i < 20 && dispatch.WantsTick(); ++i) dispatch.Tick();
  }
};

TEST(ClientQueue, QuestionsWaitForTheTimerWhileShortActionsRunAtOnce) {
  ClientSide client;
  HostTable host;
  client.FromHost(host.To(kMsgGameDeal));
  client.FromHost(host.To(kMsgAskCard));
  host.ctx.Deal.Mover = 'B';
  client.FromHost(host.To(kMsgCardPlayed));
  // The deal and the flight at once; the question waits for the timer.
  EXPECT_EQ(client.ctx().Deal.Hands[2][3].Rank, '8');
  EXPECT_EQ(client.ui.flights, (std::vector<std::pair<int, int>>{{323, 260}})) << "B's card flies to the seat A of A";
  EXPECT_EQ(client.dispatch.QueuedActions(), 1u);
  EXPECT_GE(client.host.wakes, 1);
  EXPECT_TRUE(client.link.sent.empty());
  client.RunQueue();
  EXPECT_EQ(client.SentTo(kHostSeat, kMsgAskCard), std::vector<Msg>{CardMsg(kMsgAskCard, "8S")});
}

// A form waiting for its answer, or an effect holding input off, on a
// client: the questions wait for it and are asked, in order, once it is
// over; the end of the game runs under a form (its notice takes the form's
// place) but waits for an effect, which ends by itself.
struct HoldRow {
  const char* name;
  TActionHold::EKind kind;
  bool endWaits;
};
class ClientHold : public testing::TestWithParam<HoldRow> {};

TEST_P(ClientHold, TheQuestionsWaitForItAndGoOnInOrderOnceItIsOver) {
  ClientSide client;
  HostTable host;
  int ended = 0;
  client.ctx().HoldEnded = [&] { ++ended; };
  {
    const TActionHold hold(client.ctx(), GetParam().kind);
    client.FromHost(host.To(kMsgGameDeal));
    client.FromHost(host.To(kMsgAskCard));
    client.FromHost(host.To(kMsgScoreSheet));
    EXPECT_FALSE(client.dispatch.WantsTick());
    client.dispatch.Tick();  // a tick already on its way
    EXPECT_EQ(client.dispatch.QueuedActions(), 2u);
    EXPECT_EQ(client.ctx().Play.CardChoiceMode, 0) << "the card asked under it";
    EXPECT_TRUE(client.link.sent.empty());
  }
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(client.dispatch.WantsTick());
  client.RunQueue();
  EXPECT_EQ(client.KindsTo(kHostSeat), (std::vector<int32_t>{kMsgAskCard, kMsgScoreSheetClosed}));
}

TEST_P(ClientHold, TheEndOfTheGameRunsUnderAFormAndAfterAnEffect) {
  ClientSide client;
  const bool waits = GetParam().endWaits;
  {
    const TActionHold hold(client.ctx(), GetParam().kind);
    client.FromHost(Ints({kMsgGameAborted}));
    EXPECT_EQ(client.dispatch.WantsTick(), !waits);
    client.dispatch.Tick();
    EXPECT_EQ(client.ui.notices.size(), waits ? 0u : 1u);
  }
  client.RunQueue();
  EXPECT_EQ(client.ui.notices, std::vector<std::string>{std::string(kGameOverTitle)});
  EXPECT_EQ(client.host.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Waits, ClientHold,
                         testing::Values(HoldRow{"AForm", TActionHold::EKind::Form, false},
                                         HoldRow{"AnEffect", TActionHold::EKind::Effect, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each question of the host, answered from the queue by the local user.
struct AnswerRow {
  const char* name;
  int32_t kind;
  void (*lay)(GameContext& host);
  std::function<void(Table&)> user;
  Msg reply;
  bool endsInput;  // the step takes the input block off itself (the host flies the sign)
};

class ClientAnswers : public testing::TestWithParam<AnswerRow> {};

TEST_P(ClientAnswers, TheLocalUserAnswersAndOneReplyGoesToTheHost) {
  const AnswerRow& row = GetParam();
  ClientSide client;
  HostTable host;
  if (row.lay) row.lay(host.ctx);
  client.t.localBids = {"torg1 game"};
  client.t.localWhist = "vistt pass";
  if (row.user) row.user(client.t);
  client.FromHost(host.To(kMsgGameDeal));
  client.FromHost(host.To(row.kind));
  client.ctx().Flags.InputBusy = 1;
  client.RunQueue();
  std::vector<Msg> replies;
  for (const auto& [to, m] : client.link.sent)
    if (KindOf(m) == row.kind || (row.kind == kMsgAskOpenPlay && KindOf(m) == kMsgOpenPlayOff)) replies.push_back(m);
  if (row.kind == kMsgAskOpenPlay) {
    EXPECT_EQ(replies, (std::vector<Msg>{Ints({kMsgOpenPlayOff}), row.reply})) << "the command, then the answer";
  } else {
    EXPECT_EQ(replies, std::vector<Msg>{row.reply});
  }
  EXPECT_EQ(client.ctx().Flags.InputBusy, row.endsInput ? 0 : 1);
  EXPECT_TRUE(client.t.ui.signs.empty() && client.ui.signs.empty()) << "the host flies the signs";
}

void LayAuction(GameContext& h) {
  h.Deal.Phase = kPhaseBidding;
  h.Deal.MinBidLevel = 6;
  h.Deal.MinBidSuit = kHearts;
  for (TBid& b : h.Deal.Bids) b = TBid{};
}
void LayWhist(GameContext& h) {
  h.Deal.Phase = kPhaseWhist;
  h.Deal.Declarer = 'B';
  for (TBid& b : h.Deal.Bids) b = TBid{};
}

const AnswerRow kAnswerRows[] = {
    {"Bid", kMsgAskBid, LayAuction, nullptr, Ints({2, 6, kHearts}), true},
    {"Contract", kMsgAskContract, LayAuction, nullptr, Ints({7, 6, kHearts}), true},
    {"Whist", kMsgAskWhist, LayWhist, nullptr, Ints({8, kBidPass, 0}), true},
    {"OpenPlay", kMsgAskOpenPlay, nullptr, [](Table& t) { t.localOpen = "opent close"; }, Ints({9, 2}), false},
    {"Click", kMsgAskClick, nullptr, nullptr, Ints({5}), false},
};

INSTANTIATE_TEST_SUITE_P(Rows, ClientAnswers, testing::ValuesIn(kAnswerRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Both discards go once both are chosen: the first card taken back in
// between is never sent.
TEST(ClientDiscard, BothCardsGoOnceBothAreChosen) {
  ClientSide client;
  HostTable host;
  SetHand(host.ctx, 'A', "7S 8S 9S 0S JS QS KS AS 7C 8C 9C 0C");
  for (TCard& c : host.ctx.Deal.Hands[0]) c.Flags = kCardPlayable;
  host.ctx.Deal.Phase = kPhaseDiscard;
  host.ctx.Deal.Declarer = 'A';
  client.FromHost(host.To(kMsgGameDeal));
  client.FromHost(host.To(kMsgAskDiscard));
  GameContext& c = client.ctx();
  client.t.pump.responder = nullptr;
  size_t sentMidway = 99;
  client.t.pump.script = {[&] { DiscardCard(c, CardOf("7C"), 'C'); },
                          [&] { DiscardCard(c, CardOf("7C"), 'C'); },  // taken back
                          [&] { DiscardCard(c, CardOf("9C"), 'C'); }, [&] { sentMidway = client.link.sent.size(); },
                          [&] { DiscardCard(c, CardOf("0C"), 'C'); }};
  client.RunQueue();
  EXPECT_EQ(sentMidway, 0u);
  EXPECT_EQ(client.SentTo(kHostSeat, kMsgAskDiscard),
            (std::vector<Msg>{Bytes().I32(kMsgAskDiscard).Card('9', 'C', kCardHeld).v,
                              Bytes().I32(kMsgAskDiscard).Card('0', 'C', kCardHeld).v}));
  EXPECT_EQ(c.Play.DiscardMode, 0);
  EXPECT_EQ(c.Play.ControllableSeat, kNoSeat);
}

TEST(ClientSheet, ShownFromTheQueueAndClosedBeforeTheReply) {
  ClientSide client;
  HostTable host;
  client.FromHost(host.To(kMsgGameDeal));
  client.FromHost(host.To(kMsgScoreSheet));
  GameContext& c = client.ctx();
  // The lists at once, in the client's letters: A's pool is its own.
  EXPECT_EQ(c.Pool.PoolSheet.Seats[2].Pulya, (T1DArray{0, 4, 6}));
  client.t.pump.responder = nullptr;
  bool shownBeforeReply = false;
  client.t.pump.script = {[&] {
                            shownBeforeReply =
                                client.link.sent.empty() && !c.SceneStack.empty() && c.SceneStack.back() == "pylascene";
                          },
                          [&] { RunDealCommand(c, "pylat"); }};
  client.RunQueue();
  EXPECT_TRUE(shownBeforeReply);
  EXPECT_EQ(client.KindsTo(kHostSeat), std::vector<int32_t>{kMsgScoreSheetClosed});
}

TEST(ClientPool, BalancesMirrorAndTheNextPoolStartsAFreshSheet) {
  ClientSide client;
  GameContext& c = client.ctx();
  c.Pool.PoolSheet.Seats[0].Pulya = {0, 5};
  client.FromHost(Bytes().I32(kMsgBalances).I32(100).I32(-40).I32(-60).I32(30).I32(-20).I32(10).v);
  EXPECT_EQ(c.Pool.FinalScores[0], 100);
  EXPECT_EQ(c.Pool.SettlementMatrix[1][0], -30);
  EXPECT_EQ(c.Pool.SettlementMatrix[2][1], 20);
  EXPECT_EQ(c.Pool.SettlementMatrix[0][2], -10);
  EXPECT_EQ(c.Pool.PoolFinished, 1);
  HostTable host;
  host.ctx.Deal.DealNo = 1;
  client.FromHost(host.To(kMsgGameDealQuiet));
  EXPECT_EQ(c.Pool.PoolSheet.Seats[0].Pulya, T1DArray{0});
}

TEST(ClientSeats, TheHostsOwnSeatIsARemotePlayerHere) {
  ClientSide client;
  HostTable host;
  client.FromHost(host.To(kMsgSeatInfo));
  GameContext& c = client.ctx();
  EXPECT_EQ(c.Seats.SeatKind[1], kSeatRemote) << "host C, the host's own seat, is B here";
  EXPECT_EQ(RecordNameUtf8(c.Pool.SeatRecords[1]), "Хозяин");
  EXPECT_EQ(c.Pool.PoolSize, 20);
  client.FromHost(Ints({kMsgHostHello}));
  EXPECT_EQ(client.host.greetings, 1);
}

// The end of the game runs even inside a question being answered, which
// then sends nothing.
struct EndRow {
  const char* name;
  bool hostGone;  // the session lost the host, else its leave message
};
class ClientEnd : public testing::TestWithParam<EndRow> {};

TEST_P(ClientEnd, RunsInsideARunningQuestionWhichThenAnswersNothing) {
  ClientSide client;
  HostTable host;
  LayAuction(host.ctx);
  GameContext& c = client.ctx();
  client.dispatch.StartClient();
  client.link.sent.clear();
  client.FromHost(host.To(kMsgGameDeal));
  client.FromHost(host.To(kMsgAskBid));
  client.t.pump.responder = nullptr;  // the user does not bid
  client.t.pump.script = {[&] {
                            if (GetParam().hostGone) client.dispatch.PlayerLeft(kHostSeat);
                            else client.FromHost(Ints({kMsgGameAborted}));
                            EXPECT_TRUE(client.ui.notices.empty()) << "not inside the receive event";
                          },
                          [&] { client.dispatch.Tick(); }};  // the timer, inside the bid's wait
  client.RunQueue();
  EXPECT_EQ(client.ui.notices, std::vector<std::string>{std::string(kGameOverTitle)});
  EXPECT_EQ(client.host.closes, 1);
  EXPECT_TRUE(client.link.sent.empty()) << "no answer to the bid";
  EXPECT_EQ(c.SceneStack, std::vector<std::string>{"startscene"});
  EXPECT_FALSE(client.dispatch.WantsTick());
}

INSTANTIATE_TEST_SUITE_P(Ways, ClientEnd, testing::Values(EndRow{"LeaveMessage", false}, EndRow{"HostLost", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The client's own offer ended the deal: the card it was choosing is never
// sent, and the sheet that follows is shown.
TEST(ClientCard, ADealScoredEndsTheCardChoiceUnanswered) {
  ClientSide client;
  HostTable host;
  GameContext& c = client.ctx();
  client.FromHost(host.To(kMsgGameDeal));
  client.FromHost(host.To(kMsgAskCard));
  client.t.pump.responder = nullptr;
  client.t.pump.script = {[&] {
    ASSERT_EQ(c.Play.CardChoiceMode, 1);
    client.FromHost(host.To(kMsgScoreSheet));
    client.FromHost(Ints({kMsgDealScored}));
  }};
  client.dispatch.Tick();
  EXPECT_EQ(c.Play.CardChoiceMode, 0);
  EXPECT_TRUE(client.link.sent.empty());
  client.t.pump.responder = [&] { client.t.ActAsLocalUser(); };
  client.RunQueue();
  EXPECT_EQ(client.KindsTo(kHostSeat), std::vector<int32_t>{kMsgScoreSheetClosed});
}

// A question put again while its answer is being chosen is the same
// question; one asked in a deal that is over is not answered.
TEST(ClientCard, AskedAgainIsAnsweredOnceAndAStaleQuestionNotAtAll) {
  ClientSide client;
  HostTable host;
  GameContext& c = client.ctx();
  client.FromHost(host.To(kMsgGameDeal));
  client.FromHost(host.To(kMsgAskCard));
  client.t.pump.responder = nullptr;
  client.t.pump.script = {[&] {
                            client.FromHost(host.To(kMsgGameDeal));
                            client.FromHost(host.To(kMsgAskCard));
                          },
                          [&] { PickCard(c, CardOf("8S")); }};
  client.RunQueue();
  EXPECT_EQ(client.SentTo(kHostSeat, kMsgAskCard).size(), 1u);
  EXPECT_EQ(client.dispatch.QueuedActions(), 0u);

  client.FromHost(host.To(kMsgAskCard));
  client.FromHost(Ints({kMsgDealCleared}));
  EXPECT_EQ(c.Deal.Phase, kPhaseNone);
  EXPECT_EQ(c.Offer.ProposalType, kOfferNone);
  client.RunQueue();
  EXPECT_EQ(client.SentTo(kHostSeat, kMsgAskCard).size(), 1u) << "nothing for the cleared deal";
}

// A chat line under a seat: every line stops the typing sound and is the
// seat's bubble text, an empty one too (it takes the bubble down); only a
// line with text is spoken. Other seats' lines change nothing.
TEST(ClientChat, EveryLineStopsTheTypingAndSetsTheBubbleAnEmptyOneClearsIt) {
  ClientSide client;
  auto line = [](char seat, std::string_view text) {
    return Bytes().I32(kMsgChatMessage).Seat(seat).Text(ToCp1251(text)).v;
  };
  client.FromHost(Ints({kMsgTyping}));
  client.FromHost(line('A', "Привет"));
  client.FromHost(Ints({kMsgTyping}));
  client.FromHost(line('A', ""));
  client.FromHost(line('B', ""));
  client.FromHost(line('C', "мимо"));
  EXPECT_EQ(client.t.reactions.chatLines, (std::vector<std::string>{"A:Привет", "A:", "B:"}));
  EXPECT_EQ(client.t.reactions.speech, std::vector<std::string>{"A:Привет"});
  EXPECT_EQ(client.t.sound.played, (std::vector<std::string>{"snd\\snd7", "snd\\snd7"}));
  EXPECT_EQ(client.t.sound.stopped, (std::vector<std::string>{"snd\\snd7", "snd\\snd7", "snd\\snd7"}));
}

// The face-up flags the host's notices set, and the opening lead the client
// tells from its view.
TEST(ClientTable, NoticesSetTheFlagsAndTheViewTellsTheOpeningLead) {
  ClientSide client;
  HostTable host;
  GameContext& c = client.ctx();
  struct Step {
    int32_t kind;
    uint8_t PlayState::*flag;
    uint8_t value;
  };
  for (const Step& s :
       {Step{kMsgTalonShown, &PlayState::TalonFaceUp, 1}, Step{kMsgTalonHidden, &PlayState::TalonFaceUp, 0},
        Step{kMsgOpenDeclarerHand, &PlayState::DeclarerHandOpen, 1},
        Step{kMsgCloseDeclarerHand, &PlayState::DeclarerHandOpen, 0}, Step{kMsgOpenPlayOn, &PlayState::OpenPlay, 1}}) {
    client.FromHost(Ints({s.kind}));
    EXPECT_EQ(c.Play.*s.flag, s.value) << s.kind;
  }
  // The declarer to lead the first trick: not past the opening lead; once
  // another seat is to play, past it.
  TDealRecord& d = host.ctx.Deal;
  d.TrickNo = 1;
  for (uint8_t& t : d.Tricks) t = 0;
  for (TCard& t : d.TrickCards) t = TCard{};
  d.Mover = d.Declarer = 'A';
  client.FromHost(host.To(kMsgGameDeal));
  EXPECT_EQ(c.Play.PastOpeningLead, 0);
  d.TrickCards[0] = MakeCard('K', 'S', kCardDrawn);
  client.FromHost(host.To(kMsgGameDealNoFlag));
  EXPECT_EQ(c.Play.PastOpeningLead, 0) << "its own card lies, the next seat not yet asked";
  d.Mover = 'B';
  client.FromHost(host.To(kMsgGameDeal));
  EXPECT_EQ(c.Play.PastOpeningLead, 1);
  client.FromHost(Ints({kMsgDealCleared}));
  EXPECT_EQ(c.Play.OpenPlay, 0);
}

}  // namespace
