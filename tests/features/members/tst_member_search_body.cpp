// The member search dialogs' filters: each field alone gives its part of the JSON, amounts round-trip in
// rials and tomans, an empty search equals the clear button, a group sets id and leaderID, and the texts a
// filter shows come back as the same filter.
#include "core/l10n/money.h"
#include "features/members/search/member_search_body.h"
#include "support/harness/metatypes.h"

#include <QtTest>

using namespace pelvora;

namespace {

// Filters are compared and searched as serialized JSON, so a failed check prints readable text. A
// member that toJson did not write would go unnoticed here, so the tests below also read
// withdrawn, hasPermissions and the optionals directly.
QString filterJson(const MemberFilter& filter) {
    return QString::fromStdString(toJson(filter).dump());
}

// A filter that already carries a member group before the search starts. Tests pass it as the
// incoming filter to see that a search or a clear keeps what no text field holds.
MemberFilter withGroups() {
    MemberFilter incoming = makeMemberFilter(false);
    addMemberGroup(incoming, AccessLevel::read);
    return incoming;
}

} // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data fills a table, and
// the slot of the same name without the ending then runs once per row, reading each column with
// QFETCH by its exact name and type.
class TestMemberSearchBody : public QObject {
    Q_OBJECT

private slots:
    void eachField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part"); // a fragment of the filter's JSON
        // Outer blanks are trimmed and the rest is wrapped in percent signs. The closing brace in
        // the fragment also proves that no other profile key was written.
        QTest::newRow("first name") << "firstName"
                                    << " مینا "
                                    << R"("profile":{"firstName":"%مینا%"})";
        QTest::newRow("membership number") << "membershipNumber"
                                           << "12"
                                           << R"("membershipNumber":12)";
        // Only the upper end is typed, so the lower one is null. The Jalali day 1402/05/09 becomes
        // the Gregorian 2023-07-31.
        QTest::newRow("membership date to only") << "membershipDateTo"
                                                 << "1402/05/09"
                                                 << R"("membershipDate":[null,"2023-07-31"])";
        // The blank between the digit groups must not reach the JSON.
        QTest::newRow("card digits") << "bankCardNumber"
                                     << "6037 9912"
                                     << R"("bankCardNumber":"60379912")";
        // The letters IR are dropped and only the digits are searched for.
        QTest::newRow("IBAN digits") << "bankSheba"
                                     << "IR12"
                                     << R"("bankSheba":"%12%")";
        QTest::newRow("account") << "bankAccountNumber"
                                 << "123"
                                 << R"("bankAccountNumber":"123")";
        QTest::newRow("min deposit") << "minDeposit"
                                     << "۱٬۰۰۰ ریال"
                                     << R"("statistics":{"deposit":[1000,null]})";
        // Ten rials make a toman, so 25 tomans become 250 rials, and as a maximum they land in the
        // second place of the range.
        QTest::newRow("max loan balance") << "maxLoanBalance"
                                          << "۲۵ تومان"
                                          << R"("statistics":{"loanBalance":[null,250]})";
    }
    void eachField() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, part);
        MemberSearchTexts t;
        // Maps the names of the "field" column to the members of t. A new row needs its name here
        // too, because the lookup below dereferences the pointer it finds and an unknown name
        // gives null.
        QMap<QString, QString*> fields{{"firstName", &t.firstName},
                                       {"membershipNumber", &t.membershipNumber},
                                       {"membershipDateTo", &t.membershipDateTo},
                                       {"bankCardNumber", &t.bankCardNumber},
                                       {"bankSheba", &t.bankSheba},
                                       {"bankAccountNumber", &t.bankAccountNumber},
                                       {"minDeposit", &t.minDeposit},
                                       {"maxLoanBalance", &t.maxLoanBalance}};
        *fields.value(field) = text;
        QVERIFY(!memberSearchErrors(t, false).any());
        const QString json = filterJson(memberSearchFilter(t, makeMemberFilter(false), true));
        QVERIFY2(json.contains(part), qPrintable(json));
    }

    void emptySearchEqualsClear() {
        // The incoming filter holds a group, so the equality below also covers how both paths
        // treat it.
        const MemberFilter incoming = withGroups();
        QCOMPARE(filterJson(memberSearchFilter(MemberSearchTexts{}, incoming, true)),
                 filterJson(clearedMemberFilter(incoming)));
        QCOMPARE(filterJson(withdrawnMemberSearchFilter(MemberSearchTexts{}, true)),
                 filterJson(clearedWithdrawnMemberFilter()));
        // Checked by itself, because the comparison above would still pass if both sides had lost
        // the flag.
        QVERIFY(clearedWithdrawnMemberFilter().withdrawn);
        QCOMPARE(clearedMemberFilter(incoming).hasPermissions, incoming.hasPermissions);
    }

    void group_data() {
        QTest::addColumn<bool>("seesAll");
        QTest::newRow("sees all") << true;
        QTest::newRow("own group only") << false;
    }
    void group() {
        QFETCH(bool, seesAll);
        MemberSearchTexts t;
        // The same brief must supply both numbers: its id 31 becomes the filter's id and also the
        // leader's.
        t.group = makeMemberBrief(31, PersonName{QStringLiteral("علی"), QStringLiteral("نیک")});
        // With seesAll false the chosen group is ignored, so neither the id nor the leader may be
        // set.
        const MemberFilter filter = memberSearchFilter(t, makeMemberFilter(false), seesAll);
        QCOMPARE(filter.id.has_value(), seesAll);
        QCOMPARE(filter.leader.has_value(), seesAll);
        // The optional id may be dereferenced only in this case; in the other row it is empty.
        if (seesAll) {
            QCOMPARE(*filter.id, 31);
            QVERIFY(filterJson(filter).contains(R"("id":31)") &&
                    filterJson(filter).contains(R"("leaderID":31)"));
        }
    }

    // A filter shown in the fields and searched again is the same filter, in either currency.
    void roundTrip_data() {
        QTest::addColumn<Currency>("currency");
        QTest::newRow("rial") << Currency::rial;
        QTest::newRow("toman") << Currency::toman;
    }
    void roundTrip() {
        QFETCH(Currency, currency);
        MemberFilter filter = withGroups();
        filter.membershipNumber = 7;
        // One end stays open, so the trip also covers a range without an upper date.
        filter.membershipDate = FilterRange<JalaliDate>{JalaliDate(1402, 1, 1), std::nullopt};
        filter.leader = makeMemberBrief(31, PersonName{});
        filter.id = 31;
        MemberProfileFilter profile;
        profile.lastName = QStringLiteral("رضایی");
        profile.bankCardNumber = QStringLiteral("6037991234567890");
        profile.bankSheba = QStringLiteral("120000000000000000000001");
        filter.profile = profile;
        MemberAmountFilter amounts;
        // Stored in rials whatever the currency. Both ends divide by ten, so they are whole
        // tomans: 10000 rials show as 1000 tomans and must come back as 10000.
        amounts.deposit = FilterRange<qint64>{10000, 250000};
        filter.statistics = amounts;
        const MemberSearchTexts shown = memberSearchTexts(filter, currency);
        // The card number is shown in groups of four, and the search has to take the blanks out
        // again.
        QCOMPARE(shown.bankCardNumber, QStringLiteral("6037 9912 3456 7890"));
        QCOMPARE(shown.minDeposit, formatMoney(currency, 10000));
        // The filter itself is passed as the incoming one, so its group, which withGroups added,
        // comes back as well.
        QCOMPARE(filterJson(memberSearchFilter(shown, filter, true)), filterJson(filter));
    }

    // A toman amount typed with Persian digits comes back in rials.
    void tomans() {
        MemberSearchTexts t;
        // A fraction of a toman can still be whole rials: 12.5 times 10 is 125. The Persian
        // decimal sign has to be read as well as the digits.
        t.minDeposit = QStringLiteral("۱۲٫۵ تومان");
        const MemberFilter filter = memberSearchFilter(t, makeMemberFilter(false), true);
        QCOMPARE(*filter.statistics->deposit->from, 125);
    }

    void unreadableDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        // The day is missing, so the text is no date. An empty field, two rows down, is no error:
        // it only means no limit.
        QTest::newRow("short") << "1402/5" << true;
        QTest::newRow("letters") << "abc" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("date") << "1402/05/09" << false;
    }
    void unreadableDates() {
        QFETCH(QString, text);
        QFETCH(bool, error);
        MemberSearchTexts t;
        t.withdrawalDateFrom = text;
        QCOMPARE(memberSearchErrors(t, true).withdrawalDateFrom.has_value(), error);
    }

    void withdrawnSearch() {
        MemberSearchTexts t;
        t.withdrawalDateFrom = QStringLiteral("1402/01/01");
        // The typed amount has to leave statistics unset rather than give an empty or a filled
        // object.
        t.minDeposit = QStringLiteral("۵ ریال"); // no amount fields there: ignored
        const MemberFilter filter = withdrawnMemberSearchFilter(t, true);
        QVERIFY(filter.withdrawn);
        // The optionals are tested from the outside in, so that from and to are read only when the
        // range exists.
        QVERIFY(filter.withdrawalDate && filter.withdrawalDate->from && !filter.withdrawalDate->to);
        QVERIFY(!filter.statistics);
        QVERIFY(filter.hasPermissions.isEmpty());
    }
};

PELVORA_TEST(TestMemberSearchBody)
#include "tst_member_search_body.moc"
