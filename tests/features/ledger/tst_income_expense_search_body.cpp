// The income and expense search: field texts to the filter and back (the day ends, trimmed texts, one-ended
// ranges, the type set carried over), "پاک‌کردن" keeping the type set alone, and unreadable texts
// refused with a message.
#include "core/l10n/money.h"
#include "features/ledger/income_expense/income_expense_search_body.h"

#include <QtTest>

using namespace pelvora;

namespace {

// Every build in this class starts from this filter, so a result can be checked for having kept
// the caller's type set.
IncomeExpenseFilter expensesChip() {
    IncomeExpenseFilter filter;
    filter.type = {incomeExpenseExpenseType};
    return filter;
}

// The variant holds either the finished filter or the message for a text that could not be read.
// Calling std::get for the filter on a refused input throws std::bad_variant_access, so tests that
// expect a refusal ask holds_alternative first.
std::variant<IncomeExpenseFilter, QString> build(const IncomeExpenseSearchInput& input) {
    return buildIncomeExpenseFilter(input, expensesChip());
}

} // namespace

class TestIncomeExpenseSearchBody : public QObject {
    Q_OBJECT
private slots:
    // Every field read, texts trimmed, the days at their ends, the type set kept; and back into the fields.
    void fieldsRoundTrip() {
        IncomeExpenseSearchInput input;
        input.accounts = {FundAccountRef(3, QStringLiteral("ملت"))};
        input.title = QStringLiteral("  اجاره  ");
        // Persian digits go in, the filter holds the number 42, and the field is later filled with
        // "42" in Latin digits. The id therefore comes back as the same number but not as the same
        // text, unlike the dates and amounts.
        input.id = QStringLiteral("۴۲");
        input.trackingCode = QStringLiteral(" 77 ");
        input.dateFrom = QStringLiteral("1403/02/01");
        // The second Jalali month has 31 days, so this is a real date and the last day of that
        // month.
        input.dateTo = QStringLiteral("1403/02/31");
        // The text is made by formatMoney instead of being typed out, so the test does not depend
        // on how amounts are grouped or which currency word follows them.
        input.minAmount = formatMoney(Currency::rial, 1000);
        input.maxAmount = formatMoney(Currency::rial, 250000);
        const auto built = build(input);
        QVERIFY(std::holds_alternative<IncomeExpenseFilter>(built));
        // QVERIFY returns from the test when it fails, so std::get is reached only with a filter
        // inside.
        const IncomeExpenseFilter filter = std::get<IncomeExpenseFilter>(built);
        QCOMPARE(filter.title, std::optional<QString>(QStringLiteral("اجاره")));
        QCOMPARE(filter.trackingCode, std::optional<QString>(QStringLiteral("77")));
        QCOMPARE(filter.id, std::optional<qint64>(42));
        QCOMPARE(filter.type, expensesChip().type);
        // A day text has no time, so the first day opens at 00:00:00 and the last closes at
        // 23:59:59. An entry at 18:30 on 1403/02/31 is thus still before the upper end; with
        // midnight there it would fall outside.
        QCOMPARE(filter.date->from->time(), std::optional<ClockTime>(ClockTime{0, 0, 0}));
        QCOMPARE(filter.date->to->time(), std::optional<ClockTime>(ClockTime{23, 59, 59}));
        QCOMPARE(filter.amount->from, std::optional<qint64>(1000));
        QCOMPARE(filter.amount->to, std::optional<qint64>(250000));

        // The filter keeps amounts as bare numbers, so the currency has to be passed again to get
        // the field texts: 250000 must become the very text that maxAmount started with.
        const IncomeExpenseSearchInput shown = incomeExpenseSearchInput(filter, Currency::rial);
        QCOMPARE(shown.title, QStringLiteral("اجاره"));
        QCOMPARE(shown.id, QStringLiteral("42"));
        QCOMPARE(shown.dateFrom, input.dateFrom);
        QCOMPARE(shown.dateTo, input.dateTo);
        QCOMPARE(shown.maxAmount, input.maxAmount);
        QCOMPARE(shown.accounts.size(), 1);
    }

    // Empty fields are unset; a range with one end keeps the other open.
    void emptyAndOneEnded_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("least");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<bool>("amounts");
        QTest::newRow("nothing") << ""
                                 << "" << false << false;
        // Spaces must count as an empty field and not as an unreadable date or amount. Otherwise
        // the build would return a message and the std::get in the test would throw.
        QTest::newRow("blank texts") << "  "
                                     << " " << false << false;
        QTest::newRow("from day only") << "1403/02/01"
                                       << "" << true << false;
        QTest::newRow("least only") << "" << formatMoney(Currency::rial, 1000) << false << true;
    }
    void emptyAndOneEnded() {
        QFETCH(QString, from);
        QFETCH(QString, least);
        QFETCH(bool, dates);
        QFETCH(bool, amounts);
        IncomeExpenseSearchInput input;
        input.dateFrom = from;
        input.minAmount = least;
        input.title = QStringLiteral("   ");
        const IncomeExpenseFilter filter = std::get<IncomeExpenseFilter>(build(input));
        QCOMPARE(filter.date.has_value(), dates);
        QCOMPARE(filter.amount.has_value(), amounts);
        // In the rows that expect no range the optional is empty, and reaching through it would be
        // undefined behaviour, so the open end is checked only when a range is expected.
        if (dates)
            QVERIFY(!filter.date->to);
        if (amounts)
            QVERIFY(!filter.amount->to);
        QVERIFY(!filter.title);
        // With no account chosen the criterion is unset, which is not the same as a set but empty
        // list.
        QVERIFY(!filter.fundAccounts);
        QVERIFY(!filter.id);
    }

    void unreadableTextsStay_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("date") << "dateTo";
        QTest::newRow("amount") << "maxAmount";
        QTest::newRow("id") << "id";
    }
    void unreadableTextsStay() {
        QFETCH(QString, field);
        IncomeExpenseSearchInput input;
        // The last branch takes any name other than the two tested here, so a new data row needs
        // its own branch or it would test the id again. The other fields stay empty, which leaves
        // the named one as the sole cause of the refusal.
        if (field == "dateTo")
            input.dateTo = QStringLiteral("x/y");
        else if (field == "maxAmount")
            input.maxAmount = QStringLiteral("x ") + kRialWord; // the field's form without digits
        else
            input.id = QStringLiteral("x/y");
        const auto built = build(input);
        QVERIFY(std::holds_alternative<QString>(built));
        QVERIFY(!std::get<QString>(built).isEmpty());
    }

    void clearKeepsTheTypeSet() {
        IncomeExpenseFilter filter = expensesChip();
        filter.title = QStringLiteral("اجاره");
        filter.id = 4;
        // The title and id set above give the clearing something to drop. Comparing the JSON with
        // that of the bare expense filter then catches any leftover criterion that toJson writes,
        // without naming the fields one by one.
        const IncomeExpenseFilter cleared = clearedIncomeExpenseFilter(filter);
        QCOMPARE(cleared.type, expensesChip().type);
        QCOMPARE(toJson(cleared), toJson(expensesChip()));
    }
};

PELVORA_TEST(TestIncomeExpenseSearchBody)
#include "tst_income_expense_search_body.moc"
