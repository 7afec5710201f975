#pragma once

#include "api/loans/installments/installment_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The installment repository in memory, shared by the screens' tests. `installments` are paged in their
// order (the test puts them in the order it checks), `pageSize` at a time, filtered by
// installmentMatchesFilter with the loan parts and the paid set; a later page's cursor carries the next
// index. The statistics are summed over the same rows unless `statistics` is set. A payment sets or
// clears the row's payment date and answers `nextAfterPayment`, a delete removes it; `details` answers
// fetchInstallment by id; saves are recorded (a create answers `createdId`). Each call can be held (`hold…`)
// or failed (`…Error`).
class FakeInstallmentRepository : public InstallmentRepository {
public:
    QList<InstallmentListItem> installments;
    int pageSize = 20;
    std::optional<ApiException> pageError;
    std::shared_ptr<Pending<bool>> holdPage;
    struct PageCall {
        InstallmentFilter filter;
        InstallmentCursor cursor;
    };
    QList<PageCall> pageCalls;
    std::optional<InstallmentStatistics> statistics;
    std::optional<ApiException> statisticsError;
    std::shared_ptr<Pending<bool>> holdStatistics;
    int statisticsCalls = 0;

    QMap<qint64, InstallmentDetails> details;
    std::optional<ApiException> fetchError;
    std::shared_ptr<Pending<bool>> holdFetch;
    int fetchCalls = 0;

    struct SaveCall {
        Installment installment;
        std::optional<QList<ScheduledInstallment>> others;
        std::optional<ScheduledInstallment> added;
        std::optional<qint64> requestId;
        bool created = false;
    };
    QList<SaveCall> saves;
    qint64 createdId = 900;
    std::optional<ApiException> saveError;
    std::shared_ptr<Pending<bool>> holdSave;

    struct PayCall {
        qint64 installmentId = 0;
        std::optional<JalaliDate> paymentDate;
        bool next = false;
    };
    QList<PayCall> paid;
    std::optional<ScheduledInstallment> nextAfterPayment; // what a payment answers
    std::optional<ApiException> payError;
    std::shared_ptr<Pending<bool>> holdPay;

    QList<qint64> deleted;
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<bool>> holdDelete;

    InstallmentSortItem storedSort = InstallmentSortItem::unpaidDueDate;
    QStringList storedColumns;

    QList<InstallmentListItem> selected(const InstallmentFilter& filter) const {
        const bool paidActive = isInstallmentPaidFilterActive(filter);
        QList<InstallmentListItem> rows;
        for (const InstallmentListItem& row : installments)
            if (installmentMatchesFilter(row, filter, true) &&
                (!paidActive || filter.paid.contains(row.paymentDate.has_value())))
                rows << row;
        return rows;
    }

    QCoro::Task<InstallmentPage> fetchInstallmentPage(FundId, InstallmentFilter filter,
                                                      InstallmentCursor cursor) override {
        pageCalls.append({filter, cursor});
        if (holdPage) {
            auto waiting = holdPage->wait();
            co_await std::move(waiting);
        }
        if (pageError)
            throw *pageError;
        const QList<InstallmentListItem> rows = selected(filter);
        int from = 0;
        for (const Json& position : cursor.positions)
            if (position.is_object() && position.contains("index"))
                from = position["index"].get<int>();
        InstallmentPage page;
        page.items = rows.mid(from, pageSize);
        if (from + pageSize < rows.size()) {
            InstallmentCursor next = cursor;
            for (Json& position : next.positions)
                if (position.is_object())
                    position["index"] = from + pageSize;
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<InstallmentStatistics> fetchInstallmentStatistics(FundId, InstallmentFilter filter) override {
        ++statisticsCalls;
        if (holdStatistics) {
            auto waiting = holdStatistics->wait();
            co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        if (statistics)
            co_return *statistics;
        InstallmentStatistics sum;
        for (const InstallmentListItem& row : selected(filter)) {
            ++sum.count;
            sum.amount += row.amount;
        }
        co_return sum;
    }
    QCoro::Task<InstallmentDetails> fetchInstallment(FundId, qint64 id) override {
        ++fetchCalls;
        if (holdFetch) {
            auto waiting = holdFetch->wait();
            co_await std::move(waiting);
        }
        if (fetchError)
            throw *fetchError;
        if (!details.contains(id))
            throw ApiException(404, QStringLiteral("قسط یافت نشد."));
        co_return details.value(id);
    }
    QCoro::Task<Installment> createInstallment(FundId, Installment installment,
                                               std::optional<qint64> requestId) override {
        saves.append({installment, std::nullopt, std::nullopt, requestId, true});
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
        installment.id = createdId;
        co_return installment;
    }
    QCoro::Task<void> updateInstallment(FundId, Installment installment,
                                        std::optional<QList<ScheduledInstallment>> others,
                                        std::optional<ScheduledInstallment> added,
                                        std::optional<qint64> requestId) override {
        saves.append({installment, std::move(others), std::move(added), requestId, false});
        if (holdSave) {
            auto waiting = holdSave->wait();
            co_await std::move(waiting);
        }
        if (saveError)
            throw *saveError;
    }
    QCoro::Task<std::optional<ScheduledInstallment>>
    payInstallment(FundId, qint64 id, std::optional<JalaliDate> paymentDate, bool next) override {
        paid.append({id, paymentDate, next});
        if (holdPay) {
            auto waiting = holdPay->wait();
            co_await std::move(waiting);
        }
        if (payError)
            throw *payError;
        for (InstallmentListItem& row : installments)
            if (row.id == id)
                row.paymentDate = paymentDate;
        co_return nextAfterPayment;
    }
    QCoro::Task<void> deleteInstallment(FundId, qint64 id) override {
        deleted.append(id);
        if (holdDelete) {
            auto waiting = holdDelete->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
        for (int i = 0; i < installments.size(); ++i)
            if (installments[i].id == id)
                installments.removeAt(i--);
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
