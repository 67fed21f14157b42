// The nested waits of the game run inside the Qt event loop: each pump hands
// the pending events (input, timers, network, painting) to their handlers,
// and sleeps a moment when there were none, so a wait costs no CPU.
#pragma once

#include "game/ports.h"

namespace zolvane {

class TQtEventPump : public IEventPump {
 public:
  void PumpOnce() override;
};

// A clock for tests and the fast switch: every reading is ten seconds after
// the last, so every timed wait and effect ends at its first look.
class TFastClock : public IClock {
 public:
  uint64_t NowMs() override { return now_ += 10000; }

 private:
  uint64_t now_ = 0;
};

// Whether the fast switch (ZOLVANE_FAST=1) is on; read once.
bool FastSwitchOn();

}  // namespace zolvane
