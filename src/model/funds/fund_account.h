#pragma once

#include "core/base/json_kit.h"
#include "model/common/audit_fields.h"
#include "model/funds/bank.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelvora {

// The totals of one account since it was opened (rials and counts), keys in this order.
struct FundAccountStatistics {
    qint64 deposit = 0;
    qint64 withdrawal = 0;
    qint64 contribution = 0;
    qint64 otherIncome = 0;
    qint64 expense = 0;
    qint64 transferFrom = 0;
    qint64 transferTo = 0;
    qint64 ordinaryLoan = 0;
    qint64 ordinaryLoanCount = 0;
    qint64 ordinaryLoanTo = 0;
    qint64 ordinaryLoanBalance = 0;
    qint64 ordinaryLoanBalanceCount = 0;
    qint64 ordinaryLoanArrears = 0;
    qint64 emergencyLoan = 0;
    qint64 emergencyLoanCount = 0;
    qint64 emergencyLoanTo = 0;
    qint64 emergencyLoanBalance = 0;
    qint64 emergencyLoanBalanceCount = 0;
    qint64 emergencyLoanArrears = 0;
    friend bool operator==(const FundAccountStatistics&, const FundAccountStatistics&) = default;
};

FundAccountStatistics parseFundAccountStatistics(const Json& object);

// An account of a fund. `bank` is looked up on first use (BankRepository::findCachedBank) and kept once
// found.
struct FundAccount {
    qint64 id = 0;
    qint64 fundID = 0;
    QString title;
    std::optional<qint64> bankID;
    std::optional<QString> bankAccountNumber;
    std::optional<QString> bankCardNumber;
    std::optional<QString> bankSheba;
    AuditFields audit; // the names only in FundAccountDetails
    std::optional<FundAccountStatistics> statistics;
    std::optional<Bank> bank;
    bool selected = true; // among the accounts checked in the account list

    // Copied and moved as a plain record: the virtual destructor alone would leave it without its moves.
    FundAccount() = default;
    FundAccount(const FundAccount&) = default;
    FundAccount(FundAccount&&) = default;
    FundAccount& operator=(const FundAccount&) = default;
    FundAccount& operator=(FundAccount&&) = default;
    virtual ~FundAccount() = default;
    // Equal to any account (details included) with the same id; with id 0 only to itself.
    friend bool operator==(const FundAccount& a, const FundAccount& b) {
        return (a.id == 0 || b.id == 0) ? &a == &b : a.id == b.id;
    }
};

// One account as its GET returns it: its audit fields name the creator and the updater.
struct FundAccountDetails : FundAccount {};

FundAccount parseFundAccount(const Json& object);
FundAccountDetails parseFundAccountDetails(const Json& object);
// "id" only when not 0, "title", then "bankID", "bankAccountNumber", "bankCardNumber", "bankSheba" when
// present.
Json toJson(const FundAccount& account);

// The statistics reply's accounts: selected by the stored checked ids (every account when none are stored),
// sorted by id.
QList<FundAccount> parseFundAccounts(const Json& array, const std::optional<QStringList>& checkedIds);

// The nineteen totals summed over the selected accounts. A total beyond the 64-bit range is a reply of the
// wrong shape: ParseError.
FundAccountStatistics sumFundAccountStatistics(const QList<FundAccount>& accounts);

} // namespace pelvora
