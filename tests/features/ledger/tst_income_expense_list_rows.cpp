// The income and expense list without widgets: the type set's chips, headings and placeholder labels, the
// rows by kind and sign (a loan fee shows its borrower, a withdrawn borrower's fee is tinted), the menu by
// the section's and the loans' access, the form mode and the delete of each kind, and the local filter test
// of the type set.
#include "features/ledger/income_expense/income_expense_list_rows.h"
#include "features/ledger/ledger_texts.h"
#include "support/harness/metatypes.h"
#include "support/harness/row_texts.h"
#include "support/harness/screen_metatypes.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

namespace ltx = ledger_texts;
using RowAction = IncomeExpenseRowAction;
using Mode = SaveIncomeExpenseScreenMode;

// Short names for the three type words, used by the filters, the chips and the rows built below.
const QString fee = incomeExpenseLoanFeeType;
const QString income = incomeExpenseIncomeType;
const QString expense = incomeExpenseExpenseType;

// A scoped enum, because income, expense and fee are also the names of the constants above and
// plain enumerators would clash with them.
enum class Kind { income, expense, zero, fee, withdrawnFee, namelessFee };

// Builds one row of the given kind. Only the three fee kinds get a type and a loan; an income, an
// expense and a zero are untyped and differ by amount alone. The default id 7 is what the key IET7
// in rows() comes from.
IncomeExpenseListItem entry(Kind kind, qint64 id = 7) {
    IncomeExpenseListItem row;
    row.id = id;
    row.fundAccount = FundAccountRef(3, QStringLiteral("ملت"));
    row.date = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    // Expense gives −250,000, zero gives 0, and income and all the fee kinds fall through to
    // 250,000.
    row.amount = kind == Kind::expense ? -250000 : kind == Kind::zero ? 0 : 250000;
    row.title = QStringLiteral("اجاره");
    if (kind == Kind::fee || kind == Kind::withdrawnFee || kind == Kind::namelessFee) {
        row.type = fee;
        // A fee has no title of its own, so the title cell has to take its text from the borrower.
        row.title.reset();
        IncomeExpenseLoanRef loan;
        loan.id = 41;
        // Set for every fee kind, the nameless one included, which is why all of them expect the
        // membership number line in their details.
        loan.member.membershipNumber = 12;
        if (kind != Kind::namelessFee)
            loan.member.profile = PersonName{QStringLiteral("مریم"), QStringLiteral("احمدی")};
        // This date alone makes the borrower a withdrawn one: it tints the row and replaces edit
        // and delete in the menu with details.
        if (kind == Kind::withdrawnFee)
            loan.member.withdrawalDate = JalaliDate(1403, 1, 1);
        row.loan = loan;
    }
    return row;
}

// A filter with nothing but its type set filled, so what a test sees comes from the words alone.
IncomeExpenseFilter typed(QStringList words) {
    IncomeExpenseFilter filter;
    filter.type = std::move(words);
    return filter;
}

} // namespace

// Lets Qt Test carry the enum in data columns and QFETCH. The macro has to stand outside any
// namespace and before the first use of the type.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(QList<IncomeExpenseRowAction>)

class TestIncomeExpenseListRows : public QObject {
    Q_OBJECT
private slots:
    // The type set chooses the title heading, the placeholder's narrow labels, whether it narrows the list
    // (sent as `type`), and which kinds pass the local test.
    void typeSet_data() {
        // Each row gives a set of words and everything that follows from it. The letter z is in
        // every passing list: an untyped amount of 0 passes whichever set is chosen.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("placeholderTitle");
        QTest::addColumn<QString>("placeholderDate");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("passing"); // i: income, e: expense, f: fee, z: an untyped 0
        QTest::newRow("none") << QStringList{} << ltx::titleOrBorrower << ltx::title << ltx::dateLabel
                              << false << "iefz";
        // The words stand in another order than the chips. A complete set narrows nothing and
        // behaves just like an empty one.
        QTest::newRow("all three") << QStringList{expense, fee, income} << ltx::titleOrBorrower << ltx::title
                                   << ltx::dateLabel << false << "iefz";
        // Fees alone change all the labels: the borrower takes the title's place and the date gets
        // the fee's own label.
        QTest::newRow("loan fees") << QStringList{fee} << ltx::borrower << ltx::borrower << ltx::feeDateLabel
                                   << true << "fz";
        QTest::newRow("expenses") << QStringList{expense} << ltx::title << ltx::title << ltx::dateLabel
                                  << true << "ez";
        QTest::newRow("incomes and expenses")
            << QStringList{income, expense} << ltx::title << ltx::title << ltx::dateLabel << true << "iez";
        // Fees mixed with another kind give the joint heading, yet the placeholder falls back to
        // the plain title and date labels; only a set of fees alone uses the borrower's.
        QTest::newRow("fees and incomes") << QStringList{fee, income} << ltx::titleOrBorrower << ltx::title
                                          << ltx::dateLabel << true << "ifz";
    }
    // Checks that the heading, the table column, the placeholder row, the JSON and the local test
    // all draw the same conclusion from one filter.
    void typeSet() {
        QFETCH(QStringList, words);
        QFETCH(QString, heading);
        QFETCH(QString, placeholderTitle);
        QFETCH(QString, placeholderDate);
        QFETCH(bool, sent);
        QFETCH(QString, passing);
        const IncomeExpenseFilter filter = typed(words);
        QCOMPARE(incomeExpenseTitleHeading(filter), heading);
        // Column 1 is the title column, and its heading must match the one the function gives on
        // its own.
        QCOMPARE(incomeExpenseTableColumns(filter).at(1).title, heading);
        // The false asks for the narrow layout, whose cells carry their own labels: 1 is the title
        // and 2 the date.
        const ListRowContent narrow = incomeExpensePlaceholderRow(false, filter);
        QCOMPARE(narrow.cells.at(1).label, placeholderTitle);
        QCOMPARE(narrow.cells.at(2).label, placeholderDate);
        QCOMPARE(toJson(filter).contains("type"), sent);
        const QList<std::pair<QChar, Kind>> kinds{
            {'i', Kind::income}, {'e', Kind::expense}, {'f', Kind::fee}, {'z', Kind::zero}};
        // Tested in both directions: a letter missing from the list must be refused. For "ez" the
        // income and the fee fail while the expense and the zero pass. The letter is printed on
        // failure, since the loop hides which kind it was.
        for (const auto& [letter, kind] : kinds)
            QVERIFY2(incomeExpenseMatchesFilter(entry(kind), filter) == passing.contains(letter),
                     qPrintable(QString(letter)));
    }

    // Toggling keeps each word once, in the order chosen; the chips follow the set.
    void toggling() {
        IncomeExpenseFilter filter;
        filter = toggledIncomeExpenseType(filter, expense, true);
        // Switching on a word that is already in the set leaves the set unchanged.
        filter = toggledIncomeExpenseType(filter, expense, true);
        QCOMPARE(filter.type, QStringList{expense});
        filter = toggledIncomeExpenseType(filter, fee, true);
        // The parentheses keep the comma inside the braces from being read as a further argument
        // of the macro.
        QCOMPARE(filter.type, (QStringList{expense, fee}));
        // Taking expense out of {expense, fee} leaves the fee alone, which is what isLoanFeesOnly
        // looks for.
        filter = toggledIncomeExpenseType(filter, expense, false);
        QVERIFY(isLoanFeesOnly(filter));
        QCOMPARE(incomeExpenseTypeChips().size(), 3);
        // The chips keep a fixed order, fees first and expenses last, whatever order the words
        // were chosen in.
        QCOMPARE(incomeExpenseTypeChips().at(0).word, fee);
        QCOMPARE(incomeExpenseTypeChips().at(2).title, ltx::expensesChip);
        // The type set never lights the search button.
        QVERIFY(isIncomeExpenseFilterEmpty(filter));
        // A title, unlike the type set, does count as a filter, even with the loan fee chip still
        // on.
        filter.title = QStringLiteral("اجاره");
        QVERIFY(!isIncomeExpenseFilterEmpty(filter));
    }

    // Gives the expected look of each kind. The amount's colour follows its sign, the labels
    // follow whether the row is a fee, and the tint appears only for a withdrawn borrower.
    void rows_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QRgb>("amountColor");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("titleLabel");
        QTest::addColumn<QString>("dateLabel");
        QTest::addColumn<bool>("tinted");
        QTest::addColumn<QStringList>("details");
        const QStringList plain{ltx::account, ltx::id, kit_texts::trackingCode, kit_texts::description};
        // A fee's details gain the membership number in second place; the other lines keep their
        // order.
        const QStringList ofFee{ltx::account, kit_texts::membershipNumber, ltx::id, kit_texts::trackingCode,
                                kit_texts::description};
        QTest::newRow("income") << Kind::income << theme::colors::depositAmount << QStringLiteral("اجاره")
                                << ltx::title << ltx::dateLabel << false << plain;
        QTest::newRow("expense") << Kind::expense << theme::colors::withdrawalAmount
                                 << QStringLiteral("اجاره") << ltx::title << ltx::dateLabel << false << plain;
        // Only an amount above 0 gets the deposit colour, so 0 goes with the withdrawals.
        QTest::newRow("zero is red") << Kind::zero << theme::colors::withdrawalAmount
                                     << QStringLiteral("اجاره") << ltx::title << ltx::dateLabel << false
                                     << plain;
        QTest::newRow("fee") << Kind::fee << theme::colors::depositAmount << QStringLiteral("مریم احمدی")
                             << ltx::borrower << ltx::feeDateLabel << false << ofFee;
        QTest::newRow("withdrawn borrower")
            << Kind::withdrawnFee << theme::colors::depositAmount << QStringLiteral("مریم احمدی")
            << ltx::borrower << ltx::feeDateLabel << true << ofFee;
        // The title stays empty while the label still says borrower: a fee without a name does not
        // fall back to its type word as an untitled plain row does.
        QTest::newRow("borrower without a name")
            << Kind::namelessFee << theme::colors::depositAmount << QString() << ltx::borrower
            << ltx::feeDateLabel << false << ofFee;
    }
    // Builds each row twice, in the narrow layout with labels in its cells and in the wide one
    // without, and expects the same title text from both.
    void rows() {
        QFETCH(Kind, kind);
        QFETCH(QRgb, amountColor);
        QFETCH(QString, title);
        QFETCH(QString, titleLabel);
        QFETCH(QString, dateLabel);
        QFETCH(bool, tinted);
        QFETCH(QStringList, details);
        const IncomeExpenseListItem row = entry(kind);
        const ListRowContent narrow = incomeExpenseRowContent(row, false, {});
        // The prefix IET followed by the row's id, here 7.
        QCOMPARE(narrow.key, QStringLiteral("IET7"));
        QCOMPARE(narrow.cells.size(), 3);
        QCOMPARE(narrow.cells.at(0).style.color, amountColor);
        QCOMPARE(narrow.cells.at(0).style.pixelSize, 16);
        QCOMPARE(narrow.cells.at(1).text, title);
        QCOMPARE(narrow.cells.at(1).label, titleLabel);
        QCOMPARE(narrow.cells.at(2).label, dateLabel);
        // Month and day are padded to two digits and the 12:00 of the entry is not shown.
        QCOMPARE(narrow.cells.at(2).text, QStringLiteral("1403/02/10"));
        // Only the presence of a tint is compared, not its colour.
        QCOMPARE(narrow.tint.has_value(), tinted);
        QCOMPARE(detailLabels(narrow), details);
        const ListRowContent wide = incomeExpenseRowContent(row, true, {});
        // In the wide layout the table's column headings name the cells, so a cell carries no
        // label of its own.
        QVERIFY(wide.cells.at(1).label.isEmpty());
        QCOMPARE(wide.cells.at(1).text, title);
    }

    // The account's line leads with its bank's logo, for a loan fee as for any other row.
    void accountLineShowsItsBank() {
        IncomeExpenseListItem row = entry(Kind::fee);
        // Different from the account's own id 3, so the check below cannot pass by picking up the
        // account's id instead of the bank's.
        row.fundAccount.bankID = 7;
        const ListRowContent content = incomeExpenseRowContent(row, false, {});
        QCOMPARE(content.details.first().label, ltx::account);
        QVERIFY(content.details.first().bank);
        QCOMPARE(content.details.first().bank->bankId, std::optional<qint64>(7));
    }

    // An untyped row without a title shows its type word; nothing at all shows nothing.
    void titleFallsBack() {
        IncomeExpenseListItem row = entry(Kind::income);
        // The title must be cleared first, because entry() sets one on a plain row and it would
        // win over the type word.
        row.title.reset();
        row.type = QStringLiteral("سود بانکی");
        QCOMPARE(incomeExpenseRowContent(row, true, {}).cells.at(1).text, QStringLiteral("سود بانکی"));
        row.type.reset();
        QVERIFY(incomeExpenseRowContent(row, true, {}).cells.at(1).text.isEmpty());
    }

    // Two access levels decide the menu. The section's gives edit and delete, details only, or
    // nothing; the loans' merely adds the way to the related loan, and only on a fee.
    void menu_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<AccessLevel>("section");
        QTest::addColumn<AccessLevel>("loans");
        QTest::addColumn<QList<RowAction>>("entries");
        const auto rw = AccessLevel::readWrite;
        const auto r = AccessLevel::read;
        const auto none = AccessLevel::none;
        QTest::newRow("income, readWrite")
            << Kind::income << rw << rw << QList<RowAction>{RowAction::edit, RowAction::remove};
        QTest::newRow("income, read") << Kind::income << r << rw << QList<RowAction>{RowAction::details};
        // Without access to the section the menu is empty, even with full access to loans; the
        // last row shows the same for a fee.
        QTest::newRow("income, none") << Kind::income << none << rw << QList<RowAction>{};
        QTest::newRow("fee, loans read")
            << Kind::fee << rw << r
            << QList<RowAction>{RowAction::relatedLoan, RowAction::edit, RowAction::remove};
        QTest::newRow("fee, no loans")
            << Kind::fee << rw << none << QList<RowAction>{RowAction::edit, RowAction::remove};
        // A withdrawn borrower's fee can only be viewed, even with full access to the section, but
        // its loan can still be opened.
        QTest::newRow("withdrawn borrower")
            << Kind::withdrawnFee << rw << rw << QList<RowAction>{RowAction::relatedLoan, RowAction::details};
        QTest::newRow("fee, section read")
            << Kind::fee << r << r << QList<RowAction>{RowAction::relatedLoan, RowAction::details};
        QTest::newRow("fee, section none") << Kind::fee << none << rw << QList<RowAction>{};
    }
    void menu() {
        QFETCH(Kind, kind);
        QFETCH(AccessLevel, section);
        QFETCH(AccessLevel, loans);
        QFETCH(QList<RowAction>, entries);
        QCOMPARE(incomeExpenseRowMenu(entry(kind), section, loans), entries);
        // Ties the two functions together: a row is editable exactly when its menu offers edit.
        // The withdrawn borrower's fee with readWrite must therefore give false.
        QCOMPARE(incomeExpenseRowEditable(entry(kind), section), entries.contains(RowAction::edit));
    }

    // The form's mode and the delete's texts and call by the row's kind.
    void kinds_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<QString>("deleteTitle");
        // Empty for entries deleted by their own id; set for a fee, which is deleted through its
        // loan.
        QTest::addColumn<std::optional<qint64>>("loanId");
        QTest::newRow("income") << Kind::income << Mode::income << QStringLiteral("حذف درآمد")
                                << std::optional<qint64>();
        QTest::newRow("expense") << Kind::expense << Mode::expense << QStringLiteral("حذف هزینه")
                                 << std::optional<qint64>();
        // The amount-0 row: opened as an income, deleted as an expense.
        QTest::newRow("zero") << Kind::zero << Mode::income << QStringLiteral("حذف هزینه")
                              << std::optional<qint64>();
        // 41 is the id of the loan set in entry(), not the row's own id 7; mixing up the two would
        // show here.
        QTest::newRow("fee") << Kind::fee << Mode::loanContribution << QStringLiteral("حذف کارمزد وام")
                             << std::optional<qint64>(41);
    }
    void kinds() {
        QFETCH(Kind, kind);
        QFETCH(Mode, mode);
        QFETCH(QString, deleteTitle);
        QFETCH(std::optional<qint64>, loanId);
        QCOMPARE(incomeExpenseFormModeOf(entry(kind)), mode);
        QCOMPARE(incomeExpenseDeleteTexts(entry(kind)).title, deleteTitle);
        // Only the presence of a message is checked, so its wording can change freely while the
        // title is fixed by the data.
        QVERIFY(!incomeExpenseDeleteTexts(entry(kind)).message.isEmpty());
        QCOMPARE(incomeExpenseDeleteLoanId(entry(kind)), loanId);
    }
};

PELVORA_TEST(TestIncomeExpenseListRows)
#include "tst_income_expense_list_rows.moc"
