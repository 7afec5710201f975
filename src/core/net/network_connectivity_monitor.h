#pragma once

#include "core/net/connectivity_monitor.h"

namespace pelvora {

// Connectivity from QNetworkInformation. Without a backend (headless systems) or with unknown reachability
// the device counts as connected; only a reported "disconnected" means no connection.
class NetworkConnectivityMonitor : public ConnectivityMonitor {
public:
    NetworkConnectivityMonitor();
    bool hasConnection() const override;
};

} // namespace pelvora
