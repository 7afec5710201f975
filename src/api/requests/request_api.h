/*
 * Declares the implementation of RequestRepository that the request use cases reach through the
 * abstract interface. It shares an ApiClient and the Preferences with other holders and keeps its
 * own URL builder and list preferences. Its server operations and the saving of the sort order are
 * coroutines, while reading the sort order and building the join-request URL answer directly. The
 * object has to outlive every call in progress, because a resumed coroutine may still use its
 * members.
 */
#pragma once

#include "api/requests/request_repository.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

// Forward declarations are enough because both are held only through shared_ptr; ApiUrls and
// ListPreferences are held by value and need their full definitions.
class ApiClient;
class Preferences;

class RequestApi : public RequestRepository {
public:
    RequestApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    QCoro::Task<RequestPage> fetchRequestPage(FundId fundId, RequestFilter filter,
                                              RequestCursor cursor) override;
    QCoro::Task<RequestStatistics> fetchRequestStatistics(FundId fundId, RequestFilter filter) override;
    // The installment comes as a shared_ptr, not as an optional like the other contents, so that
    // the id written into it is visible to the caller afterwards; updateRequestContent takes its
    // own copy.
    QCoro::Task<qint64> createRequest(FundId fundId, QList<qint64> memberIds, QString type,
                                      std::optional<DepositRequestContent> deposit,
                                      std::optional<LoanRequestContent> loan,
                                      std::shared_ptr<InstallmentRequestContent> installment) override;
    QCoro::Task<void> updateRequestContent(FundId fundId, qint64 requestId,
                                           std::optional<DepositRequestContent> deposit,
                                           std::optional<LoanRequestContent> loan,
                                           std::optional<InstallmentRequestContent> installment) override;
    QCoro::Task<void> respondToRequest(FundId fundId, qint64 requestId, std::optional<QString> response,
                                       QString status, QString type) override;
    QCoro::Task<void> rejectRequest(FundId fundId, qint64 requestId, std::optional<QString> response,
                                    QString type) override;
    QCoro::Task<void> deleteRequest(FundId fundId, qint64 requestId) override;

    QCoro::Task<FundRequest> requestToJoinFund(QString identifier) override;
    QCoro::Task<RequestPage> fetchMyJoinRequestPage(RequestCursor cursor) override;
    QCoro::Task<FundRequest> createJoinInvitation(FundId fundId, qint64 memberId, qint64 mobile) override;
    QCoro::Task<FundRequest> respondToJoinRequest(FundId fundId, qint64 requestId, QString status,
                                                  std::optional<Member> member,
                                                  std::optional<MemberProfile> profile) override;
    QCoro::Task<std::optional<Member>> respondToInvitation(FundId fundId, QString status) override;

    RequestSortItem readSortOrder() const override;
    QCoro::Task<void> saveSortOrder(RequestSortItem order) override;

    // The URL of the user's join-request page: the cursor's JSON in the query through encodeRawQueryValue.
    QUrl myJoinRequestPageUrl(const RequestCursor& cursor) const;

private:
    // Members are initialised in this declared order, whatever the constructor's initialiser list
    // says, so one that is built from another must stand below it.
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    std::shared_ptr<Preferences> prefs_;
    ListPreferences lists_;
};

} // namespace pelvora
