#include "features/ledger/deposits/deposit_search_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"
#include "features/ledger/ledger_texts.h"

#include <exception>

namespace pelvora {

namespace {

// A reader's failure on a typed text becomes the message shown for that field.
struct Unreadable {
    QString message;
};

template <class T, class Read>
std::optional<T> readField(const QString& text, const QString& message, Read read) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return read(text);
    } catch (const std::exception&) {
        throw Unreadable{message};
    }
}

std::optional<JalaliDate> dayAt(const QString& text, ClockTime time) {
    auto date = readField<JalaliDate>(text, QStringLiteral("تاریخ واردشده نامعتبر است."),
                                      [](const QString& t) { return fieldJalaliDate(t); });
    if (date)
        return date->withTime(time);
    return std::nullopt;
}

std::optional<JalaliDate> monthOn(const QString& text, int day) {
    return readField<JalaliDate>(text, QStringLiteral("ماه واردشده نامعتبر است."),
                                 [day](const QString& t) { return parseMonthText(t.trimmed(), day); });
}

std::optional<qint64> amountOf(const QString& text) {
    return readField<qint64>(text, QStringLiteral("مبلغ واردشده نامعتبر است."),
                             [](const QString& t) { return parseMoneyText(t); });
}

template <class T> std::optional<ListRange<T>> rangeOf(std::optional<T> from, std::optional<T> to) {
    if (!from && !to)
        return std::nullopt;
    return ListRange<T>{std::move(from), std::move(to)};
}

} // namespace

DepositSearchInput depositSearchInput(const DepositFilter& f, Currency currency) {
    DepositSearchInput input;
    if (f.fundAccounts)
        input.accounts = *f.fundAccounts;
    if (f.member) {
        input.members = {f.member->member};
        input.group = f.member->leader.has_value();
    }
    if (f.id)
        input.id = QString::number(*f.id);
    input.trackingCode = f.trackingCode.value_or(QString());
    if (f.paymentDate) {
        if (f.paymentDate->from)
            input.paymentDateFrom = jalaliDateText(*f.paymentDate->from, false);
        if (f.paymentDate->to)
            input.paymentDateTo = jalaliDateText(*f.paymentDate->to, false);
    }
    if (f.forDate) {
        if (f.forDate->from)
            input.forDateFrom = monthText(*f.forDate->from);
        if (f.forDate->to)
            input.forDateTo = monthText(*f.forDate->to);
    }
    if (f.amount) {
        if (f.amount->from)
            input.minAmount = formatMoney(currency, *f.amount->from);
        if (f.amount->to)
            input.maxAmount = formatMoney(currency, *f.amount->to);
    }
    return input;
}

std::variant<DepositFilter, QString> buildDepositFilter(const DepositSearchInput& input,
                                                        const DepositFilter& current, bool managerView) {
    DepositFilter filter = clearedDepositFilter(current);
    try {
        const auto paidFrom = dayAt(input.paymentDateFrom, {0, 0, 0});
        const auto paidTo = dayAt(input.paymentDateTo, {23, 59, 59});
        const auto monthFrom = monthOn(input.forDateFrom, 1);
        const auto monthTo = monthOn(input.forDateTo, 31);
        if (monthFrom && monthTo && *monthTo < *monthFrom)
            return ledger_texts::badMonthRange;
        const auto least = amountOf(input.minAmount);
        const auto greatest = amountOf(input.maxAmount);
        filter.id = readField<qint64>(input.id, QStringLiteral("شناسه واردشده نامعتبر است."),
                                      [](const QString& t) { return fieldInt(t); });
        if (!input.accounts.isEmpty())
            filter.fundAccounts = input.accounts;
        if (!input.members.isEmpty()) {
            DepositMemberFilter member{input.members.first(), std::nullopt};
            if (managerView && input.group)
                member.leader = input.members.first();
            filter.member = std::move(member);
        }
        filter.paymentDate = rangeOf(paidFrom, paidTo);
        filter.forDate = rangeOf(monthFrom, monthTo);
        filter.amount = rangeOf(least, greatest);
        filter.trackingCode = fieldTextOrNull(input.trackingCode);
    } catch (const Unreadable& bad) {
        return bad.message;
    }
    return filter;
}

DepositFilter clearedDepositFilter(const DepositFilter& current) {
    DepositFilter filter;
    filter.includeDeposits = current.includeDeposits;
    filter.includeWithdrawals = current.includeWithdrawals;
    return filter;
}

} // namespace pelvora
