#pragma once

#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/loans/loan_filter.h"
#include "model/members/member_brief.h"

#include <QList>
#include <QString>

#include <optional>

// The pure half of the loan search dialog: its fields filled from the list's filter, and the filter built
// from them (or the refusal of a settlement range together with a balance bound).
namespace pelvora {

struct LoanSearchFields {
    QList<FundAccountRef> accounts;
    std::optional<MemberBrief> member;
    std::optional<bool> group; // none without a member
    QString id, trackingCode;
    QString lendingFrom, lendingTo;                       // days
    QString dueFrom, dueTo;                               // the loan's due date
    QString settlementFrom, settlementTo;                 // days
    QString minAmount, maxAmount, minBalance, maxBalance; // formatMoney texts
};

// The fields when the dialog opens on `filter`.
LoanSearchFields loanSearchFields(const LoanFilter& filter, Currency currency);

struct LoanSearchOutcome {
    std::optional<LoanFilter> filter; // the dialog closes with it
    std::optional<QString> error;     // shown as an error message; the dialog stays
};
// "جست‌وجو": lending and settlement ranges from 00:00:00 to 23:59:59, the due range as plain days; a
// settlement date with a balance bound of 1 or more is refused; the member's group only in the manager view;
// the type set of `current` kept. Throws FormatError or std::out_of_range for a text that cannot be read.
LoanSearchOutcome applyLoanSearch(const LoanSearchFields& fields, const LoanFilter& current,
                                  bool managerView);
// "پاک‌کردن": a new filter with only the current type set.
LoanFilter clearedLoanFilter(const LoanFilter& current);

} // namespace pelvora
