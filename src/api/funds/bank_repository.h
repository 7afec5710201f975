#pragma once

#include "model/funds/bank.h"
#include "model/funds/fund_account.h"
#include "model/funds/fund_account_ref.h"
#include "model/funds/fund_id.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The bank list, kept in the preferences and refreshed from the server once per run.
class BankRepository {
public:
    virtual ~BankRepository() = default;
    // Reads and stores the list; returns its JSON text, or empty text after a quiet failure.
    virtual QCoro::Task<QString> fetchAllBanks(bool quiet = true) = 0;
    virtual QCoro::Task<QList<Bank>> getBanks() = 0;
    // From the stored list; absent (and a background refresh started) when it lacks the bank.
    virtual std::optional<Bank> findCachedBank(qint64 id) = 0;
};

// The bank of an account or reference, looked up on first use and kept once found.
template <class Account> const std::optional<Bank>& bankOfAccount(Account& account, BankRepository& banks) {
    if (!account.bank && account.bankID)
        account.bank = banks.findCachedBank(*account.bankID);
    return account.bank;
}

// One account's details: the reply's "bank" replaces the lookup, so a reply without it has no bank.
inline const std::optional<Bank>& bankOfAccount(FundAccountDetails& account, BankRepository&) {
    return account.bank;
}

} // namespace pelvora
