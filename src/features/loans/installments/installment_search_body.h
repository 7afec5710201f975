#pragma once

#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/loans/installment_filter.h"
#include "model/members/member_brief.h"

#include <QList>
#include <QString>

#include <optional>

// The pure half of the installment search dialog: its fields filled from the list's filter, and the filter
// built from them.
namespace pelvora {

struct InstallmentSearchFields {
    QList<FundAccountRef> accounts;
    std::optional<MemberBrief> member;
    bool group = false; // on only when a member is chosen and the filter's member part has a leader
    QString loanId, installmentId, trackingCode;
    QString dueFrom, dueTo;         // plain days
    QString paymentFrom, paymentTo; // days, shown without their time
    QString minAmount, maxAmount;   // formatMoney texts
};

InstallmentSearchFields installmentSearchFields(const InstallmentFilter& filter, Currency currency);
// "جست‌وجو": the ids, the loan part only with a member or an account (the member's group only when
// loan access is readable), the amount range, the due range as plain days, the payment range from 00:00:00 to
// 23:59:59, the tracking code; the paid set of `current` kept. Throws FormatError or std::out_of_range for
// a text that cannot be read.
InstallmentFilter applyInstallmentSearch(const InstallmentSearchFields& fields,
                                         const InstallmentFilter& current, bool loansReadable);
// "پاک‌کردن": a new filter with only the current paid set.
InstallmentFilter clearedInstallmentFilter(const InstallmentFilter& current);

} // namespace pelvora
