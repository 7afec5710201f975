// The figures of a fund computed from its ledger and loans: each member's deposits and loans, each account's
// totals. Computed once per fund and day, and again after a write to the fund.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json_util.h"

namespace pelvora::devserver {

class ServerState;

// The loans of one type (ordinary or emergency) of a member.
struct LoanKindFigures {
    std::int64_t count = 0;        // loans received
    std::int64_t amount = 0;       // their total
    std::int64_t balance = 0;      // still owed
    std::int64_t contribution = 0; // their fees
    std::int64_t arrears = 0;      // unpaid installments due before today
    std::int64_t deferredInstallmentCount = 0;
    Json json() const;
};

struct MemberFigures {
    std::int64_t deposit = 0;    // deposits paid in
    std::int64_t withdrawal = 0; // withdrawals, as a positive amount
    std::optional<std::string> lastDepositForDateTo;
    std::vector<std::int64_t> lastDeposits, lastWithdrawals; // the three latest ids of each, newest last
    LoanKindFigures ordinary;
    LoanKindFigures emergency;
    std::int64_t depositBalance() const { return deposit - withdrawal; }
    std::int64_t loanBalance() const { return ordinary.balance + emergency.balance; }
    std::int64_t deferredInstallmentCount() const {
        return ordinary.deferredInstallmentCount + emergency.deferredInstallmentCount;
    }
};

// The totals of one account since it was opened (loans by the account they were paid from, repayments by
// the account their installments are paid into).
struct AccountFigures {
    std::int64_t deposit = 0, withdrawal = 0, contribution = 0, otherIncome = 0, expense = 0;
    std::int64_t transferFrom = 0, transferTo = 0;
    std::int64_t ordinaryLoan = 0, ordinaryLoanCount = 0, ordinaryLoanTo = 0, ordinaryLoanBalance = 0,
                 ordinaryLoanBalanceCount = 0, ordinaryLoanArrears = 0;
    std::int64_t emergencyLoan = 0, emergencyLoanCount = 0, emergencyLoanTo = 0, emergencyLoanBalance = 0,
                 emergencyLoanBalanceCount = 0, emergencyLoanArrears = 0;
    Json json() const;
};

struct FundFigures {
    std::map<std::int64_t, MemberFigures> members;   // every member with a record
    std::map<std::int64_t, AccountFigures> accounts; // every account with a record

    const MemberFigures& member(std::int64_t id) const;
    const AccountFigures& account(std::int64_t id) const;
};

// The cache of the figures of each fund.
class FigureBook {
public:
    // The fund's figures as of today; computed when missing, stale, or of another day.
    const FundFigures& of(const ServerState& state, std::int64_t fundId) const;
    // Drops the fund's figures (0: every fund's) after a write.
    void invalidate(std::int64_t fundId);

private:
    struct Entry {
        std::string day;
        FundFigures figures;
    };
    mutable std::map<std::int64_t, Entry> cache_;
};

// The fund named by a path "/v1/fund/<id>/…", 0 for any other path.
std::int64_t fundOfPath(const std::string& path);

} // namespace pelvora::devserver
