#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/tests/temp_dir.h"
#include "game/club_files.h"
#include "game/scoring.h"
#include "game/settlement.h"

using namespace zolvane;
using zolvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

void SetLast(T1DArray& list, int32_t v) { list = {0, v}; }

// Mountains A 4, B 2, C 0 (G 13, 6, 0); whists A on B 20, A on C 10, B on A 6,
// B on C 0, C on A 4, C on B 8.
void LoadKnownSheet(PoolState& pool) {
  auto& S = pool.PoolSheet.Seats;
  SetLast(S[0].Gora, 4);
  SetLast(S[1].Gora, 2);
  SetLast(S[0].VistNext, 20);  // A on B
  SetLast(S[0].VistPrev, 10);  // A on C
  SetLast(S[1].VistPrev, 6);   // B on A
  SetLast(S[2].VistNext, 4);   // C on A
  SetLast(S[2].VistPrev, 8);   // C on B
}

// A: N = B, P = C: 20 + G(B) 6 + G(C) 0 + 10 - C on A 4 - B on A 6 - 2 * 13 = 0.
// B: N = C, P = A: 0 + 0 + 13 + 6 - 20 - 8 - 12 = -21.
// C: N = A, P = B: 4 + 13 + 6 + 8 - 0 - 10 - 0 = 21.
constexpr char kKnownPula[] = "20+6+0+10-4-6-26\r\n0+0+13+6-20-8-12\r\n4+13+6+8-0-10-0\r\n";

TEST(Settlement, KnownSheetScoresBalancesAndLines) {
  PoolState pool;
  LoadKnownSheet(pool);
  EXPECT_EQ(ComputeSettlement(pool), kKnownPula);
  EXPECT_EQ(pool.FinalScores[0], 0);
  EXPECT_EQ(pool.FinalScores[1], -21);
  EXPECT_EQ(pool.FinalScores[2], 21);
  // Before netting [A][B] = 20 + 6, [B][A] = 6 + 13: 26 - 19 = 7; [A][C] 10 - 17;
  // [B][C] 0 - 14.
  const int32_t want[3][3] = {{0, 7, -7}, {-7, 0, -14}, {7, 14, 0}};
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_EQ(pool.SettlementMatrix[x][y], want[x][y]) << x << y;
}

TEST(Settlement, MountainsCountTruncatedThirds) {
  // Mountains 1, 2, -1 count 3, 6, -3; A's line: 0 + G(B) 6 + G(C) -3 + 0 - 0 - 0 - 6.
  PoolState pool;
  SetLast(pool.PoolSheet.Seats[0].Gora, 1);
  SetLast(pool.PoolSheet.Seats[1].Gora, 2);
  SetLast(pool.PoolSheet.Seats[2].Gora, -1);
  std::string text = ComputeSettlement(pool);
  EXPECT_EQ(text.substr(0, text.find('\r')), "0+6+-3+0-0-0-6");
  EXPECT_EQ(pool.FinalScores[0], -3);
  EXPECT_EQ(pool.FinalScores[0] + pool.FinalScores[1] + pool.FinalScores[2], 0);
}

TEST(Settlement, EmptyPoolWritesZerosAndPlaysTheLosingClip) {
  TempDir dir("zolvane-settle");
  GameContext ctx;
  ctx.UserDataDir = dir.Path();
  SettlementResult r = SettlePool(ctx);
  EXPECT_TRUE(r.PulaWritten);
  EXPECT_EQ(ReadWholeFile(dir.Path() / "pula.txt"), "0+0+0+0-0-0-0\r\n0+0+0+0-0-0-0\r\n0+0+0+0-0-0-0\r\n");
  EXPECT_EQ(ctx.Pool.RecordsTable[8].Score, 10);  // nothing entered
  EXPECT_EQ(ctx.Pool.SettlementRunning, 1);
  auto clips = ClosingClips(ctx.Pool);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].Seat, 'A');
  EXPECT_EQ(clips[0].Letter, 'b');
  EXPECT_EQ(clips[0].Kind, 0);
  EndSettlement(ctx);
  EXPECT_EQ(ctx.Pool.SettlementRunning, 0);
}

TEST(Settlement, WritesPulaAndScoresByteForByte) {
  TempDir dir("zolvane-settle");
  GameContext ctx;
  ctx.UserDataDir = dir.Path();
  LoadKnownSheet(ctx.Pool);
  SetRecordNameUtf8(ctx.Pool.SeatRecords[2], "Игрок");
  SettlementResult r = SettlePool(ctx);
  EXPECT_TRUE(r.PulaWritten);
  EXPECT_TRUE(r.ScoresSaved);
  EXPECT_EQ(ReadWholeFile(dir.Path() / "pula.txt"), kKnownPula);
  // C's 21 beats only the last entry, 10, and takes its place.
  EXPECT_EQ(ctx.Pool.SeatRecords[2].Score, 21);
  EXPECT_EQ(RecordNameUtf8(ctx.Pool.RecordsTable[8]), "Игрок");
  EXPECT_EQ(ctx.Pool.RecordsTable[8].Score, 21);
  auto bytes = ReadWholeFile(dir.Path() / "scores.dat");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, EncodeRecordsTable(ctx.Pool.RecordsTable));
  EXPECT_EQ(bytes->size(), 1512u);
}

TEST(Settlement, FullPoolClosesAndSettlesToZero) {
  // A pool of size 6 played through the scoring: a made 8 by A (6), a failed
  // 7 by B against whisting A, an all-pass, then made games until it is full.
  GameContext ctx;
  ctx.Pool.PoolSize = 6;
  struct Deal {
    char d;
    int32_t contract;
    int32_t roles[3];
    uint8_t tricks[3];
  };
  const Deal deals[] = {
      {'A', 7, {1, 2, 3}, {8, 1, 1}},   // A's pool 6: closed
      {'B', 6, {2, 1, 3}, {4, 5, 1}},   // B fails by 2
      {'!', 11, {3, 3, 3}, {5, 5, 0}},  // all-pass
      {'A', 5, {1, 3, 3}, {6, 0, 0}},   // A over by 2: moved to the others
      {'B', 9, {3, 1, 3}, {0, 10, 0}},  // B +10, over
      {'C', 9, {3, 3, 1}, {0, 0, 10}},  // C +10, over
  };
  for (const Deal& dl : deals) {
    if (ctx.Pool.PoolIsFull()) break;
    ClearDeal(ctx.Deal);
    ctx.Deal.Declarer = dl.d;
    ctx.Deal.Contract = dl.contract;
    for (int i = 0; i < 3; ++i) {
      ctx.Deal.Roles[i] = dl.roles[i];
      ctx.Deal.Bids[i].Kind = dl.roles[i] == 1 ? 5 : dl.roles[i];
      SetSeatTricks(ctx.Deal, SeatLetter(i), dl.tricks[i]);
    }
    ScoreDeal(ctx);
    for (char s : {'A', 'B', 'C'}) EXPECT_LE(ctx.Pool.LastPulya(s), 6);
  }
  ASSERT_TRUE(ctx.Pool.PoolIsFull());
  ComputeSettlement(ctx.Pool);
  const auto& F = ctx.Pool.FinalScores;
  const auto& M = ctx.Pool.SettlementMatrix;
  EXPECT_EQ(F[0] + F[1] + F[2], 0);
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(M[x][x], 0);
    EXPECT_EQ(M[x][0] + M[x][1] + M[x][2], F[x]) << x;
    for (int y = 0; y < 3; ++y) EXPECT_EQ(M[x][y], -M[y][x]);
  }
}

// ---- cheat.txt -----------------------------------------------------------------

struct CheatRow {
  const char* text;
  int count;
  int32_t values[3];
};

const CheatRow kCheatRows[] = {
    {"100\n200\n300\n", 3, {100, 200, 300}},
    {"  -5 rest of line\r\n\r\n+7\r\n9", 3, {-5, 7, 9}},
    {"100\r\n200", 2, {100, 200, 0}},
    {"12abc\n5\n6\n", 0, {}},
    {"1\nx\n3\n", 1, {1}},
    {"99999999999\n1\n2\n", 0, {}},
    {"-\n", 0, {}},
    {"", 0, {}},
};

TEST(CheatFile, ParsesUpToTheFirstError) {
  for (const CheatRow& r : kCheatRows) {
    int32_t out[3] = {};
    EXPECT_EQ(ParseCheatScores(r.text, out), r.count) << r.text;
    for (int i = 0; i < r.count; ++i) EXPECT_EQ(out[i], r.values[i]) << r.text;
  }
}

TEST(CheatFile, ReplacesFinalsInSinglePlayOnly) {
  for (uint8_t net : {0, 1}) {
    TempDir dir("zolvane-settle");
    std::ofstream(dir.Path() / "cheat.txt") << "100\n200\n300\n";
    GameContext ctx;
    ctx.UserDataDir = dir.Path();
    ctx.Flags.NetGame = net;
    LoadKnownSheet(ctx.Pool);
    SettlementResult r = SettlePool(ctx);
    if (net) {
      EXPECT_EQ(r.CheatValues, 0);
      EXPECT_EQ(ctx.Pool.FinalScores[1], -21);
      continue;
    }
    EXPECT_EQ(r.CheatValues, 3);
    const int32_t want[3] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ctx.Pool.FinalScores[i], want[i]);
      EXPECT_EQ(ctx.Pool.SeatRecords[i].Score, want[i]);
    }
    EXPECT_EQ(ctx.Pool.SettlementMatrix[0][1], 7);  // balances stay as computed
    // A's 100, B's 200, C's 300 each go before the equal old entry:
    // 500 400 300(C) 300 250 200(B) 200 150 100(A).
    EXPECT_EQ(ctx.Pool.RecordsTable[2].Score, 300);
    EXPECT_EQ(ctx.Pool.RecordsTable[2].NewEntry, 1);
    EXPECT_EQ(ctx.Pool.RecordsTable[8].Score, 100);
  }
}

// ---- Records table ---------------------------------------------------------------

TEST(Records, KeepsTheNineBest) {
  struct Row {
    int32_t score;
    int index;  // where it lands; -1 when not entered
  };
  const Row rows[] = {{10, -1}, {5, -1}, {11, 8}, {150, 5}, {1000, 0}, {500, 0}};
  for (const Row& r : rows) {
    PoolState pool;
    for (TPlayerRecord& e : pool.RecordsTable) e.NewEntry = 0;
    TPlayerRecord& seat = pool.SeatRecords[1];
    SetRecordNameUtf8(seat, "Новый");
    SetRecordLogin(seat, "login");
    SetRecordPassword(seat, "secret");
    seat.Score = r.score;
    const TRecordsTable before = pool.RecordsTable;
    AddRecord(pool, 'B');
    if (r.index < 0) {
      for (size_t i = 0; i < 9; ++i) EXPECT_EQ(pool.RecordsTable[i].Score, before[i].Score);
      continue;
    }
    const TPlayerRecord& e = pool.RecordsTable[r.index];
    EXPECT_EQ(e.Score, r.score);
    EXPECT_EQ(RecordNameUtf8(e), "Новый");
    EXPECT_EQ(e.NewEntry, 1);
    EXPECT_EQ(e.LoginLen, 0);
    EXPECT_EQ(e.PasswordLen, 0);
    for (int i = 0; i < r.index; ++i) EXPECT_EQ(pool.RecordsTable[i].Score, before[i].Score);
    for (int i = r.index + 1; i < 9; ++i) EXPECT_EQ(pool.RecordsTable[i].Score, before[i - 1].Score);
  }
}

TEST(ClosingClips, BandsOfTheOpponentsScores) {
  struct Row {
    int32_t a, b;
    std::vector<int> kinds;  // A's then B's, only those that play
  };
  const Row rows[] = {
      {-200, -1, {2}}, {-1000001, -1000000, {3}}, {-301, -300, {3, 2}}, {-150, -149, {2, 1}}, {-2, 0, {1}}, {5, -1, {}},
  };
  for (const Row& r : rows) {
    PoolState pool;
    pool.FinalScores[0] = r.a;
    pool.FinalScores[1] = r.b;
    pool.FinalScores[2] = 201;
    std::vector<int> kinds;
    for (const ClosingClip& c : ClosingClips(pool)) {
      EXPECT_EQ(c.Letter, 'c');
      kinds.push_back(c.Kind);
    }
    EXPECT_EQ(kinds, r.kinds) << r.a << " " << r.b;
  }
}

// The closing clips as the screen sees them: reactions, result clips and
// redraws, in order.
struct ClipTrace : ITablePort, IReactionPort {
  void Redraw() override { events.push_back("redraw"); }
  void PlayReaction(int32_t s, std::string_view letters, char seat) override {
    events.push_back(std::to_string(s) + std::string(letters) + seat);
  }
  void PlayResultClip(char seat, int32_t kind) override {
    events.push_back(std::string("clip ") + seat + std::to_string(kind));
  }
  std::vector<std::string> events;
};

TEST(ClosingClips, ScreenIsRedrawnAfterTheFirstOpponentsResultClip) {
  struct Row {
    int32_t a, b, c;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {0, 0, 0, {"11bA"}},  // C did not win: one reaction, no clip, no redraw
      {-200, -1, 201, {"11cA", "clip A2", "redraw"}},
      {-400, -100, 500, {"11cA", "clip A3", "redraw", "11cB", "clip B1"}},
      {5, -400, 395, {"11cB", "clip B3"}},
  };
  for (const Row& r : rows) {
    GameContext ctx;
    ClipTrace trace;
    ctx.Table = &trace;
    ctx.Reactions = &trace;
    ctx.Pool.FinalScores[0] = r.a;
    ctx.Pool.FinalScores[1] = r.b;
    ctx.Pool.FinalScores[2] = r.c;
    PlayClosingClips(ctx);
    EXPECT_EQ(trace.events, r.events) << r.a << " " << r.b << " " << r.c;
  }
}

TEST(Settlement, ARecordsFileThatCannotBeReadIsLeftAsItWas) {
  TempDir dir("zolvane-settle");
  GameContext ctx;
  ctx.UserDataDir = dir.Path();
  fs::create_directory(dir.Path() / "scores.dat");                   // cannot be read, nor must it be replaced
  ASSERT_EQ(::mkfifo((dir.Path() / "cheat.txt").c_str(), 0600), 0);  // read without waiting
  LoadKnownSheet(ctx.Pool);
  SettlementResult r = SettlePool(ctx);
  EXPECT_TRUE(r.ScoresUnreadable);
  EXPECT_TRUE(r.ScoresFailed);
  EXPECT_FALSE(r.ScoresSaved);
  EXPECT_EQ(r.CheatValues, 0);
  EXPECT_TRUE(fs::is_directory(dir.Path() / "scores.dat"));
  EXPECT_EQ(ctx.Pool.RecordsTable[8].Score, 21);  // the result still shows in this run
}

TEST(Settlement, ARecordsFileReadableAgainKeepsItsRecords) {
  TempDir dir("zolvane-settle");
  GameContext ctx;
  ctx.UserDataDir = dir.Path();
  // Unreadable at start-up (the defaults are in memory), put right since.
  TRecordsTable onDisk = DefaultRecordsTable();
  for (int i = 0; i < 9; ++i) {
    onDisk[i].Score = 90 - i * 10;
    SetRecordName(onDisk[i], "R" + std::to_string(i));
    onDisk[i].NewEntry = 0;
  }
  ASSERT_TRUE(SaveRecordsTable(dir.Path(), onDisk));
  LoadKnownSheet(ctx.Pool);  // C ends with 21
  SettlementResult r = SettlePool(ctx);
  EXPECT_TRUE(r.ScoresSaved);
  EXPECT_FALSE(r.ScoresUnreadable);
  RecordsLoad back = LoadRecordsTable(dir.Path());
  // 90 ... 30, then C's 21, then 20; the old 10 falls off.
  EXPECT_EQ(RecordName(back.Table[0]), "R0");
  EXPECT_EQ(back.Table[7].Score, 21);
  EXPECT_EQ(back.Table[7].NewEntry, 1);
  EXPECT_EQ(RecordName(back.Table[8]), "R7");
}

// A records file damaged before the start-up or while the pool ran: it is
// moved aside whole, the player is to be told where, and the results go
// into a fresh table.
TEST(Settlement, ADamagedRecordsFileIsSetAsideAndTheResultsGoToAFreshTable) {
  for (const bool beforeStartUp : {true, false}) {
    TempDir dir("zolvane-settle");
    GameContext ctx;
    ctx.UserDataDir = dir.Path();
    std::string damaged(1000, '\0');
    std::mt19937 gen(7);
    for (char& c : damaged) c = static_cast<char>(gen() & 0xFF);
    if (beforeStartUp) std::ofstream(dir.Path() / "scores.dat", std::ios::binary) << damaged;
    LoadPlayerFiles(ctx.Pool, dir.Path());
    EXPECT_EQ(ctx.Pool.RecordsNotice.empty(), !beforeStartUp);
    if (!beforeStartUp) std::ofstream(dir.Path() / "scores.dat", std::ios::binary) << damaged;
    LoadKnownSheet(ctx.Pool);  // C ends with 21
    SettlementResult r = SettlePool(ctx);
    EXPECT_TRUE(r.ScoresSaved) << beforeStartUp;
    EXPECT_FALSE(r.ScoresFailed) << beforeStartUp;
    EXPECT_EQ(ReadWholeFile(dir.Path() / "scores.dat.damaged-1"), damaged) << beforeStartUp;
    EXPECT_NE(ctx.Pool.RecordsNotice.find("scores.dat.damaged-1"), std::string::npos) << beforeStartUp;
    const std::optional<std::string> fresh = ReadWholeFile(dir.Path() / "scores.dat");
    ASSERT_TRUE(fresh) << beforeStartUp;
    ASSERT_TRUE(IsRecordsTableFile(*fresh)) << beforeStartUp;
    TRecordsTable want = DefaultRecordsTable();
    ctx.Pool.RecordsTable = want;
    AddRecord(ctx.Pool, 'C');
    EXPECT_EQ(*fresh, EncodeRecordsTable(ctx.Pool.RecordsTable)) << beforeStartUp;
  }
}

TEST(Settlement, UnwritableFolderStillSettles) {
  TempDir dir("zolvane-settle");
  std::ofstream(dir.Path() / "file") << "x";
  GameContext ctx;
  std::vector<std::string> diagnostics;
  ctx.Diagnostic = [&](std::string_view line) { diagnostics.emplace_back(line); };
  ctx.UserDataDir = dir.Path() / "file" / "sub";  // a folder below a plain file cannot exist
  LoadKnownSheet(ctx.Pool);
  SettlementResult r = SettlePool(ctx);
  EXPECT_FALSE(r.PulaWritten);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_NE(diagnostics[0].find("\"pula.txt\" could not be written"), std::string::npos) << diagnostics[0];
  EXPECT_FALSE(r.ScoresSaved);
  EXPECT_TRUE(r.ScoresFailed);
  EXPECT_EQ(ctx.Pool.FinalScores[2], 21);
  EXPECT_EQ(ctx.Pool.RecordsTable[8].Score, 21);
}

}  // namespace
