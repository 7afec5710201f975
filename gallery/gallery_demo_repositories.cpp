#include "gallery_demo_repositories.h"

#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"

#include <stdexcept>

namespace pelvora::gallery {

void DemoMemberRepository::notShown() {
    throw std::logic_error("not shown in the gallery");
}

QCoro::Task<MemberListPage> DemoMemberRepository::fetchMemberPage(FundId, MemberFilter, MemberCursor, bool) {
    notShown();
}
QCoro::Task<MemberListStatistics> DemoMemberRepository::fetchMemberListStatistics(FundId, MemberFilter) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::watchMemberSummary(FundId, MemberSummaryFilter,
                                                           StreamListener<QList<MemberBrief>>) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::watchMemberAbstracts(FundId, StreamListener<QList<MemberAbstract>>) {
    notShown();
}
QCoro::Task<MemberDetails> DemoMemberRepository::fetchMember(FundId, qint64) {
    notShown();
}
QCoro::Task<MemberStatistics> DemoMemberRepository::fetchMemberStatistics(FundId, qint64) {
    notShown();
}
QCoro::Task<MemberReport> DemoMemberRepository::fetchMemberReport(FundId, qint64) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::createMember(std::shared_ptr<Member>, MemberProfile,
                                                     std::optional<qint64>) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::updateMember(std::shared_ptr<Member>, std::optional<qint64>,
                                                     std::optional<MemberProfile>) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::updateMemberProfile(FundId, MemberProfile) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::uploadMemberAvatar(QByteArray, FundId, std::optional<qint64>) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::deleteMemberAvatar(FundId, qint64) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::setMemberWithdrawal(FundId, qint64, std::optional<JalaliDate>) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::deleteMember(FundId, qint64) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::leaveFund(FundId) {
    notShown();
}
QCoro::Task<MemberSettings> DemoMemberRepository::fetchMemberSettings(FundId) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::setMemberSettings(FundId, MemberSettings) {
    notShown();
}
QCoro::Task<void> DemoMemberRepository::saveLastDashboardMember(FundId, qint64) {
    co_return;
}
std::shared_ptr<SortOrderStore<MemberList>> DemoMemberRepository::memberSortStore() const {
    return std::make_shared<PrefsSortOrderStore<MemberList>>(prefs_);
}
std::shared_ptr<ColumnsStore<MemberList>> DemoMemberRepository::memberColumnsStore() const {
    return std::make_shared<PrefsColumnsStore<MemberList>>(prefs_);
}
std::shared_ptr<SortOrderStore<WithdrawnMemberList>> DemoMemberRepository::withdrawnMemberSortStore() const {
    return std::make_shared<PrefsSortOrderStore<WithdrawnMemberList>>(prefs_);
}
std::shared_ptr<ColumnsStore<WithdrawnMemberList>> DemoMemberRepository::withdrawnMemberColumnsStore() const {
    return std::make_shared<PrefsColumnsStore<WithdrawnMemberList>>(prefs_);
}

QCoro::Task<QList<FundAccountRef>> DemoFundAccounts::fetchFundAccountRefs(FundId) {
    co_return QList<FundAccountRef>(refs_); // a copy: `co_return refs_` would move the member away
}
QCoro::Task<QList<FundAccount>> DemoFundAccounts::fetchFundAccountStatistics(FundId) {
    co_return QList<FundAccount>{};
}
QCoro::Task<FundAccountDetails> DemoFundAccounts::fetchFundAccount(FundId, qint64) {
    co_return FundAccountDetails{};
}
QCoro::Task<qint64> DemoFundAccounts::createFundAccount(FundAccount) {
    co_return 0;
}
QCoro::Task<void> DemoFundAccounts::updateFundAccount(FundAccount) {
    co_return;
}
QCoro::Task<void> DemoFundAccounts::deleteFundAccount(FundId, qint64) {
    co_return;
}
QCoro::Task<void> DemoFundAccounts::saveCheckedFundAccounts(FundId, QList<qint64>) {
    co_return;
}
QCoro::Task<void> DemoFundAccounts::saveLastChosenAccountId(FundAccountCategory, FundId, qint64) {
    co_return;
}

std::shared_ptr<SettingsStore> demoSettings() {
    static const auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return settings;
}

} // namespace pelvora::gallery
