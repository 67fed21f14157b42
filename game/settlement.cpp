#include "game/settlement.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "base/files.h"

namespace zolvane {
namespace {

// A mountain's worth in the settlement, truncated toward zero.
int32_t G(const PoolState& pool, char seat) { return pool.LastGora(seat) * 10 / 3; }

constexpr char kSeats[3] = {'A', 'B', 'C'};

}  // namespace

std::string ComputeSettlement(PoolState& pool) {
  auto& M = pool.SettlementMatrix;
  for (auto& row : M)
    for (int32_t& v : row) v = 0;
  std::string text;
  for (int x = 0; x < 3; ++x) {
    const char X = kSeats[x], N = NextSeat(X), P = PrevSeat(X);
    const int n = SeatIndex(N), p = SeatIndex(P);
    const int32_t terms[7] = {pool.LastVist(X, N), G(pool, N),          G(pool, P),    pool.LastVist(X, P),
                              pool.LastVist(P, X), pool.LastVist(N, X), 2 * G(pool, X)};
    M[x][n] = terms[0] + terms[1];
    M[x][p] = terms[3] + terms[2];
    // "%d+%d+%d+%d-%d-%d-%d": a negative term simply prints its sign too.
    for (int i = 0; i < 7; ++i) {
      if (i > 0) text += i < 4 ? '+' : '-';
      text += std::to_string(terms[i]);
    }
    text += "\r\n";
    pool.FinalScores[x] = terms[0] + terms[1] + terms[2] + terms[3] - terms[4] - terms[5] - terms[6];
  }
  // Net each pair: X's balance against Y less Y's against X.
  static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& pr : kPairs) {
    int x = pr[0], y = pr[1];
    M[x][y] -= M[y][x];
    M[y][x] = -M[x][y];
  }
  return text;
}

int ParseCheatScores(std::string_view text, int32_t out[3]) {
  size_t pos = 0;
  int count = 0;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (count < 3) {
    while (pos < text.size() && space(text[pos])) ++pos;
    if (pos >= text.size()) break;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    size_t digits = 0;
    int64_t value = 0;
    bool tooBig = false;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      value = value * 10 + (text[pos++] - '0');
      if (value > std::numeric_limits<int32_t>::max()) tooBig = true, value = 0;
      ++digits;
    }
    if (digits == 0 || tooBig) break;
    if (pos < text.size() && !space(text[pos])) break;  // junk right after the number
    out[count++] = static_cast<int32_t>(negative ? -value : value);
    while (pos < text.size() && text[pos] != '\n') ++pos;  // the rest of the line
    if (pos < text.size()) ++pos;
  }
  return count;
}

void AddRecord(PoolState& pool, char seat) {
  if (!IsSeat(seat)) return;
  TPlayerRecord entry = pool.SeatRecords[SeatIndex(seat)];
  TRecordsTable& table = pool.RecordsTable;
  if (GetLowestRecordScore(table) >= entry.Score) return;
  size_t i = 0;
  while (i < kRecordsTableSize && table[i].Score > entry.Score) ++i;
  for (size_t k = kRecordsTableSize - 1; k > i; --k) table[k] = table[k - 1];
  // The records file is readable by anyone who sees the folder: it never
  // carries a login or password, whatever the seat record held.
  ClearRecordCredentials(entry);
  entry.NewEntry = 1;
  table[i] = entry;
}

SettlementResult SettlePool(GameContext& ctx) {
  PoolState& pool = ctx.Pool;
  SettlementResult result;
  pool.SettlementRunning = 1;
  result.PulaText = ComputeSettlement(pool);
  const bool haveDir = !ctx.UserDataDir.empty();
  if (haveDir) {
    result.PulaWritten = WriteFileAtomic(ctx.UserDataDir / kPulaFileName, result.PulaText);
    // The settlement goes on without it; the log says why it is missing.
    if (!result.PulaWritten)
      Diagnose(ctx, "Settlement: \"" + std::string(kPulaFileName) + "\" could not be written in " +
                        ctx.UserDataDir.string());
  }

  // The hand-made final scores are for single play only: in a network game
  // they would be sent to the other players as the result.
  if (haveDir && !ctx.Flags.NetGame) {
    if (auto cheat = ReadWholeFile(ctx.UserDataDir / kCheatFileName, 4096)) {
      int32_t values[3];
      result.CheatValues = ParseCheatScores(*cheat, values);
      for (int i = 0; i < result.CheatValues; ++i) pool.FinalScores[i] = values[i];
    }
  }

  // The records file as it stands now takes the new results: one that could
  // not be read at start-up and can be now loses nothing, and one that
  // cannot be read is not written over. A damaged one is moved aside (the
  // player is told) and the table in memory goes on; one that cannot be
  // moved is not written over either.
  bool recordsReadable = true;
  if (haveDir) {
    RecordsLoad now = LoadRecordsTable(ctx.UserDataDir);
    if (now.Damaged && !now.LeftInPlace()) pool.RecordsNotice = RecordsDamageNotice(now);
    else if (now.Status == FileRead::Read && !now.Damaged) pool.RecordsTable = now.Table;
    recordsReadable = now.Status != FileRead::Unreadable && !now.LeftInPlace();
  }
  for (int i = 0; i < 3; ++i) pool.SeatRecords[i].Score = pool.FinalScores[i];
  for (char s : kSeats)
    if (pool.FinalScores[SeatIndex(s)] > 0) AddRecord(pool, s);
  if (haveDir) {
    result.ScoresUnreadable = !recordsReadable;
    result.ScoresSaved = recordsReadable && SaveRecordsTable(ctx.UserDataDir, pool.RecordsTable);
    result.ScoresFailed = !result.ScoresSaved;
  }
  return result;
}

std::vector<ClosingClip> ClosingClips(const PoolState& pool) {
  std::vector<ClosingClip> clips;
  if (pool.FinalScores[SeatIndex('C')] <= 0) {
    clips.push_back({'A', 'b', 0});
    return clips;
  }
  for (char s : {'A', 'B'}) {
    int32_t v = pool.FinalScores[SeatIndex(s)];
    int kind = v >= -1000000 && v <= -301 ? 3 : v >= -300 && v <= -150 ? 2 : v >= -149 && v <= -2 ? 1 : 0;
    if (kind) clips.push_back({s, 'c', kind});
  }
  return clips;
}

void PlayClosingClips(GameContext& ctx) {
  for (const ClosingClip& clip : ClosingClips(ctx.Pool)) {
    ctx.Reactions->PlayReaction(kReactPoolEnd, std::string(1, clip.Letter), clip.Seat);
    if (clip.Kind == 0) continue;
    ctx.Reactions->PlayResultClip(clip.Seat, clip.Kind);
    if (clip.Seat == 'A') ctx.Table->Redraw();
  }
}

void MarkPoolFinished(GameContext& ctx) { ctx.Pool.PoolFinished = 1; }
void EndSettlement(GameContext& ctx) { ctx.Pool.SettlementRunning = 0; }

}  // namespace zolvane
