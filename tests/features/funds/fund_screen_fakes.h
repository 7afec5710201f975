/*
 * Fills the shared container with the use cases that the fund form and the fund settings look up,
 * all working on the two fakes passed in. Types already registered are skipped, so a test can
 * register its own version first, and a second call with other fakes does not replace the earlier
 * ones.
 */
#pragma once

#include "api/funds/fund_use_cases.h"
#include "api/members/member_repository.h"
#include "api/members/member_use_cases.h"
#include "core/base/di_container.h"
#include "support/fakes/fake_fund_repository.h"
#include "support/fakes/fake_member_repository.h"

#include <memory>

namespace pelvora::test {

// Registers the fund form's and fund settings' use cases over the two fakes (those not registered yet).
inline void registerFundScreenUseCases(const std::shared_ptr<FakeFundRepository>& funds,
                                       const std::shared_ptr<FakeMemberRepository>& members) {
    DiContainer& c = DiContainer::instance();
    const auto one = [&c](auto make) {
        using T = typename decltype(make())::element_type;
        // T comes from the maker's return type alone; decltype does not run the maker. The factory
        // copies the maker, and with it the shared pointer to the fake.
        if (!c.isRegistered<T>())
            c.registerSingleton<T>([make](DiContainer&) { return make(); });
    };
    one([funds] { return std::make_shared<GetFundUseCase>(funds); });
    one([funds] { return std::make_shared<SaveFundUseCase>(funds); });
    one([funds] {
        // The second argument hands the bytes back unchanged, so the logo reaches the fake exactly
        // as the test gave it.
        return std::make_shared<UploadFundLogoUseCase>(
            funds, [](QByteArray bytes) -> QCoro::Task<std::optional<QByteArray>> { co_return bytes; });
    });
    one([funds] { return std::make_shared<DeleteFundLogoUseCase>(funds); });
    one([funds] { return std::make_shared<GetDefaultFundUseCase>(funds); });
    one([funds] { return std::make_shared<SetDefaultFundUseCase>(funds); });
    one([funds] { return std::make_shared<GetDeferredDepositPreferenceUseCase>(funds); });
    one([funds] { return std::make_shared<SetDeferredDepositPreferenceUseCase>(funds); });
    one([funds] { return std::make_shared<SetFundVariablesUseCase>(funds); });
    one([funds] { return std::make_shared<DeleteFundUseCase>(funds); });
    one([members] { return std::make_shared<GetMemberSettingsUseCase>(members); });
    one([members] { return std::make_shared<SetMemberSettingsUseCase>(members); });
    one([members, funds] { return std::make_shared<LeaveFundUseCase>(members, funds); });
}

} // namespace pelvora::test
