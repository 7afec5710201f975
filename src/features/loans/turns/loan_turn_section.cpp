/*
 * Describes the loan-turn section as one entry: how it appears in the menu, which permission
 * governs it and how its page is built.
 */
#include "features/loans/turns/loan_turn_section.h"

#include "features/lists/list_export_entry.h"
#include "features/loans/turns/loan_turn_list_screen.h"
#include "features/loans/turns/loan_turn_texts.h"

namespace pelvora {

SectionEntry loanTurnSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::loanTurns;
    entry.title = loan_turn_texts::listTitle;
    entry.icon = Icon::event;
    entry.access = &FundPermissions::loanTurns;
    // Only the function's address is stored, so no screen is created here.
    entry.build = &listPage<LoanTurnListScreen, LoanTurnListUseCases>;
    entry.exportIn = &holdsExport<&ListExporters::loanTurns>;
    return entry;
}

} // namespace pelvora
