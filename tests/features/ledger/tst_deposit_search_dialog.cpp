// The deposit search dialog's own fields (the views and the buttons are in tst_search_dialogs): the month
// order check that keeps it open, the day ends, leading zeros of the id, and "پاک‌کردن" keeping the
// chip flags.
#include "features/ledger/deposits/deposit_search_dialog.h"
#include "features/ledger/ledger_texts.h"
#include "support/harness/fund_search.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "ui_kit/fields/jalali_date_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// Drives the deposit search dialog through its fields and buttons and compares the DepositFilter
// it answers with. The probe holds the dialog, its kit window and the answer between steps, so a
// test opens first, then clicks, and dereferences answer() only once closed() has held. QtTest
// runs cleanup() after each test function, which drops that state before the next open.
class TestDepositSearchDialog : public QObject {
    Q_OBJECT

    SearchDialogProbe<DepositFilter> search_;

    // The builder captures the filter and the permissions by value, so it does not depend on the
    // caller's objects.
    SearchDialogBase* open(const DepositFilter& filter) {
        FundPermissions p;
        p.deposits = AccessLevel::readWrite;
        return search_.open(
            [filter, p] { return depositSearchDialog(searchUseCases(), searchClaim(p), filter); });
    }
    // Looks the field up by object name; findChild gives null for an unknown key, and the tests
    // use the pointer unchecked.
    static JalaliDateField* dateField(QWidget* dialog, const QString& key) {
        return dialog->findChild<JalaliDateField*>(key);
    }

private slots:
    void cleanup() { search_.forget(); }

    void monthsInWrongOrderStay() {
        SearchDialogBase* dialog = open({});
        dateField(dialog, QStringLiteral("forDateFrom"))->setText(QStringLiteral("خرداد 1403"));
        dateField(dialog, QStringLiteral("forDateTo"))->setText(QStringLiteral("فروردین 1403"));
        dialog->searchButton()->click();
        // closedNow() looks at once, so pending events are handled first; otherwise a close still
        // under way could be missed.
        KitWindow::settle();
        QVERIFY(!search_.closedNow());
        QCOMPARE(search_.kit().messages()->current()->text, ledger_texts::badMonthRange);
        QCOMPARE(search_.kit().topContent(), dialog);
    }

    void onlyPaymentDateTo() {
        SearchDialogBase* dialog = open({});
        dateField(dialog, QStringLiteral("paymentDateTo"))->setText(QStringLiteral("1403/02/05"));
        QTest::keyClicks(dialog->idEdit(), QStringLiteral("0042")); // typed: the leading zeros drop
        QCOMPARE(dialog->idEdit()->text(), QStringLiteral("42"));
        dialog->searchButton()->click();
        QVERIFY(search_.closed());
        const DepositFilter& out = *search_.answer();
        QVERIFY(out.paymentDate);
        QVERIFY(!out.paymentDate->from);
        // The day typed without a time gains 23:59:59, so the upper bound takes in the whole of
        // 1403/02/05.
        QCOMPARE(*out.paymentDate->to, JalaliDate(1403, 2, 5, ClockTime{23, 59, 59}));
        QCOMPARE(out.id, std::optional<qint64>(42));
    }

    void clearKeepsTheChips() {
        DepositFilter filter;
        filter.includeWithdrawals = true;
        filter.trackingCode = QStringLiteral("TR");
        SearchDialogBase* dialog = open(filter);
        QCOMPARE(dialog->trackingCodeEdit()->text(), QStringLiteral("TR"));
        dialog->clearButton()->click();
        QVERIFY(search_.closed());
        const DepositFilter& out = *search_.answer();
        QVERIFY(out.includeWithdrawals);
        QVERIFY(!out.trackingCode);
    }
};

PELVORA_TEST(TestDepositSearchDialog)
#include "tst_deposit_search_dialog.moc"
