/*
 * Asks Qt for the network interfaces and the host name and turns them into standard strings;
 * LocalAdapterAddresses skips loopback interfaces and every address entry that is not IPv4.
 */
#include "platform/net/LocalHost.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

namespace tunesorter::net {

AdapterAddresses LocalAdapterAddresses() {
  AdapterAddresses result;
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  result.bEnumerated = !interfaces.isEmpty();
  for (const QNetworkInterface& adapter : interfaces) {
    if (adapter.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
    for (const QNetworkAddressEntry& entry : adapter.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      result.IPv4.push_back(entry.ip().toString().toStdString());
      // Only the first IPv4 entry of each adapter is kept, so an adapter contributes at most one
      // address.
      break;
    }
  }
  return result;
}

std::string LocalHostName() {
  return QHostInfo::localHostName().toStdString();
}

}  // namespace tunesorter::net
