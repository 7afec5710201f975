/*
 * Fills the container for a test of either member list. Reads and writes go through the one member
 * repository passed in, and both lists' sort orders come from stores that it hands out, so a test
 * sees saved changes through the same object. Only the deferred deposit preference needs the fund
 * repository.
 */
#pragma once

#include "api/funds/fund_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/members/member_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "support/servers/dev_server_fixture.h"

#include <memory>

namespace pelvora::test {

// The use cases both member lists take from the container (MemberListUseCases and
// WithdrawnMemberListUseCases::fromContainer), over the given repositories and settings.
inline void putMemberListServices(const std::shared_ptr<MemberRepository>& members,
                                  const std::shared_ptr<FundRepository>& funds,
                                  const std::shared_ptr<SettingsStore>& settings) {
    putService(std::make_shared<GetDeferredDepositPreferenceUseCase>(funds));
    putService(std::make_shared<GetMemberSettingsUseCase>(members));
    putService(std::make_shared<FetchMemberPageUseCase>(members));
    putService(std::make_shared<GetMemberListStatisticsUseCase>(members));
    putService(std::make_shared<SetMemberWithdrawalUseCase>(members));
    putService(std::make_shared<DeleteMemberUseCase>(members));
    putService(std::make_shared<GetCurrencyUseCase>(settings));
    // Reading a sort order needs its store alone, while the matching setter also takes the
    // settings.
    putService(std::make_shared<GetMemberSortUseCase>(members->memberSortStore()));
    putService(std::make_shared<SetMemberSortUseCase>(members->memberSortStore(), settings));
    putService(std::make_shared<GetWithdrawnMemberSortUseCase>(members->withdrawnMemberSortStore()));
    putService(
        std::make_shared<SetWithdrawnMemberSortUseCase>(members->withdrawnMemberSortStore(), settings));
    // The parameter's type makes this the MemberRepository entry, whichever implementation the
    // caller built.
    putService(members);
}

} // namespace pelvora::test
