#include "features/loans/installments/installment_section.h"

#include "features/lists/list_export_entry.h"
#include "features/loans/installments/installment_list_screen.h"
#include "features/loans/installments/installment_texts.h"

namespace pelvora {

namespace {

QWidget* buildInstallmentPage(const SectionPageRequest& request) {
    return new InstallmentListScreen(InstallmentListUseCases::fromContainer(), request);
}

} // namespace

SectionEntry installmentSection() {
    SectionEntry entry;
    entry.item = DrawerMenuItem::installments;
    entry.title = installment_texts::installments;
    entry.icon = Icon::receipt;
    entry.access = &FundPermissions::loans;
    entry.build = &buildInstallmentPage;
    entry.exportIn = &holdsExport<&ListExporters::installments>;
    return entry;
}

} // namespace pelvora
