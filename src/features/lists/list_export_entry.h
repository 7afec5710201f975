#pragma once

#include "features/lists/list_export_job.h"
#include "model/ledger/deposit.h"
#include "model/ledger/deposit_filter.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/income_expense_filter.h"
#include "model/ledger/transfer.h"
#include "model/ledger/transfer_filter.h"
#include "model/loans/installment.h"
#include "model/loans/installment_filter.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"
#include "model/loans/loan_turn.h"
#include "model/loans/loan_turn_filter.h"
#include "model/members/member.h"
#include "model/members/member_filter.h"

#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The export of each list (see list_export_job.h).
struct ListExporters {
    ListExportCall<MemberListItem, MemberFilter> members;
    ListExportCall<MemberListItem, MemberFilter> withdrawnMembers;
    ListExportCall<DepositListItem, DepositFilter> deposits;
    ListExportCall<IncomeExpenseListItem, IncomeExpenseFilter> incomeExpenses;
    ListExportCall<TransferListItem, TransferFilter> transfers;
    ListExportCall<LoanListItem, LoanFilter> loans;
    ListExportCall<InstallmentListItem, InstallmentFilter> installments;
    ListExportCall<LoanTurnListItem, LoanTurnFilter> loanTurns;
};

// The call of the registered exporters that `pick` names; none when no exporters are registered.
template <class Row, class Filter>
ListExportCall<Row, Filter> exportCall(const ListExportServices& services,
                                       ListExportCall<Row, Filter> ListExporters::*pick) {
    return services.exporters ? (*services.exporters).*pick : ListExportCall<Row, Filter>{};
}

// Whether the exporters hold the call that `Pick` names (a section entry's exportIn):
//   entry.exportIn = &holdsExport<&ListExporters::deposits>;
template <auto Pick> bool holdsExport(const ListExporters& exporters) {
    return static_cast<bool>(exporters.*Pick);
}

// The exporters and a list's two column use cases as a list's use cases hold them; in a fromContainer():
//   std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
//   … exporters ? listExportServices(exporters, *c.get<GetDepositColumnsUseCase>(),
//                                    *c.get<SetDepositColumnsUseCase>())
//               : ListExportServices{} …
template <class GetColumns, class SetColumns>
ListExportServices listExportServices(std::shared_ptr<ListExporters> exporters, GetColumns getColumns,
                                      SetColumns setColumns) {
    ListExportServices services;
    services.exporters = std::move(exporters);
    services.readColumns = [getColumns] { return getColumns(); };
    services.saveColumns = [setColumns](QStringList titles) { return setColumns(std::move(titles)); };
    return services;
}

} // namespace pelvora
