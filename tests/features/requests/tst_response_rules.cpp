// The answering dialogs' rules: the enable rule of "ویرایش", the responses sent, the rows changed in place,
// the invitation's row and the delete and cancel texts.
#include "core/l10n/validators.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/respond/response_rules.h"
#include "model/requests/request_words.h"

#include <QtTest>

using namespace pelvora;

namespace {

// Builds a deposit row that already names a responder, id 5 with a fixed name, whatever the
// status. A test can therefore tell whether a rule overwrote the responder or left it alone.
// respondedAt is not set here, so a time found there later came from the rule under test.
FundRequestItem answered(const QString& status, std::optional<QString> response) {
    FundRequestItem row;
    row.id = 4;
    row.type = requesttype::deposit;
    row.status = status;
    row.response = std::move(response);
    row.respondedBy = 5;
    row.responder = UserName{QStringLiteral("مینا"), QStringLiteral("صدری")};
    return row;
}

} // namespace

class TestResponseRules : public QObject {
    Q_OBJECT
private slots:
    void editEnabled_data() {
        QTest::addColumn<QString>("rowStatus");
        QTest::addColumn<QString>("rowResponse"); // "-" for none
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        const QString ok = requeststatus::approved;
        const QString no = requeststatus::rejected;
        QTest::newRow("nothing changed") << ok << "-" << ok << "" << false;
        QTest::newRow("status changed") << ok << "-" << no << "" << true;
        // The typed text does not count while approved is chosen, because an approval is sent
        // without a response. The row would stay as it is, so the button stays off.
        QTest::newRow("back to approved, text left") << ok << "-" << ok << "متن" << false;
        // The text is compared without its outer spaces, so " کم است " equals the stored "کم است"
        // and there is nothing to send.
        QTest::newRow("rejected, same text") << no << "کم است" << no << " کم است " << false;
        QTest::newRow("rejected, new text") << no << "کم است" << no << "کافی نیست" << true;
        // Two spaces count as no text. The row has a stored explanation, so clearing it is a
        // change even though the status stays rejected.
        QTest::newRow("rejected, text cleared") << no << "کم است" << no << "  " << true;
        QTest::newRow("rejected to approved") << no << "کم است" << ok << "کم است" << true;
    }
    void editEnabled() {
        QFETCH(QString, rowStatus);
        QFETCH(QString, rowResponse);
        QFETCH(QString, chosen);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        // The "-" of the data table becomes an absent response here, which keeps "no response"
        // distinct from an empty text.
        const FundRequestItem row =
            answered(rowStatus, rowResponse == "-" ? std::nullopt : std::optional<QString>(rowResponse));
        QCOMPARE(responseEditEnabled(row, chosen, text), enabled);
    }

    void responsesSentAndRowsChanged() {
        // A rejection with an empty explanation sends no response and leaves the row's response empty.
        QCOMPARE(responseTextOf(QStringLiteral("   ")), std::nullopt);
        // The row starts with responder 5, so the 8 and the reader's own name checked below show
        // that a rejection replaces both.
        FundRequestItem row = answered(requeststatus::pending, std::nullopt);
        const JalaliDate at(1403, 2, 2, ClockTime{10, 0, 0});
        applyRejection(row, responseTextOf(QString()), 8, at);
        QCOMPARE(row.status, requeststatus::rejected);
        QCOMPARE(row.response, std::nullopt);
        QCOMPARE(row.respondedBy, std::optional<qint64>(8));
        QCOMPARE(row.responder, requestYouName());
        QCOMPARE(row.respondedAt, std::optional(at));
        // Approved is sent without a response, whatever the text field held.
        QCOMPARE(editedResponseOf(requeststatus::approved, QStringLiteral("متن")), std::nullopt);
        QCOMPARE(editedResponseOf(requeststatus::rejected, QStringLiteral(" متن ")),
                 std::optional<QString>(QStringLiteral("متن")));
        // Unlike applyRejection, an edit takes no responder id. It changes the status, the
        // response and the time, and must leave responder 5 and the name as they were.
        FundRequestItem edited = answered(requeststatus::approved, std::nullopt);
        applyResponseEdit(edited, requeststatus::rejected, QStringLiteral("متن"), at);
        QCOMPARE(edited.responder->firstName, QStringLiteral("مینا")); // the responder stays
        QCOMPARE(edited.respondedBy, std::optional<qint64>(5));
        QCOMPARE(edited.respondedAt, std::optional(at));
    }

    void invitation() {
        // Both conditions are needed: an empty number fails even with the flag set, and a filled
        // one fails without it. The short "0912" passes, so the full number is checked elsewhere,
        // by validateMobile below.
        QVERIFY(!invitationEnabled(QString(), true));
        QVERIFY(!invitationEnabled(QStringLiteral("0912"), false));
        QVERIFY(invitationEnabled(QStringLiteral("0912"), true));
        // The leading 0 gives way to the country code 98, so eleven typed digits become a
        // twelve-digit number.
        QCOMPARE(fieldMobileNumber(QStringLiteral("09121234567")), 989121234567);
        // Ten digits, one short of a full mobile number, must give the error text.
        QCOMPARE(validateMobile(QStringLiteral("0912123456")),
                 std::optional<QString>(QStringLiteral("تلفن همراه نامعتبر است.")));
        FundRequest reply;
        reply.id = 40;
        reply.type = requesttype::join;
        reply.status = requeststatus::pending;
        reply.createdBy = 5;
        // A createdFor of 0 means that no user is attached yet. invitationRow then fills
        // createdForUser with id 0 and the invited number, which gives the list something to show.
        reply.createdFor = 0;
        const FundRequestItem row = invitationRow(reply, 989121234567);
        QVERIFY(isInvitation(row));
        QCOMPARE(row.createdForUser->id, 0);
        QCOMPARE(row.createdForUser->mobile, 989121234567);
        QCOMPARE(row.creator, requestYouName());
    }

    void removalTexts() {
        FundRequestItem invitation;
        invitation.type = requesttype::join;
        invitation.status = requeststatus::pending;
        invitation.createdBy = 5;
        invitation.createdFor = 0;
        // Without createdForUser no number is known, so the message opens with general words for
        // the invited user. Once a user with a mobile is set below, it opens with that number in
        // its local form, 0 in place of 98.
        ListActionDialogSetup setup = requestRemovalDialog(invitation, false);
        QCOMPARE(setup.type, DialogType::warning);
        QVERIFY(setup.message.startsWith(QStringLiteral("کاربر مورد نظر هنوز به دعوت شما")));
        User user;
        user.mobile = 989121234567;
        invitation.createdForUser = user;
        QVERIFY(requestRemovalDialog(invitation, false).message.startsWith(QStringLiteral("09121234567 ")));
        // The same function serves deposits: an approved one, asked about with true, gets the
        // danger dialog titled as a deletion, while a pending one asked about with false gets a
        // message that opens with the fund's manager.
        setup = requestRemovalDialog(answered(requeststatus::approved, std::nullopt), true);
        QCOMPARE(setup.type, DialogType::danger);
        QCOMPARE(setup.title, QStringLiteral("حذف درخواست"));
        QVERIFY(requestRemovalDialog(answered(requeststatus::pending, std::nullopt), false)
                    .message.startsWith(QStringLiteral("مدیر صندوق")));
    }
};

PELVORA_TEST(TestResponseRules)
#include "tst_response_rules.moc"
