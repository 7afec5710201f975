#pragma once

#include "api/loans/installments/installment_repository.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The installment repository in memory, shared by the screens' tests. `installments` are paged in their
// order (the test puts them in the order it checks), `pageSize` at a time, filtered by
// installmentMatchesFilter with the loan parts and the paid set. The statistics are summed over the same
// rows unless `statistics` is set. A payment sets or clears the row's payment date and answers
// `nextAfterPayment`, a delete removes it; `details` answers fetch by id (a missing id fails with 404);
// creates and updates share the `saving` gate (a create answers `createdId`). Each call records, can be held
// and can fail (its FakeCall).
class FakeInstallmentRepository
    : public StoredColumns<
          StoredSortOrder<InstallmentRepository, InstallmentSortItem, InstallmentSortItem::unpaidDueDate>> {
public:
    QList<InstallmentListItem> installments;
    int pageSize = 20;
    std::optional<InstallmentStatistics> statistics;
    QMap<qint64, InstallmentDetails> details;
    qint64 createdId = 900;
    std::optional<ScheduledInstallment> nextAfterPayment; // what a payment answers
    using PageCall = FakePageCall<InstallmentFilter, InstallmentCursor>;
    struct SaveCall {
        Installment installment;
        std::optional<QList<ScheduledInstallment>> others;
        std::optional<ScheduledInstallment> added;
        std::optional<qint64> requestId;
        bool created = false;
    };
    struct PayCall {
        qint64 installmentId = 0;
        std::optional<JalaliDate> paymentDate;
        bool next = false;
    };

    FakeCall<InstallmentPage, PageCall> fetchPage{[this](PageCall& c) {
        return fakePage<InstallmentPage>(
            installments, c.cursor, pageSize,
            [this, &c](const InstallmentListItem& row) { return isSelected(row, c.filter); });
    }};
    FakeCall<InstallmentStatistics, InstallmentFilter> fetchStatistics{[this](InstallmentFilter& filter) {
        InstallmentStatistics total;
        for (const InstallmentListItem& row : selected(filter)) {
            ++total.count;
            total.amount += row.amount;
        }
        return statistics.value_or(total);
    }};
    FakeCall<InstallmentDetails, qint64> fetch{fakeLookup(details, QStringLiteral("قسط یافت نشد."))};
    FakeGate saving; // creates and updates
    FakeCall<Installment, SaveCall> create{saving, [this](SaveCall& c) {
                                               c.installment.id = createdId;
                                               return c.installment;
                                           }};
    FakeCall<void, SaveCall> update{saving};
    FakeCall<std::optional<ScheduledInstallment>, PayCall> pay{[this](PayCall& c) {
        for (InstallmentListItem& row : installments)
            if (row.id == c.installmentId)
                row.paymentDate = c.paymentDate;
        return nextAfterPayment;
    }};
    FakeCall<void, qint64> remove{[this](qint64& id) {
        installments.removeIf([id](const InstallmentListItem& row) { return row.id == id; });
    }};

    QCoro::Task<InstallmentPage> fetchInstallmentPage(FundId, InstallmentFilter filter,
                                                      InstallmentCursor cursor) override {
        return fetchPage({filter, cursor});
    }
    QCoro::Task<InstallmentStatistics> fetchInstallmentStatistics(FundId, InstallmentFilter filter) override {
        return fetchStatistics(filter);
    }
    QCoro::Task<InstallmentDetails> fetchInstallment(FundId, qint64 id) override { return fetch(id); }
    QCoro::Task<Installment> createInstallment(FundId, Installment installment,
                                               std::optional<qint64> requestId) override {
        return create({installment, std::nullopt, std::nullopt, requestId, true});
    }
    QCoro::Task<void> updateInstallment(FundId, Installment installment,
                                        std::optional<QList<ScheduledInstallment>> others,
                                        std::optional<ScheduledInstallment> added,
                                        std::optional<qint64> requestId) override {
        return update({installment, others, added, requestId, false});
    }
    QCoro::Task<std::optional<ScheduledInstallment>>
    payInstallment(FundId, qint64 id, std::optional<JalaliDate> paymentDate, bool next) override {
        return pay({id, paymentDate, next});
    }
    QCoro::Task<void> deleteInstallment(FundId, qint64 id) override { return remove(id); }

    // The creates and updates sent, creates first.
    QList<SaveCall> saves() const { return create.calls + update.calls; }
    bool isSelected(const InstallmentListItem& row, const InstallmentFilter& filter) const {
        return installmentMatchesFilter(row, filter, true) &&
               (!isInstallmentPaidFilterActive(filter) || filter.paid.contains(row.paymentDate.has_value()));
    }
    QList<InstallmentListItem> selected(const InstallmentFilter& filter) const {
        return fakeRows(installments,
                        [&](const InstallmentListItem& row) { return isSelected(row, filter); });
    }
};

} // namespace pelvora::test
