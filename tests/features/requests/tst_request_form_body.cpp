// The request forms' pure half: what each form sends for what its fields hold, per type and mode, what an
// edit form starts with, and the row a new request becomes.
#include "core/l10n/money.h"
#include "features/requests/forms/request_form_body.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/request_texts.h"
#include "model/requests/request_words.h"

#include <QtTest>

#include <limits>

using namespace pelvora;

namespace {

namespace rtx = request_texts;

// The membership number is the id plus 100, so member 2 carries 102 and a mix-up of the two
// numbers shows in the comparisons below.
MemberBrief requestMember(qint64 id, const QString& first) {
    return makeMemberBrief(id, PersonName{first, QStringLiteral("کریمی")}, {id + 100, std::nullopt});
}

// The comparison is on compact text, so the order of the keys counts as well as their values, and
// an extra key fails the row.
QString wire(const Json& json) {
    return QString::fromStdString(json.dump());
}

// The tracking code and the description have spaces around them, which the expected JSON no longer
// has. The amount is formatted text, so the builders must parse it back to 1000000. Months,
// emergency and loan keep their defaults until a test sets them.
RequestFormValues filled() {
    RequestFormValues v;
    v.members = {requestMember(1, QStringLiteral("علی")), requestMember(2, QStringLiteral("سارا"))};
    v.amount = formatMoney(Currency::rial, 1000000);
    v.paymentDate = QStringLiteral("1403/02/10");
    v.trackingCode = QStringLiteral("  TR-9 ");
    v.description = QStringLiteral(" بابت اردیبهشت ");
    return v;
}

} // namespace

class TestRequestFormBody : public QObject {
    Q_OBJECT
private slots:
    void contentPerType_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("months");
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<QString>("json");
        QTest::newRow("deposit without months")
            << "deposit" << false << false
            << R"({"a":1000000,"p":"2024-04-29T08:30:00Z","t":"TR-9","d":"بابت اردیبهشت"})";
        // The same filled form now gives a negative amount, and the payment date and tracking code
        // are dropped although their fields hold text. The amount is per member: two members do
        // not make it −2000000.
        QTest::newRow("withdrawal for two members")
            << "withdrawal" << true << false << R"({"a":-1000000,"d":"بابت اردیبهشت"})";
        // The emergency flag becomes the word under "y". The date and tracking code of the filled
        // form have no place in a loan request.
        QTest::newRow("loan, emergency")
            << "loan" << false << true << R"({"y":"اضطراری","a":1000000,"d":"بابت اردیبهشت"})";
        QTest::newRow("loan, ordinary")
            << "loan" << false << false << R"({"y":"عادی","a":1000000,"d":"بابت اردیبهشت"})";
    }
    void contentPerType() {
        QFETCH(QString, kind);
        QFETCH(bool, months);
        QFETCH(bool, emergency);
        QFETCH(QString, json);
        RequestFormValues v = filled();
        if (months)
            v.months = {JalaliDate(1403, 1, 1), JalaliDate(1403, 2, 1)};
        v.emergency = emergency;
        // Kinds other than "loan" share the deposit builder; its second argument turns the content
        // into a withdrawal.
        Json sent = kind == QLatin1String("loan")
                        ? toJson(buildLoanRequestContent(v))
                        : toJson(buildDepositRequestContent(v, kind == "withdrawal"));
        // The payment date's wire form depends on the date writer: compare it apart.
        if (sent.contains("p"))
            sent["p"] = "2024-04-29T08:30:00Z";
        // The value is replaced only where the key exists, so a deposit that lost its date or a
        // withdrawal that gained one still fails here.
        QCOMPARE(wire(sent), json);
    }

    void depositKeepsMembersAndMonths() {
        RequestFormValues v = filled();
        v.months = {JalaliDate(1403, 1, 1), JalaliDate(1403, 2, 1)};
        const DepositRequestContent deposit = buildDepositRequestContent(v, false);
        QCOMPARE(deposit.members.size(), 2);
        QCOMPARE(deposit.members[1],
                 (RequestMemberRef{2, 102, QStringLiteral("سارا"), QStringLiteral("کریمی")}));
        QVERIFY(deposit.months);
        // The field holds a day without a time; the builder sets the time to noon.
        QCOMPARE(deposit.paymentDate->time(), std::optional(ClockTime{12, 0, 0}));
        // A withdrawal of 1,000,000 for two: −1,000,000 sent, 2,000,000 in "مبلغ کل", 1,000,000 again in
        // edit.
        const DepositRequestContent withdrawal = buildDepositRequestContent(v, true);
        QCOMPARE(withdrawal.amount, -1000000);
        // All three have a value in the form, so their absence comes from the withdrawal flag and
        // not from empty fields.
        QVERIFY(!withdrawal.paymentDate && !withdrawal.months && !withdrawal.trackingCode);
        QCOMPARE(requestTotalText(Currency::rial, v.amount, 2), formatMoney(Currency::rial, 2000000));
        // An empty amount gives an empty total, not a zero one.
        QCOMPARE(requestTotalText(Currency::rial, QString(), 2), QString());
        const RequestFormValues back = depositRequestFormValues(withdrawal, Currency::rial);
        // The edit form shows the size without the minus sign; building a withdrawal from it puts
        // the sign back.
        QCOMPARE(back.amount, formatMoney(Currency::rial, 1000000));
        QCOMPARE(back.members.size(), 2);
        QCOMPARE(back.members[0].membershipNumber, 101);
        QVERIFY(back.paymentDate.isEmpty());
    }

    // A requested amount at the ends of the range shows by its size; the total of several members only when
    // it fits (typed: the largest amount the field holds, times a count).
    void amountsAtTheEnds_data() {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("members");
        QTest::addColumn<QString>("total");
        // The size of the smallest value ends in 808, one more than qint64 can hold as a positive
        // number, so plain negation would overflow before formatting.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸ ریال") << 2 << QString();
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۷ ریال") << 2 << QString();
        QTest::newRow("zero") << qint64(0) << QStringLiteral("۰ ریال") << 3 << QStringLiteral("۰ ریال");
        // 99,999,999,999,999,999 times 100 is 9,999,999,999,999,999,900, above the qint64 limit of
        // about 9.22 × 10^18, so the total stays empty.
        QTest::newRow("typed total past the range")
            << qint64(-99'999'999'999'999'999) << QStringLiteral("۹۹٬۹۹۹٬۹۹۹٬۹۹۹٬۹۹۹٬۹۹۹ ریال") << 100
            << QString();
    }
    void amountsAtTheEnds() {
        QFETCH(qint64, amount);
        QFETCH(QString, shown);
        QFETCH(int, members);
        QFETCH(QString, total);
        DepositRequestContent content;
        content.amount = amount;
        // The text made here is the input of the total below, so the total is worked out from what
        // the field shows and not from the stored number.
        const RequestFormValues values = depositRequestFormValues(content, Currency::rial);
        QCOMPARE(values.amount, shown);
        QCOMPARE(requestTotalText(Currency::rial, values.amount, members), total);
    }

    void unreadableAmountCountsAsZero() {
        RequestFormValues v = filled();
        v.amount = QStringLiteral("abc");
        // The builder does not refuse text it cannot parse, so a caller cannot tell a bad amount
        // from a typed zero by the content alone.
        QCOMPARE(buildLoanRequestContent(v).amount, 0);
    }

    void installmentKeepsItsIds() {
        RequestFormValues v = filled();
        v.members = {requestMember(4, QStringLiteral("رضا"))};
        v.loan = MemberLoan{31, 2, QStringLiteral("عادی"), 5000000, 0, JalaliDate()};
        v.trackingCode.clear();
        // Without an installment id this is the create mode. The loan id comes from the chosen
        // loan, the member from the member list.
        InstallmentRequestContent created = buildInstallmentRequestContent(v, std::nullopt);
        QCOMPARE(created.loanID, 31);
        QCOMPARE(created.member.id, 4);
        // A cleared tracking code turns into an absent value, not an empty string.
        QVERIFY(!created.installmentID && !created.trackingCode);
        // An absent installment id leaves its key out of the JSON altogether instead of sending
        // null.
        QCOMPARE(wire(toJson(created)).contains(QStringLiteral("\"i\"")), false);
        // Edit mode keeps the installment the server chose.
        QCOMPARE(buildInstallmentRequestContent(v, 88).installmentID, std::optional<qint64>(88));
        const RequestFormValues back = installmentRequestFormValues(created, Currency::rial);
        QCOMPARE(back.paymentDate, QStringLiteral("1403/02/10"));
    }

    void newRowByView() {
        NewRequestRowParts parts{
            701, requesttype::deposit, JalaliDate(1403, 2, 10, ClockTime{9, 5, 0}), 5, {}};
        DepositRequestContent content = buildDepositRequestContent(filled(), false);
        // Own view: no creator, so the requester column shows the content's members.
        FundRequestItem own = newRequestRow(parts, content, std::nullopt, std::nullopt);
        QCOMPARE(own.id, 701);
        QCOMPARE(own.status, requeststatus::pending);
        QCOMPARE(own.createdBy, 5);
        QVERIFY(!own.creator);
        // The text names the first member and counts the rest: two members leave 1.
        QCOMPARE(requestRequesterText(own), QStringLiteral("علی کریمی و 1 عضو دیگر"));
        // Read access to requests is the one change between the two rows, and it is enough to fill
        // in the creator.
        parts.permissions.requests = AccessLevel::read;
        const FundRequestItem manager = newRequestRow(parts, content, std::nullopt, std::nullopt);
        QCOMPARE(manager.creator, requestYouName());
        QCOMPARE(requestRequesterText(manager), rtx::you);
        // Both flags change between these two calls, so they fix the new withdrawal title and the
        // deposit edit title, not what one flag does alone.
        QCOMPARE(depositRequestFormTitle(true, true), QStringLiteral("درخواست برداشت"));
        QCOMPARE(depositRequestFormTitle(false, false), QStringLiteral("ویرایش درخواست ثبت واریز"));
    }
};

PELVORA_TEST(TestRequestFormBody)
#include "tst_request_form_body.moc"
