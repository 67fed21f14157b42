// The nested waits of the game run inside the Qt event loop: each pump hands
// the pending events (input, timers, network, painting) to their handlers,
// and when there are none sleeps in the event dispatcher until the next one
// comes or the wait's own time is due, so a wait costs no CPU.
#pragma once

#include <QTimer>

#include <memory>

#include "game/ports.h"

namespace zolvane {

class TQtEventPump : public IEventPump {
 public:
  TQtEventPump();
  ~TQtEventPump() override;
  // Sleeps at most a millisecond.
  void PumpOnce() override;
  void PumpOrSleep(uint64_t waitMs) override;

 private:
  class TDelivered;
  // Counts the events the application hands to their receivers: a pump
  // that handed anything on returns before it sleeps, so that the wait
  // looks at what a handler may have changed.
  std::unique_ptr<TDelivered> delivered_;
  // Wakes the dispatcher when a wait's time is due. Pumps nested in one
  // another's handlers share it: each arms it for itself and disarms it when
  // it returns, and the outer one arms it again for its next sleep.
  QTimer wake_;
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
