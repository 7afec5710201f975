/*
 * Binds the funds tab's callables to the use cases registered in the container. The lambdas keep
 * the use case they were made with, so the container is asked once, when fromContainer() runs, and
 * not on later calls. Plain fund ids are wrapped in FundId here, which keeps that type out of the
 * screen's code.
 */
#include "features/funds/my_funds/my_funds_services.h"

#include "api/funds/fund_use_cases.h"
#include "api/requests/request_use_cases.h"
#include "core/base/di_container.h"
#include "features/funds/fund_routes.h"
#include "ui_kit/elements/cached_remote_image.h"

namespace pelvora {

MyFundsServices MyFundsServices::fromContainer() {
    DiContainer& c = DiContainer::instance();
    MyFundsServices s;
    s.getDefaultFund = [uc = c.get<GetDefaultFundUseCase>()] { return (*uc)(); };
    s.setDefaultFund = [uc = c.get<SetDefaultFundUseCase>()](std::optional<DefaultFund> fund) {
        return (*uc)(std::move(fund));
    };
    s.fetchMyFunds = [uc = c.get<FetchMyFundsUseCase>()] { return (*uc)(); };
    s.fetchMyJoinRequests = [uc = c.get<FetchMyJoinRequestsUseCase>()](RequestCursor cursor) {
        return (*uc)(std::move(cursor));
    };
    s.acceptInvitation = [uc = c.get<AcceptInvitationUseCase>()](qint64 fundId) {
        return (*uc)(FundId(fundId));
    };
    s.declineInvitation = [uc = c.get<DeclineInvitationUseCase>()](qint64 fundId) {
        return (*uc)(FundId(fundId));
    };
    s.deleteRequest = [uc = c.get<DeleteRequestUseCase>()](qint64 fundId, qint64 requestId) {
        return (*uc)(FundId(fundId), requestId);
    };
    s.findFundByIdentifier = [uc = c.get<FindFundByIdentifierUseCase>()](QString identifier) {
        return (*uc)(std::move(identifier));
    };
    s.requestToJoinFund = [uc = c.get<RequestToJoinFundUseCase>()](QString identifier) {
        return (*uc)(std::move(identifier));
    };
    // Routes may be missing, hence tryGet(). A missing use case fails in the get() calls above,
    // before any screen is built, and not at the first click.
    s.routes = c.tryGet<FundRoutes>();
    s.logos = PictureSources::fromContainer().files;
    return s;
}

} // namespace pelvora
