#pragma once

#include "api/members/member_repository.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

class ApiClient;
class Preferences;
class ResponseCache;

// The upload of a member's picked image failed on the way: the message names the profile image.
inline const QString memberAvatarObjectName = QStringLiteral("تصویر پروفایل");

// A member save answered 412 with this text: no user is registered with the given mobile number.
inline const QString mobileNotRegisteredText = QStringLiteral("ثبت‌نام نکرده است");
// Status 412 and the server's message holding mobileNotRegisteredText (both compared without U+200C).
bool isMobileNotRegistered(const ApiException& e);

class MemberApi : public MemberRepository {
public:
    MemberApi(std::shared_ptr<ApiClient> client,
              std::shared_ptr<ResponseCache> cache, // may be null: the streams skip their cached step
              std::shared_ptr<Preferences> prefs);

    QCoro::Task<MemberListPage> fetchMemberPage(qint64 fundId, MemberFilter filter, MemberCursor cursor,
                                                bool checkProfileAccess) override;
    QCoro::Task<MemberListStatistics> fetchMemberListStatistics(qint64 fundId, MemberFilter filter) override;
    QCoro::Task<void> watchMemberSummary(qint64 fundId, MemberSummaryFilter filter,
                                         StreamListener<QList<MemberBrief>> listener) override;
    QCoro::Task<void> watchMemberAbstracts(qint64 fundId,
                                           StreamListener<QList<MemberAbstract>> listener) override;
    QCoro::Task<MemberDetails> fetchMember(qint64 fundId, qint64 memberId) override;
    QCoro::Task<MemberStatistics> fetchMemberStatistics(qint64 fundId, qint64 memberId) override;
    QCoro::Task<MemberReport> fetchMemberReport(qint64 fundId, qint64 memberId) override;

    QCoro::Task<void> createMember(std::shared_ptr<Member> member, MemberProfile profile,
                                   std::optional<qint64> mobile) override;
    QCoro::Task<void> updateMember(std::shared_ptr<Member> member, std::optional<qint64> mobile,
                                   std::optional<MemberProfile> profile) override;
    QCoro::Task<void> updateMemberProfile(qint64 fundId, MemberProfile profile) override;
    QCoro::Task<void> uploadMemberAvatar(QByteArray jpegBytes, qint64 fundId,
                                         std::optional<qint64> memberId) override;
    QCoro::Task<void> deleteMemberAvatar(qint64 fundId, qint64 memberId) override;
    QCoro::Task<void> setMemberWithdrawal(qint64 fundId, qint64 memberId,
                                          std::optional<JalaliDate> date) override;
    QCoro::Task<void> deleteMember(qint64 fundId, qint64 memberId) override;
    QCoro::Task<void> leaveFund(qint64 fundId) override;
    QCoro::Task<MemberSettings> fetchMemberSettings(qint64 fundId) override;
    QCoro::Task<void> setMemberSettings(qint64 fundId, MemberSettings settings) override;

    qint64 readNextMembershipNumber(qint64 fundId) const override;
    std::optional<qint64> readLastDashboardMember(qint64 fundId) const override;
    QCoro::Task<void> saveLastDashboardMember(qint64 fundId, qint64 memberId) override;
    std::shared_ptr<SortOrderStore<MemberList>> memberSortStore() const override { return memberSort_; }
    std::shared_ptr<ColumnsStore<MemberList>> memberColumnsStore() const override { return memberColumns_; }
    std::shared_ptr<SortOrderStore<WithdrawnMemberList>> withdrawnMemberSortStore() const override {
        return withdrawnSort_;
    }
    std::shared_ptr<ColumnsStore<WithdrawnMemberList>> withdrawnMemberColumnsStore() const override {
        return withdrawnColumns_;
    }

    // The URLs of the list reads (their cache keys too).
    QUrl memberPageUrl(qint64 fundId, const MemberFilter& filter, const MemberCursor& cursor) const;
    QUrl memberSummaryUrl(qint64 fundId, const MemberSummaryFilter& filter) const;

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
