/*
 * Runs the steps between the end of the bidding and the card play against fake AI, network, screen
 * and message pump, then inspects the shared context they leave behind. A test prepares a Table,
 * whose deal record and play state the step reads and writes, and calls the step once. A step that
 * waits is answered from inside that call, by pump callbacks or preset replies, so these have to
 * be installed first. Seat C is the local player. Contract levels are one less than the spoken
 * number, so level 6 is a seven.
 */
#include <gtest/gtest.h>

#include "game/contract_steps.h"
#include "game/steps.h"
#include "game/tests/flow_fakes.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

// Writes two characters per slot and "--" for an empty one, so a comparison checks where a card
// lies as well as whether it is there. The twelve slots give 24 characters.
std::string HandText(const TDealRecord& d, char seat) {
  std::string s;
  for (const TCard& c : d.Hands[SeatIndex(seat)]) s += c.Present() ? std::string() + c.Rank + c.Suit : "--";
  return s;
}

// One hand-over of the talon and the reactions it should draw. For declarer C at contract 5, AH9C
// gives 6a* and 8D9C gives 6b*, while declarer A gets nothing even with both AH and 8D.
struct TalonRow {
  int32_t contract;
  char declarer;
  const char* talon;  // "AH9C"
  char trump;
  std::vector<std::string> reactions;
};

class GivePrikupTest : public testing::TestWithParam<TalonRow> {};

TEST_P(GivePrikupTest, ShowsTheTalonAndHandsItOver) {
  const TalonRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Contract = r.contract;
  d.Trump = r.trump;
  d.Talon[0] = MakeCard(r.talon[0], r.talon[1]);
  d.Talon[1] = MakeCard(r.talon[2], r.talon[3]);
  // Ten cards fill slots 0 to 9 and leave 10 and 11 free for the talon cards checked below.
  t.SetHand(r.declarer, "7C 8C 9C 0C JC QC KC AC 7D 8D");
  bool faceUpDuringClick = false;
  // The talon is face up only while the step waits for the click, so the state has to be sampled
  // inside the callback; when GivePrikup returns it is 0 again. Completing the click is what lets
  // the step go on.
  t.pump.responder = [&] {
    faceUpDuringClick = t.ctx.Play.TalonFaceUp;
    CompleteClick(t.ctx, 'C');
  };
  GivePrikup(t.ctx, r.declarer);
  EXPECT_EQ(t.reactions.reactions, r.reactions);
  EXPECT_TRUE(faceUpDuringClick);
  EXPECT_EQ(t.ctx.Play.TalonFaceUp, 0);
  const TCard* hand = d.Hands[SeatIndex(r.declarer)];
  EXPECT_TRUE(hand[10].SameCard(MakeCard(r.talon[0], r.talon[1])));
  EXPECT_TRUE(hand[11].SameCard(MakeCard(r.talon[2], r.talon[3])));
  EXPECT_EQ(hand[10].Flags, kCardHeld);
  EXPECT_EQ(hand[11].Flags, kCardHeld);
  EXPECT_FALSE(d.Talon[0].Present() || d.Talon[1].Present() || d.Talon[0].Rank);
  // The order is part of the check: shown, then hidden, then the changed deal.
  EXPECT_EQ(t.net.Kinds({kMsgTalonShown, kMsgTalonHidden, kMsgGameDeal}),
            (std::vector<int32_t>{kMsgTalonShown, kMsgTalonHidden, kMsgGameDeal}));
}

INSTANTIATE_TEST_SUITE_P(Rows, GivePrikupTest,
                         testing::Values(TalonRow{12, 'A', "7HAD", 0, {"6c*"}}, TalonRow{12, 'A', "8HAD", 0, {}},
                                         TalonRow{5, 'C', "AH9C", 'S', {"6a*"}}, TalonRow{5, 'C', "8D9C", 'S', {"6b*"}},
                                         TalonRow{5, 'C', "8S9C", 'S', {}}, TalonRow{5, 'A', "AH8D", 'S', {}}));

// One computer discard: first and second are the cards the AI names, discard the two that really
// go.
struct DiscardRow {
  const char* name;
  const char* first;
  const char* second;
  const char* hand;  // after the discard
  const char* discard;
};

class ComputerDiscardTest : public testing::TestWithParam<DiscardRow> {};

TEST_P(ComputerDiscardTest, TwoCardsOfTheHandOrTheLastTwo) {
  const DiscardRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Declarer = 'A';
  t.SetHand('A', "7C 8C 9C 0C JC QC KC AC 7D 8D AH KH");
  // The hook plays the AI: it throws AiFailure or writes two cards into EngineCards. Returning
  // true does not make the cards valid; TakeSnos still has to compare them with the hand.
  t.ai.hook = [&](TDealRecord& deal) {
    if (!*r.first) throw AiFailure("scripted");
    deal.EngineCards[0] = MakeCard(r.first[0], r.first[1]);
    deal.EngineCards[1] = MakeCard(r.second[0], r.second[1]);
    return true;
  };
  std::vector<std::string> diagnostics;
  t.ctx.Diagnostic = [&](std::string_view line) { diagnostics.emplace_back(line); };
  TakeSnos(t.ctx, 'A');
  EXPECT_EQ(HandText(d, 'A'), r.hand) << r.name;
  // A fall-back is noted in the diagnostic log.
  const bool fellBack = std::string(r.discard) != std::string(r.first) + r.second;
  // A fall-back shows as a difference between the named and the discarded pair: "7C7C" against
  // "AHKH" expects one line, "7CKH" against "7CKH" expects none.
  EXPECT_EQ(diagnostics, fellBack ? std::vector<std::string>{"AI discard of seat A unusable: the last two cards go"}
                                  : std::vector<std::string>{})
      << r.name;
  std::string discard;
  // A discarded card is stored twice, in Discard with the held flag and in Talon with no flags, at
  // the same index.
  for (int i = 0; i < 2; ++i) {
    discard += std::string() + d.Discard[i].Rank + d.Discard[i].Suit;
    EXPECT_EQ(d.Discard[i].Flags, kCardHeld);
    EXPECT_EQ(d.Talon[i].Flags, 0u);
    EXPECT_TRUE(d.Talon[i].SameCard(d.Discard[i]));
  }
  EXPECT_EQ(discard, r.discard) << r.name;
}

// Discarded cards leave gaps and the others do not shift: 7C and KH empty slots 0 and 11. An
// unusable answer empties slots 10 and 11 instead, so AH and KH go.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComputerDiscardTest,
    testing::Values(DiscardRow{"two of its cards", "7C", "KH", "--8C9C0CJCQCKCAC7D8DAH--", "7CKH"},
                    DiscardRow{"the same card twice", "7C", "7C", "7C8C9C0CJCQCKCAC7D8D----", "AHKH"},
                    DiscardRow{"a card it does not hold", "7C", "7S", "7C8C9C0CJCQCKCAC7D8D----", "AHKH"},
                    DiscardRow{"the library fails", "", "", "7C8C9C0CJCQCKCAC7D8D----", "AHKH"}));

TEST(TakeSnos, LocalDiscardWithTakeBack) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Declarer = 'C';
  t.SetHand('C', "7C 8C 9C 0C JC QC KC AC 7D 8D AH KH");
  // These are copies, because the slots they come from are emptied while the script runs.
  const TCard seven = d.Hands[2][0], eight = d.Hands[2][1], nine = d.Hands[2][2];
  int32_t afterTakeBack = -1;
  t.pump.responder = nullptr;
  // The script runs inside TakeSnos, in order: 7C goes, 7C comes back, then 8C and 9C go. Three
  // discards less one take-back make the two cards that end the wait.
  t.pump.script = {[&] { EXPECT_TRUE(DiscardCard(t.ctx, seven, 'C')); },
                   [&] {
                     // Taken back by the card as it lies at the talon place.
                     EXPECT_TRUE(DiscardCard(t.ctx, d.Discard[0], kTalonPlace));
                     // Sampled here because the count goes on falling afterwards. It must be back
                     // at 2, as both cards are owed again.
                     afterTakeBack = t.ctx.Waits.WaitCount;
                   },
                   [&] { EXPECT_TRUE(DiscardCard(t.ctx, eight, 'C')); },
                   [&] { EXPECT_TRUE(DiscardCard(t.ctx, nine, 'C')); }};
  TakeSnos(t.ctx, 'C');
  EXPECT_EQ(afterTakeBack, 2);
  // 7C has returned to its old slot 0, so the gaps are slots 1 and 2.
  EXPECT_EQ(HandText(d, 'C'), "7C----0CJCQCKCAC7D8DAHKH");
  EXPECT_TRUE(d.Discard[0].SameCard(eight));
  EXPECT_TRUE(d.Discard[1].SameCard(nine));
  EXPECT_EQ(d.Discard[1].Flags, kCardHeld);
  EXPECT_EQ(d.Talon[1].Flags, 0u);
  // Discard mode and the controllable seat serve this step alone and must not outlive it.
  EXPECT_EQ(t.ctx.Play.DiscardMode, 0);
  EXPECT_EQ(t.ctx.Play.ControllableSeat, kNoSeat);
  // The kept cards carry no choice marks, as after a computer's or a remote discard.
  for (const TCard& c : d.Hands[2]) {
    if (c.Present()) {
      EXPECT_EQ(c.Flags, kCardHeld) << c.Rank << c.Suit;
    }
  }
}

TEST(TakeSnos, RemoteDiscardLiesFaceDownWhenDone) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[0] = kSeatRemote;
  TDealRecord& d = t.ctx.Deal;
  d.Declarer = 'A';
  t.SetHand('A', "7C 8C 9C 0C JC QC KC AC 7D 8D AH KH");
  TakeSnos(t.ctx, 'A');
  EXPECT_EQ(t.net.accepted, (std::vector<bool>{true, true}));
  // The two accepted cards are AH and KH, gone from slots 10 and 11.
  EXPECT_EQ(HandText(d, 'A'), "7C8C9C0CJCQCKCAC7D8D----");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(d.Talon[i].Flags, 0u);
    EXPECT_EQ(d.Discard[i].Flags, kCardHeld);
  }
  // A card that is not the declarer's is refused.
  t.ctx.Play.AwaitedSeat = 'A';
  t.ctx.Play.AwaitedKind = kMsgAskDiscard;
  t.ctx.Waits.WaitCount = 2;
  // The wait has been rebuilt by hand with the right seat, kind and count, so the card alone can
  // cause the refusal: the hand still holds clubs and diamonds but no spade.
  EXPECT_FALSE(AcceptRemoteDiscard(t.ctx, 'A', MakeCard('7', 'S')));
}

// Answer kinds are 2 for whist, 3 for pass and 4 for half-whist. The answers are a set because a
// failing library may end in a whist or a pass; the other rows permit a single kind.
struct WhistRow {
  const char* name;
  int32_t aiAnswer;
  bool fails;
  int32_t minLevel;
  bool otherWhisted;
  bool forceHalf, forcePass;
  std::set<int32_t> allowed;  // the kinds the answer may be
};

class ComputerWhistTest : public testing::TestWithParam<WhistRow> {};

TEST_P(ComputerWhistTest, AnswerAfterTheRules) {
  const WhistRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Declarer = 'A';
  d.Contract = r.minLevel;
  d.MinBidLevel = r.minLevel;
  d.Roles[0] = kRoleDeclarer;
  d.Bids[0].Kind = r.minLevel;
  // C has answered before B is asked. Its bid and role are set together, as B's half-whist can
  // stand only beside a pass.
  if (r.otherWhisted) {
    d.Bids[2].Kind = kBidWhist;
    d.Roles[2] = kRoleWhister;
  } else {
    d.Bids[2].Kind = kBidPass;
    d.Roles[2] = kRolePasser;
  }
  t.ai.whist = r.aiAnswer;
  if (r.fails) t.ai.fail = {kPhaseWhist};
  t.ctx.Flags.DebugForceHalfWhist = r.forceHalf;
  t.ctx.Flags.DebugForcePass = r.forcePass;
  // The scripted failure is tied to the whist phase, so the phase has to be set before the step
  // runs.
  d.Phase = kPhaseWhist;
  MakeVistTorg(t.ctx, 'B');
  EXPECT_TRUE(r.allowed.count(d.Bids[1].Kind)) << r.name << " got " << d.Bids[1].Kind;
  // A debug switch works once and is cleared by the step; the OR checks both switches together.
  EXPECT_EQ(t.ctx.Flags.DebugForceHalfWhist | t.ctx.Flags.DebugForcePass, 0);
  EXPECT_EQ(t.ui.signs, std::vector<char>{'B'});
}

// The AI answers 4 in the first three rows: it stands at level 6 beside a pass, but becomes 2 at
// level 8 or when C already whists. In the forced rows the AI would say 2, so a 4 or a 3 there
// comes from the switch.
INSTANTIATE_TEST_SUITE_P(Rows, ComputerWhistTest,
                         testing::Values(WhistRow{"half-whist against seven", 4, false, 6, false, false, false, {4}},
                                         WhistRow{"half-whist against nine", 4, false, 8, false, false, false, {2}},
                                         WhistRow{"half-whist beside a whist", 4, false, 6, true, false, false, {2}},
                                         WhistRow{"pass", 3, false, 6, false, false, false, {3}},
                                         WhistRow{"a failing library", 4, true, 6, false, false, false, {2, 3}},
                                         WhistRow{"forced half-whist", 2, false, 6, false, true, false, {4}},
                                         WhistRow{"forced pass", 2, false, 6, false, false, true, {3}}));

// A has named six spades; nobody has answered the whist question yet.
void SixByAWhistAsked(Table& t) {
  TDealRecord& d = t.ctx.Deal;
  d.Declarer = 'A';
  d.Contract = d.MinBidLevel = 6;
  d.Roles[0] = kRoleDeclarer;
  d.Bids[0].Kind = 6;
}

// The first defender forced to half-whist before the other one has answered
// whists instead: a half-whist with nobody passing would stand unplayed.
TEST(ComputerWhist, AForcedHalfWhistBeforeAnyPassIsAWhist) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  SixByAWhistAsked(t);
  t.ctx.Flags.DebugForceHalfWhist = 1;
  d.Phase = kPhaseWhist;
  MakeVistTorg(t.ctx, 'B');
  EXPECT_EQ(d.Bids[1].Kind, kBidWhist);
  // The switch is used up even though its half-whist was turned into a whist.
  EXPECT_EQ(t.ctx.Flags.DebugForceHalfWhist, 0);
}

// In a network game the debug switches are ignored: the library answers.
TEST(ComputerWhist, DebugSwitchesDoNothingInANetworkGame) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  SixByAWhistAsked(t);
  t.ctx.Flags.NetGame = 1;
  t.ctx.Flags.DebugForcePass = 1;
  // The AI's whist differs from the forced pass, so the stored bid tells which of the two decided.
  t.ai.whist = kBidWhist;
  d.Phase = kPhaseWhist;
  MakeVistTorg(t.ctx, 'B');
  EXPECT_EQ(d.Bids[1].Kind, kBidWhist);
}

TEST(MakeVistTorg, HalfWhistButtonAndFirstLeadPhrases) {
  struct Row {
    bool passer;
    int32_t minLevel;
    uint8_t whistRound;
    bool enabled;
  };
  // The button needs a passed defender, level 6 rather than 8, and whist round 0. The first row
  // meets all three conditions and each later row breaks one.
  for (Row r : {Row{true, 6, 0, true}, Row{false, 6, 0, false}, Row{true, 8, 0, false}, Row{true, 6, 1, false}}) {
    Table t;
    TDealRecord& d = t.ctx.Deal;
    d.Dealer = 'B';  // C leads first
    d.Declarer = 'A';
    d.MinBidLevel = r.minLevel;
    if (r.passer) d.Roles[1] = kRolePasser;
    t.ctx.Play.WhistRound = r.whistRound;
    MakeVistTorg(t.ctx, 'C');
    EXPECT_EQ(t.ui.enabled["visttorgvi"], r.enabled);
    EXPECT_EQ(t.ui.panels, std::vector<std::string>{"visttorgscene"});
    // Whist is the preset answer of the local seat, so the bid is the same whether the half-whist
    // button is enabled or not.
    EXPECT_EQ(d.Bids[2].Kind, kBidWhist);
    EXPECT_EQ(t.reactions.speech, (std::vector<std::string>{"A:Первый ход - твой !", "B:Первый ход - твой !"}));
    EXPECT_EQ(t.ui.bubbles['A'], 4000u);
    EXPECT_EQ(t.ui.bubbles['B'], 4000u);
  }
}

TEST(MakeEndTorg, ComputerContractNeverBelowTheAuction) {
  // The level is compared before the suit. With the auction at 6/4, the answer 6/1 is too low and
  // 7/2 is high enough despite its smaller suit. 12 is misère, which cannot be named here although
  // the number is larger, so it also falls back to 6/4.
  for (auto [level, suit, wantLevel, wantSuit] :
       {std::tuple{6, 1, 6, 4}, std::tuple{7, 2, 7, 2}, std::tuple{12, 0, 6, 4}}) {
    Table t;
    TDealRecord& d = t.ctx.Deal;
    d.MinBidLevel = 6;
    d.MinBidSuit = 4;
    t.ai.hook = [&](TDealRecord& deal) {
      deal.Answer = level;
      deal.AnswerSuit = suit;
      return true;
    };
    int diagnostics = 0;
    t.ctx.Diagnostic = [&](std::string_view) { ++diagnostics; };
    MakeEndTorg(t.ctx, 'A');
    EXPECT_EQ(d.Bids[0].Kind, wantLevel);
    EXPECT_EQ(d.Bids[0].Suit, wantSuit);
    EXPECT_EQ(t.ui.signs, std::vector<char>{'A'});
    // A replaced answer is noted once and a kept one not at all.
    EXPECT_EQ(diagnostics, level == wantLevel && suit == wantSuit ? 0 : 1) << level << suit;
  }
}

TEST(OpenCard, ComputerWhisterAlwaysPlaysOpen) {
  // The AI answers closed play, or fails: the whister plays open all the same.
  for (bool fails : {false, true}) {
    Table t;
    TDealRecord& d = t.ctx.Deal;
    d.Roles[0] = kRoleDeclarer;
    d.Roles[1] = kRoleWhister;
    d.Roles[2] = kRolePasser;
    if (fails) t.ai.fail = {kPhaseOpenPlay};
    std::vector<std::string> diagnostics;
    t.ctx.Diagnostic = [&](std::string_view line) { diagnostics.emplace_back(line); };
    OpenCard(t.ctx, 'B');
    EXPECT_EQ(t.ctx.Play.OpenPlay, 1) << fails;
    // Opening the play changes the passing defender's role, so C has to be a plain passer
    // beforehand.
    EXPECT_EQ(d.Roles[2], kRoleOpenPasser) << fails;
    EXPECT_EQ(t.ctx.GameLog, std::vector<std::string>{"Игрок B : В ОТКРЫТУЮ"}) << fails;
    // Overruling the AI's closed answer is silent; the failure is what gets noted.
    EXPECT_EQ(diagnostics.size(), fails ? 1u : 0u);
  }
}

TEST(OpenCard, LocalClosedPlayClosesThePanel) {
  Table t;
  t.localOpen = "opent close";
  // The command acts for the seat in Mover, so it must name C before the step asks.
  t.ctx.Deal.Mover = 'C';
  OpenCard(t.ctx, 'C');
  EXPECT_EQ(t.ctx.Play.OpenPlay, 0);
  EXPECT_EQ(t.ctx.Deal.Answer, 2);
  EXPECT_EQ(t.ctx.SceneStack, std::vector<std::string>{"mainscene"});
  EXPECT_EQ(t.ctx.Flags.DecisionUp, 0);
}

}  // namespace
