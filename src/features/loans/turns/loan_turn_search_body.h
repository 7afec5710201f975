#pragma once

#include "model/loans/loan_turn_filter.h"
#include "model/members/member_brief.h"

#include <QString>

#include <optional>

// The pure half of the loan-turn search dialog: its fields from the list's filter, and the filter built from
// them. The date fields hold months ("month-name year").
namespace pelvora {

struct LoanTurnSearchFields {
    std::optional<MemberBrief> member;
    bool group = false;
    QString turnId, loanId;
    QString dateFrom, dateTo; // monthText
};

LoanTurnSearchFields loanTurnSearchFields(const LoanTurnFilter& filter);
// "جست‌وجو": the ids, the member part with a chosen member (its group only when loan-turn access is
// readable), the range from day 1 of the first month to the last day of the last, the status set kept.
// Throws FormatError or std::out_of_range for a text that cannot be read.
LoanTurnFilter applyLoanTurnSearch(const LoanTurnSearchFields& fields, const LoanTurnFilter& current,
                                   bool turnsReadable);
// "پاک‌کردن": a new filter with only the current status set.
LoanTurnFilter clearedLoanTurnFilter(const LoanTurnFilter& current);

} // namespace pelvora
