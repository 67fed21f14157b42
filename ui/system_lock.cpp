#include "ui/system_lock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

#include <cstdlib>

namespace zolvane {

namespace {

const char* const kService = "org.freedesktop.ScreenSaver";
const char* const kPath = "/org/freedesktop/ScreenSaver";
const char* const kInterface = "org.freedesktop.ScreenSaver";
// The desktop answers at once or not at all: the game never waits on it.
constexpr int kCallTimeoutMs = 500;

// Only a session that names its bus has one: asking for it otherwise may
// start a bus of its own.
bool SessionBusNamed() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address && *address;
}

}  // namespace

void TSystemLock::Lock() {
  if (locked_) return;
  locked_ = true;
  if (!SessionBusNamed()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
  call << QString("Zolvane") << QString::fromUtf8("полноэкранная игра");
  const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
    cookie_ = reply.arguments().front().toUInt();
}

void TSystemLock::Unlock() {
  if (!locked_) return;
  locked_ = false;
  if (cookie_ == 0) return;
  const uint32_t cookie = cookie_;
  cookie_ = 0;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
  call << cookie;
  bus.call(call, QDBus::Block, kCallTimeoutMs);
}

}  // namespace zolvane
