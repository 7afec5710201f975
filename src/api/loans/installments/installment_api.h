/*
 * Declares the InstallmentRepository that talks to the server through an ApiClient, together with
 * the functions that build its request bodies. The use cases call the virtual methods; the URL
 * builders and body functions are the steps those calls start with, and a URL or body can be had
 * from them without sending anything.
 */
#pragma once

#include "api/loans/installments/installment_repository.h"
#include "api/rest/api_url.h"

#include <QUrl>

#include <memory>

namespace pelvora {

class ApiClient;
class Preferences;

class InstallmentApi : public InstallmentRepository {
public:
    InstallmentApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    // Arguments come by value because a coroutine keeps its parameters in its own frame, where
    // they outlast the caller's objects while the request is pending.
    QCoro::Task<InstallmentPage> fetchInstallmentPage(FundId fundId, InstallmentFilter filter,
                                                      InstallmentCursor cursor) override;
    QCoro::Task<InstallmentStatistics> fetchInstallmentStatistics(FundId fundId,
                                                                  InstallmentFilter filter) override;
    QCoro::Task<InstallmentDetails> fetchInstallment(FundId fundId, qint64 id) override;
    QCoro::Task<Installment> createInstallment(FundId fundId, Installment installment,
                                               std::optional<qint64> requestId) override;
    QCoro::Task<void> updateInstallment(FundId fundId, Installment installment,
                                        std::optional<QList<ScheduledInstallment>> others,
                                        std::optional<ScheduledInstallment> newInstallment,
                                        std::optional<qint64> requestId) override;
    // An empty result covers a reply without a next installment as well as a blank one, so it does
    // not signal failure.
    QCoro::Task<std::optional<ScheduledInstallment>> payInstallment(FundId fundId, qint64 installmentId,
                                                                    std::optional<JalaliDate> paymentDate,
                                                                    bool next) override;
    QCoro::Task<void> deleteInstallment(FundId fundId, qint64 id) override;

    InstallmentSortItem readSortOrder() const override;
    QCoro::Task<void> saveSortOrder(InstallmentSortItem order) override;
    QStringList readColumns() const override;
    QCoro::Task<void> saveColumns(QStringList titles) override;

    // The URLs of the calls (each also the cache key of its GET).
    QUrl pageUrl(FundId fundId, const InstallmentFilter& filter, const InstallmentCursor& cursor) const;
    QUrl statisticsUrl(FundId fundId, const InstallmentFilter& filter) const;
    // One address serves the read, the update and the delete of an installment; the HTTP method
    // tells them apart.
    QUrl installmentUrl(FundId fundId, qint64 id) const;
    QUrl collectionUrl(FundId fundId) const;
    QUrl paymentUrl(FundId fundId, qint64 id, bool next) const;

private:
    // Must stay declared before urls_, whose initialiser calls apiBase() through this member.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    ListPreferences lists_;
};

// The bodies of the installment writes.
QByteArray createInstallmentBody(const Installment& installment, std::optional<qint64> requestId);
// Absent parts are left out of the object; the added installment is always written with id 0,
// whatever it carries.
QByteArray updateInstallmentBody(const Installment& installment,
                                 const std::optional<QList<ScheduledInstallment>>& others,
                                 const std::optional<ScheduledInstallment>& newInstallment,
                                 std::optional<qint64> requestId);
// {"installment":{"paymentDate": the date, or null}}
QByteArray paymentBody(const std::optional<JalaliDate>& paymentDate);

} // namespace pelvora
