#pragma once

#include "api/funds/bank_repository.h"

#include <memory>

namespace pelvora {

class ApiClient;
class CrashReporter;
class Preferences;

class BankApi : public BankRepository {
public:
    BankApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs,
            std::shared_ptr<CrashReporter> crashReporter); // crashReporter may be null

    QCoro::Task<QString> fetchAllBanks(bool quiet = true) override;
    QCoro::Task<QList<Bank>> getBanks() override;
    std::optional<Bank> findCachedBank(qint64 id) override;

    // Shared with background refreshes, which may outlive a call.
    struct State;

private:
    void refreshQuietlyOnce();

    std::shared_ptr<State> state_;
};

} // namespace pelvora
