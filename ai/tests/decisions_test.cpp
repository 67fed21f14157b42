// The decisions of the auction and contract phase, asked through the
// engine's entry as the program asks them: worked hands per rule, and the
// answers every rule allows over many random records.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ai/decisions.h"
#include "ai/engine.h"
#include "ai/search.h"
#include "ai/tests/deal_builder.h"
#include "ai/tests/scripted_rand.h"

namespace zolvane::ai {
namespace {

using testing::ForEachCard;
using testing::ScriptedRand;
using testing::SetHandText;
using testing::TextCard;

// ---- Fixtures ---------------------------------------------------------------

// Hands given as text (empty: filled with the cards nobody holds, in deck
// order), the talon and the discards likewise; every card of the deck ends
// up in exactly one place.
struct TableText {
  std::string hands[3];
  std::string talon;    // "-": none; empty: two left-over cards
  std::string discard;  // likewise (the discards take their left-overs before the talon)
};

TDealRecord Deal(const TableText& t) {
  TDealRecord rec{};
  std::set<std::string> used;
  auto mark = [&](const std::string& text) {
    ForEachCard(text, [&](char r, char s) { used.insert(std::string{s, r}); });
  };
  for (const auto& h : t.hands) mark(h);
  if (t.talon != "-") mark(t.talon);
  if (t.discard != "-") mark(t.discard);
  std::vector<TCard> rest;
  for (char s : std::string("SCDH"))
    for (char r : std::string("7890JQKA"))
      if (!used.count(std::string{s, r})) rest.push_back(TextCard(r, s, kPresent | kLive));
  size_t next = 0;
  for (int s = 0; s < 3; ++s) {
    if (!t.hands[s].empty()) {
      SetHandText(rec, s, t.hands[s]);
      continue;
    }
    for (int i = 0; i < 10 && next < rest.size(); ++i) rec.Hands[s][i] = rest[next++];
  }
  auto place = [&](TCard* slots, const std::string& text) {
    int i = 0;
    if (!text.empty()) {
      ForEachCard(text, [&](char r, char s) { slots[i++] = TextCard(r, s, kPresent | kLive); });
    } else {
      for (; i < 2 && next < rest.size(); ++i) slots[i] = rest[next++];
    }
  };
  if (t.discard != "-") place(rec.Discard, t.discard);
  if (t.talon != "-") place(rec.Talon, t.talon);
  rec.PoolSize = 20;
  return rec;
}

// A seat letter's index.
int Ix(char seat) { return seat - 'A'; }

void SetLevels(TDealRecord& rec, int32_t a, int32_t b, int32_t c) {
  rec.Levels[0] = a;
  rec.Levels[1] = b;
  rec.Levels[2] = c;
}

// The record of a bid question to seat m.
TDealRecord BidRecord(const TableText& t, char m, int32_t minLevel, int32_t minSuit, int32_t level) {
  TDealRecord rec = Deal(t);
  for (TCard& c : rec.Discard) c = TCard{};
  rec.Phase = kPhaseBidding;
  rec.Mover = m;
  rec.Declarer = m;
  rec.Dealer = PrevSeat(m);  // m bids and leads first
  rec.MinBidLevel = minLevel;
  rec.MinBidSuit = minSuit;
  rec.Levels[Ix(m)] = level;
  rec.Levels[Ix(NextSeat(m))] = 5;
  rec.Levels[Ix(PrevSeat(m))] = 5;
  return rec;
}

// The record of the contract question: A declares, its discards lie apart.
TDealRecord ContractRecord(const TableText& t, int32_t bidKind, int32_t bidSuit, int32_t level, char dealer) {
  TDealRecord rec = Deal(t);
  for (int k = 0; k < 2; ++k) {
    rec.Discard[k].Flags = kPresent | kLive;
    rec.Talon[k] = rec.Discard[k];
    rec.Talon[k].Flags = 0;
  }
  rec.Phase = kPhaseContract;
  rec.Mover = 'A';
  rec.Declarer = 'A';
  rec.Dealer = dealer;
  rec.Roles[0] = kRoleDeclarer;
  rec.Bids[0] = TBid{bidKind, bidSuit};
  rec.Bids[1] = TBid{kBidPass, 0};
  rec.Bids[2] = TBid{kBidPass, 0};
  SetLevels(rec, level, 5, 5);
  return rec;
}

// The record of a whist question: A declared contract c in trump.
TDealRecord WhistRecord(const TableText& t, int32_t c, char trump, char m, int32_t otherRole, int32_t level) {
  TDealRecord rec = ContractRecord(t, c, SuitCode(trump), 5, 'A');
  rec.Phase = kPhaseWhist;
  rec.Contract = c;
  rec.Trump = trump;
  rec.Mover = m;
  rec.Roles[Ix(m == 'B' ? 'C' : 'B')] = otherRole;
  SetLevels(rec, 5, 5, 5);
  rec.Levels[Ix(m)] = level;
  return rec;
}

int32_t Ask(TDealRecord& rec, IAiRandom* rand = nullptr) {
  Engine engine;
  engine.UseRandom(rand);
  return engine.ChooseAction(rec);
}

std::string CardName(const TCard& c) { return std::string{c.Suit, c.Rank}; }

// ---- The bid ladder --------------------------------------------------------------

TEST(BidLadder, CodesAndSteps) {
  struct Row {
    int8_t tricks, suit;
    int32_t level, suitCode;
    int8_t wantTricks, wantSuit;
  } codes[] = {
      {0, 0, 5, 1, 6, 1}, {0, 0, 9, 5, 10, 5}, {7, 2, 12, 3, 0, 3}, {7, 2, 4, 6, 7, 2}, {8, 3, 0, 0, 8, 3},
  };
  for (const Row& r : codes) {
    BidPair p{r.tricks, r.suit};
    BidFromCodes(p, r.level, r.suitCode);
    EXPECT_EQ(p.Tricks, r.wantTricks);
    EXPECT_EQ(p.Suit, r.wantSuit);
  }
  struct Step {
    int8_t tricks, suit, wantTricks, wantSuit;
    int want;
  } steps[] = {
      {6, 5, 7, 1, 0},    // 6 no trump -> 7 spades
      {7, 1, 7, 2, 0},    // spades -> clubs
      {10, 5, 10, 5, 1},  // the top of the ladder
      {0, 5, 9, 1, 0},    // misère -> 9 spades
      {8, 0, 8, 0, 0},    // no suit: left alone
  };
  for (const Step& s : steps) {
    BidPair p{s.tricks, s.suit};
    EXPECT_EQ(NextBid(p), s.want);
    EXPECT_EQ(p.Tricks, s.wantTricks);
    EXPECT_EQ(p.Suit, s.wantSuit);
  }
}

// ---- The contract ----------------------------------------------------------------

TEST(ChooseContract, NamesTheSureTricksAfterBiddingSevenHearts) {
  // Nine sure tricks (five hearts, three spades, the diamond ace) and no
  // shortfall in hearts: the declarer names 9 hearts.
  TDealRecord rec = ContractRecord({{"HAKQJ0 SAKQ DAQ", "", ""}, "-", "C78"}, 6, kHearts, 1, 'C');
  ASSERT_EQ(Ask(rec), 0);
  EXPECT_EQ(rec.Answer, 8);
  EXPECT_EQ(rec.AnswerSuit, kHearts);
}

TEST(ChooseContract, MisereAndTheTopOfTheLadder) {
  TDealRecord misere = ContractRecord({{"S789 C789 D78 H78", "", ""}, "-", ""}, kBidMisere, 0, 1, 'C');
  Ask(misere);
  EXPECT_EQ(misere.Answer, kBidMisere);
  TDealRecord top = ContractRecord({{"S789 C789 D78 H78", "", ""}, "-", ""}, 9, kNoTrump, 1, 'C');
  Ask(top);
  EXPECT_EQ(top.Answer, 9);
  EXPECT_EQ(top.AnswerSuit, kNoTrump);
}

// Level 0 with every hand seen. Per candidate: L = the rounds lost before a
// later win (+1 when A does not lead first); a trump t adds its length
// deficit to L or gives cover = own - longest opponent; cover += the
// fewest tricks of a side suit when the others lead (a void side suit: 0);
// a trump game scores (sure trumps - trumps) x 200; when A does not lead,
// the look-ahead's gain for that trump goes into extra; a shortfall L -
// cover is charged to the shortest winning runs of side suits that lose
// first, then one per round; score -= 1000 x extra. The best score (the
// earliest on equal scores) is named, raised to the sure tricks less its
// extra, never lowered.
namespace contract0 {
// A: S AKQ7 C AKQ7 D AK, 8 sure tricks (3 + 3 + 2). B holds all four
// outstanding spades, C all four clubs, the diamonds split 3-3; A is void
// in hearts. Spades and clubs as trumps lose a round (score -200); diamonds
// are short against B's three (L = 1 against a cover of 0 with the void
// heart side suit: extra 1); hearts void (L = 3, cover 2: extra 1); no
// trump has no loss to cover (score 0).
const TableText kEightNoTrump{{"SAKQ7 CAKQ7 DAK", "S0J98 DQJ0 HAKQ", "C0J98 D987 HJ09"}, "-", "H78"};
// A: S AKQJ H KQJ D AKQ, void in clubs, 9 sure tricks; HK loses to C's
// ace, Q J win: one round lost before a run of two. Against four spades in
// B the trump cover is 0, and the void club side suit adds 0: spades,
// diamonds and no trump pay the run of 2 for one loser, clubs (void, L = 5,
// cover 2) the run and two more; hearts as trump has no other losing side
// suit to charge and pays 1 (score -200 - 1000).
const TableText kHeartsRun{{"SAKQJ HKQJ DAKQ", "S0987 H87 D87 C09", "HA09 DJ09 CAKQJ"}, "-", "C78"};
// A: S AKQJ09 C AKQ D A, 10 sure tricks; C holds the only outstanding
// spade and no diamond. With B leading first the look-ahead for spades
// finds B's diamond lead ruffed by C, A's bare ace falling under it: 9 sure
// tricks after it against 10 before (value 300 against 200), a gain of 1.
// Every other line is won by A at once (A holds the top card of each suit
// B or C can lead). No trump and clubs pay the extra loser too (-1000);
// spades comes first among the equals.
const TableText kRuffedAce{{"SAKQJ09 CAKQ DA", "CJ09 DKQJ0987", "S7 C87 HAKQJ098"}, "-", "S8 H7"};
}  // namespace contract0

TEST(ChooseContract, LevelZeroWorkedHands) {
  struct Row {
    const char* name;
    const TableText* deal;
    int32_t bidKind, bidSuit;
    char dealer;
    int32_t want, wantSuit;
  } rows[] = {
      // Bid 6 spades, eight sure tricks: no trump is the only candidate
      // without a loss; named 8 no trump.
      {"six_spades_names_eight_no_trump", &contract0::kEightNoTrump, 5, kSpades, 'C', 7, kNoTrump},
      // Bid 9 no trump: the first candidate scores best and 8 sure tricks
      // do not lower it.
      {"nine_no_trump_stays", &contract0::kEightNoTrump, 8, kNoTrump, 'C', 8, kNoTrump},
      // Bid 6 spades: hearts scores -1200 against -2000 for spades,
      // diamonds and no trump and -4000 for clubs; 9 - 1 = 8 hearts.
      {"six_spades_names_eight_hearts", &contract0::kHeartsRun, 5, kSpades, 'C', 7, kHearts},
      // A leads first: no search, no extra loser, spades scores 0 and is
      // named at its 10 sure tricks.
      {"leading_first_names_ten_spades", &contract0::kRuffedAce, 5, kSpades, 'C', 9, kSpades},
      // B leads first: the search's gain of 1 makes spades 10 - 1 = 9.
      {"search_gain_names_nine_spades", &contract0::kRuffedAce, 5, kSpades, 'A', 8, kSpades},
  };
  for (const Row& r : rows) {
    TDealRecord rec = ContractRecord(*r.deal, r.bidKind, r.bidSuit, 0, r.dealer);
    ASSERT_EQ(Ask(rec), 0) << r.name;
    EXPECT_EQ(rec.Answer, r.want) << r.name;
    EXPECT_EQ(rec.AnswerSuit, r.wantSuit) << r.name;
  }
}

TEST(ChooseContract, LevelZeroSearchFindsTheRuff) {
  // The spade search of the ruffed-ace hand, as the contract runs it (B to
  // lead, A evaluated): the diamond king that sets up the ruff, one trick.
  TDealRecord rec = ContractRecord(contract0::kRuffedAce, 5, kSpades, 0, 'A');
  Engine engine;
  ASSERT_EQ(engine.ChooseAction(rec), 0);
  AIState st = engine.State();
  st.Mover = 2;
  int gain = -1;
  const AICard* card = ChooseBySearch(st, 1, kSpades, 6, &gain);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Suit, kDiamonds);
  EXPECT_EQ(card->Rank, 7);  // the king
  EXPECT_EQ(gain, 1);
}

// ---- The bid -------------------------------------------------------------------

TEST(ChooseBid, MisereOnlyWhileNineSpadesIsOpenAndTheSeatHasNotBid) {
  // Nothing but low cards: at level 1 the seat calls misère when it may.
  const TableText low{{"S789 C789 D78 H78", "", ""}, "", "-"};
  struct Row {
    const char* name;
    int32_t minLevel, minSuit, ownBid;
    int32_t want;
  } rows[] = {
      {"six_spades", 5, 1, kBidNone, kBidMisere},
      {"eight_no_trump", 7, 5, kBidNone, kBidMisere},
      {"nine_spades_open", 8, 1, kBidNone, kBidMisere},
      {"nine_clubs", 8, 2, kBidNone, kBidPass},
      {"ten", 9, 1, kBidNone, kBidPass},
      {"already_bid", 5, 1, 5, kBidPass},
  };
  for (const Row& r : rows) {
    TDealRecord rec = BidRecord(low, 'A', r.minLevel, r.minSuit, 1);
    rec.Bids[0].Kind = r.ownBid;
    ASSERT_EQ(Ask(rec), 0) << r.name;
    EXPECT_EQ(rec.Answer, r.want) << r.name;
  }
}

TEST(ChooseBid, AStrongHandBidsTheLowestAllowedBid) {
  TDealRecord rec = BidRecord({{"SAKQJ0 HAKQ DAK", "", ""}, "", "-"}, 'A', 6, kDiamonds, 1);
  Ask(rec);
  EXPECT_EQ(rec.Answer, 6);
  EXPECT_EQ(rec.AnswerSuit, kDiamonds);
}

TEST(ChooseBid, LevelZeroTriesTheMisereDiscardAndGivesTheTalonBack) {
  TDealRecord rec = BidRecord({{"S789 C789 D78 H78", "", ""}, "SA HA", "-"}, 'A', 5, 1, 0);
  Engine engine;
  ASSERT_EQ(engine.ChooseAction(rec), 0);
  std::set<std::string> allowed = {"S7", "S8", "S9", "C7", "C8", "C9", "D7", "D8", "H7", "H8", "SA", "HA"};
  EXPECT_TRUE(allowed.count(CardName(rec.EngineCards[0])));
  EXPECT_TRUE(allowed.count(CardName(rec.EngineCards[1])));
  EXPECT_NE(CardName(rec.EngineCards[0]), CardName(rec.EngineCards[1]));
  // The two talon aces are the cards a misère player throws.
  EXPECT_EQ(std::set<std::string>({CardName(rec.EngineCards[0]), CardName(rec.EngineCards[1])}),
            std::set<std::string>({"SA", "HA"}));
  int present = 0;
  for (const AICard& c : engine.State().HandOf(1)) present += IsPresent(c) ? 1 : 0;
  EXPECT_EQ(present, 10);
}

TEST(ChooseBid, NoiseBonusIgnoresPoolPressure) {
  // Level 4 with N = 2 (draws 0, then 2 mod 3) and G = 8: G mod 4 = 0 adds
  // 100 to the estimate of a hand that would pass without it.
  TDealRecord rec = BidRecord({{"SAK C789 D789 H78", "", ""}, "", "-"}, 'A', 8, 2, 4);
  rec.ScoreSummary[0].Gora = 8;
  ScriptedRand script({0, 2});
  Ask(rec, &script);
  EXPECT_EQ(script.calls, 2);
  EXPECT_EQ(rec.Answer, 8);
  EXPECT_EQ(rec.AnswerSuit, 2);
  // G = 9: 9 mod 4 = 1 gives no bonus, and the hand passes.
  rec.ScoreSummary[0].Gora = 9;
  ScriptedRand again({0, 2});
  Ask(rec, &again);
  EXPECT_EQ(rec.Answer, kBidPass);
  // A mountain below zero: -1 mod 4 is -1 (the remainder keeps the sign), a
  // bonus of 200.
  rec.ScoreSummary[0].Gora = -1;
  ScriptedRand negative({0, 2});
  Ask(rec, &negative);
  EXPECT_EQ(rec.Answer, 8);
}

TEST(ChooseBid, AFullPoolHoldsBackWhenAnotherSeatBids) {
  // Five sure spades make 6 spades just acceptable; with its own pool full
  // and B bidding, the seat passes instead.
  struct Row {
    int32_t ownPool;
    int32_t want;
  } rows[] = {{20, kBidPass}, {10, 5}};
  for (const Row& r : rows) {
    TDealRecord rec = BidRecord({{"SAKQJ0 H789 D7 C7", "", ""}, "", "-"}, 'A', 5, kSpades, 1);
    rec.ScoreSummary[0].Pulya = r.ownPool;
    rec.Bids[1].Kind = 5;
    Ask(rec);
    EXPECT_EQ(rec.Answer, r.want) << r.ownPool;
  }
}

// ---- The discard ---------------------------------------------------------------

struct DiscardRow {
  const char* name;
  const char* hand;  // the declarer's twelve cards
  int32_t bid;
  int32_t level;
  const char* first;
  const char* second;
};

class ChooseDiscardTest : public ::testing::TestWithParam<DiscardRow> {};

// A's discard after taking the talon into its twelve cards, bidding bid;
// the catchers or defenders at level 5.
TDealRecord DiscardRecord(const char* a, const char* b, const char* c, int32_t bid, int32_t level) {
  TDealRecord rec = Deal({{a, b, c}, "-", "-"});
  for (TCard& t : rec.Talon) t = TCard{};
  rec.Phase = kPhaseDiscard;
  rec.Mover = rec.Declarer = 'A';
  rec.Dealer = 'C';
  rec.Roles[0] = bid == kBidMisere ? kRoleMisere : kRoleDeclarer;
  rec.Bids[0] = TBid{bid, bid == kBidMisere ? 0 : 1};
  SetLevels(rec, level, 5, 5);
  return rec;
}

TEST_P(ChooseDiscardTest, TwoCardsByTheRules) {
  const DiscardRow& r = GetParam();
  TDealRecord rec = DiscardRecord(r.hand, "", "", r.bid, r.level);
  ASSERT_EQ(Ask(rec), 0);
  EXPECT_EQ(CardName(rec.EngineCards[0]), r.first);
  EXPECT_EQ(CardName(rec.EngineCards[1]), r.second);
}

INSTANTIATE_TEST_SUITE_P(Hands, ChooseDiscardTest,
                         ::testing::Values(
                             // Two low singletons go, the lower first.
                             DiscardRow{"game_two_singletons", "SAKQJ09 HAKQJ C8 D7", 5, 1, "D7", "C8"},
                             // A low doubleton goes whole, the lowest card first.
                             DiscardRow{"game_low_doubleton", "SAKQJ09 HAKQJ D78", 5, 1, "D7", "D8"},
                             // Misère: the bare ace first, then the king that would take the third round.
                             DiscardRow{"misere_bare_ace_then_king", "SA H78K C7890 D7890", kBidMisere, 1, "SA", "HK"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whole deals: the other hands given (empty: the left-over cards in deck
// order), the misère catchers at level 5, and scripted noise draws counted.
struct DiscardDealRow {
  const char* name;
  const char* hands[3];  // A's twelve cards, then B's and C's ten
  int32_t bid;
  int32_t level;
  std::vector<int> script;
  int draws;
  const char* first;
  const char* second;
};

class ChooseDiscardDealTest : public ::testing::TestWithParam<DiscardDealRow> {};

TEST_P(ChooseDiscardDealTest, TwoCardsByTheRules) {
  const DiscardDealRow& r = GetParam();
  TDealRecord rec = DiscardRecord(r.hands[0], r.hands[1], r.hands[2], r.bid, r.level);
  ScriptedRand script(r.script);
  ASSERT_EQ(Ask(rec, &script), 0);
  EXPECT_EQ(CardName(rec.EngineCards[0]), r.first);
  EXPECT_EQ(CardName(rec.EngineCards[1]), r.second);
  EXPECT_EQ(script.calls, r.draws);
}

// Game scores per suit: 500 (own 1 or 2) or (12 - own) x 50, +100 when the
// last round is lost leading from the top, +100 when it is lost when the
// others lead, -200 for a short suit of sure winners, minus the rank codes
// (7 = 1 .. ace = 8); on the second card -150 more for a doubleton that
// loses its first round and wins its second. Closed rows pool B's and C's
// cards, the lowest dropped beyond three.
INSTANTIATE_TEST_SUITE_P(
    Deals, ChooseDiscardDealTest,
    ::testing::Values(
        // D7 699, HKQ 500 - 13 = 487 (K loses to the ace, Q wins), CAKQJ
        // 400 - 26 = 374, SAKQJ0 350 - 30 = 320: D7 goes first. Then HKQ
        // drops to 487 - 150 = 337 below the clubs, so the second card is
        // CJ, not HQ.
        DiscardDealRow{"second_pass_doubleton_adjustment", {"SAKQJ0 CAKQJ HKQ D7", "", ""}, 5, 1, {}, 0, "D7", "CJ"},
        // C7 and H7 both 500 + 100 + 100 - 1 = 699 above the two 320 suits:
        // equal scores go to the lower suit, clubs, then the hearts seven.
        DiscardDealRow{"equal_scores_lower_suit_first", {"SAKQJ0 DAKQJ0 C7 H7", "", ""}, 5, 1, {}, 0, "C7", "H7"},
        // As a game: S, C and D 789 each 450 + 200 - 6 = 644, HAK7 450 + 200
        // - 16 = 634; spades first (lowest suit of equals), then S98 is 500
        // + 200 - 5 = 695 and gives its eight.
        DiscardDealRow{"game_same_hand_low_spades", {"S789 C789 D789 HAK7", "", ""}, 5, 1, {}, 0, "S7", "S8"},
        // As misère the 789 suits lose every round (score 0); HAK7 against
        // 8 9 0 J takes the second and third rounds: 100 + (8-5)^2 x 20 +
        // (7-3) x 40 = 440, the ace goes. HK7 still takes its last round:
        // 400 + 10 x 7 = 470, the king follows.
        DiscardDealRow{"misere_same_hand_high_hearts",
                       {"S789 C789 D789 HAK7", "", ""},
                       kBidMisere,
                       1,
                       {},
                       0,
                       "HA",
                       "HK"},
        // Level 0 sees the hands: no suit takes a round when the catchers
        // lead (C covers H9 with H0), so every duck score is 0 and only the
        // risk counts. B has H87 under the nine; C's single H0 is above
        // it, but C is void in diamonds, where B holds four and A four, so
        // it can throw the ten: risk 200 for a first-card danger with no
        // card above. The other suits have no catcher card below A's cards
        // (risk 0). H9 goes, then the tie of zeros gives the highest spade;
        // without the risk term the two cards would be S9 and S8.
        DiscardDealRow{"level_zero_misere_risk",
                       {"S789 C7890 D7890 H9", "DAKQJ HAKQJ87", "SAKQJ0 CAKQJ H0"},
                       kBidMisere,
                       0,
                       {},
                       0,
                       "H9",
                       "S9"},
        // Levels 2 to 4 take their noise draws (one when the first draw
        // mod 10 is 9, else two) and throw them away: the cards are those of
        // level 1.
        DiscardDealRow{"level_two_one_draw", {"SAKQJ0 CAKQJ HKQ D7", "", ""}, 5, 2, {9}, 1, "D7", "CJ"},
        DiscardDealRow{"level_three_two_draws", {"SAKQJ0 DAKQJ0 C7 H7", "", ""}, 5, 3, {4, 2}, 2, "C7", "H7"},
        DiscardDealRow{"level_four_misere_two_draws",
                       {"S789 C789 D789 HAK7", "", ""},
                       kBidMisere,
                       4,
                       {13, 3},
                       2,
                       "HA",
                       "HK"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The whist answer ----------------------------------------------------------

struct WhistRow {
  const char* name;
  const char* hand;
  int32_t contract;
  char seat;  // B sits after the declarer A, C before it
  int32_t otherRole;
  int32_t want;
};

class ChooseWhistTest : public ::testing::TestWithParam<WhistRow> {};

TEST_P(ChooseWhistTest, ClosedCount) {
  const WhistRow& r = GetParam();
  TableText t;
  t.hands[Ix(r.seat)] = r.hand;
  t.talon = "-";
  TDealRecord rec = WhistRecord(t, r.contract, 'S', r.seat, r.otherRole, 1);
  ASSERT_EQ(Ask(rec), 0);
  EXPECT_EQ(rec.Answer, r.want);
}

// Counts: "S789 C789 D789 H7" 0, "S789 CA7 D789 H7" 1, "S789 CAK DAK HA87" 5.
INSTANTIATE_TEST_SUITE_P(
    Counts, ChooseWhistTest,
    ::testing::Values(WhistRow{"strong_first_whists", "S789 CAK DAK HA87", 5, 'B', 0, kBidWhist},
                      WhistRow{"weak_first_passes", "S789 C789 D789 H7", 5, 'B', 0, kBidPass},
                      WhistRow{"weak_first_passes_seven", "S789 C789 D789 H7", 6, 'B', 0, kBidPass},
                      WhistRow{"first_always_whists_ten", "S789 C789 D789 H7", 9, 'B', 0, kBidWhist},
                      WhistRow{"weak_second_half_whists", "S789 C789 D789 H7", 5, 'C', kRolePasser, kBidHalfWhist},
                      WhistRow{"weak_second_passes_after_whist", "S789 C789 D789 H7", 5, 'C', kRoleWhister, kBidPass},
                      // A count of 0 falls to -1 and still whists; 1 falls to 0 and passes.
                      WhistRow{"second_eight_count_zero_whists", "S789 C789 D789 H7", 7, 'C', kRolePasser, kBidWhist},
                      WhistRow{"second_eight_count_one_passes", "S789 CA7 D789 H7", 7, 'C', kRolePasser, kBidPass}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChooseWhist, LevelZeroCountsTheDeclarersSureTricks) {
  // The dealer sits before the declarer A, so A leads first and there is
  // nothing to search: X is A's sure tricks with all hands seen.
  struct Row {
    const char* name;
    const char* declarer;
    char seat;
    int32_t otherRole;
    int32_t want;
  } rows[] = {
      {"second_x7_partner_passed_half_whists", "SAKQJ HAKQ D789", 'C', kRolePasser, kBidHalfWhist},
      {"second_x7_partner_whisted_passes", "SAKQJ HAKQ D789", 'C', kRoleWhister, kBidPass},
      {"second_x6_whists", "SAKQ HAKQ D789 C7", 'C', kRolePasser, kBidWhist},
      {"first_x7_passes", "SAKQJ HAKQ D789", 'B', kRoleNone, kBidPass},
      {"first_x6_whists", "SAKQ HAKQ D789 C7", 'B', kRoleNone, kBidWhist},
  };
  for (const Row& r : rows) {
    TableText t;
    t.hands[0] = r.declarer;
    t.talon = "-";
    TDealRecord rec = WhistRecord(t, 5, 'S', r.seat, r.otherRole, 0);
    rec.Dealer = 'C';
    ASSERT_EQ(Ask(rec), 0) << r.name;
    EXPECT_EQ(rec.Answer, r.want) << r.name;
  }
}

TEST(ChooseWhist, ExtraNoiseDrawOnlyWhereItCounts) {
  // Level 3 with N = 2 (draws 0, 2): one more draw for a six- or seven-trick
  // game, none for eight tricks.
  struct Row {
    int32_t contract;
    int draws;
  } rows[] = {{5, 3}, {6, 3}, {7, 2}};
  for (const Row& r : rows) {
    TableText t;
    t.hands[1] = "S789 C789 D789 H7";
    t.talon = "-";
    TDealRecord rec = WhistRecord(t, r.contract, 'S', 'B', 0, 3);
    ScriptedRand script({0, 2, 2});
    Ask(rec, &script);
    EXPECT_EQ(script.calls, r.draws) << r.contract;
  }
}

// ---- Open or closed ------------------------------------------------------------

TEST(ChooseOpenOrClosed, ByTrumpLengthLevelAndNoise) {
  struct Row {
    const char* name;
    const char* hand;
    int32_t level;
    std::vector<int> script;
    int32_t want;
    int draws;
  } rows[] = {
      {"void_in_trumps_opens", "C7890J D7890J", 1, {}, 1, 0},
      {"five_trumps_closes", "SAKQJ0 C789 D78", 1, {}, 3, 0},
      {"level_zero_closes", "C7890J D7890J", 0, {}, 3, 0},
      // Level 3 draws N = 2, which leaves the count alone.
      {"noise_draws_are_taken", "C7890J D7890J", 3, {0, 2}, 1, 2},
  };
  for (const Row& r : rows) {
    TableText t;
    t.hands[1] = r.hand;
    t.talon = "-";
    TDealRecord rec = WhistRecord(t, 5, 'S', 'B', kRolePasser, r.level);
    rec.Phase = kPhaseOpenPlay;
    rec.Roles[1] = kRoleWhister;
    ScriptedRand script(r.script);
    Ask(rec, &script);
    EXPECT_EQ(rec.Answer, r.want) << r.name;
    EXPECT_EQ(script.calls, r.draws) << r.name;
  }
}

// ---- Every answer is one the rules allow --------------------------------------------

struct RandomRecords {
  std::mt19937 rng{2026};
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  // A fresh deal: ten cards each and the talon, seats and pool values at
  // random.
  TDealRecord Base(int phase, int level) {
    std::vector<int> deck(32);
    for (int i = 0; i < 32; ++i) deck[i] = i;
    std::shuffle(deck.begin(), deck.end(), rng);
    TDealRecord rec{};
    auto text = [](int code) { return TextCard("7890JQKA"[code % 8], "SCDH"[code / 8], kPresent | kLive); };
    for (int s = 0; s < 3; ++s)
      for (int i = 0; i < 10; ++i) rec.Hands[s][i] = text(deck[s * 10 + i]);
    rec.Talon[0] = text(deck[30]);
    rec.Talon[1] = text(deck[31]);
    rec.Phase = phase;
    rec.Mover = "ABC"[Pick(0, 2)];
    rec.Dealer = "ABC"[Pick(0, 2)];
    rec.PoolSize = Pick(10, 30);
    for (auto& s : rec.ScoreSummary) {
      s.Pulya = Pick(0, rec.PoolSize);
      s.Gora = Pick(-40, 120);
    }
    SetLevels(rec, 5, 5, 5);
    rec.Levels[Ix(rec.Mover)] = level;
    return rec;
  }
  // The mover as declarer after the auction, holding the talon too.
  void Declare(TDealRecord& rec, bool misere) {
    int d = Ix(rec.Mover);
    rec.Declarer = rec.Mover;
    rec.Hands[d][10] = rec.Talon[0];
    rec.Hands[d][11] = rec.Talon[1];
    rec.Talon[0] = rec.Talon[1] = TCard{};
    rec.Roles[d] = misere ? kRoleMisere : kRoleDeclarer;
    rec.Bids[d] = misere ? TBid{kBidMisere, 0} : TBid{Pick(5, 9), Pick(1, 5)};
  }
  // ... and after its discard (the last two cards of its hand).
  void Discard(TDealRecord& rec) {
    int d = Ix(rec.Declarer);
    for (int k = 0; k < 2; ++k) {
      rec.Discard[k] = rec.Hands[d][10 + k];
      rec.Talon[k] = rec.Discard[k];
      rec.Talon[k].Flags = 0;
      rec.Hands[d][10 + k] = TCard{};
    }
  }
};

TEST(DecisionProperties, EveryAnswerIsAllowed) {
  RandomRecords gen;
  for (int level = 0; level <= 4; ++level) {
    for (int i = 0; i < 60; ++i) {
      // The bid: pass, misère or exactly the lowest allowed bid.
      TDealRecord bid = gen.Base(kPhaseBidding, level);
      int index = gen.Pick(0, 24);
      bid.MinBidLevel = BidIndexLevel(index);
      bid.MinBidSuit = BidIndexSuit(index);
      for (int s = 0; s < 3; ++s)
        if (s != Ix(bid.Mover)) bid.Bids[s].Kind = gen.Pick(0, 1) ? kBidPass : 0;
      ASSERT_EQ(Ask(bid), 0);
      if (bid.Answer != kBidPass && bid.Answer != kBidMisere) {
        EXPECT_EQ(bid.Answer, bid.MinBidLevel);
        EXPECT_EQ(bid.AnswerSuit, bid.MinBidSuit);
      }

      // The discard: two distinct cards of the declarer's twelve.
      bool misere = gen.Pick(0, 3) == 0;
      TDealRecord disc = gen.Base(kPhaseDiscard, level);
      gen.Declare(disc, misere);
      ASSERT_EQ(Ask(disc), 0);
      std::set<std::string> held;
      for (const TCard& c : disc.Hands[Ix(disc.Declarer)]) held.insert(CardName(c));
      EXPECT_TRUE(held.count(CardName(disc.EngineCards[0])));
      EXPECT_TRUE(held.count(CardName(disc.EngineCards[1])));
      EXPECT_NE(CardName(disc.EngineCards[0]), CardName(disc.EngineCards[1]));

      // The contract: never below the bid.
      TDealRecord con = gen.Base(kPhaseContract, level);
      gen.Declare(con, false);
      gen.Discard(con);
      ASSERT_EQ(Ask(con), 0);
      const TBid b = con.Bids[Ix(con.Declarer)];
      EXPECT_GE(con.Answer, 5);
      EXPECT_LE(con.Answer, 9);
      EXPECT_GE(BidIndex(con.Answer, con.AnswerSuit), BidIndex(b.Kind, b.Suit));

      // The whist answer and the open-play answer.
      TDealRecord w = gen.Base(kPhaseWhist, level);
      char defender = w.Mover;
      w.Mover = NextSeat(defender);
      gen.Declare(w, false);
      gen.Discard(w);
      w.Contract = w.Bids[Ix(w.Declarer)].Kind;
      w.Trump = SuitLetter(w.Bids[Ix(w.Declarer)].Suit);
      w.Mover = defender;
      SetLevels(w, 5, 5, 5);
      w.Levels[Ix(defender)] = level;
      w.Roles[Ix(defender == NextSeat(w.Declarer) ? PrevSeat(w.Declarer) : NextSeat(w.Declarer))] =
          gen.Pick(0, 1) ? kRolePasser : kRoleNone;
      ASSERT_EQ(Ask(w), 0);
      EXPECT_TRUE(w.Answer == kBidWhist || w.Answer == kBidPass || w.Answer == kBidHalfWhist) << w.Answer;
      w.Phase = kPhaseOpenPlay;
      w.Roles[Ix(defender)] = kRoleWhister;
      ASSERT_EQ(Ask(w), 0);
      EXPECT_TRUE(w.Answer == 1 || w.Answer == 3) << w.Answer;
    }
  }
}

TEST(DecisionProperties, LevelsZeroAndOneAnswerAlikeEveryTimeAndDrawNothing) {
  RandomRecords gen;
  for (int level = 0; level <= 1; ++level)
    for (int phase = kPhaseBidding; phase <= kPhaseOpenPlay; ++phase)
      for (int i = 0; i < 8; ++i) {
        TDealRecord rec = gen.Base(phase, level);
        rec.MinBidLevel = 5;
        rec.MinBidSuit = 1;
        if (phase >= kPhaseDiscard) {
          char m = rec.Mover;
          if (phase >= kPhaseWhist) rec.Mover = NextSeat(m);
          gen.Declare(rec, phase == kPhaseDiscard && i % 2 == 0);
          if (phase >= kPhaseContract) gen.Discard(rec);
          if (phase >= kPhaseWhist) {
            rec.Contract = rec.Bids[Ix(rec.Declarer)].Kind;
            rec.Trump = SuitLetter(rec.Bids[Ix(rec.Declarer)].Suit);
            rec.Mover = m;
            SetLevels(rec, 5, 5, 5);
            rec.Levels[Ix(m)] = level;
            if (phase == kPhaseOpenPlay) rec.Roles[Ix(m)] = kRoleWhister;
          }
        }
        TDealRecord again = rec;
        Engine first, second;
        first.ChooseAction(rec);
        second.ChooseAction(again);
        second.ChooseAction(again);  // the engine's own leftovers change nothing
        EXPECT_EQ(std::memcmp(rec.EngineCards, again.EngineCards, sizeof rec.EngineCards), 0);
        EXPECT_EQ(rec.Answer, again.Answer);
        EXPECT_EQ(rec.AnswerSuit, again.AnswerSuit);
        EXPECT_EQ(first.RandomState(), 1u);
        EXPECT_EQ(second.RandomState(), 1u);
      }
}

}  // namespace
}  // namespace zolvane::ai
