/*
 * Checks the plain functions behind the loan-turn form and list rows by calling them directly,
 * with no screen or repository. Date text is either parsed at once into a date with its order
 * number, or read into a TurnDateState that later reads and toggles build on, so the order of
 * those calls matters. The loan to send is worked out in two steps: the status decides which loan
 * the turn has, and that is compared with the loaded one. Row actions and pills depend only on
 * their arguments, and each test makes its own values.
 */
#include "core/l10n/date_text.h"
#include "features/loans/turns/loan_turn_form_body.h"
#include "model/loans/loan_words.h"
#include "support/harness/metatypes.h"

#include <QtTest>

using namespace pelvora;

namespace {

// Built from the first of the month, so the 30 that the tests expect has to come from the parsing
// and not from this date.
QString mehr1403() {
    return monthText(JalaliDate(1403, 7, 1));
}

// Fills only what the row rules are tested on: the status and whether the applicant has a
// withdrawal date. The other fields stay at their defaults.
LoanTurnListItem turnRow(const QString& status, bool withdrawn = false) {
    LoanTurnListItem t;
    t.id = 1;
    t.status = status;
    if (withdrawn)
        t.member.withdrawalDate = JalaliDate(1402, 1, 1);
    return t;
}

} // namespace

Q_DECLARE_METATYPE(TurnRowActions)

// The loan-turn form's date field and loan, and the rights and pills of the loan-turn list's rows.
class TestLoanTurnRules : public QObject {
    Q_OBJECT

private slots:
    void monthTurn();
    void dayTurn();
    void readingTheText();
    void toggling();
    void loanToSend_data();
    void loanToSend();
    void statusChoices();
    void rowActions_data();
    void rowActions();
    void pills();
};

void TestLoanTurnRules::monthTurn() {
    // Mehr 1403 (30 days) is its last day, 2024-10-21, with +2^30; the next form opens in month mode.
    const auto v = turnDateValue(mehr1403());
    QVERIFY(v);
    QCOMPARE(jalaliDateText(v->date, false), QStringLiteral("1403/07/30"));
    QCOMPARE(jalaliToJson(v->date), QStringLiteral("2024-10-21"));
    // Month turns get plus 2^30 and day turns minus 2^30, and turnHasDay() tells the two apart
    // from this number, as the date itself is a full day in both cases.
    QCOMPARE(v->dateOrder, qint64(1) << 30);
    QVERIFY(!turnHasDay(v->dateOrder));
}

void TestLoanTurnRules::dayTurn() {
    const auto v = turnDateValue(QStringLiteral("1403/07/05"));
    QVERIFY(v);
    QCOMPARE(jalaliDateText(v->date, false), QStringLiteral("1403/07/05"));
    QCOMPARE(v->dateOrder, -(qint64(1) << 30));
    QVERIFY(turnHasDay(v->dateOrder));
    QVERIFY(!turnDateValue(QStringLiteral("")));
    // Month 13 and a year after a word that is no month name give no value at all, not a nearest
    // date.
    QVERIFY(!turnDateValue(QStringLiteral("1403/13/01")));
    QVERIFY(!turnDateValue(QStringLiteral("نام 1403")));
}

// One state is carried through all the reads, so each check depends on the reads before it.
void TestLoanTurnRules::readingTheText() {
    TurnDateState s;
    readTurnDateText(QString(), s);
    QVERIFY(!s.picked);
    readTurnDateText(mehr1403(), s);
    QVERIFY(s.monthMode);
    QCOMPARE(jalaliDateText(*s.picked, false), QStringLiteral("1403/07/30"));
    // A day switches to day mode but keeps the date already picked.
    readTurnDateText(QStringLiteral("1403/08/02"), s);
    QVERIFY(!s.monthMode);
    QCOMPARE(jalaliDateText(*s.picked, false), QStringLiteral("1403/07/30"));
    // Junk changes nothing.
    readTurnDateText(QStringLiteral("??"), s);
    QVERIFY(!s.monthMode);
}

// A toggle flips the mode and returns the text for the field, made from the picked date: the month
// text becomes 1403/07/30, and the next toggle brings the month text back.
void TestLoanTurnRules::toggling() {
    TurnDateState s;
    readTurnDateText(mehr1403(), s);
    QCOMPARE(toggleTurnDayMode(s), std::optional<QString>(QStringLiteral("1403/07/30")));
    QVERIFY(!s.monthMode);
    QCOMPARE(toggleTurnDayMode(s), std::optional(mehr1403()));
    // With no date picked there is no text to give, and the state is in month mode after the call.
    TurnDateState empty;
    QVERIFY(!toggleTurnDayMode(empty));
    QVERIFY(empty.monthMode);
    QCOMPARE(turnDateText(JalaliDate(1403, 7, 5), false), QStringLiteral("1403/07/05"));
}

// Three outcomes are told apart: 0 when the loan is the same as the loaded one, the id when it is
// a different loan, and no key when a loaded loan is no longer the turn's.
void TestLoanTurnRules::loanToSend_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<qint64>>("chosen");
    QTest::addColumn<std::optional<qint64>>("loaded");
    QTest::addColumn<std::optional<qint64>>("sent"); // none: no key
    const std::optional<qint64> none;
    QTest::newRow("new pending turn: 0")
        << loanwords::turnWaiting << none << none << std::optional<qint64>(0);
    QTest::newRow("paid, loan unchanged: 0") << loanwords::turnPaid << std::optional<qint64>(7)
                                             << std::optional<qint64>(7) << std::optional<qint64>(0);
    QTest::newRow("paid, relinked: the new id") << loanwords::turnPaid << std::optional<qint64>(8)
                                                << std::optional<qint64>(7) << std::optional<qint64>(8);
    // Loan 7 is still chosen, but a cancelled turn does not keep it. Compared with the loaded 7
    // this is a removal, not the unchanged case that sends 0.
    QTest::newRow("switched to cancelled: no key")
        << loanwords::turnCancelled << std::optional<qint64>(7) << std::optional<qint64>(7) << none;
    QTest::newRow("paid without loan before: the new id")
        << loanwords::turnPaid << std::optional<qint64>(8) << none << std::optional<qint64>(8);
}

void TestLoanTurnRules::loanToSend() {
    QFETCH(QString, status);
    QFETCH(std::optional<qint64>, chosen);
    QFETCH(std::optional<qint64>, loaded);
    QFETCH(std::optional<qint64>, sent);
    QCOMPARE(turnLoanIdToSend(turnLoanOf(status, chosen), loaded), sent);
}

void TestLoanTurnRules::statusChoices() {
    const QStringList all{loanwords::turnWaiting, loanwords::turnPaid, loanwords::turnCancelled};
    // Either flag alone keeps paid on offer; with both false it is left out and the other two keep
    // their order.
    QCOMPARE(turnStatusChoices(true, false), all);
    QCOMPARE(turnStatusChoices(false, true), all);
    QCOMPARE(turnStatusChoices(false, false),
             (QStringList{loanwords::turnWaiting, loanwords::turnCancelled}));
}

void TestLoanTurnRules::rowActions_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("withdrawn");
    QTest::addColumn<AccessLevel>("turns");
    QTest::addColumn<AccessLevel>("loans");
    QTest::addColumn<TurnRowActions>("expected");
    // grantLoan, chooseLoan, cancel, edit, remove, menu
    using A = AccessLevel;
    QTest::newRow("pending, both readWrite")
        << loanwords::turnWaiting << false << A::readWrite << A::readWrite
        << TurnRowActions{true, true, true, true, true, true};
    QTest::newRow("pending, loans read") << loanwords::turnWaiting << false << A::readWrite << A::read
                                         << TurnRowActions{false, true, true, true, true, true};
    QTest::newRow("pending, loans none") << loanwords::turnWaiting << false << A::readWrite << A::none
                                         << TurnRowActions{false, false, true, true, true, true};
    // A paid turn loses the three actions that settle a pending one, but can still be edited and
    // removed.
    QTest::newRow("paid, readWrite") << loanwords::turnPaid << false << A::readWrite << A::readWrite
                                     << TurnRowActions{false, false, false, true, true, true};
    // Withdrawal outweighs full access: every action goes and only the menu itself remains, the
    // same result as read access to loan turns.
    QTest::newRow("pending, withdrawn applicant")
        << loanwords::turnWaiting << true << A::readWrite << A::readWrite
        << TurnRowActions{false, false, false, false, false, true};
    QTest::newRow("turns read: details only") << loanwords::turnWaiting << false << A::read << A::readWrite
                                              << TurnRowActions{false, false, false, false, false, true};
    QTest::newRow("turns none: no menu")
        << loanwords::turnWaiting << false << A::none << A::readWrite << TurnRowActions{};
}

void TestLoanTurnRules::rowActions() {
    QFETCH(QString, status);
    QFETCH(bool, withdrawn);
    QFETCH(AccessLevel, turns);
    QFETCH(AccessLevel, loans);
    QFETCH(TurnRowActions, expected);
    QCOMPARE(turnRowActions(turnRow(status, withdrawn), turns, loans), expected);
}

// Known statuses have a fixed display text whose padding, stretched letters and hair space are
// compared exactly, so a change in spacing fails here. An unknown status is shown as it came,
// without padding.
void TestLoanTurnRules::pills() {
    QCOMPARE(turnStatusPill(loanwords::turnWaiting).tone, TurnPillTone::pending);
    QCOMPARE(turnStatusPill(loanwords::turnWaiting).text, QStringLiteral(" \u200aدر انـتــظار  "));
    QCOMPARE(turnStatusPill(loanwords::turnPaid).tone, TurnPillTone::paid);
    QCOMPARE(turnStatusPill(loanwords::turnCancelled).text, QStringLiteral(" لغو شــــده "));
    const TurnPill other = turnStatusPill(QStringLiteral("معلق"));
    QCOMPARE(other.tone, TurnPillTone::other);
    QCOMPARE(other.text, QStringLiteral("معلق"));
}

PELVORA_GUILESS_TEST(TestLoanTurnRules)
#include "tst_loan_turn_rules.moc"
