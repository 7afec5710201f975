#include "core/net/network_connectivity_monitor.h"

#include <QNetworkInformation>

namespace pelvora {

NetworkConnectivityMonitor::NetworkConnectivityMonitor() {
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}

bool NetworkConnectivityMonitor::hasConnection() const {
    const auto* info = QNetworkInformation::instance();
    if (!info)
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace pelvora
