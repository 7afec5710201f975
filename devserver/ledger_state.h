// The development server's records of one area: deposits and withdrawals, income and expense, transfers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace pelvora::devserver {

// Who made and last changed a ledger record (instants as ISO texts).
struct LedgerAudit {
    std::string createdAt;
    std::int64_t createdBy = 0;
    std::optional<std::string> updatedAt;
    std::optional<std::int64_t> updatedBy;
};

// A deposit (amount above 0) or a withdrawal (amount below 0, no months) of one member.
struct DepositRecord {
    std::int64_t id = 0;
    std::int64_t fundId = 0;
    std::int64_t fundAccountId = 0;
    std::int64_t memberId = 0;
    std::int64_t amount = 0;
    std::string paymentDate;                                    // an instant
    std::optional<std::pair<std::string, std::string>> forDate; // first and last month, plain dates
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
    LedgerAudit audit;
};

// Other income (above 0), an expense (below 0) or a loan fee (type "کارمزد وام", with its loan).
struct IncomeExpenseRecord {
    std::int64_t id = 0;
    std::int64_t fundId = 0;
    std::int64_t fundAccountId = 0;
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::int64_t amount = 0;
    std::string date;
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
    std::optional<std::int64_t> loanId;     // a loan fee's loan
    std::optional<std::int64_t> borrowerId; // the member who took that loan
    LedgerAudit audit;
};

// An amount moved from one account of the fund to another.
struct TransferRecord {
    std::int64_t id = 0;
    std::int64_t fundId = 0;
    std::int64_t fromAccountId = 0;
    std::int64_t toAccountId = 0;
    std::int64_t amount = 0;
    std::string date;
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
    LedgerAudit audit;
};

struct LedgerState {
    std::map<std::int64_t, DepositRecord> deposits;
    std::map<std::int64_t, IncomeExpenseRecord> incomeExpenses;
    std::map<std::int64_t, TransferRecord> transfers;
};

// The type word of a loan fee.
inline constexpr const char* kLoanFeeType = "کارمزد وام";

} // namespace pelvora::devserver
