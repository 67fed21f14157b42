/*
 * Collects the IPv4 addresses of the network interfaces through Qt and leaves the choice among
 * them to ShownLocalAddress.
 */
#include "net/local_ip.h"

#include <QNetworkInterface>

#include "net/lobby_seats.h"

namespace zolvane::net {

uint32_t LocalIPAddress(std::string_view bindAddress) {
  std::vector<TInterfaceAddress> addresses;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
      const QHostAddress ip = entry.ip();
      if (ip.protocol() != QAbstractSocket::IPv4Protocol) continue;
      // Up here means both up and running, so an interface that is switched on but has no
      // resources allocated is passed over.
      addresses.push_back({ip.toIPv4Address(),
                           flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning),
                           flags.testFlag(QNetworkInterface::IsLoopBack)});
    }
  }
  return ShownLocalAddress(bindAddress, addresses);
}

}  // namespace zolvane::net
