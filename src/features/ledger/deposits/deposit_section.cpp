/*
 * Fills the one record that ties the deposits menu item to its texts, permission, page builder and
 * export check, handing the last three over as pointers for later use.
 */
#include "features/ledger/deposits/deposit_section.h"

#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_export_entry.h"

namespace pelvora {

SectionEntry depositSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::deposits;
    entry.title = ledger_texts::depositsTitle;
    entry.icon = Icon::payments;
    entry.access = &FundPermissions::deposits;
    entry.build = &listPage<DepositListScreen, DepositListUseCases>;
    entry.exportIn = &holdsExport<&ListExporters::deposits>;
    return entry;
}

} // namespace pelvora
