/*
 * Fills in the entry that puts the installments list into the shell; access, page and export are
 * given as addresses, so making the entry reads no permission and builds no page.
 */
#include "features/loans/installments/installment_section.h"

#include "features/lists/list_export_entry.h"
#include "features/loans/installments/installment_list_screen.h"
#include "features/loans/installments/installment_texts.h"

namespace pelvora {

SectionEntry installmentSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::installments;
    entry.title = installment_texts::installments;
    entry.icon = Icon::receipt;
    entry.access = &FundPermissions::loans;
    entry.build = &listPage<InstallmentListScreen, InstallmentListUseCases>;
    entry.exportIn = &holdsExport<&ListExporters::installments>;
    return entry;
}

} // namespace pelvora
