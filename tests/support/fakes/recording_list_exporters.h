#pragma once

#include "features/lists/list_export_entry.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace pelvora::test {

// The calls of one list's export: what the screen handed over. The row loader can be run by the test.
template <class Row, class Filter> struct RecordedExports {
    struct Call {
        QPointer<QWidget> screen;
        ListExportJob job;
        Filter filter;
        AllRowsLoader<Row> rows;
    };
    QList<Call> calls;

    ListExportCall<Row, Filter> recorder() {
        return [this](QWidget* screen, ListExportJob job, Filter filter, AllRowsLoader<Row> rows) {
            calls.append({screen, std::move(job), std::move(filter), std::move(rows)});
            return finished();
        };
    }

private:
    static QCoro::Task<void> finished() { co_return; }
};

// ListExporters that record every list's calls instead of exporting; it must outlive the screens using it.
class RecordingListExporters {
public:
    RecordedExports<MemberListItem, MemberFilter> members;
    RecordedExports<MemberListItem, MemberFilter> withdrawnMembers;
    RecordedExports<DepositListItem, DepositFilter> deposits;
    RecordedExports<IncomeExpenseListItem, IncomeExpenseFilter> incomeExpenses;
    RecordedExports<TransferListItem, TransferFilter> transfers;
    RecordedExports<LoanListItem, LoanFilter> loans;
    RecordedExports<InstallmentListItem, InstallmentFilter> installments;
    RecordedExports<LoanTurnListItem, LoanTurnFilter> loanTurns;

    std::shared_ptr<ListExporters> exporters() {
        auto e = std::make_shared<ListExporters>();
        e->members = members.recorder();
        e->withdrawnMembers = withdrawnMembers.recorder();
        e->deposits = deposits.recorder();
        e->incomeExpenses = incomeExpenses.recorder();
        e->transfers = transfers.recorder();
        e->loans = loans.recorder();
        e->installments = installments.recorder();
        e->loanTurns = loanTurns.recorder();
        return e;
    }
};

} // namespace pelvora::test
