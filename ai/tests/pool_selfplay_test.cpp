// Whole pools played by three computer seats through the game's own pool
// driver, with every question answered by the AI library as the program
// loads it (unpacked into a sealed memory file). Seeded pools of small sizes
// across the rule options, at mixed characters. On every card the table
// checks that it was legal when played; on every deal that the tricks add up
// to ten and that the sheet moved only as the scoring of that deal allows; at
// the end of every pool that the final scores sum to zero and the balances
// match the sheet. The program's fall-backs (a failed call, an unusable card
// or discard) are counted and reported, and none may happen: no computer
// seat ever leaves the program to play a card for it.
//
// The same pools played through the AI core linked into the test give the
// library's behaviour signature: a hash of every answer the library gave
// (bids, discards, contracts, whists, cards, forecasts) and of every
// look-ahead it ran (the position asked about and the card and gain it
// answered), compared with the values below. Any change in what the
// computer seats do changes it; a change meant to alter their play takes the
// new values (the failure prints them) with the reason in its commit.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ai/ai_state.h"
#include "ai/entry.h"
#include "ai/loader/ai_loader.h"
#include "ai/search.h"
#include "ai/tests/play_fixture.h"
#include "game/contract_steps.h"
#include "game/pool_driver.h"
#include "game/scoring.h"
#include "game/tests/flow_fakes.h"

namespace zolvane::ai {
namespace {

// 208 pools in eight shards; a few seconds, and well under a minute under
// the sanitizers.
constexpr int kPoolsPerShard = 26;
constexpr int kShards = 8;

// What the seats did that the program had to catch, and what the table saw.
struct Counts {
  int64_t pools = 0, deals = 0, playedDeals = 0, cards = 0, decisions = 0;
  int64_t libraryFailures = 0;  // the library answered with one of its error codes
  int64_t foreignErrors = 0;    // anything else thrown through the port
  int64_t illegalCards = 0;     // a card the hand does not hold or may not play now
  int64_t badDiscards = 0;
  int64_t foolishSpeech = 0;          // the phrase the program says when it plays for a seat
  std::vector<std::string> faults;    // what the checks found, with the pool and deal
  std::vector<std::string> failures;  // the library's failures, for the report
};

const char* PhaseName(int32_t phase) {
  switch (phase) {
    case kPhaseBidding: return "bid";
    case kPhaseDiscard: return "discard";
    case kPhaseContract: return "contract";
    case kPhaseWhist: return "whist";
    case kPhaseOpenPlay: return "open play";
    case kPhaseTrickPlay: return "card";
    default: return "other";
  }
}

// A 64-bit FNV-1a hash, fed value by value.
class Signature {
 public:
  void Add(int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h_ ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFFu;
      h_ *= 0x100000001b3ull;
    }
  }
  void AddCard(const TCard& c) { Add(c.Present() ? c.Rank * 256 + c.Suit : 0); }
  uint64_t Value() const { return h_; }

  // Every look-ahead: the position as the search sees it (cards in hand and
  // on the table), the question, and the answer.
  static void Searched(void* self, const PlayState& ps, int e, int trump, int depth, int slot, int gain) {
    Signature& s = *static_cast<Signature*>(self);
    s.Add(9);
    for (const Hand& h : ps.Hands)
      for (const AICard& c : h) s.Add(IsPresent(c) ? (c.Flags & 3) * 65536 + c.Rank * 256 + c.Suit : 0);
    for (const AICard& c : ps.TrickCards) s.Add(IsPresent(c) ? c.Rank * 256 + c.Suit : 0);
    s.Add(IsPresent(ps.TalonLead) ? ps.TalonLead.Rank * 256 + ps.TalonLead.Suit : 0);
    for (int v : {ps.TrickNo, static_cast<int>(ps.Mover), e, trump, depth, slot, gain}) s.Add(v);
    ++s.searches;
  }
  int64_t searches = 0;

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// The AI core linked into the test, behind the program's interface, as the
// loaded library answers it.
class CoreAi : public IAi {
 public:
  void ChooseAction(TDealRecord& d) override { Check(CoreTable()->Entries[ZAI_ENTRY_CHOOSE_ACTION](&d)); }
  int32_t ForecastTricks(TDealRecord& d) override {
    return Check(CoreTable()->Entries[ZAI_ENTRY_FORECAST_TRICKS](&d)) == ZAI_OK ? d.Answer : -1;
  }
  bool IsMisereSafe(TDealRecord& d) override { return Check(CoreTable()->Entries[ZAI_ENTRY_IS_MISERE_SAFE](&d)) != 0; }

 private:
  static int32_t Check(int32_t rc) {
    if (rc < 0) throw AiFailure("the AI core failed with code " + std::to_string(rc));
    return rc;
  }
};

// The library behind a counting door; with a signature, every answer is
// hashed into it.
class CountingAi : public IAi {
 public:
  CountingAi(IAi& lib, Counts& n, Signature* sig) : lib_(lib), n_(n), sig_(sig) {}
  void ChooseAction(TDealRecord& d) override {
    ++n_.decisions;
    const int32_t phase = d.Phase;
    Guard([&] { lib_.ChooseAction(d); }, phase);
    if (sig_) {
      for (int64_t v :
           {int64_t{4}, int64_t{phase}, int64_t{d.Mover}, int64_t{d.TrickNo}, int64_t{d.Answer}, int64_t{d.AnswerSuit}})
        sig_->Add(v);
      sig_->AddCard(d.EngineCards[0]);
      sig_->AddCard(d.EngineCards[1]);
    }
    if (phase == kPhaseTrickPlay) {
      const TCard& c = d.EngineCards[0];
      bool usable = false;
      for (const TCard& h : d.Hands[SeatIndex(d.Mover)]) usable |= h.Playable() && h.SameCard(c);
      if (!usable) {
        ++n_.illegalCards;
        illegal.push_back(d);
      }
    } else if (phase == kPhaseDiscard) {
      if (!DiscardValid(d, d.Declarer, d.EngineCards[0], d.EngineCards[1])) ++n_.badDiscards;
    }
  }
  int32_t ForecastTricks(TDealRecord& d) override {
    int32_t r = -1;
    Guard([&] { r = lib_.ForecastTricks(d); }, -1);
    if (sig_) {
      sig_->Add(3);
      sig_->Add(r);
    }
    return r;
  }
  bool IsMisereSafe(TDealRecord& d) override {
    bool r = false;
    Guard([&] { r = lib_.IsMisereSafe(d); }, -2);
    if (sig_) {
      sig_->Add(7);
      sig_->Add(r);
    }
    return r;
  }
  std::vector<TDealRecord> illegal;  // the records of the unusable cards

 private:
  template <class F>
  void Guard(F call, int32_t phase) {
    try {
      call();
    } catch (const AiFailure& e) {
      ++n_.libraryFailures;
      n_.failures.push_back(std::string("library failure at ") + PhaseName(phase) + ": " + e.what());
      if (sig_) {
        sig_->Add(-1);
        sig_->Add(phase);
      }
      throw;
    } catch (const std::exception& e) {
      ++n_.foreignErrors;
      n_.faults.push_back(std::string("foreign exception at ") + PhaseName(phase) + ": " + e.what());
      throw;
    }
  }
  IAi& lib_;
  Counts& n_;
  Signature* sig_;
};

int SuitHeld(const TCard* hand, char suit) {
  int n = 0;
  for (int i = 0; i < 12; ++i) n += hand[i].Present() && hand[i].Suit == suit;
  return n;
}

// The table: checks each card as it flies to the middle, before the driver
// takes it out of the hand, and works out each trick's winner itself.
class CheckingTable : public test::RecordingTable {
 public:
  CheckingTable(GameContext& ctx, Counts& n) : ctx_(ctx), n_(n) {}
  void MoveCardPicture(int, int, char rank, char suit) override {
    const TDealRecord& d = ctx_.Deal;
    const char mover = d.Mover;
    const TCard* hand = d.Hands[SeatIndex(mover)];
    ++n_.cards;
    auto fault = [&](const std::string& what) {
      n_.faults.push_back(where + " trick " + std::to_string(d.TrickNo) + ": " + mover + " played " + rank + suit +
                          ", " + what);
    };
    bool held = false;
    for (int i = 0; i < 12; ++i) held |= hand[i].Present() && hand[i].Rank == rank && hand[i].Suit == suit;
    if (!held) fault("not in the hand");
    if (trick.empty()) {
      talonLead = d.TalonLead.Present() ? d.TalonLead : TCard{};
      led = talonLead.Present() ? talonLead.Suit : suit;
    }
    const char trump = d.Trump == 'N' || d.Trump == '!' ? 0 : d.Trump;
    if (suit != led && (!trick.empty() || talonLead.Present())) {
      if (SuitHeld(hand, led)) fault("while holding the led suit");
      else if (trump && suit != trump && SuitHeld(hand, trump)) fault("while holding trumps");
    }
    trick.push_back({mover, rank, suit});
    if (trick.size() == 3) EndTrick(trump);
  }

  // The winner by the rules: the highest trump, else the highest card of the
  // led suit; a talon card nobody followed gives the trick to nobody.
  void EndTrick(char trump) {
    static constexpr std::string_view kRanks = "7890JQKA";
    int best = -1;
    for (int k = 0; k < 3; ++k) {
      auto beats = [&](const Played& a, const Played& b) {
        if (a.suit == b.suit) return kRanks.find(a.rank) > kRanks.find(b.rank);
        return trump && a.suit == trump;
      };
      if (best < 0 ? (trick[k].suit == led || (trump && trick[k].suit == trump)) : beats(trick[k], trick[best]))
        best = k;
    }
    if (best < 0 && !talonLead.Present()) best = 0;
    if (best >= 0) ++tricks[SeatIndex(trick[best].seat)];
    else ++nobody;
    trick.clear();
  }

  struct Played {
    char seat, rank, suit;
  };
  std::vector<Played> trick;
  TCard talonLead;
  char led = 0;
  std::array<int, 3> tricks{};
  int nobody = 0;
  std::string where;

 private:
  GameContext& ctx_;
  Counts& n_;
};

class CountingReactions : public test::RecordingReactions {
 public:
  explicit CountingReactions(Counts& n) : n_(n) {}
  void ShowSpeech(std::string_view text, char seat) override {
    if (text.rfind("Может конечно", 0) == 0) ++n_.foolishSpeech;
    test::RecordingReactions::ShowSpeech(text, seat);
  }

 private:
  Counts& n_;
};

// Keeps the sheet and the deal as they were at the last record message; the
// last one of a deal goes out just before the driver scores it.
class SnapshotNet : public test::RemoteNet {
 public:
  SnapshotNet(GameContext& ctx, test::AutoPump& pump) : RemoteNet(ctx, pump), ctx_(ctx) {}
  void BroadcastGameMessage(int32_t kind) override {
    if (kind == kMsgGameDealNoFlag) {
      pool = ctx_.Pool;
      deal = ctx_.Deal;
    }
  }
  PoolState pool;
  TDealRecord deal{};

 private:
  GameContext& ctx_;
};

std::vector<int32_t> List(const PoolState& p, char seat, int which) {
  T1DArray out;
  if (which == 0) p.GetPulyaList(seat, out);
  else if (which == 1) p.GetGoraList(seat, out);
  else if (which == 2) p.GetVistNextList(seat, out);
  else p.GetVistPrevList(seat, out);
  return out;
}

struct PoolCase {
  uint32_t seed;
  int32_t size;
  uint8_t rules;  // bit b: the rule option of byte {0, 1, 2, 4, 5, 6, 7, 8}[b]
  std::array<uint8_t, 3> characters;
};

// Every rule bit alone, every bit but one, none and all, then a seeded
// spread; sizes 2 to 5; characters mixed so that each seat meets each level.
std::vector<PoolCase> Cases(int shard) {
  std::vector<PoolCase> all;
  std::mt19937 rng(20240607u);
  for (int i = 0; i < kShards * kPoolsPerShard; ++i) {
    uint8_t rules = 0;
    if (i < 2) rules = i ? 0xFF : 0x00;
    else if (i < 10) rules = static_cast<uint8_t>(1u << (i - 2));
    else if (i < 18) rules = static_cast<uint8_t>(0xFFu ^ (1u << (i - 10)));
    else rules = static_cast<uint8_t>(rng() & 0xFF);
    const uint8_t a = static_cast<uint8_t>(i % 5), b = static_cast<uint8_t>((i / 5 + 1) % 5),
                  c = static_cast<uint8_t>((i / 25 + i + 3) % 5);
    all.push_back({1000u + static_cast<uint32_t>(i), 2 + i % 4, rules, {a, b, c}});
  }
  std::vector<PoolCase> mine;
  for (size_t i = shard; i < all.size(); i += kShards) mine.push_back(all[i]);
  return mine;
}

TAiLibrary& Library() {
  static std::unique_ptr<TAiLibrary> lib = LoadAiLibrary({AiLoadPath::MemoryFile, {}});
  return *lib;
}

// Plays the shard's pools with every question put to lib (reset to each
// pool's seed first) and checks every card, deal and pool; with a
// signature, every answer is hashed into it.
void PlayShard(int shard, IAi& lib, void (*reset)(uint32_t seed), Signature* sig) {
  Counts n;
  std::array<int64_t, 4> dealKinds{};  // games played, games not played, misère, all-pass
  for (const PoolCase& pc : Cases(shard)) {
    test::Table t;
    CheckingTable table(t.ctx, n);
    CountingReactions reactions(n);
    CountingAi ai(lib, n, sig);
    SnapshotNet net(t.ctx, t.pump);
    t.ctx.Net = &net;
    std::mt19937 seeds(pc.seed);
    TLcgRandom random([&seeds] { return static_cast<uint32_t>(seeds()); });
    t.ctx.Table = &table;
    t.ctx.Reactions = &reactions;
    t.ctx.Ai = &ai;
    t.ctx.Random = &random;
    reset(pc.seed);
    static constexpr int kRuleBytes[8] = {0, 1, 2, 4, 5, 6, 7, 8};
    for (int b = 0; b < 8; ++b) t.ctx.Options.Options[kRuleBytes[b]] = (pc.rules >> b) & 1;
    for (int s = 0; s < 3; ++s) {
      t.ctx.Seats.SeatKind[s] = kSeatComputer;
      t.ctx.Seats.SeatCharacter[s] = pc.characters[s];
    }
    t.ctx.Pool.PoolSize = pc.size;
    const std::string pool = "pool seed " + std::to_string(pc.seed) + " size " + std::to_string(pc.size) + " rules " +
                             std::to_string(pc.rules);

    // The end of each deal is seen at the first turn of the pump after the
    // driver scored it (the sheet shown between deals or at the settlement).
    PoolState before = t.ctx.Pool;
    int32_t dealNo = 1;
    int cardsAtStart = static_cast<int>(n.cards);
    auto endOfDeal = [&] {
      const TDealRecord& d = t.ctx.Deal;
      const std::string where = pool + " deal " + std::to_string(dealNo);
      ++n.deals;
      const int cards = static_cast<int>(n.cards) - cardsAtStart;
      const int sum = GetSeatTricks(d, 'A') + GetSeatTricks(d, 'B') + GetSeatTricks(d, 'C');
      ++dealKinds[d.Contract == kContractAllPass ? 3 : d.Contract == kContractMisere ? 2 : cards > 0 ? 0 : 1];
      if (cards > 0) {
        ++n.playedDeals;
        if (cards != 30) n.faults.push_back(where + ": " + std::to_string(cards) + " cards played");
        if (sum + table.nobody != 10) n.faults.push_back(where + ": tricks add up to " + std::to_string(sum));
        for (int s = 0; s < 3; ++s)
          if (table.tricks[s] != GetSeatTricks(d, SeatLetter(s)))
            n.faults.push_back(where + ": seat " + SeatLetter(s) + " credited " +
                               std::to_string(GetSeatTricks(d, SeatLetter(s))) + " tricks, won " +
                               std::to_string(table.tricks[s]));
      } else if (IsGameBid(d.Contract) && sum > 10) {
        n.faults.push_back(where + ": unplayed game credited " + std::to_string(sum) + " tricks");
      }
      // The sheet: exactly what scoring this deal on the sheet before it gives,
      // history kept, pools and whists only rising and never past the size.
      PoolState expect = net.pool;
      ScoreDealOn(expect, net.deal, t.ctx.Options.Options);
      for (char s : {'A', 'B', 'C'})
        for (int w = 0; w < 4; ++w) {
          const auto now = List(t.ctx.Pool, s, w), was = List(before, s, w), want = List(expect, s, w);
          const std::string col = where + ": seat " + s + " column " + std::to_string(w);
          if (now != want) n.faults.push_back(col + " is not what the deal scores");
          if (now.size() < was.size() || !std::equal(was.begin(), was.end() - 1, now.begin()))
            n.faults.push_back(col + " lost its history");
          if (w != 1 && now.back() < was.back()) n.faults.push_back(col + " went down");
          if (w == 0 && (now.back() < 0 || now.back() > t.ctx.Pool.PoolSize))
            n.faults.push_back(col + " is outside the pool");
        }
      before = t.ctx.Pool;
      table.tricks = {};
      table.nobody = 0;
      cardsAtStart = static_cast<int>(n.cards);
      dealNo = d.DealNo;
      table.where = pool + " deal " + std::to_string(dealNo);
    };
    table.where = pool + " deal 1";
    t.pump.responder = [&] {
      if (t.ctx.Deal.DealNo != dealNo && t.ctx.Deal.DealNo != 0) endOfDeal();
      t.ActAsLocalUser();
    };
    PlayPool(t.ctx);
    ++n.pools;
    for (const TDealRecord& r : ai.illegal)
      ADD_FAILURE() << pool << " deal " << r.DealNo << " trick " << r.TrickNo << ": " << r.Mover << " named "
                    << r.EngineCards[0].Rank << r.EngineCards[0].Suit << ", a card it may not play";
    EXPECT_EQ(dealNo, t.ctx.Deal.DealNo) << pool << ": the last deal was not seen to its end";

    const PoolState& p = t.ctx.Pool;
    ASSERT_TRUE(p.PoolIsFull()) << pool;
    EXPECT_EQ(t.ctx.Flags.GameRunning, 1) << pool;
    EXPECT_EQ(p.SettlementRunning, 0) << pool;
    for (char s : {'A', 'B', 'C'}) EXPECT_EQ(p.LastPulya(s), pc.size) << pool << " seat " << s;
    const auto& F = p.FinalScores;
    const auto& M = p.SettlementMatrix;
    EXPECT_EQ(F[0] + F[1] + F[2], 0) << pool;
    auto g = [&](char s) { return p.LastGora(s) * 10 / 3; };
    for (int x = 0; x < 3; ++x) {
      int32_t row = 0;
      for (int y = 0; y < 3; ++y) {
        const char X = SeatLetter(x), Y = SeatLetter(y);
        const int32_t balance = x == y ? 0 : p.LastVist(X, Y) + g(Y) - p.LastVist(Y, X) - g(X);
        EXPECT_EQ(M[x][y], balance) << pool << ": " << X << " against " << Y;
        EXPECT_EQ(M[x][y], -M[y][x]) << pool;
        row += M[x][y];
      }
      EXPECT_EQ(row, F[x]) << pool << " seat " << SeatLetter(x);
    }
  }

  std::printf(
      "[ pools shard %d ] pools %lld deals %lld (played %lld) cards %lld decisions %lld | fall-backs: "
      "illegal cards %lld, library failures %lld, foreign errors %lld, bad discards %lld, "
      "foolish speech %lld\n",
      shard, static_cast<long long>(n.pools), static_cast<long long>(n.deals), static_cast<long long>(n.playedDeals),
      static_cast<long long>(n.cards), static_cast<long long>(n.decisions), static_cast<long long>(n.illegalCards),
      static_cast<long long>(n.libraryFailures), static_cast<long long>(n.foreignErrors),
      static_cast<long long>(n.badDiscards), static_cast<long long>(n.foolishSpeech));
  std::printf("  deals: %lld games played, %lld games not played, %lld misere, %lld all-pass\n",
              static_cast<long long>(dealKinds[0]), static_cast<long long>(dealKinds[1]),
              static_cast<long long>(dealKinds[2]), static_cast<long long>(dealKinds[3]));
  for (const std::string& f : n.failures) std::printf("  %s\n", f.c_str());
  for (size_t i = 0; i < n.faults.size() && i < 20; ++i) ADD_FAILURE() << n.faults[i];
  EXPECT_TRUE(n.faults.empty()) << n.faults.size() << " faults";
  EXPECT_EQ(n.pools, kPoolsPerShard);
  EXPECT_EQ(n.cards, n.playedDeals * 30);
  EXPECT_EQ(n.foreignErrors, 0);
  EXPECT_EQ(n.badDiscards, 0);
  EXPECT_EQ(n.illegalCards, 0);
  EXPECT_EQ(n.libraryFailures, 0);
  // The program speaks when it has to play a card for a seat.
  EXPECT_EQ(n.foolishSpeech, 0);
}

class PoolSelfPlay : public ::testing::TestWithParam<int> {};

TEST_P(PoolSelfPlay, ComputerSeatsPlayWholePoolsThroughTheLoadedLibrary) {
  TAiLibrary& lib = Library();
  ASSERT_EQ(lib.LoadedBy(), AiLoadPath::MemoryFile);
  PlayShard(
      GetParam(), lib, [](uint32_t seed) { Library().Table().Reset(seed); }, nullptr);
}

// The behaviour signature of each shard.
constexpr uint64_t kSignatures[kShards] = {
    0xc6581e78b94c5ae4ull, 0xdf1bad2ea70bbdddull, 0xa7d88a7f7e10a8c1ull, 0x43643fd1bc413b7bull,
    0xd177fc1db645580bull, 0x45f2f66e5909ae57ull, 0x7be81e2c9eef6d75ull, 0x3ad96eeaf85469edull,
};

TEST_P(PoolSelfPlay, BehaviourSignatureIsUnchanged) {
  CoreAi core;
  Signature sig;
  ObserveSearches(&Signature::Searched, &sig);
  PlayShard(
      GetParam(), core, [](uint32_t seed) { CoreTable()->Reset(seed); }, &sig);
  ObserveSearches(nullptr, nullptr);
  std::printf("[ signature shard %d ] 0x%016llxull over %lld searches\n", GetParam(),
              static_cast<unsigned long long>(sig.Value()), static_cast<long long>(sig.searches));
  EXPECT_EQ(sig.Value(), kSignatures[GetParam()])
      << "the computer seats answer differently: 0x" << std::hex << sig.Value();
  EXPECT_GT(sig.searches, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, PoolSelfPlay, ::testing::Range(0, kShards));

// The third-hand positions where a defender's rule looks for the cheapest
// winner over a card of another suit than the one the defender must play:
// a ruff while it holds the led suit, or the declarer's discard while it
// must trump. It holds no winner it may play there, and plays as with none.
// A declares, B plays just after it, C just before it; trick 8.
struct OffSuitWinnerRow {
  const char* name;
  char mover;
  int32_t roleC;  // 3 passer (closed play) or 4 open passer (open play)
  char trump;
  const char *a, *b, *c;     // hands after the table cards left them
  const char *ta, *tb, *tc;  // table cards, "" for none
  testing::Noise noise;      // both defenders' level and draws
  const char* expected;
};

class ThirdHandOverOffSuitWinner : public ::testing::TestWithParam<OffSuitWinnerRow> {};

TEST_P(ThirdHandOverOffSuitWinner, PlaysACardItMayPlay) {
  const OffSuitWinnerRow& r = GetParam();
  TDealRecord rec = testing::GameRecord(r.a, r.b, r.c, r.trump);
  rec.TrickNo = 8;
  rec.Mover = r.mover;
  rec.Roles[2] = r.roleC;
  rec.Levels[1] = rec.Levels[2] = r.noise.level;
  testing::SetTable(rec, r.ta, r.tb, r.tc);
  EXPECT_EQ(testing::ChosenCard(rec, r.noise.draws), r.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ThirdHandOverOffSuitWinner,
                         ::testing::Values(
                             // Diamonds trump: C leads CK, the declarer ruffs with D8, and B holds
                             // four clubs beside D10. Closed, N = 2: B goes over the winning card,
                             // but the ten is a trump it may not play: the lowest club.
                             OffSuitWinnerRow{"ClosedBehindOverDeclarersRuff", 'B', kRolePasser, 'D', "DA S7",
                                              "CQ987 D0", "CJ H8", "D8", "", "CK", testing::kN2, "C7"},
                             // Spades trump: A leads H9 and the partner B ruffs with S8; C holds
                             // HQ8 beside S9. N = 2, open and closed: the lowest heart, not the
                             // trump over the partner's.
                             OffSuitWinnerRow{"OpenAheadOverPartnersRuff", 'C', kRoleOpenPasser, 'S', "SA C7", "D7 D8",
                                              "HQ8 S9 C8", "H9", "S8", "", testing::kN2, "H8"},
                             OffSuitWinnerRow{"ClosedAheadOverPartnersRuff", 'C', kRolePasser, 'S', "SA C7", "D7 D8",
                                              "HQ8 S9 C8", "H9", "S8", "", testing::kN2, "H8"},
                             // Closed, N = 3: the top heart, since C holds a card above the
                             // partner's trump (the S9); N = 0: the lowest heart under the
                             // partner's winning card.
                             OffSuitWinnerRow{"ClosedAheadOverPartnersRuffNoise3", 'C', kRolePasser, 'S', "SA C7",
                                              "D7 D8", "HQ8 S9 C8", "H9", "S8", "", testing::kN3, "HQ"},
                             OffSuitWinnerRow{"ClosedAheadUnderPartnersRuffQuiet", 'C', kRolePasser, 'S', "SA C7",
                                              "D7 D8", "HQ8 S9 C8", "H9", "S8", "", testing::kN0, "H8"},
                             // Spades trump: C leads H9, the declarer throws D7, and B, void in
                             // hearts, holds S9 and D9. Open, N = 2: the diamond over the discard
                             // is not a card B may play while it holds a trump: the lowest trump.
                             // Without a trump B may throw anything, and the nine over the seven
                             // goes.
                             OffSuitWinnerRow{"OpenBehindOverDeclarersDiscard", 'B', kRoleOpenPasser, 'S', "C7 D8",
                                              "S9 D9 C8", "HK CJ", "D7", "", "H9", testing::kN2, "S9"},
                             OffSuitWinnerRow{"OpenBehindOverDiscardWithoutTrumps", 'B', kRoleOpenPasser, 'S', "C7 D8",
                                              "D9 C8", "HK CJ", "D7", "", "H9", testing::kN2, "D9"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zolvane::ai
