/*
 * Describes the income and expense section as data for the fund home: the permission, the page
 * builder and the export test are handed over as pointers, so nothing is checked or built until
 * the entry is used.
 */
#include "features/ledger/income_expense/income_expense_section.h"

#include "features/ledger/income_expense/income_expense_list_screen.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_export_entry.h"

namespace pelvora {

SectionEntry incomeExpenseSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::incomeExpenses;
    entry.title = ledger_texts::incomeExpensesTitle;
    entry.icon = Icon::swapVert;
    entry.access = &FundPermissions::incomeExpenses;
    entry.hiddenWithoutAccess = true;
    entry.build = &listPage<IncomeExpenseListScreen, IncomeExpenseListUseCases>;
    entry.exportIn = &holdsExport<&ListExporters::incomeExpenses>;
    return entry;
}

} // namespace pelvora
