#pragma once

#include "api/funds/fund_repository.h"
#include "api/members/member_repository.h"
#include "api/rest/repository_call.h"

#include <functional>
#include <memory>

namespace pelvora {

// One use case per member operation, each holding MemberRepository. The abstract stream and one member's
// statistics are called on the repository itself.

// (cursor, filter, fund id, checkProfileAccess)
class FetchMemberPageUseCase {
public:
    explicit FetchMemberPageUseCase(std::shared_ptr<MemberRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<MemberListPage> operator()(MemberCursor cursor, MemberFilter filter, FundId fundId,
                                           bool checkProfileAccess = false) const {
        return repository_->fetchMemberPage(fundId, std::move(filter), std::move(cursor), checkProfileAccess);
    }

private:
    std::shared_ptr<MemberRepository> repository_;
};

// (filter, fund id)
class GetMemberListStatisticsUseCase {
public:
    explicit GetMemberListStatisticsUseCase(std::shared_ptr<MemberRepository> r)
        : repository_(std::move(r)) {}
    QCoro::Task<MemberListStatistics> operator()(MemberFilter filter, FundId fundId) const {
        return repository_->fetchMemberListStatistics(fundId, std::move(filter));
    }

private:
    std::shared_ptr<MemberRepository> repository_;
};

// (fund id, filter, listener): the member summaries of a fund, cached then fresh.
using WatchMemberSummaryUseCase = RepositoryCall<&MemberRepository::watchMemberSummary>;
using GetMemberDetailsUseCase = RepositoryCall<&MemberRepository::fetchMember>;
using GetMemberReportUseCase = RepositoryCall<&MemberRepository::fetchMemberReport>;

// Update when the member has an id; else create, which needs the profile (its avatarURL "a" when an image
// was uploaded for the member before it was stored).
class SaveMemberUseCase {
public:
    explicit SaveMemberUseCase(std::shared_ptr<MemberRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(std::shared_ptr<Member> member, std::optional<MemberProfile> profile,
                                 std::optional<qint64> mobile = std::nullopt) const;

private:
    std::shared_ptr<MemberRepository> repository_;
};

using UpdateMemberProfileUseCase = RepositoryCall<&MemberRepository::updateMemberProfile>;

// Shrinks the picked image, uploads it, and returns the shrunk JPEG bytes. An unreadable image fails with a
// plain ApiException (status 0) carrying unreadableImageMessage.
class UploadMemberAvatarUseCase {
public:
    using Compressor = std::function<QCoro::Task<std::optional<QByteArray>>(QByteArray)>;
    // Without a compressor, compressImageForUpload on a background worker.
    explicit UploadMemberAvatarUseCase(std::shared_ptr<MemberRepository> r, Compressor compress = {});
    QCoro::Task<QByteArray> operator()(QByteArray pickedBytes, FundId fundId,
                                       std::optional<qint64> memberId) const;

private:
    std::shared_ptr<MemberRepository> repository_;
    Compressor compress_;
};

using DeleteMemberAvatarUseCase = RepositoryCall<&MemberRepository::deleteMemberAvatar>;
using SetMemberWithdrawalUseCase = RepositoryCall<&MemberRepository::setMemberWithdrawal>;
using DeleteMemberUseCase = RepositoryCall<&MemberRepository::deleteMember>;

// Leaves the fund; when it is the stored default fund, the default is cleared.
class LeaveFundUseCase {
public:
    LeaveFundUseCase(std::shared_ptr<MemberRepository> members, std::shared_ptr<FundRepository> funds)
        : members_(std::move(members)), funds_(std::move(funds)) {}
    QCoro::Task<void> operator()(FundId fundId) const;

private:
    std::shared_ptr<MemberRepository> members_;
    std::shared_ptr<FundRepository> funds_;
};

using GetMemberSettingsUseCase = RepositoryCall<&MemberRepository::fetchMemberSettings>;

// (fund id, on): the installment SMS on ("1") or off (empty).
class SetMemberSettingsUseCase {
public:
    explicit SetMemberSettingsUseCase(std::shared_ptr<MemberRepository> r) : repository_(std::move(r)) {}
    QCoro::Task<void> operator()(FundId fundId, bool on) const {
        MemberSettings settings;
        settings.s = on ? QStringLiteral("1") : QString();
        return repository_->setMemberSettings(fundId, std::move(settings));
    }

private:
    std::shared_ptr<MemberRepository> repository_;
};

// The membership number that the member form proposes, at most 999999999999999999.
class GetNextMembershipNumberUseCase {
public:
    static constexpr qint64 maxNumber = 999999999999999999LL;
    explicit GetNextMembershipNumberUseCase(std::shared_ptr<MemberRepository> r)
        : repository_(std::move(r)) {}
    qint64 operator()(FundId fundId) const {
        return std::min(repository_->readNextMembershipNumber(fundId), maxNumber);
    }

private:
    std::shared_ptr<MemberRepository> repository_;
};

// The membership number that the member form proposes once the fund's members are asked: the stored counter
// (GetNextMembershipNumberUseCase), raised to one more than the largest number the fund's members hold,
// withdrawn ones too (the first page of each list sorted by membership number, descending; a cached page when
// the server cannot be reached). A page that cannot be had at all leaves the counter as it is.
class ProposeMembershipNumberUseCase {
public:
    explicit ProposeMembershipNumberUseCase(std::shared_ptr<MemberRepository> r)
        : repository_(std::move(r)) {}
    QCoro::Task<qint64> operator()(FundId fundId) const;

private:
    std::shared_ptr<MemberRepository> repository_;
};

} // namespace pelvora
