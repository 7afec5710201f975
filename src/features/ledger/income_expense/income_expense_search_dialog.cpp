/*
 * Assembles the income and expense search dialog from the shared search dialog template. The
 * starting filter is turned into field texts once, each field is then bound to a member of that
 * input, and the search button's filter is built from the input by the callback given here. Fields
 * are added in the order they are to appear.
 */
#include "features/ledger/income_expense/income_expense_search_dialog.h"

#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/typed_length_limit.h"

namespace pelvora {

namespace ltx = ledger_texts;

SearchDialogBase* incomeExpenseSearchDialog(const SearchUseCases& useCases, qint64 fundId,
                                            const IncomeExpenseFilter& filter, QWidget* parent) {
    const Currency currency = useCases.currency();
    // The filter is captured by value because the callback runs when the user searches, long after
    // the reference passed in may have ended.
    auto build = [filter](const IncomeExpenseSearchInput& input) {
        return buildIncomeExpenseFilter(input, filter);
    };
    // The second filter in the braces is ready-made: clearing depends on the starting type set
    // alone, never on what was typed.
    auto* dialog = new SearchDialog<IncomeExpenseFilter, IncomeExpenseSearchInput>(
        QStringLiteral("incomeExpenseSearchDialog"), ltx::incomeExpenseSearch,
        incomeExpenseSearchInput(filter, currency), {build, clearedIncomeExpenseFilter(filter)}, parent);
    dialog->useFieldGrid(QStringLiteral("incomeExpenseSearchFields"));
    dialog->addAccountChips(QStringLiteral("fundAccounts"), useCases.accounts, fundId,
                            &IncomeExpenseSearchInput::accounts);

    auto* title = new QLineEdit(dialog->fieldsWidget());
    title->setObjectName(QStringLiteral("title"));
    setTypedLengthLimit(title, 55);
    attachInputFormatter(title, std::make_shared<LatinDigitsInputFormatter>());
    dialog->bindText(title, &IncomeExpenseSearchInput::title);
    dialog->searchOnEnter(title);
    dialog->addField(new FormField(ltx::title, title, dialog->fieldsWidget()));

    // One call adds two fields, the id and the tracking code, so both members are bound here.
    dialog->addIdLine(ltx::id, QStringLiteral("incomeExpenseId"), &IncomeExpenseSearchInput::id,
                      &IncomeExpenseSearchInput::trackingCode);
    dialog->addDateRange(&IncomeExpenseSearchInput::dateFrom, &IncomeExpenseSearchInput::dateTo);
    dialog->addAmountRange(currency, &IncomeExpenseSearchInput::minAmount,
                           &IncomeExpenseSearchInput::maxAmount);
    return dialog;
}

} // namespace pelvora
