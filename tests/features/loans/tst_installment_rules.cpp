/*
 * Checks how an installment row is shown, who may edit it, which question precedes a delete, how a
 * loaded list follows an event, and how a changed amount is passed on to later installments. Most
 * tests are table driven: a _data slot fills rows and the slot of the same name runs once per row.
 * ruleRow builds the list rows, next turns plain amounts into following installments, and others
 * turns a result back into text that a table cell can hold. Amount differences are loaded minus
 * edited, so a raise is negative and a cut is positive.
 */
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "features/loans/installments/installment_adjustment.h"
#include "features/loans/installments/installment_list_rules.h"
#include "support/fakes/test_clock.h"
#include "support/harness/metatypes.h"
#include "support/harness/record_metatypes.h"
#include "support/harness/row_texts.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

using Action = InstallmentListAction;

// The ids are fixed and distinct: installment 3, loan 9, member 4. The loan id matters below,
// where a filter on loan 77 must not match this row. Leaving out the paid date gives an unpaid
// row.
InstallmentListItem ruleRow(qint64 amount, std::optional<JalaliDate> due,
                            std::optional<JalaliDate> paid = {}) {
    InstallmentListItem r;
    r.id = 3;
    r.loanID = 9;
    r.amount = amount;
    r.dueDate = due;
    r.paymentDate = paid;
    r.loan->memberID = 4;
    return r;
}

// Joins the list as "(id, amount)" pairs with single spaces, so an empty list gives an empty
// string. The order is part of the expected text.
QString others(const QList<ScheduledInstallment>& list) {
    QStringList out;
    for (const ScheduledInstallment& i : list)
        out << QStringLiteral("(%1, %2)").arg(i.id).arg(i.amount);
    return out.join(' ');
}

// Ids follow the position from 1, so {300, 1000} becomes ids 1 and 2, and "(2, -200)" in an
// expected text means the second amount given. No due dates are set.
QList<ScheduledInstallment> next(const QList<qint64>& amounts) {
    QList<ScheduledInstallment> out;
    for (int k = 0; k < amounts.size(); ++k)
        out << ScheduledInstallment{qint64(k + 1), amounts[k], std::nullopt};
    return out;
}

} // namespace

// QVariant has to know these types before addColumn and QFETCH can carry them. The macro must
// stand at global scope, which is why it comes after the unnamed namespace.
Q_DECLARE_METATYPE(InstallmentListItem)
Q_DECLARE_METATYPE(InstallmentListUpdate)

// The installments list's rules (due looks, rights, questions, local updates) and the installment form's
// adjustment of the following installments.
class TestInstallmentRules : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the table by name: the rows of dueLook_data feed dueLook. Renaming one slot of
    // a pair without the other breaks the link.
    void dueLook_data();
    void dueLook();
    void rightsAndQuestions();
    void localUpdates_data();
    void localUpdates();
    void adjustment_data();
    void adjustment();
    void walk_data();
    void walk();
    void newInstallmentDate();
};

void TestInstallmentRules::dueLook_data() {
    QTest::addColumn<InstallmentListItem>("installment");
    QTest::addColumn<int>("status"); // −1: none
    QTest::addColumn<int>("tone");
    QTest::addColumn<bool>("narrowPassed");
    // Today is 1403/01/01 in Tehran (the test clock at 2024-03-20 12:00 UTC).
    QTest::newRow("no due date") << ruleRow(10, std::nullopt) << -1 << 0 << false;
    // The four unpaid and undated cases around today fix the boundaries: the due day itself counts
    // as arrived, and passed begins the day after it.
    QTest::newRow("due tomorrow") << ruleRow(10, JalaliDate(1403, 1, 2)) << int(DueDateStatus::notArrived)
                                  << int(DueDateTone::plain) << false;
    QTest::newRow("due today") << ruleRow(10, JalaliDate(1403, 1, 1)) << int(DueDateStatus::arrived)
                               << int(DueDateTone::arrived) << false;
    // Esfand of 1402 has 29 days, so 1402/12/29 is the day directly before 1403/01/01.
    QTest::newRow("due yesterday") << ruleRow(10, JalaliDate(1402, 12, 29)) << int(DueDateStatus::passed)
                                   << int(DueDateTone::passed) << true;
    // A payment outranks the calendar: the due date is a month gone, yet the look is done, in the
    // plain tone and without the passed label.
    QTest::newRow("paid late: done") << ruleRow(10, JalaliDate(1402, 12, 1), JalaliDate(1403, 1, 1))
                                     << int(DueDateStatus::done) << int(DueDateTone::plain) << false;
}

void TestInstallmentRules::dueLook() {
    QFETCH(InstallmentListItem, installment);
    QFETCH(int, status);
    QFETCH(int, tone);
    QFETCH(bool, narrowPassed);
    // Nothing below names the clock, but it has to exist before installmentDueLook runs: that
    // function is given no date, and the expected looks hold just for the fixed day.
    const test::TestClock clock;
    const auto look = installmentDueLook(installment);
    // A failed QCOMPARE returns from the slot, so look is dereferenced further down only when it
    // holds a value. Rows with status -1 end at the return.
    QCOMPARE(look.has_value(), status >= 0);
    if (!look)
        return;
    // The table holds plain ints so that -1 can stand beside the enum values, hence the casts.
    QCOMPARE(int(look->status), status);
    QCOMPARE(int(look->wideText), tone);
    QCOMPARE(look->narrowLabelPassed, narrowPassed);
}

void TestInstallmentRules::rightsAndQuestions() {
    InstallmentListItem r = ruleRow(500, JalaliDate(1403, 1, 1));
    QVERIFY(installmentRowEditable(r, AccessLevel::readWrite));
    QVERIFY(!installmentRowEditable(r, AccessLevel::read));
    // A borrower who has withdrawn locks the row even for readWrite, the level that allowed the
    // edit two checks earlier.
    r.loan->member.withdrawalDate = JalaliDate(1402, 1, 1);
    QVERIFY(!installmentRowEditable(r, AccessLevel::readWrite));
    // An unpaid installment's delete asks the plain question even with an amount.
    QCOMPARE(deleteInstallmentQuestion(money(500), r), QStringLiteral("آیا برای حذف این قسط اطمینان دارید؟"));
    // Once paid, deleting the row gives its amount back to the loan balance, so the question names
    // that amount.
    r.paymentDate = JalaliDate(1403, 1, 2);
    QCOMPARE(deleteInstallmentQuestion(money(500), r),
             QStringLiteral("با حذف این قسط، %1 به مانده وام افزوده خواهد شد. آیا اطمینان دارید؟")
                 .arg(money(500)));
    // A paid row of amount 0 falls back to the plain question, since nothing would be added to the
    // balance. The choice rests on the row's amount; the text argument is what gets shown.
    r.amount = 0;
    QCOMPARE(deleteInstallmentQuestion(money(0), r), QStringLiteral("آیا برای حذف این قسط اطمینان دارید؟"));
    // Removing a payment follows the same split on the number passed second: 0 asks the plain
    // question, 7 names the amount.
    QCOMPARE(removePaymentQuestion(money(0), 0),
             QStringLiteral("آیا برای حذف پرداخت این قسط اطمینان دارید؟"));
    QCOMPARE(removePaymentQuestion(money(7), 7),
             QStringLiteral("با حذف پرداخت این قسط، %1 به مانده وام افزوده خواهد شد. آیا اطمینان دارید؟")
                 .arg(money(7)));
}

void TestInstallmentRules::localUpdates_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<InstallmentListItem>("old");
    QTest::addColumn<InstallmentListItem>("changed");
    QTest::addColumn<InstallmentFilter>("filter");
    // An update holds an action, the change in the row count, and the change in the amount total.
    // {remove, {-1, {-500}}} means one row fewer and 500 less.
    QTest::addColumn<InstallmentListUpdate>("expected");
    const JalaliDate due(1403, 2, 1);
    const InstallmentListItem unpaid = ruleRow(500, due);
    const InstallmentListItem paid = ruleRow(500, due, JalaliDate(1403, 2, 3, ClockTime{12, 0, 0}));
    // The range runs from 1403/03/01 to 1403/03/31. The paid row was paid on 1403/02/03, so it
    // falls outside, and an unpaid row has no date that could match.
    InstallmentFilter march;
    march.paymentDate =
        DateRange{JalaliDate(1403, 3, 1, ClockTime{0, 0, 0}), JalaliDate(1403, 3, 31, ClockTime{23, 59, 59})};
    // Loan 77 differs from the rows' loan 9.
    InstallmentFilter otherLoan;
    otherLoan.loanID = 77;
    InstallmentFilter unpaidChip;
    unpaidChip.paid = {false};
    const InstallmentListUpdate reload{Action::fullReload, {}};
    QTest::newRow("paid, still matching: reload") << "pay" << unpaid << paid << InstallmentFilter{} << reload;
    QTest::newRow("paid with the unpaid chip: reload (the server drops it)")
        << "pay" << unpaid << paid << unpaidChip << reload;
    QTest::newRow("paid outside the payment range: removed")
        << "pay" << unpaid << paid << march << InstallmentListUpdate{Action::remove, {-1, {-500}}};
    // Taking the payment away is also a "pay" event; the changed row then has no payment date and
    // drops out of the payment range.
    QTest::newRow("payment removed under a payment range: removed")
        << "pay" << paid << unpaid << march << InstallmentListUpdate{Action::remove, {-1, {-500}}};
    QTest::newRow("deleted") << "delete" << paid << paid << InstallmentFilter{}
                             << InstallmentListUpdate{Action::remove, {-1, {-500}}};
    InstallmentListItem raised = unpaid;
    raised.amount = 800;
    // The total moves by the difference alone: 800 - 500 = 300, with the row count unchanged.
    QTest::newRow("edited amount only: replaced") << "edit" << unpaid << raised << InstallmentFilter{}
                                                  << InstallmentListUpdate{Action::replace, {0, {300}}};
    // Same amounts as the replaced row above, but the flag says that other installments changed
    // too, so swapping one row would leave those stale.
    InstallmentListItem moved = raised;
    moved.changedOtherInstallments = true;
    QTest::newRow("edited, others changed: reload")
        << "edit" << unpaid << moved << InstallmentFilter{} << reload;
    InstallmentListItem redated = unpaid;
    redated.dueDate = JalaliDate(1403, 2, 2);
    QTest::newRow("edited due date: reload") << "edit" << unpaid << redated << InstallmentFilter{} << reload;
    QTest::newRow("edited paid: reload") << "edit" << unpaid << paid << InstallmentFilter{} << reload;
    // 800 exceeds the limit of 600, so the row leaves the list. The total gives up 500, the amount
    // it was counted with, not the new 800.
    InstallmentFilter small;
    small.amount = MoneyRange{std::nullopt, 600};
    QTest::newRow("edited out of the amount range: removed at the old amount")
        << "edit" << unpaid << raised << small << InstallmentListUpdate{Action::remove, {-1, {-500}}};
    // An edit ignores the loan filter: loan 77 does not match the row's loan 9, yet the row is
    // replaced. Adding, in the last two rows, does test it.
    QTest::newRow("edited, the loan not tested")
        << "edit" << unpaid << raised << otherLoan << InstallmentListUpdate{Action::replace, {0, {300}}};
    QTest::newRow("added to this loan: reload") << "add" << unpaid << unpaid << InstallmentFilter{} << reload;
    QTest::newRow("added to another loan: nothing")
        << "add" << unpaid << unpaid << otherLoan << InstallmentListUpdate{};
}

void TestInstallmentRules::localUpdates() {
    QFETCH(QString, event);
    QFETCH(InstallmentListItem, old);
    QFETCH(InstallmentListItem, changed);
    QFETCH(InstallmentFilter, filter);
    QFETCH(InstallmentListUpdate, expected);
    InstallmentListUpdate got;
    // An edit needs the old row to work out the difference, and a delete takes no filter. An
    // unknown event name ends in the last branch, as an addition.
    if (event == "pay")
        got = afterInstallmentPayment(changed, filter);
    else if (event == "delete")
        got = afterInstallmentDelete(changed);
    else if (event == "edit")
        got = afterInstallmentEdit(old, changed, filter);
    else
        got = afterInstallmentAdded(changed, filter);
    // Comparing the actions as ints first makes a failure print both values before the whole
    // update is compared.
    QCOMPARE(int(got.action), int(expected.action));
    QCOMPARE(got, expected);
}

void TestInstallmentRules::adjustment_data() {
    QTest::addColumn<qint64>("loaded");
    QTest::addColumn<qint64>("edited");
    QTest::addColumn<QList<qint64>>("following");
    QTest::addColumn<QString>("title"); // empty: no question
    QTest::addColumn<QString>("yes");   // the others sent on "بله"
    const QString many = QStringLiteral("کاهش مبلغ اقساط بعدی");
    const QString one = QStringLiteral("کاهش مبلغ قسط بعدی");
    // The raise of 500,000 uses up the first 300,000 and takes 200,000 from the second. Two
    // installments change, so the title is plural.
    QTest::newRow("raised past the next: اقساط")
        << qint64(1'000'000) << qint64(1'500'000) << QList<qint64>{300'000, 1'000'000} << many
        << "(1, -300000) (2, -200000)";
    // 200,000 fits within the first 300,000, so one installment changes and the title is singular
    // although two follow.
    QTest::newRow("raised within the next: قسط")
        << qint64(1'000'000) << qint64(1'200'000) << QList<qint64>{300'000, 1'000'000} << one
        << "(1, -200000)";
    // The raise is 200,000 but the single next one holds 100,000, so it is lowered to 0 and the
    // other 100,000 is not placed.
    QTest::newRow("raised beyond a single next: قسط")
        << qint64(100'000) << qint64(300'000) << QList<qint64>{100'000} << one << "(1, -100000)";
    QTest::newRow("raised, every next at 0: no question")
        << qint64(100) << qint64(300) << QList<qint64>{0, 0} << ""
        << "";
    QTest::newRow("raised, no next: no question") << qint64(100) << qint64(300) << QList<qint64>{} << ""
                                                  << "";
    // A cut goes whole to the first following installment, even one at 0, whereas a raise passes
    // over zeros.
    QTest::newRow("lowered with a next") << qint64(500) << qint64(300) << QList<qint64>{0, 100}
                                         << QStringLiteral("افزایش مبلغ قسط بعدی") << "(1, 200)";
    QTest::newRow("lowered, no next")
        << qint64(500) << qint64(300) << QList<qint64>{} << QStringLiteral("افزودن قسط") << "new";
    QTest::newRow("unchanged") << qint64(500) << qint64(500) << QList<qint64>{100} << ""
                               << "";
}

void TestInstallmentRules::adjustment() {
    QFETCH(qint64, loaded);
    QFETCH(qint64, edited);
    QFETCH(QList<qint64>, following);
    QFETCH(QString, title);
    QFETCH(QString, yes);
    // money is handed in as the formatter, so the texts in the result can be compared with
    // money(...) here.
    const auto c = adjustmentCase(loaded, edited, next(following), money);
    QCOMPARE(c.has_value(), !title.isEmpty());
    if (!c)
        return;
    QCOMPARE(c->title, title);
    // The question names the full difference, also when the following installments can absorb just
    // part of it.
    QVERIFY(c->question.contains(money(qAbs(loaded - edited))));
    // othersForYes gives no list when a new installment is to be added; "new" stands for that in
    // the table.
    const auto sent = othersForYes(*c, next(following));
    QCOMPARE(sent ? others(*sent) : QStringLiteral("new"), yes);
    // The word for one or several installments in the question has to agree with the title, so it
    // is read from the title.
    if (c->kind == AdjustmentKind::lowerNext)
        QCOMPARE(c->question,
                 QStringLiteral("آیا می\u200cخواهید مبلغ افزوده\u200cشده به این قسط (%1) از %2 بعد کم "
                                "شود؟")
                     .arg(money(edited - loaded), title.contains("اقساط") ? "اقساط" : "قسط"));
    if (c->kind == AdjustmentKind::addNew) {
        // The new installment takes id 0 and the amount cut off, 500 - 300 = 200, and keeps the
        // given due date; without one it stays undated.
        const ScheduledInstallment n = newInstallmentForYes(*c, JalaliDate(1403, 7, 30));
        QCOMPARE(n.id, 0);
        QCOMPARE(n.amount, loaded - edited);
        QCOMPARE(jalaliDateText(*n.dueDate, false), QStringLiteral("1403/07/30"));
        QVERIFY(!newInstallmentForYes(*c, std::nullopt).dueDate);
    }
}

void TestInstallmentRules::walk_data() {
    QTest::addColumn<QList<qint64>>("following");
    QTest::addColumn<qint64>("difference");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qint64>("unmoved");
    QTest::newRow("spread over two") << QList<qint64>{300'000, 1'000'000} << qint64(-500'000)
                                     << "(1, -300000) (2, -200000)" << qint64(0);
    QTest::newRow("one too small: the rest stays")
        << QList<qint64>{100'000} << qint64(-200'000) << "(1, -100000)" << qint64(100'000);
    // 0 and -5 have nothing to give and are passed over: 50 comes from id 3 and the remaining 50
    // from the 80 of id 4.
    QTest::newRow("zeros skipped") << QList<qint64>{0, -5, 50, 80} << qint64(-100) << "(3, -50) (4, -50)"
                                   << qint64(0);
    // The walk stops once the difference is used up, so no "(2, 0)" entry follows.
    QTest::newRow("exactly the first") << QList<qint64>{100, 80} << qint64(-100) << "(1, -100)" << qint64(0);
    QTest::newRow("a cut moves nothing here") << QList<qint64>{100} << qint64(100) << "" << qint64(0);
}

void TestInstallmentRules::walk() {
    QFETCH(QList<qint64>, following);
    QFETCH(qint64, difference);
    QFETCH(QString, expected);
    QFETCH(qint64, unmoved);
    const WalkedOthers w = walkOthers(next(following), difference);
    QCOMPARE(others(w.others), expected);
    QCOMPARE(w.unmoved, unmoved);
    // The message about the leftover matters just when there is one, as in the row with 100,000
    // unmoved.
    if (unmoved > 0)
        QVERIFY(unmovedRaiseMessage(money(unmoved)).contains(money(unmoved)));
}

void TestInstallmentRules::newInstallmentDate() {
    // One month on from 1403/06/31 is 1403/07/30, because the seventh month has 30 days. 1403 is a
    // leap year, so day 30 still exists in its twelfth month.
    QCOMPARE(jalaliDateText(*newInstallmentPickerDate(JalaliDate(1403, 6, 31)), false),
             QStringLiteral("1403/07/30"));
    QCOMPARE(jalaliDateText(*newInstallmentPickerDate(JalaliDate(1403, 11, 30)), false),
             QStringLiteral("1403/12/30"));
    QVERIFY(!newInstallmentPickerDate(std::nullopt));
}

// A class with Q_OBJECT in a .cpp needs its moc output included after the class, or the test does
// not link.
PELVORA_GUILESS_TEST(TestInstallmentRules)
#include "tst_installment_rules.moc"
