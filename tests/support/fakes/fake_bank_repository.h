#pragma once

#include "api/funds/bank_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>

#include <optional>

namespace pelvora::test {

// The stored bank list in memory; its load can fail, or wait for a Pending the test settles.
class FakeBankRepository : public BankRepository {
public:
    QList<Bank> banks;
    std::optional<ApiException> loadError;
    std::shared_ptr<Pending<bool>> loadPending;
    int loads = 0;

    QCoro::Task<QString> fetchAllBanks(bool) override { co_return QString(); }
    QCoro::Task<QList<Bank>> getBanks() override {
        ++loads;
        if (loadPending) {
            auto waiting = loadPending->wait();
            co_await std::move(waiting);
        }
        if (loadError)
            throw *loadError;
        QList<Bank> copy = banks;
        co_return copy;
    }
    std::optional<Bank> findCachedBank(qint64 id) override {
        for (const Bank& bank : banks)
            if (bank.id == id)
                return bank;
        return std::nullopt;
    }
};

} // namespace pelvora::test
