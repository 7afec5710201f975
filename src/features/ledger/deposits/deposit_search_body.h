#pragma once

#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "model/ledger/deposit_filter.h"
#include "model/members/member_brief.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace pelvora {

// What the deposit search dialog holds: the chosen accounts and members, the group box, and the texts of
// its fields as typed (dates as "yyyy/mm/dd", months as "month-name year", amounts as formatted money).
struct DepositSearchInput {
    QList<FundAccountRef> accounts;
    QList<MemberBrief> members;
    bool group = false;
    QString id;
    QString trackingCode;
    QString paymentDateFrom;
    QString paymentDateTo;
    QString forDateFrom;
    QString forDateTo;
    QString minAmount;
    QString maxAmount;
};

// The dialog's fields filled from a filter (the inverse of buildDepositFilter).
DepositSearchInput depositSearchInput(const DepositFilter& filter, Currency currency);

// The filter of "جست‌وجو": the payment dates from 00:00:00 of the first day to 23:59:59 of the last,
// the months from day 1 to day 31, the group only in the manager view, the chip flags of `current` kept. A
// text that cannot be read, or months in the wrong order, give the message to show instead (the dialog
// stays).
std::variant<DepositFilter, QString> buildDepositFilter(const DepositSearchInput& input,
                                                        const DepositFilter& current, bool managerView);

// The filter of "پاک‌کردن": every criterion empty, the chip flags kept.
DepositFilter clearedDepositFilter(const DepositFilter& current);

} // namespace pelvora
