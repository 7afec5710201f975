/*
 * Asks a reachability source at each call, by default QNetworkInformation, and answers false only
 * for a reported disconnection.
 */
#include "core/net/network_connectivity_monitor.h"

namespace pelvora {

namespace {
std::optional<QNetworkInformation::Reachability> systemReachability() {
    const auto* info = QNetworkInformation::instance();
    if (!info)
        return std::nullopt;
    return info->reachability();
}
} // namespace

NetworkConnectivityMonitor::NetworkConnectivityMonitor() : reachability_(systemReachability) {
    // instance() stays null until a backend is loaded. If none can be loaded, the source gives
    // nullopt and the device counts as connected.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}

NetworkConnectivityMonitor::NetworkConnectivityMonitor(ReachabilitySource reachability)
    : reachability_(std::move(reachability)) {}

bool NetworkConnectivityMonitor::hasConnection() const {
    const auto reachability = reachability_();
    return !reachability || *reachability != QNetworkInformation::Reachability::Disconnected;
}

} // namespace pelvora
