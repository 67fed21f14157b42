// Time for the effects' tests: a clock that stands still until the pump
// moves it on, a pump that counts and lets the test look at the screen
// between steps, and a generator that counts what it was asked for.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include "game/ports.h"
#include "media/surface.h"

namespace zolvane::test {

class TScriptedClock : public IClock {
 public:
  uint64_t NowMs() override { return Now; }
  uint64_t Now = 100000;
};

// Each pump first calls OnPump (the effect has just drawn a step), then
// moves the clock on by Step ms.
class TStepPump : public IEventPump {
 public:
  TStepPump(TScriptedClock& clock, uint64_t step) : clock_(clock), Step(step) {}
  void PumpOnce() override {
    ++Count;
    if (OnPump) OnPump();
    clock_.Now += Step;
  }
  std::function<void()> OnPump;
  int Count = 0;

 private:
  TScriptedClock& clock_;

 public:
  uint64_t Step;
};

// The program's generator, counting the draws by their bound.
class TCountingRandom : public IRandom {
 public:
  void Reseed() override { inner_.Reseed(); }
  uint32_t Below(uint32_t n) override {
    ++Draws[n];
    return inner_.Below(n);
  }
  std::map<uint32_t, int> Draws;

 private:
  TLcgRandom inner_{[] { return 31337u; }};
};

// The pixels of a surface, for exact comparisons.
inline std::vector<media::Pixel> PixelsOf(const media::TSurface& s) {
  return {s.Bits(), s.Bits() + static_cast<size_t>(s.Width()) * s.Height()};
}

// The bounding box of the pixels of one value inside a rectangle (Left >=
// Right when there are none).
inline media::TRect BoxOf(const media::TSurface& s, media::Pixel value, media::TRect within) {
  media::TRect box{within.Right, within.Bottom, within.Left, within.Top};
  for (int y = within.Top; y < within.Bottom; ++y)
    for (int x = within.Left; x < within.Right; ++x)
      if (s.At(x, y) == value) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box;
}

}  // namespace zolvane::test

namespace zolvane::media {
inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}
}  // namespace zolvane::media
