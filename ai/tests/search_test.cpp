// The look-ahead search: the behaviours of its rules on small positions, e's
// answers, and both ways the library searches (the fast search and the walk
// line by line) against a plain, literal walk (every position a heap node
// with a parent link, the best line copied whole): on random positions of
// every kind, and on the hardest first-trick positions of the worst-case
// corpus, whose literal answers are kept in search_hard_answers.inc.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ai/cards.h"
#include "ai/search.h"
#include "ai/suit_rows.h"
#include "ai/tests/search_corpus.h"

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

int SlotIn(const PlayState& ps, const AICard* c) { return c ? static_cast<int>(c - ps.HandOf(ps.Mover).data()) : -1; }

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

// A random deal played forward by random legal cards to the given trick and
// number of cards on it. Cards of finished tricks leave the hands; cards on
// the current trick stay as dead cards of their seats. e is the seat to move
// or, when eMoves is false, one of the two others.
RandomPosition MakeRandomPosition(std::mt19937& rng, int trick, int onTable, int trump, bool eMoves, int depth) {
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
  p.Trump = trump;
  p.Depth = depth;
  p.Ps.TrickNo = 1;
  p.Ps.Mover = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 3)(rng));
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
    if (keepDead) h[slot].Flags = kPresent;
    else h[slot] = AICard{};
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
  const int other = std::uniform_int_distribution<int>(0, 1)(rng) ? SeatAfter(p.Ps.Mover) : SeatBefore(p.Ps.Mover);
  p.E = eMoves ? p.Ps.Mover : other;
  return p;
}

// ---- Rules on small positions -----------------------------------------------

TEST(SearchTest, DepthIsCutToTheTricksLeft) {
  // Trick 10: nothing to search.
  PlayState last = MakePosition("SA", "S7", "S8", {"", "", ""}, 2, 10);
  SearchStats st;
  int gain = 99;
  EXPECT_EQ(ChooseBySearch(last, 1, kNoTrump, 6, &gain, &st), nullptr);
  EXPECT_EQ(gain, 0);
  EXPECT_EQ(st.Nodes, 0);
  // Trick 9 at depth 6 plays one trick; with a card already on the table the
  // line runs over the partial trick and one more.
  PlayState nine = MakePosition("S7 H7", "SA HA", "SK HK", {"", "", ""}, 2, 9);
  ChooseBySearchLineByLine(nine, 1, kNoTrump, 6, &gain, &st);
  EXPECT_EQ(st.MaxPlies, 3);
  PlayState partial = MakePosition("S7 H7 D7", "SA HA DA", "SK HK DK", {"", "", "SQ"}, 1, 8);
  ChooseBySearchLineByLine(partial, 1, kNoTrump, 1, &gain, &st);
  EXPECT_EQ(st.MaxPlies, 2 + 3);
}

TEST(SearchTest, NoAnswerWhenEWinsEveryFirstTrick) {
  // e (seat 3) holds the aces and follows every lead with a winner.
  PlayState ps = MakePosition("S7 H7", "S8 H8", "SA HA", {"", "", ""}, 1, 9);
  for (auto search : {&ChooseBySearch, &ChooseBySearchLineByLine}) {
    int gain = 5;
    SearchStats st;
    EXPECT_EQ(search(ps, 3, kNoTrump, 6, &gain, &st), nullptr);
    EXPECT_EQ(gain, 0);
    EXPECT_EQ(st.Evaluations, 0);
  }
}

TEST(SearchTest, TouchingCardsAreTriedOnce) {
  // The root mover holds S K Q: once the K is tried the Q gives the same
  // line, and so does seat 2's 7 after its 8. With K J against Q 7 every card
  // but the J's 7 (touching the Q once the J is gone) opens a line.
  struct Row {
    PlayState Ps;
    int64_t Nodes;
  };
  const Row rows[] = {{MakePosition("SK SQ", "S7 S8", "H7 H8", {"", "", ""}, 1, 9), 3},
                      {MakePosition("SK SJ", "S7 SQ", "H7 H8", {"", "", ""}, 1, 9), 5 + 3}};
  for (const Row& r : rows) {
    SearchStats st;
    int gain;
    ChooseBySearchLineByLine(r.Ps, 3, kNoTrump, 1, &gain, &st);
    EXPECT_EQ(st.Nodes, r.Nodes);
    EXPECT_EQ(ReferenceSearch(r.Ps, 3, kNoTrump, 1, 1000).Nodes, r.Nodes);
  }
}

TEST(SearchTest, RootMoverEPlaysOnlyItsFirstLegalCard) {
  PlayState ps = MakePosition("S7 D8", "S8 D7", "SA H7", {"", "", ""}, 3, 9);
  SearchStats st;
  int gain;
  ChooseBySearchLineByLine(ps, 3, kNoTrump, 1, &gain, &st);
  // e leads its first slot (SA); seats 1 and 2 then branch on nothing else,
  // since e's spade wins and ends the line at once.
  EXPECT_EQ(st.Nodes, 3);
  EXPECT_EQ(ChooseBySearch(ps, 3, kNoTrump, 1, &gain), nullptr);
}

TEST(SearchTest, AnswerIsACardOfTheRootMoverAndTheStateIsUntouched) {
  std::mt19937 rng(7);
  int answered = 0;
  for (int i = 0; i < 200; ++i) {
    RandomPosition p = MakeRandomPosition(rng, 1 + i % 9, i % 3, 1 + i % 5, i % 4 == 0, 6);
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
  for (auto search : {&ChooseBySearch, &ChooseBySearchLineByLine}) {
    int gain = -1;
    const AICard* c = search(ps, 3, kNoTrump, 1, &gain, nullptr);
    EXPECT_EQ(CardText(c), "HA");
    EXPECT_EQ(gain, 1);
  }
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

// ---- Both ways equal the literal walk -------------------------------------------

// Random positions of every kind: each trick number, each trump and no
// trump, none to two cards on the table, e to move or not, hands in the
// order the library sorts them, in no particular slot order, and with one
// card in two hands (as only a broken record can have). Positions the
// literal walk cannot finish within its cap are left to the hard corpus.
TEST(SearchTest, BothWaysEqualTheLiteralWalkOnPositionsOfEveryKind) {
  std::mt19937 rng(20261218);
  constexpr int64_t kCap = 60000;
  std::array<int, 10> comparedAtTrick{};
  int compared = 0, answered = 0, fast = 0;
  for (int trick = 1; trick <= 9; ++trick)
    for (int trump = 1; trump <= 5; ++trump)
      for (int onTable = 0; onTable <= 2; ++onTable)
        for (bool eMoves : {false, true})
          for (int order = 0; order < 3; ++order) {
            // Early tricks: shallower depths too, so the literal walk can finish.
            const int depth = trick <= 4 ? std::array<int, 3>{2, 3, 6}[(trump + onTable + order) % 3] : 6;
            RandomPosition p = MakeRandomPosition(rng, trick, onTable, trump, eMoves, depth);
            bool sortedUnique = true;
            if (order == 1) {
              // (Empty slots between the cards do not unsort a hand.)
              for (Hand& h : p.Ps.Hands) {
                std::shuffle(h.begin(), h.end(), rng);
                Hand sorted = h;
                SortHand(sorted);
                for (int i = 0, j = 0; i < kSlots; ++i)
                  if (IsPresent(h[i]) && !SameCard(h[i], sorted[j++])) sortedUnique = false;
              }
            } else if (order == 2 && (trick + trump) % 4 == 0) {
              const AICard* twin = nullptr;
              for (const AICard& c : p.Ps.Hands[0])
                if (InHand(c)) twin = &c;
              for (AICard& c : p.Ps.Hands[1])
                if (twin && !IsPresent(c)) {
                  c = *twin;
                  sortedUnique = false;
                  break;
                }
            }
            const std::string where = "trick " + std::to_string(trick) + " trump " + std::to_string(trump) + " table " +
                                      std::to_string(onTable) + " e moves " + std::to_string(eMoves) + " order " +
                                      std::to_string(order);
            const RefResult ref = ReferenceSearch(p.Ps, p.E, p.Trump, p.Depth, kCap);
            if (ref.TooBig) continue;
            SearchStats st, walk;
            int gain = -1, walkGain = -1;
            const AICard* c = ChooseBySearch(p.Ps, p.E, p.Trump, p.Depth, &gain, &st);
            const AICard* w = ChooseBySearchLineByLine(p.Ps, p.E, p.Trump, p.Depth, &walkGain, &walk);
            ASSERT_EQ(SlotIn(p.Ps, c), ref.Slot) << where;
            ASSERT_EQ(gain, ref.Gain) << where;
            ASSERT_EQ(SlotIn(p.Ps, w), ref.Slot) << where;
            ASSERT_EQ(walkGain, ref.Gain) << where;
            EXPECT_EQ(walk.Nodes, ref.Nodes) << where;
            // Positions as the game makes them take the fast search.
            EXPECT_EQ(st.LineByLine, !sortedUnique) << where;
            fast += st.LineByLine ? 0 : 1;
            ++compared;
            ++comparedAtTrick[trick];
            if (c) ++answered;
          }
  std::printf("[ compared ] %d positions (%d by the fast search, %d answered); by trick:", compared, fast, answered);
  for (int trick = 1; trick <= 9; ++trick) std::printf(" %d", comparedAtTrick[trick]);
  std::printf("\n");
  for (int trick = 1; trick <= 9; ++trick) EXPECT_GE(comparedAtTrick[trick], 40) << "trick " << trick;
  EXPECT_GT(answered, 150);
  EXPECT_GT(fast, 300);
  EXPECT_GT(compared, 600);
}

// ---- The hard corpus -------------------------------------------------------------

// The positions of the worst-case corpus whose full walk makes more than
// 250,000 positions (where the search used to stop early and answer from the
// lines it had seen), with the literal walk's answers.
struct HardAnswer {
  int Deal;       // index in the corpus
  int64_t Nodes;  // positions the full walk makes
  int Slot;       // the root mover's slot, -1 none
  int Gain;
};

constexpr HardAnswer kHardAnswers[] = {
#include "ai/tests/search_hard_answers.inc"
};
constexpr int64_t kHardNodes = 250000;

const std::vector<testing::SearchCase>& Corpus() {
  static const std::vector<testing::SearchCase> corpus = testing::WorstCaseCorpus();
  return corpus;
}

constexpr int kHardShards = 4;

class SearchHardCorpus : public ::testing::TestWithParam<int> {};

// Every hard position: the fast search answers the literal walk's card and
// gain.
TEST_P(SearchHardCorpus, FastSearchAnswersAsTheLiteralWalk) {
  const auto& corpus = Corpus();
  int checked = 0;
  for (size_t i = GetParam(); i < std::size(kHardAnswers); i += kHardShards) {
    const HardAnswer& h = kHardAnswers[i];
    const testing::SearchCase& c = corpus[h.Deal];
    SearchStats st;
    int gain = -1;
    const AICard* card = ChooseBySearch(c.Ps, c.E, c.Trump, 6, &gain, &st);
    ASSERT_FALSE(st.LineByLine) << "deal " << h.Deal;
    EXPECT_EQ(SlotIn(c.Ps, card), h.Slot) << "deal " << h.Deal;
    EXPECT_EQ(gain, h.Gain) << "deal " << h.Deal;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, SearchHardCorpus, ::testing::Range(0, kHardShards));

// The kept answers are the literal walk's: the smallest hard positions are
// walked again here, and the table holds every hard position of the corpus
// in order.
TEST(SearchTest, HardAnswersAreTheLiteralWalksOwn) {
  ASSERT_GT(std::size(kHardAnswers), 500u);
  for (size_t i = 1; i < std::size(kHardAnswers); ++i) EXPECT_LT(kHardAnswers[i - 1].Deal, kHardAnswers[i].Deal);
  std::vector<HardAnswer> smallest(std::begin(kHardAnswers), std::end(kHardAnswers));
  std::sort(smallest.begin(), smallest.end(), [](const auto& a, const auto& b) { return a.Nodes < b.Nodes; });
  for (int k = 0; k < 3; ++k) {
    const HardAnswer& h = smallest[k];
    const testing::SearchCase& c = Corpus()[h.Deal];
    const RefResult ref = ReferenceSearch(c.Ps, c.E, c.Trump, 6, h.Nodes + 1);
    ASSERT_FALSE(ref.TooBig) << "deal " << h.Deal;
    EXPECT_EQ(ref.Nodes, h.Nodes) << "deal " << h.Deal;
    EXPECT_GT(ref.Nodes, kHardNodes);
    EXPECT_EQ(ref.Slot, h.Slot) << "deal " << h.Deal;
    EXPECT_EQ(ref.Gain, h.Gain) << "deal " << h.Deal;
  }
}

// Writes search_hard_answers.inc from the literal walk over the whole
// corpus (run by hand: ZOLVANE_WRITE_HARD_ANSWERS=1 and
// --gtest_also_run_disabled_tests; it takes a few minutes on every core).
TEST(SearchTest, DISABLED_WriteHardAnswers) {
  if (!std::getenv("ZOLVANE_WRITE_HARD_ANSWERS")) GTEST_SKIP();
  const auto& corpus = Corpus();
  std::vector<HardAnswer> found(corpus.size(), HardAnswer{-1, 0, -1, 0});
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < corpus.size();) {
        const testing::SearchCase& c = corpus[i];
        // Only positions past the old limit need the literal walk in full.
        SearchStats walk;
        int gain;
        ChooseBySearchLineByLine(c.Ps, c.E, c.Trump, 6, &gain, &walk);
        if (walk.Nodes <= kHardNodes) continue;
        const RefResult ref = ReferenceSearch(c.Ps, c.E, c.Trump, 6, int64_t{1} << 40);
        found[i] = {static_cast<int>(i), ref.Nodes, ref.Slot, ref.Gain};
      }
    });
  for (std::thread& t : workers) t.join();
  const std::string path = std::string(ZOLVANE_SOURCE_DIR) + "/ai/tests/search_hard_answers.inc";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "// deal, positions of the full walk, slot, gain: written by SearchTest.WriteHardAnswers\n");
  for (const HardAnswer& h : found)
    if (h.Deal >= 0) std::fprintf(f, "{%d, %lld, %d, %d},\n", h.Deal, static_cast<long long>(h.Nodes), h.Slot, h.Gain);
  std::fclose(f);
}

}  // namespace
}  // namespace zolvane::ai
