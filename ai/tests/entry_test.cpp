// The entry table, the import, the preparation of a question and the write
// set of a call.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ai/cards.h"
#include "ai/engine.h"
#include "ai/entry.h"
#include "ai/tests/deal_builder.h"
#include "ai/tests/scripted_rand.h"

namespace zolvane::ai {
namespace {

using testing::GameRecord;
using testing::TextCardOf;

// Half-open byte range: it starts at EngineCards and ends four bytes past the start of AnswerSuit.
// WriteSet accepts changes only inside it, so a field placed between these two in the record would
// count as writable too.
constexpr size_t kAnswerBegin = offsetof(TDealRecord, EngineCards);
constexpr size_t kAnswerEnd = offsetof(TDealRecord, AnswerSuit) + 4;

// Offsets of the bytes that differ between two records.
std::vector<size_t> Changed(const TDealRecord& a, const TDealRecord& b) {
  std::vector<size_t> out;
  // Raw bytes are compared instead of fields, so reserved bytes and padding count as well. The
  // callers therefore compare a record with a copy of itself, or two copies of one record.
  auto pa = reinterpret_cast<const uint8_t*>(&a), pb = reinterpret_cast<const uint8_t*>(&b);
  for (size_t i = 0; i < sizeof a; ++i)
    if (pa[i] != pb[i]) out.push_back(i);
  return out;
}

// Sentinels in the answer fields, and bytes that the library never reads
// filled with noise, so a stray write anywhere shows.
TDealRecord WithSentinels(TDealRecord rec) {
  rec.EngineCards[0] = TextCardOf("HA", 0x55);
  // WriteSet looks for this byte after trick play: the answer card is written around it.
  rec.EngineCards[0].Reserved[0] = 0x77;
  rec.EngineCards[1] = TextCardOf("D9", 0x66);
  rec.Answer = -7;
  rec.AnswerSuit = -9;
  rec.DealNo = 12345;
  rec.DealNoCopy = 54321;
  rec.Tricks[0] = 3;
  std::memset(rec.Voids, 1, sizeof rec.Voids);
  return rec;
}

TEST(AiEntryTable, HasItsNumberedEntries) {
  const ZolvaneAiTable* t = CoreTable();
  EXPECT_EQ(t->AbiVersion, ZOLVANE_AI_ABI_VERSION);
  EXPECT_EQ(t->RecordSize, sizeof(TDealRecord));
  // Slots 3, 4 and 7 hold functions; the other slots must be null, so a caller can tell a missing
  // entry by its pointer.
  for (unsigned e = 0; e < ZOLVANE_AI_ENTRY_COUNT; ++e)
    EXPECT_EQ(t->Entries[e] != nullptr, e == 3 || e == 4 || e == 7) << e;
  // A null record is answered with a code and not dereferenced.
  EXPECT_EQ(t->Entries[ZAI_ENTRY_CHOOSE_ACTION](nullptr), ZAI_BAD_RECORD);
}

TEST(AiEntryTable, SeedVectorOfTheGenerator) {
  LibRand r;
  // These are the values the Microsoft C runtime's rand gives from seed 1. The first: 1 * 214013 +
  // 2531011 = 2745024, and shifted right by 16 bits that is 41. A LibRand that nobody seeded must
  // therefore start from 1.
  const int want[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464, 5705, 28145};
  for (int w : want) EXPECT_EQ(r.Next(), w);
  CoreTable()->Reset(1);
  EXPECT_EQ(CoreTable()->RandomState(), 1u);
}

TEST(AiEntryTable, DrawsPerLevel) {
  // The script holds the values handed out in order, and draws is how many of them must be used.
  // At level 3 with {3, 5}, 3 mod 10 is below 9, so a second draw follows and 5 mod 3 gives noise
  // 2. At level 4 the script {0, 3} gives 3 mod 4 = 3 in play but 3 mod 3 = 0 in bidding.
  struct Row {
    int level;
    std::vector<int> script;
    bool bidding;
    int noise;
    int draws;
  } rows[] = {
      {1, {5, 5}, false, 0, 0}, {0, {5, 5}, true, 0, 0},
      {3, {9, 2}, false, 0, 1},  // r mod 10 = 9: no second draw
      {3, {3, 5}, false, 2, 2}, {4, {0, 3}, false, 3, 2},
      {4, {0, 3}, true, 0, 2},  // the bidding draw of level 4 is mod 3
      {2, {0, 7}, false, 1, 2},
  };
  for (const Row& r : rows) {
    testing::ScriptedRand s(r.script);
    int n = r.bidding ? BiddingDraw(s, r.level) : StandardDraw(s, r.level);
    EXPECT_EQ(n, r.noise) << r.level;
    EXPECT_EQ(s.calls, r.draws) << r.level;
  }
  // Only the number of values used matters here: the first draw, 1, is below 9, so a second one
  // follows, as in a real draw at level 4.
  testing::ScriptedRand idle({1, 1});
  IdleDraw(idle, 4);
  EXPECT_EQ(idle.calls, 2);
}

// A record per phase: the library writes its answer fields only, and a
// phase without a question (0, 6) or a question this build does not answer
// leaves the whole record as it was.
class WriteSet : public ::testing::TestWithParam<int> {};

TEST_P(WriteSet, OnlyTheAnswerFieldsChange) {
  const int phase = GetParam();
  TDealRecord rec = WithSentinels(GameRecord("SAKQ C789 D78 HA", "S70 CAK D90 H78", "S98 CQJ DAK HK9", 'S'));
  rec.Phase = phase;
  // Noise at this level comes from the table's shared generator, whose state depends on the tests
  // run before. The checks below look at where bytes change and not at which card is chosen.
  rec.Levels[0] = 2;
  rec.MinBidLevel = 5;
  rec.MinBidSuit = 1;
  rec.PoolSize = 10;
  // The copy is taken after all the setup, so a difference can come only from the call.
  TDealRecord before = rec;
  const int32_t code = CoreTable()->Entries[ZAI_ENTRY_CHOOSE_ACTION](&rec);
  for (size_t off : Changed(before, rec)) {
    EXPECT_GE(off, kAnswerBegin) << "byte " << off;
    EXPECT_LT(off, kAnswerEnd) << "byte " << off;
  }
  if (phase == 0 || phase == 6) {
    EXPECT_EQ(code, ZAI_OK);
    EXPECT_TRUE(Changed(before, rec).empty());
  } else if (phase == 7) {
    EXPECT_EQ(code, ZAI_OK);
    EXPECT_EQ(rec.EngineCards[0].Reserved[0], 0x77);  // the middle bytes stay
    // Trick play answers with a card, so the numeric answer must keep its sentinel.
    EXPECT_EQ(rec.Answer, -7);
  } else {
    // Both codes pass for the remaining phases, but a refusal must be all or nothing: no
    // half-written answer may stay behind.
    EXPECT_TRUE(code == ZAI_OK || code == ZAI_NOT_ANSWERED) << code;
    if (code != ZAI_OK) {
      EXPECT_TRUE(Changed(before, rec).empty());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Phases, WriteSet, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7));

TEST(AiImport, RefusesBrokenRecordsAndWritesNothing) {
  // clang-format off
  struct Row { const char* name; void (*spoil)(TDealRecord&); } rows[] = {
      {"a card with no rank", [](TDealRecord& r) { r.Hands[1][0].Rank = 'X'; }},
      {"a card with no suit", [](TDealRecord& r) { r.Discard[0] = TextCardOf("SA"); r.Discard[0].Suit = 'N'; }},
      {"a role out of range", [](TDealRecord& r) { r.Roles[2] = 9; }},
      {"a bid suit out of range", [](TDealRecord& r) { r.Bids[0].Suit = 6; }},
      {"trick play without a declarer", [](TDealRecord& r) { r.Declarer = '!'; }},
      {"a contract code out of range", [](TDealRecord& r) { r.Contract = 13; }},
      {"a card in two hands", [](TDealRecord& r) { r.Hands[1][0] = r.Hands[0][0]; }},
  };
  // clang-format on
  for (const Row& row : rows) {
    // A fresh record per row keeps one row's damage from causing the refusal expected of the next.
    TDealRecord rec = WithSentinels(GameRecord("SAKQ C7", "S70 C8", "S98 C9", 'S'));
    row.spoil(rec);
    TDealRecord before = rec;
    EXPECT_EQ(CoreTable()->Entries[ZAI_ENTRY_CHOOSE_ACTION](&rec), ZAI_BAD_RECORD) << row.name;
    // The comparison below covers both calls, so neither entry may write before its import has
    // accepted the whole record.
    EXPECT_EQ(CoreTable()->Entries[ZAI_ENTRY_FORECAST_TRICKS](&rec), ZAI_BAD_RECORD) << row.name;
    EXPECT_TRUE(Changed(before, rec).empty()) << row.name;
  }
}

TEST(AiImport, Conversions) {
  Engine engine;
  TDealRecord rec = GameRecord("SAKQ", "S70", "S98", 'S');
  // Phase 0 asks no question, so the calls below only import the record and the converted state
  // can be read from the engine.
  rec.Phase = 0;
  struct Row {
    char trump;
    int want;
  } trumps[] = {{'S', 1}, {'C', 2}, {'D', 3}, {'H', 4}, {'N', 5}, {'!', 5}, {0, 5}};
  // Any letter that is no suit counts as no trump, code 5, the same as 'N'.
  for (const Row& r : trumps) {
    rec.Trump = r.trump;
    engine.ChooseAction(rec);
    EXPECT_EQ(engine.State().Trump, r.want) << r.trump;
  }
  rec.Mover = 'B';
  rec.Dealer = 'A';
  engine.ChooseAction(rec);
  EXPECT_EQ(engine.State().Mover, 2);
  rec.Mover = 'X';   // no seat: the previous call's mover stays
  rec.Dealer = '!';  // likewise the dealer
  rec.Declarer = '!';
  // The same engine must serve all these calls, since mover and dealer carry over from the one
  // before. The declarer does not: '!' sets it to 0.
  engine.ChooseAction(rec);
  EXPECT_EQ(engine.State().Mover, 2);
  EXPECT_EQ(engine.State().Dealer, 1);
  EXPECT_EQ(engine.State().Declarer, 0);
  EXPECT_EQ(engine.State().HandOf(1)[0].Rank, 8);  // the ace, rank code 8
  EXPECT_EQ(engine.State().HandOf(1)[0].Suit, 1);
}

TEST(AiPreparation, TableCardsAndDiscardsBecomeDeadCardsOfTheirSeats) {
  // B led the spade ten, C followed with the nine; A (declarer) is third.
  TDealRecord rec = GameRecord("SAK C7", "S7 C8", "S8 C9", 'H');
  rec.TrickCards[1] = TextCardOf("S0");
  rec.TrickCards[2] = TextCardOf("S9");
  rec.Discard[0] = TextCardOf("DA");
  rec.Discard[1] = TextCardOf("D7");
  // The leader sits after the dealer, so dealer A makes B the leader, in line with the table cards
  // above.
  rec.Dealer = 'A';
  Engine engine;
  engine.ChooseAction(rec);
  const AIState& st = engine.State();
  // True only if the card is in the seat's hand and not live; a missing card and a live one both
  // fail.
  auto findDead = [&](int seat, const char* card) {
    int slot = FindCard(st.HandOf(seat), testing::Card(card));
    return slot >= 0 && !(st.HandOf(seat)[slot].Flags & kLive);
  };
  EXPECT_TRUE(findDead(2, "S0"));
  EXPECT_TRUE(findDead(3, "S9"));
  EXPECT_TRUE(findDead(1, "DA"));
  EXPECT_TRUE(findDead(1, "D7"));
  // The answer is one of A's spades, which it must follow with.
  EXPECT_EQ(rec.EngineCards[0].Suit, 'S');

  // The forecast does not put them back.
  TDealRecord f = rec;
  // The copy still carries the table cards and discards, and the engine is the one that just added
  // them. Their absence below shows that the hands are rebuilt for the forecast and nothing is
  // left over from the previous call.
  f.Answer = -1;
  engine.ForecastTricks(f);
  EXPECT_LT(FindCard(engine.State().HandOf(2), testing::Card("S0")), 0);
  EXPECT_LT(FindCard(engine.State().HandOf(1), testing::Card("DA")), 0);
}

TEST(AiPreparation, AllPassLeavesTheDiscardsOut) {
  TDealRecord rec = GameRecord("SAK C7", "S7 C8", "S8 C9", 'N', 11);
  // With contract 11 a record without a declarer is accepted; in an ordinary game the same '!' is
  // refused as a bad record.
  rec.Declarer = '!';
  rec.Roles[0] = rec.Roles[1] = rec.Roles[2] = 3;
  rec.Discard[0] = TextCardOf("DA");
  Engine engine;
  // Called directly, the engine throws where the table entry returns a code. Either outcome will
  // do, because the prepared state is what gets checked.
  try {
    engine.ChooseAction(rec);
  } catch (const AiError& e) {
    EXPECT_EQ(e.Code(), ZAI_NOT_ANSWERED);
  }
  // Seat 1 is where the discards go when A declares.
  EXPECT_LT(FindCard(engine.State().HandOf(1), testing::Card("DA")), 0);
}

TEST(AiForecastEntry, AnswersOnlyInTrickPlayOfAGameWithAPasser) {
  struct Row {
    const char* name;
    int phase;
    int contract;
    int roleB, roleC;
    int32_t code;
  } rows[] = {
      {"bidding", 1, 5, 2, 3, ZAI_NO_FORECAST},        {"all-pass", 7, 11, 3, 3, ZAI_NO_FORECAST},
      {"two whisters", 7, 5, 2, 2, ZAI_NO_FORECAST},   {"whister and passer", 7, 5, 2, 3, ZAI_OK},
      {"whister and open passer", 7, 5, 2, 4, ZAI_OK},
  };
  for (const Row& r : rows) {
    // Without trumps, A's ace, king and queen of spades are three sure tricks, hence the 3
    // expected below. A refused question must leave the -1.
    TDealRecord rec = GameRecord("SAKQ", "S70", "S98", 'N');
    rec.Phase = r.phase;
    rec.Contract = r.contract;
    rec.Roles[1] = r.roleB;
    rec.Roles[2] = r.roleC;
    rec.Answer = -1;
    EXPECT_EQ(CoreTable()->Entries[ZAI_ENTRY_FORECAST_TRICKS](&rec), r.code) << r.name;
    EXPECT_EQ(rec.Answer, r.code == ZAI_OK ? 3 : -1) << r.name;
  }
}

TEST(AiPreparation, DiscardPhaseKillsTheTalonAndFreesEverySlot) {
  TDealRecord rec = GameRecord("SAKQ C789 D78 HA H7 H8", "S70 CAK D90 H9", "S98 CQJ DAK HK", 'S');
  rec.Phase = 2;
  // The talon cards are also in A's hand; it is the talon's own copies that must be dead.
  rec.Talon[0] = TextCardOf("H7");
  rec.Talon[1] = TextCardOf("H8");
  Engine engine;
  try {
    engine.ChooseAction(rec);
  } catch (const AiError& e) {
    EXPECT_EQ(e.Code(), ZAI_NOT_ANSWERED);
  }
  const AIState& st = engine.State();
  for (const AICard& c : st.Talon) EXPECT_FALSE(c.Flags & kLive);
  // The loop covers the whole slot array, not just the slots known to hold a card.
  for (const AICard& c : st.HandOf(1)) EXPECT_TRUE(c.Flags & kLegal);
}

TEST(AiImport, FieldsTheLibraryNeverReadsChangeNothing) {
  std::mt19937 rng(31);
  for (int i = 0; i < 60; ++i) {
    // Levels 2 to 4 draw noise, so a changed field that affected the drawing would show in the
    // generator state compared below.
    TDealRecord a = testing::RandomGameRecord(rng, 2 + i % 3, i % 3);
    TDealRecord b = a;
    b.Tricks[0] = 4;
    b.Tricks[2] = 1;
    b.DealNo = 77;
    b.DealNoCopy = 78;
    std::memset(b.Voids, 1, sizeof b.Voids);
    for (auto& s : b.ScoreSummary) s.VistNext = s.VistPrev = 33;
    b.ScoreSummary[1].Gora = 500;
    Engine ea, eb;
    // Equal seeds in two separate engines leave the altered fields as the only difference between
    // the calls.
    ea.Reset(9);
    eb.Reset(9);
    ea.ChooseAction(a);
    eb.ChooseAction(b);
    EXPECT_EQ(std::memcmp(a.EngineCards, b.EngineCards, sizeof a.EngineCards), 0) << i;
    EXPECT_EQ(ea.RandomState(), eb.RandomState());
  }
}

TEST(AiDeterminism, APinnedGeneratorGivesTheSameAnswer) {
  std::mt19937 rng(99);
  for (int i = 0; i < 40; ++i) {
    TDealRecord rec = testing::RandomGameRecord(rng, 4, i % 3);
    // Both copies are made before the first call, because a call writes its answer into its
    // record.
    TDealRecord a = rec, b = rec;
    CoreTable()->Reset(777);
    ASSERT_EQ(CoreTable()->Entries[ZAI_ENTRY_CHOOSE_ACTION](&a), ZAI_OK);
    // Equal end states show that both calls drew equally often, which equal answers alone would
    // not prove.
    uint32_t after = CoreTable()->RandomState();
    CoreTable()->Reset(777);
    ASSERT_EQ(CoreTable()->Entries[ZAI_ENTRY_CHOOSE_ACTION](&b), ZAI_OK);
    EXPECT_TRUE(Changed(a, b).empty()) << i;
    EXPECT_EQ(CoreTable()->RandomState(), after);
  }
  // The table's generator outlives this test, so it is put back to seed 1 for whatever runs next.
  CoreTable()->Reset(1);
}

}  // namespace
}  // namespace zolvane::ai
