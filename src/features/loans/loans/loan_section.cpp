/*
 * Describes the loans section as plain data: its drawer item, title and icon, the permission field
 * that governs it, and the functions that build its list page and check for its exporter.
 */
#include "features/loans/loans/loan_section.h"

#include "features/lists/list_export_entry.h"
#include "features/loans/loan_texts.h"
#include "features/loans/loans/loan_list_screen.h"

namespace pelvora {

SectionEntry loanSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::loans;
    entry.title = loan_texts::loansTitle;
    entry.icon = Icon::accountBalance;
    entry.access = &FundPermissions::loans;
    entry.build = &listPage<LoanListScreen, LoanListUseCases>;
    entry.exportIn = &holdsExport<&ListExporters::loans>;
    return entry;
}

} // namespace pelvora
