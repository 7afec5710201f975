#include "features/ledger/income_expense/income_expense_search_dialog.h"

#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/typed_length_limit.h"

namespace pelvora {

namespace ltx = ledger_texts;

IncomeExpenseSearchDialog::IncomeExpenseSearchDialog(const GetCurrencyUseCase& currency,
                                                     AccountChipsUseCases accounts, qint64 fundId,
                                                     const IncomeExpenseFilter& filter, QWidget* parent)
    : SearchDialog(ltx::incomeExpenseSearch, filter, incomeExpenseSearchInput(filter, currency()), parent) {
    setObjectName(QStringLiteral("incomeExpenseSearchDialog"));
    useFieldGrid(QStringLiteral("incomeExpenseSearchFields"));
    chips_ = addAccountChips(QStringLiteral("fundAccounts"), std::move(accounts), fundId,
                             &IncomeExpenseSearchInput::accounts);

    title_ = new QLineEdit(fieldsWidget());
    title_->setObjectName(QStringLiteral("title"));
    setTypedLengthLimit(title_, 55);
    attachInputFormatter(title_, std::make_shared<LatinDigitsInputFormatter>());
    bindText(title_, &IncomeExpenseSearchInput::title);
    searchOnEnter(title_);
    addField(new FormField(ltx::title, title_, fieldsWidget()));

    addIdLine(ltx::id, QStringLiteral("incomeExpenseId"), &IncomeExpenseSearchInput::id,
              &IncomeExpenseSearchInput::trackingCode);
    dates_ = addDatePair({QStringLiteral("تاریخ از"), QStringLiteral("dateFrom")},
                         {QStringLiteral("تاریخ تا"), QStringLiteral("dateTo")}, false,
                         &IncomeExpenseSearchInput::dateFrom, &IncomeExpenseSearchInput::dateTo);
    addAmountRange(currency(), &IncomeExpenseSearchInput::minAmount, &IncomeExpenseSearchInput::maxAmount);
}

} // namespace pelvora
