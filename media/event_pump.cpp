#include "media/event_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zolvane {

class TQtEventPump::TDelivered : public QObject {
 public:
  bool eventFilter(QObject*, QEvent*) override {
    ++count;
    return false;
  }
  uint64_t count = 0;
};

TQtEventPump::TQtEventPump() {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

TQtEventPump::~TQtEventPump() {
  if (delivered_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(delivered_.get());
}

void TQtEventPump::PumpOnce() { PumpOrSleep(1); }

void TQtEventPump::PumpOrSleep(uint64_t waitMs) {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QCoreApplication* app = QCoreApplication::instance();
  if (!dispatcher || !app) {
    // No event loop to sleep in: only time passes.
    if (waitMs > 0) QThread::usleep(1000);
    return;
  }
  if (!delivered_) {
    delivered_ = std::make_unique<TDelivered>();
    app->installEventFilter(delivered_.get());
  }
  // First what is pending. A handler may have changed what the wait waits
  // for (a posted call, say, that no further event follows): the wait
  // looks before the pump sleeps.
  const uint64_t before = delivered_->count;
  QCoreApplication::sendPostedEvents();
  dispatcher->processEvents(QEventLoop::AllEvents);
  if (waitMs == 0 || delivered_->count != before) return;
  // Nothing was: the dispatcher sleeps until an event comes (the timer's
  // one, at the latest, when the wait has a time) and returns once it has
  // handed it on.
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
