/*
 * Keeps the development server's records in ordered maps, fills them at construction and turns
 * them into the JSON sent to clients. Records point to one another by id, so a member finds its
 * fund and its user through map lookups, and an id that is not found gives null or a skipped
 * entry. A session becomes a token in two steps: createSession stores it, then tokenPayload
 * combines it with the claims that fundClaims works out from the members and funds of that moment.
 * These methods do not lock the mutex, so the calling handler must hold it already; std::mutex is
 * not recursive.
 */
#include "server_state.h"

#include "jwt.h"

namespace pelvora::devserver {

namespace {
// In seconds: 30 * 24 * 3600 = 2,592,000, the distance between a token's "iat" and "exp".
constexpr std::int64_t kTokenLifetime = std::int64_t{30} * 24 * 3600;

// Reduces a profile to the two name keys. A profile that is not an object gives null, which
// callers use to leave the name out; a missing key gives an empty string instead.
Json nameOf(const Json& profile) {
    if (!profile.is_object())
        return nullptr;
    return Json{{"firstName", profile.value("firstName", "")}, {"lastName", profile.value("lastName", "")}};
}
} // namespace

Json fullPermissions() {
    return Json{{"a", true}, {"f", "w"}, {"m", "w"}, {"d", "w"}, {"l", "w"},
                {"u", "w"},  {"i", "w"}, {"t", "w"}, {"r", "w"}, {"n", "w"}};
}

// Adds to the object passed in. A record that was not changed since its creation gets no
// "updatedAt" or "updatedBy" key, rather than a null one.
void writeAudit(Json& out, const Audit& audit) {
    out["createdAt"] = audit.createdAt;
    out["createdBy"] = audit.createdBy;
    if (audit.updatedAt)
        out["updatedAt"] = *audit.updatedAt;
    if (audit.updatedBy)
        out["updatedBy"] = *audit.updatedBy;
}

ServerState::ServerState(std::string baseUrl, std::string code, DemoSize demoSize)
    : baseUrl(std::move(baseUrl)), code(std::move(code)), demoSize(demoSize) {
    // Runs first because it creates the banks, the users and the demo fund with its accounts, and
    // sets demoFundId, before the area seeders receive the state.
    seed();
    // Each area seeds its own records, in this order (later areas use the earlier ones' records).
    seedMembers(*this);
    seedLedger(*this);
    seedLoans(*this);
    seedRequests(*this);
    seedSignInUsers();
}

// operator[] starts an unknown kind at 0, so its first id is 1. The counter does not go back when
// records are erased, so the id of a deleted fund is not handed out again.
std::int64_t ServerState::nextId(const std::string& kind) {
    return ++lastIds_[kind];
}

// Accounts for the further sign-in steps, seeded last so that the ids of the other records stay as they were.
void ServerState::seedSignInUsers() {
    User& guarded = createUser(kPasswordMobile, Json{{"firstName", "حسن"}, {"lastName", "رضایی"}});
    guarded.password = hashPassword(kSeededPassword);
    guarded.passwordHint = "نام شهر محل تولد";
    guarded.email = "recovery@example.com";
    User& bare = createUser(kBarePasswordMobile, Json{{"firstName", "نرگس"}, {"lastName", "کاظمی"}});
    bare.password = hashPassword(kSeededPassword);
}

void ServerState::seed() {
    const std::int64_t now = unixNow();
    const std::pair<const char*, std::uint32_t> bankNames[] = {
        {"بانک ملی ایران", 0x0D47A1}, {"بانک ملت", 0xC62828},          {"بانک صادرات ایران", 0x1565C0},
        {"بانک تجارت", 0x283593},     {"بانک سپه", 0xF9A825},          {"بانک کشاورزی", 0x2E7D32},
        {"بانک مسکن", 0xEF6C00},      {"بانک رفاه کارگران", 0x00838F}, {"بانک پاسارگاد", 0xFBC02D},
        {"بانک پارسیان", 0x6A1B9A}};
    for (const auto& [name, colour] : bankNames) {
        Bank bank;
        // The banks map starts empty, so ids follow list order from 1 to 10. The seeded accounts
        // below name banks by these numbers; inserting a bank earlier in the list would move them
        // to another bank.
        bank.id = static_cast<std::int64_t>(banks.size()) + 1;
        bank.name = name;
        bank.colour = colour;
        banks[bank.id] = bank;
    }

    // The references stay valid while more users are added, because inserting into a std::map does
    // not move its elements; demo.id is still read after two further createUser calls.
    User& demo = createUser(989120000000, Json{{"firstName", "علی"}, {"lastName", "محمدی"}});
    demo.email = "demo@example.com";
    User& second = createUser(989120000001, Json{{"firstName", "مریم"}, {"lastName", "احمدی"}});
    // The three states of the two-step sign-in: the demo user has a recovery e-mail and no password, the
    // second user neither, this one both (password "12345678").
    User& guarded = createUser(989120000002, Json{{"firstName", "رضا"}, {"lastName", "کریمی"}});
    guarded.email = "reza@example.com";
    guarded.password = hashPassword("12345678");
    guarded.passwordHint = "هشت رقم اول";

    // createFund also enters the demo user as member number 1 with full permissions, which is why
    // the member added below takes number 2.
    Fund& fund = createFund(demo.id, "صندوق قرض‌الحسنه خانواده",
                            Json{{"identifier", "family1402"},
                                 {"establishmentDate", "2023-03-21"},
                                 {"address", "تهران، خیابان آزادی"},
                                 {"description", "صندوق نمونه برای آزمایش"}});
    demoFundId = fund.id;
    // An ordinary member: permissions keep their default, an empty object, so this user's claim
    // for the fund carries no rights.
    Member plain;
    plain.id = nextId("member");
    plain.fundId = fund.id;
    plain.userId = second.id;
    plain.membershipNumber = 2;
    plain.membershipDate = tehranDate(now);
    plain.profile = second.profile;
    plain.audit = {isoInstant(now), demo.id, std::nullopt, std::nullopt};
    members[plain.id] = plain;

    const struct {
        const char* title;
        std::int64_t bank;
        const char* number;
        const char* card;
        const char* sheba;
    } seeded[] = {
        {"حساب اصلی", 1, "0101234567001", "6037991234567890", "IR120170000000101234567001"},
        {"حساب پس‌انداز", 2, "9876543210", "6104337712345678", "IR540120000000009876543210"},
        {"حساب وام", 4, "5566778899", "5859831122334455", "IR310180000000005566778899"}};
    for (const auto& s : seeded) {
        FundAccount account;
        account.id = nextId("account");
        account.fundId = fund.id;
        account.title = s.title;
        account.bankId = s.bank;
        account.bankAccountNumber = s.number;
        account.bankCardNumber = s.card;
        account.bankSheba = s.sheba;
        account.audit = {isoInstant(now), demo.id, std::nullopt, std::nullopt};
        accounts[account.id] = account;
    }
}

// Scans in id order, so if two users shared a number the one with the lower id would be found.
// Gives null when there is none.
User* ServerState::userByMobile(std::int64_t mobile) {
    for (auto& [id, user] : users)
        if (user.mobile == mobile)
            return &user;
    return nullptr;
}

// Does not check whether the number is taken; a caller that needs it unique looks it up with
// userByMobile first. The reference returned is to the stored user, so later edits through it
// reach the map.
User& ServerState::createUser(std::int64_t mobile, const Json& profile) {
    User user;
    user.id = nextId("user");
    user.mobile = mobile;
    user.profile = profile;
    return users[user.id] = user;
}

Session& ServerState::createSession(std::int64_t userId, const std::string& ip,
                                    const std::string& appVersionHeader) {
    Session session;
    session.id = randomToken(11) + std::to_string(userId);
    session.userId = userId;
    session.ip = ip;
    // App-Version is "<platform> <version>".
    const auto blank = appVersionHeader.find(' ');
    // Splits at the first blank: "Android 2.3.1" gives platform "Android" and version "2.3.1",
    // while "Android" alone gives an empty version.
    session.platform = blank == std::string::npos ? appVersionHeader : appVersionHeader.substr(0, blank);
    session.appVersion = blank == std::string::npos ? "" : appVersionHeader.substr(blank + 1);
    // Reached by an empty header and by one that starts with a blank; in the second case the
    // version after the blank is kept.
    if (session.platform.empty())
        session.platform = "Windows";
    session.login = session.lastActivity = unixNow();
    return sessions[session.id] = session;
}

// A withdrawn membership is passed over, so someone who left and joined again is found by the
// newer record. Members without a user id do not match, since an empty optional differs from every
// number.
Member* ServerState::membership(std::int64_t fundId, std::int64_t userId) {
    for (auto& [id, member] : members)
        if (member.fundId == fundId && member.userId == userId && !member.withdrawalDate)
            return &member;
    return nullptr;
}

// Creates the fund together with its first member, so that the creator can manage it at once. The
// user id is not checked: for an unknown user the member is still made, with an empty profile.
Fund& ServerState::createFund(std::int64_t userId, const std::string& name, const Json& fields) {
    const std::int64_t now = unixNow();
    Fund fund;
    fund.id = nextId("fund");
    fund.name = name;
    fund.fields = fields;
    fund.audit = {isoInstant(now), userId, std::nullopt, std::nullopt};
    funds[fund.id] = fund;

    Member leader;
    leader.id = nextId("member");
    leader.fundId = fund.id;
    leader.userId = userId;
    leader.membershipNumber = 1;
    leader.membershipDate = tehranDate(now);
    leader.permissions = fullPermissions();
    auto user = users.find(userId);
    if (user != users.end() && user->second.profile.is_object())
        leader.profile = nameOf(user->second.profile);
    leader.audit = {isoInstant(now), userId, std::nullopt, std::nullopt};
    members[leader.id] = leader;
    // Looks the fund up again to return the stored record; the local one is a copy that ends with
    // the call.
    return funds[fund.id];
}

// Members and accounts carry the fund's id and are erased with it. Pointers that membership() gave
// for this fund dangle afterwards. An unknown id erases no fund.
void ServerState::deleteFund(std::int64_t fundId) {
    funds.erase(fundId);
    std::erase_if(members, [fundId](const auto& entry) { return entry.second.fundId == fundId; });
    std::erase_if(accounts, [fundId](const auto& entry) { return entry.second.fundId == fundId; });
}

// Skips withdrawn memberships and those whose fund is gone. Right after seed(), the second user
// gets one claim with "i" 1, "m" 2 and an empty "p"; a user without memberships gets an empty
// array, not null.
Json ServerState::fundClaims(std::int64_t userId) const {
    Json claims = Json::array();
    for (const auto& [id, member] : members) {
        if (member.userId != userId || member.withdrawalDate)
            continue;
        auto fund = funds.find(member.fundId);
        if (fund == funds.end())
            continue;
        claims.push_back(Json{
            {"i", fund->first}, {"s", fund->second.status}, {"m", member.id}, {"p", member.permissions}});
    }
    return claims;
}

// The user id goes out twice, as text in "sub" and as a number in "uid". Permissions are copied in
// at this moment, so a later change shows only in a newly built payload.
Json ServerState::tokenPayload(const Session& session) const {
    const std::int64_t now = unixNow();
    return Json{{"jti", session.id},
                {"sub", std::to_string(session.userId)},
                {"uid", session.userId},
                {"fun", fundClaims(session.userId)},
                {"iat", now},
                {"exp", now + kTokenLifetime}};
}

Json ServerState::userJson(const User& user) const {
    Json out{{"id", user.id}, {"mobile", user.mobile}};
    if (user.email)
        out["email"] = *user.email;
    // The password itself never leaves the server; its presence is what the client reads.
    if (user.password)
        out["password"] = "********";
    if (user.passwordHint)
        out["passwordHint"] = *user.passwordHint;
    if (user.profile.is_object()) {
        // Defaults come first and the stored keys are written over them, so "avatarURL" is null
        // only until the profile holds one.
        Json profile{{"userID", user.id}, {"avatarURL", nullptr}};
        for (const auto& [key, value] : user.profile.items())
            profile[key] = value;
        out["profile"] = profile;
    }
    out["settings"] = Json{{"sms", user.smsNotify}, {"email", user.emailNotify}, {"invite", user.invite}};
    return out;
}

// Null covers both an unknown user and a user whose profile is not an object.
Json ServerState::userName(std::int64_t userId) const {
    auto user = users.find(userId);
    return user == users.end() ? Json(nullptr) : nameOf(user->second.profile);
}

Json ServerState::fundJson(const Fund& fund, bool withNames) const {
    Json out{{"id", fund.id}, {"name", fund.name}, {"status", fund.status}};
    // Extra fields are laid flat beside "id", "name" and "status" and written after them, so a
    // field with one of those names would replace the value. Nulls are dropped.
    for (const auto& [key, value] : fund.fields.items())
        if (!value.is_null())
            out[key] = value;
    writeAudit(out, fund.audit);
    if (withNames)
        writeAuditNames(out, fund.audit);
    return out;
}

void ServerState::writeAuditNames(Json& out, const Audit& audit) const {
    Json creator = userName(audit.createdBy);
    if (!creator.is_null())
        out["creator"] = creator;
    if (audit.updatedBy) {
        Json updater = userName(*audit.updatedBy);
        if (!updater.is_null())
            out["updater"] = updater;
    }
}

Json ServerState::memberJson(const Member& member) const {
    Json out{{"id", member.id}, {"fundID", member.fundId}};
    if (member.userId)
        out["userID"] = *member.userId;
    if (member.leaderId)
        out["leaderID"] = *member.leaderId;
    out["membershipNumber"] = member.membershipNumber;
    out["membershipDate"] = member.membershipDate;
    if (member.withdrawalDate)
        out["withdrawalDate"] = *member.withdrawalDate;
    out["permissions"] = member.permissions;
    writeAudit(out, member.audit);
    return out;
}

// Bank details that are not set are left out, not sent as null. The "status" text is the same for
// every account, as FundAccount has no such field.
Json ServerState::accountJson(const FundAccount& account) const {
    Json out{{"id", account.id}, {"fundID", account.fundId}, {"title", account.title}};
    if (account.bankId)
        out["bankID"] = *account.bankId;
    if (account.bankAccountNumber)
        out["bankAccountNumber"] = *account.bankAccountNumber;
    if (account.bankCardNumber)
        out["bankCardNumber"] = *account.bankCardNumber;
    if (account.bankSheba)
        out["bankSheba"] = *account.bankSheba;
    out["status"] = "عمومی";
    writeAudit(out, account.audit);
    return out;
}

// The logo address comes from the id, for example "/bank/4.bmp" after the base URL; the colour is
// not sent.
Json ServerState::bankJson(const Bank& bank) const {
    return Json{{"id", bank.id},
                {"name", bank.name},
                {"logoURL", baseUrl + "/bank/" + std::to_string(bank.id) + ".bmp"}};
}

// A session does not know whether it is the one asking, so the caller passes that in.
Json ServerState::sessionJson(const Session& session, bool current) const {
    return Json{{"id", session.id},
                {"ip", session.ip},
                {"platform", session.platform},
                {"appVersion", session.appVersion},
                {"login", session.login},
                {"lastActivity", session.lastActivity},
                {"current", current}};
}

} // namespace pelvora::devserver
