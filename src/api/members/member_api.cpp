/*
 * Carries out the member calls of a fund over ApiClient and keeps member preferences. Most fetches
 * start a request and pass it with a body reader to staleFallback; the two watch methods stream to
 * a listener, the report does its own fallback, and the settings have none. Creating and updating
 * change the caller's shared Member in place, even on one kind of failure, so the object must be
 * looked at after an exception too. The constructor prepares four stores that hold the sort order
 * and columns of the current and withdrawn lists.
 */
#include "api/members/member_api.h"

#include "api/rest/api_reply.h"
#include "core/client/api_client.h"
#include "core/l10n/date_text.h"
#include "core/l10n/persian_text.h"
#include "model/funds/fund_preferences.h"

namespace pelvora {

namespace {

// Statuses with a meaning of their own here: isMobileNotRegistered looks for the first,
// takeLinkedUser for the second.
constexpr int preconditionFailed = 412;
constexpr int userAlreadyLinked = 428;

// Sent only by fetchMemberPage, and only when its caller asks for the profile access check.
const RawHeaders profileAccessHeaders{{QByteArrayLiteral("Check-Profile-Access"), QByteArrayLiteral("t")}};

ApiPath membersPath(FundId fundId) {
    return ApiPath("fund") / fundId / "member";
}

ApiPath memberPath(FundId fundId, qint64 memberId) {
    return membersPath(fundId) / memberId;
}

// {"member": member with "profile" at its end, "request": {"createdForUser": {"mobile": …}}}.
QByteArray memberBody(const Member& member, const std::optional<MemberProfile>& profile,
                      const std::optional<qint64>& mobile) {
    Json memberJson = toJson(member);
    // The key is always written, with null when no profile is given. The mobile below follows the
    // same rule, so a missing value still reaches the server as an explicit null.
    memberJson["profile"] = profile ? toJson(*profile) : Json();
    Json body = Json::object();
    body["member"] = std::move(memberJson);
    body["request"] = Json{{"createdForUser", Json{{"mobile", mobile ? Json(*mobile) : Json()}}}};
    return toJsonBytes(body);
}

// data.member.userID of a reply, when the reply has data.member.
std::optional<qint64> replyUserId(const Json& body) {
    // A missing or non-object data, or a missing member, just means that no user id was given; a
    // member of the wrong kind is an error. So {"data":{}} gives nothing, while
    // {"data":{"member":5}} throws.
    const auto data = optional<Json>(body, "data");
    if (!data || !data->is_object())
        return std::nullopt;
    const auto member = optional<Json>(*data, "member");
    if (!member)
        return std::nullopt;
    if (!member->is_object())
        throw ParseError("'member' is not an object");
    return optional<qint64>(*member, "userID");
}

// A 428 names the user already linked to another member: it becomes the member's user.
void takeLinkedUser(const ApiException& e, Member& member) {
    // Other failures, and a 428 without an object as its data, leave the member as it was.
    if (e.statusCode != userAlreadyLinked || !e.data || !e.data->is_object())
        return;
    const auto linked = optional<Json>(*e.data, "member");
    if (linked && linked->is_object())
        member.userID = optional<qint64>(*linked, "userID");
}

} // namespace

// The status alone does not decide it: the message must hold the known text as well, so a 412 with
// another message gives false.
bool isMobileNotRegistered(const ApiException& e) {
    return e.statusCode == preconditionFailed && holdsTyped(e.message, mobileNotRegisteredText);
}

MemberApi::MemberApi(std::shared_ptr<ApiClient> client, std::shared_ptr<ResponseCache> cache,
                     std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), cache_(std::move(cache)),
      prefs_(std::move(prefs)) {
    // The four stores share one ListPreferences. The list type given to each store keeps the
    // settings of current and withdrawn members apart. prefs_ is used because the parameter has
    // already been moved from.
    const auto lists = std::make_shared<ListPreferences>(prefs_);
    memberSort_ = std::make_shared<PrefsSortOrderStore<MemberList>>(lists);
    memberColumns_ = std::make_shared<PrefsColumnsStore<MemberList>>(lists);
    withdrawnSort_ = std::make_shared<PrefsSortOrderStore<WithdrawnMemberList>>(lists);
    withdrawnColumns_ = std::make_shared<PrefsColumnsStore<WithdrawnMemberList>>(lists);
}

QUrl MemberApi::memberPageUrl(FundId fundId, const MemberFilter& filter, const MemberCursor& cursor) const {
    return urls_.listUrl(membersPath(fundId), toJson(filter), toJson(cursor));
}

QUrl MemberApi::memberSummaryUrl(FundId fundId, const MemberSummaryFilter& filter) const {
    // The filter travels as JSON text inside the query, so it is encoded: its quotes, braces and
    // possible ampersands would otherwise upset the URL.
    const QString filterText = QString::fromUtf8(toJsonBytes(toJson(filter)));
    return urls_.url(membersPath(fundId) / "summary",
                     QStringLiteral("filters=") + encodeRawQueryValue(filterText));
}

QCoro::Task<MemberListPage> MemberApi::fetchMemberPage(FundId fundId, MemberFilter filter,
                                                       MemberCursor cursor, bool checkProfileAccess) {
    // The same flag picks the header of the request and the way the reply is read, so the two must
    // change together. It is captured by value because the reader is used after this statement,
    // across suspensions.
    const BodyReader<MemberListPage> reader = [checkProfileAccess](const Json& body) {
        return parseMemberPage(body, checkProfileAccess);
    };
    auto request = client_->get(memberPageUrl(fundId, filter, cursor),
                                checkProfileAccess ? profileAccessHeaders : RawHeaders{});
    auto read = staleFallback<MemberListPage>(std::move(request), reader);
    co_return co_await std::move(read);
}

QCoro::Task<MemberListStatistics> MemberApi::fetchMemberListStatistics(FundId fundId, MemberFilter filter) {
    const BodyReader<MemberListStatistics> reader = [](const Json& body) {
        return parseMemberListStatistics(requiredObject(replyData(body), "statistics"));
    };
    auto request = client_->get(urls_.statisticsUrl(membersPath(fundId), toJson(filter)));
    auto read = staleFallback<MemberListStatistics>(std::move(request), reader);
    co_return co_await std::move(read);
}

QCoro::Task<void> MemberApi::watchMemberSummary(FundId fundId, MemberSummaryFilter filter,
                                                StreamListener<QList<MemberBrief>> listener) {
    // The reader keeps its own copy of the filter, the same one that builds the URL, because the
    // parser needs it beside the body.
    const BodyReader<QList<MemberBrief>> reader = [filter](const Json& body) {
        return parseMemberBriefs(body, filter);
    };
    // Unlike the single fetches, the stream is given the client and the cache themselves, and the
    // results go to the listener instead of being returned.
    auto stream = cachedFirstStream<QList<MemberBrief>>(client_, cache_, memberSummaryUrl(fundId, filter),
                                                        reader, std::move(listener));
    co_await std::move(stream);
}

QCoro::Task<void> MemberApi::watchMemberAbstracts(FundId fundId,
                                                  StreamListener<QList<MemberAbstract>> listener) {
    const BodyReader<QList<MemberAbstract>> reader = parseMemberAbstracts;
    auto stream = cachedFirstStream<QList<MemberAbstract>>(
        client_, cache_, urls_.url(membersPath(fundId) / "abstract"), reader, std::move(listener));
    co_await std::move(stream);
}

QCoro::Task<MemberDetails> MemberApi::fetchMember(FundId fundId, qint64 memberId) {
    const BodyReader<MemberDetails> reader = [](const Json& body) {
        return parseMemberDetails(requiredObject(replyData(body), "member"));
    };
    auto request = client_->get(urls_.url(memberPath(fundId, memberId)));
    auto read = staleFallback<MemberDetails>(std::move(request), reader);
    co_return co_await std::move(read);
}

QCoro::Task<MemberStatistics> MemberApi::fetchMemberStatistics(FundId fundId, qint64 memberId) {
    // The parser is given the id from the call, so the reader has to carry it along.
    const BodyReader<MemberStatistics> reader = [memberId](const Json& body) {
        return parseMemberStatistics(requiredObject(replyData(body), "statistics"), memberId);
    };
    auto request = client_->get(urls_.url(memberPath(fundId, memberId) / "statistics"));
    auto read = staleFallback<MemberStatistics>(std::move(request), reader);
    co_return co_await std::move(read);
}

QCoro::Task<MemberReport> MemberApi::fetchMemberReport(FundId fundId, qint64 memberId) {
    // Shared by both paths below: a fresh report is read without a date, a cached one with the
    // time it was stored.
    const auto read = [](const Json& body, const std::optional<JalaliDate>& date) {
        return parseMemberReport(requiredObject(replyData(body), "report"), date);
    };
    auto request = client_->get(urls_.url(memberPath(fundId, memberId) / "report"));
    // The fallback is written out here because a BodyReader sees only the body, while the stale
    // report also needs the cache time.
    try {
        ApiResponse response = co_await std::move(request);
        auto fresh = readFreshReply<MemberReport>(
            std::move(response), [read](const Json& body) { return read(body, std::nullopt); });
        co_return co_await std::move(fresh);
    } catch (const ApiException& e) {
        // The pointer form of any_cast gives null when the exception carries no cached response,
        // instead of throwing. The failure then goes on unchanged.
        const auto* cached = std::any_cast<CachedResponse>(&e.cached);
        if (!cached)
            throw;
        // The stale report shows the time its data was cached.
        MemberReport stale = read(decodeCachedBody(cached->bodyBytes), cached->updatedAt);
        // The stale report is not returned: it travels inside the exception, so the caller learns
        // of the failure and can still show the old data.
        throw copyApiException(e, std::nullopt, std::any(std::move(stale)));
    }
}

// On success the shared member gets its new id and, if it had none, its user id. On failure the
// exception goes on to the caller, after a 428 has had its linked user copied into the member.
QCoro::Task<void> MemberApi::createMember(std::shared_ptr<Member> member, MemberProfile profile,
                                          std::optional<qint64> mobile) {
    // Held in the frame so that the preferences can still be written after the request; nothing
    // after the first await touches this object's fields.
    const auto prefs = prefs_;
    std::optional<ApiResponse> response;
    try {
        auto creating = client_->post(urls_.url(membersPath(FundId(member->fundID))),
                                      memberBody(*member, profile, mobile));
        response = co_await std::move(creating);
    } catch (const ApiException& e) {
        // Done before rethrowing, so whoever catches the exception already finds the linked user
        // in the member.
        takeLinkedUser(e, *member);
        throw;
    }
    const Json body = parseReplyBody(response->body);
    const Json& created = requiredObject(replyData(body), "member");
    // Both values are read before the member is changed, so a reply that cannot be read leaves it
    // untouched.
    const qint64 id = required<qint64>(created, "id");
    const std::optional<qint64> userId = optional<qint64>(created, "userID");
    member->id = id;
    // A user id the member already has wins: with 5 set and 9 in the reply, it stays 5.
    if (!member->userID)
        member->userID = userId;
    // Reached only once the server has accepted the member, so a refused create does not move the
    // fund's stored next number.
    auto storing =
        fundprefs::storeNextMembershipNumberAfter(*prefs, member->fundID, member->membershipNumber);
    co_await std::move(storing);
}

// Handles a 428 as createMember does. The profile is optional here; without one, the body carries
// a null profile.
QCoro::Task<void> MemberApi::updateMember(std::shared_ptr<Member> member, std::optional<qint64> mobile,
                                          std::optional<MemberProfile> profile) {
    std::optional<ApiResponse> response;
    try {
        auto updating = client_->put(urls_.url(memberPath(FundId(member->fundID), member->id)),
                                     memberBody(*member, profile, mobile));
        response = co_await std::move(updating);
    } catch (const ApiException& e) {
        takeLinkedUser(e, *member);
        throw;
    }
    // Nothing is left to learn when the user is known, and an update may be answered with an empty
    // body, which must not go to the JSON parser. Trimming makes a body of mere white space count
    // as empty.
    if (member->userID || response->body.trimmed().isEmpty())
        co_return;
    member->userID = replyUserId(parseReplyBody(response->body));
}

QCoro::Task<void> MemberApi::updateMemberProfile(FundId fundId, MemberProfile profile) {
    // The member is named by the profile's own memberID, which must therefore be set.
    // AbsentKeys::null asks for fields without a value to be written as null.
    auto updating = client_->put(urls_.url(memberPath(fundId, profile.memberID) / "profile"),
                                 requestBody("member", Json{{"profile", toJson(profile, AbsentKeys::null)}}));
    co_await std::move(updating);
}

// Works in two steps: the image is posted to the API, whose reply names an upload address, and the
// same bytes are then put to that address. The second step does not start unless the first
// succeeds.
QCoro::Task<void> MemberApi::uploadMemberAvatar(QByteArray jpegBytes, FundId fundId,
                                                std::optional<qint64> memberId) {
    // For fund 7, member 5 gives fund/7/member/5/profile/avatar; without a member id it is
    // fund/7/member/profile/avatar.
    const ApiPath base = memberId ? memberPath(fundId, *memberId) : membersPath(fundId);
    auto reply = client_->postBytes(urls_.url(base / "profile" / "avatar"), jpegBytes,
                                    QByteArrayLiteral("image/jpeg"));
    const ApiResponse response = co_await std::move(reply);
    const Json body = parseReplyBody(response.body);
    const QString uploadAddress = required<QString>(requiredObject(replyData(body), "profile"), "avatarURL");
    try {
        // Strict mode makes a malformed address an invalid QUrl instead of letting Qt mend it
        // silently.
        auto upload = putJpegToUploadUrl(QUrl(uploadAddress, QUrl::StrictMode), jpegBytes);
        co_await std::move(upload);
    } catch (const ApiException& e) {
        QString message = e.message;
        // Only errors of the upload step get the object's name filled in; those of the first post
        // pass unchanged. A message without the placeholder stays as it is.
        message.replace(QLatin1String("{object}"), memberAvatarObjectName);
        throw copyApiException(e, message);
    }
}

QCoro::Task<void> MemberApi::deleteMemberAvatar(FundId fundId, qint64 memberId) {
    auto deleting = client_->deleteResource(urls_.url(memberPath(fundId, memberId) / "profile" / "avatar"));
    co_await std::move(deleting);
}

QCoro::Task<void> MemberApi::setMemberWithdrawal(FundId fundId, qint64 memberId,
                                                 std::optional<JalaliDate> date) {
    // No date is sent as an explicit null, so the key is present either way.
    const Json value = date ? Json(jalaliToJson(*date)) : Json();
    auto updating = client_->put(urls_.url(memberPath(fundId, memberId) / "withdrawal"),
                                 requestBody("member", Json{{"withdrawalDate", value}}));
    co_await std::move(updating);
}

QCoro::Task<void> MemberApi::deleteMember(FundId fundId, qint64 memberId) {
    auto deleting = client_->deleteResource(urls_.url(memberPath(fundId, memberId)));
    co_await std::move(deleting);
}

QCoro::Task<void> MemberApi::leaveFund(FundId fundId) {
    // The path holds no member id, so the call itself says only which fund is left.
    auto leaving = client_->deleteResource(urls_.url(membersPath(fundId) / "user"));
    co_await std::move(leaving);
}

QCoro::Task<MemberSettings> MemberApi::fetchMemberSettings(FundId fundId) {
    auto reading = client_->get(urls_.url(membersPath(fundId) / "settings"));
    // Settings have no stale fallback: when the request fails, the exception reaches the caller as
    // it is.
    ApiResponse response = co_await std::move(reading);
    auto fresh = readFreshReply<MemberSettings>(std::move(response), [](const Json& body) {
        // The settings lie two levels deep, at member.settings within the reply's data;
        // setMemberSettings sends them back under the same two keys.
        return parseMemberSettings(requiredObject(requiredObject(replyData(body), "member"), "settings"));
    });
    co_return co_await std::move(fresh);
}

QCoro::Task<void> MemberApi::setMemberSettings(FundId fundId, MemberSettings settings) {
    auto updating = client_->put(urls_.url(membersPath(fundId) / "settings"),
                                 requestBody("member", Json{{"settings", toJson(settings)}}));
    co_await std::move(updating);
}

// Read at once from the preferences under the fund's id, without a request; createMember moves
// this number on.
qint64 MemberApi::readNextMembershipNumber(FundId fundId) const {
    return fundprefs::readNextMembershipNumber(*prefs_, fundId.value());
}

std::optional<qint64> MemberApi::readLastDashboardMember(FundId fundId) const {
    return fundprefs::readLastDashboardMember(*prefs_, fundId.value());
}

// Not a coroutine itself: it hands back the preference's own task for the caller to await.
QCoro::Task<void> MemberApi::saveLastDashboardMember(FundId fundId, qint64 memberId) {
    return fundprefs::saveLastDashboardMember(*prefs_, fundId.value(), memberId);
}

} // namespace pelvora
