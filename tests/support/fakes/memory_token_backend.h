#pragma once

#include "core/session/token_backend.h"

#include <QStringList>

namespace pelvora::test {

// A token backend in memory that can be told to fail, with a log of its calls.
class MemoryTokenBackend : public TokenBackend {
public:
    QCoro::Task<std::optional<QByteArray>> readToken() override {
        if (failReads)
            throw TokenBackendError("read failed");
        co_return std::optional<QByteArray>(stored);
    }
    QCoro::Task<void> writeToken(QByteArray value) override {
        if (log)
            log->append(QStringLiteral("token written"));
        if (failWrites)
            throw TokenBackendError("write failed");
        stored = std::move(value);
        co_return;
    }
    QCoro::Task<void> removeToken() override {
        if (log)
            log->append(QStringLiteral("token removed"));
        if (failRemoves)
            throw TokenBackendError("remove failed");
        stored.reset();
        co_return;
    }

    std::optional<QByteArray> stored;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    QStringList* log = nullptr;
};

} // namespace pelvora::test
