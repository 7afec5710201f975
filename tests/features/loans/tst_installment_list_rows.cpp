// The installments list's rows: the due date's colours and icon by status (today from a fixed clock), the
// paid cell, the withdrawn borrower's tint, the details and the row menu by loans access.
#include "core/l10n/money.h"
#include "features/loans/installments/installment_list_rows.h"
#include "features/loans/installments/installment_texts.h"
#include "support/fakes/test_clock.h"
#include "support/harness/metatypes.h"
#include "support/harness/row_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

namespace itx = installment_texts;

// Today is 1403/01/01 (2024-03-20 in Tehran).
InstallmentListItem dueRow(std::optional<JalaliDate> due, std::optional<JalaliDate> paid = std::nullopt,
                           bool withdrawn = false) {
    // The loan, borrower, amount and texts are the same for each test, so cases differ by due
    // date, payment date and withdrawal alone.
    InstallmentListItem r;
    r.id = 31;
    r.loanID = 7;
    r.amount = 2500000;
    r.number = 3;
    r.dueDate = due;
    r.paymentDate = paid;
    r.trackingCode = QStringLiteral("TR-9");
    r.description = QStringLiteral("قسط سوم");
    r.loan->memberID = 5;
    // Read together with number 3 above: detailsByAccess expects the two as "3 از 12", so a change
    // to either has to reach that test.
    r.loan->installmentCount = 12;
    r.loan->member.membershipNumber = 44;
    r.loan->member.profile = PersonName{QStringLiteral("زهرا"), QStringLiteral("امینی")};
    r.loan->installmentsFundAccount = FundAccountRef{2, QStringLiteral("حساب اقساط")};
    if (withdrawn)
        r.loan->member.withdrawalDate = JalaliDate(1402, 6, 1);
    return r;
}

using E = InstallmentMenuEntry;

} // namespace

// QTest carries column values in QVariant, so addColumn and QFETCH need these types declared. The
// macro has to stand at global scope, outside the anonymous namespace, and ahead of the data
// functions.
Q_DECLARE_METATYPE(QList<InstallmentMenuEntry>)
Q_DECLARE_METATYPE(Icon)

class InstallmentListRowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestClock> clock_;

private slots:
    // Runs before each data row. 08:00 UTC is 11:30 in Tehran, so both agree on the date 20 March.
    // The clock must exist before a row is built, because the status is worked out from today and
    // no date is passed in.
    void init() { clock_ = std::make_unique<TestClock>(QDateTime(QDate(2024, 3, 20), QTime(8, 0), Qt::UTC)); }
    // QTest calls cleanup even after a failed check, so the fixed clock doesn't stay behind for
    // the next case.
    void cleanup() { clock_.reset(); }

    void dueCell_data() {
        QTest::addColumn<std::optional<JalaliDate>>("due");
        QTest::addColumn<std::optional<JalaliDate>>("paid");
        QTest::addColumn<QRgb>("wideColor");
        QTest::addColumn<QRgb>("narrowLabel");
        QTest::addColumn<Icon>("icon");
        // Returns an optional because QTest matches each streamed value's type with its column;
        // for the same reason an unpaid row spells out an empty std::optional<JalaliDate> instead
        // of std::nullopt.
        const auto day = [](int y, int m, int d) { return std::optional(JalaliDate(y, m, d)); };
        QTest::newRow("not arrived") << day(1403, 2, 10) << std::optional<JalaliDate>()
                                     << theme::colors::secondaryText << theme::colors::primary << Icon::event;
        // The boundary case, due date equal to today. The table already turns brown, while the
        // narrow label keeps the primary colour of a date still to come; that label changes only
        // once the day is over.
        QTest::newRow("arrived today")
            << day(1403, 1, 1) << std::optional<JalaliDate>() << theme::colors::brown
            << theme::colors::primary << Icon::hourglassTop;
        QTest::newRow("passed") << day(1402, 12, 20) << std::optional<JalaliDate>() << theme::colors::warning
                                << theme::colors::warning << Icon::error;
        // A payment outranks the passed date. Due on 12/20 and paid five days late, the row gets
        // the colours of "not arrived" and differs from it by the check icon.
        QTest::newRow("passed but paid")
            << day(1402, 12, 20) << day(1402, 12, 25) << theme::colors::secondaryText
            << theme::colors::primary << Icon::check;
    }
    void dueCell() {
        QFETCH(std::optional<JalaliDate>, due);
        QFETCH(std::optional<JalaliDate>, paid);
        QFETCH(QRgb, wideColor);
        QFETCH(QRgb, narrowLabel);
        QFETCH(Icon, icon);
        const InstallmentListItem r = dueRow(due, paid);
        // The same row is built for both layouts: true gives table cells without labels, false
        // gives the narrow line, where the status colour moves from the date to its label.
        const ListRowContent wide = installmentRowContent(r, true, {Currency::rial, AccessLevel::readWrite});
        const ListRowContent narrow =
            installmentRowContent(r, false, {Currency::rial, AccessLevel::readWrite});
        // Checked first because a failing QCOMPARE leaves the function, so the indexes 2 and 3
        // into the wide cells are not reached with fewer than four cells.
        QCOMPARE(wide.cells.size(), 4);
        QCOMPARE(wide.cells[2].style.color, wideColor);
        QVERIFY(wide.cells[2].label.isEmpty());
        QCOMPARE(narrow.cells[2].label, itx::dueDate);
        QCOMPARE(*narrow.cells[2].labelColor, narrowLabel);
        QCOMPARE(*narrow.cells[2].icon, icon);
        QCOMPARE(narrow.cells[2].style.color, theme::colors::secondaryText); // the date itself stays grey
        // The payment date only on a paid row: green in the table, a green label in the narrow line.
        QCOMPARE(wide.cells[3].text.isEmpty(), !paid);
        // Of the data rows, "passed but paid" alone enters here; for the others the empty text
        // checked above is the whole expectation.
        if (paid) {
            QCOMPARE(wide.cells[3].style.color, theme::colors::success);
            QCOMPARE(*narrow.cells[3].labelColor, theme::colors::success);
            QCOMPARE(narrow.cells[3].label, itx::paymentDateLine);
        }
    }

    void withoutDueDate() {
        const ListRowContent content =
            installmentRowContent(dueRow(std::nullopt), false, {Currency::rial, AccessLevel::readWrite});
        // With no date the label goes as well as the text, so the narrow line doesn't show a
        // caption with nothing after it. The placeholder row differs: it keeps its labels.
        QVERIFY(content.cells[2].text.isEmpty());
        QVERIFY(content.cells[2].label.isEmpty());
        QCOMPARE(content.cells[1].label, QStringLiteral("وام\u200Aگیـرنـــــده"));
        QCOMPARE(content.cells[1].text, QStringLiteral("زهرا امینی"));
        QCOMPARE(content.cells[0].text, formatMoney(Currency::rial, 2500000));
        QVERIFY(!content.tint);
        // The tint comes from the borrower's withdrawalDate and needs neither a due date nor
        // filled-in options.
        QVERIFY(installmentRowContent(dueRow(std::nullopt, std::nullopt, true), true, {}).tint);
    }

    void detailsByAccess_data() {
        QTest::addColumn<AccessLevel>("access");
        QTest::addColumn<bool>("accountAndDescription");
        QTest::newRow("readWrite") << AccessLevel::readWrite << true;
        QTest::newRow("read") << AccessLevel::read << true;
        QTest::newRow("none") << AccessLevel::none << false;
    }
    void detailsByAccess() {
        QFETCH(AccessLevel, access);
        QFETCH(bool, accountAndDescription);
        const ListRowContent content =
            installmentRowContent(dueRow(JalaliDate(1403, 2, 1)), true, {Currency::rial, access});
        // Order matters as well as content. These five are shown at each access level; the account
        // goes in front of them and the description after them when loans can be read.
        QStringList expected{kit_texts::membershipNumber, itx::loanId, itx::installmentNumber,
                             itx::installmentId, kit_texts::trackingCode};
        if (accountAndDescription)
            expected = QStringList{itx::account} + expected + QStringList{kit_texts::description};
        QCOMPARE(detailLabels(content), expected);
        // Looked up rather than fixed, because the leading account shifts the list: the
        // installment number is at index 2 without it and at 3 with it.
        const int number = expected.indexOf(itx::installmentNumber);
        QCOMPARE(*content.details[number].value, QStringLiteral("3 از 12"));
        QVERIFY(content.details[expected.indexOf(kit_texts::trackingCode)].tappable());
    }

    void menu_data() {
        QTest::addColumn<AccessLevel>("access");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("withdrawn");
        QTest::addColumn<QList<InstallmentMenuEntry>>("entries");
        QTest::newRow("manager, unpaid")
            << AccessLevel::readWrite << false << false << QList<E>{E::recordPayment, E::edit, E::remove};
        QTest::newRow("manager, paid")
            << AccessLevel::readWrite << true << false << QList<E>{E::removePayment, E::edit, E::remove};
        // Withdrawal overrides write access: the manager who could edit this row is left with the
        // details entry, just like a reader.
        QTest::newRow("manager, withdrawn borrower")
            << AccessLevel::readWrite << false << true << QList<E>{E::details};
        QTest::newRow("read") << AccessLevel::read << false << false << QList<E>{E::details};
        // Paid on purpose of contrast with "read": without write access a payment date adds no
        // entry for removing it.
        QTest::newRow("none") << AccessLevel::none << true << false << QList<E>{E::details};
    }
    void menu() {
        QFETCH(AccessLevel, access);
        QFETCH(bool, paid);
        QFETCH(bool, withdrawn);
        QFETCH(QList<InstallmentMenuEntry>, entries);
        // The presence of a payment date is what makes a row paid; the menu gets no separate flag.
        const auto paidOn = paid ? std::optional(JalaliDate(1403, 1, 1)) : std::nullopt;
        QCOMPARE(installmentRowMenu(dueRow(JalaliDate(1403, 1, 1), paidOn, withdrawn), access), entries);
    }

    void placeholder() {
        const ListRowContent narrow = installmentPlaceholderRow(false);
        QCOMPARE(narrow.cells.size(), 4);
        QCOMPARE(narrow.cells[1].label, QStringLiteral("وام\u200Aگیـرنـــــده"));
        QCOMPARE(narrow.cells[2].label, itx::dueDate);
        QCOMPARE(narrow.cells[3].label, QStringLiteral("تاریـخ پرداخت"));
        // The table's columns and a row's cells are matched by position, so both counts have to
        // stay at four.
        QCOMPARE(installmentTableColumns().size(), 4);
    }
};

// The Q_OBJECT class lives in a .cpp file, so moc's output is included after it; without that
// include the class's meta-object code would not be compiled in.
PELVORA_TEST(InstallmentListRowsTest)
#include "tst_installment_list_rows.moc"
