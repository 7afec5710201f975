// The development server's records of one area: deposits and withdrawals, income and expense, transfers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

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

// (fund id, the list's sort text, id): a record's place in the order of its list.
using LedgerOrderKey = std::tuple<std::int64_t, std::string, std::int64_t>;

// The records by id, and each list's order kept beside them, so that a page seeks to its cursor. Read the
// maps freely; change records only through put and erase, which keep the orders.
struct LedgerState {
    std::map<std::int64_t, DepositRecord> deposits;
    std::map<std::int64_t, IncomeExpenseRecord> incomeExpenses;
    std::map<std::int64_t, TransferRecord> transfers;
    std::set<LedgerOrderKey> depositOrder;       // by paymentDate
    std::set<LedgerOrderKey> incomeExpenseOrder; // by date
    std::set<LedgerOrderKey> transferOrder;      // by date

    void put(const DepositRecord& d) { store(deposits, depositOrder, d, d.paymentDate); }
    void put(const IncomeExpenseRecord& e) { store(incomeExpenses, incomeExpenseOrder, e, e.date); }
    void put(const TransferRecord& t) { store(transfers, transferOrder, t, t.date); }
    void eraseDeposit(std::int64_t id) { drop(deposits, depositOrder, id, &DepositRecord::paymentDate); }
    void eraseIncomeExpense(std::int64_t id) {
        drop(incomeExpenses, incomeExpenseOrder, id, &IncomeExpenseRecord::date);
    }
    void eraseTransfer(std::int64_t id) { drop(transfers, transferOrder, id, &TransferRecord::date); }

private:
    template <typename Record>
    static void store(std::map<std::int64_t, Record>& records, std::set<LedgerOrderKey>& order,
                      const Record& record, const std::string& sortText) {
        auto [it, added] = records.try_emplace(record.id, record);
        if (!added) {
            const Record& old = it->second;
            order.erase(LedgerOrderKey{old.fundId, sortTextOf(old), old.id});
            it->second = record;
        }
        order.insert(LedgerOrderKey{record.fundId, sortText, record.id});
    }
    template <typename Record>
    static void drop(std::map<std::int64_t, Record>& records, std::set<LedgerOrderKey>& order,
                     std::int64_t id, std::string Record::*sortText) {
        const auto it = records.find(id);
        if (it == records.end())
            return;
        order.erase(LedgerOrderKey{it->second.fundId, it->second.*sortText, id});
        records.erase(it);
    }
    static const std::string& sortTextOf(const DepositRecord& d) { return d.paymentDate; }
    static const std::string& sortTextOf(const IncomeExpenseRecord& e) { return e.date; }
    static const std::string& sortTextOf(const TransferRecord& t) { return t.date; }
};

// The type word of a loan fee.
inline constexpr const char* kLoanFeeType = "کارمزد وام";

} // namespace pelvora::devserver
