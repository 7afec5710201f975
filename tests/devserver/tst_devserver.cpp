// Runs the development server as a child process and drives a few flows over real HTTP.
#include "support/servers/dev_server_process.h"

#include "core/base/json_kit.h"
#include "core/l10n/date_text.h"
#include "core/l10n/jalali_date.h"
#include "core/l10n/validators.h"
#include "model/members/member_filter.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <tuple>

using Json = nlohmann::ordered_json;
using pelvora::GregorianDate;
using pelvora::JalaliDate;
using pelvora::test::DevServerExit;
using pelvora::test::DevServerProcess;

namespace {

// The server receives this code at start, and the tests send it as the confirmation code for both
// mobile and e-mail. Request bodies carry it as a number through std::stoll, so it must stay
// digits without a leading zero: "02468" would go out as 2468.
const char kCode[] = "24680";
// The tests use this seeded user as the manager of fund 1: its token creates, edits and deletes
// the records that the other users are then checked against.
const qint64 kDemoMobile = 989120000000;
// A seeded member of fund 1 without rights to its sections. Writes with this user's token are
// expected to get 403, and the lists are expected to show a group of two members.
const qint64 kMemberMobile = 989120000001;

// What the tests keep of an HTTP exchange. The status stays 0 when no HTTP status arrived, for
// example after a time-out, so comparing it with an expected code fails instead of passing by
// chance.
struct Reply {
    int status = 0;
    QByteArray jwt; // the `jwt` response header, empty when absent
    // A reply that is not JSON leaves a discarded value here, on which checks such as is_string()
    // are false. Reading a missing key of a non-const object adds it as null, while the const
    // operator[] requires the key to be there.
    Json body;
};

// The payload of a token, or null when it cannot be decoded.
Json tokenPayload(const QByteArray& token) {
    const QList<QByteArray> parts = token.split('.');
    // A token must have exactly three parts separated by dots; anything else gives null before the
    // decoding is tried.
    if (parts.size() != 3)
        return nullptr;
    // The middle part uses the URL alphabet of Base64 without padding, so both options are needed
    // to read it. badTokensAre401 encodes its altered payload with the same two options.
    const QByteArray payload =
        QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // With exceptions switched off, text that is not JSON yields a discarded value rather than
    // ending the test with an exception.
    return Json::parse(payload.toStdString(), nullptr, false);
}

// Writes a value as a query parameter. Percent-encoding keeps quotes, braces and ampersands from
// being read as part of the URL: {"id":{}} becomes %7B%22id%22%3A%7B%7D%7D.
QByteArray jsonQuery(const Json& value) {
    return QUrl::toPercentEncoding(QString::fromStdString(value.dump()));
}

// A sign-in: the mobile, code and profile sent, the status and whether a token came.
struct SignInCase {
    qint64 mobile;
    // Inserted into the request text as it stands, which is why it is bytes and not a number:
    // "null" sends a JSON null as the code.
    QByteArray code;
    QByteArray profile; // JSON of user.profile, or empty for none
    int status;
    // Kept apart from the status because 200 alone does not mean signed in: an unknown mobile
    // without a name gets 200 and no token.
    bool signedIn;
};

// A request the server refuses, by whom, and its status.
struct RejectedWriteCase {
    qint64 mobile;
    QByteArray method;
    QByteArray path;
    // Raw bytes rather than a Json value, so that a row can send text that does not parse, such as
    // "{title".
    QByteArray body;
    int status;
};

// Who may invite a user: the member's permissions, how the invitation is sent, and the status.
struct InviterCase {
    // Section keys with their access level, sent unchanged as the permissions of a newly saved
    // member, such as {"m":"w"} in the rows that write members.
    Json permissions;
    bool byMemberSave; // the member save with a mobile number, else the invitation route
    int status;
};

// Every route of the server, with ids of seeded records; the order keeps the ones that end a session or
// remove the fund last.
const char* const kEveryRoute[] = {
    "POST /v1/auth/sms",
    "POST /v1/auth/email",
    "POST /v1/auth/login",
    "PUT /upload/abc",
    "GET /upload/abc",
    "GET /bank/1.bmp",
    "GET /avatar/1.bmp",
    "GET /v1/bank",
    "GET /v1/fund",
    "POST /v1/fund",
    "GET /v1/fund/identifier/abc",
    "POST /v1/fund/logo",
    "GET /v1/fund/1",
    "PUT /v1/fund/1",
    "DELETE /v1/fund/1",
    "PUT /v1/fund/1/variables",
    "POST /v1/fund/1/logo",
    "DELETE /v1/fund/1/logo",
    "GET /v1/fund/1/account",
    "GET /v1/fund/1/account/statistics",
    "GET /v1/fund/1/account/1",
    "POST /v1/fund/1/account",
    "PUT /v1/fund/1/account/1",
    "DELETE /v1/fund/1/account/1",
    "GET /v1/fund/1/deposit",
    "GET /v1/fund/1/deposit/statistics",
    "GET /v1/fund/1/deposit/1",
    "POST /v1/fund/1/deposit",
    "PUT /v1/fund/1/deposit/1",
    "DELETE /v1/fund/1/deposit/1",
    "GET /v1/fund/1/incomeexpense",
    "GET /v1/fund/1/incomeexpense/statistics",
    "GET /v1/fund/1/incomeexpense/1",
    "POST /v1/fund/1/incomeexpense",
    "PUT /v1/fund/1/incomeexpense/1",
    "DELETE /v1/fund/1/incomeexpense/1",
    "GET /v1/fund/1/transfer",
    "GET /v1/fund/1/transfer/statistics",
    "GET /v1/fund/1/transfer/1",
    "POST /v1/fund/1/transfer",
    "PUT /v1/fund/1/transfer/1",
    "DELETE /v1/fund/1/transfer/1",
    "GET /v1/fund/1/loan",
    "GET /v1/fund/1/loan/statistics",
    "GET /v1/fund/1/loan/1",
    "GET /v1/fund/1/loan/1/summary",
    "GET /v1/fund/1/member/1/loan",
    "POST /v1/fund/1/loan",
    "PUT /v1/fund/1/loan/1",
    "PUT /v1/fund/1/loan/1/settlement",
    "DELETE /v1/fund/1/loan/1/contribution",
    "DELETE /v1/fund/1/loan/1",
    "GET /v1/fund/1/loan/installment",
    "GET /v1/fund/1/loan/installment/statistics",
    "GET /v1/fund/1/loan/installment/1",
    "POST /v1/fund/1/loan/installment",
    "PUT /v1/fund/1/loan/installment/1",
    "PUT /v1/fund/1/loan/installment/1/payment",
    "DELETE /v1/fund/1/loan/installment/1",
    "GET /v1/fund/1/loan/turn",
    "GET /v1/fund/1/loan/turn/statistics",
    "GET /v1/fund/1/loan/turn/1",
    "POST /v1/fund/1/loan/turn",
    "PUT /v1/fund/1/loan/turn/1",
    "PUT /v1/fund/1/loan/turn/1/status",
    "DELETE /v1/fund/1/loan/turn/1",
    "GET /v1/fund/1/member",
    "GET /v1/fund/1/member/statistics",
    "GET /v1/fund/1/member/summary",
    "GET /v1/fund/1/member/abstract",
    "GET /v1/fund/1/member/settings",
    "PUT /v1/fund/1/member/settings",
    "POST /v1/fund/1/member/profile/avatar",
    "POST /v1/fund/1/member",
    "GET /v1/fund/1/member/2",
    "PUT /v1/fund/1/member/2",
    "GET /v1/fund/1/member/2/statistics",
    "GET /v1/fund/1/member/2/report",
    "PUT /v1/fund/1/member/2/profile",
    "POST /v1/fund/1/member/2/profile/avatar",
    "DELETE /v1/fund/1/member/2/profile/avatar",
    "PUT /v1/fund/1/member/2/withdrawal",
    "DELETE /v1/fund/1/member/2",
    "GET /v1/fund/1/notification",
    "GET /v1/fund/1/notification/statistics",
    "GET /v1/fund/1/notification/1",
    "GET /v1/fund/1/notification/1/content",
    "POST /v1/fund/1/notification",
    "PUT /v1/fund/1/notification/1",
    "GET /v1/fund/1/notification/1/recipient",
    "GET /v1/fund/1/notification/1/recipient/1",
    "POST /v1/fund/1/notification/1/recipient",
    "DELETE /v1/fund/1/notification/1/recipient/1",
    "DELETE /v1/fund/1/notification/1",
    "DELETE /v1/fund/1/recipient/notification/1",
    "GET /v1/fund/1/recipient/notification",
    "GET /v1/recipient/notification/unread",
    "GET /v1/recipient/notification/1",
    "DELETE /v1/recipient/notification/1",
    "GET /v1/fund/1/request",
    "GET /v1/fund/1/request/statistics",
    "POST /v1/fund/1/request",
    "PUT /v1/fund/1/request/1/content",
    "PUT /v1/fund/1/request/1/response",
    "PUT /v1/fund/1/request/1/reject",
    "DELETE /v1/fund/1/request/1",
    "POST /v1/fund/request/join",
    "GET /v1/fund/request/join",
    "POST /v1/fund/1/request/join",
    "PUT /v1/fund/1/request/join/1",
    "PUT /v1/fund/1/request/join",
    "GET /v1/user/profile",
    "PUT /v1/user/profile",
    "GET /v1/user/settings",
    "PUT /v1/user/settings",
    "POST /v1/user/password",
    "PUT /v1/user/password",
    "PATCH /v1/user/password",
    "POST /v1/user/email",
    "PUT /v1/user/email",
    "DELETE /v1/user/email",
    "DELETE /v1/user/password",
    "GET /v1/user/session",
    "PUT /v1/user/session",
    "DELETE /v1/user/session/abc",
    "DELETE /v1/user/session",
    "DELETE /v1/fund/1/member/user",
};

// Request statuses as they travel in the JSON. They are compared with replies, and the last two
// are also sent as the answer to an invitation, so a changed letter here changes what the server
// is asked.
const char kPending[] = "در انتظار پاسخ";
const char kApproved[] = "تایید شده";
const char kRejected[] = "رد شده";

} // namespace

// These make the row types storable in a QVariant, which addColumn and QFETCH need. The macro has
// to stand at global scope after the type is defined, hence the unnamed namespace is closed here
// and opened again for the next type.
Q_DECLARE_METATYPE(SignInCase)
Q_DECLARE_METATYPE(RejectedWriteCase)
Q_DECLARE_METATYPE(InviterCase)

namespace {

// A collection of a fund's records: its path after /v1/fund/{id}/, the cursor of its first page, the text of
// an unknown id, and the status of a plain member who opens a record of the fund that they do not list.
struct CollectionCase {
    QByteArray path;
    // Names the sort key with an empty object, which asks for the first page in that order:
    // {"membershipNumber":{}} starts the member list by number. Later cursors come from the
    // replies.
    Json firstPage;
    std::string notFound;
    int unlistedStatus;
};

} // namespace

Q_DECLARE_METATYPE(CollectionCase)

class TestDevServer : public QObject {
    Q_OBJECT

private:
    // One server process serves nearly the whole class, so records made by one test are still
    // there for the next. Tests therefore compare with a figure taken beforehand, or create their
    // own users and members, where earlier writes could matter.
    DevServerProcess server_;
    // Shared by the tests and able to keep connections open between requests, which is why
    // cleanupTestCase and deepBodyOnEveryRoute clear its connection cache.
    QNetworkAccessManager network_;
    QByteArray base_; // http://127.0.0.1:<port>

    // Sends a request and waits for its reply in a local event loop, so that tests read as plain
    // sequences. Other helpers build on it. The default content type is the text/plain form in
    // which the client sends its JSON.
    Reply send(const QByteArray& method, const QByteArray& path, const QByteArray& token = {},
               const QByteArray& body = {}, const QByteArray& contentType = "text/plain;charset=utf-8") {
        // A path that begins with "http" is taken as a whole address. Uploads use this with the
        // address the server hands out, and deepBodyOnEveryRoute uses it to reach its own second
        // server.
        QNetworkRequest request(QUrl(QString::fromUtf8(path.startsWith("http") ? path : base_ + path)));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          body.isEmpty() ? "application/json" : contentType);
        // A custom request covers methods such as PATCH, and lets GET and DELETE carry a body,
        // which the dedicated calls of the network class do not offer.
        QNetworkReply* reply = network_.sendCustomRequest(request, method, body);
        QEventLoop loop;
        // Ends the wait after 10 seconds if no reply finishes. The loop is the timer's context
        // object, so a reply that arrives sooner destroys the loop and the pending timer call is
        // dropped with it.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Reply out;
        // The attribute is invalid when no HTTP response came, and toInt() then gives 0, the value
        // that deepBodyOnEveryRoute tests for with status > 0.
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.jwt = reply->rawHeader("jwt");
        const QByteArray bytes = reply->readAll();
        out.body = Json::parse(bytes.toStdString(), nullptr, false);
        // The reply object would otherwise live on as a child of the network manager until the end
        // of the run. The body and the header have been copied out by now.
        reply->deleteLater();
        return out;
    }

    // Serialises the body and leaves the content type at its default. Because the JSON type is
    // ordered, the keys travel in the order in which the test wrote them.
    Reply sendJson(const QByteArray& method, const QByteArray& path, const QByteArray& token,
                   const Json& body) {
        return send(method, path, token, QByteArray::fromStdString(body.dump()));
    }

    // Signs in a mobile that is already registered and returns its token. It ends the whole run on
    // failure, because QCOMPARE returns from its function without a value and so cannot be used in
    // a helper that returns one.
    QByteArray signIn(qint64 mobile) {
        // Keys that do not apply are sent as null instead of being left out. With "user" null no
        // password is offered, so this works only for users who have not set one.
        const Reply reply = sendJson("POST", "/v1/auth/login", {},
                                     Json{{"sms", {{"mobile", mobile}, {"code", std::stoll(kCode)}}},
                                          {"user", nullptr},
                                          {"email", nullptr},
                                          {"session", {{"fcmToken", nullptr}}}});
        if (reply.status != 200 || reply.jwt.isEmpty())
            qFatal("sign-in failed with status %d", reply.status);
        return reply.jwt;
    }

    // A new registered user, signed in: the mobile and the token.
    std::pair<qint64, QByteArray> newUser() {
        // Taken and advanced in one step, so that no two calls register the same mobile and each
        // test gets a user without earlier invitations.
        const qint64 mobile = nextMobile_++;
        // The profile in the sign-in is what turns an unknown mobile into a registered user at
        // once. Without it the reply would be 200 with no token, as the registration row of
        // signIn_data shows, and the check below would stop the run.
        const Reply reply = sendJson(
            "POST", "/v1/auth/login", {},
            Json{{"sms", {{"mobile", mobile}, {"code", std::stoll(kCode)}}},
                 {"user", {{"profile", {{"firstName", "کاربر"}, {"lastName", std::to_string(mobile)}}}}},
                 {"email", nullptr},
                 {"session", {{"fcmToken", nullptr}}}});
        if (reply.status != 200 || reply.jwt.isEmpty())
            qFatal("registration failed with status %d", reply.status);
        return {mobile, reply.jwt};
    }

    // The body of a member save of the demo fund, inviting `mobile` when it is not 0.
    Json memberBody(const Json& permissions, qint64 mobile, qint64 joinRequestId = 0) {
        // Each body takes a fresh membership number, also when it is used to edit a member, so an
        // edit built with this helper changes the number as well.
        Json member{{"membershipNumber", nextNumber_++},
                    {"membershipDate", "2024-03-20"},
                    {"permissions", permissions},
                    {"profile", {{"firstName", "عضو"}, {"lastName", "تازه"}}}};
        // Names the invitation that the member already has. Leaving the key out matters: a save
        // with neither this id nor a mobile withdraws a waiting invitation, which
        // invitationReplacedOrWithdrawn relies on.
        if (joinRequestId != 0)
            member["joinRequestID"] = joinRequestId;
        // Mobile 0 becomes a JSON null, meaning that nobody is invited. The "request" object
        // itself is sent in both cases.
        return Json{{"member", member},
                    {"request", {{"createdForUser", {{"mobile", mobile == 0 ? Json() : Json(mobile)}}}}}};
    }

    // The user's pending join requests and invitations.
    Json myJoinRequests(const QByteArray& token) {
        const Reply reply = send("GET", "/v1/fund/request/join", token);
        if (reply.status != 200)
            qFatal("join requests: status %d", reply.status);
        // Returned by value, so the rows outlive the reply they were read from.
        return reply.body["data"]["items"];
    }

    // A new member of the demo fund with the permissions, held by a new user who accepted the invitation
    // that the demo user's member save sent: the member id and the user's token.
    std::pair<qint64, QByteArray> newMemberUser(const Json& permissions) {
        const auto [mobile, token] = newUser();
        // The manager's save must come first, since it creates the invitation that the new user
        // accepts next. The answer names only the fund and not the invitation, so the user should
        // have a single one waiting there.
        const Reply saved =
            sendJson("POST", "/v1/fund/1/member", signIn(kDemoMobile), memberBody(permissions, mobile));
        if (saved.status != 201)
            qFatal("member save: status %d", saved.status);
        const Reply accepted =
            sendJson("PUT", "/v1/fund/1/request/join", token, Json{{"request", {{"status", kApproved}}}});
        if (accepted.status != 200)
            qFatal("accepting: status %d", accepted.status);
        // Signs the user in again, because the first token was issued before the membership
        // existed. The caller gets one that was made after the invitation had been accepted.
        return {saved.body["data"]["member"]["id"].get<qint64>(), signIn(mobile)};
    }

    // The row of a request of the demo fund among the newest of its type, or null.
    Json newestRequest(const QByteArray& token, const char* type, qint64 id) {
        // Asks for one page, sorted by id from the largest, and filters by a list holding the one
        // type. A request beyond that page gives null, so this is meant for a request created
        // shortly before.
        const Reply rows = send("GET",
                                "/v1/fund/1/request?filters=" + jsonQuery(Json{{"type", {type}}}) +
                                    "&cursor=" + jsonQuery(Json{{"id", Json::object()}, {"desc", true}}),
                                token);
        for (const Json& row : rows.body["data"]["items"])
            if (row["id"] == id)
                return row;
        return nullptr;
    }

    // A new member of the demo fund without a user (membership date 2024-03-20): its id.
    qint64 newPlainMember(const QByteArray& token) {
        // No permissions and mobile 0: the member holds no rights and no invitation goes out.
        // Tests start from such a member because no record names it yet, so its figures begin
        // without any movement.
        const Reply saved = sendJson("POST", "/v1/fund/1/member", token, memberBody(Json::object(), 0));
        if (saved.status != 201)
            qFatal("member save: status %d", saved.status);
        return saved.body["data"]["member"]["id"].get<qint64>();
    }

    // The figures that the screens read: the member's list row and statistics, the member list's totals and
    // every account's statistics, in one object.
    Json figures(const QByteArray& token, qint64 memberId) {
        // The member is looked up through the list's own filter so that the row's statistics come
        // from the list and not from the member's page. Anything but exactly one row gives null
        // for "row" below.
        const Json row = send("GET", "/v1/fund/1/member?filters=" + jsonQuery(Json{{"id", memberId}}), token)
                             .body["data"]["items"];
        const Reply statistics = send("GET", "/v1/fund/1/account/statistics", token);
        // Keyed by account id instead of kept as a list, so that moved() pairs the same account
        // before and after whatever its position.
        Json accounts = Json::object();
        for (const Json& account : statistics.body["data"]["fundAccounts"])
            accounts[std::to_string(account["id"].get<qint64>())] = account["statistics"];
        // The order row, member, list, accounts matters. Objects of ordered_json are equal only if
        // their keys come in the same order, and the expected texts of
        // ledgerWritesMoveFigures_data are written in this one.
        return Json{
            {"row", row.size() == 1 ? row[0]["statistics"] : Json()},
            {"member", send("GET", "/v1/fund/1/member/" + QByteArray::number(memberId) + "/statistics", token)
                           .body["data"]["statistics"]},
            {"list", send("GET", "/v1/fund/1/member/statistics", token).body["data"]["statistics"]},
            {"accounts", accounts}};
    }

    // The first two accounts of the demo fund.
    std::pair<qint64, qint64> twoAccounts(const QByteArray& token) {
        // Takes the accounts in the order the server lists them and needs at least two. The ledger
        // tests book on the first and use the second as the other side of a transfer or for a fee.
        const Json list = send("GET", "/v1/fund/1/account", token).body["data"]["fundAccounts"];
        return {list[0]["id"].get<qint64>(), list[1]["id"].get<qint64>()};
    }

    // `after` less `before` at each numeric leaf, 0s dropped: what a write moved.
    static Json moved(const Json& before, const Json& after) {
        // Walks the keys of `after`. From {"deposit":5} to {"deposit":8,"expense":0} the result is
        // {"deposit":3}: the difference stays and the zero is left out, so an empty object means
        // that none of the compared numbers moved.
        Json out = Json::object();
        for (const auto& [key, value] : after.items()) {
            // A key or a whole object missing from `before` counts as null and so as 0, which
            // makes a new entry show its full value.
            const Json old = before.is_object() && before.contains(key) ? before[key] : Json();
            if (value.is_object()) {
                // Goes down one level and keeps the inner object only if something in it moved. An
                // account without changes therefore leaves no empty entry in the result.
                Json inner = moved(old, value);
                if (!inner.empty())
                    out[key] = inner;
            } else if (value.is_number_integer()) {
                // Integers alone are compared. Texts such as dates, and lists, pass both branches
                // and are not reported.
                const qint64 delta = value.get<qint64>() - (old.is_number_integer() ? old.get<qint64>() : 0);
                if (delta != 0)
                    out[key] = delta;
            }
        }
        return out;
    }

    // Outside the seeded mobiles and the 98935 numbers of the sign-in tests, so that a generated
    // user does not meet an existing registration.
    qint64 nextMobile_ = 989360000001;
    // Advanced by memberBody() for each member body.
    qint64 nextNumber_ = 700;

    // A loan of the demo fund for a new member: its id; the installments are {amount, dueDate} pairs.
    qint64 newLoan(const QByteArray& token, qint64 memberId, qint64 amount, const Json& installments,
                   const Json& contribution = nullptr) {
        // The loan is paid out of and repaid to the same first account. A test that needs two
        // accounts, such as loanAndPaymentMoveLoanFigures, writes its own loan body.
        const qint64 account = twoAccounts(token).first;
        Json loan{{"fundAccountID", account}, {"installmentsFundAccountID", account},
                  {"memberID", memberId},     {"type", "عادی"},
                  {"amount", amount},         {"lendingDate", "2024-03-20T08:30:00Z"}};
        // The fee key is left out unless the caller gives one, since a null "contribution" would
        // be a different request.
        if (!contribution.is_null())
            loan["contribution"] = contribution;
        loan["installments"] = installments;
        const Reply created = sendJson("POST", "/v1/fund/1/loan", token, Json{{"loan", loan}});
        if (created.status != 201)
            qFatal("loan save: status %d", created.status);
        return created.body["data"]["loan"]["id"].get<qint64>();
    }

    // Reads the loan afresh from the server on each call, so a test compares stored state and not
    // the reply of the write it has just made.
    Json loanDetails(const QByteArray& token, qint64 loanId) {
        return send("GET", "/v1/fund/1/loan/" + QByteArray::number(loanId), token).body["data"]["loan"];
    }

private slots:
    // Runs before the other tests. If the server does not start, the check fails here with its
    // error text and the test functions are not run. base_ must be set before send() is given a
    // relative path.
    void initTestCase() {
        QVERIFY2(server_.start(QStringLiteral(PELVORA_DEVSERVER_PATH), kCode),
                 qPrintable(server_.errorString()));
        base_ = server_.origin();
    }

    void cleanupTestCase() {
        // Drops the connections kept open by the client before the server is asked to stop, so
        // that none of them stays idle while it shuts down.
        network_.clearConnectionCache();
        const DevServerExit exit = server_.stop();
        // The process must end by itself, without a crash and with exit code 0. The log checks
        // below need at least one earlier test that listed the funds successfully, as
        // badTokensAre401 does.
        QVERIFY(exit.finished);
        QCOMPARE(exit.status, QProcess::NormalExit);
        QCOMPARE(exit.exitCode, 0);
        // The request log never carries the token.
        QVERIFY(exit.log.contains("GET /v1/fund 200"));
        QVERIFY(!exit.log.contains("Bearer"));
    }

    void signIn_data() {
        QTest::addColumn<SignInCase>("c");

        QTest::newRow("demo user, right code") << SignInCase{.mobile = kDemoMobile,
                                                             .code = QByteArray(kCode),
                                                             .profile = QByteArray(),
                                                             .status = 200,
                                                             .signedIn = true};
        QTest::newRow("wrong code") << SignInCase{.mobile = kDemoMobile,
                                                  .code = QByteArray("11111"),
                                                  .profile = QByteArray(),
                                                  .status = 422,
                                                  .signedIn = false};
        // Sends the bare word null as the code. It must be refused like a wrong code, not taken as
        // a request for a new one.
        QTest::newRow("code null") << SignInCase{.mobile = kDemoMobile,
                                                 .code = QByteArray("null"),
                                                 .profile = QByteArray(),
                                                 .status = 422,
                                                 .signedIn = false};
        // An unknown mobile with the right code is not an error. The reply is 200 without a token
        // or a user, which tells the client to ask for the name.
        QTest::newRow("new mobile: registration step") << SignInCase{.mobile = 989350000001,
                                                                     .code = QByteArray(kCode),
                                                                     .profile = QByteArray(),
                                                                     .status = 200,
                                                                     .signedIn = false};
        QTest::newRow("new mobile with a name: registered")
            << SignInCase{.mobile = 989350000002,
                          .code = QByteArray(kCode),
                          .profile = QByteArray(R"({"firstName":"سارا","lastName":"رضایی"})"),
                          .status = 200,
                          .signedIn = true};
    }
    void signIn() {
        QFETCH(SignInCase, c);

        // The code is requested with a null "code". The reply must hold a list of numbers for
        // known and unknown mobiles alike, because the rows with new mobiles pass through here as
        // well.
        const Reply sms =
            sendJson("POST", "/v1/auth/sms", {}, Json{{"sms", {{"mobile", c.mobile}, {"code", nullptr}}}});
        QCOMPARE(sms.status, 200);
        QVERIFY(sms.body["data"]["numbers"].is_array());

        // The body is put together as text so that the row's code stands in it unquoted: 24680
        // gives "code":24680 and null gives "code":null. The profile is likewise inserted as ready
        // JSON, or as null for "user" when empty.
        const QByteArray body = R"({"sms":{"mobile":)" + QByteArray::number(c.mobile) + R"(,"code":)" +
                                c.code + R"(},"user":)" +
                                (c.profile.isEmpty() ? "null" : R"({"profile":)" + c.profile + "}") +
                                R"(,"email":null,"session":{"fcmToken":null}})";
        const Reply login = send("POST", "/v1/auth/login", {}, body);
        QCOMPARE(login.status, c.status);
        // The token is checked apart from the status, since two rows with status 200 differ in
        // just this: the registered user gets one and the unnamed mobile does not.
        QCOMPARE(!login.jwt.isEmpty(), c.signedIn);
        if (c.status != 200) {
            QVERIFY(login.body["message"].is_string());
            return;
        }
        // The reply describes a user exactly when a token came with it, so its presence can be
        // used as the sign of a completed sign-in.
        QCOMPARE(login.body["data"].contains("user"), c.signedIn);
        if (!c.signedIn)
            return;
        const Json user = login.body["data"]["user"];
        QCOMPARE(user["mobile"].get<qint64>(), c.mobile);
        // The client reads the user id from the jti after its first 11 characters.
        const Json payload = tokenPayload(login.jwt);
        const std::string jti = payload["jti"];
        // If the first 11 characters are followed by "57", the number read is 57 and must equal
        // the user's id in the body.
        QCOMPARE(std::stoll(jti.substr(11)), user["id"].get<qint64>());
        QVERIFY(payload["fun"].is_array());
        // The header's token is used at once on a route that needs one, which shows that it is
        // accepted and not merely well formed.
        QCOMPARE(send("GET", "/v1/user/profile", login.jwt).status, 200);
    }

    // Follows one new user through setting a password, signing in with it and removing it again.
    // The steps build on each other: the address must be confirmed before the password, and the
    // recovery at the end uses the token obtained at registration.
    void passwordStepAndRecovery() {
        const qint64 mobile = 989350000009;
        const Json sms{{"mobile", mobile}, {"code", std::stoll(kCode)}};
        const Json login{
            {"sms", sms}, {"user", nullptr}, {"email", nullptr}, {"session", {{"fcmToken", nullptr}}}};
        // A copy of the plain sign-in with a profile added. The plain `login` body is kept,
        // because sending exactly the same request later shows how the password changes its
        // outcome.
        Json registration = login;
        registration["user"] = {{"profile", {{"firstName", "نیما"}, {"lastName", "کریمی"}}}};
        const QByteArray token = sendJson("POST", "/v1/auth/login", {}, registration).jwt;
        QVERIFY(!token.isEmpty());

        // A password needs a confirmed recovery address first.
        const Json setPassword{
            {"user", {{"oldPassword", nullptr}, {"newPassword", "s3cret"}, {"passwordHint", "hint"}}}};
        // Refused while no address is confirmed. The same body is sent again below and accepted,
        // so the address is the only thing that has changed between the two.
        QCOMPARE(sendJson("PUT", "/v1/user/password", token, setPassword).status, 422);
        // The address is first announced with POST and then confirmed with PUT and the code. The
        // password in both is null because none has been set yet.
        QCOMPARE(sendJson("POST", "/v1/user/email", token,
                          Json{{"user", {{"password", nullptr}}}, {"email", {{"email", "nima@example.com"}}}})
                     .status,
                 200);
        QCOMPARE(sendJson("PUT", "/v1/user/email", token,
                          Json{{"user", {{"password", nullptr}}}, {"email", {{"code", std::stoll(kCode)}}}})
                     .status,
                 200);
        QCOMPARE(sendJson("PUT", "/v1/user/password", token, setPassword).status, 200);
        QVERIFY(send("GET", "/v1/user/settings", token).body["data"]["user"].contains("password"));

        // Sign-in now stops at the password step, with the hint.
        const Reply ask = sendJson("POST", "/v1/auth/login", {}, login);
        QCOMPARE(ask.status, 200);
        QVERIFY(ask.jwt.isEmpty());
        // The id is 0 and no token comes while the password is missing, although the code was
        // right. The hint is given so that the user can recall the password.
        QCOMPARE(ask.body["data"]["user"]["id"].get<int>(), 0);
        QCOMPARE(ask.body["data"]["user"]["passwordHint"].get<std::string>(), std::string("hint"));
        // Built from the same sign-in body, first with a wrong password for 422 and then with the
        // right one for a token. Both attempts carry the right code, so the password decides.
        Json withPassword = login;
        withPassword["user"] = {{"password", "wrong"}};
        QCOMPARE(sendJson("POST", "/v1/auth/login", {}, withPassword).status, 422);
        withPassword["user"]["password"] = "s3cret";
        QVERIFY(!sendJson("POST", "/v1/auth/login", {}, withPassword).jwt.isEmpty());

        // Forgotten password: the PATCH names the address, the e-mailed code removes the password.
        const Reply patch = send("PATCH", "/v1/user/password", token);
        QCOMPARE(patch.status, 200);
        QCOMPARE(patch.body["data"]["user"]["email"].get<std::string>(), std::string("n***@example.com"));
        QCOMPARE(
            sendJson("DELETE", "/v1/user/password", token, Json{{"email", {{"code", std::stoll(kCode)}}}})
                .status,
            200);
        // The password is gone, so the plain body that stopped at the password step above leads to
        // a token again.
        QVERIFY(!sendJson("POST", "/v1/auth/login", {}, login).jwt.isEmpty());
    }

    void badTokensAre401_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("no token") << QByteArray("none");
        QTest::newRow("garbage") << QByteArray("garbage");
        QTest::newRow("tampered payload") << QByteArray("tampered");
        QTest::newRow("session ended") << QByteArray("ended");
    }
    void badTokensAre401() {
        QFETCH(QByteArray, kind);
        QByteArray token = signIn(kDemoMobile);
        // Proves that the token works before it is spoiled, so the 401 at the end comes from the
        // change made in between and not from the sign-in.
        QCOMPARE(send("GET", "/v1/fund", token).status, 200);
        if (kind == "none") {
            token.clear();
        } else if (kind == "garbage") {
            // Has the three parts of a token, so it gets past a mere count of the dots.
            token = "abc.def.ghi";
        } else if (kind == "tampered") {
            // Alters the user id in the payload and encodes it in the same form, leaving the first
            // and last parts as they were. The signature then no longer belongs to the payload,
            // and the server must notice.
            QList<QByteArray> parts = token.split('.');
            Json payload = tokenPayload(token);
            payload["uid"] = 2;
            parts[1] = QByteArray::fromStdString(payload.dump())
                           .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            token = parts.join('.');
        } else {
            // The token's text stays intact here. It must be refused because its session was
            // ended, which shows that a matching signature alone is not enough.
            QCOMPARE(send("DELETE", "/v1/user/session", token).status, 200);
        }
        const Reply reply = send("GET", "/v1/fund", token);
        QCOMPARE(reply.status, 401);
        QVERIFY(reply.body["message"].is_string());
    }

    void fundListPaging() {
        const QByteArray token = signIn(kDemoMobile);
        // The first of 24 funds named with the numbers 1 to 24, which the name filter further down
        // counts on.
        const Reply created = sendJson("POST", "/v1/fund", token, Json{{"fund", {{"name", "صندوق 1"}}}});
        QCOMPARE(created.status, 201);
        const qint64 newId = created.body["data"]["fund"]["id"];
        // The fund claims changed: the reply carries a token that has the new fund.
        QVERIFY(!created.jwt.isEmpty());
        bool claimed = false;
        const Json payload = tokenPayload(created.jwt);
        // Looks in the new token for a claim with the new fund's id that grants its creator the
        // "a" permission. A token from before the creation could not contain it.
        for (const Json& claim : payload["fun"])
            claimed = claimed || (claim["i"] == newId && claim["p"]["a"] == true);
        QVERIFY(claimed);
        QVERIFY(send("GET", "/v1/fund", created.jwt).jwt.isEmpty()); // unchanged claims: no new token

        // Adds the funds 2 to 24. Together with a seeded fund that makes at least 25, enough for a
        // second page of the paged list.
        for (int i = 2; i <= 24; ++i)
            QCOMPARE(
                sendJson("POST", "/v1/fund", token, Json{{"fund", {{"name", "صندوق " + std::to_string(i)}}}})
                    .status,
                201);
        // Without a cursor the route returns the funds in one list, which serves as the reference
        // for the number of pages and rows below.
        const Json all = send("GET", "/v1/fund", token).body["data"]["funds"];
        QVERIFY(all.size() >= 25);

        for (const bool desc : {false, true}) {
            // The paged form starts from an empty object under the sort key. "desc" is added only
            // for the descending walk, since leaving it out means ascending.
            Json cursor{{"id", Json::object()}};
            if (desc)
                cursor["desc"] = true;
            std::vector<qint64> ids;
            int pages = 0;
            // A null cursor ends the walk. The limit of 10 pages stops the loop should the server
            // keep sending a next cursor, and the page count below would then fail.
            while (!cursor.is_null() && pages < 10) {
                const Reply page = send(
                    "GET", "/v1/fund?filters=" + jsonQuery(Json::object()) + "&cursor=" + jsonQuery(cursor),
                    token);
                QCOMPARE(page.status, 200);
                const Json& items = page.body["data"]["items"];
                QVERIFY(items.size() <= 20);
                for (const Json& item : items)
                    ids.push_back(item["id"]);
                cursor = page.body["data"]["nextCursor"];
                if (!cursor.is_null())
                    QCOMPARE(cursor.value("desc", false), desc);
                ++pages;
            }
            // Rounds up to whole pages of 20: 25 funds give (25 + 19) / 20 = 2, and 40 give 59 /
            // 20 = 2 without a third, empty page.
            QCOMPARE(pages, int((all.size() + 19) / 20));
            QCOMPARE(ids.size(), all.size());
            // Reading the ids backwards turns a descending list into an ascending one, so both
            // directions use the same test.
            QVERIFY(desc ? std::is_sorted(ids.rbegin(), ids.rend()) : std::is_sorted(ids.begin(), ids.end()));
        }

        // A name filter as a LIKE pattern.
        const Reply filtered = send("GET",
                                    "/v1/fund?filters=" + jsonQuery(Json{{"name", "%2%"}}) +
                                        "&cursor=" + jsonQuery(Json{{"id", Json::object()}}),
                                    token);
        QCOMPARE(filtered.status, 200);
        // The count also depends on what ran earlier: another fund with a 2 in its name, created
        // before this test, would raise it above 7.
        QCOMPARE(filtered.body["data"]["items"].size(), std::size_t(7)); // 2, 12 and 20 to 24
        // The query decodes to an opened brace followed by a word. A cursor that is not JSON must
        // give 400 instead of being ignored.
        QCOMPARE(send("GET", "/v1/fund?cursor=%7Bbroken", token).status, 400);
    }

    // Takes one account through creation, reading, editing and deletion. The counts assume that
    // the three seeded accounts are the ones present at the start, so a test that leaves an
    // account behind would have to run later.
    void fundAccountLifecycle() {
        const QByteArray token = signIn(kDemoMobile);
        const Reply list = send("GET", "/v1/fund/1/account", token);
        QCOMPARE(list.status, 200);
        QCOMPARE(list.body["data"]["fundAccounts"].size(), std::size_t(3));

        // The client's JSON bodies travel as text/plain; charset=utf-8.
        const Reply created =
            send("POST", "/v1/fund/1/account", token,
                 R"({"fundAccount":{"title":"حساب جاری","bankID":3,"bankCardNumber":"6037990000000001"}})");
        QCOMPARE(created.status, 201);
        const qint64 id = created.body["data"]["fundAccount"]["id"];
        const QByteArray path = "/v1/fund/1/account/" + QByteArray::number(id);

        const Reply one = send("GET", path, token);
        QCOMPARE(one.status, 200);
        // The account is saved with "bankID" 3 and read back with the bank as an object, so the
        // two forms differ between writing and reading.
        QCOMPARE(one.body["data"]["fundAccount"]["bank"]["id"].get<int>(), 3);
        QCOMPARE(one.body["data"]["fundAccount"]["creator"]["firstName"].get<std::string>(),
                 std::string("علی"));

        // Sends only the id and the title. Leaving the bank out is deliberate, because the next
        // lines check what happens to fields that an edit does not mention.
        QCOMPARE(
            sendJson("PUT", path, token, Json{{"fundAccount", {{"id", id}, {"title", "حساب تازه"}}}}).status,
            200);
        const Json updated = send("GET", path, token).body["data"]["fundAccount"];
        QCOMPARE(updated["title"].get<std::string>(), std::string("حساب تازه"));
        // The edit replaces the account instead of merging into it: the bank that was not sent
        // again is gone.
        QVERIFY(!updated.contains("bankID"));
        QCOMPARE(updated["updatedBy"].get<int>(), 1);

        const Reply statistics = send("GET", "/v1/fund/1/account/statistics", token);
        // The three seeded accounts and the new one make 4, so an account that no record names
        // still gets its statistics.
        QCOMPARE(statistics.body["data"]["fundAccounts"].size(), std::size_t(4));
        QCOMPARE(statistics.body["data"]["fundAccounts"][0]["statistics"].size(), std::size_t(19));

        QCOMPARE(send("DELETE", path, token).status, 200);
        // After the deletion both reading and deleting the account again find nothing, so a
        // repeated delete is reported and not quietly accepted.
        QCOMPARE(send("GET", path, token).status, 404);
        QCOMPARE(send("DELETE", path, token).status, 404);

        // An account that records name stays, so that their figures are not lost.
        const Reply refused = send("DELETE", "/v1/fund/1/account/1", token);
        QCOMPARE(refused.status, 409);
        QVERIFY(!refused.body["message"].get<std::string>().empty());
        // The refused delete must leave the account readable.
        QCOMPARE(send("GET", "/v1/fund/1/account/1", token).status, 200);
    }

    void rejectedWrites_data() {
        QTest::addColumn<RejectedWriteCase>("c");

        const QByteArray account = "/v1/fund/1/account";
        QTest::newRow("not JSON") << RejectedWriteCase{.mobile = kDemoMobile,
                                                       .method = QByteArray("POST"),
                                                       .path = account,
                                                       .body = QByteArray("{title"),
                                                       .status = 400};
        // Valid JSON, but a list where an object is needed. It gets 400 like text that does not
        // parse, while an object with an unusable value gets 422 in the rows below.
        QTest::newRow("JSON list") << RejectedWriteCase{.mobile = kDemoMobile,
                                                        .method = QByteArray("POST"),
                                                        .path = account,
                                                        .body = QByteArray("[]"),
                                                        .status = 400};
        // A title of one blank counts as empty, so it is not enough for the server to check the
        // length.
        QTest::newRow("empty title") << RejectedWriteCase{.mobile = kDemoMobile,
                                                          .method = QByteArray("POST"),
                                                          .path = account,
                                                          .body =
                                                              QByteArray(R"({"fundAccount":{"title":" "}})"),
                                                          .status = 422};
        QTest::newRow("title a number")
            << RejectedWriteCase{.mobile = kDemoMobile,
                                 .method = QByteArray("POST"),
                                 .path = account,
                                 .body = QByteArray(R"({"fundAccount":{"title":5}})"),
                                 .status = 422};
        QTest::newRow("unknown bank")
            << RejectedWriteCase{.mobile = kDemoMobile,
                                 .method = QByteArray("POST"),
                                 .path = account,
                                 .body = QByteArray(R"({"fundAccount":{"title":"x","bankID":999}})"),
                                 .status = 422};
        // The body would do for a manager, so the 403 can only come from the missing right of the
        // member who sends it.
        QTest::newRow("plain member writes")
            << RejectedWriteCase{.mobile = kMemberMobile,
                                 .method = QByteArray("POST"),
                                 .path = account,
                                 .body = QByteArray(R"({"fundAccount":{"title":"x"}})"),
                                 .status = 403};
        QTest::newRow("plain member reads a manager's report")
            << RejectedWriteCase{.mobile = kMemberMobile,
                                 .method = QByteArray("GET"),
                                 .path = QByteArray("/v1/fund/1/member/1/report"),
                                 .body = QByteArray(),
                                 .status = 403};
        QTest::newRow("plain member reads another member's statistics")
            << RejectedWriteCase{.mobile = kMemberMobile,
                                 .method = QByteArray("GET"),
                                 .path = QByteArray("/v1/fund/1/member/3/statistics"),
                                 .body = QByteArray(),
                                 .status = 403};
        QTest::newRow("plain member reads the accounts' statistics")
            << RejectedWriteCase{.mobile = kMemberMobile,
                                 .method = QByteArray("GET"),
                                 .path = account + "/statistics",
                                 .body = QByteArray(),
                                 .status = 403};
        // An answered request: the access is checked before its state.
        QTest::newRow("plain member rejects an answered request")
            << RejectedWriteCase{.mobile = kMemberMobile,
                                 .method = QByteArray("PUT"),
                                 .path = QByteArray("/v1/fund/1/request/13/reject"),
                                 .body = QByteArray(R"({"request":{}})"),
                                 .status = 403};
        QTest::newRow("plain member rejects a pending request")
            << RejectedWriteCase{.mobile = kMemberMobile,
                                 .method = QByteArray("PUT"),
                                 .path = QByteArray("/v1/fund/1/request/1/reject"),
                                 .body = QByteArray(R"({"request":{}})"),
                                 .status = 403};
        // The fund's name is given correctly, so the refusal rests on the right and not on the
        // confirmation that the next row tests.
        QTest::newRow("plain member deletes the fund") << RejectedWriteCase{
            .mobile = kMemberMobile,
            .method = QByteArray("DELETE"),
            .path = QByteArray("/v1/fund/1"),
            .body = QByteArray(R"({"fund":{"name":"صندوق قرض‌الحسنه خانواده"}})"),
            .status = 403};
        // Deleting a fund needs its name typed in the body. A manager with another name gets 422
        // and the fund stays.
        QTest::newRow("fund name not confirmed")
            << RejectedWriteCase{.mobile = kDemoMobile,
                                 .method = QByteArray("DELETE"),
                                 .path = QByteArray("/v1/fund/1"),
                                 .body = QByteArray(R"({"fund":{"name":"دیگر"}})"),
                                 .status = 422};
        QTest::newRow("unknown fund") << RejectedWriteCase{.mobile = kDemoMobile,
                                                           .method = QByteArray("GET"),
                                                           .path = QByteArray("/v1/fund/999"),
                                                           .body = QByteArray(),
                                                           .status = 404};
        QTest::newRow("unknown account")
            << RejectedWriteCase{.mobile = kDemoMobile,
                                 .method = QByteArray("PUT"),
                                 .path = account + "/999",
                                 .body = QByteArray(R"({"fundAccount":{"title":"x"}})"),
                                 .status = 404};
        // Fund 2 is the seeded second fund, to which the demo user is only invited.
        QTest::newRow("account of another fund")
            << RejectedWriteCase{.mobile = kDemoMobile,
                                 .method = QByteArray("GET"),
                                 .path = QByteArray("/v1/fund/2/account/1"),
                                 .body = QByteArray(),
                                 .status = 403};
        // Unlike the existing fund 2 above, which answers 403 to someone who is not its member, a
        // fund that does not exist gives 404.
        QTest::newRow("account of an unknown fund")
            << RejectedWriteCase{.mobile = kDemoMobile,
                                 .method = QByteArray("GET"),
                                 .path = QByteArray("/v1/fund/999/account/1"),
                                 .body = QByteArray(),
                                 .status = 404};
        QTest::newRow("unknown session") << RejectedWriteCase{.mobile = kDemoMobile,
                                                              .method = QByteArray("DELETE"),
                                                              .path = QByteArray("/v1/user/session/nope"),
                                                              .body = QByteArray(),
                                                              .status = 404};
        QTest::newRow("unknown identifier")
            << RejectedWriteCase{.mobile = kDemoMobile,
                                 .method = QByteArray("GET"),
                                 .path = QByteArray("/v1/fund/identifier/zzzzzzzz"),
                                 .body = QByteArray(),
                                 .status = 404};
    }
    void rejectedWrites() {
        QFETCH(RejectedWriteCase, c);
        // Signs in anew for the row's user and sends the body byte for byte. Besides the status,
        // the reply must carry a message text that the client can show; the whole body is printed
        // if it does not.
        const Reply reply = send(c.method, c.path, signIn(c.mobile), c.body);
        QCOMPARE(reply.status, c.status);
        QVERIFY2(reply.body["message"].is_string(), reply.body.dump().c_str());
        // The fund is still there after a refused delete.
        QCOMPARE(send("GET", "/v1/fund/1", signIn(kDemoMobile)).status, 200);
    }

    // The logo goes in two steps: a POST announces the image and returns an address, and a PUT
    // stores the bytes there. The second half creates and deletes a separate fund, so that fund 1
    // stays for the other tests.
    void logoUploadAndFundDelete() {
        const QByteArray token = signIn(kDemoMobile);
        // A short image header followed by 64 filler bytes, which the server accepts. The text
        // "not a jpeg" with the same content type gets 422 below, so the content itself is
        // examined and not just the declared type.
        const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A464946") + QByteArray(64, 'x');
        const Reply post = send("POST", "/v1/fund/1/logo", token, jpeg, "image/jpeg");
        QCOMPARE(post.status, 200);
        const QByteArray upload =
            QByteArray::fromStdString(post.body["data"]["fund"]["logoURL"].get<std::string>());
        // The address must be complete, starting with the server's origin, because the client
        // sends the image to it as it stands.
        QVERIFY(upload.startsWith(base_ + "/upload/"));
        QCOMPARE(send("POST", "/v1/fund/1/logo", token, "not a jpeg", "image/jpeg").status, 422);

        // Uploaded without a token: the address returned by the POST is all that the request
        // presents.
        QCOMPARE(send("PUT", upload, {}, jpeg, "image/jpeg").status, 200);
        const Reply fund = send("GET", "/v1/fund/1", token);
        QCOMPARE(QByteArray::fromStdString(fund.body["data"]["fund"]["logoURL"].get<std::string>()), upload);
        // Fetched directly because send() would parse the reply as JSON and drop the bytes. The
        // spy has to be created before the event loop runs, or it could miss the finished signal.
        QNetworkReply* image = network_.get(QNetworkRequest(QUrl(QString::fromUtf8(upload))));
        QSignalSpy finished(image, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(image->readAll(), jpeg);
        image->deleteLater();

        // Deleting a fund with its typed name drops its claim from the next token.
        const Reply created = sendJson("POST", "/v1/fund", token, Json{{"fund", {{"name", "موقت"}}}});
        const qint64 id = created.body["data"]["fund"]["id"];
        // Uses the token from the creation reply, which has the claim for the new fund, and
        // repeats the fund's name as the confirmation.
        const Reply deleted = sendJson("DELETE", "/v1/fund/" + QByteArray::number(id), created.jwt,
                                       Json{{"fund", {{"name", "موقت"}}}});
        QCOMPARE(deleted.status, 200);
        QVERIFY(!deleted.jwt.isEmpty());
        const Json payload = tokenPayload(deleted.jwt);
        for (const Json& claim : payload["fun"])
            QVERIFY(claim["i"] != id);
        // The fund is gone, and the token without its claim gets 404 for it instead of 403.
        QCOMPARE(send("GET", "/v1/fund/" + QByteArray::number(id), deleted.jwt).status, 404);
    }

    // A body nested 100,000 deep is refused on every route that reads one, and no route falls over.
    void deepBodyOnEveryRoute() {
        // A server of its own, because the routes listed above delete funds, accounts and sessions
        // that the other tests still need. stop() at the end therefore does not touch the shared
        // process.
        DevServerProcess server;
        QVERIFY2(server.start(QStringLiteral(PELVORA_DEVSERVER_PATH), kCode),
                 qPrintable(server.errorString()));
        const QByteArray origin = server.origin();
        // The names are filled in and the nesting sits in an additional profile key, so the body
        // would be usable if it were not so deep. 100,000 opening brackets are matched by as many
        // closing ones, which keeps it well formed.
        const QByteArray deep = R"({"member":{"profile":{"firstName":"a","lastName":"b","x":)" +
                                QByteArray(100000, '[') + QByteArray(100000, ']') + "}}}";
        // Repeats the sign-in against the second server, since signIn() reaches only the shared
        // one. An empty token is returned on failure and checked by the caller with the route's
        // name.
        const auto signInThere = [&] {
            return sendJson("POST", origin + "/v1/auth/login", {},
                            Json{{"sms", {{"mobile", kDemoMobile}, {"code", std::stoll(kCode)}}},
                                 {"user", nullptr},
                                 {"email", nullptr},
                                 {"session", {{"fcmToken", nullptr}}}})
                .jwt;
        };
        // Comes before the loop, while member 1 and the fund still exist, so the 422 belongs to
        // the body and not to a missing record.
        QCOMPARE(send("PUT", origin + "/v1/fund/1/member/1/profile", signInThere(), deep).status, 422);
        for (const char* route : kEveryRoute) {
            const QList<QByteArray> parts = QByteArray(route).split(' ');
            // A new token for each route, because some of them end the sessions and the previous
            // token might no longer be valid.
            const QByteArray token = signInThere();
            QVERIFY2(!token.isEmpty(), route);
            const Reply reply = send(parts[0], origin + parts[1], token, deep);
            QVERIFY2(reply.status > 0 && reply.status < 500,
                     qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(route)).arg(reply.status)));
            // A GET's body is left unread, so its connection is not used again.
            network_.clearConnectionCache();
            // After each route the server must still sign a user in and answer. A crash is thus
            // reported with the route that caused it rather than with the one after.
            QVERIFY2(send("GET", origin + "/v1/user/profile", signInThere()).status == 200, route);
        }
        const DevServerExit exit = server.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.status, QProcess::NormalExit);
    }

    // Seeded chosen dates fall at 12:00 in Tehran; a turn of a month alone falls on the month's last day.
    void seededDatesAtNoon() {
        const QByteArray token = signIn(kDemoMobile);
        // The text must have the 20 characters of a form like 2024-03-20T08:30:00Z. Tehran is 3:30
        // ahead of UTC, so 08:30 UTC is 12:00 there, and the date reads the same in both zones.
        const auto atNoon = [](const Json& instant) {
            return instant.is_string() && instant.get<std::string>().size() == 20 &&
                   instant.get<std::string>().substr(10) == "T08:30:00Z";
        };
        const Json turns = send("GET", "/v1/fund/1/loan/turn", token).body["data"]["items"];
        QVERIFY(turns.size() >= 4);
        // Counts the turns that passed through the month check, so the test cannot succeed on data
        // that has none.
        int monthOnly = 0;
        for (const Json& turn : turns) {
            QVERIFY2(atNoon(turn["date"]), turn.dump().c_str());
            // A positive "dateOrder" marks a turn that was set for a month as a whole and not for
            // a day.
            if (turn["dateOrder"].get<qint64>() > 0) {
                ++monthOnly;
                const std::string day = turn["date"].get<std::string>();
                // Takes year, month and day from the positions 0, 5 and 8 of the text and converts
                // them, because the last day meant here is that of the Jalali month. The number of
                // days depends on the year as well, so both are passed.
                const JalaliDate jalali =
                    GregorianDate(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)),
                                  std::stoi(day.substr(8, 2)))
                        .toJalali();
                QCOMPARE(jalali.day(), JalaliDate::daysInMonth(jalali.year(), jalali.month()));
            }
        }
        QVERIFY(monthOnly > 0);
        const Json loans = send("GET", "/v1/fund/1/loan", token).body["data"]["items"];
        QVERIFY(!loans.empty());
        for (const Json& loan : loans)
            QVERIFY2(atNoon(loan["lendingDate"]), loan.dump().c_str());
        const Json requests =
            send("GET", "/v1/fund/1/request?cursor=" + jsonQuery(Json{{"id", Json::object()}}), token)
                .body["data"]["items"];
        int dated = 0;
        // Requests without such a date in their content are passed over, and `dated` makes sure
        // that at least one was checked.
        for (const Json& request : requests)
            if (request.contains("content") && request["content"].contains("p")) {
                ++dated;
                QVERIFY2(atNoon(request["content"]["p"]), request.dump().c_str());
            }
        QVERIFY(dated > 0);
    }

    // The demo data never lies after today in Tehran (the program's own today), and each of the twelve months
    // that end with the current one has its deposits. Installments are due later and turns wait for later
    // months: those dates are a schedule, not money moved.
    void seededRecordsUpToToday() {
        const QByteArray token = signIn(kDemoMobile);
        const JalaliDate today = pelvora::jalaliToday();
        // A date or an instant of the wire as the day the screens show.
        const auto shownDay = [](const std::string& text) -> std::optional<JalaliDate> {
            static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
            // Only the beginning of the text is matched, so a plain date and an instant both pass,
            // while names, amounts as text and other strings give no day.
            if (!date.match(QString::fromStdString(text)).hasMatch())
                return std::nullopt;
            // The time is dropped after the conversion so that values compare by day. Otherwise an
            // instant later today would count as lying after `today`.
            return pelvora::parseApiDate(QString::fromStdString(text)).withoutTime();
        };
        std::set<std::pair<int, int>> depositMonths;
        // An early starting value, so that the first membership date found replaces it through
        // std::max.
        JalaliDate latestMembership(1300, 1, 1);
        // Members come twice because the withdrawn ones are listed under a filter of their own.
        // Each list must have at least one row, including this last one.
        const std::pair<const char*, const char*> lists[] = {
            {"deposit", "{}"},      {"incomeexpense", "{}"},    {"transfer", "{}"},
            {"loan", "{}"},         {"loan/installment", "{}"}, {"request", "{}"},
            {"notification", "{}"}, {"member", "{}"},           {"member", R"({"withdrawn":true})"}};
        for (const auto& [list, filters] : lists) {
            Json cursor = Json::object();
            int rows = 0;
            // Walks the pages from an empty cursor, which leaves the order to the server. The row
            // limit ends the loop if the cursor should never become null.
            while (!cursor.is_null() && rows < 5000) {
                const Reply page =
                    send("GET",
                         "/v1/fund/1/" + QByteArray(list) + "?filters=" + jsonQuery(Json::parse(filters)) +
                             "&cursor=" + jsonQuery(cursor),
                         token);
                QCOMPARE(page.status, 200);
                for (const Json& item : page.body["data"]["items"]) {
                    ++rows;
                    // A list of values still to be visited, used as a stack in place of recursion,
                    // so that dates at any depth of the row are found. The pointers lead into the
                    // page's body, which stays alive and unchanged while the row is examined.
                    std::vector<std::pair<std::string, const Json*>> open{{"", &item}};
                    while (!open.empty()) {
                        // Copied and not bound by reference, because the next line removes the
                        // entry that it would refer to.
                        const auto [key, value] = open.back();
                        open.pop_back();
                        if (value->is_structured()) {
                            // A member of an object brings its own key, while an element of a list
                            // keeps the key of the list. Both dates in
                            // "forDate":["2024-04-20","2024-05-21"] are thus reported and judged
                            // under "forDate".
                            for (const auto& [k, v] : value->items())
                                open.emplace_back(value->is_object() ? k : key, &v);
                            continue;
                        }
                        const std::optional<JalaliDate> day =
                            value->is_string() ? shownDay(value->get<std::string>()) : std::nullopt;
                        // Due dates belong to the schedule and may lie ahead. The plain "dueDate"
                        // needs its own test, because the ending compared here begins with a
                        // capital letter, as in "nextDueDate".
                        if (!day || key == "dueDate" || key.ends_with("DueDate"))
                            continue;
                        QVERIFY2(*day <= today,
                                 qPrintable(QStringLiteral("%1: %2 in %3")
                                                .arg(QString::fromStdString(key),
                                                     QString::fromStdString(value->get<std::string>()),
                                                     QString::fromStdString(item.dump()))));
                        // Turning the list's name into a QByteArray makes this a comparison of
                        // text; two char pointers would be compared by address.
                        if (QByteArray(list) == "deposit" && key == "paymentDate")
                            depositMonths.emplace(day->year(), day->month());
                        if (key == "membershipDate")
                            latestMembership = std::max(latestMembership, *day);
                    }
                }
                cursor = page.body["data"]["nextCursor"];
            }
            QVERIFY2(rows > 0, list);
        }
        // The second demo user joined today: the day in Tehran, also between midnight and 03:30 (the day
        // before in UTC).
        QCOMPARE(latestMembership, today);
        for (int back = 0; back < 12; ++back) {
            // The day is set to 1 before counting months back, so that a 31st does not have to be
            // fitted into a month of 29 or 30 days.
            const JalaliDate month = today.withDay(1).addMonths(-back);
            QVERIFY2(depositMonths.count({month.year(), month.month()}),
                     qPrintable(QStringLiteral("no deposit in %1/%2").arg(month.year()).arg(month.month())));
        }
    }

    // Ledger lists walked page by page, both ways, with and without a filter: every row once, in the order
    // of the sort key and id, as many as the statistics count, with the cursor ending on the last page.
    void ledgerPaging_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("filters");
        QTest::addColumn<bool>("desc");
        // Each case below is added once per direction, with the direction in the row's name, so a
        // failure shows which way was being walked.
        for (const bool desc : {false, true}) {
            const char* way = desc ? ", newest first" : "";
            // Many pages of deposits; the others fit on a page or two.
            QTest::addRow("deposits%s", way)
                << QByteArray("deposit") << QByteArray("paymentDate") << QByteArray("{}") << desc;
            QTest::addRow("withdrawals%s", way) << QByteArray("deposit") << QByteArray("paymentDate")
                                                << QByteArray(R"({"withdrawal":true})") << desc;
            // Each filter of the deposit search: a look-up (amounts, tracking code), the orders of members or
            // accounts, the fund's order up to an instant or from a plain date, months. The demo deposits lie
            // in the months before today.
            const QDate today = pelvora::localFromJalali(pelvora::jalaliToday()).date();
            // Dates are counted back from the present day instead of being fixed, since the seeded
            // deposits move along with today.
            const auto day = [&](int back) {
                return today.addDays(-back).toString(Qt::ISODate).toStdString();
            };
            // A null on the left leaves the range open towards the past. 20:29:59 UTC is 23:59:59
            // in Tehran, so the whole of that day is included.
            const std::string until = Json{{"paymentDate", {nullptr, day(180) + "T20:29:59Z"}}}.dump();
            // The opposite case, open towards the future and starting from a plain date without a
            // time.
            const std::string from = Json{{"paymentDate", {day(270), nullptr}}}.dump();
            const std::string months = Json{{"forDate", {day(300), day(120)}}}.dump();
            // Combines three conditions, so that the server has to apply them together and keep
            // doing so from page to page.
            const std::string several = Json{
                {"member", {{"id", 3}, {"leaderID", 3}}},
                {"paymentDate", {day(400), nullptr}},
                {"amount", {1, 3000000}}}.dump();
            // Each filter must match at least one seeded deposit, because the test requires a
            // count above 0 and would otherwise prove nothing about the order.
            const std::pair<const char*, std::string> depositFilters[] = {
                {"a group", R"({"member":{"id":3,"leaderID":3}})"},
                {"a member under their leader", R"({"member":{"id":10,"leaderID":2}})"},
                {"amounts", R"({"amount":[1,3000000]})"},
                {"a tracking code", R"({"trackingCode":"DP1100"})"},
                {"accounts", R"({"fundAccountID":[3,2]})"},
                {"until an instant", until},
                {"from a day", from},
                {"months", months},
                {"several", several}};
            for (const auto& [name, filter] : depositFilters)
                QTest::addRow("deposits of %s%s", name, way)
                    << QByteArray("deposit") << QByteArray("paymentDate") << QByteArray::fromStdString(filter)
                    << desc;
            QTest::addRow("income and expense%s", way)
                << QByteArray("incomeexpense") << QByteArray("date") << QByteArray("{}") << desc;
            QTest::addRow("transfers%s", way)
                << QByteArray("transfer") << QByteArray("date") << QByteArray("{}") << desc;
        }
    }
    void ledgerPaging() {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, filters);
        QFETCH(bool, desc);
        const QByteArray token = signIn(kDemoMobile);
        const QByteArray path = "/v1/fund/1/" + list;
        const QByteArray query = "?filters=" + jsonQuery(Json::parse(filters.toStdString()));
        // The statistics are asked with the same filter as the list, and their count is the
        // yardstick for both the end of the walk and the total.
        const qint64 count = send("GET", path + "/statistics" + query, token)
                                 .body["data"]["statistics"]["count"]
                                 .get<qint64>();
        QVERIFY(count > 0);
        Json cursor{{key.toStdString(), Json::object()}};
        if (desc)
            cursor["desc"] = true;
        std::vector<std::pair<std::string, qint64>> rows;
        // Goes on while the rows do not exceed the count. A server that repeats pages for ever
        // thus leaves the loop and fails the comparison after it.
        while (!cursor.is_null() && qint64(rows.size()) <= count) {
            const Reply page = send("GET", path + query + "&cursor=" + jsonQuery(cursor), token);
            QCOMPARE(page.status, 200);
            const Json& items = page.body["data"]["items"];
            // An empty page is not allowed. With exactly 40 matching rows the second page must
            // already end the walk, instead of pointing to a third with nothing on it.
            QVERIFY(!items.empty() && items.size() <= 20);
            for (const Json& item : items)
                rows.emplace_back(item[key.toStdString()].get<std::string>(), item["id"].get<qint64>());
            cursor = page.body["data"]["nextCursor"];
            // Checked on each page in both senses: the cursor must be null once the count is
            // reached, and must not be null before that.
            QCOMPARE(cursor.is_null(), qint64(rows.size()) == count);
        }
        QCOMPARE(qint64(rows.size()), count);
        if (desc)
            std::reverse(rows.begin(), rows.end());
        // Searches for neighbours of which the first is greater than or equal to the second.
        // Finding none means strictly rising pairs of date and id, so rows with the same date are
        // ordered by id and no row appears twice.
        QVERIFY(std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<>()) == rows.end());
    }

    // The member list walked page by page in each order: every member once, ordered by the key's value, then
    // by id (both reversed when descending).
    void memberPaging_data() {
        QTest::addColumn<QByteArray>("cursor");
        // The object within the row that holds the sort key. It is empty for a key that stands
        // directly in the row, such as the membership number.
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("last name") << QByteArray(R"({"profile":{"lastName":{}}})") << QByteArray("profile")
                                   << QByteArray("lastName");
        QTest::newRow("deposit, largest first") << QByteArray(R"({"statistics":{"deposit":{}},"desc":true})")
                                                << QByteArray("statistics") << QByteArray("deposit");
        QTest::newRow("membership number")
            << QByteArray(R"({"membershipNumber":{}})") << QByteArray() << QByteArray("membershipNumber");
        QTest::newRow("first name, last first") << QByteArray(R"({"profile":{"firstName":{}},"desc":true})")
                                                << QByteArray("profile") << QByteArray("firstName");
        QTest::newRow("loan balance, largest first")
            << QByteArray(R"({"statistics":{"loanBalance":{}},"desc":true})") << QByteArray("statistics")
            << QByteArray("loanBalance");
        QTest::newRow("membership date")
            << QByteArray(R"({"membershipDate":{}})") << QByteArray() << QByteArray("membershipDate");
    }
    void memberPaging() {
        QFETCH(QByteArray, cursor);
        QFETCH(QByteArray, group);
        QFETCH(QByteArray, key);
        const QByteArray token = signIn(kDemoMobile);
        const qint64 count = send("GET", "/v1/fund/1/member/statistics", token)
                                 .body["data"]["statistics"]["count"]
                                 .get<qint64>();
        Json next = Json::parse(cursor.toStdString());
        // The direction is read from the row's first cursor, so that it is stated in one place
        // only.
        const bool desc = next.value("desc", false);
        std::vector<std::pair<Json, qint64>> rows;
        while (!next.is_null() && qint64(rows.size()) <= count) {
            const Reply page = send("GET", "/v1/fund/1/member?cursor=" + jsonQuery(next), token);
            QCOMPARE(page.status, 200);
            for (const Json& item : page.body["data"]["items"]) {
                // Chooses between the row itself and its inner object without copying either; both
                // are parts of the page, which lives until the end of the loop's pass.
                const Json& holder = group.isEmpty() ? item : item[group.toStdString()];
                rows.emplace_back(holder[key.toStdString()], item["id"].get<qint64>());
            }
            next = page.body["data"]["nextCursor"];
        }
        QCOMPARE(qint64(rows.size()), count);
        // More than 20 members are needed for a second page; with fewer the test would not
        // exercise the step from one cursor to the next.
        QVERIFY(count > 20);
        // Reversing the rows turns a descending list into the ascending form, in which the ids of
        // equal values must rise as well.
        if (desc)
            std::reverse(rows.begin(), rows.end());
        // Names in the client's Persian order (ک before ن), the other values as they compare.
        const auto before = [](const Json& a, const Json& b) {
            if (a.is_string() && b.is_string())
                return pelvora::comparePersianText(QString::fromStdString(a.get<std::string>()),
                                                   QString::fromStdString(b.get<std::string>())) < 0;
            return a < b;
        };
        // Two neighbours are in order if the first value comes before the second. If neither comes
        // before the other they count as equal, and then the smaller id must be first.
        for (std::size_t i = 1; i < rows.size(); ++i)
            QVERIFY2(before(rows[i - 1].first, rows[i].first) ||
                         (!before(rows[i].first, rows[i - 1].first) && rows[i - 1].second < rows[i].second),
                     rows[i].first.dump().c_str());
    }

    // An answered invitation leaves the user's list, and answering it again finds nothing.
    // A notification for all reaches every member's user but its sender; a delivery taken away and given
    // again comes back unread.
    void notificationForAllAndGivenAgain() {
        const QByteArray manager = signIn(kDemoMobile);
        const QByteArray member = signIn(kMemberMobile);
        const auto unreadOf = [this](const QByteArray& token) {
            return send("GET", "/v1/recipient/notification/unread", token).body["data"]["count"].get<int>();
        };
        // Earlier tests may have left unread notifications, so the counts are taken first and the
        // checks compare changes, not absolute numbers.
        const int managerBefore = unreadOf(manager);
        const int memberBefore = unreadOf(member);
        // No "recipientIDs" key is sent, which addresses the notification to all. collectionChecks
        // sends an empty list instead to reach nobody.
        const Reply created =
            sendJson("POST", "/v1/fund/1/notification", manager,
                     Json{{"notification",
                           {{"title", "همه"}, {"content", "متن"}, {"priority", "متوسط"}, {"push", true}}}});
        QCOMPARE(created.status, 201);
        const std::int64_t id = created.body["data"]["notification"]["id"].get<std::int64_t>();
        QCOMPARE(unreadOf(manager), managerBefore);
        QCOMPARE(unreadOf(member), memberBefore + 1);
        const QByteArray one = "/v1/recipient/notification/" + QByteArray::number(qint64(id));
        QCOMPARE(send("GET", one, member).status, 200); // read
        QCOMPARE(unreadOf(member), memberBefore);
        const Json recipients =
            send("GET", "/v1/fund/1/notification/" + QByteArray::number(qint64(id)) + "/recipient", manager)
                .body["data"]["recipients"];
        // The member has just opened the notification while nobody else has, so the recipient with
        // a "readAt" is the member's user. The id found here is needed to take the delivery away.
        std::int64_t memberUser = 0;
        for (const Json& r : recipients)
            if (r.contains("readAt"))
                memberUser = r["recipientID"].get<std::int64_t>();
        QVERIFY(memberUser > 0);
        const QByteArray path = "/v1/fund/1/notification/" + QByteArray::number(qint64(id)) + "/recipient";
        QCOMPARE(send("DELETE", path + "/" + QByteArray::number(qint64(memberUser)), manager).status, 200);
        // The delivery is removed and made anew for the same user. The earlier reading must not
        // carry over, hence the unread count rises by one again.
        QCOMPARE(sendJson("POST", path, manager,
                          Json{{"recipient", {{"recipientIDs", {memberUser}}, {"push", true}}}})
                     .status,
                 201);
        QCOMPARE(unreadOf(member), memberBefore + 1);
        // Removes the notification, so that it does not stay in the lists and counts of the tests
        // that follow.
        QCOMPARE(send("DELETE", "/v1/fund/1/notification/" + QByteArray::number(qint64(id)), manager).status,
                 200);
    }

    // One unread count: a fund in the user's list, that fund's notification statistics and the inbox (the
    // sum over the user's funds) agree, before and after a notification arrives and is read.
    void unreadCountsAgree() {
        const QByteArray manager = signIn(kDemoMobile);
        const QByteArray member = signIn(kMemberMobile);
        // Each fund's count from the list beside its statistics; the inbox's count beside their sum.
        const auto counts = [this](const QByteArray& token) {
            // For each fund the count from the fund list and the one from that fund's own
            // statistics, kept side by side for the comparison in `agree`.
            std::map<std::int64_t, std::pair<int, int>> funds;
            int sum = 0;
            // Stored in a variable before the loop. Iterating directly over a part of the
            // temporary reply would use it after it had been destroyed, so the same step recurs in
            // other tests.
            const Json list = send("GET", "/v1/fund", token).body["data"]["funds"];
            for (const Json& fund : list) {
                const std::int64_t id = fund["id"].get<std::int64_t>();
                const Json statistics =
                    send("GET", "/v1/fund/" + QByteArray::number(qint64(id)) + "/notification/statistics",
                         token)
                        .body["data"]["statistics"];
                funds[id] = {fund["unreadNotificationCount"].get<int>(),
                             statistics["unreadCount"].get<int>()};
                // Adds up the counts shown in the fund list; the inbox must give the same number
                // without going through the funds.
                sum += funds[id].first;
            }
            const int inbox =
                send("GET", "/v1/recipient/notification/unread", token).body["data"]["count"].get<int>();
            return std::pair{funds, std::pair{sum, inbox}};
        };
        // A failed check inside a lambda returns from the lambda and not from the test. The
        // failure is still recorded, while the lines after the call continue to run.
        const auto agree = [](const auto& seen) {
            for (const auto& [id, pair] : seen.first)
                QVERIFY2(pair.first == pair.second,
                         qPrintable(QStringLiteral("fund %1: %2 in the list, %3 in "
                                                   "its statistics")
                                        .arg(id)
                                        .arg(pair.first)
                                        .arg(pair.second)));
            QCOMPARE(seen.second.first, seen.second.second);
        };
        const auto before = counts(member);
        agree(before);
        // Makes sure that fund 1 is among the member's funds, because the calls of at(1) further
        // down would throw without it.
        QVERIFY(before.first.count(1));
        agree(counts(manager));
        const Reply created =
            sendJson("POST", "/v1/fund/1/notification", manager,
                     Json{{"notification",
                           {{"title", "شمارش"}, {"content", "متن"}, {"priority", "متوسط"}, {"push", true}}}});
        QCOMPARE(created.status, 201);
        const std::int64_t id = created.body["data"]["notification"]["id"].get<std::int64_t>();
        const auto arrived = counts(member);
        agree(arrived);
        // Compares fund 1 alone with its value from before, after `agree` has shown that the three
        // sources give the same numbers.
        QCOMPARE(arrived.first.at(1).first, before.first.at(1).first + 1);
        QCOMPARE(send("GET", "/v1/recipient/notification/" + QByteArray::number(qint64(id)), member).status,
                 200);
        const auto read = counts(member);
        agree(read);
        // Opening the notification through the inbox route brings fund 1 back to its first count.
        QCOMPARE(read.first.at(1).first, before.first.at(1).first);
        QCOMPARE(send("DELETE", "/v1/fund/1/notification/" + QByteArray::number(qint64(id)), manager).status,
                 200);
    }

    void answeredInvitationLeavesTheList() {
        const QByteArray manager = signIn(kDemoMobile);
        const auto [mobile, invited] = newUser();
        // A member without a user, to whom the invitation is then attached. Here it is sent
        // through the request route; invitationByMemberSave covers the other way.
        const Reply target = sendJson("POST", "/v1/fund/1/member", manager, memberBody(Json::object(), 0));
        QCOMPARE(target.status, 201);
        QCOMPARE(sendJson("POST", "/v1/fund/1/request/join", manager,
                          Json{{"request", {{"createdForUser", {{"mobile", mobile}}}}},
                               {"member", {{"id", target.body["data"]["member"]["id"]}}}})
                     .status,
                 201);
        QCOMPARE(myJoinRequests(invited).size(), std::size_t(1));
        const Json decline{{"request", {{"status", kRejected}}}};
        QCOMPARE(sendJson("PUT", "/v1/fund/1/request/join", invited, decline).status, 200);
        QVERIFY(myJoinRequests(invited).empty());
        // The same answer a second time finds no waiting request and gets 404, so an answer cannot
        // be given twice or changed afterwards.
        QCOMPARE(sendJson("PUT", "/v1/fund/1/request/join", invited, decline).status, 404);
    }

    // A member saved with a mobile number invites that user: a join request waiting for the user, shown on
    // the member and in the user's list, which drops it once answered.
    void invitationByMemberSave_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("accepted") << QString::fromUtf8(kApproved);
        QTest::newRow("declined") << QString::fromUtf8(kRejected);
    }
    void invitationByMemberSave() {
        QFETCH(QString, answer);
        const QByteArray manager = signIn(kDemoMobile);
        const auto [mobile, invited] = newUser();
        const Reply saved =
            sendJson("POST", "/v1/fund/1/member", manager, memberBody(Json::object(), mobile));
        QCOMPARE(saved.status, 201);
        const qint64 memberId = saved.body["data"]["member"]["id"];
        // The id of the invitation comes back with the saved member. The user's own list must show
        // the same id, which ties the two views to one request.
        const qint64 requestId = saved.body["data"]["member"]["joinRequestID"];
        const QByteArray memberPath = "/v1/fund/1/member/" + QByteArray::number(memberId);

        // Not const, because the details are read again after the answer to compare the two
        // states.
        Json details = send("GET", memberPath, manager).body["data"]["member"];
        QCOMPARE(details["joinRequest"]["status"].get<std::string>(), std::string(kPending));
        QCOMPARE(details["joinRequest"]["createdForUser"]["mobile"].get<qint64>(), mobile);

        const Json mine = myJoinRequests(invited);
        QCOMPARE(mine.size(), std::size_t(1));
        QCOMPARE(mine[0]["id"].get<qint64>(), requestId);
        QCOMPARE(mine[0]["fundID"].get<qint64>(), qint64(1));
        QCOMPARE(mine[0]["type"].get<std::string>(), std::string("پیوستن"));
        QCOMPARE(mine[0]["status"].get<std::string>(), std::string(kPending));

        const std::string status = answer.toStdString();
        const Reply answered =
            sendJson("PUT", "/v1/fund/1/request/join", invited, Json{{"request", {{"status", status}}}});
        QCOMPARE(answered.status, 200);
        // The reply contains the member only after an acceptance, and then it must be the member
        // for whom the invitation was made.
        QCOMPARE(answered.body["data"].contains("member"), status == kApproved);
        if (status == kApproved)
            QCOMPARE(answered.body["data"]["member"]["id"].get<qint64>(), memberId);

        // Answered: no longer offered, and answering again finds nothing.
        QVERIFY(myJoinRequests(invited).empty());
        QCOMPARE(sendJson("PUT", "/v1/fund/1/request/join", invited, Json{{"request", {{"status", status}}}})
                     .status,
                 404);
        details = send("GET", memberPath, manager).body["data"]["member"];
        QCOMPARE(details["joinRequest"]["status"].get<std::string>(), status);
        // The answer stays visible on the member in both cases, but a user is attached to the
        // member only when the invitation was accepted.
        QCOMPARE(details.contains("userID"), status == kApproved);
    }

    // A new number replaces the invitation still waiting; a save that leaves the invitation out withdraws it.
    void invitationReplacedOrWithdrawn() {
        const QByteArray manager = signIn(kDemoMobile);
        const auto [firstMobile, first] = newUser();
        const auto [secondMobile, second] = newUser();
        const Reply saved =
            sendJson("POST", "/v1/fund/1/member", manager, memberBody(Json::object(), firstMobile));
        const qint64 memberId = saved.body["data"]["member"]["id"];
        const QByteArray path = "/v1/fund/1/member/" + QByteArray::number(memberId);

        // An edit with another mobile while the first invitation is still waiting. The first
        // user's list must become empty and the second user's must gain one entry.
        Json body = memberBody(Json::object(), secondMobile);
        const Reply replaced = sendJson("PUT", path, manager, body);
        QCOMPARE(replaced.status, 200);
        QVERIFY(myJoinRequests(first).empty());
        QCOMPARE(myJoinRequests(second).size(), std::size_t(1));

        // Kept: the save names the invitation and sends no number.
        const qint64 requestId = replaced.body["data"]["member"]["joinRequestID"];
        QCOMPARE(sendJson("PUT", path, manager, memberBody(Json::object(), 0, requestId)).status, 200);
        QCOMPARE(myJoinRequests(second).size(), std::size_t(1));

        // This body has neither a mobile nor the invitation's id, the combination that takes the
        // waiting invitation back from the user and from the member's details.
        QCOMPARE(sendJson("PUT", path, manager, memberBody(Json::object(), 0)).status, 200);
        QVERIFY(myJoinRequests(second).empty());
        QVERIFY(!send("GET", path, manager).body["data"]["member"].contains("joinRequest"));
    }

    // Inviting users belongs to the requests section, whichever way the invitation is sent.
    void invitationNeedsTheRequestsSection_data() {
        QTest::addColumn<InviterCase>("c");
        // Writing the members section is not enough for an invitation by either route. The row
        // with both rights shows that a member save with a mobile also needs the right to write
        // requests.
        QTest::newRow("members written, invitation route") << InviterCase{Json{{"m", "w"}}, false, 403};
        QTest::newRow("members written, member save") << InviterCase{Json{{"m", "w"}}, true, 403};
        QTest::newRow("requests written, invitation route") << InviterCase{Json{{"r", "w"}}, false, 201};
        QTest::newRow("both written, member save") << InviterCase{Json{{"m", "w"}, {"r", "w"}}, true, 201};
        // Reading the requests section does not allow inviting; the level must be write.
        QTest::newRow("requests read, invitation route") << InviterCase{Json{{"r", "r"}}, false, 403};
    }
    void invitationNeedsTheRequestsSection() {
        QFETCH(InviterCase, c);
        // Creates a member with exactly the row's permissions and continues with that user's
        // token, so no other right can influence the outcome.
        const auto [inviterMember, inviter] = newMemberUser(c.permissions);
        const auto [mobile, invited] = newUser();
        Reply reply;
        if (c.byMemberSave) {
            reply = sendJson("POST", "/v1/fund/1/member", inviter, memberBody(Json::object(), mobile));
        } else {
            // The target member is created by the manager, since an inviter without the right to
            // write members could not do it. What remains to be tested is the invitation alone.
            const Reply target =
                sendJson("POST", "/v1/fund/1/member", signIn(kDemoMobile), memberBody(Json::object(), 0));
            QCOMPARE(target.status, 201);
            reply = sendJson("POST", "/v1/fund/1/request/join", inviter,
                             Json{{"request", {{"createdForUser", {{"mobile", mobile}}}}},
                                  {"member", {{"id", target.body["data"]["member"]["id"]}}}});
        }
        QCOMPARE(reply.status, c.status);
        // A refused attempt must not leave an invitation behind, so the user's list is checked in
        // both outcomes: one entry after 201 and none after 403.
        QCOMPARE(myJoinRequests(invited).size(), std::size_t(c.status == 201 ? 1 : 0));
    }

    // The profile-only save replaces the profile as the member save does: a key left out or null is cleared.
    void profileUpdateReplacesTheProfile_data() {
        QTest::addColumn<bool>("asNull");
        QTest::newRow("key left out") << false;
        QTest::newRow("key null") << true;
    }
    void profileUpdateReplacesTheProfile() {
        QFETCH(bool, asNull);
        const QByteArray token = signIn(kDemoMobile);
        const Reply saved = sendJson("POST", "/v1/fund/1/member", token, memberBody(Json::object(), 0));
        const QByteArray path =
            "/v1/fund/1/member/" + QByteArray::number(saved.body["data"]["member"]["id"].get<qint64>());
        // The first save sets the father's name and the check after it confirms that it was
        // stored. Only then does its absence at the end mean that it was cleared.
        Json profile{{"firstName", "مریم"}, {"lastName", "احمدی"}, {"fatherName", "حسین"}};
        QCOMPARE(sendJson("PUT", path + "/profile", token, Json{{"member", {{"profile", profile}}}}).status,
                 200);
        QCOMPARE(send("GET", path, token).body["data"]["member"]["profile"]["fatherName"].get<std::string>(),
                 std::string("حسین"));

        // The two ways of saying "no value" must have the same effect: the key with null, or no
        // key at all.
        if (asNull)
            profile["fatherName"] = nullptr;
        else
            profile.erase("fatherName");
        QCOMPARE(sendJson("PUT", path + "/profile", token, Json{{"member", {{"profile", profile}}}}).status,
                 200);
        const Json stored = send("GET", path, token).body["data"]["member"]["profile"];
        QVERIFY2(!stored.contains("fatherName"), stored.dump().c_str());
        // The first name was sent again and is still there, so the second save did not empty the
        // whole profile.
        QCOMPARE(stored["firstName"].get<std::string>(), std::string("مریم"));
    }

    // A new turn under the duplicate check is refused with 412 while its member waits in the queue, and goes
    // in without the check, after its twin; an edit's "loanID" 0 keeps the turn's loan, no key drops it.
    void loanTurnDuplicateAndLoan() {
        const QByteArray manager = signIn(kDemoMobile);
        const Json before = send("GET", "/v1/fund/1/loan/turn", manager).body["data"]["items"];
        // Takes the member of a cancelled turn. The first checked save below expects 201, so this
        // member must not have another turn waiting.
        qint64 memberId = 0;
        for (const Json& t : before)
            if (t["status"] == "لغو شده")
                memberId = t["memberID"];
        QVERIFY(memberId != 0);
        const Json turn{{"memberID", memberId},
                        {"status", "در انتظار"},
                        {"date", "2031-10-22"},
                        {"dateOrder", 1073741824}};
        const char* checked = "/v1/fund/1/loan/turn?precondition=nonduplicate";
        const Reply first = sendJson("POST", checked, manager, Json{{"loanTurn", turn}});
        QCOMPARE(first.status, 201);
        // The same turn once more under the precondition. The member now has one waiting, so the
        // server answers 412 and stores nothing.
        QCOMPARE(sendJson("POST", checked, manager, Json{{"loanTurn", turn}}).status, 412);
        const Reply second = sendJson("POST", "/v1/fund/1/loan/turn", manager, Json{{"loanTurn", turn}});
        QCOMPARE(second.status, 201);
        const qint64 a = first.body["data"]["loanTurn"]["id"], b = second.body["data"]["loanTurn"]["id"];
        const Json queue = send("GET", "/v1/fund/1/loan/turn", manager).body["data"]["items"];
        QList<qint64> order;
        for (const Json& t : queue)
            order << t["id"].get<qint64>();
        // Two turns more than before: the first and the unchecked one. The refused attempt in
        // between must not appear.
        QCOMPARE(order.size(), before.size() + 2);
        // Both turns have the same date and "dateOrder", so the later one has to stand directly
        // behind the earlier one.
        QVERIFY(order.indexOf(a) + 1 == order.indexOf(b));

        const qint64 loanId = send("GET", "/v1/fund/1/loan", manager).body["data"]["items"][0]["id"];
        const QByteArray path = "/v1/fund/1/loan/turn/" + QByteArray::number(a);
        // Links the turn to an existing loan through the status route, so that the edits below
        // have a loan to keep or to drop.
        QCOMPARE(sendJson("PUT", path + "/status", manager, Json{{"loanTurn", {{"loanID", loanId}}}}).status,
                 200);
        Json paid = turn;
        paid["status"] = "پرداخت شده";
        // Zero is not the id of a loan here but stands for "leave the loan as it is"; the turn
        // read afterwards still names the loan set above.
        paid["loanID"] = 0;
        QCOMPARE(sendJson("PUT", path, manager, Json{{"loanTurn", paid}}).status, 200);
        QCOMPARE(send("GET", path, manager).body["data"]["loanTurn"]["loanID"].get<qint64>(), loanId);
        // Made from the original turn, which has no "loanID" key, so this edit removes the link
        // instead of keeping it.
        Json dropped = turn;
        dropped["status"] = "لغو شده";
        QCOMPARE(sendJson("PUT", path, manager, Json{{"loanTurn", dropped}}).status, 200);
        const Json stored = send("GET", path, manager).body["data"]["loanTurn"];
        QVERIFY2(!stored.contains("loanID") || stored["loanID"].is_null(), stored.dump().c_str());
        // An id that belongs to no loan is refused with 422.
        Json unknown = turn;
        unknown["loanID"] = 987654;
        QCOMPARE(sendJson("PUT", path, manager, Json{{"loanTurn", unknown}}).status, 422);
    }

    // A loan turn saved for a loan request approves the request; an unknown request stores no turn.
    void loanTurnApprovesItsRequest() {
        const QByteArray manager = signIn(kDemoMobile);
        const QByteArray member = signIn(kMemberMobile);
        // The member's own id is read from the first fund claim of the token, which spares a
        // search in the member list. It relies on fund 1 being the first claim.
        const qint64 memberId = tokenPayload(member)["fun"][0]["m"];
        const Reply created = sendJson(
            "POST", "/v1/fund/1/request", member,
            Json{{"request",
                  {{"type", "وام"}, {"memberIDs", {memberId}}, {"loan", {{"y", "عادی"}, {"a", 30000000}}}}}});
        QCOMPARE(created.status, 201);
        const qint64 requestId = created.body["data"]["request"]["id"];
        const Json turn{{"memberID", memberId},
                        {"status", "در انتظار"},
                        {"date", "2030-01-31T08:30:00Z"},
                        {"dateOrder", -1},
                        {"amount", 30000000}};
        // The count is taken from the statistics each time it is called, so the number before and
        // after an attempt can be compared.
        const auto turnCount = [&] {
            return send("GET", "/v1/fund/1/loan/turn/statistics", manager)
                .body["data"]["statistics"]["count"];
        };
        const Json before = turnCount();

        // The turn itself is usable, but the request it names does not exist. The unchanged count
        // shows that the turn was not stored before the request was looked up.
        QCOMPARE(sendJson("POST", "/v1/fund/1/loan/turn?precondition=none", manager,
                          Json{{"loanTurn", turn}, {"request", {{"id", 999999}}}})
                     .status,
                 422);
        QCOMPARE(turnCount(), before);

        QCOMPARE(sendJson("POST", "/v1/fund/1/loan/turn?precondition=none", manager,
                          Json{{"loanTurn", turn}, {"request", {{"id", requestId}}}})
                     .status,
                 201);
        // The manager reads the request back. Its status changed to approved through saving the
        // turn, without a separate answer to the request.
        const Json row = newestRequest(manager, "وام", requestId);
        QVERIFY(row.is_object());
        QCOMPARE(row["status"].get<std::string>(), std::string(kApproved));
    }

    // An installment request names the installment it pays (the loan's next unpaid one) in the reply and in
    // its content, and keeps it through a change of its content.
    void installmentRequestNamesItsInstallment() {
        const QByteArray member = signIn(kMemberMobile);
        const qint64 memberId = tokenPayload(member)["fun"][0]["m"];
        // The content names loan 1 but no installment. Finding the installment is left to the
        // server, and the checks below require one of that loan without a payment date.
        const Json content{{"l", 1}, {"a", 1500000}, {"p", "2030-01-01T08:30:00Z"}};
        Reply created = sendJson( // not const: a missing key reads as null
            "POST", "/v1/fund/1/request", member,
            Json{{"request", {{"type", "قسط"}, {"memberIDs", {memberId}}, {"installment", content}}}});
        QCOMPARE(created.status, 201);
        QVERIFY2(created.body["data"]["installment"]["id"].is_number_integer(), created.body.dump().c_str());
        const qint64 installmentId = created.body["data"]["installment"]["id"];
        const qint64 requestId = created.body["data"]["request"]["id"];
        // The server has added the installment to the stored content, and it is the same one that
        // the reply gives beside the request.
        QCOMPARE(created.body["data"]["request"]["content"]["i"].get<qint64>(), installmentId);
        const Json installment =
            send("GET", "/v1/fund/1/loan/installment/" + QByteArray::number(installmentId),
                 signIn(kDemoMobile))
                .body["data"]["installment"];
        QCOMPARE(installment["loanID"].get<qint64>(), qint64(1));
        QVERIFY(!installment.contains("paymentDate"));

        // The changed content again lacks the installment. After the save it must still be there
        // with its old id, next to the new amount.
        Json changed = content;
        changed["a"] = 1700000;
        QCOMPARE(sendJson("PUT", "/v1/fund/1/request/" + QByteArray::number(requestId) + "/content", member,
                          Json{{"request", {{"installment", changed}}}})
                     .status,
                 200);
        const Json row = newestRequest(member, "قسط", requestId);
        QVERIFY(row.is_object());
        QCOMPARE(row["content"]["i"].get<qint64>(), installmentId);
        QCOMPARE(row["content"]["a"].get<qint64>(), qint64(1700000));
    }
    // A ledger write moves the member's figures, the member list's totals and its account's statistics by its
    // amount; an edit to twice the amount moves them twice as far, and a delete puts them back.
    void ledgerWritesMoveFigures_data() {
        QTest::addColumn<QByteArray>("resource");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QByteArray>("expected"); // what the write moves, {A} and {B} the two accounts
        // The names "A" and "B" stand for the first two accounts, whose ids are known only at run
        // time. The test puts the ids in their place before it parses the text.
        QTest::newRow("deposit") << QByteArray("deposit") << qint64(1000000)
                                 << QByteArray(R"({"row":{"deposit":1000000},"member":{"deposit":1000000},
                                    "list":{"deposit":1000000},"accounts":{"A":{"deposit":1000000}}})");
        // A withdrawal is a deposit with a negative amount. It lowers the net "deposit" of the row
        // and the list by 400000, while the member's and the account's statistics count it as a
        // positive "withdrawal".
        QTest::newRow("withdrawal") << QByteArray("deposit") << qint64(-400000)
                                    << QByteArray(
                                           R"({"row":{"deposit":-400000},"member":{"withdrawal":400000},
                                       "list":{"deposit":-400000},"accounts":{"A":{"withdrawal":400000}}})");
        QTest::newRow("income") << QByteArray("incomeexpense") << qint64(50000)
                                << QByteArray(R"({"accounts":{"A":{"otherIncome":50000}}})");
        QTest::newRow("expense") << QByteArray("incomeexpense") << qint64(-20000)
                                 << QByteArray(R"({"accounts":{"A":{"expense":20000}}})");
        // A transfer touches no member, so only the two accounts move, each under its own name for
        // the direction.
        QTest::newRow("transfer")
            << QByteArray("transfer") << qint64(70000)
            << QByteArray(R"({"accounts":{"A":{"transferFrom":70000},"B":{"transferTo":70000}}})");
    }
    void ledgerWritesMoveFigures() {
        QFETCH(QByteArray, resource);
        QFETCH(qint64, amount);
        QFETCH(QByteArray, expected);
        const QByteArray token = signIn(kDemoMobile);
        const qint64 memberId = newPlainMember(token);
        const auto [a, b] = twoAccounts(token);
        std::string text = expected.toStdString();
        // Looks for the letter with its quotation marks, so that a capital A within another word
        // is not hit. "A" becomes for example "12", and a name that does not occur in the text is
        // skipped.
        for (const auto& [name, id] :
             {std::pair{std::string("\"A\""), a}, std::pair{std::string("\"B\""), b}})
            if (const auto at = text.find(name); at != std::string::npos)
                text.replace(at, name.size(), '"' + std::to_string(id) + '"');
        const Json once = Json::parse(text);

        // Builds the request for the row's kind of record with the given value. Having it as a
        // function lets the creation and the edit differ in the amount alone.
        const auto body = [&](qint64 value) {
            if (resource == "deposit") {
                Json d{{"fundAccountID", a},
                       {"amount", value},
                       {"paymentDate", "2024-05-01T08:30:00Z"},
                       {"memberIDs", {memberId}},
                       {"memberID", memberId}};
                // Only a payment in names the months it is for; a withdrawal leaves the key out.
                if (value > 0)
                    d["forDate"] = {"2024-04-20", "2024-04-20"};
                return Json{{"deposit", d}};
            }
            if (resource == "incomeexpense")
                return Json{{"incomeExpense",
                             {{"fundAccountID", a},
                              {"title", "هزینه آزمایشی"},
                              {"amount", value},
                              {"date", "2024-05-01T08:30:00Z"}}}};
            return Json{{"transfer",
                         {{"fundAccountFromID", a},
                          {"fundAccountToID", b},
                          {"amount", value},
                          {"date", "2024-05-01T08:30:00Z"}}}};
        };
        const QByteArray collection = "/v1/fund/1/" + resource;
        const Json before = figures(token, memberId);
        const Reply created = sendJson("POST", collection, token, body(amount));
        QCOMPARE(created.status, 201);
        QCOMPARE(moved(before, figures(token, memberId)), once);

        // The key of the new record in the reply depends on its kind, so the first entry of "data"
        // is taken whatever its name.
        const QByteArray one =
            collection + "/" + QByteArray::number(created.body["data"].begin().value()["id"].get<qint64>());
        QCOMPARE(sendJson("PUT", one, token, body(2 * amount)).status, 200);
        // After the edit the total movement is 2,000,000 for the deposit row. Less the 1,000,000
        // of `once`, the same 1,000,000 must remain, with no figure left over or missing.
        QCOMPARE(moved(once, moved(before, figures(token, memberId))), once); // twice `once`, less `once`

        QCOMPARE(send("DELETE", one, token).status, 200);
        // An empty object means that each compared number has returned to its value before the
        // creation.
        QCOMPARE(moved(before, figures(token, memberId)), Json::object());
    }

    // A deposit for several members is one deposit per member: each member's figure and report show it, the
    // list's total and the account's move by the amount per member.
    void depositForSeveralMembers() {
        const QByteArray token = signIn(kDemoMobile);
        const qint64 first = newPlainMember(token), second = newPlainMember(token);
        const qint64 account = twoAccounts(token).first;
        // Taken for the first member only. The list and account totals in it cover both members,
        // which is why they must move by twice the amount.
        const Json before = figures(token, first);
        const Reply created = sendJson("POST", "/v1/fund/1/deposit", token,
                                       Json{{"deposit",
                                             {{"fundAccountID", account},
                                              {"amount", 300000},
                                              {"paymentDate", "2024-05-01T08:30:00Z"},
                                              {"forDate", {"2024-04-20", "2024-05-21"}},
                                              {"memberIDs", {first, second}}}}});
        QCOMPARE(created.status, 201);
        QCOMPARE(created.body["data"]["depositIDs"].size(), std::size_t(2));
        const Json change = moved(before, figures(token, first));
        // The member's own row shows 300000, while two deposits of that size bring the list and
        // the account to 600000.
        QCOMPARE(change["row"]["deposit"].get<qint64>(), qint64(300000));
        QCOMPARE(change["list"]["deposit"].get<qint64>(), qint64(600000));
        QCOMPARE(change["accounts"][std::to_string(account)]["deposit"].get<qint64>(), qint64(600000));
        // The second member is new, so the absolute figure is also the movement and needs no
        // comparison with an earlier state.
        QCOMPARE(figures(token, second)["row"]["deposit"].get<qint64>(), qint64(300000));
        QCOMPARE(figures(token, second)["row"]["lastDepositForDateTo"].get<std::string>(),
                 std::string("2024-05-21"));
        const Json report = send("GET", "/v1/fund/1/member/" + QByteArray::number(second) + "/report", token)
                                .body["data"]["report"];
        // Compared as a whole, including the order of the keys. The additional parentheses keep
        // the commas between the braces from splitting the macro's arguments.
        QCOMPARE(report["lastDeposits"], (Json::array({{{"amount", 300000},
                                                        {"paymentDate", "2024-05-01T08:30:00Z"},
                                                        {"forDate", {"2024-04-20", "2024-05-21"}}}})));
        QCOMPARE(report["lastOrdinaryLoans"], Json::array());
    }

    // A loan of three installments, two of them due in the past, with a fee on the second account: the
    // member owes the amount with two deferred installments; paying the next one moves the balance, the
    // deferred count and the arrears, and books the repayment on the installments' account.
    void loanAndPaymentMoveLoanFigures() {
        const QByteArray token = signIn(kDemoMobile);
        const qint64 memberId = newPlainMember(token);
        // The loan is paid out of account a, while the fee and the repayments go to account b.
        // With two accounts the test can see which side each figure is booked on.
        const auto [a, b] = twoAccounts(token);
        const std::string accountA = std::to_string(a), accountB = std::to_string(b);
        const Json before = figures(token, memberId);
        const Reply created =
            sendJson("POST", "/v1/fund/1/loan", token,
                     Json{{"loan",
                           {{"fundAccountID", a},
                            {"installmentsFundAccountID", b},
                            {"memberID", memberId},
                            {"type", "عادی"},
                            {"amount", 1200000},
                            {"lendingDate", "2019-12-10T08:30:00Z"},
                            {"contribution",
                             {{"fundAccountID", b}, {"amount", 50000}, {"date", "2019-12-10T08:30:00Z"}}},
                            {"installments",
                             {{{"amount", 400000}, {"dueDate", "2020-01-10"}},
                              {{"amount", 400000}, {"dueDate", "2020-02-10"}},
                              {{"amount", 400000}, {"dueDate", "2099-01-10"}}}}}}});
        QCOMPARE(created.status, 201);
        Json change = moved(before, figures(token, memberId));
        // Two installments were due in 2020 and the third falls due in 2099, so two are deferred
        // and the arrears are 2 × 400000 = 800000. The fee of 50000 does not enter the balance.
        QCOMPARE(change["row"], (Json{{"loanBalance", 1200000}, {"deferredInstallmentCount", 2}}));
        QCOMPARE(change["member"]["ordinaryLoan"], (Json{{"count", 1},
                                                         {"amount", 1200000},
                                                         {"balance", 1200000},
                                                         {"contribution", 50000},
                                                         {"arrears", 800000},
                                                         {"deferredInstallmentCount", 2}}));
        QCOMPARE(change["list"], (Json{{"loanBalance", 1200000}}));
        QCOMPARE(change["accounts"][accountA], (Json{{"ordinaryLoan", 1200000},
                                                     {"ordinaryLoanCount", 1},
                                                     {"ordinaryLoanBalance", 1200000},
                                                     {"ordinaryLoanBalanceCount", 1},
                                                     {"ordinaryLoanArrears", 800000}}));
        // Until a payment is made, the installments' account shows the fee and nothing else.
        QCOMPARE(change["accounts"][accountB], (Json{{"contribution", 50000}}));

        // The creation reply names the next installment to pay, which for this new loan is the one
        // due first.
        const QByteArray installment =
            "/v1/fund/1/loan/installment/" +
            QByteArray::number(created.body["data"]["loan"]["nextInstallmentID"].get<qint64>());
        QCOMPARE(sendJson("PUT", installment + "/payment", token,
                          Json{{"installment", {{"paymentDate", "2020-01-10T08:30:00Z"}}}})
                     .status,
                 200);
        change = moved(before, figures(token, memberId));
        // 1200000 − 400000 leaves 800000. Of the two overdue installments one is still open, so
        // the arrears fall to 400000.
        QCOMPARE(change["row"], (Json{{"loanBalance", 800000}, {"deferredInstallmentCount", 1}}));
        QCOMPARE(change["member"]["ordinaryLoan"]["arrears"].get<qint64>(), qint64(400000));
        QCOMPARE(change["accounts"][accountA]["ordinaryLoanBalance"].get<qint64>(), qint64(800000));
        // The repayment is booked on the installments' account, while the balance of the loan
        // stays with the account that paid it out.
        QCOMPARE(change["accounts"][accountB], (Json{{"contribution", 50000}, {"ordinaryLoanTo", 400000}}));
    }

    // A withdrawal date may fall on the membership date (2024-03-20) but not before it; a withdrawn member
    // shows in the withdrawn list, and a null date restores them.
    void withdrawalAgainstMembershipDate_data() {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<int>("status");
        // Together with the next row this fixes the border: 2024-03-19 is refused and 2024-03-20
        // itself is accepted.
        QTest::newRow("a day before") << QByteArray("2024-03-19") << 422;
        QTest::newRow("the membership day") << QByteArray("2024-03-20") << 200;
        QTest::newRow("later, as an instant") << QByteArray("2024-06-01T08:30:00Z") << 200;
    }
    void withdrawalAgainstMembershipDate() {
        QFETCH(QByteArray, date);
        QFETCH(int, status);
        const QByteArray token = signIn(kDemoMobile);
        const qint64 memberId = newPlainMember(token);
        const QByteArray path = "/v1/fund/1/member/" + QByteArray::number(memberId);
        // Asks the member list for this one member among the withdrawn. The result is true exactly
        // when the row is found there.
        const auto withdrawn = [&] {
            const Json items =
                send("GET",
                     "/v1/fund/1/member?filters=" + jsonQuery(Json{{"id", memberId}, {"withdrawn", true}}),
                     token)
                    .body["data"]["items"];
            return items.size() == 1;
        };
        const Reply reply = sendJson("PUT", path + "/withdrawal", token,
                                     Json{{"member", {{"withdrawalDate", date.toStdString()}}}});
        QCOMPARE(reply.status, status);
        // After a refusal the member must not be in the withdrawn list, so the failed save has to
        // leave the state as it was.
        QCOMPARE(withdrawn(), status == 200);
        if (status != 200) {
            QCOMPARE(reply.body["message"].get<std::string>(),
                     std::string("تاریخ انصراف نمی‌تواند قبل از "
                                 "تاریخ عضویت باشد!"));
            return;
        }
        // The same route with a null date undoes the withdrawal, and the member disappears from
        // the withdrawn list.
        QCOMPARE(sendJson("PUT", path + "/withdrawal", token, Json{{"member", {{"withdrawalDate", nullptr}}}})
                     .status,
                 200);
        QVERIFY(!withdrawn());
    }

    // A member with a deposit is not deleted (its records would name nobody); one without records is.
    void deleteKeepsMembersWithRecords() {
        const QByteArray token = signIn(kDemoMobile);
        const qint64 kept = newPlainMember(token), deleted = newPlainMember(token);
        QCOMPARE(sendJson("POST", "/v1/fund/1/deposit", token,
                          Json{{"deposit",
                                {{"fundAccountID", twoAccounts(token).first},
                                 {"amount", 10000},
                                 {"paymentDate", "2024-05-01T08:30:00Z"},
                                 {"memberIDs", {kept}}}}})
                     .status,
                 201);
        const Reply refused = send("DELETE", "/v1/fund/1/member/" + QByteArray::number(kept), token);
        // A member with records answers 422, where an account with records answers 409 in
        // fundAccountLifecycle.
        QCOMPARE(refused.status, 422);
        QCOMPARE(send("GET", "/v1/fund/1/member/" + QByteArray::number(kept), token).status, 200);
        QCOMPARE(send("DELETE", "/v1/fund/1/member/" + QByteArray::number(deleted), token).status, 200);
        QCOMPARE(send("GET", "/v1/fund/1/member/" + QByteArray::number(deleted), token).status, 404);
    }
    // A loan save that is refused changes nothing: a schedule naming an installment the loan no longer has
    // is 434 (the form was built from a schedule changed since), a fee on an unknown account is 422.
    void refusedLoanSaveKeepsTheLoan_data() {
        // The keys that a row puts over an otherwise acceptable edit. Each row spoils one thing,
        // so the status can be traced to it.
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<int>("status");
        QTest::newRow("installment gone")
            << QByteArray(R"({"installments":[{"id":987654321,"amount":900000,"dueDate":"2099-01-10"}]})")
            << 434;
        QTest::newRow("fee account unknown")
            << QByteArray(R"({"contribution":{"fundAccountID":987654321,"amount":1000}})") << 422;
    }
    void refusedLoanSaveKeepsTheLoan() {
        QFETCH(QByteArray, change);
        QFETCH(int, status);
        const QByteArray token = signIn(kDemoMobile);
        const qint64 memberId = newPlainMember(token);
        const qint64 account = twoAccounts(token).first;
        // The lending and due dates lie in 2099, so that no installment becomes overdue and the
        // figures depend only on the amounts.
        Json loan{{"fundAccountID", account},
                  {"installmentsFundAccountID", account},
                  {"memberID", memberId},
                  {"type", "عادی"},
                  {"amount", 600000},
                  {"lendingDate", "2099-01-01"},
                  {"installments", {{{"amount", 600000}, {"dueDate", "2099-02-10"}}}}};
        const Reply created = sendJson("POST", "/v1/fund/1/loan", token, Json{{"loan", loan}});
        QCOMPARE(created.status, 201);
        const QByteArray path =
            "/v1/fund/1/loan/" + QByteArray::number(created.body["data"]["loan"]["id"].get<qint64>());
        const Json before = figures(token, memberId);

        Json edited = loan;
        // Raises the loan from 600000 to 900000 with a schedule to match. If any part of a refused
        // save were stored, the amount or the figures below would show it.
        edited["amount"] = 900000;
        edited["installments"] = {{{"amount", 900000}, {"dueDate", "2099-02-10"}}};
        const Json changed = Json::parse(change.toStdString());
        // The row's keys replace those of the edit: one row brings another schedule, and the other
        // adds a fee to the valid one.
        for (const auto& [key, value] : changed.items())
            edited[key] = value;
        QCOMPARE(sendJson("PUT", path, token, Json{{"loan", edited}}).status, status);
        QCOMPARE(send("GET", path, token).body["data"]["loan"]["amount"].get<qint64>(), qint64(600000));
        QCOMPARE(moved(before, figures(token, memberId)), Json::object());
    }

    // A raise carried over the following installments may take one of them to exactly 0; the loan's balance
    // follows payments and their removal, and the installment's "nextInstallments" are the later ones.
    void installmentChangesCarryOver() {
        const QByteArray token = signIn(kDemoMobile);
        const qint64 memberId = newPlainMember(token);
        // Three installments of 1,000,000, 300,000 and 1,000,000 make up the loan of 2,300,000.
        // The small one in the middle is the one that the raise will use up.
        const qint64 loanId = newLoan(token, memberId, 2'300'000,
                                      {{{"amount", 1'000'000}, {"dueDate", "2099-01-01"}},
                                       {{"amount", 300'000}, {"dueDate", "2099-02-01"}},
                                       {{"amount", 1'000'000}, {"dueDate", "2099-03-01"}}});
        const Json schedule = loanDetails(token, loanId)["installments"];
        const QByteArray first =
            "/v1/fund/1/loan/installment/" + QByteArray::number(schedule[0]["id"].get<qint64>());
        // For the first installment the later ones are the two that follow, in the order of the
        // schedule.
        const Json next = send("GET", first, token).body["data"]["nextInstallments"];
        QCOMPARE(next.size(), std::size_t(2));
        QCOMPARE(next[0]["amount"].get<qint64>(), qint64(300'000));
        // The first installment grows by 500,000. The amounts in "others" are differences and not
        // new values: 300,000 and 200,000 are taken from the next two, so the sum of the loan
        // stays the same.
        const Reply raised = sendJson(
            "PUT", first, token,
            Json{{"installment", {{"loanID", loanId}, {"amount", 1'500'000}, {"dueDate", "2099-01-01"}}},
                 {"others",
                  {{{"id", next[0]["id"]}, {"amount", -300'000}},
                   {{"id", next[1]["id"]}, {"amount", -200'000}}}}});
        QCOMPARE(raised.status, 200);
        Json amounts = Json::array();
        const Json afterRaise = loanDetails(token, loanId);
        for (const Json& i : afterRaise["installments"])
            amounts.push_back(i["amount"]);
        // 1,500,000 + 0 + 800,000 is again 2,300,000. The middle installment remains in the
        // schedule with 0 and is not removed.
        QCOMPARE(amounts, (Json{1'500'000, 0, 800'000}));
        // Below 0 is refused and changes nothing.
        QCOMPARE(sendJson("PUT", first, token,
                          Json{{"installment", {{"loanID", loanId}, {"amount", 1'500'000}}},
                               {"others", {{{"id", next[1]["id"]}, {"amount", -900'000}}}}})
                     .status,
                 422);
        QCOMPARE(loanDetails(token, loanId)["installments"][2]["amount"].get<qint64>(), qint64(800'000));
        // Paid, the balance drops; unpaid again, it comes back.
        QCOMPARE(sendJson("PUT", first + "/payment", token,
                          Json{{"installment", {{"paymentDate", "2024-04-01T08:30:00Z"}}}})
                     .status,
                 200);
        // The paid installment has the raised amount: 2,300,000 − 1,500,000 = 800,000. Removing
        // the payment date restores the full balance.
        QCOMPARE(loanDetails(token, loanId)["balance"].get<qint64>(), qint64(800'000));
        QCOMPARE(sendJson("PUT", first + "/payment", token, Json{{"installment", {{"paymentDate", nullptr}}}})
                     .status,
                 200);
        QCOMPARE(loanDetails(token, loanId)["balance"].get<qint64>(), qint64(2'300'000));
    }

    // An edit that sends neither the fee's id nor a new fee removes the fee from the ledger; one that keeps
    // the id keeps it. Settling a loan whose installments fall short adds the closing installment.
    void loanFeeDroppedAndSettlement() {
        const QByteArray token = signIn(kDemoMobile);
        const qint64 memberId = newPlainMember(token);
        const qint64 account = twoAccounts(token).first;
        // Installments of 300,000 and 600,000 cover the loan exactly, and the fee of 40,000 is
        // recorded beside them.
        const qint64 loanId =
            newLoan(token, memberId, 900'000,
                    {{{"amount", 300'000}, {"dueDate", "2099-01-01"}},
                     {{"amount", 600'000}, {"dueDate", "2099-02-01"}}},
                    Json{{"fundAccountID", account}, {"amount", 40'000}, {"date", "2024-03-20T08:30:00Z"}});
        Json loan = loanDetails(token, loanId);
        // The second installment deleted: the schedule falls short of the amount.
        QCOMPARE(send("DELETE",
                      "/v1/fund/1/loan/installment/" +
                          QByteArray::number(loan["installments"][1]["id"].get<qint64>()),
                      token)
                     .status,
                 200);
        QVERIFY(loan.contains("contribution"));
        const QByteArray path = "/v1/fund/1/loan/" + QByteArray::number(loanId);
        // Sends the fee by its id alone, which keeps it. "installments" is null and leaves the
        // schedule alone: the remaining installment is still counted after the settlement.
        Json sent{{"fundAccountID", account},
                  {"installmentsFundAccountID", account},
                  {"memberID", memberId},
                  {"type", "عادی"},
                  {"amount", 900'000},
                  {"contributionID", loan["contributionID"]},
                  {"lendingDate", "2024-03-20T08:30:00Z"},
                  {"installments", nullptr}};
        QCOMPARE(sendJson("PUT", path, token, Json{{"loan", sent}}).status, 200);
        QVERIFY(loanDetails(token, loanId).contains("contribution"));
        // Taken directly before the fee is dropped, so that the difference contains the effect of
        // that one save.
        const Json before = figures(token, memberId);
        // Without the id and without a new fee the same body now means that the fee is to be
        // removed.
        sent.erase("contributionID");
        QCOMPARE(sendJson("PUT", path, token, Json{{"loan", sent}}).status, 200);
        loan = loanDetails(token, loanId);
        QVERIFY(!loan.contains("contribution") && !loan.contains("contributionID"));
        QCOMPARE(
            moved(before, figures(token, memberId))["member"]["ordinaryLoan"]["contribution"].get<qint64>(),
            qint64(-40'000));

        // After the deletion 300,000 of the 900,000 is still scheduled. Settling pays that
        // installment and adds one for the missing 600,000, which makes two and a balance of 0.
        const Reply settled = sendJson("PUT", path + "/settlement", token,
                                       Json{{"installment", {{"paymentDate", "2024-05-01T08:30:00Z"}}}});
        QCOMPARE(settled.body["data"]["installmentCreated"], Json(true));
        loan = loanDetails(token, loanId);
        QCOMPARE(loan["balance"].get<qint64>(), qint64(0));
        QCOMPARE(loan["installmentCount"].get<qint64>(), qint64(2));
        // The closing installment is due on the settlement day, so it stands first.
        QCOMPARE(loan["installments"][0]["amount"].get<qint64>(), qint64(600'000));
        QCOMPARE(loan["installments"][0]["paid"], Json(true));
        // A second settlement finds nothing left to cover and creates no further installment.
        QCOMPARE(sendJson("PUT", path + "/settlement", token,
                          Json{{"installment", {{"paymentDate", "2024-05-02T08:30:00Z"}}}})
                     .body["data"]["installmentCreated"],
                 Json(false));
    }

    // The queue: pending turns first, earliest first (a day before the whole month it lies in); then the
    // others, latest first. A month range takes a whole-month turn on the month's last day. A second pending
    // turn of a member is a duplicate under the precondition (412) and accepted without it.
    void loanTurnQueueAndDuplicates() {
        const QByteArray token = signIn(kDemoMobile);
        const qint64 memberId = newPlainMember(token);
        // Posts a waiting turn for the one new member. The query is a parameter because the
        // precondition in it decides whether a duplicate is refused.
        const auto post = [&](const std::string& date, qint64 order, const char* query) {
            return sendJson("POST", QByteArray("/v1/fund/1/loan/turn") + query, token,
                            Json{{"loanTurn",
                                  {{"memberID", memberId},
                                   {"status", "در انتظار"},
                                   {"date", date},
                                   {"dateOrder", order}}}});
        };
        const Reply month = post("2099-10-21T08:30:00Z", 1073741824, "?precondition=nonduplicate");
        QCOMPARE(month.status, 201);
        // The date differs from that of the first turn and the answer is still 412. What counts as
        // a duplicate is a second waiting turn of the member, not the same day.
        const Reply twin = post("2099-10-05", -1073741824, "?precondition=nonduplicate");
        QCOMPARE(twin.status, 412);
        QVERIFY(!twin.body["message"].get<std::string>().empty());
        const Reply day = post("2099-10-05", -1073741824, "");
        QCOMPARE(day.status, 201);
        const qint64 monthId = month.body["data"]["loanTurn"]["id"].get<qint64>();
        const qint64 dayId = day.body["data"]["loanTurn"]["id"].get<qint64>();

        // The range ends on 2099-10-21, the date of the whole-month turn. That turn carries a time
        // of day and must still be included, so the end counts as a full day.
        const Json filter{{"member", {{"id", memberId}, {"leaderID", nullptr}}},
                          {"date", {"2099-09-23", "2099-10-21"}}};
        const auto listed = [&] {
            Json ids = Json::array();
            const Reply page = send("GET",
                                    "/v1/fund/1/loan/turn?filters=" + jsonQuery(filter) +
                                        "&cursor=" + jsonQuery(Json{{"number", Json::object()}}),
                                    token);
            for (const Json& t : page.body["data"]["items"])
                ids.push_back(t["id"]);
            return ids;
        };
        // The fifth comes before the turn of the month, which stands for the month's end, although
        // it was saved later.
        QCOMPARE(listed(), (Json{dayId, monthId}));
        // Cancelled, the day turn goes behind every pending one.
        QCOMPARE(sendJson("PUT", "/v1/fund/1/loan/turn/" + QByteArray::number(dayId) + "/status", token,
                          Json{{"loanTurn", {{"loanID", nullptr}}}})
                     .status,
                 200);
        // The cancelled turn is still listed but has moved behind the waiting one, although its
        // date is the earlier of the two.
        QCOMPARE(listed(), (Json{monthId, dayId}));
        const Json all =
            send("GET", "/v1/fund/1/loan/turn?cursor=" + jsonQuery(Json{{"number", Json::object()}}), token)
                .body["data"]["items"];
        // Becomes true at the first turn that is no longer waiting. From there on a waiting turn
        // is an error, which checks the two blocks without knowing their sizes.
        bool pastSeen = false;
        for (const Json& t : all) {
            const bool pending = t["status"] == "در انتظار";
            QVERIFY2(!(pending && pastSeen), t.dump().c_str());
            pastSeen = pastSeen || !pending;
        }
    }

    // The settlement order: settled loans by settlement, then owing loans with a payment by payment, then
    // the rest; ties by id, the largest first.
    void loansBySettlement() {
        const QByteArray token = signIn(kDemoMobile);
        const Json items =
            send("GET", "/v1/fund/1/loan?cursor=" + jsonQuery(Json{{"lastSettlement", Json::object()}}),
                 token)
                .body["data"]["items"];
        QVERIFY(items.size() > 2);
        // Numbers the three groups in the order in which they must appear: 0 for settled loans, 1
        // for owing loans with a payment and 2 for the rest.
        const auto block = [](const Json& row) {
            return row["balance"] == 0 ? 0 : row.contains("lastInstallmentPaymentDate") ? 1 : 2;
        };
        for (std::size_t i = 1; i < items.size(); ++i) {
            const Json &a = items[i - 1], &b = items[i];
            QVERIFY2(block(a) <= block(b), b.dump().c_str());
            // Within the first two groups the last payment dates must not rise, so the latest
            // comes first. The third group is left out because its rows have no such date.
            if (block(a) == block(b) && block(a) < 2)
                QVERIFY(a["lastInstallmentPaymentDate"].get<std::string>() >=
                        b["lastInstallmentPaymentDate"].get<std::string>());
        }
    }

    // Every row of a list, walked page by page from the cursor.
    Json allRows(const QByteArray& token, const QByteArray& list, const Json& filters, Json cursor) {
        // Stands among the slots but takes arguments, so the test runner does not call it as a
        // test. It collects up to 500 pages, a limit that ends the walk if the cursor never
        // becomes null.
        Json rows = Json::array();
        for (int pages = 0; !cursor.is_null() && pages < 500; ++pages) {
            const Reply page =
                send("GET",
                     "/v1/fund/1/" + list + "?filters=" + jsonQuery(filters) + "&cursor=" + jsonQuery(cursor),
                     token);
            // A refused page gives null instead of the rows gathered so far. Callers check with
            // is_array(), so that a refusal is not mistaken for an empty list.
            if (page.status != 200)
                return nullptr;
            for (const Json& row : page.body["data"]["items"])
                rows.push_back(row);
            cursor = page.body["data"]["nextCursor"];
        }
        return rows;
    }

    // A member without access to a section lists, and counts in its statistics, only the rows of their own
    // group (the member and the members they lead), and nothing of the sections without members' rows; a
    // manager lists more. The demo plain member has no access and leads one member.
    void plainMemberSeesTheirGroup_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("cursor");
        QTest::addColumn<QByteArray>("memberAt"); // the row's member id: "memberID", "loan" then "memberID"
        QTest::newRow("deposits") << QByteArray("deposit") << QByteArray(R"({"paymentDate":{}})")
                                  << QByteArray("memberID");
        // These rows name no member. An empty "memberAt" therefore tells the test that a plain
        // member must see nothing at all of the section.
        QTest::newRow("income and expense")
            << QByteArray("incomeexpense") << QByteArray(R"({"date":{}})") << QByteArray();
        QTest::newRow("transfers") << QByteArray("transfer") << QByteArray(R"({"date":{}})") << QByteArray();
        QTest::newRow("loans") << QByteArray("loan") << QByteArray(R"({"lendingDate":{}})")
                               << QByteArray("memberID");
        // An installment has no member of its own; its member is found through the loan it belongs
        // to.
        QTest::newRow("installments")
            << QByteArray("loan/installment") << QByteArray(R"({"unpaidDueDate":{}})") << QByteArray("loan");
    }
    void plainMemberSeesTheirGroup() {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, cursor);
        QFETCH(QByteArray, memberAt);
        const QByteArray member = signIn(kMemberMobile);
        const QByteArray manager = signIn(kDemoMobile);
        // The group is read from what the server shows this member, and the test requires two
        // entries: the member and the one they lead.
        std::set<qint64> group;
        const Json visible = send("GET", "/v1/fund/1/member/abstract", member).body["data"]["members"];
        for (const Json& m : visible)
            group.insert(m["id"].get<qint64>());
        QCOMPARE(group.size(), std::size_t(2));

        // Must not be called for sections without members' rows, where there is nothing to read.
        // Both uses test memberAt first, and the && keeps the call from being made.
        const auto memberOf = [&](const Json& row) {
            return (memberAt == "loan" ? row["loan"]["memberID"] : row["memberID"]).get<qint64>();
        };
        const auto statistics = [&](const QByteArray& token) {
            return send("GET", "/v1/fund/1/" + list + "/statistics?filters=%7B%7D", token)
                .body["data"]["statistics"];
        };
        // The same list is walked with both tokens. The manager's rows serve as the reference from
        // which the member's expected share is worked out.
        const Json mine = allRows(member, list, Json::object(), Json::parse(cursor.toStdString()));
        const Json all = allRows(manager, list, Json::object(), Json::parse(cursor.toStdString()));
        QVERIFY(mine.is_array() && all.is_array());
        qint64 amount = 0;
        for (const Json& row : mine) {
            // With an empty memberAt the condition is false for any row, so a single row listed in
            // such a section already fails the test.
            QVERIFY2(!memberAt.isEmpty() && group.count(memberOf(row)), row.dump().c_str());
            amount += row["amount"].get<qint64>();
        }
        std::size_t ofGroup = 0;
        // Adds 1 for each of the manager's rows that belongs to the group. The member's list must
        // have just that many, so rows of the group are neither hidden nor added.
        for (const Json& row : all)
            ofGroup += !memberAt.isEmpty() && group.count(memberOf(row));
        QCOMPARE(mine.size(), ofGroup);
        QVERIFY(all.size() > mine.size());
        const Json counted = statistics(member);
        // Count and amount must agree with the rows that the member can list; totals over the
        // whole fund would give away the sums of others.
        QCOMPARE(counted["count"].get<qint64>(), qint64(mine.size()));
        QCOMPARE(counted["amount"].get<qint64>(), amount);
        QCOMPARE(statistics(manager)["count"].get<qint64>(), qint64(all.size()));
        if (list == "deposit") {
            QVERIFY(!mine.empty());
            // One record outside the group is refused; one inside is read.
            for (const Json& row : all)
                if (!group.count(memberOf(row))) {
                    QCOMPARE(send("GET", "/v1/fund/1/deposit/" + QByteArray::number(row["id"].get<qint64>()),
                                  member)
                                 .status,
                             403);
                    break;
                }
            QCOMPARE(
                send("GET", "/v1/fund/1/deposit/" + QByteArray::number(mine[0]["id"].get<qint64>()), member)
                    .status,
                200);
        }
        if (memberAt.isEmpty()) // nothing of the section is shown, not even one record
            QCOMPARE(send("GET", "/v1/fund/1/" + list + "/" + QByteArray::number(all[0]["id"].get<qint64>()),
                          member)
                         .status,
                     403);
    }

    // What a plain member reads of members beyond the lists: the summary that pickers read, and the figures
    // of one member, only of their own group; a manager reads every member's.
    void plainMemberReadsMembersOfTheirGroup() {
        const QByteArray member = signIn(kMemberMobile);
        const QByteArray manager = signIn(kDemoMobile);
        // The list passed in belongs to a temporary reply that lives until the call has returned.
        // The ids are copied into a set, so nothing refers to the reply afterwards.
        const auto idsOf = [](const Json& members) {
            std::set<qint64> ids;
            for (const Json& m : members)
                ids.insert(m["id"].get<qint64>());
            return ids;
        };
        const std::set<qint64> group =
            idsOf(send("GET", "/v1/fund/1/member/abstract", member).body["data"]["members"]);
        const std::set<qint64> everyone =
            idsOf(send("GET", "/v1/fund/1/member/abstract", manager).body["data"]["members"]);
        QCOMPARE(group.size(), std::size_t(2));
        QVERIFY(everyone.size() > group.size());
        const QByteArray summary = "/v1/fund/1/member/summary?filters=%7B%7D";
        // The summary must contain the same members as the abstract, for the plain member as well
        // as for the manager.
        QCOMPARE(idsOf(send("GET", summary, member).body["data"]["members"]), group);
        QCOMPARE(idsOf(send("GET", summary, manager).body["data"]["members"]), everyone);
        for (const qint64 id : everyone) {
            const QByteArray figures = "/v1/fund/1/member/" + QByteArray::number(id) + "/statistics";
            // Goes through the whole fund with the plain member's token: 200 for the two members
            // of the group and 403 for the others.
            QCOMPARE(send("GET", figures, member).status, group.count(id) ? 200 : 403);
            QCOMPARE(send("GET", figures, manager).status, 200);
        }
        QCOMPARE(send("GET", "/v1/fund/1/account/statistics", manager).status, 200);
    }

    // The member list's profileAccess is what the profile save then answers: with the fund's switch on every
    // member edits their own profile, with it off only writers of the members section.
    void profileAccessIsWhatTheSaveAccepts_data() {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QByteArray>("permissions"); // empty: the demo plain member, who leads a group
        QTest::addColumn<bool>("edits");
        QTest::newRow("switch off, a group leader") << false << QByteArray() << false;
        QTest::newRow("switch off, no group") << false << QByteArray("{}") << false;
        QTest::newRow("switch on, a group leader") << true << QByteArray() << true;
        QTest::newRow("switch on, no group") << true << QByteArray("{}") << true;
        QTest::newRow("switch off, writes members") << false << QByteArray(R"({"m":"w"})") << true;
    }
    void profileAccessIsWhatTheSaveAccepts() {
        QFETCH(bool, switchOn);
        QFETCH(QByteArray, permissions);
        QFETCH(bool, edits);
        const QByteArray manager = signIn(kDemoMobile);
        // Changes the fund's setting through the variables route and returns the status, so that
        // the caller can check that the change was accepted.
        const auto setSwitch = [&](bool on) {
            return sendJson("PUT", "/v1/fund/1/variables", manager,
                            Json{{"fundVariables", {{"memberProfileAccess", on}}}})
                .status;
        };
        QCOMPARE(setSwitch(switchOn), 200);
        qint64 memberId = 0;
        QByteArray token;
        // Without permissions in the row the seeded member is used, and its id is found by
        // membership number 2. The other rows create a member who leads nobody.
        if (permissions.isEmpty()) {
            token = signIn(kMemberMobile);
            const Json visible = send("GET", "/v1/fund/1/member/abstract", token).body["data"]["members"];
            for (const Json& m : visible)
                if (m["membershipNumber"] == 2)
                    memberId = m["id"].get<qint64>();
        } else {
            // Both variables exist already, so std::tie assigns the pair to them where a
            // structured binding would declare new ones.
            std::tie(memberId, token) = newMemberUser(Json::parse(permissions.toStdString()));
        }
        // Written out by hand because send() has no parameter for additional headers, and the
        // reply includes the access only when "Check-Profile-Access" asks for it.
        QNetworkRequest request(QUrl(QString::fromUtf8(base_ + "/v1/fund/1/member?filters=%7B%7D")));
        request.setRawHeader("Authorization", "Bearer " + token);
        request.setRawHeader("Check-Profile-Access", "t");
        QNetworkReply* reply = network_.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        const Json page = Json::parse(reply->readAll().toStdString(), nullptr, false);
        reply->deleteLater();
        QCOMPARE(page["data"]["extra"]["profileAccess"].get<std::string>(), std::string(edits ? "w" : "r"));

        // The names read here are sent back unchanged, so that an accepted save does not rename
        // the seeded member on whom other tests rely.
        const Json own = send("GET", "/v1/fund/1/member/" + QByteArray::number(memberId), token)
                             .body["data"]["member"]["profile"];
        Json profile{{"firstName", own["firstName"]}, {"lastName", own["lastName"]}};
        const int saved = sendJson("PUT", "/v1/fund/1/member/" + QByteArray::number(memberId) + "/profile",
                                   token, Json{{"member", {{"profile", profile}}}})
                              .status;
        // The save has to agree with the access announced in the list: "w" goes with 200 and "r"
        // with 403.
        QCOMPARE(saved, edits ? 200 : 403);
        // The setting belongs to the fund and outlasts the test, so it is switched off again for
        // the rows and tests that follow.
        QCOMPARE(setSwitch(false), 200);
    }

    // Opening a notification's details reads it: the fund's and the inbox's unread counts go down once.
    void notificationDetailsReadIt() {
        const QByteArray manager = signIn(kDemoMobile);
        const QByteArray member = signIn(kMemberMobile);
        // Reads the fund's count and the inbox's count together, so that one comparison covers
        // both.
        const auto unread = [&] {
            return std::make_pair(
                send("GET", "/v1/fund/1/notification/statistics", member)
                    .body["data"]["statistics"]["unreadCount"]
                    .get<int>(),
                send("GET", "/v1/recipient/notification/unread", member).body["data"]["count"].get<int>());
        };
        const Reply created =
            sendJson("POST", "/v1/fund/1/notification", manager,
                     Json{{"notification",
                           {{"title", "جزئیات"}, {"content", "متن"}, {"priority", "بالا"}, {"push", true}}}});
        QCOMPARE(created.status, 201);
        const QByteArray one = "/v1/fund/1/notification/" +
                               QByteArray::number(created.body["data"]["notification"]["id"].get<qint64>());
        // Taken after the notification was sent, so it already includes it and the first opening
        // must lower both numbers by one.
        const auto before = unread();
        QCOMPARE(send("GET", one, member).status, 200);
        QCOMPARE(unread(), std::make_pair(before.first - 1, before.second - 1));
        QCOMPARE(send("GET", one, member).status, 200);
        // Opening it a second time must not lower the counts again, since the notification has
        // been read already.
        QCOMPARE(unread(), std::make_pair(before.first - 1, before.second - 1));
        QCOMPARE(send("DELETE", one, manager).status, 200);
    }

    // A name search compares as the member picker does: the zero-width non-joiner, blanks and the Arabic
    // forms of kaf and yeh make no difference. The filter goes through the program's writer.
    void nameSearchAsThePicker_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // The stored first name contains the zero-width non-joiner. The rows vary what is typed
        // between its two parts and expect the same member to be found.
        QTest::newRow("with a blank") << QStringLiteral("علی اکبر") << true;
        QTest::newRow("with the non-joiner") << QStringLiteral("علی\u200Cاکبر") << true;
        QTest::newRow("joined") << QStringLiteral("علیاکبر") << true;
        QTest::newRow("Arabic yeh") << QStringLiteral("علي اكبر") << true;
        QTest::newRow("part") << QStringLiteral("اکبر") << true;
        // Shares its first part with the stored name, so a comparison that stopped after that part
        // would find the member by mistake.
        QTest::newRow("another name") << QStringLiteral("علی اصغر") << false;
    }
    void nameSearchAsThePicker() {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        const QByteArray token = signIn(kDemoMobile);
        Json body = memberBody(Json::object(), 0);
        // Replaces the profile of the standard body by one whose first name has the non-joiner in
        // it.
        body["member"]["profile"] = {{"firstName", "علی\u200Cاکبر"}, {"lastName", "پیروزی"}};
        const Reply saved = sendJson("POST", "/v1/fund/1/member", token, body);
        QCOMPARE(saved.status, 201);
        const qint64 id = saved.body["data"]["member"]["id"].get<qint64>();
        // The filter comes from the program's own functions, so the test also covers the form in
        // which the client sends it. The last name is typed without its final letter, because a
        // part of the name is enough.
        const pelvora::MemberFilter filter =
            pelvora::makeMemberFilter(false, {.profile = pelvora::MemberProfileFilter{
                                                  .firstName = typed, .lastName = QStringLiteral("پیروز")}});
        bool listed = false;
        // Searches the result for the new member's id. Other members that happen to match do not
        // disturb the outcome.
        for (const Json& row : allRows(token, "member", pelvora::toJson(filter), Json::object()))
            listed = listed || row["id"] == id;
        QCOMPARE(listed, found);
        QCOMPARE(send("DELETE", "/v1/fund/1/member/" + QByteArray::number(id), token).status, 200);
    }

    // What every collection of a fund decides alike: each row listed once over its pages; an unknown id, or
    // the id of a record of another fund, not found whatever the caller may do (the record is looked up
    // before any right); a write without the section's right refused, the record kept; a record the plain
    // member does not list refused, or for a notification not given to them, not there.
    void collectionChecks_data() {
        QTest::addColumn<CollectionCase>("c");
        QTest::newRow("members") << CollectionCase{"member", Json{{"membershipNumber", Json::object()}},
                                                   "عضو یافت نشد.", 403};
        QTest::newRow("deposits") << CollectionCase{"deposit", Json{{"paymentDate", Json::object()}},
                                                    "واریز یا برداشت یافت نشد.", 403};
        QTest::newRow("income and expense") << CollectionCase{"incomeexpense", Json{{"date", Json::object()}},
                                                              "درآمد یا هزینه یافت نشد.", 403};
        QTest::newRow("transfers") << CollectionCase{"transfer", Json{{"date", Json::object()}},
                                                     "انتقال یافت نشد.", 403};
        QTest::newRow("loans") << CollectionCase{"loan", Json{{"lendingDate", Json::object()}},
                                                 "وام یافت نشد.", 403};
        QTest::newRow("installments") << CollectionCase{
            "loan/installment", Json{{"unpaidDueDate", Json::object()}}, "قسط یافت نشد.", 403};
        QTest::newRow("loan turns") << CollectionCase{"loan/turn", Json{{"number", Json::object()}},
                                                      "نوبت وام یافت نشد.", 403};
        // A notification not given to the plain member is expected to look as if it did not exist,
        // hence 404 where the other collections answer 403.
        QTest::newRow("notifications")
            << CollectionCase{"notification", Json{{"id", Json::object()}}, "اطلاعیه یافت نشد.", 404};
    }
    void collectionChecks() {
        QFETCH(CollectionCase, c);
        const QByteArray manager = signIn(kDemoMobile);
        const QByteArray member = signIn(kMemberMobile);
        // The test needs a record that the plain member does not list. For notifications one is
        // made here with an empty list of recipients, while the other collections have such
        // records in the seeded data.
        if (c.path == "notification") // one that is given to nobody
            QCOMPARE(
                sendJson(
                    "POST", "/v1/fund/1/notification", manager,
                    Json{{"notification",
                          {{"title", "بی گیرنده"}, {"content", "متن"}, {"recipientIDs", Json::array()}}}})
                    .status,
                201);
        const Json all = allRows(manager, c.path, Json::object(), c.firstPage);
        const Json mine = allRows(member, c.path, Json::object(), c.firstPage);
        QVERIFY(all.is_array() && mine.is_array());
        std::set<qint64> ids, listed;
        // insert() reports false in `second` when the id is already in the set, so a row that
        // appears on two pages fails here.
        for (const Json& row : all)
            QVERIFY2(ids.insert(row["id"].get<qint64>()).second, row.dump().c_str());
        for (const Json& row : mine)
            listed.insert(row["id"].get<qint64>());
        // Picks the smallest id that the manager lists and the plain member does not. The checks
        // with `record` below depend on finding one.
        const auto unlisted =
            std::find_if(ids.begin(), ids.end(), [&](qint64 id) { return !listed.count(id); });
        QVERIFY(unlisted != ids.end());

        const QByteArray collection = "/v1/fund/1/" + c.path;
        const QByteArray record = collection + "/" + QByteArray::number(*unlisted);
        // The manager has just created this fund, and the token in the reply covers it. The 404
        // for a record of fund 1 asked for there can thus not be explained by missing rights.
        const Reply created = sendJson("POST", "/v1/fund", manager, Json{{"fund", {{"name", "صندوق دیگر"}}}});
        QCOMPARE(created.status, 201);
        const QByteArray elsewhere = "/v1/fund/" +
                                     QByteArray::number(created.body["data"]["fund"]["id"].get<qint64>()) +
                                     "/" + c.path + "/" + QByteArray::number(*unlisted);
        for (const QByteArray method : {"GET", "PUT", "DELETE"}) {
            // Three callers for each method: the manager and the plain member with an unknown id,
            // and the creator of the other fund with an id from elsewhere.
            for (const auto& [path, token] :
                 {std::pair{collection + "/999999", manager}, std::pair{collection + "/999999", member},
                  std::pair{elsewhere, created.jwt}}) {
                const Reply reply = send(method, path, token, "{}");
                QCOMPARE(reply.status, 404);
                // The message must name the kind of record, and the same text is expected for the
                // three cases, so a refusal does not reveal that the id exists in another fund.
                QCOMPARE(reply.body["message"], Json(c.notFound));
            }
        }

        QCOMPARE(send("POST", collection, member, "{}").status, 403);
        QCOMPARE(send("PUT", record, member, "{}").status, 403);
        QCOMPARE(send("DELETE", record, member).status, 403);
        QCOMPARE(send("GET", record, member).status, c.unlistedStatus);
        // Comes last on purpose: the record can still be read by the manager after the refused
        // edit and the refused delete.
        QCOMPARE(send("GET", record, manager).status, 200);
    }
};

// The class has Q_OBJECT and is defined in a source file, so its generated .moc file is included
// at the end, after the class definition.
PELVORA_TEST(TestDevServer)
#include "tst_devserver.moc"
