#pragma once

// What the gallery's states share to stand in for the server: a member repository whose calls fail unless a
// state overrides them, a fund's accounts, and the settings the screens read.

#include "api/funds/fund_account_repository.h"
#include "api/lists/list_preferences.h"
#include "api/members/member_repository.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/settings_store.h"
#include "model/members/member_brief.h"

#include <QList>

#include <memory>

namespace pelvora::gallery {

// The demo fund and the signed-in demo user of the section pictures.
constexpr qint64 demoFund = 1;
constexpr qint64 demoUser = 3;

// A member with membership number 1000 + id.
inline MemberBrief demoBrief(qint64 id, const char* first, const char* last) {
    return makeMemberBrief(id, PersonName{QString::fromUtf8(first), QString::fromUtf8(last)},
                           {.membershipNumber = 1000 + id, .withdrawalDate = std::nullopt});
}

// Every call fails ("not shown in the gallery") but the list stores (in memory), the next membership number
// (2) and the dashboard's remembered member (none); a state overrides what its screen calls.
class DemoMemberRepository : public MemberRepository {
public:
    QCoro::Task<MemberListPage> fetchMemberPage(FundId, MemberFilter, MemberCursor, bool) override;
    QCoro::Task<MemberListStatistics> fetchMemberListStatistics(FundId, MemberFilter) override;
    QCoro::Task<void> watchMemberSummary(FundId, MemberSummaryFilter,
                                         StreamListener<QList<MemberBrief>>) override;
    QCoro::Task<void> watchMemberAbstracts(FundId, StreamListener<QList<MemberAbstract>>) override;
    QCoro::Task<MemberDetails> fetchMember(FundId, qint64) override;
    QCoro::Task<MemberStatistics> fetchMemberStatistics(FundId, qint64) override;
    QCoro::Task<MemberReport> fetchMemberReport(FundId, qint64) override;
    QCoro::Task<void> createMember(std::shared_ptr<Member>, MemberProfile, std::optional<qint64>) override;
    QCoro::Task<void> updateMember(std::shared_ptr<Member>, std::optional<qint64>,
                                   std::optional<MemberProfile>) override;
    QCoro::Task<void> updateMemberProfile(FundId, MemberProfile) override;
    QCoro::Task<void> uploadMemberAvatar(QByteArray, FundId, std::optional<qint64>) override;
    QCoro::Task<void> deleteMemberAvatar(FundId, qint64) override;
    QCoro::Task<void> setMemberWithdrawal(FundId, qint64, std::optional<JalaliDate>) override;
    QCoro::Task<void> deleteMember(FundId, qint64) override;
    QCoro::Task<void> leaveFund(FundId) override;
    QCoro::Task<MemberSettings> fetchMemberSettings(FundId) override;
    QCoro::Task<void> setMemberSettings(FundId, MemberSettings) override;
    qint64 readNextMembershipNumber(FundId) const override { return 2; }
    std::optional<qint64> readLastDashboardMember(FundId) const override { return std::nullopt; }
    QCoro::Task<void> saveLastDashboardMember(FundId, qint64) override;
    std::shared_ptr<SortOrderStore<MemberList>> memberSortStore() const override;
    std::shared_ptr<ColumnsStore<MemberList>> memberColumnsStore() const override;
    std::shared_ptr<SortOrderStore<WithdrawnMemberList>> withdrawnMemberSortStore() const override;
    std::shared_ptr<ColumnsStore<WithdrawnMemberList>> withdrawnMemberColumnsStore() const override;

protected:
    [[noreturn]] static void notShown();

private:
    std::shared_ptr<ListPreferences> prefs_ =
        std::make_shared<ListPreferences>(std::make_shared<MemoryPreferences>());
};

// A fund's accounts as given; nothing remembered, and the writes do nothing.
class DemoFundAccounts : public FundAccountRepository {
public:
    explicit DemoFundAccounts(QList<FundAccountRef> refs) : refs_(std::move(refs)) {}

    QCoro::Task<QList<FundAccountRef>> fetchFundAccountRefs(FundId) override;
    QCoro::Task<QList<FundAccount>> fetchFundAccountStatistics(FundId) override;
    QCoro::Task<FundAccountDetails> fetchFundAccount(FundId, qint64) override;
    QCoro::Task<qint64> createFundAccount(FundAccount) override;
    QCoro::Task<void> updateFundAccount(FundAccount) override;
    QCoro::Task<void> deleteFundAccount(FundId, qint64) override;
    QCoro::Task<void> saveCheckedFundAccounts(FundId, QList<qint64>) override;
    // A transfer's destination remembers the second account, so a new transfer starts between two accounts.
    std::optional<qint64> lastChosenAccountId(FundAccountCategory category, FundId) const override {
        if (category == FundAccountCategory::transferTo && refs_.size() > 1)
            return refs_[1].id;
        return std::nullopt;
    }
    QCoro::Task<void> saveLastChosenAccountId(FundAccountCategory, FundId, qint64) override;
    void clearFundAccountLists() override {}

private:
    QList<FundAccountRef> refs_;
};

// The settings the gallery's screens read (in memory: rials, the sort not saved).
std::shared_ptr<SettingsStore> demoSettings();

} // namespace pelvora::gallery
