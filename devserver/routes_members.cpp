// The routes of members: the list with its statistics, the summary and abstracts, one member with its
// statistics and report, saves with invitations by mobile number, profiles and their images, withdrawal,
// deletion, leaving a fund and the caller's own member settings.
#include <algorithm>

#include "fund_collection.h"
#include "loan_book.h"
#include "member_query.h"
#include "routes.h"

namespace pelvora::devserver {

namespace {
// Only the paged list route uses this; the summary and abstract routes return their members in one
// answer.
constexpr std::size_t kPageSize = 20;

// A member opens to a reader of the section, to the member and to the leader of their group.
Sight memberSight(const ServerState&, const FundAccess& access, const Auth&, const Member& member) {
    // A member without a leader has an empty leaderId, which compares unequal to every id, so the
    // last test needs no check for a missing leader.
    return access.canRead("m") || member.id == access.member.id || member.leaderId == access.member.id
               ? Sight::shown
               : Sight::refused;
}

// Describes the collection to CollectionRoutes: the record's name, the letter of its section, the
// error for an unknown id, the map that holds the records and the rule for who may open one. The
// same "m" is tested by hand in memberSight and the helpers below, so a change of the letter must
// reach them too.
const FundCollection<Member> kMembers{
    "member", "m", kMemberNotFound,
    [](ServerState& state) -> std::map<std::int64_t, Member>& { return state.members; }, memberSight};

// Collects pointers into state.members, in ascending id order because the map is sorted by id. Map
// entries stay in place when others are added or erased, so a pointer holds until its own member
// is erased. The scan covers the members of all funds.
std::vector<Member*> membersOf(ServerState& state, std::int64_t fundId) {
    std::vector<Member*> out;
    for (auto& [id, member] : state.members)
        if (member.fundId == fundId)
            out.push_back(&member);
    return out;
}

// Reads one profile field as text. A missing key, a null and a value of another type give an empty
// string, so callers need not check the profile's shape first.
std::string text(const Member& member, const char* key) {
    const auto it = member.profile.find(key);
    return it != member.profile.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The short form of a profile, used where the other fields are not sent: for a leader and in the
// summary list.
Json nameJson(const Member& member) {
    return Json{{"firstName", text(member, "firstName")}, {"lastName", text(member, "lastName")}};
}

// The full profile for answers. The id comes from the record, and both names are present even when
// empty.
Json profileJson(const Member& member) {
    Json out{{"memberID", member.id},
             {"firstName", text(member, "firstName")},
             {"lastName", text(member, "lastName")}};
    // The three keys written above are skipped so that a stored value cannot replace them. Nulls
    // are left out, so a cleared field looks the same to the reader as one that was never set.
    for (const auto& [key, value] : member.profile.items())
        if (key != "memberID" && key != "firstName" && key != "lastName" && !value.is_null())
            out[key] = value;
    return out;
}

// The member's invitation, or null when it has none or it was deleted.
const FundRequestRecord* invitationOf(const ServerState& state, const Member& member) {
    // The stored id can outlive its request, so it is looked up each time instead of being taken
    // as proof that the invitation exists. A request of another type under that id also counts as
    // no invitation.
    if (!member.joinRequestId)
        return nullptr;
    const auto it = state.requests.requests.find(*member.joinRequestId);
    return it == state.requests.requests.end() || it->second.type != kTypeJoin ? nullptr : &it->second;
}

// The member's own fields, with the invitation's id.
Json baseJson(const ServerState& state, const Member& member) {
    // The invitation's id is copied from the member without looking the request up; detailsJson
    // adds the request's content where the request is found.
    Json out = state.memberJson(member);
    if (member.joinRequestId)
        out["joinRequestID"] = *member.joinRequestId;
    return out;
}

// Adds the profile, the linked user and the leader's name to `out`. A link whose target cannot be
// found is left out and raises no error, so a reader must expect "user" and "leader" to be absent.
void putLinks(const ServerState& state, const Member& member, Json& out) {
    out["profile"] = profileJson(member);
    if (member.userId)
        if (auto user = state.users.find(*member.userId); user != state.users.end())
            out["user"] = state.userJson(user->second);
    if (member.leaderId)
        if (auto leader = state.members.find(*member.leaderId); leader != state.members.end())
            out["leader"] = Json{{"profile", nameJson(leader->second)}};
}

// One row of the list. "deposit" is the balance here, while the member's own statistics route
// sends deposits and withdrawals as separate figures.
Json rowJson(const ServerState& state, const Member& member, const MemberFigures& f) {
    Json out = baseJson(state, member);
    putLinks(state, member, out);
    Json figures{{"deposit", f.depositBalance()}};
    if (f.lastDepositForDateTo)
        figures["lastDepositForDateTo"] = *f.lastDepositForDateTo;
    figures["loanBalance"] = f.loanBalance();
    figures["deferredInstallmentCount"] = f.deferredInstallmentCount();
    out["statistics"] = figures;
    return out;
}

// The answer for one opened member: the same base and links as a list row, with the invitation's
// state and the audit names in place of the figures.
Json detailsJson(const ServerState& state, const Member& member) {
    Json out = baseJson(state, member);
    putLinks(state, member, out);
    if (const FundRequestRecord* invitation = invitationOf(state, member)) {
        Json request{{"status", invitation->status}};
        // The invited user is separate from the member's "user" link: a member with an open
        // invitation has no linked user yet, so the invited person is shown under the request.
        if (invitation->createdFor)
            if (auto user = state.users.find(*invitation->createdFor); user != state.users.end())
                request["createdForUser"] = state.userJson(user->second);
        out["joinRequest"] = request;
    }
    state.writeAuditNames(out, member.audit);
    return out;
}

// The summary's row for choosing a member. The user, leader and withdrawal keys are written only
// when they are set, so an absent key means none.
Json briefJson(const Member& member) {
    Json out{{"id", member.id}};
    if (member.userId)
        out["userID"] = *member.userId;
    if (member.leaderId)
        out["leaderID"] = *member.leaderId;
    out["membershipNumber"] = member.membershipNumber;
    if (member.withdrawalDate)
        out["withdrawalDate"] = *member.withdrawalDate;
    out["permissions"] = member.permissions;
    out["profile"] = nameJson(member);
    return out;
}

// Unlike the summary, this puts the names at the top level and not under "profile". The picture
// and gender are copied only when they are strings, which drops the null that a save may have
// stored.
Json abstractJson(const Member& member) {
    Json out{{"id", member.id}, {"membershipNumber", member.membershipNumber}};
    if (member.withdrawalDate)
        out["withdrawalDate"] = *member.withdrawalDate;
    out["firstName"] = text(member, "firstName");
    out["lastName"] = text(member, "lastName");
    if (member.profile.contains("avatarURL") && member.profile["avatarURL"].is_string())
        out["avatarURL"] = member.profile["avatarURL"];
    if (member.profile.contains("gender") && member.profile["gender"].is_string())
        out["gender"] = member.profile["gender"];
    return out;
}

// The member report's deposits (or withdrawals, as positive amounts), newest first, from their ids.
Json reportDeposits(const ServerState& state, const std::vector<std::int64_t>& ids) {
    Json out = Json::array();
    // The ids are walked from the back because the newest stands last.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        // at() throws for an id that is not in the ledger, so the figures handed in must match the
        // present deposits.
        const DepositRecord& d = state.ledger.deposits.at(*id);
        // A withdrawal is held as a negative amount: -500 is reported as 500, and a deposit of 500
        // stays 500.
        Json row{{"amount", d.amount < 0 ? -d.amount : d.amount}, {"paymentDate", d.paymentDate}};
        if (d.forDate)
            row["forDate"] = Json::array({d.forDate->first, d.forDate->second});
        out.push_back(row);
    }
    return out;
}

// The member's loans of the type, the latest lent first.
Json reportLoans(const ServerState& state, const Member& member, const char* type) {
    // Gathers pointers first and sorts those, so the loans themselves are neither copied nor
    // moved.
    std::vector<const Loan*> loans;
    for (const auto& [id, loan] : state.loans.loans)
        if (loan.memberId == member.id && loan.type == type)
            loans.push_back(&loan);
    // Loans lent on the same date are ordered by id, the higher first. This keeps the order the
    // same from one call to the next, as std::sort does not preserve the order of equal elements.
    std::sort(loans.begin(), loans.end(), [](const Loan* a, const Loan* b) {
        return a->lendingDate != b->lendingDate ? a->lendingDate > b->lendingDate : a->id > b->id;
    });
    Json out = Json::array();
    for (const Loan* loan : loans) {
        // Balance and installment counts are worked out from the loan for each row; the amount and
        // the lending date come from the loan record itself.
        const LoanFigures lf = figuresOf(state, *loan);
        Json row{{"amount", loan->amount},
                 {"balance", lf.balance},
                 {"installmentCount", lf.installmentCount},
                 {"lendingDate", loan->lendingDate},
                 {"paidInstallmentCount", lf.paidCount},
                 {"deferredInstallmentCount", lf.deferredCount}};
        // A loan may have no next installment, and an installment may have no due date, so the two
        // keys are guarded separately.
        if (lf.next) {
            row["nextInstallmentAmount"] = lf.next->amount;
            if (lf.next->dueDate)
                row["nextInstallmentDueDate"] = *lf.next->dueDate;
        }
        if (lf.lastDueDate)
            row["lastInstallmentDueDate"] = *lf.lastDueDate;
        if (lf.lastPaymentDate)
            row["lastInstallmentPaymentDate"] = *lf.lastPaymentDate;
        out.push_back(row);
    }
    return out;
}

// The members a caller may list: all with read access to the members section, else the caller's group.
std::vector<Member*> visibleMembers(ServerState& state, const FundAccess& access) {
    // Starts from the whole fund and strikes out the rest for a caller without the section. Only
    // pointers are removed here, not members. The caller's group is the caller and those whose
    // leaderId is the caller's id, the same rule as in memberSight.
    std::vector<Member*> out = membersOf(state, access.fund.id);
    if (!access.canRead("m"))
        std::erase_if(out, [&](const Member* m) {
            return m->id != access.member.id && m->leaderId != access.member.id;
        });
    return out;
}

// Whether the caller may read a member's deposits and loans (their figures, their report): readers of either
// section, or the member's own group.
bool readsFiguresOf(const ServerState& state, const FundAccess& access, const Member& member) {
    // Read access to the members section is not among the rights tested here: it opens the member,
    // but the figures need the "d" or "l" section or the group.
    return access.canRead("d") || access.canRead("l") || inCallersGroup(state, access, member.id);
}

// The members a caller may pick from (the summary list): all for a reader of a section whose records name any
// member, else the caller's group.
std::vector<Member*> pickableMembers(ServerState& state, const FundAccess& access) {
    // One readable section is enough for the whole fund. As "m" is in the list, the fallback below
    // runs only for callers who cannot read it, so it yields just their group.
    for (const char* section : {"m", "d", "l", "u", "r", "n"})
        if (access.canRead(section))
            return membersOf(state, access.fund.id);
    return visibleMembers(state, access);
}

// Whether the caller may change the member's profile: the members section written, or the fund lets members
// edit the profiles of themselves and their group.
bool mayEditProfile(const FundAccess& access, const Member& target) {
    // A writer of the section passes whatever the fund's switch says; the switch matters only for
    // the member and their leader.
    return access.canWrite("m") || (access.fund.memberProfileAccess &&
                                    (target.id == access.member.id || target.leaderId == access.member.id));
}

// Reads a date that may be left out. No value comes back as empty, and a value that is not an API
// date is refused with the field's name, so a caller that needs the date must test for empty
// itself.
std::optional<std::string> optDate(const Json& obj, const std::string& key) {
    auto value = optString(obj, key);
    if (value && !isApiDate(*value))
        throw invalidField(key);
    return value;
}

// A withdrawal date lies on or after the membership date (days compared).
void checkWithdrawalDate(const Member& member) {
    // Comparing the first ten characters drops a time of day: "2024-03-10" against a membership of
    // "2024-03-10T08:00" is equal and passes, while "2024-03-09" is refused. Without a withdrawal
    // date or a membership date there is nothing to compare.
    if (member.withdrawalDate && !member.membershipDate.empty() &&
        member.withdrawalDate->substr(0, 10) < member.membershipDate.substr(0, 10))
        throw HttpError(
            422, "تاریخ انصراف نمی‌تواند قبل از تاریخ عضویت باشد!",
            Json{{"field", "withdrawalDate"}});
}

// Whether any deposit, withdrawal, loan, loan fee or loan turn of the fund names the member.
bool hasRecords(const ServerState& state, const Member& member) {
    // Most of the answer comes from the fund's figures; a contribution above or below zero stands
    // for a loan fee. Loan turns are searched directly.
    const MemberFigures& f = state.figures.of(state, member.fundId).member(member.id);
    return !f.lastDeposits.empty() || !f.lastWithdrawals.empty() || f.ordinary.count > 0 ||
           f.emergency.count > 0 || f.ordinary.contribution != 0 ||
           std::any_of(state.loans.turns.begin(), state.loans.turns.end(),
                       [&](const auto& turn) { return turn.second.memberId == member.id; });
}

// Reads a member body into `member` (a copy) and checks the invitation; the state is not touched.
struct MemberWrite {
    // The complete new state of the member, starting from the stored record so that fields the
    // body does not touch survive.
    Member member;
    // The user to be sent a join request. It is set only when the member would otherwise have no
    // linked user.
    std::optional<std::int64_t> invitedUser;
    std::optional<std::int64_t> movedUser; // a user taken over from another member of the fund
    bool dropsInvitation = false;          // the body leaves out the member's invitation: it is cancelled
};

// Every refusal is thrown before applyMemberWrite runs, so a rejected body leaves the stored
// member as it was. An id of 0 marks a member being created; the caller must have set the fund
// and, for an update, pass the stored member.
MemberWrite readMemberWrite(ServerState& state, const FundAccess& access, const Json& body, Member member,
                            Auth& auth) {
    const Json& in = requireObject(body, "member");
    MemberWrite write;
    auto number = optInt(in, "membershipNumber");
    if (!number || *number <= 0)
        throw HttpError(422, "شماره عضویت را وارد کنید.", Json{{"field", "membershipNumber"}});
    // The member itself is skipped so that a save with an unchanged number passes. Numbers need to
    // be unique only within the fund.
    for (const Member* other : membersOf(state, access.fund.id))
        if (other->id != member.id && other->membershipNumber == *number)
            throw HttpError(422, "این شماره عضویت تکراری است.", Json{{"field", "membershipNumber"}});
    auto membershipDate = optDate(in, "membershipDate");
    if (!membershipDate)
        throw HttpError(422, "تاریخ عضویت را وارد کنید.", Json{{"field", "membershipDate"}});
    auto leaderId = optInt(in, "leaderID");
    // A leader must exist, belong to the same fund and be someone else than the member. A body
    // without leaderID removes the present leader, as the empty value is stored below.
    if (leaderId) {
        auto leader = state.members.find(*leaderId);
        if (leader == state.members.end() || leader->second.fundId != access.fund.id ||
            *leaderId == member.id)
            throw HttpError(422, "سرگروه انتخاب‌شده معتبر نیست.",
                            Json{{"field", "leaderID"}});
    }
    member.membershipNumber = *number;
    member.membershipDate = *membershipDate;
    // A left-out withdrawal date clears the stored one. Both dates must be in the copy before the
    // check, which compares the new values with each other.
    member.withdrawalDate = optDate(in, "withdrawalDate");
    checkWithdrawalDate(member);
    member.leaderId = leaderId;
    // Missing or null permissions keep the stored ones. From a caller without full management they
    // are checked for shape and then ignored without an error, so such a caller can still save the
    // other fields.
    if (in.contains("permissions") && !in["permissions"].is_null()) {
        if (!in["permissions"].is_object())
            throw invalidField("permissions");
        if (access.manages()) // only full management grants access
            member.permissions = in["permissions"];
    }
    if (in.contains("profile") && !in["profile"].is_null()) {
        const Json& profile = requireObject(in, "profile");
        // The profile is rebuilt from nothing, so a key left out of the body is lost, the
        // picture's included. The id and the audit keys are dropped because they do not belong to
        // the stored profile.
        Json stored = Json::object();
        for (const auto& [key, value] : profile.items())
            if (key != "memberID" && key != "updatedAt" && key != "updatedBy" && key != "updater")
                stored[key] = value;
        // Written after the loop so that the checked names replace whatever the loop copied.
        stored["firstName"] = requireText(profile, "firstName");
        stored["lastName"] = requireText(profile, "lastName");
        // The value "a" stands for the image the caller uploaded beforehand; its address waits on
        // the user. With none waiting the field becomes null, which profileJson leaves out.
        if (stored.value("avatarURL", Json()) == "a")
            stored["avatarURL"] = auth.user.pendingAvatarUrl ? Json(*auth.user.pendingAvatarUrl) : Json();
        member.profile = stored;
    } else if (member.id == 0) {
        // Only a new member must bring a profile; an update without one keeps what is stored.
        throw HttpError(422, "مشخصات عضو را وارد کنید.", Json{{"field", "profile"}});
    }

    // A left-out userID, or the one already linked, changes nothing, so this save cannot unlink a
    // user.
    if (auto userId = optInt(in, "userID"); userId && userId != member.userId) {
        // Only a user already linked to a member of this fund can be moved (the confirmed 428).
        const bool inFund = std::any_of(state.members.begin(), state.members.end(), [&](const auto& entry) {
            return entry.second.fundId == access.fund.id && entry.second.userId == userId;
        });
        if (!inFund)
            throw HttpError(422, "کاربر یافت نشد.", Json{{"field", "userID"}});
        // Only noted here: the former member loses the user in applyMemberWrite, after all checks
        // have passed.
        write.movedUser = userId;
        member.userId = userId;
    }
    // "request" stands beside "member" in the body, not inside it. A missing or wrongly shaped
    // part is read as an empty object, which means that no one is invited.
    const Json request =
        body.contains("request") && body["request"].is_object() ? body["request"] : Json::object();
    const Json forUser = request.contains("createdForUser") && request["createdForUser"].is_object()
                             ? request["createdForUser"]
                             : Json::object();
    if (auto mobile = optInt(forUser, "mobile")) {
        const User* user = state.userByMobile(*mobile);
        if (!user)
            throw HttpError(
                412, "کاربری با این شماره موبایل ثبت‌نام نکرده است.");
        const Member* linked = state.membership(access.fund.id, user->id);
        // The 428 carries the user's id so that the client can confirm the move. If mobile lookup
        // finds user 7, linked to another member, the first save fails with userID 7; the same
        // body sent again with userID 7 sets movedUser to 7 and passes.
        if (linked && linked->id != member.id && !(write.movedUser && *write.movedUser == user->id))
            throw HttpError(428, "این کاربر به عضو دیگری از صندوق متصل است.",
                            Json{{"member", Json{{"userID", user->id}}}});
        // With a user already linked, or just moved in above, the mobile number is only checked
        // and no invitation is sent. The right to the requests section is therefore asked for only
        // when one would be.
        if (!member.userId) {
            // Inviting users is part of the requests section.
            if (!access.canWrite("r"))
                throw forbidden();
            write.invitedUser = user->id;
        }
    }
    // A new invitation replaces the old one. Without a new one, the body keeps the old by still
    // carrying joinRequestID and cancels it by leaving that out. A member without an invitation
    // has none to drop.
    write.dropsInvitation = member.joinRequestId && (write.invitedUser || !optInt(in, "joinRequestID"));
    write.member = member;
    return write;
}

// Stores a checked write by the user `by`: a moved user leaves its former member; a replaced or left-out
// invitation still waiting for its user is withdrawn; a mobile number sends a new one (a join request
// for that user to become this member).
Member& applyMemberWrite(ServerState& state, MemberWrite write, std::int64_t by) {
    // Clears the user from the former member first, so that no two members of the fund are left
    // linked to the same user.
    if (write.movedUser)
        for (auto& [id, other] : state.members)
            if (other.fundId == write.member.fundId && other.id != write.member.id &&
                other.userId == write.movedUser)
                other.userId.reset();
    // This must come before the new invitation is made, because it empties joinRequestId and would
    // otherwise wipe out the new id. A request that has already been answered stays in the
    // records; only the member's link to it goes.
    if (write.dropsInvitation) {
        const FundRequestRecord* old = invitationOf(state, write.member);
        if (old && old->status == kStatusPending)
            state.requests.requests.erase(old->id);
        write.member.joinRequestId.reset();
    }
    if (write.invitedUser) {
        // createdBy is the user who saved the member and createdFor the one invited. memberId ties
        // the request to the member, so write.member.id must be final by now.
        FundRequestRecord r;
        r.id = state.nextId("request");
        r.fundId = write.member.fundId;
        r.type = kTypeJoin;
        r.createdAt = isoInstant(unixNow());
        r.createdBy = by;
        r.createdFor = write.invitedUser;
        r.memberId = write.member.id;
        state.requests.requests[r.id] = r;
        write.member.joinRequestId = r.id;
    }
    // Saving over an existing member assigns into its map entry, so references to that entry stay
    // valid; a new id adds an entry.
    return state.members[write.member.id] = write.member;
}

// An upload address for a profile image: the PUT of the bytes stores them, the GET serves them.
std::string newAvatarAddress(ServerState& state, const httplib::Request& req) {
    // FF D8 are the bytes a JPEG starts with. The casts matter because a plain char may be signed,
    // and 0xFF would then read as -1 and never match.
    if (req.body.size() < 4 || static_cast<unsigned char>(req.body[0]) != 0xFF ||
        static_cast<unsigned char>(req.body[1]) != 0xD8)
        throw HttpError(422, "فایل ارسالی تصویر JPEG نیست.");
    const std::string token = randomToken(24);
    state.uploads[token] = PendingUpload{}; // no fund and no user: the address alone names the image
    return state.baseUrl + "/upload/" + token;
}

// A 32 by 32 BMP of the seeded members' images: a disc of a colour drawn from the member id.
std::string avatarImage(std::int64_t memberId) {
    constexpr int size = 32;
    // 32 * 32 * 3 = 3072 bytes. A row takes 96 bytes, a multiple of four as BMP requires, so no
    // padding is written; a size that is not a multiple of four would need it.
    constexpr std::uint32_t pixelBytes = size * size * 3;
    // The remainder is at most 0xBFBFBE, so the colour lies between 0x404040 and 0xFFFFFE and
    // never equals the white background. Id 1 gives a remainder of 0x2C6F44 and the colour
    // 0x6CAF84. The same id gives the same colour each time.
    const std::uint32_t colour = 0x404040u + static_cast<std::uint32_t>(memberId * 2654435761u) % 0xBFBFBFu;
    std::string out = "BM";
    // Each pair is a header value and its width in bytes. The widths add up to 52, which with the
    // two letters "BM" makes the 54 bytes counted in the first value; a field added or resized
    // must change that number too.
    for (const auto& [value, bytes] :
         std::initializer_list<std::pair<std::uint32_t, int>>{{54 + pixelBytes, 4},
                                                              {0, 4},
                                                              {54, 4},
                                                              {40, 4},
                                                              {size, 4},
                                                              {size, 4},
                                                              {1, 2},
                                                              {24, 2},
                                                              {0, 4},
                                                              {pixelBytes, 4},
                                                              {2835, 4},
                                                              {2835, 4},
                                                              {0, 4},
                                                              {0, 4}})
        putLittleEndian(out, value, bytes);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Coordinates are doubled to keep the centre, which falls between pixels 15 and 16, in
            // whole numbers: x runs from -31 to 31 in odd steps. The radius is 30 on this scale.
            // In row 15, x = 0 gives 961 + 1 = 962, above 900 and white; x = 1 gives 841 + 1 = 842
            // and is coloured.
            const int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
            putLittleEndian(out, dx * dx + dy * dy <= (size - 2) * (size - 2) ? colour : 0xFFFFFFu, 3);
        }
    return out;
}

} // namespace

// Registers each route with the right it asks for. Routes open to Right::member that change
// another member's profile or show figures make a narrower check of their own at the start of the
// handler; a new one of that kind needs the same.
void registerMemberRoutes(httplib::Server& server, Context& ctx) {
    CollectionRoutes<Member> routes(server, ctx, kMembers);

    // The picture is computed from the id in the path alone and no member is looked up, so an id
    // without a member gets an image as well.
    server.Get(R"(/avatar/(\d+)\.bmp)", open(ctx, [](const httplib::Request& req, httplib::Response& res) {
                   res.set_content(avatarImage(pathId(req, 1, kMemberNotFound)), "image/bmp");
               }));

    routes.list([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        const Json filter = queryFilters(req);
        const Json cursor = queryCursor(req);
        const FundFigures& figures = state.figures.of(state, access.fund.id);
        std::vector<const Member*> listed;
        // Sight comes before the filter, so a filter can only narrow what the caller may see.
        // memberPage then receives every match with the cursor and asks for rows by id through the
        // callback.
        for (const Member* member : visibleMembers(state, access))
            if (matchesMemberFilter(figures, *member, filter))
                listed.push_back(member);
        Json data = memberPage(listed, figures, cursor, kPageSize, [&](std::int64_t id) {
            return rowJson(state, state.members.at(id), figures.member(id));
        });
        if (req.get_header_value("Check-Profile-Access") == "t") {
            // What mayEditProfile accepts: with the fund's switch on, every member edits their own
            // profile (and those of the group they lead).
            const bool edits = access.canWrite("m") || access.fund.memberProfileAccess;
            data["extra"] = Json{{"profileAccess", edits ? "w" : "r"}};
        }
        return data;
    });

    // Totals over the same members and filter as the list, but over all pages, since no cursor is
    // read. The sums use the balances that the rows show, so they agree with the list.
    routes.statistics([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
        const Json filter = queryFilters(req);
        const FundFigures& figures = state.figures.of(state, access.fund.id);
        std::int64_t count = 0, deposit = 0, loanBalance = 0;
        for (const Member* member : visibleMembers(state, access))
            if (matchesMemberFilter(figures, *member, filter)) {
                ++count;
                deposit += figures.member(member->id).depositBalance();
                loanBalance += figures.member(member->id).loanBalance();
            }
        return Json{
            {"statistics", Json{{"count", count}, {"deposit", deposit}, {"loanBalance", loanBalance}}}};
    });

    routes.onCollection(Method::get, "/summary", Right::member,
                        [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth&) {
                            const Json filter = queryFilters(req);
                            Json list = Json::array();
                            // Draws on pickableMembers and not visibleMembers: a caller who may
                            // read only loans, for instance, still has to choose among all members
                            // of the fund.
                            for (const Member* member : pickableMembers(state, access))
                                if (matchesSummaryFilter(state, *member, filter))
                                    list.push_back(briefJson(*member));
                            return Json{{"members", list}};
                        });

    routes.onCollection(Method::get, "/abstract", Right::member,
                        [](const httplib::Request&, ServerState& state, FundAccess& access, Auth&) {
                            Json list = Json::array();
                            // Keeps to the members the caller may list, and reads no filter or
                            // cursor from the request.
                            for (const Member* member : visibleMembers(state, access))
                                list.push_back(abstractJson(*member));
                            return Json{{"members", list}};
                        });

    routes.onCollection(
        Method::get, "/settings", Right::member,
        [](const httplib::Request&, ServerState&, FundAccess& access, Auth&) {
            // "s" belongs to the calling member and memberProfileAccess to the fund, sent as 1 or
            // 0. The other two values are constant.
            return Json{
                {"member",
                 Json{{"settings", Json{{"s", access.member.smsSetting},
                                        {"e", ""},
                                        {"memberProfileAccess", access.fund.memberProfileAccess ? 1 : 0},
                                        {"importCount", 0}}}}}};
        });

    routes.onCollection(Method::put, "/settings", Right::member,
                        [](const httplib::Request& req, ServerState&, FundAccess& access, Auth&) {
                            const Json body = parseBody(req);
                            const Json& settings = requireObject(requireObject(body, "member"), "settings");
                            // Only "s" is read; other settings in the body are ignored. A left-out
                            // "s" counts as empty and so resets the setting.
                            const std::string s = optString(settings, "s").value_or("");
                            if (s != "" && s != "1")
                                throw invalidField("s");
                            access.member.smsSetting = s;
                            return Json::object();
                        });

    routes.onCollection(Method::del, "/user", Right::member,
                        [](const httplib::Request&, ServerState&, FundAccess& access, Auth& auth) {
                            // Leaving sets today's date in Tehran as the withdrawal date. The
                            // member's record, with its deposits and loans, stays.
                            access.member.withdrawalDate = tehranDate(unixNow());
                            touch(access.member.audit, auth.user.id);
                            return Json::object();
                        });

    routes.onCollection(Method::post, "/profile/avatar", Right::writer,
                        [](const httplib::Request& req, ServerState& state, FundAccess&, Auth& auth) {
                            const std::string address = newAvatarAddress(state, req);
                            // No member exists yet to hold the picture, so its address waits on
                            // the user. A second upload before the member is created replaces the
                            // first.
                            auth.user.pendingAvatarUrl =
                                address; // taken by the member created next with avatarURL "a"
                            return Json{{"profile", Json{{"avatarURL", address}}}};
                        });

    routes.create([](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth) {
        const Json body = parseBody(req);
        Member fresh;
        fresh.fundId = access.fund.id;
        // `fresh` still has no id here, which is how readMemberWrite knows it is a creation and
        // insists on a profile.
        MemberWrite write = readMemberWrite(state, access, body, fresh, auth);
        // The id is drawn after the checks, so a refused body uses none up, and before
        // applyMemberWrite, which stores the member under it and writes it into the invitation.
        write.member.id = state.nextId("member");
        write.member.audit = createdAudit(auth.user.id);
        // The waiting picture is let go once a member is created with an address, so that a later
        // member does not receive it too.
        if (write.member.profile.value("avatarURL", Json()).is_string())
            auth.user.pendingAvatarUrl.reset();
        const Member& stored = applyMemberWrite(state, std::move(write), auth.user.id);
        return Json{{"member", baseJson(state, stored)}};
    });

    routes.read([](const httplib::Request&, ServerState& state, FundAccess&, Auth&, Member& member) {
        return Json{{"member", detailsJson(state, member)}};
    });

    routes.update(
        [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth, Member& member) {
            const Json body = parseBody(req);
            // Works on a copy of the stored member, which keeps its old values if any check
            // throws; applyMemberWrite puts the finished copy in its place.
            MemberWrite write = readMemberWrite(state, access, body, member, auth);
            touch(write.member.audit, auth.user.id);
            const Member& stored = applyMemberWrite(state, std::move(write), auth.user.id);
            return Json{{"member", baseJson(state, stored)}};
        });

    routes.remove([](const httplib::Request&, ServerState& state, FundAccess& access, Auth&, Member& member) {
        // Copied because `member` refers to the entry erased below, while the id is still needed
        // afterwards.
        const std::int64_t id = member.id;
        if (id == access.member.id)
            throw HttpError(422, "عضویت خودتان را نمی‌توانید حذف کنید.");
        // Ledger entries, loans and turns name their member by id, so a member with any of them
        // must stay; withdrawal is the way out for such a member.
        if (hasRecords(state, state.members.at(id)))
            throw HttpError(422, "این عضو واریز، برداشت یا وام دارد و حذف "
                                 "نمی‌شود.");
        state.members.erase(id);
        // Those the deleted member led are left without a leader, so that no leaderId points at a
        // member who is gone.
        for (auto& [otherId, other] : state.members)
            if (other.leaderId == id)
                other.leaderId.reset();
        return Json::object();
    });

    routes.onRecord(Method::get, "/statistics", Right::member,
                    [](const httplib::Request&, ServerState& state, FundAccess& access, Auth&, Member& m) {
                        // The route's own right lets in anyone who may open the member, which is
                        // wider than those who may see the figures.
                        if (!readsFiguresOf(state, access, m))
                            throw forbidden();
                        const MemberFigures& f = state.figures.of(state, access.fund.id).member(m.id);
                        Json figures{{"deposit", f.deposit}};
                        if (f.lastDepositForDateTo)
                            figures["lastDepositForDateTo"] = *f.lastDepositForDateTo;
                        figures["withdrawal"] = f.withdrawal;
                        figures["ordinaryLoan"] = f.ordinary.json();
                        figures["emergencyLoan"] = f.emergency.json();
                        return Json{{"statistics", figures}};
                    });

    routes.onRecord(Method::get, "/report", Right::member,
                    [](const httplib::Request&, ServerState& state, FundAccess& access, Auth&, Member& m) {
                        if (!readsFiguresOf(state, access, m))
                            throw forbidden();
                        const MemberFigures& f = state.figures.of(state, access.fund.id).member(m.id);
                        // The deposits and withdrawals come from the ids kept in the figures,
                        // while the loans are searched for by type, all of them included.
                        return Json{
                            {"report", Json{{"lastDeposits", reportDeposits(state, f.lastDeposits)},
                                            {"lastWithdrawals", reportDeposits(state, f.lastWithdrawals)},
                                            {"lastOrdinaryLoans", reportLoans(state, m, kOrdinaryLoan)},
                                            {"lastEmergencyLoans", reportLoans(state, m, kEmergencyLoan)}}}};
                    });

    routes.onRecord(
        Method::put, "/profile", Right::member,
        [](const httplib::Request& req, ServerState&, FundAccess& access, Auth& auth, Member& member) {
            if (!mayEditProfile(access, member))
                throw forbidden();
            const Json body = parseBody(req);
            const Json& profile = requireObject(requireObject(body, "member"), "profile");
            // The profile is replaced as a whole, as by the member save (a left-out or null key
            // clears its field); only the picture, which has its own routes, stays.
            Json stored = Json::object();
            // The picture is carried over here and skipped in the loop, so a body that names
            // another address does not change it. This differs from the member save, which takes
            // avatarURL from the body.
            if (member.profile.contains("avatarURL"))
                stored["avatarURL"] = member.profile["avatarURL"];
            for (const auto& [key, value] : profile.items())
                if (key != "memberID" && key != "avatarURL" && key != "updatedAt" && key != "updatedBy" &&
                    key != "updater")
                    stored[key] = value;
            stored["firstName"] = requireText(profile, "firstName");
            stored["lastName"] = requireText(profile, "lastName");
            // Assigned only after both names have been checked, so a refused body leaves the old
            // profile whole.
            member.profile = stored;
            touch(member.audit, auth.user.id);
            return Json::object();
        });

    routes.onRecord(
        Method::post, "/profile/avatar", Right::member,
        [](const httplib::Request& req, ServerState& state, FundAccess& access, Auth& auth, Member& member) {
            if (!mayEditProfile(access, member))
                throw forbidden();
            const std::string address = newAvatarAddress(state, req);
            // The address is stored at once, before the image's bytes have been sent to it by the
            // following PUT.
            member.profile["avatarURL"] = address;
            touch(member.audit, auth.user.id);
            return Json{{"profile", Json{{"avatarURL", address}}}};
        });

    routes.onRecord(
        Method::del, "/profile/avatar", Right::member,
        [](const httplib::Request&, ServerState&, FundAccess& access, Auth& auth, Member& member) {
            if (!mayEditProfile(access, member))
                throw forbidden();
            // Erasing a key that is not there does nothing, so a repeated call succeeds, though it
            // still marks the member as changed.
            member.profile.erase("avatarURL");
            touch(member.audit, auth.user.id);
            return Json::object();
        });

    routes.onRecord(Method::put, "/withdrawal", Right::writer,
                    [](const httplib::Request& req, ServerState&, FundAccess&, Auth& auth, Member& member) {
                        const Json body = parseBody(req);
                        const Json& in = requireObject(body, "member");
                        // A missing key is refused because optDate would read it as no date, and
                        // the save would then erase the stored withdrawal.
                        if (!in.contains("withdrawalDate"))
                            throw invalidField("withdrawalDate");
                        // The new date is tried on a copy, which brings the membership date needed
                        // for the check; the stored member changes only once the check has passed.
                        Member withdrawn = member;
                        withdrawn.withdrawalDate = optDate(in, "withdrawalDate");
                        checkWithdrawalDate(withdrawn);
                        member.withdrawalDate = withdrawn.withdrawalDate;
                        touch(member.audit, auth.user.id);
                        return Json::object();
                    });
}

} // namespace pelvora::devserver
