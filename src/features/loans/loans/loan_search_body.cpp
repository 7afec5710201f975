/*
 * Translates between a loan filter and the texts of the search dialog. loanSearchFields fills the
 * dialog from the current filter, and applyLoanSearch turns the edited texts into a new filter or,
 * when two criteria conflict, into a message with no filter. The loan type has no field in the
 * dialog, so searching and clearing both carry it over from the current filter.
 */
#include "features/loans/loans/loan_search_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"
#include "model/lists/date_rules.h"

namespace pelvora {

namespace {

QString loanSearchDayText(const std::optional<JalaliDate>& d) {
    return d ? jalaliDateText(d->withoutTime(), false) : QString();
}

QString loanSearchMoneyText(const std::optional<qint64>& v, Currency currency) {
    return v ? formatMoney(currency, *v) : QString();
}

// One bound is enough: an empty minimum with a maximum of 500 gives a range open at the start.
// With neither, no range is returned, so the filter holds no empty criterion.
std::optional<MoneyRange> loanSearchMoneyRange(const QString& from, const QString& to) {
    MoneyRange r{fieldAmountOrNull(from), fieldAmountOrNull(to)};
    if (!r.from && !r.to)
        return std::nullopt;
    return r;
}

// Both bounds are reduced to the bare day here, whereas the lending and settlement dates go
// through daySearchRange.
std::optional<DateRange> loanSearchPlainDayRange(const QString& from, const QString& to) {
    DateRange r{fieldJalaliDateOrNull(from), fieldJalaliDateOrNull(to)};
    if (r.from)
        r.from = r.from->withoutTime();
    if (r.to)
        r.to = r.to->withoutTime();
    if (!r.from && !r.to)
        return std::nullopt;
    return r;
}

} // namespace

LoanSearchFields loanSearchFields(const LoanFilter& filter, Currency currency) {
    LoanSearchFields f;
    if (filter.fundAccounts)
        f.accounts = *filter.fundAccounts;
    if (filter.member) {
        f.member = filter.member->member;
        // Only the presence of a leader is read; without a member filter the group field keeps its
        // default.
        f.group = filter.member->leader.has_value();
    }
    f.id = filter.id ? QString::number(*filter.id) : QString();
    f.trackingCode = filter.trackingCode.value_or(QString());
    if (filter.lendingDate) {
        f.lendingFrom = loanSearchDayText(filter.lendingDate->from);
        f.lendingTo = loanSearchDayText(filter.lendingDate->to);
    }
    if (filter.lastInstallmentDueDate) {
        f.dueFrom = loanSearchDayText(filter.lastInstallmentDueDate->from);
        f.dueTo = loanSearchDayText(filter.lastInstallmentDueDate->to);
    }
    if (filter.lastInstallmentPaymentDate) {
        f.settlementFrom = loanSearchDayText(filter.lastInstallmentPaymentDate->from);
        f.settlementTo = loanSearchDayText(filter.lastInstallmentPaymentDate->to);
    }
    if (filter.amount) {
        f.minAmount = loanSearchMoneyText(filter.amount->from, currency);
        f.maxAmount = loanSearchMoneyText(filter.amount->to, currency);
    }
    if (filter.balance) {
        f.minBalance = loanSearchMoneyText(filter.balance->from, currency);
        f.maxBalance = loanSearchMoneyText(filter.balance->to, currency);
    }
    return f;
}

LoanSearchOutcome applyLoanSearch(const LoanSearchFields& f, const LoanFilter& current, bool managerView) {
    // Settlement and balance are read before the rest because the conflict check needs both; the
    // same values go into the filter below.
    const auto settlement =
        daySearchRange(fieldJalaliDateOrNull(f.settlementFrom), fieldJalaliDateOrNull(f.settlementTo));
    const auto balance = loanSearchMoneyRange(f.minBalance, f.maxBalance);
    // Only a bound of 1 or more conflicts with a settlement date. A balance from 0 to 0 passes,
    // while a minimum of 1 is refused even if the maximum is empty.
    const auto bounded = [](const std::optional<qint64>& v) { return v && *v >= 1; };
    if (settlement && balance && (bounded(balance->from) || bounded(balance->to)))
        return {std::nullopt, QStringLiteral("فیلتر تاریخ تسویه و مانده وام باهم امکان\u200cپذیر نیست!")};
    // Built from nothing, not copied from the current filter, so a criterion whose field the user
    // emptied disappears.
    LoanFilter out;
    out.id = fieldIntOrNull(f.id);
    if (!f.accounts.isEmpty())
        out.fundAccounts = f.accounts;
    if (f.member) {
        LoanMemberFilter member{*f.member, std::nullopt};
        // The group choice makes the chosen member the leader as well. It is ignored outside the
        // manager view, and an unset choice counts as off.
        if (managerView && f.group.value_or(false))
            member.leader = *f.member;
        out.member = member;
    }
    out.type = current.type;
    out.amount = loanSearchMoneyRange(f.minAmount, f.maxAmount);
    out.balance = balance;
    out.lendingDate =
        daySearchRange(fieldJalaliDateOrNull(f.lendingFrom), fieldJalaliDateOrNull(f.lendingTo));
    // Unlike the two other date criteria, the due dates keep plain days as their bounds.
    out.lastInstallmentDueDate = loanSearchPlainDayRange(f.dueFrom, f.dueTo);
    out.lastInstallmentPaymentDate = settlement;
    out.trackingCode = fieldTextOrNull(f.trackingCode);
    return {makeLoanFilter(out), std::nullopt};
}

LoanFilter clearedLoanFilter(const LoanFilter& current) {
    LoanFilter out;
    // The type is the one criterion that survives clearing; the member, accounts, dates and
    // amounts all go.
    out.type = current.type;
    return out;
}

} // namespace pelvora
