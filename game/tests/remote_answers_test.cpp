// A remote player's answer is taken only when the seat that was asked answers
// the question that is outstanding with a decision it may take. Each row runs
// the real step for seat B (a remote player) and delivers one bad answer
// before the good one: an answer from the wrong seat or to another question
// is dropped, an illegal answer from the asked seat is dropped and the
// question put again; the step then goes on with the good answer alone.
#include <gtest/gtest.h>

#include <optional>

#include "game/steps.h"
#include "game/tests/flow_fakes.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

enum class Bad { kWrongSeat, kOtherQuestion, kIllegal };

struct Question {
  const char* name;
  int32_t kind;  // the message that asks
  // Lays the table for the question and runs the step for B.
  void (*run)(Table&);
  // Delivers an answer: the bad one of the given sort, or (nullopt) the good one.
  bool (*answer)(Table&, std::optional<Bad>);
  // Whether the good answer took effect.
  bool (*took)(const Table&);
};

TCard CardOf(std::string_view rs) { return MakeCard(rs[0], rs[1]); }

// ---- the six questions ----------------------------------------------------------

void RunBid(Table& t) {
  t.ctx.Deal.MinBidLevel = 5;
  t.ctx.Deal.MinBidSuit = kClubs;
  t.ctx.Deal.Mover = 'B';  // the auction names the bidder
  MakeTorg(t.ctx, 'B');
}
bool AnswerBid(Table& t, std::optional<Bad> bad) {
  if (!bad) return AcceptRemoteBid(t.ctx, 'B', 5, kClubs);
  switch (*bad) {
    case Bad::kWrongSeat: return AcceptRemoteBid(t.ctx, 'A', 5, kClubs);
    case Bad::kOtherQuestion: return AcceptRemoteWhist(t.ctx, 'B', kBidWhist, 0);
    case Bad::kIllegal: return AcceptRemoteBid(t.ctx, 'B', 5, kSpades);  // below the lowest bid
  }
  return false;
}
bool TookBid(const Table& t) { return GetSeatBid(t.ctx.Deal, 'B') == 5 && GetSeatBidSuit(t.ctx.Deal, 'B') == kClubs; }

void RunDiscard(Table& t) {
  t.SetHand('B', "7S 8S 9S 0S JS QS KS AS 7C 8C 9C 0C");
  t.ctx.Deal.Declarer = 'B';
  TakeSnos(t.ctx, 'B');
}
bool AnswerDiscard(Table& t, std::optional<Bad> bad) {
  if (!bad) {
    const bool first = AcceptRemoteDiscard(t.ctx, 'B', CardOf("9C"));
    return AcceptRemoteDiscard(t.ctx, 'B', CardOf("0C")) && first;
  }
  switch (*bad) {
    case Bad::kWrongSeat: return AcceptRemoteDiscard(t.ctx, 'A', CardOf("9C"));
    case Bad::kOtherQuestion: return AcceptRemoteCard(t.ctx, 'B', CardOf("9C"));
    case Bad::kIllegal: return AcceptRemoteDiscard(t.ctx, 'B', CardOf("AH"));  // not in the hand
  }
  return false;
}
bool TookDiscard(const Table& t) {
  const TDealRecord& d = t.ctx.Deal;
  return d.Discard[0].SameCard(CardOf("9C")) && d.Discard[1].SameCard(CardOf("0C")) && !d.Hands[1][10].Present() &&
         !d.Hands[1][11].Present() && d.Hands[1][9].Present();
}

void RunContract(Table& t) {
  t.ctx.Deal.Declarer = 'B';
  t.ctx.Deal.MinBidLevel = 6;
  t.ctx.Deal.MinBidSuit = kDiamonds;
  MakeEndTorg(t.ctx, 'B');
}
bool AnswerContract(Table& t, std::optional<Bad> bad) {
  if (!bad) return AcceptRemoteContract(t.ctx, 'B', 7, kHearts);
  switch (*bad) {
    case Bad::kWrongSeat: return AcceptRemoteContract(t.ctx, 'A', 7, kHearts);
    case Bad::kOtherQuestion: return AcceptRemoteBid(t.ctx, 'B', 7, kHearts);
    case Bad::kIllegal: return AcceptRemoteContract(t.ctx, 'B', 6, kClubs);  // below the auction's
  }
  return false;
}
bool TookContract(const Table& t) {
  return GetSeatBid(t.ctx.Deal, 'B') == 7 && GetSeatBidSuit(t.ctx.Deal, 'B') == kHearts;
}

void RunWhist(Table& t) {
  TDealRecord& d = t.ctx.Deal;
  d.Declarer = 'A';
  d.Contract = 6;
  d.Trump = 'H';
  d.MinBidLevel = 6;
  SetSeatWhist(d, 'A', kRoleDeclarer);
  MakeVistTorg(t.ctx, 'B');
}
bool AnswerWhist(Table& t, std::optional<Bad> bad) {
  if (!bad) return AcceptRemoteWhist(t.ctx, 'B', kBidWhist, 0);
  switch (*bad) {
    case Bad::kWrongSeat: return AcceptRemoteWhist(t.ctx, 'C', kBidWhist, 0);
    case Bad::kOtherQuestion: return AcceptRemoteContract(t.ctx, 'B', 6, kHearts);
    case Bad::kIllegal: return AcceptRemoteWhist(t.ctx, 'B', kBidHalfWhist, 0);  // nobody passed yet
  }
  return false;
}
bool TookWhist(const Table& t) { return GetSeatBid(t.ctx.Deal, 'B') == kBidWhist; }

void RunOpen(Table& t) {
  TDealRecord& d = t.ctx.Deal;
  d.Declarer = 'A';
  d.Contract = 5;
  d.Trump = 'S';
  SetSeatWhist(d, 'A', kRoleDeclarer);
  SetSeatWhist(d, 'B', kRoleWhister);
  SetSeatWhist(d, 'C', kRolePasser);
  OpenCard(t.ctx, 'B');
}
bool AnswerOpen(Table& t, std::optional<Bad> bad) {
  if (!bad) return AcceptRemoteOpenPlay(t.ctx, 'B', true);
  switch (*bad) {
    case Bad::kWrongSeat: return AcceptRemoteOpenPlay(t.ctx, 'C', false);
    case Bad::kOtherQuestion: return AcceptRemoteWhist(t.ctx, 'B', kBidPass, 0);
    case Bad::kIllegal: break;
  }
  return false;
}
bool TookOpen(const Table& t) { return t.ctx.Play.OpenPlay == 1 && GetSeatWhist(t.ctx.Deal, 'C') == kRoleOpenPasser; }

void RunCard(Table& t) {
  TDealRecord& d = t.ctx.Deal;
  d.Declarer = 'A';
  d.Contract = 5;
  d.Trump = 'S';
  SetSeatWhist(d, 'A', kRoleDeclarer);
  SetSeatWhist(d, 'B', kRoleWhister);
  SetSeatWhist(d, 'C', kRoleWhister);
  SetSeatBid(d, 'B', kBidWhist);
  t.SetHand('B', "7H 8H 7S 8C");
  d.TrickCards[0] = CardOf("AH");  // A led hearts
  d.Mover = 'B';
  MarkLegalCards(d, 'A');
  MakeChooseCard(t.ctx, 'B');
}
bool AnswerCard(Table& t, std::optional<Bad> bad) {
  if (!bad) return AcceptRemoteCard(t.ctx, 'B', CardOf("8H"));
  switch (*bad) {
    case Bad::kWrongSeat: return AcceptRemoteCard(t.ctx, 'C', CardOf("8H"));
    case Bad::kOtherQuestion: return AcceptRemoteDiscard(t.ctx, 'B', CardOf("8H"));
    case Bad::kIllegal: return AcceptRemoteCard(t.ctx, 'B', CardOf("7S"));  // must follow hearts
  }
  return false;
}
bool TookCard(const Table& t) { return t.ctx.Play.ChosenCard.SameCard(CardOf("8H")); }

const Question kQuestions[] = {
    {"bid", kMsgAskBid, RunBid, AnswerBid, TookBid},
    {"discard", kMsgAskDiscard, RunDiscard, AnswerDiscard, TookDiscard},
    {"contract", kMsgAskContract, RunContract, AnswerContract, TookContract},
    {"whist", kMsgAskWhist, RunWhist, AnswerWhist, TookWhist},
    {"open", kMsgAskOpenPlay, RunOpen, AnswerOpen, TookOpen},
    {"card", kMsgAskCard, RunCard, AnswerCard, TookCard},
};

struct Row {
  const Question* q;
  Bad bad;
};

std::string RowName(const testing::TestParamInfo<Row>& info) {
  static const char* kBad[] = {"WrongSeat", "OtherQuestion", "Illegal"};
  return std::string(info.param.q->name) + "_" + kBad[static_cast<int>(info.param.bad)];
}

class RemoteAnswerTest : public testing::TestWithParam<Row> {};

TEST_P(RemoteAnswerTest, DroppedThenTheGoodAnswerCounts) {
  const Row& r = GetParam();
  const Question& q = *r.q;
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  t.ctx.Seats.SeatKind[2] = kSeatRemote;  // C too, so that a wrong seat is a real player
  t.net.answer = false;
  t.pump.responder = nullptr;
  std::vector<bool> results;
  size_t asksBefore = 0, asksAfterBad = 0;
  bool pendingAfterBad = false;
  auto pending = [&] { return t.ctx.Waits.BidWait != 0 || t.ctx.Waits.WaitCount != 0; };
  t.pump.script = {
      [&] {
        asksBefore = t.net.Count(q.kind, 'B');
        results.push_back(q.answer(t, r.bad));
        asksAfterBad = t.net.Count(q.kind, 'B');
        pendingAfterBad = pending();
      },
      [&] { results.push_back(q.answer(t, std::nullopt)); },
  };
  q.run(t);
  EXPECT_EQ(results, (std::vector<bool>{false, true})) << q.name;
  EXPECT_TRUE(pendingAfterBad) << q.name << ": a dropped answer must not end the wait";
  EXPECT_EQ(asksBefore, 1u) << q.name;
  EXPECT_EQ(asksAfterBad, r.bad == Bad::kIllegal ? 2u : 1u) << q.name;
  EXPECT_EQ(t.net.Count(q.kind, 'A') + t.net.Count(q.kind, 'C'), 0u) << q.name;
  EXPECT_TRUE(q.took(t)) << q.name;
  EXPECT_FALSE(pending()) << q.name;
  // Once answered, the question is closed: the same answer again is dropped.
  EXPECT_FALSE(q.answer(t, std::nullopt)) << q.name;
}

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (const Question& q : kQuestions)
    for (Bad b : {Bad::kWrongSeat, Bad::kOtherQuestion, Bad::kIllegal})
      // Open or closed play arrives as one of two message kinds: no value to be illegal.
      if (q.kind != kMsgAskOpenPlay || b != Bad::kIllegal) rows.push_back({&q, b});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Questions, RemoteAnswerTest, testing::ValuesIn(AllRows()), RowName);

// The lone whister's open play reaches the clients at once, except when the
// declarer leads first with option 8 off (the opening lead then tells them).
TEST(RemoteOpenPlay, PassedOnUnlessTheDeclarerLeadsFirst) {
  struct Row {
    bool open;
    uint8_t option8;
    char dealer;  // the declarer is A
    bool broadcast;
  };
  const Row rows[] = {{true, 0, 'C', false}, {true, 1, 'C', true}, {true, 0, 'A', true}, {false, 1, 'B', false}};
  for (const Row& r : rows) {
    Table t;
    t.ctx.Flags.NetGame = 1;
    t.ctx.Seats.SeatKind[1] = kSeatRemote;
    t.ctx.Options.Options[8] = r.option8;
    t.ctx.Deal.Declarer = 'A';
    t.ctx.Deal.Dealer = r.dealer;
    t.ctx.Deal.Mover = 'B';
    t.ctx.Play.AwaitedSeat = 'B';
    t.ctx.Play.AwaitedKind = kMsgAskOpenPlay;
    t.ctx.Waits.WaitCount = 1;
    ASSERT_TRUE(AcceptRemoteOpenPlay(t.ctx, 'B', r.open));
    EXPECT_EQ(t.ctx.Play.OpenPlay, r.open ? 1 : 0);
    EXPECT_EQ(t.net.Count(kMsgOpenPlayOn, '*'), r.broadcast ? 1u : 0u) << r.open << int(r.option8) << r.dealer;
  }
}

}  // namespace
