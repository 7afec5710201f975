#pragma once

#include "api/funds/bank_repository.h"
#include "support/harness/fake_call.h"

#include <QList>

#include <optional>

namespace pelvora::test {

// The bank list in memory: `list` is what the reads answer (each read records, can be held and can fail:
// `fetchBanks`) and what the cached lookup finds by id; `lookups` counts those lookups.
class FakeBankRepository : public BankRepository {
public:
    QList<Bank> list;
    int lookups = 0;

    FakeCall<QString, bool> fetchAll;
    FakeCall<QList<Bank>> fetchBanks{[this](std::monostate&) { return list; }};

    QCoro::Task<QString> fetchAllBanks(bool force) override { return fetchAll(force); }
    QCoro::Task<QList<Bank>> getBanks() override { return fetchBanks(); }
    std::optional<Bank> findCachedBank(qint64 id) override {
        ++lookups;
        for (const Bank& bank : list)
            if (bank.id == id)
                return bank;
        return std::nullopt;
    }
};

} // namespace pelvora::test
