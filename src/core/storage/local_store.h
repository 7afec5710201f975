#pragma once

#include <qcoro/qcorotask.h>

namespace pelvora {

// Clears the whole response cache (sign-out).
class LocalStore {
public:
    virtual ~LocalStore() = default;
    virtual QCoro::Task<void> clearResponseCache() = 0;
};

} // namespace pelvora
