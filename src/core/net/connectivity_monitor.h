#pragma once

namespace pelvora {

// The platform's connectivity query. Unknown reachability counts as connected.
class ConnectivityMonitor {
public:
    virtual ~ConnectivityMonitor() = default;
    virtual bool hasConnection() const = 0;
};

} // namespace pelvora
