#pragma once

#include "api/loans/installments/installment_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The installment repository in memory, shared by the screens' tests. `installments` are paged in their
// order, `pageSize` at a time; the statistics are set by the test. Payments are recorded and answer
// `nextAfterPayment`; creates answer the installment with `createdId`; updates and deletes are recorded.
// Each call that a screen awaits can be held or failed.
class FakeInstallmentRepository : public InstallmentRepository {
public:
    QList<InstallmentListItem> installments;
    int pageSize = 20;
    std::optional<ApiException> pageError;
    InstallmentStatistics statistics;
    QMap<qint64, InstallmentDetails> details;
    std::optional<ApiException> fetchError;

    struct PayCall {
        qint64 installmentId = 0;
        std::optional<JalaliDate> paymentDate;
        bool next = false;
    };
    QList<PayCall> paid;
    std::optional<ScheduledInstallment> nextAfterPayment;
    std::optional<ApiException> payError;
    std::shared_ptr<Pending<bool>> holdPay;

    struct SaveCall {
        Installment installment;
        std::optional<QList<ScheduledInstallment>> others;
        std::optional<ScheduledInstallment> newInstallment;
        std::optional<qint64> requestId;
    };
    QList<SaveCall> created;
    QList<SaveCall> updated;
    qint64 createdId = 950;
    std::optional<ApiException> saveError;
    QList<qint64> deleted;
    std::optional<ApiException> deleteError;

    InstallmentSortItem storedSort{};
    QStringList storedColumns;

    QCoro::Task<InstallmentPage> fetchInstallmentPage(FundId, InstallmentFilter, InstallmentCursor) override {
        if (pageError)
            throw *pageError;
        InstallmentPage page;
        page.items = installments.mid(0, pageSize);
        co_return page;
    }
    QCoro::Task<InstallmentStatistics> fetchInstallmentStatistics(FundId, InstallmentFilter) override {
        co_return statistics;
    }
    QCoro::Task<InstallmentDetails> fetchInstallment(FundId, qint64 id) override {
        if (fetchError)
            throw *fetchError;
        if (!details.contains(id))
            throw ApiException(404, QStringLiteral("قسط یافت نشد."));
        co_return details.value(id);
    }
    QCoro::Task<Installment> createInstallment(FundId, Installment installment,
                                               std::optional<qint64> requestId) override {
        if (saveError)
            throw *saveError;
        created.append({installment, std::nullopt, std::nullopt, requestId});
        installment.id = createdId;
        co_return installment;
    }
    QCoro::Task<void> updateInstallment(FundId, Installment installment,
                                        std::optional<QList<ScheduledInstallment>> others,
                                        std::optional<ScheduledInstallment> newInstallment,
                                        std::optional<qint64> requestId) override {
        if (saveError)
            throw *saveError;
        updated.append({std::move(installment), std::move(others), std::move(newInstallment), requestId});
        co_return;
    }
    QCoro::Task<std::optional<ScheduledInstallment>>
    payInstallment(FundId, qint64 installmentId, std::optional<JalaliDate> paymentDate, bool next) override {
        paid.append({installmentId, paymentDate, next});
        if (holdPay) {
            auto waiting = holdPay->wait();
            co_await std::move(waiting);
        }
        if (payError)
            throw *payError;
        co_return nextAfterPayment;
    }
    QCoro::Task<void> deleteInstallment(FundId, qint64 id) override {
        if (deleteError)
            throw *deleteError;
        deleted.append(id);
        co_return;
    }

    InstallmentSortItem readSortOrder() const override { return storedSort; }
    QCoro::Task<void> saveSortOrder(InstallmentSortItem order) override {
        storedSort = order;
        co_return;
    }
    QStringList readColumns() const override { return storedColumns; }
    QCoro::Task<void> saveColumns(QStringList titles) override {
        storedColumns = std::move(titles);
        co_return;
    }
};

} // namespace pelvora::test
