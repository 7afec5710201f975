// The loans list's painted rows: the owing and the settled row's last cell and narrow labels, the deferred
// badge, the details by access level and loan kind, and the statistics spread under the table's columns.
#include "core/l10n/money.h"
#include "features/loans/loans/loan_list_rows.h"
#include "model/loans/loan_words.h"
#include "support/harness/metatypes.h"
#include "support/harness/row_texts.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Builds the shared fixture, with figures that agree: 12,000,000 in 12 installments of 1,000,000,
// three of them paid, leaves 9,000,000. Lent on 1403/02/10, its fourth installment falls due on
// 1403/06/10 and its last on 1404/02/10. The tests change their own copy, so a new value here
// reaches the expectations of each test below.
LoanListItem owing() {
    LoanListItem r;
    r.id = 7;
    r.type = loanwords::emergency;
    r.amount = 12'000'000;
    r.balance = 9'000'000;
    r.installmentCount = 12;
    r.paidInstallmentCount = 3;
    r.deferredInstallmentCount = 2;
    r.lendingDate = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    r.nextInstallmentAmount = 1'000'000;
    r.nextInstallmentDueDate = JalaliDate(1403, 6, 10);
    r.lastInstallmentDueDate = JalaliDate(1404, 2, 10);
    r.member.membershipNumber = 107;
    r.member.profile = PersonName{QStringLiteral("مینا"), QStringLiteral("رضایی")};
    return r;
}

} // namespace

class TestLoanListRows : public QObject {
    Q_OBJECT

private slots:
    // The label columns are compared character by character, stretched letters and joiners
    // included. The borrower's label is spelled differently in the two narrow rows, the settled
    // one carrying the hair space U+200A, so the two strings can't be merged into one.
    void lastCell_data() {
        QTest::addColumn<bool>("settled");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("borrowerLabel");
        QTest::newRow("owing, narrow")
            << false << false << QStringLiteral("مانـده وام") << QStringLiteral("وام‌گیرنـده");
        QTest::newRow("settled, narrow")
            << true << false << QStringLiteral("تاریخ تسویه") << QStringLiteral("وام\u200Aگیـرنــده");
        // The wide row expects empty labels in both the borrower's cell and the last one.
        QTest::newRow("settled, wide") << true << true << QString() << QString();
    }
    void lastCell() {
        QFETCH(bool, settled);
        QFETCH(bool, wide);
        QFETCH(QString, label);
        QFETCH(QString, borrowerLabel);
        LoanListItem row = owing();
        // A zero balance, no deferred installments and a last payment date make the settled case.
        // The paid count stays at 3 of 12, so the settled look expected below doesn't depend on
        // it.
        if (settled) {
            row.balance = 0;
            row.deferredInstallmentCount = 0;
            row.lastInstallmentPaymentDate = JalaliDate(1403, 9, 1, ClockTime{12, 0, 0});
        }
        const ListRowContent c = loanRowContent(row, wide, {Currency::rial, AccessLevel::readWrite});
        // The key joins a prefix to the loan's id 7, and the prefix differs by layout, so the
        // narrow and the wide form of one loan never share a key.
        QCOMPARE(c.key, wide ? QStringLiteral("LT7") : QStringLiteral("L7"));
        QCOMPARE(c.cells.size(), 4);
        QCOMPARE(c.cells[0].pills.size(), 1); // "اضطراری"
        QCOMPARE(c.cells[1].label, borrowerLabel);
        const RowCell& last = c.cells[3];
        QCOMPARE(last.label, label);
        if (settled) {
            // Only the end of the text is compared, which leaves open what stands before the date.
            QVERIFY(last.text.endsWith(QStringLiteral("1403/09/01")));
            QCOMPARE(last.style.color, theme::colors::success);
            QVERIFY(last.pills.isEmpty());
        } else {
            QCOMPARE(last.text, formatMoney(Currency::rial, 9'000'000));
            // An owing row carries one pill in its last cell, the deferred count 2 from the
            // fixture.
            QCOMPARE(last.pills.size(), 1);
            QCOMPARE(last.pills[0].text, QStringLiteral("2"));
        }
    }

    void details_data() {
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<bool>("lumpSum");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("readWrite")
            << AccessLevel::readWrite << false
            << QStringList{
                   "حساب",          "شماره عضویت",     "مبلغ کارمزد",      "اقساط پرداخت‌شده",
                   "مبلغ قسط بعدی", "سررسید قسط بعدی", "سررسید آخرین قسط", "شناسه",
                   "کد پیگیری",     "توضیحات"};
        QTest::newRow("none: no account, no description")
            << AccessLevel::none << false
            << QStringList{"شماره عضویت",   "مبلغ کارمزد",     "اقساط پرداخت‌شده",
                           "مبلغ قسط بعدی", "سررسید قسط بعدی", "سررسید آخرین قسط",
                           "شناسه",         "کد پیگیری"};
        // One installment leaves nothing to tell apart between next and last, so a single due date
        // replaces three labels: ten entries become eight. Read access still shows the account and
        // the description.
        QTest::newRow("lump sum: the loan's due date")
            << AccessLevel::read << true
            << QStringList{"حساب",       "شماره عضویت", "مبلغ کارمزد", "اقساط پرداخت‌شده",
                           "سررسید وام", "شناسه",       "کد پیگیری",   "توضیحات"};
    }
    void details() {
        QFETCH(AccessLevel, level);
        QFETCH(bool, lumpSum);
        QFETCH(QStringList, labels);
        LoanListItem row = owing();
        // The balance stays at 9,000,000; the installment count of 1 is what separates this case
        // from the others.
        if (lumpSum) {
            row.installmentCount = 1;
            row.paidInstallmentCount = 0;
            row.nextInstallmentAmount = row.amount;
        }
        const ListRowContent c = loanRowContent(row, false, {Currency::rial, level});
        QCOMPARE(detailLabels(c), labels);
    }

    // The placement's {amounts, balances} go under the first and the last column.
    void statisticsUnderTheColumns() {
        // The two sums of a placement are spread over four slots, with zeros for the two middle
        // columns: {-12, -9} becomes {-12, 0, 0, -9}. The count change of -1 passes through as it
        // is.
        QCOMPARE(loanColumnsDelta({-1, {-12, -9}}), (StatisticsDelta{-1, {-12, 0, 0, -9}}));
        QCOMPARE(LoanListTraits::totals(owing()), (QList<qint64>{12'000'000, 0, 0, 9'000'000}));
        // The four entries of both lists above must match the number of columns, so adding a
        // column means changing all three expectations.
        QCOMPARE(loanTableColumns().size(), 4);
    }
};

PELVORA_TEST(TestLoanListRows)
#include "tst_loan_list_rows.moc"
