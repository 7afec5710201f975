// The loan search dialog's own fields (the views and the buttons are in tst_search_dialogs): the settlement
// range that a balance bound of 1 or more keeps open (0 is accepted), a due range of plain days, the balance
// range it opens on, and "پاک‌کردن" keeping the type chips.
#include "core/l10n/money.h"
#include "features/loans/loans/loan_search_dialog.h"
#include "model/loans/loan_words.h"
#include "support/harness/fund_access.h"
#include "support/harness/fund_search.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/number_fields.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestLoanSearchDialog : public QObject {
    Q_OBJECT

    SearchDialogProbe<LoanFilter> search_;

    SearchDialogBase* open(const LoanFilter& filter) {
        return search_.open([filter] {
            return loanSearchDialog(searchUseCases(), searchClaim(loansAccess(AccessLevel::readWrite)),
                                    filter);
        });
    }

private slots:
    void cleanup() { search_.forget(); }

    void settlementWithBalance_data() {
        QTest::addColumn<qint64>("least");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("least balance 0") << qint64(0) << true;
        QTest::newRow("least balance 1") << qint64(1) << false;
    }
    void settlementWithBalance() {
        QFETCH(qint64, least);
        QFETCH(bool, accepted);
        SearchDialogBase* dialog = open({});
        dialog->findChild<JalaliDateField*>(QStringLiteral("settlementDateFrom"))
            ->setText(QStringLiteral("1403/01/01"));
        dialog->findChild<MoneyField*>(QStringLiteral("minBalance"))->setAmount(least);
        dialog->searchButton()->click();
        KitWindow::settle();
        QCOMPARE(search_.closedNow(), accepted);
        if (!accepted) {
            QCOMPARE(search_.kit().topContent(), dialog);
            QCOMPARE(search_.kit().messages()->current()->text,
                     QStringLiteral("فیلتر تاریخ تسویه و مانده وام باهم "
                                    "امکان‌پذیر نیست!"));
            return;
        }
        const LoanFilter& out = *search_.answer();
        QVERIFY(out.lastInstallmentPaymentDate);
        QCOMPARE(out.lastInstallmentPaymentDate->from->time(), std::optional(ClockTime{0, 0, 0}));
    }

    // Only "سررسید وام تا": (none, that day) without a time; Enter in the id field searches too.
    void dueDateToAlone() {
        SearchDialogBase* dialog = open({});
        dialog->findChild<JalaliDateField*>(QStringLiteral("loanDueDateTo"))
            ->setText(QStringLiteral("1403/06/31"));
        QTest::keyClick(dialog->idEdit(), Qt::Key_Return);
        QVERIFY(search_.closed());
        const LoanFilter& out = *search_.answer();
        QVERIFY(out.lastInstallmentDueDate);
        QVERIFY(!out.lastInstallmentDueDate->from);
        QCOMPARE(*out.lastInstallmentDueDate->to, JalaliDate(1403, 6, 31));
        QVERIFY(!out.lastInstallmentDueDate->to->time());
    }

    // Opened on a balance bound, a tracking code and a type: "پاک‌کردن" keeps only the type.
    void clearKeepsTheChips() {
        LoanFilter filter;
        filter.type = {loanwords::emergency};
        filter.trackingCode = QStringLiteral("TR-1");
        filter.balance = MoneyRange{1000, std::nullopt};
        SearchDialogBase* dialog = open(filter);
        QCOMPARE(dialog->trackingCodeEdit()->text(), QStringLiteral("TR-1"));
        QCOMPARE(dialog->findChild<MoneyField*>(QStringLiteral("minBalance"))->lineEdit()->text(),
                 formatMoney(Currency::rial, 1000));
        dialog->clearButton()->click();
        QVERIFY(search_.closed());
        QVERIFY(isLoanFilterEmpty(*search_.answer()));
        QCOMPARE(search_.answer()->type, QStringList{loanwords::emergency});
    }
};

PELVORA_TEST(TestLoanSearchDialog)
#include "tst_loan_search_dialog.moc"
