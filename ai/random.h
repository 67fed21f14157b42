// The library's own noise generator and the draws that every chooser shares.
// The generator is the run-time's classic linear congruential one (state
// times 214013 plus 2531011, result the bits 16..30), starting at 1 when the
// library loads and running on through every call of a run. Tests plug in a
// scripted source through IAiRandom.
#pragma once

#include <cstdint>

namespace zolvane::ai {

class IAiRandom {
 public:
  virtual ~IAiRandom() = default;
  // 0..32767.
  virtual int Next() = 0;
};

class LibRand final : public IAiRandom {
 public:
  explicit LibRand(uint32_t state = 1) : state_(state) {}
  int Next() override {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  uint32_t State() const { return state_; }
  void SetState(uint32_t state) { state_ = state; }

 private:
  uint32_t state_;
};

// Noise N of a chooser, drawn once before any other work. Levels 2, 3, 4
// draw r; when r mod 10 < 9 a second draw mod the level gives N, else N is 0
// without a second draw. Levels 0, 1, 5 and above draw nothing.
int StandardDraw(IAiRandom& rand, int level);
// The bidding draw: as the standard draw, but level 4 draws mod 3.
int BiddingDraw(IAiRandom& rand, int level);
// The same one or two draws with the value thrown away.
void IdleDraw(IAiRandom& rand, int level);

}  // namespace zolvane::ai
