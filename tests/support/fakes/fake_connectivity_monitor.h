#pragma once

#include "core/net/connectivity_monitor.h"

namespace pelvora::test {

// Connectivity that a test switches on and off.
class FakeConnectivityMonitor : public ConnectivityMonitor {
public:
    explicit FakeConnectivityMonitor(bool connected = true) : connected_(connected) {}
    bool hasConnection() const override { return connected_; }
    void setConnected(bool connected) { connected_ = connected; }

private:
    bool connected_;
};

} // namespace pelvora::test
