// The timing of the screen's effects (the wipe, the zoom, the card flight,
// the sign fly-in): their steps follow the game's clock, the event pump runs
// while a step is not yet due, and input is held off meanwhile.
#pragma once

#include <cstdint>
#include <functional>

#include "game/context.h"
#include "game/steps.h"

namespace zolvane {

// Runs the `steps` steps of an effect on the game's clock. Step k is due
// dueMs(k) ms after the start (dueMs(0) is 0 and the times grow); the effect
// lasts until dueMs(steps). show(first, last) draws steps first .. last,
// every one of them due: when the drawing (or the clock) falls behind, the
// effect goes straight to the latest due step, and show() leaves what the
// skipped steps would have left, so the last picture never depends on how
// many steps were drawn. The last step is always drawn. While nothing is
// due the event pump runs, asleep until the next step's time or an event; a
// clock that jumps ahead (the fast switch) ends the effect at its first look.
void RunEffectSteps(GameContext& game, int steps, const std::function<uint64_t(int)>& dueMs,
                    const std::function<void(int first, int last)>& show);

// Steps of equal length: step k is due k * periodMs after the start.
void RunEffectSteps(GameContext& game, int steps, uint64_t periodMs,
                    const std::function<void(int first, int last)>& show);

// Holds input off while an effect that pumps events runs, and gives back
// whatever was there before. A network game's queued actions wait for the
// effect too (game/steps.h).
class THoldInput {
 public:
  explicit THoldInput(GameContext& game)
      : flag_(game.Flags.InputBusy), before_(flag_), actions_(game, TActionHold::EKind::Effect) {
    flag_ = 1;
  }
  ~THoldInput() { flag_ = before_; }
  THoldInput(const THoldInput&) = delete;
  THoldInput& operator=(const THoldInput&) = delete;

 private:
  uint8_t& flag_;
  uint8_t before_;
  TActionHold actions_;
};

// Holds input off for an effect that ends by letting input in again, even
// when the effect is left by an exception; the queued actions wait as for
// THoldInput.
class TBusyUntilDone {
 public:
  explicit TBusyUntilDone(GameContext& game) : flag_(game.Flags.InputBusy), actions_(game, TActionHold::EKind::Effect) {
    flag_ = 1;
  }
  ~TBusyUntilDone() { flag_ = 0; }
  TBusyUntilDone(const TBusyUntilDone&) = delete;
  TBusyUntilDone& operator=(const TBusyUntilDone&) = delete;

 private:
  uint8_t& flag_;
  TActionHold actions_;
};

}  // namespace zolvane
