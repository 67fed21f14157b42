// The AI engine: one per loaded library (or per test). It owns the state
// record and the noise generator that run on from call to call, imports the
// deal record at the start of every call, prepares the question of the
// record's phase and hands it to its chooser.
//
// The engine throws AiError; the entry table (entry.h) turns that into a
// result code. The caller's record only ever receives EngineCards, Answer and
// AnswerSuit, and only from a call that succeeded.
#pragma once

#include <cstdint>

#include "ai/ai_state.h"
#include "ai/random.h"
#include "game/deal_record.h"

namespace zolvane::ai {

class Engine {
 public:
  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Entry 4: the answer to the question of rec.Phase. Returns 0.
  int32_t ChooseAction(TDealRecord& rec);
  // Entry 3: 0 with the forecast in rec.Answer, or 1 (no forecast, the
  // record untouched).
  int32_t ForecastTricks(TDealRecord& rec);
  // Entry 7: kept for the program's binding; the program never asks.
  int32_t IsMisereSafe(const TDealRecord&) { return 0; }

  // A fresh state and the own generator at the given state.
  void Reset(uint32_t seed);
  // Draws from another source (tests); null goes back to the own generator.
  void UseRandom(IAiRandom* rand) { rand_ = rand ? rand : &own_; }
  uint32_t RandomState() const { return own_.State(); }

  // The state as the last call left it.
  const AIState& State() const { return st_; }

 private:
  // Fills the imported fields from the record, after checking it; a record
  // that fails the checks leaves the state as it was.
  void ImportRecord(const TDealRecord& rec);
  void PrepareDecision();

  AIState st_{};
  LibRand own_{};
  IAiRandom* rand_ = &own_;
};

}  // namespace zolvane::ai
