// In-memory repositories with demo data for the fund screens' gallery states.
#include "gallery_fund_demo.h"

#include "api/account/session_use_cases.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_repository.h"
#include "api/funds/fund_use_cases.h"
#include "api/members/member_repository.h"
#include "api/members/member_use_cases.h"
#include "core/base/di_container.h"
#include "core/session/session_store.h"
#include "gallery_demo_repositories.h"
#include "support/fakes/fake_fund_repository.h"
#include "support/fakes/fake_member_repository.h"

namespace pelvora::gallery {

namespace {

// The same value as demoFund, the default fund of demoFundAccounts. The fund data, the default
// fund, the token's claim and the member's fund all use it, so they agree. It must differ from
// demoLoadingFundId, or this fund's member settings would never arrive either.
constexpr qint64 demoFundId = 1;

// Returns a new value on each call, so callers can change theirs freely.
FundData demoFundData() {
    FundData data;
    data.id = demoFundId;
    data.name = QStringLiteral("صندوق قرض‌الحسنه خانواده");
    data.identifier = QStringLiteral("family1402");
    data.email = QStringLiteral("fund@example.ir");
    data.establishmentDate = JalaliDate(1398, 7, 15);
    data.landline = QStringLiteral("02188776655");
    data.address = QStringLiteral("تهران، خیابان آزادی، کوچه بهار، پلاک ۱۲");
    data.postalCode = QStringLiteral("1458896321");
    data.description = QStringLiteral(
        "صندوق خانوادگی برای وام‌های کوچک و کمک به یکدیگر.");
    // The creator and the last editor are different users with different dates, so a screen that
    // mixed them up would show it. The creation date equals the establishment date.
    data.audit.createdBy = 1;
    data.audit.createdAt = JalaliDate(1398, 7, 15);
    data.audit.creator = UserName{QStringLiteral("مریم"), QStringLiteral("احمدی")};
    data.audit.updatedBy = 2;
    data.audit.updatedAt = JalaliDate(1403, 2, 3);
    data.audit.updater = UserName{QStringLiteral("علی"), QStringLiteral("رضایی")};
    return data;
}

// The demo fund, whatever the id asked for; it is the default fund, and its deposits of the current month
// are not counted as deferred (the loading fund's neither).
std::shared_ptr<test::FakeFundRepository> fundRepository() {
    auto funds = std::make_shared<test::FakeFundRepository>();
    // A new Fund for each fetch, so what a screen changes in one does not show up in the next.
    funds->fetch.answer = [](qint64&) { return std::make_shared<Fund>(demoFundData()); };
    funds->defaultFund = DefaultFund{demoFundId, {}};
    for (qint64 id : {demoFundId, demoLoadingFundId})
        funds->deferred.insert(id, DeferredDepositPreference::excludeCurrentMonth);
    return funds;
}

// For the loading fund this suspends on a Pending that nothing here settles, so the settings code
// below is not reached; any other fund gets its answer without waiting. Both parameters are by
// value: the coroutine keeps the id and a share of the Pending for as long as it is suspended.
QCoro::Task<MemberSettings> demoMemberSettings(qint64 fundId, std::shared_ptr<test::Pending<bool>> never) {
    if (fundId == demoLoadingFundId) {
        auto waiting = never->waitVoid();
        co_await std::move(waiting);
    }
    MemberSettings settings;
    settings.s = QStringLiteral("1");
    settings.memberProfileAccess = 1;
    settings.importCount = SettingsImportStatus::enabled;
    co_return settings;
}

// The member settings of every fund but the loading one, whose settings never arrive.
std::shared_ptr<test::FakeMemberRepository> settingsMemberRepository() {
    auto members = std::make_shared<test::FakeMemberRepository>();
    // The Pending is made once, with the lambda, and shared by all calls. The lambda is no
    // coroutine itself: it passes its capture and the id on by value, so the waiting task depends
    // on neither the lambda nor the reference.
    members->fetchSettings.answerLater = [never = std::make_shared<test::Pending<bool>>()](qint64& fundId) {
        return demoMemberSettings(fundId, never);
    };
    return members;
}

// A signed-in session whose token carries the demo fund with every right.
class DemoSession : public SessionStore {
public:
    // There is no token text to read although hasStoredJwt says there is one; the rights come from
    // the claim stream instead. Saving and deleting do nothing, so the session stays signed in
    // whatever a screen does.
    QCoro::Task<std::optional<QString>> readJwt() override { co_return std::nullopt; }
    QCoro::Task<void> saveJwt(QString) override { co_return; }
    QCoro::Task<void> deleteJwt() override { co_return; }
    QCoro::Task<bool> hasStoredJwt() override { co_return true; }
    // Each call makes its own stream, whose source answers with one claim: the demo fund, active,
    // with the same number 5 as the member's id in demoMyFund.
    std::shared_ptr<FundClaimStream> fundClaimStream() override {
        return std::make_shared<FundClaimStream>([]() -> QCoro::Task<std::optional<FundClaims>> {
            co_return FundClaims{
                TokenFundClaim{demoFundId, fundstatus::active, 5, makeFundPermissions(true)}};
        });
    }
};

// Registers T only if nothing is registered for it yet. The first registration wins, so this can
// run again, or after another demo has put in its own version, without replacing anything.
template <typename T, typename Make> void once(Make make) {
    DiContainer& c = DiContainer::instance();
    if (!c.isRegistered<T>())
        c.registerSingleton<T>([make](DiContainer&) { return make(); });
}

} // namespace

// The demo fund as seen by one of its members. The flag goes to makeFundPermissions along with
// levels that set only the accounts and the members to read. Each call builds a separate object,
// so a page that changes its counts or rights leaves the others alone.
std::shared_ptr<MyFund> demoMyFund(bool all) {
    auto fund = std::make_shared<MyFund>();
    fund->assignFund(demoFundData());
    fund->member.id = 5;
    fund->member.fundID = demoFundId;
    FundPermissions levels;
    levels.fundAccounts = AccessLevel::read;
    levels.members = AccessLevel::read;
    fund->member.permissions = makeFundPermissions(all, levels);
    fund->pendingRequestCount = 3;
    fund->unreadNotificationCount = 1;
    return fund;
}

// Fills the container with the use cases of the fund screens; it has to run before a screen asks
// for them.
void registerFundScreenDemo() {
    // One repository of each kind for all use cases, so those that write and those that read work
    // on the same object. Being static, they can be named in the lambdas without a capture and
    // last until the program ends.
    static const auto funds = fundRepository();
    static const auto members = settingsMemberRepository();
    static const auto session = std::make_shared<DemoSession>();
    once<GetFundUseCase>([] { return std::make_shared<GetFundUseCase>(funds); });
    once<SaveFundUseCase>([] { return std::make_shared<SaveFundUseCase>(funds); });
    once<UploadFundLogoUseCase>([] { return std::make_shared<UploadFundLogoUseCase>(funds); });
    once<DeleteFundLogoUseCase>([] { return std::make_shared<DeleteFundLogoUseCase>(funds); });
    once<GetDefaultFundUseCase>([] { return std::make_shared<GetDefaultFundUseCase>(funds); });
    once<SetDefaultFundUseCase>([] { return std::make_shared<SetDefaultFundUseCase>(funds); });
    once<GetDeferredDepositPreferenceUseCase>(
        [] { return std::make_shared<GetDeferredDepositPreferenceUseCase>(funds); });
    once<SetDeferredDepositPreferenceUseCase>(
        [] { return std::make_shared<SetDeferredDepositPreferenceUseCase>(funds); });
    once<SetFundVariablesUseCase>([] { return std::make_shared<SetFundVariablesUseCase>(funds); });
    once<DeleteFundUseCase>([] { return std::make_shared<DeleteFundUseCase>(funds); });
    once<GetMemberSettingsUseCase>([] { return std::make_shared<GetMemberSettingsUseCase>(members); });
    once<SetMemberSettingsUseCase>([] { return std::make_shared<SetMemberSettingsUseCase>(members); });
    // Leaving a fund needs both repositories, the same two the other use cases hold.
    once<LeaveFundUseCase>([] { return std::make_shared<LeaveFundUseCase>(members, funds); });
    // Registered under the interface, which the lambda's return type spells out, since members
    // itself points to the fake.
    once<MemberRepository>([]() -> std::shared_ptr<MemberRepository> { return members; }); // the dashboard
    once<WatchFundClaimsUseCase>([] { return std::make_shared<WatchFundClaimsUseCase>(session); });
    once<ForgetCachedFundListUseCase>(
        [] { return std::make_shared<ForgetCachedFundListUseCase>(nullptr, QUrl("https://127.0.0.1/v1")); });
}

} // namespace pelvora::gallery
