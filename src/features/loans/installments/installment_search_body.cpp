/*
 * Converts between the list's filter and the texts of the search form, in both directions. Opening
 * the dialog goes from filter to fields; searching builds a fresh filter from the fields. The paid
 * set has no field, so it is taken over from the current filter both when searching and when
 * clearing.
 */
#include "features/loans/installments/installment_search_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"
#include "model/lists/date_rules.h"

namespace pelvora {

namespace {

QString installmentSearchDayText(const std::optional<JalaliDate>& d) {
    return d ? jalaliDateText(d->withoutTime(), false) : QString();
}

QString installmentSearchMoneyText(const std::optional<qint64>& v, Currency currency) {
    return v ? formatMoney(currency, *v) : QString();
}

std::optional<JalaliDate> installmentSearchPlainDay(const QString& text) {
    const auto d = fieldJalaliDateOrNull(text);
    return d ? std::optional(d->withoutTime()) : std::nullopt;
}

} // namespace

// A condition that is absent becomes an empty text, and an open end of a range leaves just its own
// field empty.
InstallmentSearchFields installmentSearchFields(const InstallmentFilter& filter, Currency currency) {
    InstallmentSearchFields f;
    if (filter.loan) {
        if (filter.loan->installmentsFundAccounts)
            f.accounts = *filter.loan->installmentsFundAccounts;
        if (filter.loan->member) {
            f.member = filter.loan->member->member;
            f.group = filter.loan->member->leader.has_value();
        }
    }
    f.loanId = filter.loanID ? QString::number(*filter.loanID) : QString();
    f.installmentId = filter.id ? QString::number(*filter.id) : QString();
    f.trackingCode = filter.trackingCode.value_or(QString());
    if (filter.dueDate) {
        f.dueFrom = installmentSearchDayText(filter.dueDate->from);
        f.dueTo = installmentSearchDayText(filter.dueDate->to);
    }
    if (filter.paymentDate) {
        f.paymentFrom = installmentSearchDayText(filter.paymentDate->from);
        f.paymentTo = installmentSearchDayText(filter.paymentDate->to);
    }
    if (filter.amount) {
        f.minAmount = installmentSearchMoneyText(filter.amount->from, currency);
        f.maxAmount = installmentSearchMoneyText(filter.amount->to, currency);
    }
    return f;
}

InstallmentFilter applyInstallmentSearch(const InstallmentSearchFields& f, const InstallmentFilter& current,
                                         bool loansReadable) {
    // Starts from nothing instead of a copy of current, so that emptying a field really drops its
    // condition.
    InstallmentFilter out;
    out.id = fieldIntOrNull(f.installmentId);
    out.loanID = fieldIntOrNull(f.loanId);
    if (f.member || !f.accounts.isEmpty()) {
        InstallmentLoanFilter loan;
        if (!f.accounts.isEmpty())
            loan.installmentsFundAccounts = f.accounts;
        if (f.member) {
            InstallmentMemberFilter member{*f.member, std::nullopt};
            // A group search names the chosen member as leader too; that leader is what switches
            // the group on again when the dialog is next filled. Without loan access the flag is
            // ignored.
            if (f.group && loansReadable)
                member.leader = *f.member;
            loan.member = member;
        }
        out.loan = loan;
    }
    const auto minAmount = fieldAmountOrNull(f.minAmount), maxAmount = fieldAmountOrNull(f.maxAmount);
    // One end is enough: a minimum of 1000 with no maximum gives a range open at the top.
    if (minAmount || maxAmount)
        out.amount = MoneyRange{minAmount, maxAmount};
    const auto dueFrom = installmentSearchPlainDay(f.dueFrom), dueTo = installmentSearchPlainDay(f.dueTo);
    if (dueFrom || dueTo)
        out.dueDate = DateRange{dueFrom, dueTo};
    // Unlike the due range, this needs times of day: the list screen records payments at 12:00,
    // which a range ending at 00:00 of the same day would miss.
    out.paymentDate =
        daySearchRange(fieldJalaliDateOrNull(f.paymentFrom), fieldJalaliDateOrNull(f.paymentTo));
    out.paid = current.paid;
    out.trackingCode = fieldTextOrNull(f.trackingCode);
    return makeInstallmentFilter(out);
}

// Switching between paid and unpaid belongs to the list's chips, so clearing the form must not
// reset them.
InstallmentFilter clearedInstallmentFilter(const InstallmentFilter& current) {
    InstallmentFilter out;
    out.paid = current.paid;
    return out;
}

} // namespace pelvora
