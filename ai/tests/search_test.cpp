// The look-ahead search: the behaviours of its rules on small positions, e's
// answers, and the fast walk against a plain, literal walk (every position a
// heap node with a parent link, the best line copied whole) on a corpus of
// random positions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ai/cards.h"
#include "ai/search.h"
#include "ai/suit_rows.h"

namespace zolvane::ai {
namespace {

// "SA SK D7" -> cards; suit letter then rank letter ('0' is the ten).
AICard Card(const std::string& s, uint32_t flags = kPresent | kLive) {
  static const std::string kRanks = "7890JQKA", kSuits = "SCDH";
  AICard c;
  c.Suit = static_cast<uint8_t>(kSuits.find(s[0]) + 1);
  c.Rank = static_cast<uint8_t>(kRanks.find(s[1]) + 1);
  c.Flags = flags;
  return c;
}

Hand MakeHand(const std::string& cards) {
  Hand h{};
  int i = 0;
  for (size_t p = 0; p < cards.size(); p += 3) h[i++] = Card(cards.substr(p, 2));
  SortHand(h);
  return h;
}

// A position: three hands, the cards already on the trick (empty string for
// none), the seat to play and the trick number. A card on the trick is also
// a dead card of its seat's hand, as the library's own import leaves it.
PlayState MakePosition(const std::string& a, const std::string& b, const std::string& c,
                       const std::array<std::string, 3>& table, int mover, int trickNo) {
  PlayState ps;
  ps.Hands = {MakeHand(a), MakeHand(b), MakeHand(c)};
  for (int s = 0; s < 3; ++s) {
    if (table[s].empty()) continue;
    ps.TrickCards[s] = Card(table[s], kPresent);
    Hand& h = ps.Hands[s];
    for (AICard& slot : h)
      if (!IsPresent(slot)) {
        slot = Card(table[s], kPresent);
        break;
      }
    SortHand(h);
  }
  ps.Mover = static_cast<uint8_t>(mover);
  ps.TrickNo = trickNo;
  return ps;
}

std::string CardText(const AICard* c) {
  if (!c) return "none";
  return std::string(1, "SCDH"[c->Suit - 1]) + "7890JQKA"[c->Rank - 1];
}

// ---- The literal walk -------------------------------------------------------

struct RefNode {
  PlayState Ps;
  RefNode* Parent = nullptr;
  int32_t Tried = 0;
};

struct RefResult {
  int Slot = -1;  // root mover's slot, -1 none
  int Gain = 0;
  int64_t Nodes = 0;
  bool TooBig = false;
};

int RefFirstLegal(const PlayState& ps) {
  const Hand& h = ps.HandOf(ps.Mover);
  for (int i = 0; i < kSlots; ++i)
    if (Playable(h[i])) return i;
  return -1;
}

// Every step as the rules state it, with no shortcut. nodeCap only keeps the
// test quick: a position that needs more is reported as too big.
RefResult ReferenceSearch(const PlayState& hands, int e, int T, int depth, int64_t nodeCap) {
  RefResult r;
  std::vector<std::unique_ptr<RefNode>> path;  // owns the current line
  std::vector<RefNode> bestLine;               // copies of the best line, root first
  auto root = std::make_unique<RefNode>();
  root->Ps = hands;
  depth = std::min(depth, 10 - hands.TrickNo);
  if (depth <= 0) return r;
  const int32_t base = EvaluateTricks(root->Ps, e, T);
  int32_t bestValue = 0;
  bool haveBest = false;
  MarkMoverLegalCards(root->Ps, T);
  int first = RefFirstLegal(root->Ps);
  path.push_back(std::move(root));
  int plies = 0;
  if (first >= 0) {
    int k = first + 1;
    for (;;) {
      // Expand.
      RefNode* cur = path.back().get();
      cur->Tried = k;
      if (r.Nodes >= nodeCap) {
        r.TooBig = true;
        return r;
      }
      auto child = std::make_unique<RefNode>(*cur);
      child->Parent = cur;
      child->Tried = 0;
      PlayState& ps = child->Ps;
      int mover = ps.Mover;
      Hand& h = ps.HandOf(mover);
      int slot = k == -1 ? RefFirstLegal(ps) : k - 1;
      ps.TrickCardOf(mover) = h[slot];
      h[slot].Flags &= ~kLive;
      ps.Mover = static_cast<uint8_t>(SeatAfter(mover));
      ++plies;
      ++r.Nodes;
      ClearLegalMarks(ps);
      path.push_back(std::move(child));
      bool backOut = false;
      bool finish = false;
      RefNode* n = path.back().get();
      if (IsPresent(n->Ps.TrickCardOf(n->Ps.Mover))) {
        int w = TrickTaker(n->Ps.TrickCards, T, n->Ps.Mover);
        n->Ps.Mover = static_cast<uint8_t>(w);
        for (AICard& c : n->Ps.TrickCards) c.Flags &= ~kPresent;
        if (w == e) {
          backOut = true;
        } else {
          int32_t v = EvaluateTricks(n->Ps, e, T);
          if (v >= bestValue) {
            bestLine.clear();
            for (RefNode* x = n; x; x = x->Parent) bestLine.insert(bestLine.begin(), *x);
            bestValue = v;
            haveBest = true;
          }
          if (plies >= 3 * depth) {
            backOut = true;
          } else {
            MarkMoverLegalCards(n->Ps, T);
            int f = RefFirstLegal(n->Ps);
            if (f < 0) finish = true;
            k = f + 1;
          }
        }
      } else {
        MarkMoverLegalCards(n->Ps, T);
        if (n->Ps.Mover != e) {
          int f = RefFirstLegal(n->Ps);
          if (f < 0) finish = true;
          k = f + 1;
        } else {
          int a = EvaluatedSeatAnswer(n->Ps, e, T);
          k = a >= 0 ? a + 1 : -1;
        }
      }
      if (finish) break;
      if (!backOut) continue;
      // Back out.
      bool expand = false;
      for (;;) {
        if (plies == 0) break;
        path.pop_back();
        --plies;
        RefNode* par = path.back().get();
        if (par->Tried == -1 || par->Ps.Mover == e) continue;
        MarkMoverLegalCards(par->Ps, T);
        const Hand& ph = par->Ps.HandOf(par->Ps.Mover);
        int found = -1;
        for (int s = par->Tried; s < kSlots; ++s) {
          if (!Playable(ph[s])) continue;
          if (HighestCardBelowAnyHand(par->Ps, ph[par->Tried - 1]) == &ph[s]) {
            par->Tried = s + 1;
            continue;
          }
          found = s;
          break;
        }
        if (found >= 0) {
          k = found + 1;
          expand = true;
          break;
        }
      }
      if (!expand) break;
    }
  }
  if (haveBest && bestValue > base) {
    r.Slot = bestLine.front().Tried - 1;
    r.Gain = (bestValue - base) / 100;
  }
  return r;
}

// ---- Random positions -------------------------------------------------------

struct RandomPosition {
  PlayState Ps;
  int E = 1;
  int Trump = kNoTrump;
  int Depth = 6;
};

// A random deal played forward by random legal cards to a random trick and
// point within it. Cards of finished tricks leave the hands; cards on the
// current trick stay as dead cards of their seats.
RandomPosition MakeRandomPosition(std::mt19937& rng) {
  std::vector<AICard> deck;
  for (int s = 1; s <= 4; ++s)
    for (int r = 1; r <= 8; ++r) {
      AICard c;
      c.Suit = static_cast<uint8_t>(s);
      c.Rank = static_cast<uint8_t>(r);
      c.Flags = kPresent | kLive;
      deck.push_back(c);
    }
  std::shuffle(deck.begin(), deck.end(), rng);
  RandomPosition p;
  for (int s = 0; s < 3; ++s) {
    for (int i = 0; i < 10; ++i) p.Ps.Hands[s][i] = deck[s * 10 + i];
    SortHand(p.Ps.Hands[s]);
  }
  p.Trump = std::uniform_int_distribution<int>(1, 5)(rng);
  p.E = std::uniform_int_distribution<int>(1, 3)(rng);
  int leader = std::uniform_int_distribution<int>(1, 3)(rng);
  int trick = std::uniform_int_distribution<int>(1, 8)(rng);
  int onTable = std::uniform_int_distribution<int>(0, 2)(rng);
  p.Ps.TrickNo = 1;
  p.Ps.Mover = static_cast<uint8_t>(leader);
  auto playRandom = [&](bool keepDead) {
    PlayState& ps = p.Ps;
    ClearLegalMarks(ps);
    MarkMoverLegalCards(ps, p.Trump);
    Hand& h = ps.HandOf(ps.Mover);
    std::vector<int> legal;
    for (int i = 0; i < kSlots; ++i)
      if (Playable(h[i])) legal.push_back(i);
    int slot = legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)];
    ps.TrickCardOf(ps.Mover) = h[slot];
    ps.TrickCardOf(ps.Mover).Flags = kPresent;
    if (keepDead)
      h[slot].Flags = kPresent;
    else
      h[slot] = AICard{};
    ps.Mover = static_cast<uint8_t>(SeatAfter(ps.Mover));
  };
  for (int t = 1; t < trick; ++t) {
    int lead = p.Ps.Mover;
    for (int j = 0; j < 3; ++j) playRandom(false);
    p.Ps.Mover = static_cast<uint8_t>(TrickTaker(p.Ps.TrickCards, p.Trump, lead));
    for (AICard& c : p.Ps.TrickCards) c = AICard{};
    ++p.Ps.TrickNo;
  }
  for (int j = 0; j < onTable; ++j) playRandom(true);
  for (Hand& h : p.Ps.Hands) SortHand(h);
  ClearLegalMarks(p.Ps);
  p.Depth = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 2 : 6;
  return p;
}

// ---- Rules on small positions -----------------------------------------------

TEST(SearchTest, DepthIsCutToTheTricksLeft) {
  // Trick 10: nothing to search.
  PlayState last = MakePosition("SA", "S7", "S8", {"", "", ""}, 2, 10);
  SearchStats st;
  int gain = 99;
  EXPECT_EQ(ChooseBySearchBounded(last, 1, kNoTrump, 6, &gain, 0, &st), nullptr);
  EXPECT_EQ(gain, 0);
  EXPECT_EQ(st.Nodes, 0);
  // Trick 9 at depth 6 plays one trick; with a card already on the table the
  // line runs over the partial trick and one more.
  PlayState nine = MakePosition("S7 H7", "SA HA", "SK HK", {"", "", ""}, 2, 9);
  ChooseBySearchBounded(nine, 1, kNoTrump, 6, &gain, 0, &st);
  EXPECT_EQ(st.MaxPlies, 3);
  PlayState partial = MakePosition("S7 H7 D7", "SA HA DA", "SK HK DK", {"", "", "SQ"}, 1, 8);
  ChooseBySearchBounded(partial, 1, kNoTrump, 1, &gain, 0, &st);
  EXPECT_EQ(st.MaxPlies, 2 + 3);
}

TEST(SearchTest, NoAnswerWhenEWinsEveryFirstTrick) {
  // e (seat 3) holds the aces and follows every lead with a winner.
  PlayState ps = MakePosition("S7 H7", "S8 H8", "SA HA", {"", "", ""}, 1, 9);
  int gain = 5;
  SearchStats st;
  EXPECT_EQ(ChooseBySearchBounded(ps, 3, kNoTrump, 6, &gain, 0, &st), nullptr);
  EXPECT_EQ(gain, 0);
  EXPECT_EQ(st.Evaluations, 0);
}

TEST(SearchTest, TouchingCardsAreTriedOnce) {
  // The root mover holds S K Q: once the K is tried the Q gives the same
  // line, and so does seat 2's 7 after its 8. With K J against Q 7 every card
  // but the J's 7 (touching the Q once the J is gone) opens a line.
  SearchStats touching, apart;
  int gain;
  PlayState kq = MakePosition("SK SQ", "S7 S8", "H7 H8", {"", "", ""}, 1, 9);
  ChooseBySearchBounded(kq, 3, kNoTrump, 1, &gain, 0, &touching);
  PlayState kj = MakePosition("SK SJ", "S7 SQ", "H7 H8", {"", "", ""}, 1, 9);
  ChooseBySearchBounded(kj, 3, kNoTrump, 1, &gain, 0, &apart);
  EXPECT_EQ(touching.Nodes, 3);
  EXPECT_EQ(apart.Nodes, 5 + 3);
}

TEST(SearchTest, RootMoverEPlaysOnlyItsFirstLegalCard) {
  PlayState ps = MakePosition("S7 D8", "S8 D7", "SA H7", {"", "", ""}, 3, 9);
  SearchStats st;
  int gain;
  ChooseBySearchBounded(ps, 3, kNoTrump, 1, &gain, 0, &st);
  // e leads its first slot (SA); seats 1 and 2 then branch on nothing else,
  // since e's spade wins and ends the line at once.
  EXPECT_EQ(st.Nodes, 3);
}

TEST(SearchTest, AnswerIsACardOfTheRootMoverAndTheStateIsUntouched) {
  std::mt19937 rng(7);
  int answered = 0;
  for (int i = 0; i < 200; ++i) {
    RandomPosition p = MakeRandomPosition(rng);
    PlayState before = p.Ps;
    int gain = -1;
    const AICard* c = ChooseBySearch(p.Ps, p.E, p.Trump, p.Depth, &gain);
    EXPECT_EQ(std::memcmp(&before, &p.Ps, sizeof(PlayState)), 0);
    if (c) {
      ++answered;
      const Hand& h = p.Ps.HandOf(p.Ps.Mover);
      ASSERT_GE(c - h.data(), 0);
      ASSERT_LT(c - h.data(), kSlots);
      EXPECT_TRUE(InHand(*c));
      EXPECT_GE(gain, 0);
    } else {
      EXPECT_EQ(gain, 0);
    }
  }
  EXPECT_GT(answered, 0);
}

TEST(SearchTest, EqualValuesGoToTheLastLineFound) {
  // Seat 1 leads either ace against e (seat 3), who has to throw a top
  // spade either way: both lines are worth one trick, the later one answers.
  PlayState ps = MakePosition("DA HA", "D7 H7", "SA SK", {"", "", ""}, 1, 9);
  int gain = -1;
  const AICard* c = ChooseBySearch(ps, 3, kNoTrump, 1, &gain);
  EXPECT_EQ(CardText(c), "HA");
  EXPECT_EQ(gain, 1);
}

// ---- e's answers --------------------------------------------------------------

struct AnswerRow {
  const char* name;
  const char* a;
  const char* b;
  const char* c;  // e is seat 3 throughout
  std::array<std::string, 3> table;
  int trump;
  const char* expected;
};

class SearchAnswerTest : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(SearchAnswerTest, RuleLeaf) {
  const AnswerRow& r = GetParam();
  PlayState ps = MakePosition(r.a, r.b, r.c, r.table, 3, 5);
  int slot = EvaluatedSeatAnswer(ps, 3, r.trump);
  EXPECT_EQ(slot < 0 ? std::string("none") : CardText(&ps.HandOf(3)[slot]), r.expected);
}

// Seat 2 is before e, seat 1 after e. Second hand: seat 2 led.
INSTANTIATE_TEST_SUITE_P(
    Leaves, SearchAnswerTest,
    ::testing::Values(
        // Second, w of the led suit: the cheapest card over the best the seat after can play.
        AnswerRow{"second_cheapest_over_next", "SQ D7", "D8", "SA SK S7", {"", "S9", ""}, 5, "SK"},
        AnswerRow{"second_cannot_beat_lowest", "SA D7", "D8", "SK S8 S7", {"", "S9", ""}, 5, "S7"},
        AnswerRow{"second_next_below_lead", "S8 D7", "D8", "SA SQ S7", {"", "SJ", ""}, 5, "SQ"},
        AnswerRow{"second_void_lowest_trump", "SQ D7", "D8", "HA H7 D9", {"", "S9", ""}, 4, "H7"},
        AnswerRow{"second_void_no_trump", "SQ D7", "D8", "DA D9", {"", "S9", ""}, 4, "none"},
        // Second, the seat after is predicted to ruff.
        AnswerRow{"second_ruff_follow_low", "HQ D7", "D8", "SA S7 H9", {"", "S9", ""}, 4, "S7"},
        AnswerRow{"second_overruff", "HQ D7", "D8", "HA HK H7 D9", {"", "S9", ""}, 4, "HK"},
        AnswerRow{"second_second_highest_trump", "HQ D7", "D8", "HJ H8 H7 D9", {"", "S9", ""}, 4, "H8"},
        AnswerRow{"second_only_trump", "HQ D7", "D8", "HJ D9", {"", "S9", ""}, 4, "HJ"},
        AnswerRow{"second_ruff_no_trump", "HQ D7", "D8", "D9 DA", {"", "S9", ""}, 4, "none"},
        // Third hand: seat 1 led, seat 2 followed.
        AnswerRow{"third_over_second", "D7", "D8", "SA SQ S7", {"S9", "SJ", ""}, 5, "SQ"},
        AnswerRow{"third_over_leader", "D7", "D8", "SA S7", {"S9", "S8", ""}, 5, "SA"},
        AnswerRow{"third_low_when_beaten", "D7", "D8", "SQ S7", {"SA", "SK", ""}, 5, "S7"},
        AnswerRow{"third_ruffed_follow_low", "D7", "D8", "SA S7", {"S9", "H8", ""}, 4, "S7"},
        AnswerRow{"third_overruff", "D7", "D8", "HA H7 D9", {"S9", "H8", ""}, 4, "HA"},
        AnswerRow{"third_underruff_lowest", "D7", "D8", "HJ H7 D9", {"S9", "HQ", ""}, 4, "H7"},
        AnswerRow{"third_void_lowest_trump", "D7", "D8", "HJ H7 D9", {"S9", "S8", ""}, 4, "H7"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The fast walk equals the literal walk -------------------------------------

TEST(SearchTest, FastWalkEqualsLiteralWalkOnACorpus) {
  std::mt19937 rng(20261218);
  int compared = 0, answered = 0;
  for (int i = 0; i < 600; ++i) {
    RandomPosition p = MakeRandomPosition(rng);
    // Every third position holds its cards in no particular slot order,
    // which the walk has to treat as it is.
    if (i % 3 == 2)
      for (Hand& h : p.Ps.Hands) std::shuffle(h.begin(), h.end(), rng);
    // Every fifth holds one card in two hands, as only a broken record can.
    if (i % 5 == 4) {
      const AICard* twin = nullptr;
      for (const AICard& c : p.Ps.Hands[0])
        if (InHand(c)) twin = &c;
      for (AICard& c : p.Ps.Hands[1])
        if (twin && !IsPresent(c)) {
          c = *twin;
          break;
        }
    }
    RefResult ref = ReferenceSearch(p.Ps, p.E, p.Trump, p.Depth, 60000);
    if (ref.TooBig) continue;
    SearchStats st;
    int gain = -1;
    const AICard* c = ChooseBySearchBounded(p.Ps, p.E, p.Trump, p.Depth, &gain, kSearchNodeBudget, &st);
    int slot = c ? static_cast<int>(c - p.Ps.HandOf(p.Ps.Mover).data()) : -1;
    ASSERT_EQ(slot, ref.Slot) << "position " << i;
    ASSERT_EQ(gain, ref.Gain) << "position " << i;
    ASSERT_EQ(st.Nodes, ref.Nodes) << "position " << i;
    EXPECT_FALSE(st.Truncated);
    ++compared;
    if (c) ++answered;
  }
  EXPECT_GT(compared, 400);
  EXPECT_GT(answered, 50);
}

TEST(SearchTest, PositionBudgetChangesNothingWithinIt) {
  // With a small budget: every position the literal walk finishes within it
  // gets the same answer, and only the others are cut.
  constexpr int64_t kBudget = 1500;
  std::mt19937 rng(99);
  int within = 0, beyond = 0;
  for (int i = 0; i < 400; ++i) {
    RandomPosition p = MakeRandomPosition(rng);
    RefResult ref = ReferenceSearch(p.Ps, p.E, p.Trump, p.Depth, 40000);
    if (ref.TooBig) continue;
    SearchStats st;
    int gain = -1;
    const AICard* c = ChooseBySearchBounded(p.Ps, p.E, p.Trump, p.Depth, &gain, kBudget, &st);
    EXPECT_EQ(st.Truncated, ref.Nodes > kBudget) << "position " << i;
    if (ref.Nodes > kBudget) {
      ++beyond;
      continue;
    }
    ++within;
    int slot = c ? static_cast<int>(c - p.Ps.HandOf(p.Ps.Mover).data()) : -1;
    EXPECT_EQ(slot, ref.Slot) << "position " << i;
    EXPECT_EQ(gain, ref.Gain) << "position " << i;
  }
  EXPECT_GT(within, 100);
  EXPECT_GT(beyond, 10);
}

}  // namespace
}  // namespace zolvane::ai
