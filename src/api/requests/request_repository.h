#pragma once

#include "api/lists/list_preferences.h"
#include "model/funds/fund_id.h"
#include "model/members/member.h"
#include "model/members/member_profile.h"
#include "model/requests/fund_request.h"
#include "model/requests/request_filter.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// A fund's requests, the user's join requests and invitations, and the stored order of the request list.
class RequestRepository : public SortOrderStore<RequestList> {
public:
    // Stale fallback.
    virtual QCoro::Task<RequestPage> fetchRequestPage(FundId fundId, RequestFilter filter,
                                                      RequestCursor cursor) = 0;
    // Stale fallback.
    virtual QCoro::Task<RequestStatistics> fetchRequestStatistics(FundId fundId, RequestFilter filter) = 0;
    // Returns the new request's id; writes the installment id of the reply into `installment` (when given
    // and the reply names one).
    [[nodiscard]] virtual QCoro::Task<qint64>
    createRequest(FundId fundId, QList<qint64> memberIds, QString type,
                  std::optional<DepositRequestContent> deposit, std::optional<LoanRequestContent> loan,
                  std::shared_ptr<InstallmentRequestContent> installment) = 0;
    virtual QCoro::Task<void> updateRequestContent(FundId fundId, qint64 requestId,
                                                   std::optional<DepositRequestContent> deposit,
                                                   std::optional<LoanRequestContent> loan,
                                                   std::optional<InstallmentRequestContent> installment) = 0;
    virtual QCoro::Task<void> respondToRequest(FundId fundId, qint64 requestId,
                                               std::optional<QString> response, QString status,
                                               QString type) = 0;
    virtual QCoro::Task<void> rejectRequest(FundId fundId, qint64 requestId, std::optional<QString> response,
                                            QString type) = 0;
    virtual QCoro::Task<void> deleteRequest(FundId fundId, qint64 requestId) = 0;

    // Join requests and invitations.
    virtual QCoro::Task<FundRequest> requestToJoinFund(QString identifier) = 0;
    // Stale fallback.
    virtual QCoro::Task<RequestPage> fetchMyJoinRequestPage(RequestCursor cursor) = 0;
    // mobile: 98 followed by the ten digits. The result is pending and of type "پیوستن" whatever the reply.
    [[nodiscard]] virtual QCoro::Task<FundRequest> createJoinInvitation(FundId fundId, qint64 memberId,
                                                                        qint64 mobile) = 0;
    // member: an existing member (id not 0) to link, or a new one (id 0) to create with the profile.
    virtual QCoro::Task<FundRequest> respondToJoinRequest(FundId fundId, qint64 requestId, QString status,
                                                          std::optional<Member> member,
                                                          std::optional<MemberProfile> profile) = 0;
    // The user's new member of the fund when the reply holds one.
    virtual QCoro::Task<std::optional<Member>> respondToInvitation(FundId fundId, QString status) = 0;
};

} // namespace pelvora
