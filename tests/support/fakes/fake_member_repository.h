#pragma once

#include "api/members/member_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pelvora::test {

// The one fake of MemberRepository.
// - The member-summary stream is scripted: every call is recorded with its own Pending fresh list, gives
//   `cachedSummary` first when set, then waits until the test resolves or rejects that call's fresh list.
// - The own member settings and leaving a fund are kept in memory: a call whose `hold…` Pending is set waits
//   for it, one whose `…Error` is set fails with it.
// - Every other call runs the test's handler when one is set, and fails with std::logic_error (naming the
//   call) otherwise, so that a screen calling what its test did not expect fails loudly.
//
//   FakeMemberRepository members;
//   members.cachedSummary = QList<MemberBrief>{ali, sara};
//   ... open the picker ...
//   members.summaryCalls.last().fresh->resolve({ali, sara, reza});
class FakeMemberRepository : public MemberRepository {
public:
    using ListPending = Pending<QList<MemberBrief>>;
    struct SummaryCall {
        FundId fundId;
        MemberSummaryFilter filter;
        std::shared_ptr<ListPending> fresh;
        bool listenerCancelled = false; // the listener answered false
        bool ended = false;             // the stream ran to its end (or failed)
    };

    std::optional<QList<MemberBrief>> cachedSummary;
    QList<std::shared_ptr<SummaryCall>> summaryCalls;

    MemberSettings settings;
    std::optional<ApiException> settingsError;
    std::shared_ptr<Pending<bool>> holdSettings;
    int settingsFetches = 0;
    QList<MemberSettings> sentSettings;
    std::optional<ApiException> setSettingsError;
    std::shared_ptr<Pending<bool>> holdSetSettings;
    QList<qint64> left;
    std::optional<ApiException> leaveError;

    std::function<QCoro::Task<MemberListPage>(FundId, MemberFilter, MemberCursor, bool)> onFetchMemberPage;
    std::function<QCoro::Task<MemberListStatistics>(FundId, MemberFilter)> onFetchMemberListStatistics;
    std::function<QCoro::Task<void>(FundId, StreamListener<QList<MemberAbstract>>)> onWatchMemberAbstracts;
    std::function<QCoro::Task<MemberDetails>(FundId, qint64)> onFetchMember;
    std::function<QCoro::Task<MemberStatistics>(FundId, qint64)> onFetchMemberStatistics;
    std::function<QCoro::Task<MemberReport>(FundId, qint64)> onFetchMemberReport;
    std::function<QCoro::Task<void>(FundId, qint64, std::optional<JalaliDate>)> onSetMemberWithdrawal;
    std::function<QCoro::Task<void>(FundId, qint64)> onDeleteMember;

    // The last summary call still waiting for its fresh list (null when none waits).
    std::shared_ptr<SummaryCall> waitingSummary() const {
        for (auto it = summaryCalls.rbegin(); it != summaryCalls.rend(); ++it)
            if ((*it)->fresh->isAwaited())
                return *it;
        return nullptr;
    }
    // Settles every summary stream still waiting with an empty list, so that no suspended call outlives the
    // test.
    void drain() {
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

    QCoro::Task<void> watchMemberSummary(FundId fundId, MemberSummaryFilter filter,
                                         StreamListener<QList<MemberBrief>> listener) override {
        auto call =
            std::make_shared<SummaryCall>(SummaryCall{fundId, filter, std::make_shared<ListPending>()});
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

    QCoro::Task<MemberListPage> fetchMemberPage(FundId fundId, MemberFilter filter, MemberCursor cursor,
                                                bool checkProfileAccess) override {
        return handled(onFetchMemberPage, "fetchMemberPage", fundId, std::move(filter), std::move(cursor),
                       checkProfileAccess);
    }
    QCoro::Task<MemberListStatistics> fetchMemberListStatistics(FundId fundId, MemberFilter filter) override {
        return handled(onFetchMemberListStatistics, "fetchMemberListStatistics", fundId, std::move(filter));
    }
    QCoro::Task<void> watchMemberAbstracts(FundId fundId,
                                           StreamListener<QList<MemberAbstract>> listener) override {
        return handled(onWatchMemberAbstracts, "watchMemberAbstracts", fundId, std::move(listener));
    }
    QCoro::Task<MemberDetails> fetchMember(FundId fundId, qint64 memberId) override {
        return handled(onFetchMember, "fetchMember", fundId, memberId);
    }
    QCoro::Task<MemberStatistics> fetchMemberStatistics(FundId fundId, qint64 memberId) override {
        return handled(onFetchMemberStatistics, "fetchMemberStatistics", fundId, memberId);
    }
    QCoro::Task<MemberReport> fetchMemberReport(FundId fundId, qint64 memberId) override {
        return handled(onFetchMemberReport, "fetchMemberReport", fundId, memberId);
    }
    QCoro::Task<void> setMemberWithdrawal(FundId fundId, qint64 memberId,
                                          std::optional<JalaliDate> date) override {
        return handled(onSetMemberWithdrawal, "setMemberWithdrawal", fundId, memberId, date);
    }
    QCoro::Task<void> deleteMember(FundId fundId, qint64 memberId) override {
        return handled(onDeleteMember, "deleteMember", fundId, memberId);
    }

    QCoro::Task<void> createMember(std::shared_ptr<Member>, MemberProfile, std::optional<qint64>) override {
        unused("createMember");
    }
    QCoro::Task<void> updateMember(std::shared_ptr<Member>, std::optional<qint64>,
                                   std::optional<MemberProfile>) override {
        unused("updateMember");
    }
    QCoro::Task<void> updateMemberProfile(FundId, MemberProfile) override { unused("updateMemberProfile"); }
    QCoro::Task<void> uploadMemberAvatar(QByteArray, FundId, std::optional<qint64>) override {
        unused("uploadMemberAvatar");
    }
    QCoro::Task<void> deleteMemberAvatar(FundId, qint64) override { unused("deleteMemberAvatar"); }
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
    qint64 readNextMembershipNumber(FundId) const override { return 2; }
    std::optional<qint64> readLastDashboardMember(FundId) const override { return std::nullopt; }
    QCoro::Task<void> saveLastDashboardMember(FundId, qint64) override { co_return; }
    // No stored orders or columns.
    std::shared_ptr<SortOrderStore<MemberList>> memberSortStore() const override { return nullptr; }
    std::shared_ptr<ColumnsStore<MemberList>> memberColumnsStore() const override { return nullptr; }
    std::shared_ptr<SortOrderStore<WithdrawnMemberList>> withdrawnMemberSortStore() const override {
        return nullptr;
    }
    std::shared_ptr<ColumnsStore<WithdrawnMemberList>> withdrawnMemberColumnsStore() const override {
        return nullptr;
    }

private:
    [[noreturn]] static void unused(const char* call) {
        throw std::logic_error(std::string("FakeMemberRepository: no handler for ") + call);
    }
    template <typename R, typename... Args>
    static R handled(const std::function<R(Args...)>& handler, const char* call, Args... args) {
        if (!handler)
            unused(call);
        return handler(std::move(args)...);
    }
};

} // namespace pelvora::test
