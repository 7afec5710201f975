// The rows of every list built from fuzzed records, as the screens build them: wide and narrow, in rials
// and tomans, for each access level, with their delete texts and the inbox cards. Nothing but a refusal of
// the reply's shape may end a reading.

#include "fuzz_input.h"
#include "screen_records.h"

#include "features/ledger/deposits/deposit_list_rows.h"
#include "features/ledger/income_expense/income_expense_list_rows.h"
#include "features/ledger/transfers/transfer_list_rows.h"
#include "features/loans/installments/installment_list_rows.h"
#include "features/loans/loans/loan_list_rows.h"
#include "features/loans/turns/loan_turn_list_rows.h"
#include "features/members/lists/member_list_rows.h"
#include "features/notifications/inbox/inbox_rules.h"
#include "features/notifications/list/notification_list_rows.h"
#include "features/requests/list/request_list_rows.h"

#include <QDateTime>

namespace {

// Decodes the input once into typed records, then builds list rows from them under combinations of
// currency, access level and width. Each row goes through showRow, so its cell texts are produced
// as well as its content, and the result is thrown away. No output is compared with an expected
// one. No call here is wrapped in fuzz::tolerate, so an exception from a row builder leaves the
// target and counts as a fault.
void showRow(const pelvora::ListRowContent& row) {
    (void)row.cellTexts();
}

} // namespace

PELVORA_FUZZ_TARGET(list_rows) {
    using namespace pelvora;
    const fuzz::ScreenRecords r = fuzz::screenRecordsOf(fuzz::bytesOf(data, size));
    // Two currencies, three access levels and two widths make 12 passes over the same records. A
    // builder that takes fewer settings repeats its work: transfers ignore access, so 12 rows come
    // from 4 distinct calls.
    for (const Currency currency : {Currency::rial, Currency::toman})
        for (const AccessLevel access : {AccessLevel::none, AccessLevel::read, AccessLevel::readWrite})
            for (const bool wide : {false, true}) {
                for (const DepositListItem& row : r.deposits)
                    showRow(depositRowContent(row, wide, {currency, access}));
                for (const IncomeExpenseListItem& row : r.incomeExpenses)
                    showRow(incomeExpenseRowContent(row, wide, {currency}));
                for (const TransferListItem& row : r.transfers)
                    showRow(transferRowContent(row, wide, currency));
                for (const LoanListItem& row : r.loans)
                    showRow(loanRowContent(row, wide, {currency, access}));
                for (const InstallmentListItem& row : r.installments)
                    showRow(installmentRowContent(row, wide, {currency, access}));
                for (const LoanTurnListItem& row : r.turns)
                    showRow(loanTurnRowContent(row, wide, currency, access));
                for (const FundRequestItem& row : r.requests)
                    for (const bool managerView : {false, true}) {
                        RequestRowOptions options;
                        options.currency = currency;
                        options.managerView = managerView;
                        // The permissions depend only on access being readWrite, so none and read
                        // give the same ones. The fixed time keeps a saved input repeatable, where
                        // the current clock could change the outcome between runs.
                        options.rights = requestRowRights(
                            row, makeFundPermissions(access == AccessLevel::readWrite), qint64(2),
                            !managerView, QDateTime::fromSecsSinceEpoch(1714380000, Qt::UTC));
                        showRow(requestRowContent(row, wide, options));
                    }
                // Entries are dereferenced without a test, so the list must hold no nulls.
                for (const auto& row : r.notifications)
                    showRow(notificationRowContent(*row, wide, access != AccessLevel::none));
                for (const MemberListItem& row : r.members) {
                    MemberRowOptions options;
                    options.currency = currency;
                    // The enum's numeric value is reused here, so renumbering AccessLevel changes
                    // the numbers tried.
                    options.deferredDeposits = int(access);
                    options.membersVisible = access != AccessLevel::none;
                    showRow(memberRowContent(row, wide, options));
                    showRow(withdrawnMemberRowContent(row, wide, options));
                }
            }
    // These builders take neither currency, width nor access, so one pass covers them.
    for (const DepositListItem& row : r.deposits)
        (void)depositDeleteTexts(row);
    for (const IncomeExpenseListItem& row : r.incomeExpenses)
        (void)incomeExpenseDeleteTexts(row);
    for (const auto& item : r.inbox)
        showRow(inboxRowContent(*item));
    return 0;
}
