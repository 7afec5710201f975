/*
 * Converts between the deposit filter and the texts and choices of the search dialog.
 * depositSearchInput fills the fields from a filter, and buildDepositFilter reads them back into a
 * new filter or gives a message to show. Both build on clearedDepositFilter's rule that the kind
 * chips are no search criteria: the search keeps them and has no field for them.
 */
#include "features/ledger/deposits/deposit_search_body.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/validators.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/dialogs/search_field_reading.h"

#include <tuple>

namespace pelvora {

namespace {

// The text names a month without a day, so the caller supplies the day: 1 for the start of a
// range, 31 for its end.
std::optional<JalaliDate> monthOn(const QString& text, int day) {
    return readSearchField<JalaliDate>(text, QStringLiteral("ماه واردشده نامعتبر است."),
                                       [day](const QString& t) { return parseMonthText(t.trimmed(), day); });
}

} // namespace

DepositSearchInput depositSearchInput(const DepositFilter& f, Currency currency) {
    DepositSearchInput input;
    if (f.fundAccounts)
        input.accounts = *f.fundAccounts;
    if (f.member) {
        input.members = {f.member->member};
        // The group box has no value of its own in the filter; a leader being set is what marks a
        // group search.
        input.group = f.member->leader.has_value();
    }
    if (f.id)
        input.id = QString::number(*f.id);
    input.trackingCode = f.trackingCode.value_or(QString());
    std::tie(input.paymentDateFrom, input.paymentDateTo) = searchDateTexts(f.paymentDate);
    if (f.forDate) {
        // The month text drops the day, and buildDepositFilter puts 1 or 31 back. Either end may
        // be missing, which leaves its field empty.
        if (f.forDate->from)
            input.forDateFrom = monthText(*f.forDate->from);
        if (f.forDate->to)
            input.forDateTo = monthText(*f.forDate->to);
    }
    std::tie(input.minAmount, input.maxAmount) = searchAmountTexts(f.amount, currency);
    return input;
}

std::variant<DepositFilter, QString> buildDepositFilter(const DepositSearchInput& input,
                                                        const DepositFilter& current, bool managerView) {
    return buildSearchFilter<DepositFilter>([&]() -> std::variant<DepositFilter, QString> {
        // Starts from an empty filter, not from the current one, so a field the user has emptied
        // really removes its criterion.
        DepositFilter filter = clearedDepositFilter(current);
        const auto paidFrom = searchDayAt(input.paymentDateFrom, {0, 0, 0});
        const auto paidTo = searchDayAt(input.paymentDateTo, {23, 59, 59});
        const auto monthFrom = monthOn(input.forDateFrom, 1);
        const auto monthTo = monthOn(input.forDateTo, 31);
        // Checked only when both ends are given. The same month twice passes, since day 1 is not
        // after day 31.
        if (monthFrom && monthTo && *monthTo < *monthFrom)
            return ledger_texts::badMonthRange;
        const auto least = searchAmount(input.minAmount);
        const auto greatest = searchAmount(input.maxAmount);
        filter.id = searchId(input.id);
        if (!input.accounts.isEmpty())
            filter.fundAccounts = input.accounts;
        if (!input.members.isEmpty()) {
            // The filter holds a single member, so just the first of the list counts.
            DepositMemberFilter member{input.members.first(), std::nullopt};
            // For a group search the chosen member is also its leader. Outside the manager view
            // the box is ignored, even if the input has it set.
            if (managerView && input.group)
                member.leader = input.members.first();
            filter.member = std::move(member);
        }
        filter.paymentDate = searchRange(paidFrom, paidTo);
        filter.forDate = searchRange(monthFrom, monthTo);
        filter.amount = searchRange(least, greatest);
        filter.trackingCode = fieldTextOrNull(input.trackingCode);
        return filter;
    });
}

DepositFilter clearedDepositFilter(const DepositFilter& current) {
    DepositFilter filter;
    filter.includeDeposits = current.includeDeposits;
    filter.includeWithdrawals = current.includeWithdrawals;
    return filter;
}

} // namespace pelvora
