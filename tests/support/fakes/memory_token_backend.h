#pragma once

#include "core/session/token_backend.h"

#include <QStringList>

namespace pelvora::test {

// A token backend in memory that can be told to fail or to be unavailable (as a credential store that does
// not answer), with a log of its writes and removals.
class MemoryTokenBackend : public TokenBackend {
public:
    QCoro::Task<std::optional<QByteArray>> readToken() override {
        if (unavailable)
            throw KeychainTokenBackend::Unavailable("not answering");
        if (failReads)
            throw TokenBackendError("read failed");
        co_return std::optional<QByteArray>(stored);
    }
    QCoro::Task<void> writeToken(QByteArray value) override {
        if (log)
            log->append(QStringLiteral("token written"));
        if (unavailable)
            throw KeychainTokenBackend::Unavailable("not answering");
        if (failWrites)
            throw TokenBackendError("write failed");
        stored = std::move(value);
        co_return;
    }
    QCoro::Task<void> removeToken() override {
        if (log)
            log->append(QStringLiteral("token removed"));
        if (unavailable)
            throw KeychainTokenBackend::Unavailable("not answering");
        if (failRemoves)
            throw TokenBackendError("remove failed");
        stored.reset();
        co_return;
    }

    std::optional<QByteArray> stored;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    bool unavailable = false;
    QStringList* log = nullptr;
};

} // namespace pelvora::test
