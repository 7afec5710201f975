#pragma once

#include "api/lists/list_preferences.h"
#include "api/members/member_repository.h"
#include "core/net/api_exception.h"
#include "core/prefs/memory_preferences.h"
#include "support/harness/pending.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMap>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pelvora::test {

// The member repository in memory, shared by the screens' tests. The lists: `members` paged in their order
// (the test puts them in the order of the sort it checks), `pageSize` at a time, filtered by the withdrawn
// flag, the groups and the amount ranges; the cursor of a later page carries the next index. The statistics
// are summed over the same rows unless `statistics` is set. Withdrawal, restore and delete change `members`.
// Each call can be held (its Pending) or failed (its error). The settings and leave calls of the fund
// screens. The member-summary stream (the picker's) is scripted: every call is recorded with its own Pending
// fresh list, gives `cachedSummary` first when set, then waits until the test resolves or rejects that call's
// fresh list. The dashboard's calls: every member-abstracts stream gives `cachedAbstracts` (when set) at
// once, then waits for its own fresh list (`abstractStreams`); every member-statistics call waits for its own
// reply (`memberStatisticsCalls`); the dashboard's member is remembered in memory. drain() settles whatever
// still waits. Calls not listed fail.
class FakeMemberRepository : public MemberRepository {
public:
    FakeMemberRepository()
        : prefs_(std::make_shared<ListPreferences>(std::make_shared<MemoryPreferences>())) {}

    // The lists.
    QList<MemberListItem> members;
    int pageSize = 20;
    bool canEditProfiles = false;
    std::optional<ApiException> pageError; // every page fails with it (its `cached` as given)
    std::shared_ptr<Pending<bool>> holdPage;
    struct PageCall {
        MemberFilter filter;
        MemberCursor cursor;
        bool checkProfileAccess = false;
    };
    QList<PageCall> pageCalls;
    std::optional<MemberListStatistics> statistics; // none: summed over the rows
    std::optional<ApiException> statisticsError;
    std::shared_ptr<Pending<bool>> holdStatistics;
    int statisticsCalls = 0;
    QList<std::pair<qint64, std::optional<JalaliDate>>> withdrawals;
    std::optional<ApiException> withdrawalError;
    std::shared_ptr<Pending<bool>> holdWithdrawal;
    QList<qint64> deleted;
    std::optional<ApiException> deleteError;
    std::shared_ptr<Pending<bool>> holdDelete;

    // The member-summary stream.
    using SummaryPending = Pending<QList<MemberBrief>>;
    struct SummaryCall {
        FundId fundId;
        MemberSummaryFilter filter;
        std::shared_ptr<SummaryPending> fresh;
        bool listenerCancelled = false; // the listener answered false
        bool ended = false;             // the stream ran to its end (or failed)
    };
    std::optional<QList<MemberBrief>> cachedSummary;
    QList<std::shared_ptr<SummaryCall>> summaryCalls;

    // The last summary call still waiting for its fresh list (null when none waits).
    std::shared_ptr<SummaryCall> waitingSummary() const {
        for (auto it = summaryCalls.rbegin(); it != summaryCalls.rend(); ++it)
            if ((*it)->fresh->isAwaited())
                return *it;
        return nullptr;
    }
    // Settles every summary stream still waiting with an empty list, so that no suspended call outlives the
    // test.
    void drainSummaries() {
        for (int round = 0; round < 10; ++round) {
            bool waiting = false;
            for (const auto& call : summaryCalls)
                if (call->fresh->isAwaited()) {
                    call->fresh->resolve({});
                    waiting = true;
                }
            if (!waiting)
                return;
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }

    // The dashboard's calls.
    using AbstractsPending = Pending<QList<MemberAbstract>>;
    using MemberStatisticsPending = Pending<MemberStatistics>;
    std::optional<QList<MemberAbstract>> cachedAbstracts;
    QList<std::shared_ptr<AbstractsPending>> abstractStreams;
    QList<std::pair<qint64, std::shared_ptr<MemberStatisticsPending>>>
        memberStatisticsCalls; // (member id, reply)
    std::optional<qint64> lastDashboardMember;
    QList<std::pair<qint64, qint64>> savedDashboardMembers; // (fund id, member id)

    // Settles every stream and statistics call still waiting (with empty results), so that no suspended call
    // outlives the test.
    void drain() {
        for (int round = 0; round < 10; ++round) {
            bool waiting = false;
            const auto settle = [&waiting](auto& pending) {
                if (pending->isAwaited()) {
                    pending->resolve({});
                    waiting = true;
                }
            };
            for (auto& stream : abstractStreams)
                settle(stream);
            for (auto& call : memberStatisticsCalls)
                settle(call.second);
            for (auto& call : summaryCalls)
                settle(call->fresh);
            if (!waiting)
                return;
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }

    // The settings and leaving.
    MemberSettings settings;
    std::optional<ApiException> settingsError;
    std::shared_ptr<Pending<bool>> holdSettings;
    int settingsFetches = 0;
    QList<MemberSettings> sentSettings;
    std::optional<ApiException> setSettingsError;
    std::shared_ptr<Pending<bool>> holdSetSettings;
    QList<qint64> left;
    std::optional<ApiException> leaveError;
    QMap<qint64, MemberDetails> details;
    std::optional<ApiException> detailsError;
    std::shared_ptr<Pending<bool>> holdDetails;
    int detailsFetches = 0;

    // The rows a filter selects, in order.
    bool isSelected(const MemberListItem& m, const MemberFilter& filter) const {
        return m.withdrawalDate.has_value() == filter.withdrawn &&
               (!isMemberGroupFilterActive(filter) ||
                filter.hasPermissions.contains(groupOf(m.permissions))) &&
               memberMatchesFilter(m, filter);
    }
    QList<MemberListItem> selected(const MemberFilter& filter) const {
        QList<MemberListItem> rows;
        for (const MemberListItem& m : members)
            if (isSelected(m, filter))
                rows << m;
        return rows;
    }
    static AccessLevel groupOf(const FundPermissions& p) {
        const QList<AccessLevel> levels{p.fundAccounts, p.members,   p.deposits,
                                        p.loans,        p.loanTurns, p.incomeExpenses,
                                        p.transfers,    p.requests,  p.notifications};
        if (p.all || levels.contains(AccessLevel::readWrite))
            return AccessLevel::readWrite;
        return levels.contains(AccessLevel::read) ? AccessLevel::read : AccessLevel::none;
    }

    QCoro::Task<MemberListPage> fetchMemberPage(FundId, MemberFilter filter, MemberCursor cursor,
                                                bool checkProfileAccess) override {
        pageCalls.append({filter, cursor, checkProfileAccess});
        if (holdPage) {
            auto waiting = holdPage->wait();
            co_await std::move(waiting);
        }
        if (pageError)
            throw *pageError;
        // Walked from the cursor's member, so that a page costs its own rows only (large lists in
        // benchmarks).
        qsizetype at = cursor.membershipNumber.is_object() && cursor.membershipNumber.contains("at")
                           ? cursor.membershipNumber["at"].get<int>()
                           : 0;
        MemberListPage page;
        for (; at < members.size() && page.items.size() < pageSize; ++at)
            if (isSelected(members[at], filter))
                page.items << members[at];
        for (qsizetype next = at; next < members.size(); ++next)
            if (isSelected(members[next], filter)) {
                MemberCursor later;
                later.membershipNumber = Json{{"at", int(next)}};
                page.nextCursor = later;
                break;
            }
        page.canEditProfiles = checkProfileAccess && canEditProfiles;
        co_return page;
    }
    QCoro::Task<MemberListStatistics> fetchMemberListStatistics(FundId, MemberFilter filter) override {
        ++statisticsCalls;
        if (holdStatistics) {
            auto waiting = holdStatistics->wait();
            co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        if (statistics)
            co_return *statistics;
        MemberListStatistics sum{0, 0, 0};
        for (const MemberListItem& m : selected(filter)) {
            ++sum.count;
            *sum.deposit += m.statistics ? m.statistics->deposit : 0;
            *sum.loanBalance += m.statistics ? m.statistics->loanBalance : 0;
        }
        co_return sum;
    }
    QCoro::Task<void> setMemberWithdrawal(FundId, qint64 memberId, std::optional<JalaliDate> date) override {
        withdrawals.append({memberId, date});
        if (holdWithdrawal) {
            auto waiting = holdWithdrawal->wait();
            co_await std::move(waiting);
        }
        if (withdrawalError)
            throw *withdrawalError;
        for (MemberListItem& m : members)
            if (m.id == memberId)
                m.withdrawalDate = date;
    }
    QCoro::Task<void> deleteMember(FundId, qint64 memberId) override {
        deleted.append(memberId);
        if (holdDelete) {
            auto waiting = holdDelete->wait();
            co_await std::move(waiting);
        }
        if (deleteError)
            throw *deleteError;
        members.removeIf([memberId](const MemberListItem& m) { return m.id == memberId; });
    }

    QCoro::Task<MemberSettings> fetchMemberSettings(FundId) override {
        ++settingsFetches;
        if (holdSettings) {
            auto waiting = holdSettings->wait();
            co_await std::move(waiting);
        }
        if (settingsError)
            throw *settingsError;
        co_return settings;
    }
    QCoro::Task<void> setMemberSettings(FundId, MemberSettings sent) override {
        sentSettings.append(sent);
        if (holdSetSettings) {
            auto waiting = holdSetSettings->wait();
            co_await std::move(waiting);
        }
        if (setSettingsError)
            throw *setSettingsError;
    }
    QCoro::Task<void> leaveFund(FundId fundId) override {
        left.append(fundId.value());
        if (leaveError)
            throw *leaveError;
        co_return;
    }

    QCoro::Task<void> watchMemberSummary(FundId fundId, MemberSummaryFilter filter,
                                         StreamListener<QList<MemberBrief>> listener) override {
        auto call =
            std::make_shared<SummaryCall>(SummaryCall{fundId, filter, std::make_shared<SummaryPending>()});
        summaryCalls.append(call);
        if (cachedSummary && !listener(*cachedSummary)) {
            call->listenerCancelled = true;
            call->ended = true;
            co_return;
        }
        try {
            auto waiting = call->fresh->wait();
            QList<MemberBrief> fresh = co_await std::move(waiting);
            call->listenerCancelled = !listener(std::move(fresh));
        } catch (...) {
            call->ended = true;
            throw;
        }
        call->ended = true;
    }
    QCoro::Task<void> watchMemberAbstracts(FundId, StreamListener<QList<MemberAbstract>> listener) override {
        auto fresh = std::make_shared<AbstractsPending>();
        abstractStreams.append(fresh);
        if (cachedAbstracts && !listener(*cachedAbstracts))
            co_return;
        auto waiting = fresh->wait();
        QList<MemberAbstract> list = co_await std::move(waiting);
        listener(std::move(list));
    }
    // The member form: the details by id (a missing id fails with 404), held while holdDetails waits.
    QCoro::Task<MemberDetails> fetchMember(FundId, qint64 memberId) override {
        ++detailsFetches;
        if (holdDetails) {
            auto waiting = holdDetails->wait();
            co_await std::move(waiting);
        }
        if (detailsError)
            throw *detailsError;
        if (!details.contains(memberId))
            throw ApiException(404, QStringLiteral("عضو یافت نشد."));
        co_return details.value(memberId);
    }
    QCoro::Task<MemberStatistics> fetchMemberStatistics(FundId, qint64 memberId) override {
        auto reply = std::make_shared<MemberStatisticsPending>();
        memberStatisticsCalls.append({memberId, reply});
        auto waiting = reply->wait();
        co_return co_await std::move(waiting);
    }
    QCoro::Task<MemberReport> fetchMemberReport(FundId, qint64) override { fail(); }
    QCoro::Task<void> createMember(std::shared_ptr<Member>, MemberProfile, std::optional<qint64>) override {
        fail();
    }
    QCoro::Task<void> updateMember(std::shared_ptr<Member>, std::optional<qint64>,
                                   std::optional<MemberProfile>) override {
        fail();
    }
    QCoro::Task<void> updateMemberProfile(FundId, MemberProfile) override { fail(); }
    QCoro::Task<void> uploadMemberAvatar(QByteArray, FundId, std::optional<qint64>) override { fail(); }
    QCoro::Task<void> deleteMemberAvatar(FundId, qint64) override { fail(); }
    qint64 nextMembershipNumber = 2; // the stored counter
    qint64 readNextMembershipNumber(FundId) const override { return nextMembershipNumber; }
    std::optional<qint64> readLastDashboardMember(FundId) const override { return lastDashboardMember; }
    QCoro::Task<void> saveLastDashboardMember(FundId fundId, qint64 memberId) override {
        savedDashboardMembers.append({fundId.value(), memberId});
        lastDashboardMember = memberId;
        co_return;
    }
    std::shared_ptr<SortOrderStore<MemberList>> memberSortStore() const override {
        return std::make_shared<PrefsSortOrderStore<MemberList>>(prefs_);
    }
    std::shared_ptr<ColumnsStore<MemberList>> memberColumnsStore() const override {
        return std::make_shared<PrefsColumnsStore<MemberList>>(prefs_);
    }
    std::shared_ptr<SortOrderStore<WithdrawnMemberList>> withdrawnMemberSortStore() const override {
        return std::make_shared<PrefsSortOrderStore<WithdrawnMemberList>>(prefs_);
    }
    std::shared_ptr<ColumnsStore<WithdrawnMemberList>> withdrawnMemberColumnsStore() const override {
        return std::make_shared<PrefsColumnsStore<WithdrawnMemberList>>(prefs_);
    }

private:
    [[noreturn]] static void fail() { throw std::logic_error("not used by these screens"); }

    std::shared_ptr<ListPreferences> prefs_;
};

} // namespace pelvora::test
