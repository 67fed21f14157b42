// The messages the host sends during one deal, in order, against the order
// the clients rely on. B is a remote player, A a computer, C the local user.
// The order of play comes from the game log; everything else is fixed.
#include <gtest/gtest.h>

#include "game/pool_driver.h"
#include "game/tests/flow_fakes.h"
#include "game/tricks.h"

using namespace zolvane;
using namespace zolvane::test;

namespace {

constexpr char kAll = '*';

// The seats in the order they played, from the game log.
std::vector<char> PlayOrder(const std::vector<std::string>& log) {
  const std::string prefix = "Игрок ";
  const std::string played = " сходил картой ";
  std::vector<char> order;
  for (const std::string& line : log)
    if (line.rfind(prefix, 0) == 0 && line.find(played) == prefix.size() + 1) order.push_back(line[prefix.size()]);
  return order;
}

// Compares the messages sent with the expected order. Turn-clock (42) and
// speech (40) messages come from the screens' ports and are not part of it.
void ExpectOrder(const std::vector<Sent>& all, const std::vector<Sent>& expected) {
  std::vector<Sent> sent;
  for (const Sent& s : all)
    if (s.kind != 42 && s.kind != 40) sent.push_back(s);
  const size_t n = std::min(sent.size(), expected.size());
  size_t i = 0;
  while (i < n && sent[i] == expected[i]) ++i;
  EXPECT_EQ(sent.size(), expected.size());
  if (i < n)
    ADD_FAILURE() << "first difference at message " << i << ": sent " << sent[i].kind << "->" << sent[i].seat
                  << ", expected " << expected[i].kind << "->" << expected[i].seat;
}

std::vector<Sent> ExpectedDeal(const std::vector<char>& cards) {
  std::vector<Sent> m;
  auto add = [&m](std::initializer_list<Sent> s) { m.insert(m.end(), s); };
  // Deal start: cleared, dealt (the remote seat gets its view), the quiet deal.
  add({{100, kAll}, {0, 'B'}, {1, kAll}});
  // Auction. A (computer) bids: deal and sign; the next bidder is remote: deal.
  add({{31, kAll}, {24, kAll}, {0, kAll}});
  // B is asked and passes; announced as a computer's would be.
  add({{0, 'B'}, {2, 'B'}, {31, kAll}, {24, kAll}});
  // C passes on the panel; the auction is over.
  add({{31, kAll}, {24, kAll}, {0, kAll}});
  // The talon shown, clicked away by C and acknowledged by B, taken.
  add({{3, kAll}, {5, 'B'}, {46, kAll}, {4, kAll}, {0, kAll}});
  // A discards and names the contract; the defenders' turn.
  add({{0, kAll}, {31, kAll}, {24, kAll}, {0, kAll}});
  // B whists over the network, C passes on the panel.
  add({{0, 'B'}, {8, 'B'}, {31, kAll}, {24, kAll}, {31, kAll}, {24, kAll}});
  // The lone whister B is asked for open or closed play.
  add({{0, kAll}, {0, 'B'}, {9, 'B'}});
  // Trick play: B decides its own and C's cards.
  for (size_t i = 0; i < cards.size(); ++i) {
    if (i > 0) add({{21, kAll}});  // open play, except before the declarer's opening lead
    add({{0, kAll}});
    if (cards[i] == 'A') add({{0, kAll}});
    else add({{0, 'B'}, {10, 'B'}, {0, kAll}});
    add({{31, kAll}, {1, kAll}, {23, kAll}, {31, kAll}, {0, kAll}});
    if (i % 3 == 2) add({{5, 'B'}, {46, kAll}, {0, kAll}});  // the click at the trick's end
  }
  // Scored.
  add({{31, kAll}, {44, kAll}});
  return m;
}

// A bids six spades, B and C pass; B whists alone, plays open and so also
// chooses the cards of C, the open passer.
TEST(MessageOrder, OneDealWithARemoteLoneWhister) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.DealNo = 1;
  t.ai.bids = {{5, 1}};
  t.localWhist = "vistt pass";
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  ASSERT_EQ(t.ctx.Deal.Declarer, 'A');
  ASSERT_EQ(t.ctx.Play.OpenPlay, 1);
  const std::vector<char> cards = PlayOrder(t.ctx.GameLog);
  ASSERT_EQ(cards.size(), 30u);
  ExpectOrder(t.net.sent, ExpectedDeal(cards));
}

// A misère of the remote player B: A (computer) and C (the local user, who
// also plays A's cards) catch.
struct PlayedCard {
  char seat;
  TCard card;
};

std::vector<PlayedCard> PlayedCards(const std::vector<std::string>& log) {
  std::vector<PlayedCard> out;
  for (char s : PlayOrder(log)) out.push_back({s, {}});
  size_t i = 0;
  for (const std::string& line : log)
    if (i < out.size() && line.size() >= 2 && line.find(" сходил картой ") != std::string::npos)
      out[i++].card = MakeCard(line[line.size() - 2], line[line.size() - 1], kCardDrawn);
  return out;
}

std::vector<Sent> ExpectedMisere(const std::vector<PlayedCard>& cards) {
  std::vector<Sent> m;
  auto add = [&m](std::initializer_list<Sent> s) { m.insert(m.end(), s); };
  add({{100, kAll}, {0, 'B'}, {1, kAll}});
  add({{31, kAll}, {24, kAll}, {0, kAll}});                      // A passes; B is next
  add({{0, 'B'}, {2, 'B'}, {31, kAll}, {24, kAll}});             // B: misère
  add({{31, kAll}, {24, kAll}, {0, kAll}});                      // C passes
  add({{3, kAll}, {5, 'B'}, {46, kAll}, {4, kAll}, {0, kAll}});  // the talon
  add({{33, kAll}, {5, 'B'}, {46, kAll}, {34, kAll}});           // the misère hand shown
  // The discard: asked, each card passed on, then the fresh face-down view.
  add({{0, 'B'}, {6, 'B'}, {0, kAll}, {0, kAll}, {0, kAll}});
  add({{19, kAll}});  // the declarer's possible cards
  int declarerTricks = 0;
  TDealRecord trick;
  ClearDeal(trick);
  trick.Trump = '!';
  char leader = 0;
  for (size_t i = 0; i < cards.size(); ++i) {
    const char s = cards[i].seat;
    if (i % 3 == 0) leader = s;
    trick.TrickCards[SeatIndex(s)] = cards[i].card;
    add({{0, kAll}});
    if (s == 'B') add({{0, 'B'}, {10, 'B'}, {0, kAll}});
    else add({{0, kAll}});
    add({{31, kAll}, {1, kAll}, {23, kAll}, {31, kAll}, {19, kAll}, {0, kAll}});
    if (i % 3 == 2) {
      add({{5, 'B'}, {46, kAll}});
      if (TrickWinner(trick, leader) == 'B' && ++declarerTricks == 1) add({{43, 'B'}});
      add({{0, kAll}});
      for (TCard& c : trick.TrickCards) c = TCard{};
    }
  }
  add({{31, kAll}, {44, kAll}});
  return m;
}

TEST(MessageOrder, OneMisereOfARemoteDeclarer) {
  Table t;
  t.ctx.Flags.NetGame = 1;
  t.ctx.Seats.SeatKind[1] = kSeatRemote;
  t.ctx.Deal.Dealer = 'C';
  t.ctx.Deal.DealNo = 1;
  t.net.bids = {{kBidMisere, 0}};
  ASSERT_TRUE(PlayOneDeal(t.ctx));
  ASSERT_EQ(t.ctx.Deal.Contract, kContractMisere);
  ASSERT_EQ(t.ctx.Deal.Declarer, 'B');
  const std::vector<PlayedCard> cards = PlayedCards(t.ctx.GameLog);
  ASSERT_EQ(cards.size(), 30u);
  // The seeded deal gives B a trick, so the first-trick message is in the list.
  ASSERT_GT(GetSeatTricks(t.ctx.Deal, 'B'), 0);
  ExpectOrder(t.net.sent, ExpectedMisere(cards));
}

}  // namespace
