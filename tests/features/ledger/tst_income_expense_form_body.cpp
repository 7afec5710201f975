// The income and expense form without widgets: the titles of each mode and state, the sign the mode sets,
// a loan fee sent with its type and no title, a loaded record's fill (absolute amount, "—" when read-only,
// the borrower), and the row handed back.
#include "core/l10n/format_error.h"
#include "core/l10n/money.h"
#include "features/ledger/income_expense/income_expense_form_body.h"
#include "support/harness/screen_metatypes.h"

#include <QtTest>

#include <limits>

using namespace pelvora;

namespace {

using Mode = SaveIncomeExpenseScreenMode;

// The spaces around the title and the tracking code are there to be trimmed: the record should
// hold "88", not " 88 ". The description stays unset, which should save as absent.
IncomeExpenseFormValues typedValues() {
    IncomeExpenseFormValues values;
    values.title = QStringLiteral("  اجاره دفتر ");
    values.amount = formatMoney(Currency::rial, 250000);
    values.date = QStringLiteral("1403/02/05");
    values.trackingCode = QStringLiteral(" 88 ");
    return values;
}

} // namespace

// Lets optional texts be used as test data columns, where an empty optional means that the record
// has no such value.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestIncomeExpenseFormBody : public QObject {
    Q_OBJECT
private slots:
    // A fee has rows for edit and view only; creating one is not among the cases.
    void titles_data() {
        QTest::addColumn<Mode>("kind");
        QTest::addColumn<FormMode>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("new income") << Mode::income << FormMode::create << QStringLiteral("ثبت درآمد");
        QTest::newRow("new expense") << Mode::expense << FormMode::create << QStringLiteral("ثبت هزینه");
        QTest::newRow("edit income") << Mode::income << FormMode::edit << QStringLiteral("ویرایش درآمد");
        QTest::newRow("edit expense") << Mode::expense << FormMode::edit << QStringLiteral("ویرایش هزینه");
        QTest::newRow("edit fee") << Mode::loanContribution << FormMode::edit
                                  << QStringLiteral("ویرایش کارمزد وام");
        QTest::newRow("view income") << Mode::income << FormMode::view << QStringLiteral("جزییات درآمد");
        QTest::newRow("view expense") << Mode::expense << FormMode::view << QStringLiteral("جزییات هزینه");
        QTest::newRow("view fee") << Mode::loanContribution << FormMode::view
                                  << QStringLiteral("جزییات کارمزد وام");
    }
    void titles() {
        QFETCH(Mode, kind);
        QFETCH(FormMode, mode);
        QFETCH(QString, title);
        QCOMPARE(incomeExpenseFormTitle(mode, kind), title);
    }

    // The amount is typed without sign; the mode gives it; a fee carries its type and never a title.
    void recordByMode_data() {
        QTest::addColumn<Mode>("kind");
        // The expected amount with its sign; the typed text is the same positive 250000 in each
        // row.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<std::optional<QString>>("type");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<int>("category");
        // The typed title after trimming, shared by the two modes that keep one.
        const std::optional<QString> title(QStringLiteral("اجاره دفتر"));
        QTest::newRow("income") << Mode::income << qint64(250000) << std::optional<QString>() << title
                                << int(FundAccountCategory::income);
        // The mode alone turns 250000 into -250000; income and fee keep it positive.
        QTest::newRow("expense") << Mode::expense << qint64(-250000) << std::optional<QString>() << title
                                 << int(FundAccountCategory::expense);
        // typedValues() does fill in a title, so the empty one expected here shows that the fee
        // mode drops it.
        QTest::newRow("fee") << Mode::loanContribution << qint64(250000)
                             << std::optional<QString>(incomeExpenseLoanFeeType) << std::optional<QString>()
                             << int(FundAccountCategory::loanContribution);
    }
    void recordByMode() {
        QFETCH(Mode, kind);
        QFETCH(qint64, amount);
        QFETCH(std::optional<QString>, type);
        QFETCH(std::optional<QString>, title);
        QFETCH(int, category);
        const IncomeExpense record = incomeExpenseSaveRecord(typedValues(), kind, 70, 3);
        QCOMPARE(record.id, qint64(70));
        QCOMPARE(record.fundAccountID, qint64(3));
        QCOMPARE(record.amount, amount);
        QCOMPARE(record.type, type);
        QCOMPARE(record.title, title);
        // The form gives a day without a time, and the record places it at noon.
        QCOMPARE(record.date, JalaliDate(1403, 2, 5, ClockTime{12, 0, 0}));
        QCOMPARE(record.trackingCode, std::optional<QString>(QStringLiteral("88")));
        // A description left blank is saved as absent, not as an empty string.
        QVERIFY(!record.description);
        QCOMPARE(int(incomeExpenseAccountCategory(kind)), category);
        QCOMPARE(incomeExpenseFormHasTitle(kind), kind != Mode::loanContribution);
        // The wire keys of a fee: the type, no title.
        const Json json = toJson(record);
        // The key itself has to be missing for a fee: contains() would also be true for a key with
        // a null value.
        QCOMPARE(json.contains("title"), title.has_value());
        QCOMPARE(json["amount"].get<qint64>(), amount);
    }

    // A stored expense of −250,000 shows 250,000 again; read-only empties show "—"; a fee its borrower.
    // An amount at the ends of the range shows by its size; saved unchanged, a size the field cannot hold
    // is refused (FormatError: the field's message), never stored changed.
    void amountsAtTheEnds_data() {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("shown");
        // The amount expected after saving again as an expense; an empty optional means that the
        // save has to be refused.
        QTest::addColumn<std::optional<qint64>>("savedAsExpense");
        // The size of the smallest qint64 is one more than the largest qint64 (it ends in 808, not
        // 807), so it cannot be had by negating within that type. The fill has to show it without
        // overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸ ریال")
                                  << std::optional<qint64>();
        // This size does fit a qint64 and is still refused on saving, so the limit of the amount
        // field lies below the range of the type.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۷ ریال")
                                 << std::optional<qint64>();
        // Zero has no sign to set: it stays 0 as an expense and is accepted.
        QTest::newRow("zero") << qint64(0) << QStringLiteral("۰ ریال") << std::optional<qint64>(0);
    }
    void amountsAtTheEnds() {
        QFETCH(qint64, amount);
        QFETCH(QString, shown);
        QFETCH(std::optional<qint64>, savedAsExpense);
        IncomeExpenseDetails entry;
        entry.id = 70;
        entry.amount = amount;
        entry.title = QStringLiteral("اجاره");
        entry.date = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
        // Filled as editable, and the result goes unchanged into the save below, as when a user
        // opens a record and saves it without typing.
        const IncomeExpenseFormValues values = incomeExpenseFormFill(entry, Currency::rial, false);
        QCOMPARE(values.amount, shown);
        if (savedAsExpense)
            QCOMPARE(incomeExpenseSaveRecord(values, Mode::expense, 70, 1).amount, *savedAsExpense);
        else
            QVERIFY_THROWS_EXCEPTION(FormatError, incomeExpenseSaveRecord(values, Mode::expense, 70, 1));
    }

    void fill_data() {
        QTest::addColumn<bool>("readOnly");
        // What a field without a value should show: nothing when it can be edited, a dash when it
        // can only be read.
        QTest::addColumn<QString>("emptyShown");
        QTest::newRow("editable") << false << QString();
        QTest::newRow("read-only") << true << QStringLiteral("—");
    }
    void fill() {
        QFETCH(bool, readOnly);
        QFETCH(QString, emptyShown);
        IncomeExpenseDetails expense;
        expense.id = 70;
        expense.amount = -250000;
        expense.title = QStringLiteral("اجاره");
        expense.date = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
        const IncomeExpenseFormValues shown = incomeExpenseFormFill(expense, Currency::rial, readOnly);
        // The stored -250000 appears without its sign, because the mode and not the text carries
        // it.
        QCOMPARE(shown.amount, formatMoney(Currency::rial, 250000));
        QCOMPARE(shown.title, QStringLiteral("اجاره"));
        QCOMPARE(shown.date, QStringLiteral("1403/02/05"));
        QCOMPARE(shown.trackingCode, emptyShown);
        QCOMPARE(shown.description, emptyShown);
        // An entry without a loan has no borrower, and this field gets no dash even when
        // read-only.
        QVERIFY(shown.borrower.isEmpty());
        // Saved again as an expense: the sign comes back.
        QCOMPARE(incomeExpenseSaveRecord(shown, Mode::expense, 70, 1).amount, qint64(-250000));

        // Copied from the expense, so the two differ only in the amount, the type, the title and
        // the loan set here.
        IncomeExpenseDetails fee = expense;
        fee.amount = 90000;
        fee.type = incomeExpenseLoanFeeType;
        // A title is stored on purpose, to show that the fill leaves it out for a fee.
        fee.title = QStringLiteral("ignored");
        IncomeExpenseLoanRef loan;
        loan.id = 41;
        loan.member.profile = PersonName{QStringLiteral("مریم"), QStringLiteral("احمدی")};
        fee.loan = loan;
        const IncomeExpenseFormValues feeShown = incomeExpenseFormFill(fee, Currency::rial, readOnly);
        // The borrower is the loan member's first and last name joined by a space.
        QCOMPARE(feeShown.borrower, QStringLiteral("مریم احمدی"));
        QVERIFY(feeShown.title.isEmpty());
    }

    void typedZeroAndUnreadable() {
        // A title of spaces alone counts as missing. The validator returns the message for the
        // field, or an empty optional when the title is fine.
        QCOMPARE(validateTitleRequired(QStringLiteral("  ")),
                 std::optional<QString>(QStringLiteral("عنوان را وارد کنید.")));
        QVERIFY(!validateTitleRequired(QStringLiteral("اجاره")));
        IncomeExpenseFormValues values = typedValues();
        values.date = QStringLiteral("نامعتبر");
        bool refused = false;
        // Any exception counts as a refusal here, so the test fixes only that an unreadable date
        // is not saved. amountsAtTheEnds() is stricter and asks for FormatError.
        try {
            incomeExpenseSaveRecord(values, Mode::income, std::nullopt, 1);
        } catch (...) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // The row handed back: a create's id, the chosen account, the loan kept.
    void savedRow() {
        IncomeExpense record = incomeExpenseSaveRecord(typedValues(), Mode::income, std::nullopt, 3);
        // A record saved without an id gets 0, which the row below replaces with the id passed for
        // the new entry.
        QCOMPARE(record.id, qint64(0));
        IncomeExpenseLoanRef loan;
        loan.id = 41;
        // The id 901, the account's title and the loan are not in the record, so they are passed
        // beside it and joined into the list row.
        const IncomeExpenseListItem row =
            incomeExpenseSavedRow(record, 901, FundAccountRef(3, QStringLiteral("ملت")), loan);
        QCOMPARE(row.id, qint64(901));
        QCOMPARE(row.fundAccount.title, QStringLiteral("ملت"));
        QCOMPARE(row.loan->id, qint64(41));
        QCOMPARE(row.amount, qint64(250000));
        QVERIFY(!row.expanded);
        record.id = 70;
        // For an edit the record already has its id: the row keeps 70 and the passed 0 is not
        // used.
        QCOMPARE(incomeExpenseSavedRow(record, 0, std::nullopt, std::nullopt).id, qint64(70));
    }
};

PELVORA_TEST(TestIncomeExpenseFormBody)
#include "tst_income_expense_form_body.moc"
