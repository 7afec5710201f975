#pragma once

#include "api/settings/settings_use_cases.h"
#include "features/ledger/transfers/transfer_search_body.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

// `TransferSearchDialog`: the source accounts and, under a row of arrows, the destination accounts as chips;
// the id and tracking code, the date and amount ranges. "جست‌وجو" (or Enter in a text field) closes
// with the filter of the fields, "پاک‌کردن" with the empty filter, "انصراف" with nothing.
class TransferSearchDialog : public SearchDialog<TransferFilter, TransferSearchInput> {
    Q_OBJECT
public:
    TransferSearchDialog(const GetCurrencyUseCase& currency, AccountChipsUseCases accounts, qint64 fundId,
                         const TransferFilter& filter, QWidget* parent = nullptr);

    AccountFilterChips* fromChips() const { return fromChips_; }
    AccountFilterChips* toChips() const { return toChips_; }
    JalaliDateField* dateFrom() const { return dates_.from; }
    JalaliDateField* dateTo() const { return dates_.to; }

private:
    std::variant<TransferFilter, QString> builtFilter(const TransferSearchInput& input) const override {
        return buildTransferFilter(input);
    }
    TransferFilter clearedFilter() const override { return {}; }

    AccountFilterChips* fromChips_ = nullptr;
    AccountFilterChips* toChips_ = nullptr;
    SearchPair<JalaliDateField> dates_{};
};

} // namespace pelvora
