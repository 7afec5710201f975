/*
 * Describes the transfers section to the shell: its menu entry, the permission that governs it,
 * and how its page and export are reached.
 */
#include "features/ledger/transfers/transfer_section.h"

#include "features/ledger/ledger_texts.h"
#include "features/ledger/transfers/transfer_list_screen.h"
#include "features/lists/list_export_entry.h"

namespace pelvora {

SectionEntry transferSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::transfers;
    entry.title = ledger_texts::transfersTitle;
    entry.icon = Icon::compareArrows;
    // A pointer to the permission member, not a value, so it can be read from whichever
    // permissions apply.
    entry.access = &FundPermissions::transfers;
    entry.hiddenWithoutAccess = true;
    entry.build = &listPage<TransferListScreen, TransferListUseCases>;
    entry.exportIn = &holdsExport<&ListExporters::transfers>;
    return entry;
}

} // namespace pelvora
