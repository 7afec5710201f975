#pragma once

#include "core/session/fund_permissions.h"
#include "ui_kit/lists/chrome/export_type.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace pelvora {

struct DepositFilter;
struct IncomeExpenseFilter;
struct InstallmentFilter;
struct LoanFilter;
struct MemberFilter;

// The eight lists that export.
enum class ExportList {
    deposit,
    incomeExpense,
    installment,
    loan,
    loanTurn,
    member,
    withdrawnMember,
    transfer
};

// Every column a list knows, in its fixed order.
QStringList fullColumnList(ExportList list);

// How a mode renames the stored choice: the entries found among `from` become `to`, only the first one found
// unless `every`.
struct ColumnRename {
    QStringList from;
    QString to;
    bool every = false;
};

// What a list's filter and the member's access make of an export: the report title, the file slug, the
// columns offered (the full list less the mode's and the access's removals, in the full list's order), the
// column set aside (kept in the stored choice though not offered) and the renaming of the stored choice.
struct ListExportMode {
    ExportList list = ExportList::deposit;
    QString title;
    QString fileSlug;
    QStringList availableColumns;
    std::optional<QString> setAside;
    std::optional<ColumnRename> rename;
};

// One function per list. `permissions` are the signed-in member's in the open fund; the section each list
// reads is its own (deposits; loans for loans and installments; loan turns; members).
ListExportMode depositExportMode(const DepositFilter& filter, const FundPermissions& permissions);
ListExportMode incomeExpenseExportMode(const IncomeExpenseFilter& filter);
ListExportMode installmentExportMode(const InstallmentFilter& filter, const FundPermissions& permissions);
ListExportMode loanExportMode(const LoanFilter& filter, const FundPermissions& permissions);
ListExportMode loanTurnExportMode(const FundPermissions& permissions);
ListExportMode memberExportMode(const MemberFilter& filter, const FundPermissions& permissions);
ListExportMode withdrawnMemberExportMode(const FundPermissions& permissions);
ListExportMode transferExportMode();

// The stored choice brought into a mode: renamed in place, and the set-aside column noted when it is there.
struct ModeChoice {
    QStringList chosen;
    std::optional<QString> setAside;
};
ModeChoice bringIntoMode(const QStringList& stored, const ListExportMode& mode);

// The ticked titles the chooser opens with: each entry of `chosen` that `available` holds, once, in the order
// of `available`.
QStringList sortChosenColumns(const QStringList& chosen, const QStringList& available);

// What is stored after the chooser: its result, then the noted set-aside column.
QStringList choiceToStore(const QStringList& result, const ModeChoice& brought);

} // namespace pelvora
