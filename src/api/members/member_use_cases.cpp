/*
 * Carries out the member operations that take more than one step: saving, shrinking and uploading
 * an image, leaving a fund, and proposing a membership number. Each coroutine copies the shared
 * pointers it needs into locals before its first suspension and works on those afterwards.
 * Failures of the repository calls pass to the awaiting caller, except in the number proposal,
 * which copes with server and parse failures.
 */
#include "api/members/member_use_cases.h"

#include "api/funds/fund_use_cases.h"
#include "api/rest/unreadable_image_error.h"
#include "core/base/image_compress.h"
#include "core/base/json_kit.h"
#include "core/net/api_exception.h"

namespace pelvora {

QCoro::Task<void> SaveMemberUseCase::operator()(std::shared_ptr<Member> member,
                                                std::optional<MemberProfile> profile,
                                                std::optional<qint64> mobile) const {
    const auto repository = repository_;
    // Id 0 marks a member not yet stored. An update may come without a profile and passes on the
    // one it gets unchanged, so the avatarURL marker below is set only on creation.
    if (member->id != 0) {
        auto updating = repository->updateMember(member, mobile, std::move(profile));
        co_await std::move(updating);
        co_return;
    }
    if (!profile)
        throw std::invalid_argument("a new member needs a profile");
    if (profile->pickedAvatar)
        profile->avatarURL = QStringLiteral("a"); // the image went up when it was picked
    auto creating = repository->createMember(member, std::move(*profile), mobile);
    co_await std::move(creating);
}

UploadMemberAvatarUseCase::UploadMemberAvatarUseCase(std::shared_ptr<MemberRepository> r, Compressor compress)
    : repository_(std::move(r)), compress_(std::move(compress)) {
    // Calling an empty std::function would throw std::bad_function_call, so the default has to be
    // filled in here.
    if (!compress_)
        compress_ = compressImageForUploadInBackground;
}

QCoro::Task<QByteArray> UploadMemberAvatarUseCase::operator()(QByteArray pickedBytes, FundId fundId,
                                                              std::optional<qint64> memberId) const {
    // Copies: the use case may be gone when the coroutine resumes.
    const auto repository = repository_;
    auto shrinking = compress_(std::move(pickedBytes));
    const std::optional<QByteArray> jpeg = co_await std::move(shrinking);
    if (!jpeg)
        throw UnreadableImageError();
    // Passed as a copy, because the same bytes are returned once the upload has succeeded.
    auto upload = repository->uploadMemberAvatar(*jpeg, fundId, memberId);
    co_await std::move(upload);
    co_return *jpeg;
}

QCoro::Task<void> LeaveFundUseCase::operator()(FundId fundId) const {
    const auto members = members_;
    const auto funds = funds_;
    // Leaving comes first: if it throws, the stored default fund is not touched.
    auto leaving = members->leaveFund(fundId);
    co_await std::move(leaving);
    // Read after the wait, so a default chosen in the meantime is respected; a different fund's
    // default stays.
    const std::optional<DefaultFund> stored = funds->getDefaultFund();
    if (!stored || stored->id != fundId.value())
        co_return;
    auto clearing = funds->setDefaultFund(std::nullopt);
    co_await std::move(clearing);
}

QCoro::Task<qint64> ProposeMembershipNumberUseCase::operator()(FundId fundId) const {
    // A copy: the use case may be gone when the coroutine resumes.
    const auto repository = repository_;
    constexpr qint64 largest = GetNextMembershipNumberUseCase::maxNumber;
    qint64 proposed = GetNextMembershipNumberUseCase(repository)(fundId);
    // The withdrawn pass starts from the number the active pass has already raised, so the result
    // covers both lists.
    for (const bool withdrawn : {false, true}) {
        MemberFilter filter;
        filter.withdrawn = withdrawn;
        MemberCursor cursor = withdrawn
                                  ? firstWithdrawnMemberCursor(WithdrawnMemberSortItem::membershipNumber)
                                  : firstMemberCursor(MemberSortItem::membershipNumber);
        // Descending order puts the largest numbers on the first page, so no further page is
        // fetched.
        cursor.desc = true;
        std::optional<MemberListPage> page;
        try {
            auto fetching = repository->fetchMemberPage(fundId, filter, cursor, false);
            page = co_await std::move(fetching);
        } catch (const ApiException& e) {
            // The pointer form of any_cast gives null for an empty or differently typed value
            // instead of throwing.
            if (const auto* cached = std::any_cast<MemberListPage>(&e.cached))
                page = *cached;
        } catch (const ParseError&) {
        }
        if (!page)
            continue;
        // With the counter at 2, active rows 14 and 9 give 15, since 9 is below it; a withdrawn 20
        // then gives 21. A row already at the largest number is skipped, so adding one cannot pass
        // the limit.
        for (const MemberListItem& row : page->items)
            if (row.membershipNumber >= proposed && row.membershipNumber < largest)
                proposed = row.membershipNumber + 1;
    }
    co_return proposed;
}

} // namespace pelvora
