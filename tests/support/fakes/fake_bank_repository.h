#pragma once

#include "api/funds/bank_repository.h"
#include "core/net/api_exception.h"

#include <QList>

#include <optional>

namespace pelvora::test {

// The bank list in memory: `list` is what the reads answer (a lost connection while `connectionLost`) and
// what the cached lookup finds by id; `lookups` counts those lookups.
class FakeBankRepository : public BankRepository {
public:
    QList<Bank> list;
    bool connectionLost = false;
    int lookups = 0;

    QCoro::Task<QString> fetchAllBanks(bool) override { co_return QString(); }
    QCoro::Task<QList<Bank>> getBanks() override {
        if (connectionLost)
            throw ConnectionException(QStringLiteral("اتصال به سرور برقرار نشد."));
        QList<Bank> copy = list;
        co_return copy;
    }
    std::optional<Bank> findCachedBank(qint64 id) override {
        ++lookups;
        for (const Bank& bank : list)
            if (bank.id == id)
                return bank;
        return std::nullopt;
    }
};

} // namespace pelvora::test
