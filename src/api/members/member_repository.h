#pragma once

#include "api/lists/list_preferences.h"
#include "api/members/member_readers.h"
#include "api/rest/fallback_patterns.h"
#include "model/funds/fund_id.h"
#include "model/members/member.h"
#include "model/members/member_filter.h"
#include "model/members/member_profile.h"
#include "model/members/member_report.h"
#include "model/members/member_settings.h"
#include "model/members/member_statistics.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The members of a fund and the signed-in user's own membership in it.
class MemberRepository {
public:
    virtual ~MemberRepository() = default;

    // Stale fallback. With checkProfileAccess the request asks whether the caller may edit the profiles of
    // their group.
    virtual QCoro::Task<MemberListPage> fetchMemberPage(FundId fundId, MemberFilter filter,
                                                        MemberCursor cursor, bool checkProfileAccess) = 0;
    virtual QCoro::Task<MemberListStatistics> fetchMemberListStatistics(FundId fundId,
                                                                        MemberFilter filter) = 0;
    // Cached-first streams: the cached list (when there is one), then the fresh one.
    virtual QCoro::Task<void> watchMemberSummary(FundId fundId, MemberSummaryFilter filter,
                                                 StreamListener<QList<MemberBrief>> listener) = 0;
    virtual QCoro::Task<void> watchMemberAbstracts(FundId fundId,
                                                   StreamListener<QList<MemberAbstract>> listener) = 0;
    // Stale fallback.
    virtual QCoro::Task<MemberDetails> fetchMember(FundId fundId, qint64 memberId) = 0;
    virtual QCoro::Task<MemberStatistics> fetchMemberStatistics(FundId fundId, qint64 memberId) = 0;
    // A stale report is dated when its reply was cached.
    virtual QCoro::Task<MemberReport> fetchMemberReport(FundId fundId, qint64 memberId) = 0;

    // In the member's fundID. Writes the new id and perhaps the userID into the member, then stores the next
    // membership number. A 428 writes the linked user's id into the member before it is raised.
    virtual QCoro::Task<void> createMember(std::shared_ptr<Member> member, MemberProfile profile,
                                           std::optional<qint64> mobile) = 0;
    virtual QCoro::Task<void> updateMember(std::shared_ptr<Member> member, std::optional<qint64> mobile,
                                           std::optional<MemberProfile> profile) = 0;
    virtual QCoro::Task<void> updateMemberProfile(FundId fundId, MemberProfile profile) = 0;
    // POST of the JPEG bytes (without a member id: for a member not yet stored), then the same bytes to the
    // upload address handed back.
    virtual QCoro::Task<void> uploadMemberAvatar(QByteArray jpegBytes, FundId fundId,
                                                 std::optional<qint64> memberId) = 0;
    virtual QCoro::Task<void> deleteMemberAvatar(FundId fundId, qint64 memberId) = 0;
    // No date restores a withdrawn member.
    virtual QCoro::Task<void> setMemberWithdrawal(FundId fundId, qint64 memberId,
                                                  std::optional<JalaliDate> date) = 0;
    virtual QCoro::Task<void> deleteMember(FundId fundId, qint64 memberId) = 0;
    virtual QCoro::Task<void> leaveFund(FundId fundId) = 0;
    // No fallback.
    virtual QCoro::Task<MemberSettings> fetchMemberSettings(FundId fundId) = 0;
    virtual QCoro::Task<void> setMemberSettings(FundId fundId, MemberSettings settings) = 0;

    // The stored "nextMembershipNumber" of the fund, 2 when none is stored.
    virtual qint64 readNextMembershipNumber(FundId fundId) const = 0;
    // The member last shown in the fund's dashboard member pane.
    virtual std::optional<qint64> readLastDashboardMember(FundId fundId) const = 0;
    virtual QCoro::Task<void> saveLastDashboardMember(FundId fundId, qint64 memberId) = 0;

    // The stored orders and report columns of the member and withdrawn-member lists, for their use cases.
    virtual std::shared_ptr<SortOrderStore<MemberList>> memberSortStore() const = 0;
    virtual std::shared_ptr<ColumnsStore<MemberList>> memberColumnsStore() const = 0;
    virtual std::shared_ptr<SortOrderStore<WithdrawnMemberList>> withdrawnMemberSortStore() const = 0;
    virtual std::shared_ptr<ColumnsStore<WithdrawnMemberList>> withdrawnMemberColumnsStore() const = 0;
};

} // namespace pelvora
