/*
 * Checks the decisions behind the loans list's row menu and its dialogs by calling the rule
 * functions directly, with no screen opened. Each case starts from a small loan whose installment
 * count, balance and next amount are given, and sets further fields only where a rule reads them.
 * The menu cases run as a table of loan, access level and expected flags. The question cases
 * change one loan step by step, so the order of their statements matters.
 */
#include "core/l10n/money.h"
#include "features/loans/loans/loan_list_rules.h"
#include "support/harness/metatypes.h"
#include "support/harness/record_metatypes.h"
#include "support/harness/row_texts.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// A loan of 5,000,000 in `count` installments with a balance and a next installment.
LoanListItem loanRow(int count, qint64 balance, std::optional<qint64> next) {
    // The paid count, the due dates, the withdrawal date and the contribution keep their defaults;
    // a test that needs one of them sets it afterwards.
    LoanListItem r;
    r.id = 1;
    r.amount = 5'000'000;
    r.installmentCount = count;
    r.balance = balance;
    r.nextInstallmentAmount = next;
    return r;
}

} // namespace

// Lets the flags travel as a test data column. The macro has to stand outside the namespaces, and
// before the first use of the type in a column.
Q_DECLARE_METATYPE(LoanRowActions)

// The loans list's row menu, the payment confirmation and the delete questions.
class TestLoanListRules : public QObject {
    Q_OBJECT

private slots:
    void menu_data();
    void menu();
    void paymentQuestion();
    void deleteSteps();
};

// The expected flags are set by position and are all booleans, so reordering the struct's fields
// would still compile and quietly give these rows another meaning.
void TestLoanListRules::menu_data() {
    QTest::addColumn<LoanListItem>("loan");
    QTest::addColumn<AccessLevel>("access");
    QTest::addColumn<LoanRowActions>("expected");
    using A = AccessLevel;
    // payNext, settle, addInstallment, installments, editOrDetails, edit, remove
    QTest::newRow("12 installments, manager") << loanRow(12, 4'000'000, 500'000) << A::readWrite
                                              << LoanRowActions{true, true, true, true, true, true, true};
    // A next amount of 5,000,000 is present, yet paying the next installment is not offered: with
    // a count of 1, settling takes its place.
    QTest::newRow("lump sum with a balance: settle, no pay")
        << loanRow(1, 1'000'000, 5'000'000) << A::readWrite
        << LoanRowActions{false, true, true, true, true, true, true};
    // A balance of 0 removes the three actions that touch money or the schedule; editing and
    // deleting stay.
    QTest::newRow("settled: no pay, settle or add")
        << loanRow(12, 0, std::nullopt) << A::readWrite
        << LoanRowActions{false, false, false, true, true, true, true};
    // The fifth flag stays on while the sixth is off, which is how the shared entry turns from
    // editing into details.
    QTest::newRow("read: details") << loanRow(12, 4'000'000, 500'000) << A::read
                                   << LoanRowActions{false, false, false, true, true, false, false};
    QTest::newRow("none: the installments alone")
        << loanRow(12, 4'000'000, 500'000) << A::none
        << LoanRowActions{false, false, false, true, false, false, false};
    // Only the withdrawal date differs from the first row, and it cuts a manager down to the same
    // flags as read access.
    LoanListItem withdrawn = loanRow(12, 4'000'000, 500'000);
    withdrawn.member.withdrawalDate = JalaliDate(1402, 1, 1);
    QTest::newRow("withdrawn borrower: details and installments")
        << withdrawn << A::readWrite << LoanRowActions{false, false, false, true, true, false, false};
}

void TestLoanListRules::menu() {
    QFETCH(LoanListItem, loan);
    QFETCH(AccessLevel, access);
    QFETCH(LoanRowActions, expected);
    QCOMPARE(loanRowActions(loan, access), expected);
}

void TestLoanListRules::paymentQuestion() {
    LoanListItem r = loanRow(12, 4'000'000, 500'000);
    // Three paid installments make the question speak of number 3 + 1 = 4 of 12.
    r.paidInstallmentCount = 3;
    r.nextInstallmentDueDate = JalaliDate(1403, 4, 1);
    // The formatter is passed in, and the expected text uses the same one, so this test fixes the
    // sentence and not the spelling of the amount.
    QCOMPARE(nextPaymentQuestion(r, money),
             QStringLiteral("آیا برای ثبت پرداخت قسط 4 از 12 به مبلغ %1 و سررسید 1403/04/01 اطمینان دارید؟")
                 .arg(money(500'000)));
    // Without a due date the whole clause about it drops out, rather than leaving an empty place
    // in the sentence.
    r.nextInstallmentDueDate.reset();
    QCOMPARE(nextPaymentQuestion(r, money),
             QStringLiteral("آیا برای ثبت پرداخت قسط 4 از 12 به مبلغ %1 اطمینان دارید؟").arg(money(500'000)));
}

void TestLoanListRules::deleteSteps() {
    QCOMPARE(loanDeleteQuestion(),
             QStringLiteral("حذف وام برگشت\u200cپذیر نخواهد بود؛ آیا برای حذف این وام اطمینان دارید؟"));
    // No installments and no contribution mean nothing else is deleted with the loan, so there is
    // no second question.
    QVERIFY(!loanDeleteSecondStep(loanRow(0, 5'000'000, std::nullopt)));
    QCOMPARE(loanDeleteSecondStep(loanRow(3, 5'000'000, 1))->title, QStringLiteral("حذف اقساط وام"));
    // The same loan passes through two states: a contribution with 0 installments names the fee
    // alone, and raising the count to 2 names both.
    LoanListItem fee = loanRow(0, 5'000'000, std::nullopt);
    fee.contribution = LoanContribution{2, 1000};
    QCOMPARE(loanDeleteSecondStep(fee)->title, QStringLiteral("حذف کارمزد وام"));
    fee.installmentCount = 2;
    const auto both = loanDeleteSecondStep(fee);
    QCOMPARE(both->title, QStringLiteral("حذف اقساط و کارمزد وام"));
    QCOMPARE(both->question,
             QStringLiteral("در صورت حذف وام، تمام اقساط و کارمزد آن نیز حذف خواهد شد. آیا اطمینان دارید؟"));
}

PELVORA_GUILESS_TEST(TestLoanListRules)
#include "tst_loan_list_rules.moc"
