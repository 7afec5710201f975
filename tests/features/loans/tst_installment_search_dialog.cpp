// The installment search dialog's own fields (the views and the buttons are in tst_search_dialogs): a
// filter naming every field, confirmed unchanged, comes back equal, its payment range from 00:00:00 to
// 23:59:59.
#include "features/loans/installments/installment_search_dialog.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/fund_search.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "ui_kit/fields/jalali_date_field.h"

#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

class TestInstallmentSearchDialog : public QObject {
    Q_OBJECT

    SearchDialogProbe<InstallmentFilter> search_;

    // The same person fills both member places of the filter below.
    static MemberBrief borrower() {
        return makeMemberBrief(41, PersonName{QStringLiteral("سارا"), QStringLiteral("کریمی")});
    }
    // A filter naming every field the dialog shows.
    static InstallmentFilter everyField() {
        // A field left unset here would go through the test unchecked, so a new dialog field
        // belongs here too.
        InstallmentFilter f;
        f.id = 9;
        f.loanID = 7;
        f.loan = InstallmentLoanFilter{QList<FundAccountRef>{FundAccountRef(2, QStringLiteral("ملت"))},
                                       InstallmentMemberFilter{borrower(), borrower()}};
        f.amount = MoneyRange{100'000, 900'000};
        f.dueDate = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 2, 1)};
        // The payment range has times and the due range above has none; both must come back that
        // way.
        f.paymentDate = DateRange{JalaliDate(1403, 1, 5, ClockTime{0, 0, 0}),
                                  JalaliDate(1403, 1, 31, ClockTime{23, 59, 59})};
        f.paid = {true};
        f.trackingCode = QStringLiteral("A12");
        return f;
    }

private slots:
    // Qt Test calls this after each test function, also after a failed check, so the shared probe
    // does not carry one dialog over to the next test.
    void cleanup() { search_.forget(); }

    // Every field shown as it came and confirmed unchanged: the same filter, the payment range whole days.
    void unchangedIsEqual() {
        const InstallmentFilter in = everyField();
        auto accounts = std::make_shared<FakeFundAccountRepository>();
        // The fund has account 2, which the filter names, and account 1, which it does not;
        // confirming must not bring 1 into the answer.
        accounts->funds[kFundId] = {FundAccountRef(1, QStringLiteral("صندوق")),
                                    FundAccountRef(2, QStringLiteral("ملت"))};
        SearchUseCases useCases = searchUseCases();
        useCases.accounts = AccountChipsUseCases::over(accounts);
        // The lambda captures copies, so it does not depend on when the probe runs it.
        SearchDialogBase* dialog = search_.open([useCases, in] {
            return installmentSearchDialog(useCases, searchClaim(loansAccess(AccessLevel::readWrite)), in);
        });
        QVERIFY(dialog);
        // The field shows the day without its time, so the times checked further down do not come
        // from this text.
        QCOMPARE(dialog->findChild<JalaliDateField*>(QStringLiteral("paymentDateFrom"))->text(),
                 QStringLiteral("1403/01/05"));
        QCOMPARE(dialog->findChild<JalaliDateField*>(QStringLiteral("paymentDateTo"))->text(),
                 QStringLiteral("1403/01/31"));
        dialog->searchButton()->click();
        QVERIFY(search_.closed());
        // The answer is dereferenced next, so its presence is checked first.
        QVERIFY(search_.answer());
        const InstallmentFilter& out = *search_.answer();
        // Comparing the JSON as text makes a failure print both filters.
        QCOMPARE(QString::fromStdString(toJson(out).dump()), QString::fromStdString(toJson(in).dump()));
        QCOMPARE(out.paymentDate->from->time(), std::optional(ClockTime{0, 0, 0}));
        QCOMPARE(out.paymentDate->to->time(), std::optional(ClockTime{23, 59, 59}));
        // A due date is a plain day, so confirming must not give it a time.
        QVERIFY(!out.dueDate->from->time() && !out.dueDate->to->time());
    }
};

PELVORA_TEST(TestInstallmentSearchDialog)
#include "tst_installment_search_dialog.moc"
