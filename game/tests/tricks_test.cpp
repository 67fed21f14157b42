/*
 * Checks the rules and the flow of card play: which cards may be played, who takes a trick, who
 * chooses a card and how the wait for a click ends. The rule tests fill a deal record from short
 * card strings and call the function directly. The flow tests use the fakes of Table instead of
 * players: the AI hook answers for the computer, while the pump's responder or script acts in the
 * middle of a wait. Those actions must be set before the waiting call, which returns only when
 * they, the fake clock or an abandoned game end it.
 */
#include <gtest/gtest.h>

#include "game/steps.h"
#include "game/tests/flow_fakes.h"
#include "game/tricks.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

// "7H 9S AD" -> cards; "" -> none.
TCard Card(const char* rs, uint32_t flags = kCardDrawn) { return rs[0] ? MakeCard(rs[0], rs[1], flags) : TCard{}; }

// The expected cards are listed in hand order with single spaces, as the test joins them. An empty
// led string leaves the leader's place without a card.
struct LegalRow {
  const char* hand;  // B's hand, B to move
  char leader;
  const char* led;  // the leader's card (the talon card for 'P')
  char trump;
  const char* legal;
};

class MarkLegalCardsTest : public testing::TestWithParam<LegalRow> {};

TEST_P(MarkLegalCardsTest, FollowSuitThenTrumpThenAnything) {
  const LegalRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  t.SetHand('B', r.hand);
  t.SetHand('A', "KS QS");
  d.Hands[0][0].Flags = kCardPlayable;  // marks of another hand are cleared
  d.Mover = 'B';
  d.Trump = r.trump;
  if (r.leader == 'P') d.TalonLead = Card(r.led);
  else if (IsSeat(r.leader)) d.TrickCards[SeatIndex(r.leader)] = Card(r.led);
  MarkLegalCards(t.ctx, r.leader);
  std::string legal;
  for (const TCard& c : d.Hands[1])
    if (c.Playable()) legal += std::string(legal.empty() ? "" : " ") + c.Rank + c.Suit;
  EXPECT_EQ(legal, r.legal);
  EXPECT_EQ(d.Hands[0][0].Flags, kCardHeld);
}

// Against KC the hand has no club, so trump 'S' leaves only 9S, while 'N' and '!' match no card
// and leave all three. With 0D led from the talon the hand must follow with AD. A leader who has
// not played, or one that is no seat such as 'X', gives no suit to follow.
INSTANTIATE_TEST_SUITE_P(
    Rows, MarkLegalCardsTest,
    testing::Values(LegalRow{"7H 9S AD", 'A', "KH", 'S', "7H"}, LegalRow{"7H 9S AD", 'A', "KC", 'S', "9S"},
                    LegalRow{"7H 9S AD", 'A', "KC", 'N', "7H 9S AD"}, LegalRow{"7H 9S AD", 'A', "KC", '!', "7H 9S AD"},
                    LegalRow{"7H 9S AD", 'P', "0D", '!', "AD"}, LegalRow{"7H 9S AD", 'A', "", 'S', "7H 9S AD"},
                    LegalRow{"7H 9S AD", 'X', "KH", 'S', "7H 9S AD"}));

// The fields a, b and c are the cards lying before seats A, B and C. The talon card counts only
// when the leader is 'P'.
struct WinnerRow {
  const char *a, *b, *c, *talon;
  char trump, leader, winner;
};

class TrickWinnerTest : public testing::TestWithParam<WinnerRow> {};

TEST_P(TrickWinnerTest, HighestTrumpElseHighestOfTheLedSuit) {
  const WinnerRow& r = GetParam();
  TDealRecord d{};
  d.TrickCards[0] = Card(r.a);
  d.TrickCards[1] = Card(r.b);
  d.TrickCards[2] = Card(r.c);
  d.TalonLead = Card(r.talon);
  d.Trump = r.trump;
  EXPECT_EQ(TrickWinner(d, r.leader), r.winner);
}

// In the first row 7S, the lowest trump, beats both hearts. In the row with 9D led from the talon
// and only clubs played, nobody follows, so the trick stays with 'P'. Once 7D and AD are played to
// the same lead, C takes it with AD. Trump 0 is skipped, so JH beats 0H in the last row.
INSTANTIATE_TEST_SUITE_P(
    Rows, TrickWinnerTest,
    testing::Values(WinnerRow{"KH", "7S", "AH", "", 'S', 'A', 'B'}, WinnerRow{"7S", "QS", "AH", "", 'S', 'A', 'B'},
                    WinnerRow{"KH", "7D", "AH", "", 'N', 'A', 'C'}, WinnerRow{"KH", "9H", "7D", "", '!', 'A', 'A'},
                    WinnerRow{"7C", "8C", "AC", "9D", '!', 'P', 'P'}, WinnerRow{"7D", "8C", "AD", "9D", '!', 'P', 'C'},
                    WinnerRow{"0H", "JH", "7S", "", 0, 'A', 'B'}));

// The field phrase tells whether the seat must speak and one diagnostic line must be written; both
// happen only when the program replaces the answer.
struct FallbackRow {
  const char* name;
  const char* answer;  // EngineCards[0]; "" with fails = true
  bool fails;
  const char* played;
  bool phrase;
};

class ComputerCardTest : public testing::TestWithParam<FallbackRow> {};

// A declares six spades and leads the heart king; B holds 7H 9S QH AD.
void HeartLedToB(Table& t) {
  // With KH led, B must follow suit: 7H and QH are marked and QH is the last of them, so it is the
  // card the fallback plays.
  TDealRecord& d = t.ctx.Deal;
  d.Contract = 6;
  d.Trump = 'S';
  d.Declarer = 'A';
  t.SetHand('B', "7H 9S QH AD");
  d.TrickCards[0] = Card("KH");
  d.Mover = 'B';
  MarkLegalCards(t.ctx, 'A');
}

TEST_P(ComputerCardTest, UnusableAnswerPlaysTheLastLegalCard) {
  const FallbackRow& r = GetParam();
  Table t;
  HeartLedToB(t);
  // The answer goes into the record that ComputerCard passes in, or AiFailure is thrown from
  // inside the call; ComputerCard has to catch it, as nothing here does.
  t.ai.hook = [&](TDealRecord& deal) {
    if (r.fails) throw AiFailure("scripted");
    deal.EngineCards[0] = r.answer[0] == '!' ? MakeCard('!', '!') : Card(r.answer);
    return true;
  };
  std::vector<std::string> diagnostics;
  t.ctx.Diagnostic = [&](std::string_view line) { diagnostics.emplace_back(line); };
  MakeChooseCard(t.ctx, 'B');
  EXPECT_EQ(std::string() + t.ctx.Play.ChosenCard.Rank + t.ctx.Play.ChosenCard.Suit, r.played) << r.name;
  EXPECT_EQ(!t.reactions.speech.empty(), r.phrase) << r.name;
  EXPECT_EQ(diagnostics.size(), r.phrase ? 1u : 0u) << r.name;
  if (r.phrase) {
    EXPECT_EQ(t.reactions.speech[0], "B:Может конечно, это был глупый ход ...");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ComputerCardTest,
                         testing::Values(FallbackRow{"legal", "7H", false, "7H", false},
                                         FallbackRow{"another seat's card", "KS", false, "QH", true},
                                         FallbackRow{"a suit it must not play", "9S", false, "QH", true},
                                         FallbackRow{"no card", "!", false, "QH", true},
                                         FallbackRow{"the library fails", "", true, "QH", true}));

// A broken record can leave a hand with no card marked playable (a card
// the deal lost, say): the card played is then the first one the hand holds.
TEST(ComputerCard, AHandWithNoLegalCardPlaysItsFirstCard) {
  Table t;
  TDealRecord& d = t.ctx.Deal;
  HeartLedToB(t);
  // HeartLedToB marked 7H and QH, so the marks are taken away again. The answer QH below is in the
  // hand but no longer playable, which makes it unusable.
  for (TCard& c : d.Hands[SeatIndex('B')]) c.Flags &= static_cast<uint8_t>(~kCardChoosable);
  d.Hands[SeatIndex('B')][0] = TCard{};  // the 7H is gone: 9S is now the first card held
  t.ai.hook = [&](TDealRecord& deal) {
    deal.EngineCards[0] = Card("QH");
    return true;
  };
  MakeChooseCard(t.ctx, 'B');
  EXPECT_EQ(std::string() + t.ctx.Play.ChosenCard.Rank + t.ctx.Play.ChosenCard.Suit, "9S");
  EXPECT_FALSE(t.reactions.speech.empty());
}

// The rows use seat kind 0 for the computer and 1 for the local user. Role 4 with bid 3 makes an
// open passer, and bid 2 is that of the whisting partner.
struct ControlRow {
  const char* name;
  int32_t contract;
  int32_t roles[3], kinds[3];
  uint8_t seatKind[3];
  uint8_t option6;
  char seat;
  bool computerPlays;
  char controllable;  // ControllableSeat while the local user picks
};

class CardControlTest : public testing::TestWithParam<ControlRow> {};

TEST_P(CardControlTest, WhoChoosesTheCard) {
  const ControlRow& r = GetParam();
  Table t;
  TDealRecord& d = t.ctx.Deal;
  d.Contract = r.contract;
  d.Trump = r.contract == kContractMisere ? '!' : 'S';
  d.Declarer = 'A';
  for (int i = 0; i < 3; ++i) {
    d.Roles[i] = r.roles[i];
    d.Bids[i].Kind = r.kinds[i];
    t.ctx.Seats.SeatKind[i] = r.seatKind[i];
  }
  t.ctx.Options.Options[6] = r.option6;
  t.SetHand('A', "7C");
  // Two cards tell a real answer from the fallback: with nothing led, the fallback would play 9D
  // for B, not 8D.
  t.SetHand('B', "8D 9D");
  t.SetHand('C', "0H JH");
  d.Mover = r.seat;
  MarkLegalCards(t.ctx, r.seat);
  char seen = 0;
  // Runs during the wait, because MakeChooseCard sets ControllableSeat before it starts pumping.
  // The pick lowers WaitCount to 0 and so ends the wait.
  t.pump.responder = [&] {
    seen = t.ctx.Play.ControllableSeat;
    PickCard(t.ctx, FirstPlayable(d, d.Mover));
  };
  MakeChooseCard(t.ctx, r.seat);
  EXPECT_EQ(t.ai.calls.size(), r.computerPlays ? 1u : 0u) << r.name;
  // The chosen card is still in the hand: MakeChooseCard records the choice, and MakeGame takes
  // the card out.
  EXPECT_TRUE(t.ctx.Play.ChosenCard.SameCard(d.Hands[SeatIndex(r.seat)][0])) << r.name;
  if (!r.computerPlays) {
    EXPECT_EQ(seen, r.controllable) << r.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CardControlTest,
    testing::Values(
        ControlRow{"own card", 6, {1, 2, 2}, {6, 2, 2}, {0, 0, 1}, 0, 'C', false, 'C'},
        ControlRow{"open passer C played by computer B", 6, {1, 2, 4}, {6, 2, 3}, {0, 0, 1}, 0, 'C', true, 0},
        ControlRow{"open passer B played by C", 6, {1, 4, 2}, {6, 3, 2}, {0, 0, 1}, 0, 'B', false, 'B'},
        ControlRow{"misère: C catches for B", 12, {5, 3, 3}, {12, 3, 3}, {0, 0, 1}, 0, 'B', false, 'B'},
        ControlRow{"misère: C catches for itself", 12, {5, 3, 3}, {12, 3, 3}, {0, 0, 1}, 0, 'C', false, 'C'},
        ControlRow{"misère: the computer catches for C", 12, {5, 3, 3}, {12, 3, 3}, {0, 0, 1}, 1, 'C', true, 0},
        ControlRow{"misère: the computer catches for itself", 12, {5, 3, 3}, {12, 3, 3}, {0, 0, 1}, 1, 'B', true, 0}));

TEST(WaitClick, GoesOnByItselfAfterTenSeconds) {
  Table t;
  t.pump.responder = nullptr;
  const uint64_t start = t.clock.now;
  WaitClick(t.ctx, 'C');
  // The limit is strict: at exactly 10000 ms the wait still goes on.
  EXPECT_GT(t.clock.now - start, 10000u);
  EXPECT_EQ(t.ctx.Play.WaitClickMode, 0);
  EXPECT_EQ(t.ctx.Play.ClickAwaited[2], 0);
}

TEST(WaitClick, SleepsUntilTheClickOrItsTenSeconds) {
  for (const bool clicked : {false, true}) {
    SCOPED_TRACE(clicked ? "clicked" : "left alone");
    Table t;
    SleepingPump pump(t.clock);
    t.ctx.Pump = &pump;
    const uint64_t start = t.clock.now;
    // The click is due at 3000 ms, well inside the sleep of 10001 ms that was asked for, so it
    // must cut that sleep short.
    if (clicked) pump.At(start + 3000, [&] { CompleteClick(t.ctx, 'C'); });
    WaitClick(t.ctx, 'C');
    EXPECT_EQ(t.ctx.Play.WaitClickMode, 0);
    // One wake-up: the click, or the time the table goes on without it.
    EXPECT_EQ(pump.waits, std::vector<uint64_t>{10001});
    EXPECT_EQ(t.clock.now - start, clicked ? 3000u : 10001u);
  }
}

TEST(WaitClick, AsksRemoteSeatsThatPlayAndCountsEachAckOnce) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[0] = t.ctx.Seats.SeatKind[1] = kSeatRemote;
  TDealRecord& d = t.ctx.Deal;
  // Only in the trick phase of a game contract are seats that sit out left alone; in another phase
  // A would be asked as well.
  d.Phase = kPhaseTrickPlay;
  d.Contract = 6;
  d.Roles[0] = kRolePasser;  // sits out the play
  d.Roles[1] = kRoleWhister;
  t.net.answer = false;
  t.pump.responder = nullptr;
  bool stray = true, duplicate = true;
  // A was never asked, so its click is refused. The first click of B counts and the second does
  // not. The wait is still on in the last step because C has yet to click.
  t.pump.script = {[&] { stray = CompleteClick(t.ctx, 'A'); }, [&] { CompleteClick(t.ctx, 'B'); },
                   [&] { duplicate = CompleteClick(t.ctx, 'B'); },
                   [&] {
                     EXPECT_EQ(t.ctx.Play.WaitClickMode, 1);
                     CompleteClick(t.ctx, 'C');
                   }};
  WaitClick(t.ctx, 'C');
  EXPECT_FALSE(stray);
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(t.net.sent, (std::vector<Sent>{{kMsgAskClick, 'B'}, {kMsgEndWaitClick, '*'}}));
  // A late acknowledgement does not count towards the next wait.
  EXPECT_FALSE(CompleteClick(t.ctx, 'B'));
}

TEST(WaitClick, AbandonedReturnsWithoutEndMessage) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  t.net.answer = false;
  t.pump.responder = nullptr;
  // The game stops during the first pump, with both B and C still awaited. WaitClick then returns
  // before it reaches the broadcast that ends the wait.
  t.pump.script = {[&] { t.ctx.Flags.GameRunning = 0; }};
  WaitClick(t.ctx, 'C');
  EXPECT_TRUE(Abandoned(t.ctx));
  EXPECT_EQ(t.net.Count(kMsgEndWaitClick, '*'), 0u);
}

TEST(WaitClick, EndsWhenTheAskedPlayerLeaves) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  t.net.answer = false;
  t.pump.responder = nullptr;
  // B never clicks and its flag stays set; the wait ends because an absent remote seat is no
  // longer counted.
  t.pump.script = {[&] { CompleteClick(t.ctx, 'C'); }, [&] { t.ctx.Seats.SeatPresent[1] = 0; }};
  WaitClick(t.ctx, 'C');
  EXPECT_EQ(t.ctx.Play.WaitClickMode, 0);
}

}  // namespace
