/*
 * Stands in for the member repository so that a test decides when, and in what order, the
 * dashboard's member calls end. Each watch or statistics call puts a new pending reply in a public
 * list and then suspends on it; the test picks that entry and settles it. Because the lists keep
 * the order of the calls, an older call can be answered after a newer one. Cached list and
 * remembered member have to be set before the screen asks for them. At the end, drain() releases
 * what still waits.
 */
#pragma once

#include "api/members/member_repository.h"
#include "support/harness/pending.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pelvora::test {

// The member calls of the dashboard, settled by the test: every abstracts stream gives the cached list (when
// set) at once, then waits for its own fresh list; every statistics call waits for its own reply. The
// remembered dashboard member is kept in memory. Every other call fails.
class DashboardFakeMembers : public MemberRepository {
public:
    using ListPending = Pending<QList<MemberAbstract>>;
    using StatisticsPending = Pending<MemberStatistics>;

    // Unset means that no cached list is given; a set but empty list still reaches the listener as
    // an empty list.
    std::optional<QList<MemberAbstract>> cachedList;
    QList<std::shared_ptr<ListPending>> streams;
    QList<std::pair<qint64, std::shared_ptr<StatisticsPending>>> statisticsCalls;
    std::optional<qint64> remembered;
    // The whole history of saves, while remembered holds just the latest member, whatever the
    // fund.
    QList<std::pair<qint64, qint64>> saved; // (fund id, member id)

    // Settles every call still waiting (with empty results), so that no suspended call outlives the test.
    void drain() {
        // Settling a call can resume code that starts another one, so the lists are scanned again.
        // Ten rounds bound the loop if new calls keep coming.
        for (int round = 0; round < 10; ++round) {
            bool waiting = false;
            for (const auto& stream : streams)
                if (stream->isAwaited()) {
                    stream->resolve({});
                    waiting = true;
                }
            for (const auto& call : statisticsCalls)
                if (call.second->isAwaited()) {
                    call.second->resolve({});
                    waiting = true;
                }
            if (!waiting)
                return;
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents();
                // Qt leaves deferred deletions out of a plain processEvents() here, so objects
                // released with deleteLater() need this explicit delivery.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }

    QCoro::Task<void> watchMemberAbstracts(FundId, StreamListener<QList<MemberAbstract>> listener) override {
        auto fresh = std::make_shared<ListPending>();
        streams.append(fresh);
        // A listener that returns false ends the stream after the cached list. Its entry stays in
        // streams, though nothing waits on it.
        if (cachedList && !listener(*cachedList))
            co_return;
        auto waiting = fresh->wait();
        QList<MemberAbstract> list = co_await std::move(waiting);
        listener(std::move(list));
    }
    QCoro::Task<MemberStatistics> fetchMemberStatistics(FundId, qint64 memberId) override {
        auto reply = std::make_shared<StatisticsPending>();
        // The entry is added before the call suspends, and the list and the coroutine share the
        // reply, so the test can settle it later.
        statisticsCalls.append({memberId, reply});
        auto waiting = reply->wait();
        co_return co_await std::move(waiting);
    }
    std::optional<qint64> readLastDashboardMember(FundId) const override { return remembered; }
    QCoro::Task<void> saveLastDashboardMember(FundId fundId, qint64 memberId) override {
        saved.append({fundId.value(), memberId});
        // The next readLastDashboardMember() returns this member, so a reopened dashboard sees the
        // choice.
        remembered = memberId;
        co_return;
    }

    // Not used by the dashboard.
    QCoro::Task<MemberListPage> fetchMemberPage(FundId, MemberFilter, MemberCursor, bool) override {
        unused();
    }
    QCoro::Task<MemberListStatistics> fetchMemberListStatistics(FundId, MemberFilter) override { unused(); }
    QCoro::Task<void> watchMemberSummary(FundId, MemberSummaryFilter,
                                         StreamListener<QList<MemberBrief>>) override {
        unused();
    }
    QCoro::Task<MemberDetails> fetchMember(FundId, qint64) override { unused(); }
    QCoro::Task<MemberReport> fetchMemberReport(FundId, qint64) override { unused(); }
    QCoro::Task<void> createMember(std::shared_ptr<Member>, MemberProfile, std::optional<qint64>) override {
        unused();
    }
    QCoro::Task<void> updateMember(std::shared_ptr<Member>, std::optional<qint64>,
                                   std::optional<MemberProfile>) override {
        unused();
    }
    QCoro::Task<void> updateMemberProfile(FundId, MemberProfile) override { unused(); }
    QCoro::Task<void> uploadMemberAvatar(QByteArray, FundId, std::optional<qint64>) override { unused(); }
    QCoro::Task<void> deleteMemberAvatar(FundId, qint64) override { unused(); }
    QCoro::Task<void> setMemberWithdrawal(FundId, qint64, std::optional<JalaliDate>) override { unused(); }
    QCoro::Task<void> deleteMember(FundId, qint64) override { unused(); }
    QCoro::Task<void> leaveFund(FundId) override { unused(); }
    QCoro::Task<MemberSettings> fetchMemberSettings(FundId) override { unused(); }
    QCoro::Task<void> setMemberSettings(FundId, MemberSettings) override { unused(); }
    qint64 readNextMembershipNumber(FundId) const override { unused(); }
    std::shared_ptr<SortOrderStore<MemberList>> memberSortStore() const override { unused(); }
    std::shared_ptr<ColumnsStore<MemberList>> memberColumnsStore() const override { unused(); }
    std::shared_ptr<SortOrderStore<WithdrawnMemberList>> withdrawnMemberSortStore() const override {
        unused();
    }
    std::shared_ptr<ColumnsStore<WithdrawnMemberList>> withdrawnMemberColumnsStore() const override {
        unused();
    }

private:
    // The callers contain no co_await or co_return, so they are plain functions and the exception
    // leaves the call itself instead of waiting in a task. [[noreturn]] lets them do without a
    // return value.
    [[noreturn]] static void unused() { throw std::logic_error("not used by the dashboard"); }
};

} // namespace pelvora::test
