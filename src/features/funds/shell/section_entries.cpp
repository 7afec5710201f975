/*
 * Holds the fund's section table and the lookups over it. The list is built once, on the first
 * call, from the functions that each section defines beside its screen; findSectionEntry searches
 * it by item, and buildSectionPage uses that search to construct a page.
 */
#include "features/funds/shell/section_entries.h"

#include "features/funds/dashboard/dashboard_section.h"
#include "features/ledger/deposits/deposit_section.h"
#include "features/ledger/income_expense/income_expense_section.h"
#include "features/ledger/transfers/transfer_section.h"
#include "features/loans/installments/installment_section.h"
#include "features/loans/loans/loan_section.h"
#include "features/loans/turns/loan_turn_section.h"
#include "features/members/lists/member_section.h"
#include "features/members/lists/withdrawn_member_section.h"
#include "features/notifications/list/fund_notification_section.h"
#include "features/requests/list/fund_request_section.h"

namespace pelvora {

const QList<SectionEntry>& sectionEntries() {
    static const QList<SectionEntry> entries{
        fundNotificationSection(), fundRequestSection(), dashboardSection(),       memberSection(),
        depositSection(),          loanSection(),        installmentSection(),     loanTurnSection(),
        incomeExpenseSection(),    transferSection(),    withdrawnMemberSection(),
    };
    return entries;
}

// The result points into the static list, which is not changed after it is built, so callers may
// keep it.
const SectionEntry* findSectionEntry(DrawerMenuItem item) {
    for (const SectionEntry& entry : sectionEntries())
        if (entry.item == item)
            return &entry;
    return nullptr;
}

// Null comes back both for a section without an entry and for an entry whose build function is
// empty.
QWidget* buildSectionPage(const SectionPageRequest& request) {
    const SectionEntry* entry = findSectionEntry(request.section);
    return entry && entry->build ? entry->build(request) : nullptr;
}

} // namespace pelvora
