#include "ui/qt_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zolvane {

TQtEventPump::TQtEventPump() {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

void TQtEventPump::PumpOnce() { PumpOrSleep(1); }

void TQtEventPump::PumpOrSleep(uint64_t waitMs) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) {
    // No event loop to sleep in: only time passes.
    if (waitMs > 0) QThread::usleep(1000);
    return;
  }
  QCoreApplication::sendPostedEvents();
  if (waitMs == 0) {
    dispatcher->processEvents(QEventLoop::AllEvents);
    return;
  }
  // The dispatcher hands on what is pending, or sleeps until an event comes
  // (the timer's one, at the latest, when the wait has a time), and returns
  // once it has handed something on; the wait then looks at its condition.
  if (waitMs != kUntilEvent) wake_.start(std::chrono::milliseconds(std::min<uint64_t>(waitMs, INT_MAX)));
  dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  wake_.stop();
}

bool FastSwitchOn() {
  static const bool on = [] {
    const char* v = std::getenv("ZOLVANE_FAST");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

}  // namespace zolvane
