/*
 * Binds the dashboard's calls to their sources in two steps: over() wraps a repository, and
 * fromContainer() starts from that result and lays the registered services over it. The lambdas
 * hold the repository by shared_ptr, so it lives as long as a copy of them does.
 */
#include "features/funds/dashboard/dashboard_use_cases.h"

#include "api/members/member_repository.h"
#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "ui_kit/elements/cached_remote_image.h"

namespace pelvora {

DashboardUseCases DashboardUseCases::over(const std::shared_ptr<MemberRepository>& members) {
    DashboardUseCases useCases;
    useCases.readLastMember = [members](FundId fundId) { return members->readLastDashboardMember(fundId); };
    useCases.saveLastMember = [members](FundId fundId, qint64 memberId) {
        return members->saveLastDashboardMember(fundId, memberId);
    };
    useCases.watchMembers = [members](FundId fundId, StreamListener<QList<MemberAbstract>> listener) {
        return members->watchMemberAbstracts(fundId, std::move(listener));
    };
    useCases.fetchMemberStatistics = [members](FundId fundId, qint64 memberId) {
        return members->fetchMemberStatistics(fundId, memberId);
    };
    useCases.displayCurrency = [] { return Currency::rial; };
    return useCases;
}

DashboardUseCases DashboardUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    DashboardUseCases useCases = over(c.get<MemberRepository>());
    // Without a registered use case the rial from over() stays. With one, the currency is asked
    // for at each call rather than read once here.
    if (auto currency = c.tryGet<GetCurrencyUseCase>())
        useCases.displayCurrency = [currency] { return (*currency)(); };
    useCases.images = PictureSources::fromContainer().images;
    if (auto report = c.tryGet<MemberPdfReportFactory>())
        useCases.memberReport = report->create;
    return useCases;
}

} // namespace pelvora
