#pragma once

#include "api/lists/list_preferences.h"
#include "model/funds/fund_id.h"
#include "model/lists/list_page.h"
#include "model/loans/installment.h"
#include "model/loans/installment_filter.h"

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

using InstallmentPage = ListPage<InstallmentListItem, InstallmentCursor>;

// The installments of a fund's loans, with the list's stored order and report columns.
class InstallmentRepository : public SortOrderStore<InstallmentList>, public ColumnsStore<InstallmentList> {
public:
    // Stale fallback.
    virtual QCoro::Task<InstallmentPage> fetchInstallmentPage(FundId fundId, InstallmentFilter filter,
                                                              InstallmentCursor cursor) = 0;
    // Stale fallback.
    virtual QCoro::Task<InstallmentStatistics> fetchInstallmentStatistics(FundId fundId,
                                                                          InstallmentFilter filter) = 0;
    // With the installments that follow it. Stale fallback.
    virtual QCoro::Task<InstallmentDetails> fetchInstallment(FundId fundId, qint64 id) = 0;
    // Adds an installment to the loan `installment.loanID`; returns it with the new id.
    [[nodiscard]] virtual QCoro::Task<Installment> createInstallment(FundId fundId, Installment installment,
                                                                     std::optional<qint64> requestId) = 0;
    // `others` carry signed changes of the following installments' amounts; `newInstallment` is added.
    virtual QCoro::Task<void> updateInstallment(FundId fundId, Installment installment,
                                                std::optional<QList<ScheduledInstallment>> others,
                                                std::optional<ScheduledInstallment> newInstallment,
                                                std::optional<qint64> requestId) = 0;
    // No payment date removes the payment. With `next`, the loan's next unpaid installment after it.
    virtual QCoro::Task<std::optional<ScheduledInstallment>>
    payInstallment(FundId fundId, qint64 installmentId, std::optional<JalaliDate> paymentDate, bool next) = 0;
    virtual QCoro::Task<void> deleteInstallment(FundId fundId, qint64 id) = 0;
};

} // namespace pelvora
