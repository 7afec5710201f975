// The development server's records of one area: deposits and withdrawals, income and expense, transfers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "fund_record.h"

namespace pelvora::devserver {

// The type word of a loan fee.
inline constexpr const char* kLoanFeeType = "کارمزد وام";

// A deposit (amount above 0) or a withdrawal (amount below 0, no months) of one member.
struct DepositRecord : FundRecord {
    std::int64_t fundAccountId = 0;
    std::int64_t memberId = 0;
    std::int64_t amount = 0;
    std::string paymentDate;                                    // an instant
    std::optional<std::pair<std::string, std::string>> forDate; // first and last month, plain dates
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
};

// Other income (above 0), an expense (below 0) or a loan fee (type "کارمزد وام", with its loan).
struct IncomeExpenseRecord : FundRecord {
    std::int64_t fundAccountId = 0;
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::int64_t amount = 0;
    std::string date;
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
    std::optional<std::int64_t> loanId;     // a loan fee's loan
    std::optional<std::int64_t> borrowerId; // the member who took that loan
};

// An amount moved from one account of the fund to another.
struct TransferRecord : FundRecord {
    std::int64_t fromAccountId = 0;
    std::int64_t toAccountId = 0;
    std::int64_t amount = 0;
    std::string date;
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
};

// (owner, the list's sort text, id): a record's place in the order of its list among the records of one
// owner (a fund, or in the member index a member).
using LedgerOrderKey = std::tuple<std::int64_t, std::string, std::int64_t>;
// Records in list order, each key with its record.
template <typename Record> using LedgerOrder = std::map<LedgerOrderKey, const Record*>;
// (fund, amount without its sign, id) and (fund, tracking code, id): what a filter finds without a walk.
using LedgerAmountKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
using LedgerCodeKey = std::tuple<std::int64_t, std::string, std::int64_t>;

// The indexes of one kind of record: its list order and the look-ups by amount and tracking code.
template <typename Record> struct LedgerIndex {
    LedgerOrder<Record> order;
    std::set<LedgerAmountKey> byAmount;
    std::set<LedgerCodeKey> byCode;
};

// The records by id, and each list's order and look-ups kept beside them, so that a page seeks to its cursor
// and a filter starts from the rows it can match. Read the maps freely; change records only through put and
// erase, which keep the indexes.
struct LedgerState {
    std::map<std::int64_t, DepositRecord> deposits;
    std::map<std::int64_t, IncomeExpenseRecord> incomeExpenses;
    std::map<std::int64_t, TransferRecord> transfers;
    LedgerIndex<DepositRecord> depositIndex;      // by paymentDate
    LedgerOrder<DepositRecord> depositsByMember;  // (member, paymentDate, id)
    LedgerOrder<DepositRecord> depositsByAccount; // (account, paymentDate, id)
    LedgerOrder<DepositRecord> withdrawalOrder;   // the withdrawals alone, by paymentDate
    // The deposits paying for months, in one order for each (fund, first month), each order with the last
    // months of its rows; depositsByMonth holds them all, (the order's owner number, paymentDate, id).
    struct MonthOrder {
        std::int64_t owner = 0;
        std::multiset<std::string> lastMonths;
    };
    std::map<std::pair<std::int64_t, std::string>, MonthOrder> depositMonths;
    LedgerOrder<DepositRecord> depositsByMonth;
    LedgerIndex<IncomeExpenseRecord> incomeExpenseIndex; // by date
    LedgerIndex<TransferRecord> transferIndex;           // by date

    void put(const DepositRecord& d) { store(deposits, d); }
    void put(const IncomeExpenseRecord& e) { store(incomeExpenses, e); }
    void put(const TransferRecord& t) { store(transfers, t); }
    void eraseDeposit(std::int64_t id) { drop(deposits, id); }
    void eraseIncomeExpense(std::int64_t id) { drop(incomeExpenses, id); }
    void eraseTransfer(std::int64_t id) { drop(transfers, id); }

private:
    template <typename Record> void store(std::map<std::int64_t, Record>& records, const Record& record) {
        auto [it, added] = records.try_emplace(record.id, record);
        if (!added) {
            index(it->second, false);
            it->second = record;
        }
        index(it->second, true);
    }
    template <typename Record> void drop(std::map<std::int64_t, Record>& records, std::int64_t id) {
        const auto it = records.find(id);
        if (it == records.end())
            return;
        index(it->second, false);
        records.erase(it);
    }

    template <typename Record>
    static void common(LedgerIndex<Record>& index, const Record& r, const std::string& sortText,
                       std::int64_t amount, bool add) {
        const LedgerOrderKey key{r.fundId, sortText, r.id};
        const LedgerAmountKey byAmount{r.fundId, amount < 0 ? -amount : amount, r.id};
        if (add) {
            index.order.emplace(key, &r);
            index.byAmount.insert(byAmount);
        } else {
            index.order.erase(key);
            index.byAmount.erase(byAmount);
        }
        if (r.trackingCode) {
            const LedgerCodeKey byCode{r.fundId, *r.trackingCode, r.id};
            if (add)
                index.byCode.insert(byCode);
            else
                index.byCode.erase(byCode);
        }
    }
    void index(const DepositRecord& d, bool add) {
        common(depositIndex, d, d.paymentDate, d.amount, add);
        const LedgerOrderKey byMember{d.memberId, d.paymentDate, d.id};
        const LedgerOrderKey byAccount{d.fundAccountId, d.paymentDate, d.id};
        const LedgerOrderKey withdrawal{d.fundId, d.paymentDate, d.id};
        if (add) {
            depositsByMember.emplace(byMember, &d);
            depositsByAccount.emplace(byAccount, &d);
            if (d.amount < 0)
                withdrawalOrder.emplace(withdrawal, &d);
        } else {
            depositsByMember.erase(byMember);
            depositsByAccount.erase(byAccount);
            withdrawalOrder.erase(withdrawal);
        }
        if (d.forDate) {
            MonthOrder& months = depositMonths[{d.fundId, d.forDate->first}];
            if (months.owner == 0)
                months.owner = static_cast<std::int64_t>(depositMonths.size());
            const LedgerOrderKey byMonth{months.owner, d.paymentDate, d.id};
            if (add) {
                months.lastMonths.insert(d.forDate->second);
                depositsByMonth.emplace(byMonth, &d);
            } else if (const auto last = months.lastMonths.find(d.forDate->second);
                       last != months.lastMonths.end()) {
                months.lastMonths.erase(last);
                depositsByMonth.erase(byMonth);
            }
        }
    }
    void index(const IncomeExpenseRecord& e, bool add) {
        common(incomeExpenseIndex, e, e.date, e.amount, add);
    }
    void index(const TransferRecord& t, bool add) { common(transferIndex, t, t.date, t.amount, add); }
};

} // namespace pelvora::devserver
