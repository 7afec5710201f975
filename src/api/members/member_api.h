/*
 * Declares the MemberRepository that works through an ApiClient, together with the texts and the
 * test that recognise two particular server failures. Callers hold it as a MemberRepository: the
 * use cases start its tasks and await them, while the stored numbers and the list stores come back
 * at once. The client, cache, preferences and stores are held by shared pointers, so they can be
 * shared with other owners.
 */
#pragma once

#include "api/members/member_repository.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

// Forward declarations are enough here, because a shared_ptr member or parameter accepts an
// incomplete type; code that calls into these classes needs their full headers.
class ApiClient;
class Preferences;
class ResponseCache;

// The upload of a member's picked image failed on the way: the message names the profile image.
inline const QString memberAvatarObjectName = QStringLiteral("تصویر پروفایل");

// A member save answered 412 with this text: no user is registered with the given mobile number.
inline const QString mobileNotRegisteredText = QStringLiteral("ثبت‌نام نکرده است");
// Status 412 and the server's message holding mobileNotRegisteredText, both compared without U+200C and
// U+200F and with ي and ك read as ی and ک.
bool isMobileNotRegistered(const ApiException& e);

class MemberApi : public MemberRepository {
public:
    MemberApi(std::shared_ptr<ApiClient> client,
              std::shared_ptr<ResponseCache> cache, // may be null: the streams skip their cached step
              std::shared_ptr<Preferences> prefs);

    // With checkProfileAccess off, parseMemberPage leaves canEditProfiles false without looking at
    // data.extra, so false then says nothing about the caller's rights.
    // ProposeMembershipNumberUseCase looks for a fallback page in the exception's cached value as
    // exactly a MemberListPage; any other type there counts as no page.
    QCoro::Task<MemberListPage> fetchMemberPage(FundId fundId, MemberFilter filter, MemberCursor cursor,
                                                bool checkProfileAccess) override;
    QCoro::Task<MemberListStatistics> fetchMemberListStatistics(FundId fundId, MemberFilter filter) override;
    QCoro::Task<void> watchMemberSummary(FundId fundId, MemberSummaryFilter filter,
                                         StreamListener<QList<MemberBrief>> listener) override;
    QCoro::Task<void> watchMemberAbstracts(FundId fundId,
                                           StreamListener<QList<MemberAbstract>> listener) override;
    QCoro::Task<MemberDetails> fetchMember(FundId fundId, qint64 memberId) override;
    QCoro::Task<MemberStatistics> fetchMemberStatistics(FundId fundId, qint64 memberId) override;
    QCoro::Task<MemberReport> fetchMemberReport(FundId fundId, qint64 memberId) override;

    // The member is shared, not copied, so the id written into it is seen by the caller, and it
    // stays alive while the request is under way.
    QCoro::Task<void> createMember(std::shared_ptr<Member> member, MemberProfile profile,
                                   std::optional<qint64> mobile) override;
    QCoro::Task<void> updateMember(std::shared_ptr<Member> member, std::optional<qint64> mobile,
                                   std::optional<MemberProfile> profile) override;
    QCoro::Task<void> updateMemberProfile(FundId fundId, MemberProfile profile) override;
    QCoro::Task<void> uploadMemberAvatar(QByteArray jpegBytes, FundId fundId,
                                         std::optional<qint64> memberId) override;
    QCoro::Task<void> deleteMemberAvatar(FundId fundId, qint64 memberId) override;
    QCoro::Task<void> setMemberWithdrawal(FundId fundId, qint64 memberId,
                                          std::optional<JalaliDate> date) override;
    QCoro::Task<void> deleteMember(FundId fundId, qint64 memberId) override;
    QCoro::Task<void> leaveFund(FundId fundId) override;
    QCoro::Task<MemberSettings> fetchMemberSettings(FundId fundId) override;
    QCoro::Task<void> setMemberSettings(FundId fundId, MemberSettings settings) override;

    // Returned directly, without a task, so GetNextMembershipNumberUseCase can answer without
    // awaiting, and ProposeMembershipNumberUseCase has a starting value before it asks for pages.
    qint64 readNextMembershipNumber(FundId fundId) const override;
    std::optional<qint64> readLastDashboardMember(FundId fundId) const override;
    QCoro::Task<void> saveLastDashboardMember(FundId fundId, qint64 memberId) override;
    // The store getters hand out the same object on repeated calls, so its holders share one store
    // and may keep it longer than this object lives.
    std::shared_ptr<SortOrderStore<MemberList>> memberSortStore() const override { return memberSort_; }
    std::shared_ptr<ColumnsStore<MemberList>> memberColumnsStore() const override { return memberColumns_; }
    std::shared_ptr<SortOrderStore<WithdrawnMemberList>> withdrawnMemberSortStore() const override {
        return withdrawnSort_;
    }
    std::shared_ptr<ColumnsStore<WithdrawnMemberList>> withdrawnMemberColumnsStore() const override {
        return withdrawnColumns_;
    }

    // The URLs of the list reads (their cache keys too).
    QUrl memberPageUrl(FundId fundId, const MemberFilter& filter, const MemberCursor& cursor) const;
    // As a cache key, the address must differ wherever the server's reply would differ, or two
    // filters would share one entry. excludedMemberID and excludedRecipients are applied to the
    // reply body by parseMemberBriefs.
    QUrl memberSummaryUrl(FundId fundId, const MemberSummaryFilter& filter) const;

private:
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    std::shared_ptr<ResponseCache> cache_;
    std::shared_ptr<Preferences> prefs_;
    std::shared_ptr<SortOrderStore<MemberList>> memberSort_;
    std::shared_ptr<ColumnsStore<MemberList>> memberColumns_;
    std::shared_ptr<SortOrderStore<WithdrawnMemberList>> withdrawnSort_;
    std::shared_ptr<ColumnsStore<WithdrawnMemberList>> withdrawnColumns_;
};

} // namespace pelvora
