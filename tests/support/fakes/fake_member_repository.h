#pragma once

#include "api/lists/list_preferences.h"
#include "api/members/member_repository.h"
#include "core/prefs/memory_preferences.h"
#include "support/harness/fake_call.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace pelvora::test {

// The member repository in memory, shared by the screens' tests. The lists: `members` paged in their order
// (the test puts them in the order of the sort it checks), `pageSize` at a time, filtered by the withdrawn
// flag, the groups and the amount ranges; the cursor of a later page carries the next index. The statistics
// are summed over the same rows unless `statistics` is set. Withdrawal, restore and delete change `members`.
// The settings and leave calls of the fund screens. The member-summary stream (the picker's) is scripted:
// every call is recorded with its own Pending fresh list, gives `cachedSummary` first when set, then waits
// until the test resolves or rejects that call's fresh list. The dashboard's calls: every member-abstracts
// stream gives `cachedAbstracts` (when set) at once, then waits for its own fresh list (`abstractStreams`);
// every member-statistics call waits for its own reply (`memberStatisticsCalls`); the dashboard's member is
// remembered in memory. drain() settles whatever still waits. Each call records, can be held and can fail
// (its FakeCall); the calls these screens do not make fail.
class FakeMemberRepository : public MemberRepository {
public:
    FakeMemberRepository()
        : prefs_(std::make_shared<ListPreferences>(std::make_shared<MemoryPreferences>())) {
        watchSummary.answerLater = [this](SummaryWatch& w) { return summaryStream(w); };
        watchAbstracts.answerLater = [this](AbstractsListener& l) { return abstractsStream(l); };
        fetchMemberStatisticsCall.answerLater = [this](qint64& id) { return memberStatisticsReply(id); };
    }

    // The lists.
    QList<MemberListItem> members;
    int pageSize = 20;
    bool canEditProfiles = false;
    std::optional<MemberListStatistics> statistics; // none: summed over the rows
    struct PageCall {
        MemberFilter filter;
        MemberCursor cursor;
        bool checkProfileAccess = false;
    };
    using Withdrawal = std::pair<qint64, std::optional<JalaliDate>>;
    FakeCall<MemberListPage, PageCall> fetchPage{[this](PageCall& c) { return page(c); }};
    FakeCall<MemberListStatistics, MemberFilter> fetchStatistics{[this](MemberFilter& filter) {
        MemberListStatistics sum{0, 0, 0};
        for (const MemberListItem& m : selected(filter)) {
            ++sum.count;
            *sum.deposit += m.statistics ? m.statistics->deposit : 0;
            *sum.loanBalance += m.statistics ? m.statistics->loanBalance : 0;
        }
        return statistics.value_or(sum);
    }};
    FakeCall<void, Withdrawal> setWithdrawal{[this](Withdrawal& w) {
        for (MemberListItem& m : members)
            if (m.id == w.first)
                m.withdrawalDate = w.second;
    }};
    FakeCall<void, qint64> remove{
        [this](qint64& id) { members.removeIf([id](const MemberListItem& m) { return m.id == id; }); }};

    // The member-summary stream.
    using SummaryPending = Pending<QList<MemberBrief>>;
    struct SummaryCall {
        FundId fundId;
        MemberSummaryFilter filter;
        std::shared_ptr<SummaryPending> fresh;
        bool listenerCancelled = false; // the listener answered false
        bool ended = false;             // the stream ran to its end (or failed)
    };
    struct SummaryWatch {
        FundId fundId;
        MemberSummaryFilter filter;
        StreamListener<QList<MemberBrief>> listener;
    };
    std::optional<QList<MemberBrief>> cachedSummary;
    QList<std::shared_ptr<SummaryCall>> summaryCalls;
    FakeCall<void, SummaryWatch> watchSummary;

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
            spinDeferred();
        }
    }

    // The dashboard's calls.
    using AbstractsPending = Pending<QList<MemberAbstract>>;
    using MemberStatisticsPending = Pending<MemberStatistics>;
    using AbstractsListener = StreamListener<QList<MemberAbstract>>;
    std::optional<QList<MemberAbstract>> cachedAbstracts;
    QList<std::shared_ptr<AbstractsPending>> abstractStreams;
    QList<std::pair<qint64, std::shared_ptr<MemberStatisticsPending>>>
        memberStatisticsCalls; // (member id, reply)
    std::optional<qint64> lastDashboardMember;
    FakeCall<void, AbstractsListener> watchAbstracts;
    FakeCall<MemberStatistics, qint64> fetchMemberStatisticsCall;
    FakeCall<void, std::pair<qint64, qint64>> saveDashboardMember{
        // (fund id, member id)
        [this](std::pair<qint64, qint64>& c) { lastDashboardMember = c.second; }};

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
            spinDeferred();
        }
    }

    // The settings and leaving; the member form's details by id (a missing id fails with 404).
    MemberSettings settings;
    QMap<qint64, MemberDetails> details;
    qint64 nextMembershipNumber = 2; // the stored counter
    FakeCall<MemberSettings, qint64> fetchSettings{[this](qint64&) { return settings; }}; // fund ids
    FakeCall<void, MemberSettings> setSettings;
    FakeCall<void, qint64> leave; // fund ids
    FakeCall<MemberDetails, qint64> fetch{fakeLookup(details, QStringLiteral("عضو یافت نشد."))};
    FakeCall<MemberReport, qint64> fetchReport{fakeRefusal<MemberReport>()};
    FakeCall<void> create{fakeRefusal<void>()};
    FakeCall<void> update{fakeRefusal<void>()};
    FakeCall<void> updateProfile{fakeRefusal<void>()};
    FakeCall<void> uploadAvatar{fakeRefusal<void>()};
    FakeCall<void> deleteAvatar{fakeRefusal<void>()};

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
        return fetchPage({filter, cursor, checkProfileAccess});
    }
    QCoro::Task<MemberListStatistics> fetchMemberListStatistics(FundId, MemberFilter filter) override {
        return fetchStatistics(filter);
    }
    QCoro::Task<void> setMemberWithdrawal(FundId, qint64 memberId, std::optional<JalaliDate> date) override {
        return setWithdrawal({memberId, date});
    }
    QCoro::Task<void> deleteMember(FundId, qint64 memberId) override { return remove(memberId); }
    QCoro::Task<MemberSettings> fetchMemberSettings(FundId fundId) override {
        return fetchSettings(fundId.value());
    }
    QCoro::Task<void> setMemberSettings(FundId, MemberSettings sent) override { return setSettings(sent); }
    QCoro::Task<void> leaveFund(FundId fundId) override { return leave(fundId.value()); }
    QCoro::Task<void> watchMemberSummary(FundId fundId, MemberSummaryFilter filter,
                                         StreamListener<QList<MemberBrief>> listener) override {
        return watchSummary({fundId, filter, listener});
    }
    QCoro::Task<void> watchMemberAbstracts(FundId, AbstractsListener listener) override {
        return watchAbstracts(listener);
    }
    QCoro::Task<MemberDetails> fetchMember(FundId, qint64 memberId) override { return fetch(memberId); }
    QCoro::Task<MemberStatistics> fetchMemberStatistics(FundId, qint64 memberId) override {
        return fetchMemberStatisticsCall(memberId);
    }
    QCoro::Task<MemberReport> fetchMemberReport(FundId, qint64 memberId) override {
        return fetchReport(memberId);
    }
    QCoro::Task<void> createMember(std::shared_ptr<Member>, MemberProfile, std::optional<qint64>) override {
        return create();
    }
    QCoro::Task<void> updateMember(std::shared_ptr<Member>, std::optional<qint64>,
                                   std::optional<MemberProfile>) override {
        return update();
    }
    QCoro::Task<void> updateMemberProfile(FundId, MemberProfile) override { return updateProfile(); }
    QCoro::Task<void> uploadMemberAvatar(QByteArray, FundId, std::optional<qint64>) override {
        return uploadAvatar();
    }
    QCoro::Task<void> deleteMemberAvatar(FundId, qint64) override { return deleteAvatar(); }
    qint64 readNextMembershipNumber(FundId) const override { return nextMembershipNumber; }
    std::optional<qint64> readLastDashboardMember(FundId) const override { return lastDashboardMember; }
    QCoro::Task<void> saveLastDashboardMember(FundId fundId, qint64 memberId) override {
        return saveDashboardMember({fundId.value(), memberId});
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
    static void spinDeferred() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Walked from the cursor's member, so that a page costs its own rows only (large lists in benchmarks).
    MemberListPage page(const PageCall& c) const {
        const MemberCursor& cursor = c.cursor;
        qsizetype at = cursor.membershipNumber.is_object() && cursor.membershipNumber.contains("at")
                           ? cursor.membershipNumber["at"].get<int>()
                           : 0;
        MemberListPage page;
        for (; at < members.size() && page.items.size() < pageSize; ++at)
            if (isSelected(members[at], c.filter))
                page.items << members[at];
        for (qsizetype next = at; next < members.size(); ++next)
            if (isSelected(members[next], c.filter)) {
                MemberCursor later;
                later.membershipNumber = Json{{"at", int(next)}};
                page.nextCursor = later;
                break;
            }
        page.canEditProfiles = c.checkProfileAccess && canEditProfiles;
        return page;
    }
    QCoro::Task<void> summaryStream(SummaryWatch w) {
        auto call = std::make_shared<SummaryCall>(
            SummaryCall{w.fundId, w.filter, std::make_shared<SummaryPending>()});
        summaryCalls.append(call);
        if (cachedSummary && !w.listener(*cachedSummary)) {
            call->listenerCancelled = true;
            call->ended = true;
            co_return;
        }
        try {
            auto waiting = call->fresh->wait();
            QList<MemberBrief> fresh = co_await std::move(waiting);
            call->listenerCancelled = !w.listener(std::move(fresh));
        } catch (...) {
            call->ended = true;
            throw;
        }
        call->ended = true;
    }
    QCoro::Task<void> abstractsStream(AbstractsListener listener) {
        auto fresh = std::make_shared<AbstractsPending>();
        abstractStreams.append(fresh);
        if (cachedAbstracts && !listener(*cachedAbstracts))
            co_return;
        auto waiting = fresh->wait();
        QList<MemberAbstract> list = co_await std::move(waiting);
        listener(std::move(list));
    }
    QCoro::Task<MemberStatistics> memberStatisticsReply(qint64 memberId) {
        auto reply = std::make_shared<MemberStatisticsPending>();
        memberStatisticsCalls.append({memberId, reply});
        auto waiting = reply->wait();
        co_return co_await std::move(waiting);
    }

    std::shared_ptr<ListPreferences> prefs_;
};

} // namespace pelvora::test
