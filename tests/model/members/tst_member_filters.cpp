/*
 * Checks how member filters and list cursors are written as JSON, how cursors are read back, how a
 * filter is summed up in Persian text, and how a row is matched against amount ranges. JSON is
 * compared as bytes, so the order of the keys is part of what is expected. Several functions look
 * at the same filter with different rules: a criterion can be sent, count as set, or appear in the
 * summary, and one does not imply the others. Most tests are driven by tables, and the larger
 * filters are built from an index or a criterion number because only simple values travel in the
 * table.
 */
#include "core/l10n/money.h"
#include "model/members/member_cursor.h"
#include "model/members/member_filter.h"
#include "model/members/member_filter_text.h"
#include "support/harness/json_text.h"

#include <QtTest>

#include <functional>
#include <vector>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The name is the same for every id. It shows up in the full summary of describeFilter(), so
// changing it here changes the expected text there.
MemberBrief leader(qint64 id) {
    return makeMemberBrief(id, PersonName{QStringLiteral("رضا"), QStringLiteral("کریمی")});
}

// Starts from a blank profile, so a case names only the texts it is about and the others stay
// unset.
MemberProfileFilter profileWith(std::function<void(MemberProfileFilter&)> set) {
    MemberProfileFilter p;
    set(p);
    return p;
}

// The filter is a function rather than a value, so it is built when its own row runs and not while
// the table is being filled.
struct FilterCase {
    const char* name;
    std::function<MemberFilter()> filter;
    QByteArray json;
};

// The list is built once, on the first call, and kept, so an index handed out by filterJson_data()
// still means the same case in filterJson().
const std::vector<FilterCase>& filterCases() {
    static const std::vector<FilterCase> cases = {
        {"new member list", [] { return makeMemberFilter(false); }, R"({"withdrawn":false})"},
        {"new withdrawn list", [] { return makeMemberFilter(true); }, R"({"withdrawn":true})"},
        {"managers then plain, in that order",
         [] {
             // The codes follow the order of choice: readWrite is sent as "w" and none as an empty
             // text. The next case has none first and expects it first.
             return makeMemberFilter(false,
                                     {.hasPermissions = QList{AccessLevel::readWrite, AccessLevel::none}});
         },
         R"({"hasPermissions":["w",""],"withdrawn":false})"},
        {"plain then observers keeps the choice order",
         [] {
             return makeMemberFilter(false, {.hasPermissions = QList{AccessLevel::none, AccessLevel::read}});
         },
         R"({"hasPermissions":["","r"],"withdrawn":false})"},
        {"a group chosen twice is sent once",
         [] {
             return makeMemberFilter(false, {.hasPermissions = QList{AccessLevel::read, AccessLevel::read}});
         },
         R"({"hasPermissions":["r"],"withdrawn":false})"},
        {"all three groups: left out",
         [] {
             // Choosing all three groups restricts nothing, so the key is dropped, just as for an
             // empty choice.
             return makeMemberFilter(false, {.hasPermissions = QList{AccessLevel::read, AccessLevel::none,
                                                                     AccessLevel::readWrite}});
         },
         R"({"withdrawn":false})"},
        {"empty group set: left out",
         [] { return makeMemberFilter(false, {.hasPermissions = QList<AccessLevel>{}}); },
         R"({"withdrawn":false})"},
        {"group search sets id and leaderID alike",
         [] { return makeMemberFilter(false, {.id = 9, .leader = leader(9)}); },
         R"({"id":9,"leaderID":9,"withdrawn":false})"},
        {"membership number", [] { return makeMemberFilter(false, {.membershipNumber = 12}); },
         R"({"membershipNumber":12,"withdrawn":false})"},
        {"membership dates, open start",
         [] {
             // An open end is written as null in its place, so the list keeps two entries. The
             // Jalali date 1402/01/01 goes out as the Gregorian 2023-03-21.
             return makeMemberFilter(
                 false, {.membershipDate = FilterRange<JalaliDate>{std::nullopt, JalaliDate(1402, 1, 1)}});
         },
         R"({"membershipDate":[null,"2023-03-21"],"withdrawn":false})"},
        {"withdrawal dates both ends",
         [] {
             return makeMemberFilter(true, {.withdrawalDate = FilterRange<JalaliDate>{
                                                JalaliDate(1402, 1, 1), JalaliDate(1402, 1, 2)}});
         },
         R"({"withdrawalDate":["2023-03-21","2023-03-22"],"withdrawn":true})"},
        {"every key in its order",
         [] {
             // Designated initialisers have to follow the order in which the fields are declared,
             // which is not the order of the JSON: profile is set second here but written next to
             // last.
             MemberFilter f = makeMemberFilter(
                 true,
                 {.id = 3,
                  .profile = profileWith([](MemberProfileFilter& p) { p.lastName = QStringLiteral("x"); }),
                  .hasPermissions = QList{AccessLevel::read},
                  .leader = leader(4),
                  .statistics = MemberAmountFilter{FilterRange<qint64>{1, 2}, std::nullopt},
                  .membershipNumber = 5,
                  .membershipDate = FilterRange<JalaliDate>{JalaliDate(1402, 1, 1), std::nullopt},
                  .withdrawalDate = FilterRange<JalaliDate>{std::nullopt, JalaliDate(1402, 1, 1)}});
             return f;
         },
         R"({"hasPermissions":["r"],"id":3,"membershipNumber":5,"leaderID":4,"membershipDate":["2023-03-21",null],)"
         R"("withdrawalDate":[null,"2023-03-21"],"withdrawn":true,"profile":{"lastName":"%x%"},)"
         R"("statistics":{"deposit":[1,2]}})"},
        {"underscore, percent and backslash escaped in names and IBAN",
         [] {
             // These texts become patterns with a percent sign at both ends, so the special
             // characters inside them need a backslash, and JSON then doubles each backslash. The
             // IBAN text 12\3 becomes 12\\3 in the pattern and has four backslashes in the JSON.
             return makeMemberFilter(false, {.profile = profileWith([](MemberProfileFilter& p) {
                                                 p.firstName = QStringLiteral("a_b");
                                                 p.lastName = QStringLiteral("10%");
                                                 p.bankSheba = QStringLiteral("12\\3");
                                             })});
         },
         R"({"withdrawn":false,"profile":{"firstName":"%a\\_b%","lastName":"%10\\%%","bankSheba":"%12\\\\3%"}})"},
        {"national number, account and card as typed",
         [] {
             // Unlike names, these three get no surrounding percent signs and no escaping. They
             // stay texts, which keeps the leading zeros of 00_1.
             return makeMemberFilter(false, {.profile = profileWith([](MemberProfileFilter& p) {
                                                 p.nationalNumber = QStringLiteral("00_1");
                                                 p.bankAccountNumber = QStringLiteral("12%");
                                                 p.bankCardNumber = QStringLiteral("6037");
                                             })});
         },
         R"({"withdrawn":false,"profile":{"nationalNumber":"00_1","bankAccountNumber":"12%","bankCardNumber":"6037"}})"},
        {"empty profile and amounts are left out",
         [] {
             // Both parts are present but hold nothing. They are left out instead of being sent as
             // empty objects.
             return makeMemberFilter(false,
                                     {.profile = MemberProfileFilter{}, .statistics = MemberAmountFilter{}});
         },
         R"({"withdrawn":false})"},
        {"deposit with only a lower end, loan balance with only an upper",
         [] {
             // An upper end of 0 is a real bound and is sent as 0; only a missing end becomes
             // null.
             return makeMemberFilter(
                 false, {.statistics = MemberAmountFilter{FilterRange<qint64>{1000, std::nullopt},
                                                          FilterRange<qint64>{std::nullopt, 0}}});
         },
         R"({"withdrawn":false,"statistics":{"deposit":[1000,null],"loanBalance":[null,0]}})"},
    };
    return cases;
}

// Only the first and third amounts vary, since these are the two that the amount filter has ranges
// for.
MemberListItem rowWith(qint64 deposit, qint64 loanBalance) {
    MemberListItem row;
    row.statistics = MemberRowStatistics{deposit, std::nullopt, loanBalance, 0};
    return row;
}

} // namespace

// QtTest runs each _data slot before the slot of the same name, then runs that slot once per row.
// The names and types in QFETCH must match those given to addColumn.
class TestMemberFilters : public QObject {
    Q_OBJECT

private slots:
    void filterJson_data();
    void filterJson();
    void summaryFilterJson();
    void groupChoice_data();
    void groupChoice();
    void emptiness_data();
    void emptiness();
    void firstCursors_data();
    void firstCursors();
    void cursorRoundTrip();
    void cursorShapes_data();
    void cursorShapes();
    void describeFilter_data();
    void describeFilter();
    void matchesAtBounds_data();
    void matchesAtBounds();
};

void TestMemberFilters::filterJson_data() {
    QTest::addColumn<int>("index");
    // Only the index goes into the table, so FilterCase need not be a type that Qt can store.
    for (std::size_t i = 0; i < filterCases().size(); ++i)
        QTest::newRow(filterCases()[i].name) << int(i);
}

void TestMemberFilters::filterJson() {
    QFETCH(int, index);
    const FilterCase& c = filterCases()[std::size_t(index)];
    QCOMPARE(text(toJson(c.filter())), c.json);
}

void TestMemberFilters::summaryFilterJson() {
    QCOMPARE(text(toJson(MemberSummaryFilter{})), QByteArray("{}"));
    // The client-side fields are never sent.
    MemberSummaryFilter excluded;
    excluded.excludedMemberID = 4;
    excluded.excludedRecipients = QList<RecipientRow>(1);
    QCOMPARE(text(toJson(excluded)), QByteArray("{}"));
    // A false value is sent, unlike an unset one: withdrawn appears as false here but is missing
    // from the empty filter above. The 9 does not reach the JSON.
    const MemberSummaryFilter all{5, true, false, true, 9, std::nullopt};
    QCOMPARE(text(toJson(all)),
             QByteArray(R"({"leaderID":5,"leader":true,"withdrawn":false,"hasUser":true})"));
}

void TestMemberFilters::groupChoice_data() {
    QTest::addColumn<QList<AccessLevel>>("groups");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("title");
    QTest::newRow("none") << QList<AccessLevel>{} << false << "اعضا";
    // All three groups read like none: the filter is not active and the title is the plain word
    // for members.
    QTest::newRow("all three") << QList{AccessLevel::none, AccessLevel::readWrite, AccessLevel::read} << false
                               << "اعضا";
    // The title puts managers first whatever the order of choice, while the JSON of the same
    // filter keeps that order.
    QTest::newRow("plain then managers: fixed order")
        << QList{AccessLevel::none, AccessLevel::readWrite} << true << "مدیران و اعضای عادی";
    QTest::newRow("observers") << QList{AccessLevel::read} << true << "ناظران";
    QTest::newRow("managers and observers")
        << QList{AccessLevel::read, AccessLevel::readWrite} << true << "مدیران و ناظران";
}

void TestMemberFilters::groupChoice() {
    QFETCH(QList<AccessLevel>, groups);
    QFETCH(bool, active);
    QFETCH(QString, title);
    const MemberFilter f = makeMemberFilter(false, {.hasPermissions = groups});
    QCOMPARE(isMemberGroupFilterActive(f), active);
    QCOMPARE(describeMemberGroups(f), title);
    QVERIFY(isMemberFilterEmpty(f)); // the chips never count
}

void TestMemberFilters::emptiness_data() {
    QTest::addColumn<bool>("withdrawn");
    QTest::addColumn<int>("criterion");
    QTest::addColumn<bool>("empty");
    // 0 nothing, 1 withdrawal dates, 2 id, 3 empty profile, 4 a profile text, 5 empty amounts, 6 a range,
    // 7 leader, 8 membership dates, 9 number
    QTest::newRow("nothing") << false << 0 << true;
    QTest::newRow("withdrawal dates, member list") << false << 1 << true;
    // A withdrawal range counts as a criterion only in the withdrawn list; the same range in the
    // member list leaves the filter empty.
    QTest::newRow("withdrawal dates, withdrawn list") << true << 1 << false;
    QTest::newRow("id") << false << 2 << false;
    // A profile or an amounts object that is present but blank does not count. It takes a text or
    // a range inside it to make the filter non-empty.
    QTest::newRow("profile without texts") << false << 3 << true;
    QTest::newRow("profile text") << false << 4 << false;
    QTest::newRow("amounts without ranges") << false << 5 << true;
    QTest::newRow("amount range") << false << 6 << false;
    QTest::newRow("leader") << false << 7 << false;
    QTest::newRow("membership dates") << true << 8 << false;
    QTest::newRow("membership number") << true << 9 << false;
}

void TestMemberFilters::emptiness() {
    QFETCH(bool, withdrawn);
    QFETCH(int, criterion);
    QFETCH(bool, empty);
    MemberFilter f = makeMemberFilter(withdrawn);
    const FilterRange<JalaliDate> dates{JalaliDate(1402, 1, 1), std::nullopt};
    // The fields are set directly on a finished filter, so the check sees them exactly as
    // assigned. Criterion 0 falls to the default and changes nothing.
    switch (criterion) {
    case 1:
        f.withdrawalDate = dates;
        break;
    case 2:
        f.id = 1;
        break;
    case 3:
        f.profile = MemberProfileFilter{};
        break;
    case 4:
        f.profile = profileWith([](MemberProfileFilter& p) { p.bankCardNumber = QStringLiteral("1"); });
        break;
    case 5:
        f.statistics = MemberAmountFilter{};
        break;
    case 6:
        f.statistics = MemberAmountFilter{std::nullopt, FilterRange<qint64>{std::nullopt, 5}};
        break;
    case 7:
        f.leader = leader(2);
        break;
    case 8:
        f.membershipDate = dates;
        break;
    case 9:
        f.membershipNumber = 3;
        break;
    default:
        break;
    }
    QCOMPARE(isMemberFilterEmpty(f), empty);
}

void TestMemberFilters::firstCursors_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("withdrawnList");
    QTest::addColumn<QByteArray>("json");
    // The sort key is present with an empty object, which stands for the start of the list because
    // there is no position yet.
    QTest::newRow("lastName") << int(MemberSortItem::lastName) << false
                              << QByteArray(R"({"profile":{"lastName":{}}})");
    QTest::newRow("firstName") << int(MemberSortItem::firstName) << false
                               << QByteArray(R"({"profile":{"firstName":{}}})");
    QTest::newRow("membershipNumber")
        << int(MemberSortItem::membershipNumber) << false << QByteArray(R"({"membershipNumber":{}})");
    QTest::newRow("membershipDate") << int(MemberSortItem::membershipDate) << false
                                    << QByteArray(R"({"membershipDate":{},"desc":true})");
    // The lowest and highest deposit use the same key and differ only in desc, which is left out
    // when false.
    QTest::newRow("minDeposit") << int(MemberSortItem::minDeposit) << false
                                << QByteArray(R"({"statistics":{"deposit":{}}})");
    QTest::newRow("maxDeposit") << int(MemberSortItem::maxDeposit) << false
                                << QByteArray(R"({"statistics":{"deposit":{}},"desc":true})");
    QTest::newRow("maxLoanBalance") << int(MemberSortItem::maxLoanBalance) << false
                                    << QByteArray(R"({"statistics":{"loanBalance":{}},"desc":true})");
    QTest::newRow("withdrawn lastName")
        << int(WithdrawnMemberSortItem::lastName) << true << QByteArray(R"({"profile":{"lastName":{}}})");
    QTest::newRow("withdrawn firstName")
        << int(WithdrawnMemberSortItem::firstName) << true << QByteArray(R"({"profile":{"firstName":{}}})");
    QTest::newRow("withdrawn membershipNumber")
        << int(WithdrawnMemberSortItem::membershipNumber) << true << QByteArray(R"({"membershipNumber":{}})");
    QTest::newRow("withdrawn membershipDate") << int(WithdrawnMemberSortItem::membershipDate) << true
                                              << QByteArray(R"({"membershipDate":{},"desc":true})");
    QTest::newRow("withdrawalDate") << int(WithdrawnMemberSortItem::withdrawalDate) << true
                                    << QByteArray(R"({"withdrawalDate":{},"desc":true})");
}

void TestMemberFilters::firstCursors() {
    QFETCH(int, item);
    QFETCH(bool, withdrawnList);
    QFETCH(QByteArray, json);
    // The two lists have separate sort enums, passed through the table as int. The flag has to
    // pick the right one, because the same number may mean another item in the other enum.
    const MemberCursor c = withdrawnList ? firstWithdrawnMemberCursor(WithdrawnMemberSortItem(item))
                                         : firstMemberCursor(MemberSortItem(item));
    QCOMPARE(text(toJson(c)), json);
    QCOMPARE(parseMemberCursor(parseJson(json)), c); // read back to the same cursor
}

void TestMemberFilters::cursorRoundTrip() {
    // The server's position objects come back exactly, whatever they hold.
    const QByteArray next =
        R"({"profile":{"lastName":{"v":"کریمی","id":12,"x":[1,{"y":null}]},"desc":true},"desc":true})";
    const MemberCursor c = parseMemberCursor(parseJson(next));
    // The profile has a desc of its own besides the outer one, and both must be read.
    QVERIFY(c.profile && c.profile->desc && c.desc);
    // The position holds keys in no sorted order, nested lists and a null. Comparing the bytes
    // shows that nothing in it is reordered, dropped or rewritten.
    QCOMPARE(text(toJson(c)), next);
    const QByteArray amounts =
        R"({"statistics":{"deposit":{"a":1},"loanBalance":{"b":2}},"withdrawalDate":{"c":3}})";
    QCOMPARE(text(toJson(parseMemberCursor(parseJson(amounts)))), amounts);
    // Null reads as absent; a null desc as false.
    const MemberCursor nulls =
        parseMemberCursor(parseJson(R"({"profile":null,"membershipNumber":{"n":1},"desc":null})"));
    QVERIFY(!nulls.profile);
    QVERIFY(!nulls.desc);
    // What was read as absent or false is not written again, so this text comes back shorter than
    // it went in.
    QCOMPARE(text(toJson(nulls)), QByteArray(R"({"membershipNumber":{"n":1}})"));
}

void TestMemberFilters::cursorShapes_data() {
    QTest::addColumn<QByteArray>("json");
    // Each text is valid JSON with the wrong shape. Below a sort key only an object is accepted,
    // so a number, a text or a list there must fail instead of being read as absent.
    QTest::newRow("number where a position object belongs") << QByteArray(R"({"membershipNumber":5})");
    QTest::newRow("text under a name") << QByteArray(R"({"profile":{"lastName":"x"}})");
    QTest::newRow("list under an amount") << QByteArray(R"({"statistics":{"deposit":[]}})");
    QTest::newRow("profile not an object") << QByteArray(R"({"profile":3})");
    QTest::newRow("desc not a boolean") << QByteArray(R"({"membershipDate":{},"desc":"yes"})");
    QTest::newRow("not an object") << QByteArray(R"([])");
}

void TestMemberFilters::cursorShapes() {
    QFETCH(QByteArray, json);
    // The cursor comes from the server, so a wrong shape has to surface as a ParseError and not as
    // a cursor that silently starts somewhere else.
    QVERIFY_THROWS_EXCEPTION(ParseError, parseMemberCursor(parseJson(json)));
}

void TestMemberFilters::describeFilter_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected"); // empty: no summary
    QTest::newRow("nothing set") << 0 << QString();
    // The money text is built with formatMoney, so this row checks the wording and order of the
    // summary and not the number format.
    QTest::newRow("number and a deposit from")
        << 1 << (QStringLiteral("شماره عضویت 12 ـ سپرده از ") + formatMoney(Currency::rial, 5000000));
    // An id alone makes the filter non-empty in emptiness(), yet it gives no summary here. A
    // caller cannot take a missing summary to mean that nothing is set.
    QTest::newRow("groups, id and withdrawal dates are left out") << 2 << QString();
    QTest::newRow("every criterion in its order")
        << 3
        << (QStringLiteral("نام علی ـ نام خانوادگی رضایی ـ گروه رضا کریمی ـ شماره عضویت 7 ـ کد ملی 0012 ـ "
                           "تاریخ عضویت از 1402/01/05 تا 1402/12/29 ـ سپرده تا ") +
            formatMoney(Currency::toman, 10000) + QStringLiteral(" ـ مانده وام از ") +
            formatMoney(Currency::toman, 0) + QStringLiteral(" تا ") + formatMoney(Currency::toman, 20) +
            QStringLiteral(" ـ حساب بانکی 99 ـ کارت بانکی ") + QStringLiteral("6037 9912 3456 7890") +
            QStringLiteral(" ـ شبا IR120170"));
}

void TestMemberFilters::describeFilter() {
    QFETCH(int, index);
    QFETCH(QString, expected);
    // Index 0 matches no branch below and keeps this bare filter.
    MemberFilter f = makeMemberFilter(false);
    Currency currency = Currency::rial;
    if (index == 1) {
        f.membershipNumber = 12;
        f.statistics = MemberAmountFilter{FilterRange<qint64>{5000000, std::nullopt}, std::nullopt};
    } else if (index == 2) {
        f = makeMemberFilter(
            true, {.id = 4,
                   .hasPermissions = QList{AccessLevel::read},
                   .withdrawalDate = FilterRange<JalaliDate>{JalaliDate(1402, 1, 1), std::nullopt}});
    } else if (index == 3) {
        currency = Currency::toman;
        f.profile = profileWith([](MemberProfileFilter& p) {
            p.firstName = QStringLiteral("علی");
            p.lastName = QStringLiteral("رضایی");
            p.nationalNumber = QStringLiteral("0012");
            p.bankAccountNumber = QStringLiteral("99");
            p.bankCardNumber = QStringLiteral("6037991234567890");
            p.bankSheba = QStringLiteral("120170");
        });
        f.leader = leader(3);
        f.membershipNumber = 7;
        f.membershipDate = FilterRange<JalaliDate>{JalaliDate(1402, 1, 5), JalaliDate(1402, 12, 29)};
        // The deposit has only an upper end and reads "up to", while the loan balance has both.
        // Its lower end of 0 is still shown, as a bound and not as a missing value.
        f.statistics =
            MemberAmountFilter{FilterRange<qint64>{std::nullopt, 10000}, FilterRange<qint64>{0, 20}};
    }
    const std::optional<QString> summary = describeMemberFilter(f, currency);
    // An empty expected text means that no summary may exist at all; a summary that exists but is
    // empty would fail. In the other branch a missing summary turns into an empty text, so the
    // comparison fails without reading an empty optional.
    if (expected.isEmpty())
        QVERIFY(!summary);
    else
        QCOMPARE(summary.value_or(QString()), expected);
}

void TestMemberFilters::matchesAtBounds_data() {
    QTest::addColumn<qint64>("deposit");
    QTest::addColumn<qint64>("loanBalance");
    QTest::addColumn<bool>("matches");
    // Deposit range [100, 200], loan balance at most 50.
    QTest::newRow("deposit at the lower end") << qint64(100) << qint64(0) << true;
    QTest::newRow("deposit below") << qint64(99) << qint64(0) << false;
    QTest::newRow("deposit at the upper end") << qint64(200) << qint64(0) << true;
    QTest::newRow("deposit rose above") << qint64(201) << qint64(0) << false;
    QTest::newRow("loan balance at its end") << qint64(150) << qint64(50) << true;
    QTest::newRow("loan balance above") << qint64(150) << qint64(51) << false;
    // A missing lower end sets no limit, not a limit of zero, so -5 passes.
    QTest::newRow("negative loan balance, open lower end") << qint64(150) << qint64(-5) << true;
}

void TestMemberFilters::matchesAtBounds() {
    QFETCH(qint64, deposit);
    QFETCH(qint64, loanBalance);
    QFETCH(bool, matches);
    MemberFilter f = makeMemberFilter(false, {.membershipNumber = 999}); // not tested by the match
    f.statistics = MemberAmountFilter{FilterRange<qint64>{100, 200}, FilterRange<qint64>{std::nullopt, 50}};
    // Both ranges must hold together: a deposit of 150 fits, but with a loan balance of 51 the row
    // is rejected.
    QCOMPARE(memberMatchesFilter(rowWith(deposit, loanBalance), f), matches);
    QVERIFY(memberMatchesFilter(rowWith(deposit, loanBalance), makeMemberFilter(false))); // no ranges: all
}

PELVORA_GUILESS_TEST(TestMemberFilters)
#include "tst_member_filters.moc"
