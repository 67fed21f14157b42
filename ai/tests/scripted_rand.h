// A noise source that answers given values (then 0) and counts the draws.
#pragma once

#include <vector>

#include "ai/random.h"

namespace zolvane::ai::testing {

class ScriptedRand : public IAiRandom {
 public:
  explicit ScriptedRand(std::vector<int> values) : values_(std::move(values)) {}
  int Next() override {
    ++calls;
    return next_ < values_.size() ? values_[next_++] : 0;
  }
  int calls = 0;

 private:
  std::vector<int> values_;
  size_t next_ = 0;
};

}  // namespace zolvane::ai::testing
