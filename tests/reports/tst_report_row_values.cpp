/*
 * Checks the text that each kind of report row gives for a column title, and that the value behind
 * the text keeps its type. Small functions build a deposit, a loan, a loan turn and two members; a
 * table pairs them with titles and expected texts. The path under test runs from the row through
 * columnValue to an optional value, which reportCellText turns into text in rial. A title the row
 * does not know and a field that is not set both end as empty text.
 */
#include "core/l10n/money.h"
#include "model/ledger/deposit.h"
#include "model/lists/column_titles.h"
#include "model/loans/loan.h"
#include "model/loans/loan_turn.h"
#include "model/members/member.h"
#include "reports/rows/report_rows.h"

#include <QtTest>

#include <memory>

using namespace pelvora;
using namespace pelvora::columns;

namespace {

using RowPtr = std::shared_ptr<const ReportRow>;

// With its amount below zero, this deposit item names its member under the withdrawer title. The
// time of 8:30 is there to be left out: the date column shows 1403/05/09 alone.
RowPtr withdrawal() {
    auto d = std::make_shared<DepositListItem>();
    d->id = 1024;
    d->amount = -500000;
    d->paymentDate = JalaliDate(1403, 5, 9, ClockTime{8, 30, 0});
    d->member =
        MemberRef{12, std::nullopt, PersonName{QStringLiteral("علی"), QStringLiteral("راد")}, std::nullopt};
    return d;
}

// With a balance of 0 the settlement date is that of the last payment, 1403/05/31. The due date is
// one day later, so a mix-up of the two shows.
RowPtr settledLoanRow() {
    auto l = std::make_shared<LoanListItem>();
    l->amount = 9000000;
    l->balance = 0;
    l->lastInstallmentPaymentDate = JalaliDate(1403, 5, 31, ClockTime{12, 0, 0});
    l->lastInstallmentDueDate = JalaliDate(1403, 6, 1, ClockTime{9, 5, 0});
    return l;
}

// One date reads in two ways: monthOrder gives the month and year only, dayOrder puts the 31
// before them.
RowPtr turn(int order) {
    auto t = std::make_shared<LoanTurnListItem>();
    t->date = JalaliDate(1403, 6, 31);
    t->dateOrder = order;
    return t;
}

RowPtr member() {
    auto m = std::make_shared<MemberListItem>();
    m->membershipNumber = 7;
    m->membershipDate = JalaliDate(1400, 1, 2, ClockTime{14, 7, 0});
    m->userID = 3;
    User user;
    // The number is held with its country code. The cell puts a 0 in place of the 98, so
    // 989121234567 reads 09121234567.
    user.mobile = 989121234567;
    m->user = user;
    MemberProfile profile;
    profile.firstName = QStringLiteral("سارا");
    profile.lastName = QStringLiteral("نیک");
    // These digits are held as text, which keeps the leading 0 of the postal code. IR and the
    // spaces of the card number are added only when the cell is read.
    profile.personal.bankSheba = QStringLiteral("123456789012345678901234");
    profile.personal.bankCardNumber = QStringLiteral("6037991234567890");
    profile.personal.postalCode = QStringLiteral("0123456789");
    m->profile = profile;
    m->leader = LeaderRef{PersonName{QStringLiteral("رضا"), QStringLiteral("امینی")}};
    // Filled by position, so the order matters: 5000 comes back as the deposit, the date as the
    // month of the last deposit and 3 as the deferred installments.
    m->statistics = MemberRowStatistics{5000, JalaliDate(1403, 2, 1), 700, 3};
    return m;
}

// Profile, user and statistics stay unset. Their cells must then be empty, since a deposit of 0
// would state a sum that is not known.
RowPtr bareMember() {
    auto m = std::make_shared<MemberListItem>();
    m->membershipNumber = 8;
    return m;
}

} // namespace

// QTest keeps column values as metatypes, so the pointer type must be declared before addColumn
// and QFETCH use it. The macro specialises a Qt template and therefore stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(RowPtr)

class TestReportRowValues : public QObject {
    Q_OBJECT
private slots:
    void cells_data();
    void cells();
    void amountsStayIntegers();
};

// The text each row kind gives a column in the documents ("" for nothing).
void TestReportRowValues::cells_data() {
    QTest::addColumn<RowPtr>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("withdrawal amount")
        << withdrawal() << amount.toString() << formatMoney(Currency::rial, -500000);
    QTest::newRow("withdrawer") << withdrawal() << withdrawer.toString() << "علی راد";
    QTest::newRow("membership number") << withdrawal() << membershipNumber.toString() << "12";
    QTest::newRow("id as text") << withdrawal() << id.toString() << "1024";
    QTest::newRow("payment date without time") << withdrawal() << date.toString() << "1403/05/09";
    QTest::newRow("unknown title") << withdrawal() << "ناشناخته"
                                   << "";
    QTest::newRow("settled loan") << settledLoanRow() << loanBalanceSettlementDate.toString() << "1403/05/31";
    // This column puts the time before the date and drops the seconds of 9:05:00.
    QTest::newRow("loan due date with time")
        << settledLoanRow() << loanDueDate.toString() << "09:05 1403/06/01";
    QTest::newRow("no next installment") << settledLoanRow() << nextInstallmentAmount.toString() << "";
    QTest::newRow("month turn") << turn(LoanTurn::monthOrder) << turnDate.toString() << "شهریور 1403";
    QTest::newRow("day turn") << turn(LoanTurn::dayOrder) << turnDate.toString() << "31 شهریور 1403";
    QTest::newRow("leader") << member() << leader.toString() << "رضا امینی";
    QTest::newRow("membership date with time") << member() << membershipDate.toString() << "14:07 1400/01/02";
    QTest::newRow("last deposit month") << member() << lastDepositMonth.toString() << "اردیبهشت 1403";
    QTest::newRow("deferred installments") << member() << deferredInstallments.toString() << "3";
    QTest::newRow("mobile") << member() << mobile.toString() << "09121234567";
    QTest::newRow("IBAN") << member() << bankSheba.toString() << "IR123456789012345678901234";
    QTest::newRow("card in fours") << member() << bankCardNumber.toString() << "6037 9912 3456 7890";
    QTest::newRow("postal code") << member() << postalCode.toString() << "0123456789";
    QTest::newRow("member membership number") << member() << membershipNumber.toString() << "7";
    QTest::newRow("no profile: no name") << bareMember() << firstName.toString() << "";
    QTest::newRow("no statistics: no deposit") << bareMember() << deposit.toString() << "";
    QTest::newRow("no user: no mobile") << bareMember() << mobile.toString() << "";
    // A title that other rows know counts as unknown here, and gives empty text rather than an
    // error.
    QTest::newRow("member, unknown title") << member() << amount.toString() << "";
}

void TestReportRowValues::cells() {
    QFETCH(RowPtr, row);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QCOMPARE(reportCellText(row->columnValue(title), Currency::rial), text);
}

// Variants are equal only when they hold the same alternative, so the qint64 on the right checks
// the type as well as the number. The id has to be a QString, which keeps 1024 apart from the
// amounts.
void TestReportRowValues::amountsStayIntegers() {
    QCOMPARE(withdrawal()->columnValue(amount.toString()), std::optional<ReportValue>(qint64(-500000)));
    QCOMPARE(member()->columnValue(deposit.toString()), std::optional<ReportValue>(qint64(5000)));
    QVERIFY(std::holds_alternative<QString>(*withdrawal()->columnValue(id.toString())));
}

PELVORA_GUILESS_TEST(TestReportRowValues)
#include "tst_report_row_values.moc"
