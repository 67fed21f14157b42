// Small positions for the card choosers: a trick-play record built from
// hand texts, run through the entry table with a scripted noise source.
#pragma once

#include <string>
#include <vector>

#include "ai/engine.h"
#include "ai/entry.h"
#include "ai/random.h"
#include "ai/tests/deal_builder.h"

namespace zolvane::ai::testing {

class ScriptedDraws final : public IAiRandom {
 public:
  explicit ScriptedDraws(std::vector<int> draws) : draws_(std::move(draws)) {}
  int Next() override { return used_ < draws_.size() ? draws_[used_++] : 0; }
  size_t Used() const { return used_; }

 private:
  std::vector<int> draws_;
  size_t used_ = 0;
};

// Noise scripts: the chooser's level and the draws that give its noise N
// (levels 0 and 1 draw nothing, N 0; levels 2..4 draw r, then N = draw mod
// level). kOpen is the level that sees every hand.
struct Noise {
  int32_t level;
  std::vector<int> draws;
};
inline const Noise kOpen{0, {}};
inline const Noise kN0{1, {}};
inline const Noise kN1{2, {0, 1}};
inline const Noise kN2{3, {0, 2}};
inline const Noise kN3{4, {0, 3}};

// Table cards by seat index (A, B, C); an empty text for none.
inline void SetTable(TDealRecord& rec, const char* a, const char* b, const char* c) {
  const char* texts[3] = {a, b, c};
  for (int s = 0; s < 3; ++s) rec.TrickCards[s] = *texts[s] ? TextCardOf(texts[s]) : TCard{};
}

// The card the mover's chooser writes, as text ("SA"), or "error N".
inline std::string ChosenCard(TDealRecord rec, std::vector<int> draws = {}, size_t* used = nullptr) {
  ScriptedDraws rand(std::move(draws));
  CoreEngine().Reset(1);
  CoreEngine().UseRandom(&rand);
  rec.EngineCards[0] = TCard{};
  int32_t rc = CoreTable()->Entries[ZAI_ENTRY_CHOOSE_ACTION](&rec);
  CoreEngine().UseRandom(nullptr);
  if (used) *used = rand.Used();
  if (rc < 0) return "error " + std::to_string(rc);
  return std::string{rec.EngineCards[0].Suit, rec.EngineCards[0].Rank};
}

}  // namespace zolvane::ai::testing
