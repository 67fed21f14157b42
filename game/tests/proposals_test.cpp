/*
 * Pins the rules for settling the rest of a deal by an offer: who may make one, how a computer
 * seat answers, how the question passes through the dialog, the speech and the network, and how an
 * accepted offer shares out the tricks left. The tests build their position in a fresh Table,
 * whose ctx carries the deal, offer and wait state that the called functions read and change. Its
 * fakes supply the forecast, the form answer and the events of the message loop, and record what
 * was shown, said and sent. Dialogs and waits run inside the call under test, so the pump must be
 * loaded before that call.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "game/player_record.h"
#include "game/pool_driver.h"
#include "game/proposals.h"
#include "game/steps.h"
#include "game/tests/flow_fakes.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

// A position, the seat asked about and the two results expected for it. Roles are listed in seat
// order A, B, C.
struct RightRow {
  const char* name;
  int32_t phase, contract;
  int32_t roles[3];
  bool openPlay;
  char mover;
  // With 1 the catcher C loses the right to offer in a local misère; in a network misère the same
  // value leaves it the right while it is choosing a card.
  uint8_t option6;
  bool net, choosing;
  char seat;
  bool can;
  // 0 for the declarer, 1 for a defender, -1 when the seat has no side to offer from. It is
  // checked apart from can because the two may differ: a network catcher that is not choosing a
  // card may not offer, yet still has role 1.
  int32_t role;
};

class ProposalRightTest : public testing::TestWithParam<RightRow> {};

TEST_P(ProposalRightTest, WhoMayOffer) {
  const RightRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Phase = r.phase;
  d.Contract = r.contract;
  d.Declarer = 'A';
  for (int i = 0; i < 3; ++i) d.Roles[i] = r.roles[i];
  t.ctx.Play.OpenPlay = r.openPlay;
  d.Mover = r.mover;
  t.ctx.Options.Options[6] = r.option6;
  t.ctx.Flags.NetGame = r.net;
  t.ctx.Play.CardChoiceMode = r.choosing;
  EXPECT_EQ(CanPropose(t.ctx, r.seat), r.can) << r.name;
  EXPECT_EQ(ProposalRole(t.ctx, r.seat), r.role) << r.name;
}

// Neighbouring rows isolate the conditions. The declarer with open cards may offer when the mover
// is A but not when it is B, while whister B may offer although the mover is C. In a misère both
// sides may offer with openPlay false, which in contract 6 refuses declarer and whister alike.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProposalRightTest,
    testing::Values(
        RightRow{"outside play", 4, 6, {1, 2, 2}, true, 'A', 0, false, false, 'A', false, -1},
        RightRow{"declarer, closed play", 7, 6, {1, 2, 3}, false, 'A', 0, false, false, 'A', false, -1},
        RightRow{"declarer, open, own move", 7, 6, {1, 2, 4}, true, 'A', 0, false, false, 'A', true, 0},
        RightRow{"declarer, open, not its move", 7, 6, {1, 2, 4}, true, 'B', 0, false, false, 'A', false, -1},
        RightRow{"whister, closed play", 7, 6, {1, 2, 3}, false, 'B', 0, false, false, 'B', false, -1},
        RightRow{"whister, open play", 7, 6, {1, 2, 4}, true, 'C', 0, false, false, 'B', true, 1},
        RightRow{"misère declarer", 7, 12, {5, 3, 3}, false, 'A', 0, false, false, 'A', true, 0},
        RightRow{"misère catcher", 7, 12, {5, 3, 3}, false, 'A', 0, false, false, 'C', true, 1},
        RightRow{"misère catcher, computer catches", 7, 12, {5, 3, 3}, false, 'A', 1, false, false, 'C', false, -1},
        RightRow{"network misère, own choice", 7, 12, {5, 3, 3}, false, 'C', 1, true, true, 'C', true, 1},
        RightRow{"network misère, not choosing", 7, 12, {5, 3, 3}, false, 'C', 1, true, false, 'C', false, 1}));

// An offer put to a computer seat, with the forecast that seat will be given and the answer it
// must return.
struct AcceptRow {
  const char* name;
  int32_t contract;
  bool byDeclarer;
  // The type is 0 for all yours, 1 for all mine and 2 for own game. A forecast of -1 means there
  // is none, so it must not enter the arithmetic as a number.
  int32_t type, forecast, declarerTricks, defenderTricks;
  bool accept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failing row is printed as raw bytes instead of its name.
void PrintTo(const AcceptRow& r, std::ostream* os) { *os << r.name; }

class ComputerAnswerTest : public testing::TestWithParam<AcceptRow> {};

// A declares; B whists (open play) or catches; the answering seat is a computer.
TEST_P(ComputerAnswerTest, FromTheForecast) {
  const AcceptRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Phase = kPhaseTrickPlay;
  d.Contract = r.contract;
  d.Declarer = 'A';
  // Misère seats two passers against the declarer; the other contracts here have one whister and
  // one open passer. The role decides which rule answers the offer, so it must agree with the
  // contract.
  const bool misere = r.contract == kContractMisere;
  d.Roles[0] = misere ? kRoleMisere : kRoleDeclarer;
  d.Roles[1] = misere ? kRolePasser : kRoleWhister;
  d.Roles[2] = misere ? kRolePasser : kRoleOpenPasser;
  t.ctx.Play.OpenPlay = 1;
  d.Mover = r.byDeclarer ? 'A' : 'B';
  SetSeatTricks(d, 'A', r.declarerTricks);
  // C is given no tricks, so these two counts alone fix what is left: 3 and 1 leave 10 - 3 - 1 =
  // 6.
  SetSeatTricks(d, 'B', r.defenderTricks);
  t.ctx.Offer.Proposer = r.byDeclarer ? 'A' : 'B';
  t.ctx.Offer.ProposalType = r.type;
  t.ai.forecast = r.forecast;
  // The seat asked is on the other side from the proposer: B answers the declarer, A answers a
  // defender.
  EXPECT_EQ(SeatAcceptsProposal(t.ctx, r.byDeclarer ? 'B' : 'A'), r.accept) << r.name;
}

// Contract 6: seven tricks. Left = 10 - declarer - defender tricks.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComputerAnswerTest,
    testing::Values(AcceptRow{"all yours from the declarer", 6, true, 0, -1, 3, 1, true},
                    AcceptRow{"all mine: left 6 <= 3 + 3", 6, true, 1, 3, 3, 1, true},
                    AcceptRow{"all mine: left 6 > 2 + 3", 6, true, 1, 2, 3, 1, false},
                    AcceptRow{"own game: 4 + 3 >= 7", 6, true, 2, 4, 3, 1, true},
                    AcceptRow{"own game: 3 + 3 < 7", 6, true, 2, 3, 3, 1, false},
                    AcceptRow{"own game, no forecast", 6, true, 2, -1, 3, 1, false},
                    AcceptRow{"all mine from a defender: forecast 0", 6, false, 1, 0, 3, 1, true},
                    AcceptRow{"all mine from a defender: forecast 1", 6, false, 1, 1, 3, 1, false},
                    AcceptRow{"own game from a defender: 6 >= 3 + 3", 6, false, 2, 3, 3, 1, true},
                    AcceptRow{"own game from a defender: 6 < 3 + 4", 6, false, 2, 4, 3, 1, false},
                    AcceptRow{"misère all yours: forecast 0", 12, true, 0, 0, 0, 2, true},
                    AcceptRow{"misère all yours: forecast 1", 12, true, 0, 1, 0, 2, false},
                    AcceptRow{"misère own game refused", 12, true, 2, 0, 0, 2, false},
                    AcceptRow{"misère all yours from a catcher: left = forecast", 12, false, 0, 8, 0, 2, true},
                    AcceptRow{"misère all mine from a catcher", 12, false, 1, -1, 0, 2, true},
                    // No forecast refuses whatever needs one, even where the
                    // comparison with -1 would hold.
                    AcceptRow{"all mine, no forecast: left 2 <= 8 - 1", 6, true, 1, -1, 8, 0, false},
                    AcceptRow{"own game from a defender, no forecast: 5 >= 3 - 1", 6, false, 2, -1, 3, 2, false},
                    AcceptRow{"misère all yours, no forecast", 12, true, 0, -1, 0, 2, false},
                    AcceptRow{"misère all yours from a catcher, no forecast", 12, false, 0, -1, 0, 2, false},
                    AcceptRow{"misère all mine, no forecast", 12, true, 1, -1, 0, 2, true}));

TEST(Proposals, FormTextAndUnknownOffers) {
  EXPECT_EQ(ProposalText(1, "Профи"), "Профи предлагает\r\nчто все его. Согласны ?");
  EXPECT_EQ(ProposalText(0, "X"), "X предлагает,\r\nчто его взяток нет.\r\n Согласны ?");
  Table t;
  t.ctx.Offer.Proposer = 'A';
  // No offer has type 7, so no form may open. The answer must still be cleared, or the yes left
  // from an earlier question would pass for agreement to this one.
  t.ctx.Offer.ProposalType = 7;
  t.ctx.Waits.ModalAnswer = 6;  // a stale yes
  ShowProposal(t.ctx);
  EXPECT_EQ(t.ctx.Waits.ModalAnswer, 0);
  EXPECT_TRUE(t.ui.forms.empty());
  // Seat A's record supplies the name in the question, since A is the proposer.
  SetRecordNameUtf8(t.ctx.Pool.SeatRecords[0], "Профи");
  t.ctx.Offer.ProposalType = 1;
  t.ui.formAnswer = 6;
  ShowProposal(t.ctx);
  // The fake records a form as its title, a bar and its text.
  EXPECT_EQ(t.ui.forms, std::vector<std::string>{"ПРЕДЛОЖЕНИЕ|Профи предлагает\r\nчто все его. Согласны ?"});
  // A small yes/no question asked over the game's own screen.
  EXPECT_EQ(t.ui.formShapes, (std::vector<RecordingTable::FormShape>{{kFormSmall, kFormYes | kFormNo, false}}));
  EXPECT_EQ(t.ctx.Waits.ModalAnswer, 6);
}

TEST(Proposals, ExchangeWithTheLocalDeclarer) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Phase = kPhaseTrickPlay;
  d.Contract = 6;
  d.Declarer = 'C';
  d.Roles[0] = kRoleWhister;
  d.Roles[1] = kRoleOpenPasser;
  d.Roles[2] = kRoleDeclarer;
  t.ctx.Play.OpenPlay = 1;
  t.ctx.Offer.Proposer = 'A';
  t.ctx.Offer.ProposalType = kOfferAllMine;
  t.ui.formAnswer = 6;
  // C is the local user, so the reply comes from the form, where 6 is yes, and not from a
  // forecast.
  AnswerProposal(t.ctx);
  EXPECT_EQ(t.ctx.Offer.ProposalAccepted, 1);
  EXPECT_EQ(t.ctx.Offer.ProposerRole, 1);
  // The offer is spoken first and the reply second. Only the speaker of the reply is checked,
  // which leaves its wording free.
  ASSERT_EQ(t.reactions.speech.size(), 2u);
  EXPECT_EQ(t.reactions.speech[0], "A:Предлагаю - все мои.");
  EXPECT_EQ(t.reactions.speech[1].substr(0, 2), "C:");

  t.reactions.speech.clear();
  // ProposalAccepted is still 1 from the first exchange. An empty offer must reset it and say
  // nothing, otherwise the old agreement would apply again.
  t.ctx.Offer.ProposalType = kOfferNone;
  AnswerProposal(t.ctx);
  EXPECT_EQ(t.ctx.Offer.ProposalAccepted, 0);
  EXPECT_TRUE(t.reactions.speech.empty());
}

TEST(Proposals, OwnGameButtonForTheDeclarer) {
  // A declares six spades with 3 tricks, B has 2, C 1: four left, not more than 5.
  for (auto [proposer, enabled] : {std::pair{'A', false}, std::pair{'B', true}}) {
    // A new table for each proposer keeps the first pass's scene stack and button states out of
    // the second. The position is the same in both, so only the proposer can change the button.
    Table t;
    TDealRecord& d = t.ctx.Deal;
    d.Phase = kPhaseTrickPlay;
    d.Contract = 5;
    d.Declarer = 'A';
    d.Roles[0] = kRoleDeclarer;
    d.Roles[1] = kRoleWhister;
    d.Roles[2] = kRoleOpenPasser;
    d.Mover = 'A';
    t.ctx.Play.OpenPlay = 1;
    SetSeatTricks(d, 'A', 3);
    SetSeatTricks(d, 'B', 2);
    SetSeatTricks(d, 'C', 1);
    t.ctx.Offer.Proposer = proposer;
    t.pump.responder = nullptr;
    // MakeBreak does not return until the dialog is answered, so the choice is queued beforehand
    // and runs from inside its loop. Choosing 0 must also take the dialog's scene off the stack
    // again.
    t.pump.script = {[&] { RunDealCommand(t.ctx, "my 0"); }};
    MakeBreak(t.ctx);
    EXPECT_EQ(t.ui.enabled["mymy"], enabled);
    EXPECT_EQ(t.ctx.Offer.ProposalType, 0);
    EXPECT_EQ(t.ctx.SceneStack, std::vector<std::string>{"mainscene"});
  }
}

TEST(Proposals, RemoteOfferOnlyOnItsOwnCardChoice) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  d.Phase = kPhaseTrickPlay;
  d.Contract = 6;
  d.Declarer = 'A';
  d.Roles[0] = kRoleDeclarer;
  d.Roles[1] = kRoleWhister;
  d.Roles[2] = kRolePasser;
  d.Mover = 'B';
  // Closed play: the whister may not offer.
  t.ctx.Play.AwaitedSeat = 'B';
  // Seat and kind together describe the outstanding question. An offer is taken from B only while
  // B is being asked for a card.
  t.ctx.Play.AwaitedKind = kMsgAskCard;
  EXPECT_FALSE(AcceptRemoteProposal(t.ctx, 'B', kOfferAllYours));
  t.ctx.Play.OpenPlay = 1;
  // Open play now gives B the right, so this refusal is due to the unknown type 5 alone. The next
  // one is due to no seat being awaited, with type and right both in order.
  EXPECT_FALSE(AcceptRemoteProposal(t.ctx, 'B', 5));
  t.ctx.Play.AwaitedSeat = kNoSeat;
  EXPECT_FALSE(AcceptRemoteProposal(t.ctx, 'B', kOfferAllYours));
  t.ctx.Play.AwaitedSeat = 'B';
  EXPECT_TRUE(AcceptRemoteProposal(t.ctx, 'B', kOfferAllYours));  // the computer declarer accepts
  EXPECT_EQ(t.ctx.Offer.ProposalAccepted, 1);
  // Exactly one closing message also shows that the three refused offers sent none.
  EXPECT_EQ(t.net.Count(kMsgProposalDone, 'B'), 1u);
  // The question that was outstanding before is outstanding again.
  EXPECT_EQ(t.ctx.Play.AwaitedKind, kMsgAskCard);
}

// The offer key does nothing while the in-game menu is up: neither a new
// offer nor the closing of an open offer dialog.
TEST(Proposals, OfferKeyIsIgnoredUnderTheMenu) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Phase = kPhaseTrickPlay;
  d.Contract = kContractMisere;
  d.Declarer = 'A';
  d.Roles[0] = kRoleMisere;
  d.Roles[1] = d.Roles[2] = kRolePasser;
  d.Mover = 'A';
  // Proves that C could offer here, so the refusals below come from the menu and not from a
  // missing right.
  ASSERT_TRUE(CanPropose(t.ctx, 'C'));
  t.ctx.Flags.InGameMenu = 1;
  const auto stack = t.ctx.SceneStack;
  EXPECT_FALSE(OfferByKey(t.ctx));
  EXPECT_EQ(t.ctx.SceneStack, stack);
  EXPECT_EQ(t.ctx.Offer.Proposer, kNoSeat);
  // Stands for an offer dialog that is already open, the second case in which the key must have no
  // effect.
  t.ctx.Waits.ProposalPending = 1;
  EXPECT_FALSE(OfferByKey(t.ctx));
  EXPECT_EQ(t.ctx.Waits.ProposalPending, 1);
  // With the menu closed the key again closes the open dialog.
  t.ctx.Flags.InGameMenu = 0;
  t.ctx.SceneStack.push_back("myscene");
  // False here means that no new offer was made, although the key did act: it closed the dialog
  // and left no offer behind.
  EXPECT_FALSE(OfferByKey(t.ctx));
  EXPECT_EQ(t.ctx.Waits.ProposalPending, 0);
  EXPECT_EQ(t.ctx.Offer.ProposalType, kOfferNone);
}

// A network misère of B (a remote player); A and C catch. The host waits for
// B's answer to an offer, made by the local user C or by A, another remote
// player, while something happens on the host.
struct AwaitedRow {
  const char* name;
  bool localOffer;  // C offers through its dialog; otherwise A's offer arrives
  bool leave;       // the user leaves the game; otherwise presses the offer key, then B says yes
  bool accepted;
};

void PrintTo(const AwaitedRow& r, std::ostream* os) { *os << r.name; }

class AnswerAwaitedTest : public testing::TestWithParam<AwaitedRow> {};

TEST_P(AnswerAwaitedTest, OnlyTheAnsweringSeatEndsTheWait) {
  const AwaitedRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[0] = kSeatRemote;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  // Otherwise the fake network would reply for B by itself and the wait would end before the key
  // press could be tried.
  t.net.answer = false;  // B answers when this test says so
  d.Phase = kPhaseTrickPlay;
  d.Contract = kContractMisere;
  d.Declarer = 'B';
  d.Roles[0] = d.Roles[2] = kRolePasser;
  d.Roles[1] = kRoleMisere;
  const char proposer = r.localOffer ? 'C' : 'A';
  d.Mover = proposer;
  // Both start at the value that fails the later checks, so a wait in which the responder never
  // acted cannot pass unnoticed.
  bool keyTaken = true, answerTaken = false;
  int turns = 0;
  t.pump.responder = [&] {
    // The pump also runs while C's dialog is still open. Acting before B has been asked would
    // press the key or leave the game at the wrong moment.
    if (t.ctx.Play.AwaitedKind != kMsgProposal) return;
    if (r.leave) {
      t.ctx.Flags.GameRunning = 0;
    } else if (++turns == 1) {
      // The key must be refused during the wait and must not end it, which is why B's yes comes
      // only on a later turn.
      keyTaken = OfferByKey(t.ctx);  // the offer key on the host
    } else {
      answerTaken = AcceptRemoteProposalAnswer(t.ctx, 'B', 6);
    }
  };
  if (r.localOffer) {
    // In a network game a catcher may offer only while choosing its card; without this OfferByKey
    // would refuse.
    t.ctx.Play.CardChoiceMode = 1;
    t.pump.script = {[&] { RunDealCommand(t.ctx, "my 1"); }};
    ASSERT_TRUE(OfferByKey(t.ctx));
  } else {
    t.ctx.Play.AwaitedSeat = 'A';
    t.ctx.Play.AwaitedKind = kMsgAskCard;
    // True means the offer was taken up, not that it was agreed to: the rows where the game is
    // left expect it too, with ProposalAccepted 0.
    ASSERT_TRUE(AcceptRemoteProposal(t.ctx, 'A', kOfferAllMine));
  }
  EXPECT_EQ(t.net.Count(kMsgProposal, 'B'), 1u) << r.name;
  EXPECT_EQ(t.ctx.Offer.ProposalAccepted, r.accepted) << r.name;
  if (!r.leave) {
    EXPECT_FALSE(keyTaken) << r.name;
    EXPECT_TRUE(answerTaken) << r.name;
  }
  // The clock cursor goes, and a remote proposer learns that it is over.
  EXPECT_EQ(t.ctx.Play.BusyCursor, 0) << r.name;
  ASSERT_FALSE(t.ui.cursors.empty()) << r.name;
  EXPECT_EQ(t.ui.cursors.back(), "curArrow") << r.name;
  // A remote proposer must be told even when the game was left during the wait; a local one needs
  // no message.
  EXPECT_EQ(t.net.Count(kMsgProposalDone, 'A'), r.localOffer ? 0u : 1u) << r.name;
  // B says its answer unless the game was left.
  EXPECT_EQ(t.reactions.speech.size(), r.leave ? 1u : 2u) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Rows, AnswerAwaitedTest,
                         testing::Values(AwaitedRow{"local offer, key pressed", true, false, true},
                                         AwaitedRow{"remote offer, key pressed", false, false, true},
                                         AwaitedRow{"local offer, game left", true, true, false},
                                         AwaitedRow{"remote offer, game left", false, true, false}),
                         [](const testing::TestParamInfo<AwaitedRow>& i) {
                           // GoogleTest accepts only letters, digits and underscores in a test
                           // name, so "local offer, key pressed" becomes local_offer__key_pressed.
                           // Row names must remain distinct after this replacement.
                           std::string out;
                           // The cast matters because std::isalnum is undefined for negative char
                           // values.
                           for (const char* c = i.param.name; *c; ++c)
                             out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return out;
                         });

// Tricks held before and after an accepted offer, in seat order. The proposer's side matters
// because it turns the meaning round: all yours from the declarer gives the rest to the defence,
// from a defender to the declarer.
struct EarlyEndRow {
  const char* name;
  int32_t contract;
  char declarer;
  int32_t roles[3];
  int tricks[3];  // A, B, C
  int32_t proposerRole, type;
  int expect[3];
};

class EarlyEndTest : public testing::TestWithParam<EarlyEndRow> {};

TEST_P(EarlyEndTest, RemainingTricksGoByTheOffer) {
  const EarlyEndRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Contract = r.contract;
  d.Declarer = r.declarer;
  for (int i = 0; i < 3; ++i) {
    d.Roles[i] = r.roles[i];
    SetSeatTricks(d, SeatLetter(i), static_cast<uint8_t>(r.tricks[i]));
  }
  t.ctx.Offer.ProposalAccepted = 1;
  t.ctx.Offer.ProposerRole = r.proposerRole;
  t.ctx.Offer.ProposalType = r.type;
  // The undecided tricks are 10 less those held, so 3, 1, 0 leaves 6. Own game fills the declarer
  // up to the contract and gives the defence the rest: 3 + 4 = 7 and 1 + 2 = 3. From 2, 4, 2 only
  // two are left, so the declarer stops at 4; with 8 already held it gets none and B takes the
  // last one. Of two whisters C collects: 1 + 5 = 6.
  ApplyEarlyEnd(t.ctx);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetSeatTricks(d, SeatLetter(i)), r.expect[i]) << r.name << " seat " << i;
  // The agreement is used up even where no trick moves, as in all-pass or own game at misère, so
  // it cannot be applied twice.
  EXPECT_EQ(t.ctx.Offer.ProposalAccepted, 0);
}

// Six hearts (seven tricks) of A; B whists, C passes.
INSTANTIATE_TEST_SUITE_P(
    Rows, EarlyEndTest,
    testing::Values(
        EarlyEndRow{"declarer: all yours", 6, 'A', {1, 2, 3}, {3, 1, 0}, 0, 0, {3, 7, 0}},
        EarlyEndRow{"declarer: all mine", 6, 'A', {1, 2, 3}, {3, 1, 0}, 0, 1, {9, 1, 0}},
        EarlyEndRow{"declarer: own game", 6, 'A', {1, 2, 3}, {3, 1, 0}, 0, 2, {7, 3, 0}},
        EarlyEndRow{"defender: all yours", 6, 'A', {1, 2, 3}, {3, 1, 0}, 1, 0, {9, 1, 0}},
        EarlyEndRow{"defender: all mine", 6, 'A', {1, 2, 3}, {3, 1, 0}, 1, 1, {3, 7, 0}},
        EarlyEndRow{"own game after the defence holds too many", 6, 'A', {1, 2, 3}, {2, 4, 2}, 1, 2, {4, 4, 2}},
        EarlyEndRow{"own game keeps the overtricks", 6, 'A', {1, 2, 3}, {8, 1, 0}, 0, 2, {8, 2, 0}},
        EarlyEndRow{"two whisters: the later letter first", 6, 'A', {1, 2, 2}, {3, 1, 1}, 0, 0, {3, 1, 6}},
        EarlyEndRow{"misère: all yours", 12, 'A', {5, 3, 3}, {1, 2, 3}, 0, 0, {1, 6, 3}},
        EarlyEndRow{"misère: own game changes nothing", 12, 'A', {5, 3, 3}, {1, 2, 3}, 0, 2, {1, 2, 3}},
        EarlyEndRow{"all-pass changes nothing", 11, '!', {3, 3, 3}, {1, 2, 3}, 1, 1, {1, 2, 3}}));

}  // namespace
