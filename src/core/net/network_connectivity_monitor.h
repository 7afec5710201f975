#pragma once

#include "core/net/connectivity_monitor.h"

#include <QNetworkInformation>

#include <functional>
#include <optional>

namespace pelvora {

// Connectivity from QNetworkInformation. Without a backend (headless systems) or with unknown reachability
// the device counts as connected; only a reported "disconnected" means no connection.
class NetworkConnectivityMonitor : public ConnectivityMonitor {
public:
    // The reachability now; std::nullopt when there is no backend.
    using ReachabilitySource = std::function<std::optional<QNetworkInformation::Reachability>()>;

    NetworkConnectivityMonitor();
    // Reads reachability from the given source instead of QNetworkInformation (for tests).
    explicit NetworkConnectivityMonitor(ReachabilitySource reachability);
    bool hasConnection() const override;

private:
    ReachabilitySource reachability_;
};

} // namespace pelvora
