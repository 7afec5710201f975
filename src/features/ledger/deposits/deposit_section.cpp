#include "features/ledger/deposits/deposit_section.h"

#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_export_entry.h"

namespace pelvora {

namespace {

QWidget* buildDepositPage(const SectionPageRequest& request) {
    return new DepositListScreen(DepositListUseCases::fromContainer(), request);
}

} // namespace

SectionEntry depositSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::deposits;
    entry.title = ledger_texts::depositsTitle;
    entry.icon = Icon::payments;
    entry.access = &FundPermissions::deposits;
    entry.build = &buildDepositPage;
    entry.exportIn = &holdsExport<&ListExporters::deposits>;
    return entry;
}

} // namespace pelvora
