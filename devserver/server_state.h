// The in-memory data of the development server, seeded at start.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fund_figures.h"
#include "json_util.h"
#include "ledger_state.h"
#include "loan_state.h"
#include "request_state.h"

namespace pelvora::devserver {

// Seeded accounts and reserved values that make every branch of sign-in reachable (see README.md).
inline constexpr std::int64_t kPasswordMobile = 989120000010;     // password with a hint, recovery e-mail
inline constexpr std::int64_t kBarePasswordMobile = 989120000011; // password, no hint, no e-mail
inline constexpr char kSeededPassword[] = "pelvora123";
// Sign-in with these numbers is answered with their status once the SMS code is right.
inline constexpr std::int64_t kExpiredMobile = 989120000434;
inline constexpr std::int64_t kLockedMobile = 989120000423;

// NOLINTNEXTLINE(bugprone-exception-escape): blamed on the implicit noexcept moves of the json member
struct User {
    std::int64_t id = 0;
    std::int64_t mobile = 0; // 98 followed by the ten digits
    std::optional<std::string> email;
    std::optional<std::string> pendingEmail; // added, waiting for its code
    std::optional<std::string> password;     // hashPassword form
    std::optional<std::string> passwordHint;
    Json profile; // object with firstName, lastName, … or null
    bool invite = true;
    bool smsNotify = false;
    bool emailNotify = false;
    std::optional<std::string> pendingLogoUrl;   // a logo uploaded for a fund not yet created
    std::optional<std::string> pendingAvatarUrl; // an image uploaded for a member not yet created
};

struct Session {
    std::string id; // 11 random characters followed by the user id (the token's jti)
    std::int64_t userId = 0;
    std::string ip;
    std::string platform;
    std::string appVersion;
    std::int64_t login = 0;
    std::int64_t lastActivity = 0;
    std::optional<std::string> fcmToken;
};

struct Fund {
    std::int64_t id = 0;
    std::string name;
    std::string status = "فعال";
    Json fields = Json::object(); // logoURL, identifier, email, … (only present values)
    bool memberProfileAccess = false;
    Audit audit;
};

struct Member {
    std::int64_t id = 0;
    std::int64_t fundId = 0;
    std::optional<std::int64_t> userId;
    std::optional<std::int64_t> leaderId;
    std::int64_t membershipNumber = 0;
    std::string membershipDate;
    std::optional<std::string> withdrawalDate;
    Json permissions = Json::object();
    Json profile = Json::object();
    Audit audit;
    std::optional<std::int64_t> joinRequestId; // the request inviting a user by mobile number
    std::string smsSetting;                    // "1": an SMS when an installment falls due
};

struct FundAccount {
    std::int64_t id = 0;
    std::int64_t fundId = 0;
    std::string title;
    std::optional<std::int64_t> bankId;
    std::optional<std::string> bankAccountNumber;
    std::optional<std::string> bankCardNumber;
    std::optional<std::string> bankSheba;
    Audit audit;
};

struct Bank {
    std::int64_t id = 0;
    std::string name;
    std::uint32_t colour = 0; // RGB of the generated logo
};

// An upload address handed out by a logo POST; the PUT of the bytes completes it.
struct PendingUpload {
    std::int64_t userId = 0;
    std::int64_t fundId = 0; // 0: for a fund that is being created
    std::string bytes;
};

// How much demo data is seeded: the demo fund alone, or also a large fund for benchmarks and scrolling.
enum class DemoSize { standard, large };

class ServerState {
public:
    ServerState(std::string baseUrl, std::string code, DemoSize demoSize = DemoSize::standard);

    std::mutex mutex;          // every handler holds it while it touches the state
    const std::string baseUrl; // http://127.0.0.1:<port>, for upload and image addresses
    const std::string code;    // the one valid SMS and e-mail code
    const DemoSize demoSize;
    std::int64_t demoFundId = 0;  // the seeded demo fund of the demo user
    std::int64_t largeFundId = 0; // the large fund (DemoSize::large), 0 otherwise

    std::map<std::int64_t, User> users;
    std::map<std::string, Session> sessions;
    std::map<std::int64_t, Fund> funds;
    std::map<std::int64_t, Member> members;
    std::map<std::int64_t, FundAccount> accounts;
    std::map<std::int64_t, Bank> banks;
    std::map<std::string, PendingUpload> uploads; // by upload token
    std::map<std::string, std::string> files;     // served bytes by file name
    LedgerState ledger;                           // deposits, withdrawals, income and expense, transfers
    LoanState loans;                              // loans, installments, loan turns
    RequestState requests;                        // requests, join requests, notifications
    FigureBook figures; // members' and accounts' figures computed from the ledger and loans

    // Ids count from 1 per kind of record ("user", "fund", "member", "account").
    std::int64_t nextId(const std::string& kind);

    User* userByMobile(std::int64_t mobile);
    User& createUser(std::int64_t mobile, const Json& profile);
    Session& createSession(std::int64_t userId, const std::string& ip, const std::string& appVersionHeader);
    // The user's active membership in the fund, or null.
    Member* membership(std::int64_t fundId, std::int64_t userId);
    Fund& createFund(std::int64_t userId, const std::string& name, const Json& fields);
    void deleteFund(std::int64_t fundId);

    // The token's fund claims of the user: [{"i","s","m","p"}] of every active membership.
    Json fundClaims(std::int64_t userId) const;
    Json tokenPayload(const Session& session) const;

    // Wire forms.
    Json userJson(const User& user) const;
    Json userName(std::int64_t userId) const; // {"firstName","lastName"} or null
    // "creator" and "updater": the names of who made and last changed a record, each when the user is known.
    void writeAuditNames(Json& out, const Audit& audit) const;
    Json fundJson(const Fund& fund, bool withNames) const;
    Json memberJson(const Member& member) const;
    Json accountJson(const FundAccount& account) const;
    Json bankJson(const Bank& bank) const;
    Json sessionJson(const Session& session, bool current) const;

private:
    void seed();
    void seedSignInUsers();
    std::map<std::string, std::int64_t> lastIds_;
};

// The seeding of each area's records, called by the constructor in this order.
void seedMembers(ServerState& state);
void seedLedger(ServerState& state);
void seedLoans(ServerState& state);
void seedRequests(ServerState& state);

// 12:00 in Tehran of the last day of the Jalali month that holds the instant in Tehran.
std::int64_t jalaliMonthEndNoon(std::int64_t unixSeconds);

// Full management: "a" with every section at "w".
Json fullPermissions();
void writeAudit(Json& out, const Audit& audit);

} // namespace pelvora::devserver
