/*
 * Registers the member repository and the use cases over it. Most take the repository itself; the
 * sort and column use cases take one of its four list stores instead, picked at compile time by a
 * member pointer. Members and withdrawn members have separate stores, so the preferences of one
 * list do not come from the other's accessor.
 */
#include "api/funds/fund_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "app/registration/registration_kit.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"
#include "core/storage/response_cache.h"

namespace pelvora {

namespace {

// A list-preference use case over one of the member repository's list stores (members, withdrawn members).
template <typename UseCase, auto store> void registerOverListStore(DiContainer& c) {
    // The container keys by type, so each list needs its own use case class even where the work is
    // the same.
    c.registerSingleton<UseCase>([](DiContainer& c) {
        std::shared_ptr<MemberRepository> members = c.get<MemberRepository>();
        // `store` points to an accessor of MemberRepository: for GetMemberSortUseCase this line
        // calls members->memberSortStore() and passes on the result. The inner parentheses are
        // required, since a call binds tighter than .*, and shared_ptr has no ->*, hence the
        // dereference.
        return std::make_shared<UseCase>(((*members).*store)());
    });
}

// Like registerOverListStore, for sort savers, whose constructor also takes the SettingsStore.
template <typename UseCase, auto store> void registerSortSaverOverListStore(DiContainer& c) {
    c.registerSingleton<UseCase>([](DiContainer& c) {
        std::shared_ptr<MemberRepository> members = c.get<MemberRepository>();
        std::shared_ptr<SettingsStore> settings = c.get<SettingsStore>();
        return std::make_shared<UseCase>(((*members).*store)(), std::move(settings));
    });
}

} // namespace

// The member report's formatter and screens are registered by the member report module.
void registerMemberModule(DiContainer& c) {
    registerAs<MemberRepository, MemberApi, ApiClient, Optional<ResponseCache>, Preferences>(c);
    registerOver<FetchMemberPageUseCase, MemberRepository>(c);
    registerOver<GetMemberListStatisticsUseCase, MemberRepository>(c);
    registerOver<GetMemberDetailsUseCase, MemberRepository>(c);
    registerOver<GetMemberReportUseCase, MemberRepository>(c);
    registerOver<SaveMemberUseCase, MemberRepository>(c);
    registerOver<SetMemberWithdrawalUseCase, MemberRepository>(c);
    registerOver<UpdateMemberProfileUseCase, MemberRepository>(c);
    registerOver<DeleteMemberUseCase, MemberRepository>(c);
    registerOver<GetMemberSettingsUseCase, MemberRepository>(c);
    registerOver<SetMemberSettingsUseCase, MemberRepository>(c);
    // Needs FundRepository from registerFundModule.
    registerOver<LeaveFundUseCase, MemberRepository, FundRepository>(c);
    registerOver<UploadMemberAvatarUseCase, MemberRepository>(c);
    registerOver<DeleteMemberAvatarUseCase, MemberRepository>(c);
    registerOver<GetNextMembershipNumberUseCase, MemberRepository>(c);
    // A getter and its setter must name the same accessor, or the setter would save where the
    // getter does not read.
    registerOverListStore<GetMemberSortUseCase, &MemberRepository::memberSortStore>(c);
    registerSortSaverOverListStore<SetMemberSortUseCase, &MemberRepository::memberSortStore>(c);
    registerOverListStore<GetMemberColumnsUseCase, &MemberRepository::memberColumnsStore>(c);
    registerOverListStore<SetMemberColumnsUseCase, &MemberRepository::memberColumnsStore>(c);
    registerOverListStore<GetWithdrawnMemberSortUseCase, &MemberRepository::withdrawnMemberSortStore>(c);
    registerSortSaverOverListStore<SetWithdrawnMemberSortUseCase,
                                   &MemberRepository::withdrawnMemberSortStore>(c);
    registerOverListStore<GetWithdrawnMemberColumnsUseCase, &MemberRepository::withdrawnMemberColumnsStore>(
        c);
    registerOverListStore<SetWithdrawnMemberColumnsUseCase, &MemberRepository::withdrawnMemberColumnsStore>(
        c);
    // Built over the fund repository alone, though it is registered with the members.
    registerOver<GetDeferredDepositCountUseCase, FundRepository>(c);
}

} // namespace pelvora
