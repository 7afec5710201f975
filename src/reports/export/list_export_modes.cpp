/*
 * Decides what an export offers from the list's filter and the member's access, and translates the
 * stored column choice to and from that offer. Each list's function names the columns to remove,
 * and a shared builder subtracts them from the list's full column order. Some modes also rename
 * stored titles, or set aside a column they do not offer so that the stored choice keeps it. A
 * choice passes through `bringIntoMode`, then `sortChosenColumns` against the offered columns, and
 * after the chooser through `choiceToStore`.
 */
#include "reports/export/list_export_modes.h"

#include "model/ledger/deposit_filter.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/income_expense_filter.h"
#include "model/lists/column_titles.h"
#include "model/loans/installment_filter.h"
#include "model/loans/loan_filter.h"
#include "model/loans/loan_words.h"
#include "model/members/member_filter.h"
#include "model/members/member_filter_text.h"

#include <initializer_list>

namespace pelvora {

namespace {

using namespace columns;

QStringList titles(std::initializer_list<QStringView> views) {
    QStringList list;
    for (QStringView view : views)
        list.append(view.toString());
    return list;
}

// Any level other than these two counts as no read access.
bool canRead(AccessLevel level) {
    return level == AccessLevel::read || level == AccessLevel::readWrite;
}

// Builds a mode by subtraction: `removed` holds titles to leave out, and a title the list does not
// know has no effect. A set-aside column must be in `removed` too, as `setAside` alone does not
// hide it.
ListExportMode mode(ExportList list, QString title, QString slug, const QStringList& removed,
                    std::optional<QStringView> setAside = std::nullopt,
                    std::optional<ColumnRename> rename = std::nullopt) {
    ListExportMode m;
    m.list = list;
    m.title = std::move(title);
    m.fileSlug = std::move(slug);
    // Walking the full list, not the removals, is what gives the offered columns their fixed
    // order.
    for (const QString& column : fullColumnList(list))
        if (!removed.contains(column))
            m.availableColumns.append(column);
    if (setAside)
        m.setAside = setAside->toString();
    m.rename = std::move(rename);
    return m;
}

// For a mode where one of the `from` titles is enough to carry the choice over; later matches stay
// as they are and are dropped later if the mode does not offer them.
ColumnRename renameFirst(std::initializer_list<QStringView> from, QStringView to) {
    return {titles(from), to.toString(), false};
}

// Replaces each match, which can leave `to` in the choice several times; `sortChosenColumns`
// reduces that to one.
ColumnRename renameEvery(std::initializer_list<QStringView> from, QStringView to) {
    return {titles(from), to.toString(), true};
}

// Takes `removed` by value and extends that copy, so a caller can pass a temporary or keep its own
// list.
QStringList withAccess(QStringList removed, bool read, std::initializer_list<QStringView> withoutRead) {
    if (!read)
        removed += titles(withoutRead);
    return removed;
}

} // namespace

// The order written here is the order of the checkboxes and of the chosen columns in both outputs.
// Titles are matched by their text, so a column must carry the same text here, in the removals and
// in the stored choice.
QStringList fullColumnList(ExportList list) {
    switch (list) {
    case ExportList::deposit:
        return titles({amount, depositorWithdrawer, depositor, withdrawer, membershipNumber, date, forMonth,
                       account, id, trackingCode, description});
    case ExportList::incomeExpense:
        return titles({amount, titleBorrower, title, borrower, membershipNumber, date, account, id,
                       trackingCode, description});
    case ExportList::installment:
        return titles({amount, borrower, membershipNumber, installmentDueDate, paymentDate, account, loanId,
                       installmentNumber, installmentId, trackingCode, description});
    case ExportList::loan:
        return titles({loanAmount, type, borrower, membershipNumber, lendingDate, account,
                       loanBalanceSettlementDate, deferredInstallments, paidInstallments,
                       nextInstallmentAmount, nextInstallmentDueDate, loanDueDate, feeAmount, id,
                       trackingCode, description});
    case ExportList::loanTurn:
        return titles({applicant, membershipNumber, turnDate, status, loanId, turnId, amount, description});
    case ExportList::member:
    // Both member lists share one set of columns; their mode functions remove the ones that do not
    // apply.
    case ExportList::withdrawnMember:
        return titles({firstName, lastName, leader, membershipNumber, membershipDate, withdrawalDate, deposit,
                       lastDepositMonth, loanBalance, deferredInstallments, fatherName, birthDate, landline,
                       mobile, address, postalCode, bankAccountNumber, bankCardNumber, bankSheba});
    case ExportList::transfer:
        return titles({amount, fromAccount, toAccount, date, id, trackingCode, description});
    }
    // Reached only by a value outside the enumerators, since the switch handles each of them and
    // has no default.
    return {};
}

ListExportMode depositExportMode(const DepositFilter& filter, const FundPermissions& permissions) {
    // These two columns are withheld without read access to deposits, whichever of the three modes
    // follows.
    const QStringList access = withAccess({}, canRead(permissions.deposits), {account, description});
    const ExportList list = ExportList::deposit;
    // Both flags on and both flags off mean the same: no narrowing. Stored amount, depositor,
    // withdrawer becomes amount, depositorWithdrawer, withdrawer; the last is not offered here, so
    // the chooser opens with the first two ticked.
    if (filter.includeDeposits == filter.includeWithdrawals)
        return mode(list, QStringLiteral("واریزها و برداشت‌های سپرده"),
                    QStringLiteral("variz_bardasht"), access + titles({depositor, withdrawer}), std::nullopt,
                    renameFirst({depositor, withdrawer}, depositorWithdrawer));
    if (filter.includeDeposits)
        return mode(list, QStringLiteral("واریزهای سپرده"), QStringLiteral("variz"),
                    access + titles({depositorWithdrawer, withdrawer}), std::nullopt,
                    renameFirst({depositorWithdrawer, withdrawer}, depositor));
    // `forMonth` is hidden for withdrawals but set aside, so a stored tick for it survives an
    // export in this mode.
    return mode(list, QStringLiteral("برداشت‌های سپرده"), QStringLiteral("bardasht"),
                access + titles({depositorWithdrawer, depositor, forMonth}), forMonth,
                renameEvery({depositorWithdrawer, depositor}, withdrawer));
}

ListExportMode incomeExpenseExportMode(const IncomeExpenseFilter& filter) {
    const bool fees = filter.type.contains(incomeExpenseLoanFeeType);
    const bool incomes = filter.type.contains(incomeExpenseIncomeType);
    const bool expenses = filter.type.contains(incomeExpenseExpenseType);
    const ExportList list = ExportList::incomeExpense;
    // Shared by the modes that mix loan fees with something else: the combined column replaces
    // `title` and `borrower`.
    const QStringList withFees = titles({title, borrower});
    const ColumnRename toTitleBorrower = renameFirst({title, borrower}, titleBorrower);
    // Three equal flags mean no narrowing. Past this point at least one flag is on and at least
    // one is off, which the shorter tests below rely on.
    if (fees == incomes && incomes == expenses) // none or all three
        return mode(list, QStringLiteral("درآمدها و هزینه‌ها"),
                    QStringLiteral("daramad_hazineh"), withFees, std::nullopt, toTitleBorrower);
    if (fees && incomes)
        return mode(list, QStringLiteral("درآمدها"), QStringLiteral("daramad"), withFees, std::nullopt,
                    toTitleBorrower);
    if (fees && expenses)
        return mode(list, QStringLiteral("کارمزدهای وام و هزینه‌ها"),
                    QStringLiteral("karmozd_hazineh"), withFees, std::nullopt, toTitleBorrower);
    // Only fees are left here, as both pairs with fees have returned. The borrower column stands
    // in for the title and the combined one.
    if (fees)
        return mode(list, QStringLiteral("کارمزدهای وام"), QStringLiteral("karmozd"),
                    titles({titleBorrower, title}), std::nullopt,
                    renameFirst({titleBorrower, title}, borrower));
    // From here on fees are off. The borrower columns go, and `membershipNumber` is hidden but set
    // aside to stay in the stored choice.
    const QStringList withoutFees = titles({titleBorrower, borrower, membershipNumber});
    const ColumnRename toTitle = renameEvery({titleBorrower, borrower}, title);
    if (incomes && expenses)
        return mode(list, QStringLiteral("سایر درآمدها و هزینه‌ها"),
                    QStringLiteral("daramad_hazineh"), withoutFees, membershipNumber, toTitle);
    if (incomes)
        return mode(list, QStringLiteral("سایر درآمدها"), QStringLiteral("daramad"), withoutFees,
                    membershipNumber, toTitle);
    // Expenses alone: the earlier tests have ruled out each other combination.
    return mode(list, QStringLiteral("هزینه‌ها"), QStringLiteral("hazineh"), withoutFees,
                membershipNumber, toTitle);
}

ListExportMode installmentExportMode(const InstallmentFilter& filter, const FundPermissions& permissions) {
    // This local hides the column constant `title` within the function.
    QString title = QStringLiteral("اقساط");
    // The title gets a suffix only while the paid filter is active; then a `true` in it selects
    // the paid wording, and its absence the unpaid one.
    if (isInstallmentPaidFilterActive(filter))
        title += filter.paid.contains(true) ? QStringLiteral(" پرداخت شده") : QStringLiteral(" پرداخت نشده");
    return mode(ExportList::installment, title, QStringLiteral("ghest"),
                withAccess({}, canRead(permissions.loans), {account, description}));
}

ListExportMode loanExportMode(const LoanFilter& filter, const FundPermissions& permissions) {
    const QStringList access = withAccess({}, canRead(permissions.loans), {account, description});
    const bool ordinary = filter.type.contains(loanwords::ordinary);
    const bool emergency = filter.type.contains(loanwords::emergency);
    // Both kinds or neither: the title stays general and the type column is offered.
    if (ordinary == emergency)
        return mode(ExportList::loan, QStringLiteral("وام‌ها"), QStringLiteral("vam"), access);
    const QString& kind = ordinary ? loanwords::ordinary : loanwords::emergency;
    // The title already names the kind, so the type column is removed, yet set aside to keep its
    // stored tick.
    return mode(ExportList::loan, QStringLiteral("وام‌های ") + kind,
                ordinary ? QStringLiteral("vam_adi") : QStringLiteral("vam_ezterari"),
                access + titles({type}), type);
}

ListExportMode loanTurnExportMode(const FundPermissions& permissions) {
    return mode(ExportList::loanTurn, QStringLiteral("نوبت‌های وام"), QStringLiteral("nobat_vam"),
                withAccess({}, canRead(permissions.loanTurns), {description}));
}

ListExportMode memberExportMode(const MemberFilter& filter, const FundPermissions& permissions) {
    const bool read = canRead(permissions.members);
    // Without read access the title does not describe the filter but says "my members", and the
    // leader column is dropped. The withdrawal date is removed in either case.
    return mode(ExportList::member, read ? describeMemberGroups(filter) : QStringLiteral("اعضای من"),
                QStringLiteral("aza"), withAccess(titles({withdrawalDate}), read, {leader}));
}

ListExportMode withdrawnMemberExportMode(const FundPermissions& permissions) {
    const bool read = canRead(permissions.members);
    return mode(
        ExportList::withdrawnMember,
        read ? QStringLiteral("اعضای انصرافی") : QStringLiteral("اعضای انصرافی من"),
        QStringLiteral("aza_enserafi"),
        withAccess(titles({deposit, lastDepositMonth, loanBalance, deferredInstallments}), read, {leader}));
}

// Depends on neither filter nor permissions, and with nothing removed it offers all seven columns
// of the list.
ListExportMode transferExportMode() {
    return mode(ExportList::transfer, QStringLiteral("انتقال بین حساب‌ها"),
                QStringLiteral("enteghal_hesab"), {});
}

// Works on a copy, so `stored` is unchanged. The result may still hold titles the mode does not
// offer, the set-aside one included; `sortChosenColumns` filters those out when the dialog is
// built.
ModeChoice bringIntoMode(const QStringList& stored, const ListExportMode& mode) {
    ModeChoice brought{stored, std::nullopt};
    if (mode.rename) {
        for (QString& entry : brought.chosen) {
            if (!mode.rename->from.contains(entry))
                continue;
            // Replaced in place through the reference, so the entry keeps its position and the
            // list its length.
            entry = mode.rename->to;
            if (!mode.rename->every)
                break;
        }
    }
    // Noted only when the stored choice has it, so a column that was never ticked is not added
    // when the choice is stored.
    if (mode.setAside && brought.chosen.contains(*mode.setAside))
        brought.setAside = mode.setAside;
    return brought;
}

QStringList sortChosenColumns(const QStringList& chosen, const QStringList& available) {
    QStringList sorted;
    // Looping over `available` gives the order, drops unknown titles and collapses repeats.
    // Offered A, B, C with chosen C, X, A, C gives A, C.
    for (const QString& column : available)
        if (chosen.contains(column))
            sorted.append(column);
    return sorted;
}

QStringList choiceToStore(const QStringList& result, const ModeChoice& brought) {
    QStringList stored = result;
    // The chooser cannot return this title, because the mode does not offer it, so appending makes
    // no duplicate. Result amount, date with `forMonth` set aside is stored as amount, date,
    // forMonth; a later sort puts it back in list order.
    if (brought.setAside)
        stored.append(*brought.setAside);
    return stored;
}

} // namespace pelvora
