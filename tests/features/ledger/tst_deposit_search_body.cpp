// The deposit search: field texts to the filter and back, the day and month ends, the group by view, the
// month order check, and unreadable texts refused with a message.
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "features/ledger/deposits/deposit_search_body.h"
#include "features/ledger/ledger_texts.h"
#include "support/harness/member_briefs.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The filter that each search starts from. One chip is on, so a build that dropped the chips'
// choice would show.
DepositFilter withdrawalsChip() {
    DepositFilter filter;
    filter.includeWithdrawals = true;
    return filter;
}

// Unwraps the result, which holds either a filter or a message. A refusal is logged and gives an
// empty filter, so the caller's next check fails with the reason in the output. Tests that expect
// a refusal call buildDepositFilter directly.
DepositFilter built(const DepositSearchInput& input, bool managerView = true) {
    const auto result = buildDepositFilter(input, withdrawalsChip(), managerView);
    if (const auto* message = std::get_if<QString>(&result)) {
        qWarning() << *message;
        return {};
    }
    return std::get<DepositFilter>(result);
}

} // namespace

class TestDepositSearchBody : public QObject {
    Q_OBJECT
private slots:
    void emptySearchEqualsClear() {
        const DepositFilter filter = built({});
        // Comparing the JSON covers the fields sent to the server in one step. Clearing removes
        // the search but keeps the chips, which the next two checks confirm.
        QCOMPARE(toJson(filter), toJson(clearedDepositFilter(withdrawalsChip())));
        QVERIFY(filter.includeWithdrawals);
        QVERIFY(!filter.includeDeposits);
    }

    void paymentDateEnds_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("to only") << ""
                                 << "1403/02/05";
        QTest::newRow("from only") << "1403/02/05"
                                   << "";
        // The days are not compared: a reversed range simply finds nothing.
        QTest::newRow("reversed") << "1403/03/01"
                                  << "1403/02/01";
    }
    void paymentDateEnds() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        DepositSearchInput input;
        input.paymentDateFrom = from;
        input.paymentDateTo = to;
        const DepositFilter filter = built(input);
        // One filled end is enough to create the range; the other end stays unset, not filled with
        // a default.
        QVERIFY(filter.paymentDate);
        QCOMPARE(filter.paymentDate->from.has_value(), !from.isEmpty());
        QCOMPARE(filter.paymentDate->to.has_value(), !to.isEmpty());
        if (filter.paymentDate->from) {
            // The false leaves the clock time out of the text, so it can match what was typed; the
            // time is checked separately.
            QCOMPARE(jalaliDateText(*filter.paymentDate->from, false), from);
            QCOMPARE(filter.paymentDate->from->time(), std::optional<ClockTime>(ClockTime{0, 0, 0}));
        }
        if (filter.paymentDate->to) {
            QCOMPARE(jalaliDateText(*filter.paymentDate->to, false), to);
            // The end runs to 23:59:59, so a deposit made at any hour of the last day is still
            // found. At midnight it would miss that whole day.
            QCOMPARE(filter.paymentDate->to->time(), std::optional<ClockTime>(ClockTime{23, 59, 59}));
        }
    }

    void monthsRunFromDayOneToTheMonthsEnd() {
        DepositSearchInput input;
        input.forDateFrom = QStringLiteral("فروردین 1403");
        input.forDateTo = QStringLiteral("اسفند 1403");
        const DepositFilter filter = built(input);
        QVERIFY(filter.forDate);
        QCOMPARE(filter.forDate->from->day(), 1);
        QCOMPARE(filter.forDate->to->month(), 12);
        QCOMPARE(filter.forDate->to->day(), 30); // 1403 is a leap year: day 31 clamps to the 30th
    }

    // The field column says which input the text goes into; the third column is used only by the
    // month range.
    void refusals_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        QTest::newRow("months reversed")
            << "months" << QStringLiteral("خرداد 1403") << QStringLiteral("فروردین 1403");
        // Each unreadable text fails in its own way: a date without its day, a word that is not a
        // month's name, an amount without a number, and digits followed by letters. The last must
        // not be read as 12.
        QTest::newRow("unreadable day") << "day" << QStringLiteral("1402/5") << QString();
        QTest::newRow("unreadable month") << "month" << QStringLiteral("ماه 1403") << QString();
        QTest::newRow("unreadable amount") << "amount" << QStringLiteral("بسیار تومان") << QString();
        QTest::newRow("unreadable id") << "id" << QStringLiteral("۱۲الف") << QString();
    }
    void refusals() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, other);
        DepositSearchInput input;
        if (field == "months") {
            input.forDateFrom = text;
            input.forDateTo = other;
        } else if (field == "day") {
            input.paymentDateFrom = text;
        } else if (field == "month") {
            input.forDateTo = text;
        } else if (field == "amount") {
            input.minAmount = text;
        } else {
            // Any field name not listed above ends up here, so a new kind of row needs its own
            // branch.
            input.id = text;
        }
        const auto result = buildDepositFilter(input, withdrawalsChip(), true);
        QVERIFY(std::holds_alternative<QString>(result));
        // Only the reversed months have a fixed message to compare; for the others it is enough
        // that the user is told something.
        if (field == "months")
            QCOMPARE(std::get<QString>(result), ledger_texts::badMonthRange);
        QVERIFY(!std::get<QString>(result).isEmpty());
    }

    void groupOnlyInManagerView_data() {
        QTest::addColumn<bool>("managerView");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("leader");
        QTest::newRow("manager, group") << true << true << true;
        QTest::newRow("manager, alone") << true << false << false;
        QTest::newRow("own view never groups") << false << true << false;
    }
    void groupOnlyInManagerView() {
        QFETCH(bool, managerView);
        QFETCH(bool, group);
        QFETCH(bool, leader);
        DepositSearchInput input;
        input.members = {someMember()};
        input.group = group;
        // A leader is set only when the manager view and the group box are both on.
        const DepositFilter filter = built(input, managerView);
        QVERIFY(filter.member);
        QCOMPARE(filter.member->member.id, qint64(41));
        QCOMPARE(filter.member->leader.has_value(), leader);
        // Reopened on the filter, the dialog shows the member and the box as they were.
        const DepositSearchInput again = depositSearchInput(filter, Currency::toman);
        QCOMPARE(again.members.size(), 1);
        // Compared with leader, not group: in the own view a ticked box never reaches the filter,
        // so it comes back unticked.
        QCOMPARE(again.group, leader);
    }

    void fieldsRoundTrip() {
        DepositSearchInput input;
        // Persian digits are read and leading zeros are dropped, so this becomes 24 and returns as
        // "24", not as it was typed.
        input.id = QStringLiteral("۰۰۲۴");
        input.trackingCode = QStringLiteral("  AB-12 ");
        // Amounts are kept in rial, and one toman is ten rial, so 100,000 toman becomes 1,000,000.
        input.minAmount = QStringLiteral("۱۰۰٬۰۰۰ تومان");
        // A typed zero is a real upper limit and must not be taken for an empty field.
        input.maxAmount = QStringLiteral("0 ریال");
        input.accounts = {FundAccountRef(3, QStringLiteral("ملت"))};
        const DepositFilter filter = built(input);
        QCOMPARE(filter.id, std::optional<qint64>(24));
        QCOMPARE(filter.trackingCode, std::optional<QString>(QStringLiteral("AB-12")));
        QCOMPARE(filter.amount->from, std::optional<qint64>(1000000));
        QCOMPARE(filter.amount->to, std::optional<qint64>(0));
        QCOMPARE(filter.fundAccounts->size(), 1);
        const DepositSearchInput again = depositSearchInput(filter, Currency::toman);
        QCOMPARE(again.id, QStringLiteral("24"));
        QCOMPARE(again.trackingCode, QStringLiteral("AB-12"));
        // The amounts are parsed before comparing, because the text may return in another form
        // while the value has to stay the same.
        QCOMPARE(parseMoneyText(again.minAmount), qint64(1000000));
        QCOMPARE(parseMoneyText(again.maxAmount), qint64(0));
    }
};

PELVORA_TEST(TestDepositSearchBody)
#include "tst_deposit_search_body.moc"
