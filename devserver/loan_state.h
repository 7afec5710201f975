// The development server's records of one area: loans, installments, loan turns.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fund_record.h"

namespace pelvora::devserver {

// A loan. Its balance, installment counts and next installment are computed from its installments; its fee
// is an income/expense entry of the loan-fee type in the ledger.
struct Loan : FundRecord {
    std::int64_t fundAccountId = 0;
    std::int64_t installmentsFundAccountId = 0;
    std::int64_t memberId = 0;
    std::string type;
    std::int64_t amount = 0;
    std::optional<std::int64_t> contributionId;
    std::string lendingDate; // ISO instant
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
};

struct Installment : FundRecord {
    std::int64_t loanId = 0;
    std::int64_t amount = 0;
    std::optional<std::string> dueDate;     // plain date
    std::optional<std::string> paymentDate; // ISO instant
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
};

struct LoanTurn : FundRecord {
    std::int64_t memberId = 0;
    std::string status;
    std::optional<std::int64_t> loanId;
    std::string date; // ISO instant
    std::int64_t dateOrder = 0;
    std::optional<std::int64_t> amount;
    std::optional<std::string> description;
};

struct LoanState {
    std::map<std::int64_t, Loan> loans;
    std::map<std::int64_t, Installment> installments; // add and remove through the two functions below
    std::map<std::int64_t, LoanTurn> turns;

    void addInstallment(const Installment& installment) {
        installments[installment.id] = installment;
        ++installmentChanges;
    }
    void removeInstallment(std::int64_t id) {
        installments.erase(id);
        ++installmentChanges;
    }

    // The installment ids of each loan, rebuilt after installments were added or removed.
    const std::map<std::int64_t, std::vector<std::int64_t>>& installmentsByLoan() const {
        if (indexedChanges != installmentChanges) {
            index.clear();
            for (const auto& [id, installment] : installments)
                index[installment.loanId].push_back(id);
            indexedChanges = installmentChanges;
        }
        return index;
    }

private:
    std::uint64_t installmentChanges = 1;
    mutable std::uint64_t indexedChanges = 0;
    mutable std::map<std::int64_t, std::vector<std::int64_t>> index;
};

} // namespace pelvora::devserver
