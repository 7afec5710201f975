// The deposit form's pure half: titles and labels per mode and kind, the values of a new entry (a request,
// a preset member), of a loaded record, the total of several members, and the record and row a save builds.
#include "core/l10n/date_text.h"
#include "core/l10n/format_error.h"
#include "core/l10n/money.h"
#include "features/ledger/deposits/deposit_form_body.h"
#include "support/harness/screen_metatypes.h"

#include <QtTest>

#include <limits>

using namespace pelvora;

namespace {

// Derives the membership number as id + 100, so the two numbers differ and a mix-up fails a check:
// member 5 carries 105, the value savedRow looks for.
MemberBrief bodyMember(qint64 id, const QString& first) {
    return makeMemberBrief(id, PersonName{first, QStringLiteral("کریمی")},
                           {.membershipNumber = id + 100, .withdrawalDate = std::nullopt});
}

// Each member's number is again its id plus 100. The amount is per member, so three members at
// 100000 give the total of 300000 that newEntryFromRequest expects. The description is filled on
// purpose: with it empty, that test could not tell whether the form had ignored it.
DepositRequestContent threeMemberRequest() {
    DepositRequestContent request;
    request.members = {{1, 101, QStringLiteral("علی"), QStringLiteral("احمدی")},
                       {2, 102, QStringLiteral("مینا"), QStringLiteral("رضایی")},
                       {3, 103, QStringLiteral("رضا"), QStringLiteral("کاظمی")}};
    request.amount = 100000;
    request.paymentDate = JalaliDate(1403, 2, 5);
    // Two dates bound a span rather than list its months: the first day of month 1 and the last of
    // month 3, which has 31 days. Three months are covered while the list's size is 2.
    request.months = QList<JalaliDate>{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)};
    request.trackingCode = QStringLiteral("TR-77");
    request.description = QStringLiteral("not used by the form");
    return request;
}

// Gives the values as a user would leave them in the fields, with amount and date still as text,
// so depositSaveBody has to parse them. The description stays empty and the months are filled even
// for withdrawals, so saveBody can check that they are dropped there.
DepositFormValues typed(const QString& amount, QList<MemberBrief> members = {}) {
    DepositFormValues v;
    v.members = std::move(members);
    v.amount = amount;
    v.paymentDate = QStringLiteral("1403/02/05");
    v.months = {JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)};
    // The spaces are part of the test: saveBody expects "77" without them.
    v.trackingCode = QStringLiteral("  77  ");
    return v;
}

} // namespace

// Qt Test runs each private slot as a test and, where a slot of the same name ending in _data
// exists, runs the test once for each row of it. The class has no fields, so no test depends on
// another or on their order.
class TestDepositFormBody : public QObject {
    Q_OBJECT
private slots:
    // The title follows mode and withdrawal, while the save label follows mode and approving.
    // Column types must match the QFETCH types in titles(), and each row streams its values in
    // column order.
    void titles_data() {
        QTest::addColumn<FormMode>("mode");
        QTest::addColumn<bool>("withdrawal");
        QTest::addColumn<bool>("approving");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("save");
        // Plain literals fit the QString columns because Qt Test turns a streamed const char* into
        // a QString, reading it as UTF-8.
        QTest::newRow("new deposit") << FormMode::create << false << false << "ثبت واریز"
                                     << "ثبت";
        // The label contains a tatweel, the stroke that stretches a letter. QCOMPARE sees it as a
        // character of its own, so the same word spelled without it does not match.
        QTest::newRow("approving a withdrawal") << FormMode::create << true << true << "ثبت برداشت"
                                                << "تاییـد";
        QTest::newRow("edit deposit") << FormMode::edit << false << false << "ویرایش واریز"
                                      << "ویرایش";
        QTest::newRow("edit withdrawal") << FormMode::edit << true << false << "ویرایش برداشت"
                                         << "ویرایش";
        // View mode still gets a label, the same as for a new entry, though the read-only screen
        // has no save button to put it on.
        QTest::newRow("read-only withdrawal") << FormMode::view << true << false << "جزییات برداشت"
                                              << "ثبت";
    }
    void titles() {
        QFETCH(FormMode, mode);
        QFETCH(bool, withdrawal);
        QFETCH(bool, approving);
        QFETCH(QString, title);
        QFETCH(QString, save);
        QCOMPARE(depositFormTitle(mode, withdrawal), title);
        QCOMPARE(depositFormSaveLabel(mode, approving), save);
        // The label follows withdrawal alone. U+200A, a hair space, joins the two parts of the
        // word, so an ordinary space in its place fails the comparison. The required mark " *" is
        // not part of this text; the screen's label has it on a new entry.
        QCOMPARE(depositFormMemberLabel(withdrawal),
                 withdrawal ? QStringLiteral("برداشت\u200Aکننده") : QStringLiteral("واریز\u200Aکننده"));
    }

    // Today is given as 1403/04/10 and the request is dated 1403/02/05, so the date check proves
    // that the request's own date wins over today's.
    void newEntryFromRequest() {
        const JalaliDate today(1403, 4, 10);
        const DepositFormValues v =
            newDepositFormValues(Currency::rial, std::nullopt, threeMemberRequest(), today);
        QCOMPARE(v.members.size(), 3);
        // The middle member shows that the order is kept and that id 2 and membership number 102
        // are not swapped.
        QCOMPARE(v.members.at(1).id, 2);
        QCOMPARE(v.members.at(1).membershipNumber, 102);
        QCOMPARE(v.members.at(2).profile.firstName, QStringLiteral("رضا"));
        QCOMPARE(v.amount, formatMoney(Currency::rial, 100000));
        QCOMPARE(v.paymentDate, QStringLiteral("1403/02/05"));
        QCOMPARE(v.months.size(), 2);
        QCOMPARE(v.trackingCode, QStringLiteral("TR-77"));
        QVERIFY(v.description.isEmpty());
        // The total is worked out from the amount's text: it is read back as 100000, multiplied by
        // 3 and formatted again.
        QCOMPARE(depositTotalText(Currency::rial, v.amount, int(v.members.size())),
                 formatMoney(Currency::rial, 300000));
    }

    // A withdrawal request stores its amount negated; the form shows it positive.
    void withdrawalRequestAmountIsShownPositive() {
        // Without a payment date the form falls back to the given today, 1403/04/10, while the
        // sign of the amount is dropped: -50000 shows as 50000.
        DepositRequestContent request = threeMemberRequest();
        request.amount = -50000;
        request.paymentDate.reset();
        const DepositFormValues v =
            newDepositFormValues(Currency::rial, std::nullopt, request, JalaliDate(1403, 4, 10));
        QCOMPARE(v.amount, formatMoney(Currency::rial, 50000));
        QCOMPARE(v.paymentDate, QStringLiteral("1403/04/10"));
    }

    // A loaded or requested amount at the ends of the range shows by its size, never negated past the range;
    // the total of two members shows only when it fits.
    void amountsAtTheEnds_data() {
        // The smallest qint64 is -9223372036854775808, and its size is one more than the largest
        // qint64, so plain negation would overflow. An empty totalOfTwo means that the doubled
        // amount does not fit.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("currency");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("totalOfTwo");
        QTest::newRow("smallest in rials") << std::numeric_limits<qint64>::min() << int(Currency::rial)
                                           << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸ ریال") << QString();
        // Amounts are held in rials and a toman is ten of them, so the last digit moves behind the
        // decimal mark: ...5808 rials become ...580.8 tomans.
        QTest::newRow("smallest in tomans") << std::numeric_limits<qint64>::min() << int(Currency::toman)
                                            << QStringLiteral("۹۲۲٬۳۳۷٬۲۰۳٬۶۸۵٬۴۷۷٬۵۸۰٫۸ تومان") << QString();
        QTest::newRow("largest in rials") << std::numeric_limits<qint64>::max() << int(Currency::rial)
                                          << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۷ ریال") << QString();
        // Zero is a readable amount, so its total is a written zero, unlike the empty text that
        // total_data expects for a blank amount.
        QTest::newRow("zero") << qint64(0) << int(Currency::rial) << QStringLiteral("۰ ریال")
                              << QStringLiteral("۰ ریال");
        // 25 rials show as 2.5 tomans. The total reads that text back with its fraction, doubles
        // 25 to 50 rials and shows 5 tomans; dropping the fraction on the way would give 4.
        QTest::newRow("a withdrawal in tomans") << qint64(-25) << int(Currency::toman)
                                                << QStringLiteral("۲٫۵ تومان") << QStringLiteral("۵ تومان");
    }
    // Sends the same amount through both ways into the form, a loaded record and a request, and
    // expects the same text from each. The total is asked for two members, whatever number the
    // request holds.
    void amountsAtTheEnds() {
        QFETCH(qint64, amount);
        QFETCH(int, currency);
        QFETCH(QString, shown);
        QFETCH(QString, totalOfTwo);
        DepositDetails d;
        d.amount = amount;
        d.paymentDate = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
        QCOMPARE(depositFormFill(d, Currency(currency), false).amount, shown);
        DepositRequestContent request = threeMemberRequest();
        request.amount = amount;
        const DepositFormValues v =
            newDepositFormValues(Currency(currency), std::nullopt, request, JalaliDate(1403, 4, 10));
        QCOMPARE(v.amount, shown);
        QCOMPARE(depositTotalText(Currency(currency), v.amount, 2), totalOfTwo);
    }

    // The preset member takes the place of the request's members, and so the total counts one.
    void presetMemberReplacesRequestMembers() {
        // Id 9 is not among the request's ids 1 to 3, so finding it alone proves that the list was
        // replaced, not added to.
        const DepositFormValues v =
            newDepositFormValues(Currency::rial, bodyMember(9, QStringLiteral("سارا")), threeMemberRequest(),
                                 JalaliDate(1403, 4, 10));
        QCOMPARE(v.members.size(), 1);
        QCOMPARE(v.members.first().id, 9);
        QVERIFY(!depositTotalShown(int(v.members.size())));
    }

    // With neither a member nor a request the amount is an empty text, not a formatted zero. The
    // date is passed in, so the result does not depend on the clock.
    void plainNewEntryStartsToday() {
        const DepositFormValues v =
            newDepositFormValues(Currency::rial, std::nullopt, std::nullopt, JalaliDate(1403, 4, 10));
        QVERIFY(v.members.isEmpty());
        QVERIFY(v.amount.isEmpty());
        QCOMPARE(v.paymentDate, QStringLiteral("1403/04/10"));
        QVERIFY(v.months.isEmpty());
    }

    // Whether the total is shown depends on the member count alone, its text on amount and count
    // together. With three members and no amount, the field is therefore shown but blank.
    void total_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("members");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("total");
        const QString hundred = formatMoney(Currency::rial, 100000);
        QTest::newRow("two members") << hundred << 2 << true << formatMoney(Currency::rial, 200000);
        // The text is worked out for one member too, as 100000 times 1; leaving it off the form is
        // up to the caller, through depositTotalShown.
        QTest::newRow("one member") << hundred << 1 << false << hundred;
        QTest::newRow("no amount") << QString() << 3 << true << QString();
        // A currency name without digits holds no amount, so the total is empty rather than zero.
        QTest::newRow("unreadable") << QStringLiteral("ریال") << 2 << true << QString();
    }
    void total() {
        QFETCH(QString, amount);
        QFETCH(int, members);
        QFETCH(bool, shown);
        QFETCH(QString, total);
        QCOMPARE(depositTotalShown(members), shown);
        QCOMPARE(depositTotalText(Currency::rial, amount, members), total);
    }

    // Only a read-only form marks a missing tracking code or description with a dash; in edit mode
    // the fields stay blank for typing.
    void fill_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("edit") << false << QString();
        QTest::newRow("read-only") << true << QStringLiteral("—");
    }
    // The member's id 41 stands on the record itself and the membership number 205 in its member
    // reference, so the form's member must be put together from both. The noon time of the payment
    // date does not appear in the text, and an unset forDate gives an empty month list.
    void fill() {
        QFETCH(bool, readOnly);
        QFETCH(QString, emptyText);
        DepositDetails d;
        d.id = 7;
        d.memberID = 41;
        d.member =
            MemberRef{205, std::nullopt, PersonName{QStringLiteral("سارا"), QStringLiteral("کریمی")}, 3};
        d.amount = -25000;
        d.paymentDate = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
        const DepositFormValues v = depositFormFill(d, Currency::rial, readOnly);
        QCOMPARE(v.members.size(), 1);
        QCOMPARE(v.members.first().id, 41);
        QCOMPARE(v.members.first().membershipNumber, 205);
        QCOMPARE(v.amount, formatMoney(Currency::rial, 25000));
        QCOMPARE(v.paymentDate, QStringLiteral("1403/02/05"));
        QVERIFY(v.months.isEmpty());
        QCOMPARE(v.trackingCode, emptyText);
        QCOMPARE(v.description, emptyText);
    }

    void saveBody_data() {
        QTest::addColumn<bool>("withdrawal");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("months");
        QTest::addColumn<int>("memberIds");
        QTest::newRow("new deposit, two members") << false << false << qint64(100000) << true << 2;
        // The typed amount is a positive 100000 and typed() does fill in months; the withdrawal
        // flag alone turns the sign and leaves the months out.
        QTest::newRow("new withdrawal: negated, no months") << true << false << qint64(-100000) << false << 2;
        QTest::newRow("edit: no member ids") << false << true << qint64(100000) << true << 0;
    }
    // The values hold two members in each row, so the empty id list of the edit row comes from the
    // record id being given, not from missing members.
    void saveBody() {
        QFETCH(bool, withdrawal);
        QFETCH(bool, editing);
        QFETCH(qint64, amount);
        QFETCH(bool, months);
        QFETCH(int, memberIds);
        const DepositFormValues v =
            typed(formatMoney(Currency::rial, 100000),
                  {bodyMember(5, QStringLiteral("علی")), bodyMember(6, QStringLiteral("مینا"))});
        const DepositSaveBody body =
            depositSaveBody(v, withdrawal, editing ? std::optional<qint64>(70) : std::nullopt, 12);
        // Id 0 stands for a record that has not been created yet.
        QCOMPARE(body.deposit.id, editing ? 70 : 0);
        QCOMPARE(body.deposit.fundAccountID, 12);
        QCOMPARE(body.deposit.memberID, 0);
        QCOMPARE(body.deposit.amount, amount);
        // The typed date has no time; the body carries noon.
        QCOMPARE(body.deposit.paymentDate, JalaliDate(1403, 2, 5, ClockTime{12, 0, 0}));
        QCOMPARE(body.deposit.forDate.has_value(), months);
        QCOMPARE(body.deposit.trackingCode, std::optional<QString>(QStringLiteral("77")));
        QVERIFY(!body.deposit.description);
        QCOMPARE(body.memberIds.size(), memberIds);
        if (memberIds == 2)
            QCOMPARE(body.memberIds, (QList<qint64>{5, 6}));
        // In the struct memberID 0 means that no member is set, and the JSON leaves the key out
        // instead of sending the zero.
        const Json sent = toJson(body.deposit);
        QVERIFY(!sent.contains("memberID"));
        QVERIFY(!sent.contains("createdAt"));
    }

    // An empty "بابت ماه" sends no months; "—" of a read-only field reads as empty.
    void emptyMonthsAndMarks() {
        DepositFormValues v =
            typed(formatMoney(Currency::rial, 5000), {bodyMember(5, QStringLiteral("علی"))});
        // The body below is for a deposit, so the missing forDate comes from the empty list, not
        // from the withdrawal rule.
        v.months.clear();
        v.description = QStringLiteral("—");
        const DepositSaveBody body = depositSaveBody(v, false, std::nullopt, 1);
        QVERIFY(!body.deposit.forDate);
        QVERIFY(!body.deposit.description);
    }

    // The amount is readable, so the date is the value that gets refused. Either exception type
    // counts as a refusal, and the flag is checked after the try block, so a call that returns
    // normally fails the test.
    void unreadableDateThrows() {
        DepositFormValues v = typed(formatMoney(Currency::rial, 5000));
        v.paymentDate = QStringLiteral("x/y/z");
        bool refused = false;
        try {
            (void)depositSaveBody(v, false, std::nullopt, 1);
        } catch (const FormatError&) {
            refused = true;
        } catch (const std::out_of_range&) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // The reply's id and the member go into the row only when exactly one member was saved, since
    // one row cannot stand for several new records.
    void savedRow_data() {
        QTest::addColumn<int>("members");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("memberId");
        QTest::addColumn<bool>("hasMember");
        QTest::newRow("one member: the reply's id and the member") << 1 << qint64(88) << qint64(5) << true;
        QTest::newRow("several: no member, the list reloads") << 3 << qint64(0) << qint64(0) << false;
    }
    void savedRow() {
        QFETCH(int, members);
        QFETCH(qint64, id);
        QFETCH(qint64, memberId);
        QFETCH(bool, hasMember);
        QList<MemberBrief> chosen;
        // Ids run upward from 5, so three members are 5, 6 and 7, and a single one has membership
        // number 105.
        for (int i = 0; i < members; ++i)
            chosen << bodyMember(5 + i, QStringLiteral("عضو"));
        const DepositFormValues v = typed(formatMoney(Currency::rial, 100000), chosen);
        const FundAccountRef account{12, QStringLiteral("ملت"), std::nullopt};
        const DepositListItem row = depositSavedRow(depositSaveBody(v, false, std::nullopt, 12),
                                                    members == 1 ? 88 : 0, chosen, account);
        QCOMPARE(row.id, id);
        QCOMPARE(row.memberID, memberId);
        QCOMPARE(row.member.has_value(), hasMember);
        if (hasMember)
            QCOMPARE(row.member->membershipNumber, 105);
        QCOMPARE(row.fundAccount->id, 12);
        // The row holds the amount per member: it is 100000 for three members as well, not 300000.
        QCOMPARE(row.amount, 100000);
    }

    // An edited row keeps its id and its one member.
    void editedRowKeepsId() {
        // The true flag makes this a withdrawal, hence the negative amount in the row. No account
        // is given either, which the row builder must accept.
        const QList<MemberBrief> one{bodyMember(5, QStringLiteral("علی"))};
        const DepositFormValues v = typed(formatMoney(Currency::rial, 100000), one);
        const DepositListItem row = depositSavedRow(depositSaveBody(v, true, 70, 12), 70, one, std::nullopt);
        QCOMPARE(row.id, 70);
        QCOMPARE(row.memberID, 5);
        QCOMPARE(row.amount, -100000);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included here, after
// the class.
PELVORA_TEST(TestDepositFormBody)
#include "tst_deposit_form_body.moc"
