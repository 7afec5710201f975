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

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>

namespace pelvora::gallery {

namespace {

constexpr qint64 demoFundId = 1;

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
    data.audit.createdBy = 1;
    data.audit.createdAt = JalaliDate(1398, 7, 15);
    data.audit.creator = UserName{QStringLiteral("مریم"), QStringLiteral("احمدی")};
    data.audit.updatedBy = 2;
    data.audit.updatedAt = JalaliDate(1403, 2, 3);
    data.audit.updater = UserName{QStringLiteral("علی"), QStringLiteral("رضایی")};
    return data;
}

class DemoFunds : public FundRepository {
public:
    QCoro::Task<QList<std::shared_ptr<MyFund>>> fetchMyFunds() override { co_return {}; }
    QCoro::Task<std::shared_ptr<Fund>> fetchFund(qint64) override {
        co_return std::make_shared<Fund>(demoFundData());
    }
    QCoro::Task<void> createFund(std::shared_ptr<Fund>) override { co_return; }
    QCoro::Task<void> updateFund(std::shared_ptr<Fund>) override { co_return; }
    QCoro::Task<void> deleteFund(qint64, QString) override { co_return; }
    QCoro::Task<std::shared_ptr<Fund>> findFundByIdentifier(QString) override {
        co_return std::shared_ptr<Fund>();
    }
    QCoro::Task<void> setFundVariables(FundId, bool) override { co_return; }
    QCoro::Task<void> deleteFundLogo(FundId) override { co_return; }
    QCoro::Task<void> uploadFundLogo(QByteArray, std::optional<qint64>) override { co_return; }
    std::optional<DefaultFund> getDefaultFund() const override { return DefaultFund{demoFundId, {}}; }
    QCoro::Task<void> setDefaultFund(std::optional<DefaultFund>) override { co_return; }
    DeferredDepositPreference getDeferredDepositPreference(FundId) const override {
        return DeferredDepositPreference::excludeCurrentMonth;
    }
    QCoro::Task<void> setDeferredDepositPreference(FundId, DeferredDepositPreference) override { co_return; }
    std::optional<int> deferredDepositCount(const MemberListItem&, std::optional<JalaliDate>) const override {
        return std::nullopt;
    }
};

class DemoMembers : public DemoMemberRepository {
public:
    QCoro::Task<MemberSettings> fetchMemberSettings(FundId fundId) override {
        if (fundId.value() == demoLoadingFundId) {
            QTimer never;
            never.setSingleShot(true);
            never.start(std::chrono::hours(1));
            co_await never;
        }
        MemberSettings settings;
        settings.s = QStringLiteral("1");
        settings.memberProfileAccess = 1;
        settings.importCount = SettingsImportStatus::enabled;
        co_return settings;
    }
    QCoro::Task<void> setMemberSettings(FundId, MemberSettings) override { co_return; }
    QCoro::Task<void> leaveFund(FundId) override { co_return; }
};

// A signed-in session whose token carries the demo fund with every right.
class DemoSession : public SessionStore {
public:
    QCoro::Task<std::optional<QString>> readJwt() override { co_return std::nullopt; }
    QCoro::Task<void> saveJwt(QString) override { co_return; }
    QCoro::Task<void> deleteJwt() override { co_return; }
    QCoro::Task<bool> hasStoredJwt() override { co_return true; }
    std::shared_ptr<FundClaimStream> fundClaimStream() override {
        return std::make_shared<FundClaimStream>([]() -> QCoro::Task<std::optional<FundClaims>> {
            co_return FundClaims{
                TokenFundClaim{demoFundId, fundstatus::active, 5, makeFundPermissions(true)}};
        });
    }
};

template <typename T, typename Make> void once(Make make) {
    DiContainer& c = DiContainer::instance();
    if (!c.isRegistered<T>())
        c.registerSingleton<T>([make](DiContainer&) { return make(); });
}

} // namespace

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

void registerFundScreenDemo() {
    static const auto funds = std::make_shared<DemoFunds>();
    static const auto members = std::make_shared<DemoMembers>();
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
    once<LeaveFundUseCase>([] { return std::make_shared<LeaveFundUseCase>(members, funds); });
    once<MemberRepository>([]() -> std::shared_ptr<MemberRepository> { return members; }); // the dashboard
    once<WatchFundClaimsUseCase>([] { return std::make_shared<WatchFundClaimsUseCase>(session); });
    once<ForgetCachedFundListUseCase>(
        [] { return std::make_shared<ForgetCachedFundListUseCase>(nullptr, QUrl("https://127.0.0.1/v1")); });
}

} // namespace pelvora::gallery
