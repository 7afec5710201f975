#pragma once

#include "model/funds/default_fund.h"
#include "model/funds/fund.h"
#include "model/members/member.h"
#include "model/requests/fund_request.h"
#include "model/requests/request_filter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class CachedFileClient;
struct FundRoutes;

// What the funds tab and the find-fund dialog call: the use cases, as callables, so that the gallery can hand
// in demo data. fromContainer() takes the registered use cases.
struct MyFundsServices {
    using FundList = QList<std::shared_ptr<MyFund>>;

    std::function<std::optional<DefaultFund>()> getDefaultFund;
    std::function<QCoro::Task<void>(std::optional<DefaultFund>)> setDefaultFund;
    std::function<QCoro::Task<FundList>()> fetchMyFunds;
    std::function<QCoro::Task<RequestPage>(RequestCursor)> fetchMyJoinRequests;
    // The user's new member of the fund; a ParseError when the reply carries no member.
    std::function<QCoro::Task<Member>(qint64 fundId)> acceptInvitation;
    // A 404 counts as done in both.
    std::function<QCoro::Task<void>(qint64 fundId)> declineInvitation;
    std::function<QCoro::Task<void>(qint64 fundId, qint64 requestId)> deleteRequest;
    std::function<QCoro::Task<std::shared_ptr<Fund>>(QString identifier)> findFundByIdentifier;
    std::function<QCoro::Task<FundRequest>(QString identifier)> requestToJoinFund;
    // The fund's home, form and settings; null: pages saying they are not available.
    std::shared_ptr<FundRoutes> routes;
    // The funds' logos; null: only the bytes a fund carries show.
    std::shared_ptr<CachedFileClient> logos;

    // GetDefaultFundUseCase, SetDefaultFundUseCase, FetchMyFundsUseCase, FetchMyJoinRequestsUseCase,
    // AcceptInvitationUseCase, DeclineInvitationUseCase, DeleteRequestUseCase, FindFundByIdentifierUseCase
    // and RequestToJoinFundUseCase of DiContainer (throws DiError when one is not registered), and FundRoutes
    // and the cached file client when registered.
    static MyFundsServices fromContainer();
};

} // namespace pelvora
