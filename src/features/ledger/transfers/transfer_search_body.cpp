/*
 * Converts between the transfer filter and the texts and account choices of the search dialog. One
 * function spreads a filter over the input so the dialog opens with the search in force; the other
 * reads the input back and gives either a filter or the message to show.
 */
#include "features/ledger/transfers/transfer_search_body.h"

#include "core/l10n/validators.h"
#include "ui_kit/dialogs/search_field_reading.h"

#include <tuple>

namespace pelvora {

TransferSearchInput transferSearchInput(const TransferFilter& f, Currency currency) {
    TransferSearchInput input;
    if (f.fundAccountsFrom)
        input.fromAccounts = *f.fundAccountsFrom;
    if (f.fundAccountsTo)
        input.toAccounts = *f.fundAccountsTo;
    if (f.id)
        input.id = QString::number(*f.id);
    // An absent code becomes an empty text, which buildTransferFilter treats as unset again.
    input.trackingCode = f.trackingCode.value_or(QString());
    std::tie(input.dateFrom, input.dateTo) = searchDateTexts(f.date);
    std::tie(input.minAmount, input.maxAmount) = searchAmountTexts(f.amount, currency);
    return input;
}

std::variant<TransferFilter, QString> buildTransferFilter(const TransferSearchInput& input) {
    return buildSearchFilter<TransferFilter>([&] {
        TransferFilter filter;
        const auto from = searchDayAt(input.dateFrom, {0, 0, 0});
        // Ending at the last second keeps the whole final day: the same day in both fields covers
        // 00:00:00 to 23:59:59.
        const auto to = searchDayAt(input.dateTo, {23, 59, 59});
        const auto least = searchAmount(input.minAmount);
        const auto greatest = searchAmount(input.maxAmount);
        filter.id = searchId(input.id);
        // An empty choice leaves the field unset, so no empty list enters the filter.
        if (!input.fromAccounts.isEmpty())
            filter.fundAccountsFrom = input.fromAccounts;
        if (!input.toAccounts.isEmpty())
            filter.fundAccountsTo = input.toAccounts;
        filter.date = searchRange(from, to);
        filter.amount = searchRange(least, greatest);
        filter.trackingCode = fieldTextOrNull(input.trackingCode);
        return filter;
    });
}

} // namespace pelvora
