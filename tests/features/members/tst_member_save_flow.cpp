// saveMemberForm over the real member and request APIs on the scripted loopback server: which one request
// each form state sends (the JSON on the wire), the confirmations asked, and the 428 and 412 answers.
#include "api/members/member_api.h"
#include "api/requests/request_api.h"
#include "features/members/form/member_save_flow.h"
#include "features/members/member_texts.h"
#include "model/requests/request_words.h"
#include "support/harness/api_test_fixture.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The ids in these paths match the fixtures below: fund 12 in makeMember, member 5 in existing()
// and request 70 in approving(). Change an id in one place only and the scripted reply no longer
// fits the request sent.
const QByteArray memberPath = "/v1/fund/12/member/5";
const QByteArray createPath = "/v1/fund/12/member";
const QByteArray approvePath = "/v1/fund/12/request/join/70";
// userMobile is the number the fixtures start from and otherMobile the one a row changes to. Both
// appear again as plain text in the body column of decisions_data(), so the digits must stay in
// step.
constexpr qint64 userMobile = 989121111111;
constexpr qint64 otherMobile = 989122222222;

// A form host that answers the confirmations as scripted and records what the flow asked.
class ScriptedHost : public MemberSaveHost {
public:
    // state() returns a copy of this, so a change made here is seen at the next state() call, not
    // in a copy taken before.
    MemberSaveState current;
    // The three answers default to yes; a test sets only those its rows need to vary.
    bool confirmLink = true;
    bool confirmMove = true;
    bool confirmWithout = true;
    // Titles in the order asked. Comparing the whole list also catches a question asked twice or
    // one not expected.
    QStringList asked;
    std::optional<QString> mobileError;
    bool focused = false;
    bool cleared = false;
    bool shown = true;

    bool isShown() const override { return shown; }
    MemberSaveState state() const override { return current; }
    // The title is taken from the question, because the flow brings several questions through this
    // one call: cancel the invitation, invite again, or cut the user.
    QCoro::Task<bool> confirmMobileChange(MemberLinkQuestion question) override {
        asked.append(question.title);
        co_return confirmLink;
    }
    // The exception and the user id are ignored here; errors() checks the id in the body of the
    // second request instead.
    QCoro::Task<bool> confirmMoveUser(ApiException, std::optional<qint64>) override {
        asked.append(member_texts::moveUserTitle);
        co_return confirmMove;
    }
    QCoro::Task<bool> confirmSaveWithoutMobile(QString) override {
        asked.append(member_texts::withoutMobileTitle);
        co_return confirmWithout;
    }
    // Emptying the number in current as well as raising the flag makes the host behave like a real
    // form: a later state() has no number.
    void clearMobile() override {
        cleared = true;
        current.built.mobile.reset();
    }
    // Keeps the last message only, so a call with nullopt wipes an earlier error, while focused
    // stays true once set.
    void setMobileError(std::optional<QString> message, bool focus) override {
        mobileError = message;
        focused = focused || focus;
    }
};

// The base is constructed first, so client, cache and prefs exist by the time these member
// initialisers use them.
struct SaveFixture : ApiFixture {
    std::shared_ptr<MemberApi> members = std::make_shared<MemberApi>(client, cache, prefs);
    std::shared_ptr<RequestApi> requests = std::make_shared<RequestApi>(client, prefs);
    std::shared_ptr<ScriptedHost> host = std::make_shared<ScriptedHost>();

    // The use cases are built afresh but share the fixture's API objects, which lets a test read
    // from members what a save left behind.
    MemberSaveCalls calls() const {
        return {SaveMemberUseCase(members), UpdateMemberProfileUseCase(members),
                ApproveJoinRequestUseCase(requests)};
    }
    // Runs the coroutine to its end. A failure the flow does not handle comes out of here as an
    // exception, which errors() catches.
    MemberSaveOutcome save() { return runTask(saveMemberForm(host, calls(), true)); }
    // The bodies sent, as JSON, in order.
    QList<Json> sent() const {
        QList<Json> out;
        // Parsing with exceptions off turns an empty or malformed body into a discarded value
        // instead of throwing, so the positions still match those of paths().
        for (const RecordedRequest& r : server.requests())
            out.append(Json::parse(r.body.toStdString(), nullptr, false));
        return out;
    }
    // Method and path joined by a space, as in "PUT /v1/fund/12/member/5", the form decisions()
    // builds for its expected paths.
    QList<QByteArray> paths() const {
        QList<QByteArray> out;
        for (const RecordedRequest& r : server.requests())
            out.append(r.method + " " + r.path);
        return out;
    }
};

User user(qint64 id, qint64 mobile) {
    User u;
    u.id = id;
    u.mobile = mobile;
    return u;
}

// existing() uses this for both the loaded profile and the form's, so the two start with the same
// names and a row's own change stands out.
MemberProfile profile() {
    MemberProfile p;
    p.memberID = 5;
    p.firstName = QStringLiteral("مینا");
    p.lastName = QStringLiteral("رضایی");
    p.personal.fatherName = QStringLiteral("حسن");
    return p;
}

// The loaded member 5 (number 9), and the form built from it unchanged.
MemberSaveState existing(const QString& link) {
    MemberDetails d;
    // Assigns only the Member part of the details; the profile, user and join request are filled
    // in separately below.
    static_cast<Member&>(d) = makeMember({.id = 5,
                                          .fundID = 12,
                                          .joinRequestID = 0,
                                          .membershipNumber = 9,
                                          .membershipDate = JalaliDate(1402, 1, 1)});
    d.profile = profile();
    if (link == "linked") {
        d.userID = 40;
        d.user = user(40, userMobile);
    } else if (link == "pending" || link == "declined") {
        d.joinRequest = MemberJoinRequest{
            link == "pending" ? requeststatus::pending : requeststatus::rejected, user(0, userMobile)};
        d.joinRequestID = 71;
    }
    MemberSaveState s;
    s.details = d;
    // The form's member is the loaded one with its links removed. The "leader only" row still
    // expects userID=40 in the body, so that id has to come from details, not from the form.
    s.built.member = static_cast<const Member&>(d);
    s.built.member.userID.reset();
    s.built.member.joinRequestID = 0;
    s.built.profile = profile();
    s.built.profile.avatarURL = QString();
    // A declined invitation leaves the field empty although details still holds its number. That
    // is why "nothing" sends no request for it, while typing the same number again counts as a
    // change.
    if (link == "linked" || link == "pending")
        s.built.mobile = userMobile;
    return s;
}

// A new member has no details and id 0. Its number 57 is what nextNumberAfterCreate() builds on.
MemberSaveState created() {
    MemberSaveState s;
    s.built.member = makeMember({.id = 0,
                                 .fundID = 12,
                                 .joinRequestID = 0,
                                 .membershipNumber = 57,
                                 .membershipDate = JalaliDate(1403, 2, 3)});
    s.built.profile = profile();
    s.built.profile.memberID = 0;
    s.built.mobile = userMobile;
    return s;
}

// Starts as a new member but with the number field empty: here the number belongs to user 44 on
// the join request, whose id 70 is the one in approvePath.
MemberSaveState approving() {
    MemberSaveState s = created();
    s.built.mobile.reset();
    FundRequestItem request;
    request.id = 70;
    request.createdForUser = user(44, userMobile);
    s.joinRequest = request;
    return s;
}

const QByteArray okMember = R"({"data":{"member":{"id":5}}})";
const QByteArray okCreate = R"({"data":{"member":{"id":88,"userID":44}}})";
// Holds no request id, so the 70 that decisions() expects in the result cannot come from this
// reply.
const QByteArray okApproval =
    R"({"data":{"request":{"respondedAt":"2024-05-01T10:00:00Z","respondedBy":1}}})";

} // namespace

// Both tables run one save per row on a new SaveFixture, so recorded requests, questions and host
// flags do not carry over between rows.
class TestMemberSaveFlow : public QObject {
    Q_OBJECT

private slots:
    // The request each state sends and what it carries.
    void decisions_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("asked");   // the dialog title, or ""
        QTest::addColumn<QString>("request"); // "none", "PUT profile", "PUT member", "POST", "approve"
        // Checks are split at ";" and then at "=". "none" accepts a key that is missing or null,
        // "mobile=null" needs the key present with null, and "status" stands without a value.
        QTest::addColumn<QString>("body");    // keys checked: "profile=null", "mobile=…", "userID=…", ...
        // A picked picture alone sends nothing through this flow and ends as leave, the same as an
        // unchanged form.
        QTest::newRow("picture only") << "none"
                                      << "picture" << true << ""
                                      << "none"
                                      << "";
        QTest::newRow("father name only") << "none"
                                          << "fatherName" << true << ""
                                          << "PUT profile"
                                          << "fatherName=ناصر";
        // What did not change, the profile and the number, goes as null, but the user link is
        // repeated.
        QTest::newRow("leader only") << "linked"
                                     << "leader" << true << ""
                                     << "PUT member"
                                     << "profile=null;mobile=null;userID=40;leaderID=3";
        // With the number untouched joinRequestID goes as 0. In the next row a new number is sent
        // and joinRequestID must be missing or null, so the two forms are not interchangeable.
        QTest::newRow("pending, same number, number changed") << "pending"
                                                              << "number" << true << ""
                                                              << "PUT member"
                                                              << "joinRequestID=0;mobile=null;userID=none";
        QTest::newRow("pending, number changed, confirmed")
            << "pending"
            << "mobile" << true << member_texts::cancelInvitationTitle << "PUT member"
            << "joinRequestID=none;mobile=989122222222";
        QTest::newRow("pending, number changed, declined")
            << "pending"
            << "mobile" << false << member_texts::cancelInvitationTitle << "none"
            << "";
        QTest::newRow("declined, field empty") << "declined"
                                               << "nothing" << true << ""
                                               << "none"
                                               << "";
        // Only the number of the declined invitation brings up the invite-again question; the row
        // after this uses another number and expects no question.
        QTest::newRow("declined, same number again")
            << "declined"
            << "sameMobile" << true << member_texts::inviteAgainTitle << "PUT member"
            << "joinRequestID=none;mobile=989121111111";
        QTest::newRow("declined, another number") << "declined"
                                                  << "mobile" << true << ""
                                                  << "PUT member"
                                                  << "joinRequestID=none;mobile=989122222222";
        // Cutting the link means sending neither a user nor a number; the refused version below
        // sends nothing and leaves the form open.
        QTest::newRow("linked, mobile emptied, confirmed")
            << "linked"
            << "noMobile" << true << member_texts::cutUserTitle << "PUT member"
            << "userID=none;mobile=null;profile=null";
        QTest::newRow("linked, mobile emptied, declined")
            << "linked"
            << "noMobile" << false << member_texts::cutUserTitle << "none"
            << "";
        QTest::newRow("new member") << "new"
                                    << "nothing" << true << ""
                                    << "POST"
                                    << "mobile=989121111111;id=0";
        QTest::newRow("approval") << "approval"
                                  << "nothing" << true << ""
                                  << "approve"
                                  << "id=0;status";
    }
    void decisions() {
        QFETCH(QString, link);
        QFETCH(QString, change);
        QFETCH(bool, confirm);
        QFETCH(QString, asked);
        QFETCH(QString, request);
        QFETCH(QString, body);
        SaveFixture f;
        // All four endpoints answer with success whatever the row expects, so a wrongly chosen
        // request is recorded and fails on its path, not on a missing reply.
        f.server.reply("PUT", memberPath, ScriptedReply::json(200, okMember));
        f.server.reply("PUT", memberPath + "/profile", ScriptedReply::json(200, "{}"));
        f.server.reply("POST", createPath, ScriptedReply::json(201, okCreate));
        f.server.reply("PUT", approvePath, ScriptedReply::json(200, okApproval));
        // "new" and "approval" choose their own builder; other values are passed on to existing().
        MemberSaveState state = link == "new" ? created() : link == "approval" ? approving() : existing(link);
        // "nothing" matches no branch and leaves the state as built.
        if (change == "picture")
            state.built.profile.pickedAvatar = QByteArray("jpeg");
        else if (change == "fatherName")
            state.built.profile.personal.fatherName = QStringLiteral("ناصر");
        else if (change == "leader")
            state.built.member.leaderID = 3;
        else if (change == "number")
            state.built.member.membershipNumber = 10;
        else if (change == "mobile")
            state.built.mobile = otherMobile;
        else if (change == "sameMobile")
            state.built.mobile = userMobile;
        else if (change == "noMobile")
            state.built.mobile.reset();
        f.host->current = state;
        // Only the link question follows the row. The move and without-number questions belong to
        // the 428 and 412 answers, which this test does not script.
        f.host->confirmLink = confirm;

        const MemberSaveOutcome outcome = f.save();
        QCOMPARE(f.host->asked.join(','), asked);
        const QList<QByteArray> paths = f.paths();
        if (request == "none") {
            QVERIFY(paths.isEmpty());
            // With no request sent, leave means there was nothing to save, while stay means the
            // user refused a confirmation.
            QCOMPARE(outcome.kind, change == "picture" || change == "nothing"
                                       ? MemberSaveOutcome::Kind::leave
                                       : MemberSaveOutcome::Kind::stay);
            return;
        }
        QCOMPARE(paths.size(), 1);
        // A request name not listed here yields an empty path, so a mistyped row fails at the
        // comparison below.
        const QMap<QString, QByteArray> expectedPath{{"PUT profile", "PUT " + memberPath + "/profile"},
                                                     {"PUT member", "PUT " + memberPath},
                                                     {"POST", "POST " + createPath},
                                                     {"approve", "PUT " + approvePath}};
        QCOMPARE(paths.first(), expectedPath.value(request));
        QCOMPARE(outcome.kind, MemberSaveOutcome::Kind::close);
        const Json sent = f.sent().first();
        // These are const Json values, where [] requires the key to exist. Hence the "none" check
        // asks contains() first, and the keys read directly must be in the body even when null.
        const Json& member = sent["member"];
        for (const QString& check : body.split(';', Qt::SkipEmptyParts)) {
            // "userID=none" gives userID and none; "status" gives an empty value. Numbers are
            // compared as dumped JSON text, so a mobile sent as a quoted string would not match.
            const QString key = check.section('=', 0, 0);
            const QString value = check.section('=', 1);
            if (key == "profile")
                QVERIFY2(member["profile"].is_null(), qPrintable(check));
            else if (key == "mobile")
                QCOMPARE(QString::fromStdString(sent["request"]["createdForUser"]["mobile"].dump()), value);
            else if (key == "fatherName")
                QCOMPARE(QString::fromStdString(member["profile"]["fatherName"].get<std::string>()), value);
            else if (key == "status")
                QCOMPARE(QString::fromStdString(sent["request"]["status"].get<std::string>()),
                         requeststatus::approved);
            else if (value == "none")
                QVERIFY2(!member.contains(key.toStdString()) || member[key.toStdString()].is_null(),
                         qPrintable(check));
            else
                QCOMPARE(QString::fromStdString(member[key.toStdString()].dump()), value);
        }
        // The result tells the list what happened to the invitation.
        if (request == "approve") {
            // std::get throws when the result holds the other type, so this also checks that an
            // approval returns a FundRequest.
            QCOMPARE(std::get<FundRequest>(*outcome.result).id, 70);
        } else {
            const auto& result = std::get<MemberJoinRequest>(*outcome.result);
            // "mobile=9" matches a real number such as mobile=989122222222 but not mobile=null.
            // The result should name an invited user only when a number was sent.
            const bool sentMobile = body.contains("mobile=9");
            QCOMPARE(result.createdForUser.has_value(), sentMobile);
        }
    }

    // The 428 and 412 answers, and other failures.
    void errors_data() {
        QTest::addColumn<QString>("path"); // "new", "approval", "existing"
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("requests"); // sent in all
        QTest::addColumn<bool>("thrown");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("fieldError");
        // Written with the zero-width non-joiner U+200C between the two parts of the verb; the
        // next string drops it and uses Arabic letter forms. Both rows expect the same outcome, so
        // the match must not depend on these spellings.
        const QString unregistered = QStringLiteral("کاربری با این شماره موبایل ثبت\u200Cنام نکرده است.");
        const QString noJoiner = QStringLiteral("کاربری با این شماره موبايل ثبتنام نكرده است.");
        QTest::newRow("428 confirmed") << "new" << 428 << "متصل است." << true << 2 << false << true << false;
        // Columns after the message: answer, requests sent, thrown, closed, field error. A refused
        // 428 leaves no error on the field, whereas a refused 412 phrase does.
        QTest::newRow("428 declined") << "new" << 428 << "متصل است." << false << 1 << false << false << false;
        QTest::newRow("428 on approval, confirmed")
            << "approval" << 428 << "متصل است." << true << 2 << false << true << false;
        QTest::newRow("412 phrase, confirmed")
            << "new" << 412 << unregistered << true << 2 << false << true << false;
        QTest::newRow("412 phrase without joiner, Arabic yeh, confirmed")
            << "new" << 412 << noJoiner << true << 2 << false << true << false;
        QTest::newRow("412 phrase, declined")
            << "new" << 412 << unregistered << false << 1 << false << false << true;
        // A 412 with another text is not offered for confirmation: the field gets the error and
        // the exception still reaches the caller. The 422 row is thrown too, but leaves the field
        // alone.
        QTest::newRow("412 other message")
            << "new" << 412 << "شماره نامعتبر" << true << 1 << true << false << true;
        QTest::newRow("412 other message, existing")
            << "existing" << 412 << "شماره نامعتبر" << true << 1 << true << false << true;
        QTest::newRow("422") << "new" << 422 << "خطا" << true << 1 << true << false << false;
    }
    void errors() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, confirm);
        QFETCH(int, requests);
        QFETCH(bool, thrown);
        QFETCH(bool, closed);
        QFETCH(bool, fieldError);
        SaveFixture f;
        // The message is pasted in without escaping, so a new row must not use quotes or
        // backslashes in it. User 44 is in the body for all statuses, though only the 428 rows
        // look for it.
        const QByteArray error =
            "{\"message\":\"" + message.toUtf8() + "\",\"data\":{\"member\":{\"userID\":44}}}";
        const QByteArray method = path == "new" ? "POST" : "PUT";
        const QByteArray url = path == "new" ? createPath : path == "approval" ? approvePath : memberPath;
        const QByteArray ok = path == "approval" ? okApproval : path == "new" ? okCreate : okMember;
        // The first attempt gets the error and a second one gets the success, so a confirmed retry
        // can close the form.
        f.server.script(method, url, {ScriptedReply::json(status, error), ScriptedReply::json(200, ok)});
        MemberSaveState state = path == "new"        ? created()
                                : path == "approval" ? approving()
                                                     : existing("none");
        // The unchanged form would have nothing to save; the new number makes it send the PUT that
        // receives the 412.
        if (path == "existing")
            state.built.mobile = otherMobile;
        f.host->current = state;
        // Both questions get the row's answer, since the status and message decide which one is
        // asked.
        f.host->confirmMove = confirm;
        f.host->confirmWithout = confirm;

        // Stays empty when save() throws, which is why the closed check below tests it before
        // reading kind.
        std::optional<MemberSaveOutcome> outcome;
        bool threw = false;
        try {
            outcome = f.save();
        } catch (const ApiException& e) {
            threw = true;
            QCOMPARE(e.statusCode, status);
        }
        QCOMPARE(threw, thrown);
        QCOMPARE(static_cast<int>(f.server.requests().size()), requests);
        QCOMPARE(outcome && outcome->kind == MemberSaveOutcome::Kind::close, closed);
        QCOMPARE(f.host->mobileError.has_value(), fieldError);
        // Rows with a single request end here. Below this point no row expects an exception, so
        // outcome holds a value.
        if (requests < 2)
            return;
        const QList<Json> bodies = f.sent();
        const Json& second = bodies.at(1);
        if (status == 428) {
            // Moved: the second attempt names the user the 428 gave and sends no number.
            QCOMPARE(second["member"]["userID"].get<qint64>(), 44);
            if (path == "new") {
                QVERIFY(second["request"]["createdForUser"]["mobile"].is_null());
                // The member was tied to an existing user and no number was sent, so the result
                // carries no invited user.
                QVERIFY(!std::get<MemberJoinRequest>(*outcome->result).createdForUser);
            } else {
                // The retry must go to the approval path again and not turn into a plain create.
                QCOMPARE(f.paths().at(1), "PUT " + approvePath);
                QVERIFY(std::holds_alternative<FundRequest>(*outcome->result));
            }
        } else {
            // The flow has to empty the form's own field, not just leave the number out of the
            // second body.
            QVERIFY(f.host->cleared);
            QVERIFY(second["request"]["createdForUser"]["mobile"].is_null());
            // Exactly one question is expected, so the move-user dialog must not appear for a 412.
            QCOMPARE(f.host->asked, QStringList{member_texts::withoutMobileTitle});
        }
    }

    // A create stores the next default number; an update does not.
    void nextNumberAfterCreate() {
        SaveFixture f;
        f.server.reply("POST", createPath, ScriptedReply::json(201, okCreate));
        f.host->current = created();
        f.save();
        // created() uses number 57, so the stored default is 57 + 1 = 58. It is read through the
        // same MemberApi that made the save.
        QCOMPARE(f.members->readNextMembershipNumber(FundId(12)), 58);
    }

    // The form closed while a confirmation was open: nothing is sent.
    void closedWhileAsking() {
        SaveFixture f;
        f.host->current = existing("linked");
        f.host->current.built.mobile.reset();
        // The host counts as closed from the start, while confirmLink keeps its default yes. The
        // answer would allow the save, so only the isShown() check can hold the request back.
        f.host->shown = false;
        const MemberSaveOutcome outcome = f.save();
        QCOMPARE(outcome.kind, MemberSaveOutcome::Kind::stay);
        QVERIFY(f.server.requests().empty());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
PELVORA_TEST(TestMemberSaveFlow)
#include "tst_member_save_flow.moc"
