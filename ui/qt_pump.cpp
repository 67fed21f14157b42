#include "ui/qt_pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <cstdlib>
#include <cstring>

namespace zolvane {

void TQtEventPump::PumpOnce() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  QCoreApplication::sendPostedEvents();
  const bool busy = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
  if (!busy) QThread::usleep(1000);
}

bool FastSwitchOn() {
  static const bool on = [] {
    const char* v = std::getenv("ZOLVANE_FAST");
    return v && std::strcmp(v, "1") == 0;
  }();
  return on;
}

}  // namespace zolvane
