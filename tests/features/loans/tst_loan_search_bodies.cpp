/*
 * Checks, without opening a dialog, how typed search fields become loan, installment and loan-turn
 * filters, and how a filter fills the fields again. A test puts dates, amounts and ids as text
 * into a fields struct and passes it to an apply function, together with the current filter and a
 * flag that decides whether the group box counts. The current filter matters because chip choices
 * such as type and status are carried over from it. The resulting filter is then read directly,
 * turned back into fields, or cleared down to its chips.
 */
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "features/loans/installments/installment_search_body.h"
#include "features/loans/loans/loan_search_body.h"
#include "features/loans/turns/loan_turn_search_body.h"
#include "model/loans/loan_words.h"
#include "support/harness/row_texts.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The name stays empty because the checks read the id or compare whole members that were built
// here.
MemberBrief searchMember(qint64 id) {
    return makeMemberBrief(id, PersonName{});
}

// Folds a range into one string, so a single compare covers both ends: no range gives "none" and
// an open end gives "-". Times come out to the minute, which is why the tests look at the seconds
// separately.
QString rangeText(const std::optional<DateRange>& r) {
    if (!r)
        return QStringLiteral("none");
    const auto end = [](const std::optional<JalaliDate>& d) {
        return d ? jalaliDateText(*d) : QStringLiteral("-");
    };
    return end(r->from) + " .. " + end(r->to);
}

} // namespace

// The three search dialogs' pure halves: fields from a filter, the filter from the fields.
class TestLoanSearchBodies : public QObject {
    Q_OBJECT

private slots:
    void loanSettlementAndBalance_data();
    void loanSettlementAndBalance();
    void loanRanges();
    void loanMemberAndClear();
    void installmentRoundTrip();
    void installmentOwnView();
    void turnSearch();
};

// The rows 0 and 1 mark the boundary: a least balance of 0 goes together with a settlement date,
// while 1 is already refused. The third row shows that an upper bound alone is enough for a
// refusal.
void TestLoanSearchBodies::loanSettlementAndBalance_data() {
    QTest::addColumn<QString>("minBalance");
    QTest::addColumn<QString>("maxBalance");
    QTest::addColumn<bool>("refused");
    QTest::newRow("least balance 0: accepted") << money(0) << QString() << false;
    QTest::newRow("least balance 1: refused") << money(1) << QString() << true;
    QTest::newRow("greatest balance 5: refused") << QString() << money(5) << true;
    QTest::newRow("no balance bound") << QString() << QString() << false;
}

// The outcome holds either a filter or an error, so both are checked against the same flag before
// one of them is dereferenced.
void TestLoanSearchBodies::loanSettlementAndBalance() {
    QFETCH(QString, minBalance);
    QFETCH(QString, maxBalance);
    QFETCH(bool, refused);
    LoanSearchFields f;
    f.settlementFrom = QStringLiteral("1403/01/01");
    f.minBalance = minBalance;
    f.maxBalance = maxBalance;
    const LoanSearchOutcome o = applyLoanSearch(f, LoanFilter{}, true);
    QCOMPARE(o.filter.has_value(), !refused);
    QCOMPARE(o.error.has_value(), refused);
    if (refused)
        QCOMPARE(*o.error, QStringLiteral("فیلتر تاریخ تسویه و مانده وام باهم امکان\u200cپذیر نیست!"));
    else
        QCOMPARE(rangeText(o.filter->lastInstallmentPaymentDate), QStringLiteral("00:00 1403/01/01 .. -"));
}

void TestLoanSearchBodies::loanRanges() {
    LoanSearchFields f;
    f.dueTo = QStringLiteral("1403/05/10");
    f.lendingFrom = QStringLiteral("1403/01/01");
    f.lendingTo = QStringLiteral("1403/01/31");
    // Only the lower bound is typed, so the expected range is 1000 with no upper end.
    f.minAmount = money(1000);
    f.id = QStringLiteral("12");
    // The blanks around the code are there to be trimmed: "  ab " has to arrive as "ab".
    f.trackingCode = QStringLiteral("  ab ");
    // Dereferenced at once, because with no settlement date and no balance there is no clash to
    // refuse.
    const LoanFilter out = *applyLoanSearch(f, LoanFilter{}, true).filter;
    // Only "سررسید وام تا": a plain day, open at its start.
    QVERIFY(!out.lastInstallmentDueDate->from);
    QVERIFY(!out.lastInstallmentDueDate->to->time());
    // Unlike the due date, the lending range carries times: the first day starts at 00:00 and the
    // last runs to 23:59:59, so all of 31 Farvardin is inside it.
    QCOMPARE(rangeText(out.lendingDate), QStringLiteral("00:00 1403/01/01 .. 23:59 1403/01/31"));
    QCOMPARE(out.lendingDate->to->time()->second, 59);
    QCOMPARE(out.amount, (MoneyRange{1000, std::nullopt}));
    // Fields left blank must give no range at all, not a range with two open ends.
    QVERIFY(!out.balance && !out.lastInstallmentPaymentDate && !out.fundAccounts);
    QCOMPARE(out.id, std::optional<qint64>(12));
    QCOMPARE(out.trackingCode, std::optional<QString>(QStringLiteral("ab")));
    // Reopened on that filter, the fields read the same.
    const LoanSearchFields again = loanSearchFields(out, rial);
    QCOMPARE(again.dueTo, f.dueTo);
    QCOMPARE(again.lendingTo, f.lendingTo);
    QCOMPARE(again.minAmount, f.minAmount);
    QCOMPARE(again.id, f.id);
}

void TestLoanSearchBodies::loanMemberAndClear() {
    // The type is set on the current filter and not in the fields, so its presence in the result
    // shows that it was carried over.
    LoanFilter current;
    current.type = {loanwords::emergency};
    LoanSearchFields f;
    f.member = searchMember(4);
    f.group = true;
    f.accounts = {FundAccountRef(2, QStringLiteral("ملی"))};
    const LoanFilter manager = *applyLoanSearch(f, current, true).filter;
    QCOMPARE(manager.member->leader->id, 4);
    QCOMPARE(manager.type, current.type); // the chips' state is kept
    QCOMPARE(manager.fundAccounts->size(), 1);
    // Same fields with the flag off: the member is still there, but the ticked group box no longer
    // makes a leader.
    const LoanFilter own = *applyLoanSearch(f, current, false).filter;
    QVERIFY(!own.member->leader);
    QCOMPARE(loanSearchFields(manager, rial).group, std::optional<bool>(true));
    // With no member in the filter the group box has no value, which differs from an unticked
    // false.
    QVERIFY(!loanSearchFields(LoanFilter{}, rial).group);
    // "پاک‌کردن" keeps the "اضطراری" chip and nothing else.
    const LoanFilter cleared = clearedLoanFilter(manager);
    QCOMPARE(cleared.type, QStringList{loanwords::emergency});
    // The filter counts as empty although a type is set, so chips do not make it look like an
    // active search.
    QVERIFY(isLoanFilterEmpty(cleared));
}

void TestLoanSearchBodies::installmentRoundTrip() {
    InstallmentFilter current;
    current.id = 9;
    current.loanID = 7;
    // Member and leader are both member 4, the form that a ticked group box gives, so the round
    // trip has to restore the tick as well as the member.
    current.loan = InstallmentLoanFilter{QList<FundAccountRef>{FundAccountRef(2, QStringLiteral("ملی"))},
                                         InstallmentMemberFilter{searchMember(4), searchMember(4)}};
    current.amount = MoneyRange{100, 900};
    // Due days carry no time while payment ends do; the two kinds must not be mixed up on the way
    // back.
    current.dueDate = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 2, 1)};
    current.paymentDate =
        DateRange{JalaliDate(1403, 1, 1, ClockTime{0, 0, 0}), JalaliDate(1403, 2, 1, ClockTime{23, 59, 59})};
    current.paid = {false};
    current.trackingCode = QStringLiteral("t");
    // Confirming unchanged gives an equal filter (payment ends at 00:00:00 and 23:59:59).
    const InstallmentFilter again =
        applyInstallmentSearch(installmentSearchFields(current, rial), current, true);
    QCOMPARE(again.id, current.id);
    QCOMPARE(again.loanID, current.loanID);
    QCOMPARE(again.loan->member, current.loan->member);
    QCOMPARE(*again.loan->installmentsFundAccounts, *current.loan->installmentsFundAccounts);
    QCOMPARE(again.amount, current.amount);
    QCOMPARE(again.dueDate, current.dueDate);
    QVERIFY(!again.dueDate->from->time());
    // Compares days, hours and minutes; the next line adds the seconds, which the text leaves out.
    QCOMPARE(rangeText(again.paymentDate), rangeText(current.paymentDate));
    QCOMPARE(again.paymentDate->to->time()->second, 59);
    QCOMPARE(again.paid, current.paid);
    QCOMPARE(again.trackingCode, current.trackingCode);
    // Only "سررسید قسط تا": open at its start; nothing else set gives no loan part.
    InstallmentSearchFields dueOnly;
    dueOnly.dueTo = QStringLiteral("1403/03/01");
    const InstallmentFilter open = applyInstallmentSearch(dueOnly, InstallmentFilter{}, true);
    QVERIFY(!open.dueDate->from && open.dueDate->to);
    QVERIFY(!open.loan && !open.paymentDate && !open.amount);
    // Min and max in the wrong order pass as they are.
    InstallmentSearchFields swapped;
    swapped.minAmount = money(900);
    swapped.maxAmount = money(100);
    // The range is neither swapped nor refused: 900 stays the lower end and 100 the upper.
    QCOMPARE(applyInstallmentSearch(swapped, InstallmentFilter{}, true).amount, (MoneyRange{900, 100}));
    // "پاک‌کردن" with the unpaid chip: only that chip.
    const InstallmentFilter cleared = clearedInstallmentFilter(current);
    QCOMPARE(cleared.paid, QList<bool>{false});
    QVERIFY(isInstallmentFilterEmpty(cleared));
}

void TestLoanSearchBodies::installmentOwnView() {
    InstallmentSearchFields f;
    f.member = searchMember(4);
    f.group = true; // no box in the own view: never a leader
    const InstallmentFilter own = applyInstallmentSearch(f, InstallmentFilter{}, false);
    QCOMPARE(own.loan->member->member.id, 4);
    QVERIFY(!own.loan->member->leader);
    // The member alone creates the loan part, and the account list inside it stays unset.
    QVERIFY(!own.loan->installmentsFundAccounts);
}

void TestLoanSearchBodies::turnSearch() {
    LoanTurnFilter current;
    current.status = {loanwords::turnCancelled, loanwords::turnWaiting};
    LoanTurnSearchFields f;
    // The date fields hold month names here, so the day given to monthText does not reach the
    // filter; the range ends come from the months.
    f.dateFrom = monthText(JalaliDate(1403, 7, 1));
    f.dateTo = monthText(JalaliDate(1403, 12, 1));
    f.turnId = QStringLiteral("3");
    f.member = searchMember(4);
    f.group = true;
    const LoanTurnFilter out = applyLoanTurnSearch(f, current, true);
    // From day 1 of Mehr to the last day of Esfand (1403 is a leap year).
    QCOMPARE(rangeText(out.date), QStringLiteral("1403/07/01 .. 1403/12/30"));
    QCOMPARE(out.id, std::optional<qint64>(3));
    QVERIFY(!out.loanID);
    QCOMPARE(out.member->leader->id, 4);
    QCOMPARE(out.status, current.status);
    // The group box is still ticked in these fields; turning the flag off is what drops the
    // leader.
    QVERIFY(!applyLoanTurnSearch(f, current, false).member->leader);
    const LoanTurnSearchFields again = loanTurnSearchFields(out);
    QCOMPARE(again.dateFrom, f.dateFrom);
    // The range ends on 30 Esfand, yet the field has to read as the month again, or confirming
    // unchanged would alter the text.
    QCOMPARE(again.dateTo, f.dateTo);
    QVERIFY(again.group);
    const LoanTurnFilter cleared = clearedLoanTurnFilter(out);
    QCOMPARE(cleared.status, current.status);
    QVERIFY(isLoanTurnFilterEmpty(cleared));
}

PELVORA_GUILESS_TEST(TestLoanSearchBodies)
#include "tst_loan_search_bodies.moc"
