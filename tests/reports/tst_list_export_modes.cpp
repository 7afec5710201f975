/*
 * Checks, row by row, what a list export offers for a given filter and access level: its title,
 * file slug, allowed columns and the one column it may set aside. A second set of rows takes a
 * stored column choice through the same modes, first adapted to the mode, then put into list
 * order, then turned back into what is stored. The expected columns are derived from the full list
 * of each export by removing titles, so a row states only what its mode leaves out. Each test
 * function with data runs once per row of the function whose name ends in _data.
 */
#include "model/ledger/deposit_filter.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/income_expense_filter.h"
#include "model/lists/column_titles.h"
#include "model/lists/list_descriptors.h"
#include "model/loans/installment_filter.h"
#include "model/loans/loan_filter.h"
#include "model/loans/loan_words.h"
#include "model/members/member_filter.h"
#include "reports/export/list_export_modes.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::columns;

namespace {

// Copies each view into a QString of its own, because the modes under test and the test table both
// hold QStringList values.
QStringList t(std::initializer_list<QStringView> views) {
    QStringList list;
    for (QStringView v : views)
        list.append(v.toString());
    return list;
}

// The full list less the given titles.
QStringList fullLess(ExportList list, const QStringList& removed) {
    // Walks the full list rather than the removed titles, so the result keeps the list's order and
    // the later comparison checks order too. A removed title that the list doesn't hold has no
    // effect, and the order of the removed titles doesn't matter.
    QStringList out;
    for (const QString& c : fullColumnList(list))
        if (!removed.contains(c))
            out.append(c);
    return out;
}

// Read access in all four areas. Its counterpart in the rows is a default-constructed
// FundPermissions, which they expect to act as no access.
FundPermissions reading() {
    FundPermissions p;
    p.deposits = p.loans = p.loanTurns = p.members = AccessLevel::read;
    return p;
}

// Sets both flags each time, so no row leans on the filter's own defaults.
DepositFilter chips(bool deposits, bool withdrawals) {
    DepositFilter f;
    f.includeDeposits = deposits;
    f.includeWithdrawals = withdrawals;
    return f;
}

// Passes the words on as given, repeats and order included, since some rows test just that.
IncomeExpenseFilter types(QStringList words) {
    IncomeExpenseFilter f;
    f.type = std::move(words);
    return f;
}

const QString fee = incomeExpenseLoanFeeType, income = incomeExpenseIncomeType,
              expense = incomeExpenseExpenseType;

} // namespace

// QFETCH and addColumn carry the mode inside the test table, which needs it registered as a
// metatype. The macro has to stand at global scope, hence the full name.
Q_DECLARE_METATYPE(pelvora::ListExportMode)

class TestListExportModes : public QObject {
    Q_OBJECT
private slots:
    void modes_data();
    void modes();
    void fullListsHoldTheDefaultsAndFitTheWorkbook();
    void storedChoiceRoundTrips_data();
    void storedChoiceRoundTrips();
    void chooserStartsInTheListOrderOnce();
};

// The columns must be added before the first row, and each row must stream its values in this
// order and with these types. A plain literal arrives as a QString decoded from UTF-8. An empty
// last value means that the mode sets nothing aside.
void TestListExportModes::modes_data() {
    QTest::addColumn<ListExportMode>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QString>("setAside");
    const FundPermissions none;
    const FundPermissions read = reading();
    const ExportList d = ExportList::deposit, ie = ExportList::incomeExpense;

    // Both chips off must give the same mode as both on. The combined person column stays and the
    // two separate ones go, because the rows can be of either kind.
    QTest::newRow("deposits, both chips off")
        << depositExportMode(chips(false, false), read)
        << "واریزها و برداشت‌های سپرده"
        << "variz_bardasht" << fullLess(d, t({depositor, withdrawer})) << "";
    QTest::newRow("deposits, both chips on")
        << depositExportMode(chips(true, true), read) << "واریزها و برداشت‌های سپرده"
        << "variz_bardasht" << fullLess(d, t({depositor, withdrawer})) << "";
    // With one kind left, the combined column gives way to the one for that kind.
    QTest::newRow("deposits only") << depositExportMode(chips(true, false), read) << "واریزهای سپرده"
                                   << "variz" << fullLess(d, t({depositorWithdrawer, withdrawer})) << "";
    // The month column isn't offered for withdrawals but is set aside, so a stored choice can keep
    // it until deposits are shown again.
    QTest::newRow("withdrawals only")
        << depositExportMode(chips(false, true), read) << "برداشت‌های سپرده"
        << "bardasht" << fullLess(d, t({depositorWithdrawer, depositor, forMonth})) << forMonth.toString();
    // Missing access takes away the account and the description as well. They are not set aside,
    // unlike the month above: the last value stays empty.
    QTest::newRow("deposits without access")
        << depositExportMode(chips(false, false), none)
        << "واریزها و برداشت‌های سپرده"
        << "variz_bardasht" << fullLess(d, t({depositor, withdrawer, account, description})) << "";

    // As soon as fees are among the types, the combined title and borrower column is used, unless
    // fees stand alone. Without fees only the plain title is left and the membership number is
    // dropped.
    const QStringList withFees = fullLess(ie, t({title, borrower}));
    const QStringList withoutFees = fullLess(ie, t({titleBorrower, borrower, membershipNumber}));
    QTest::newRow("income, no types")
        << incomeExpenseExportMode(types({})) << "درآمدها و هزینه‌ها"
        << "daramad_hazineh" << withFees << "";
    // All three types, in an order unlike that of the other rows, must equal no type filter at
    // all.
    QTest::newRow("income, all three types")
        << incomeExpenseExportMode(types({expense, fee, income})) << "درآمدها و هزینه‌ها"
        << "daramad_hazineh" << withFees << "";
    // Fees and incomes together are titled simply as incomes, while incomes without fees are
    // titled as other incomes further down.
    QTest::newRow("income, fees and incomes") << incomeExpenseExportMode(types({income, fee})) << "درآمدها"
                                              << "daramad" << withFees << "";
    QTest::newRow("income, fees and expenses")
        << incomeExpenseExportMode(types({fee, expense})) << "کارمزدهای وام و هزینه‌ها"
        << "karmozd_hazineh" << withFees << "";
    // The repeated word must count as one type. Fees alone keep the borrower and the membership
    // number, so nothing is set aside.
    QTest::newRow("income, fees only") << incomeExpenseExportMode(types({fee, fee})) << "کارمزدهای وام"
                                       << "karmozd" << fullLess(ie, t({titleBorrower, title})) << "";
    QTest::newRow("income, other incomes") << incomeExpenseExportMode(types({income})) << "سایر درآمدها"
                                           << "daramad" << withoutFees << membershipNumber.toString();
    QTest::newRow("income, expenses") << incomeExpenseExportMode(types({expense})) << "هزینه‌ها"
                                      << "hazineh" << withoutFees << membershipNumber.toString();
    // The slug equals that of the unfiltered list, though the title and the columns differ.
    QTest::newRow("income, incomes and expenses")
        << incomeExpenseExportMode(types({expense, income})) << "سایر درآمدها و هزینه‌ها"
        << "daramad_hazineh" << withoutFees << membershipNumber.toString();

    // The filter holds a list of flags: true and false together act like no filter, and false
    // given twice acts like a single false. The slug stays the same in all four rows; only the
    // title tells paid from unpaid.
    InstallmentFilter paid, unpaid, both;
    paid.paid = {true};
    unpaid.paid = {false, false};
    both.paid = {true, false};
    const ExportList in = ExportList::installment;
    QTest::newRow("installments") << installmentExportMode({}, read) << "اقساط"
                                  << "ghest" << fullColumnList(in) << "";
    QTest::newRow("installments, both") << installmentExportMode(both, read) << "اقساط"
                                        << "ghest" << fullColumnList(in) << "";
    QTest::newRow("installments, paid") << installmentExportMode(paid, read) << "اقساط پرداخت شده"
                                        << "ghest" << fullColumnList(in) << "";
    QTest::newRow("installments, unpaid, no access")
        << installmentExportMode(unpaid, none) << "اقساط پرداخت نشده"
        << "ghest" << fullLess(in, t({account, description})) << "";

    // Naming both loan types equals naming none. With a single type the type column is dropped
    // from the offer and set aside.
    LoanFilter ordinary, emergency, bothTypes;
    ordinary.type = {loanwords::ordinary};
    emergency.type = {loanwords::emergency};
    bothTypes.type = loanwords::loanTypes();
    const ExportList l = ExportList::loan;
    QTest::newRow("loans") << loanExportMode({}, read) << "وام‌ها"
                           << "vam" << fullColumnList(l) << "";
    QTest::newRow("loans, both types") << loanExportMode(bothTypes, read) << "وام‌ها"
                                       << "vam" << fullColumnList(l) << "";
    QTest::newRow("loans, ordinary") << loanExportMode(ordinary, read) << "وام‌های عادی"
                                     << "vam_adi" << fullLess(l, t({type})) << type.toString();
    QTest::newRow("loans, emergency, no access")
        << loanExportMode(emergency, none) << "وام‌های اضطراری"
        << "vam_ezterari" << fullLess(l, t({type, account, description})) << type.toString();

    QTest::newRow("loan turns") << loanTurnExportMode(read) << "نوبت‌های وام"
                                << "nobat_vam" << fullColumnList(ExportList::loanTurn) << "";
    // For loan turns, missing access removes the description alone.
    QTest::newRow("loan turns, no access")
        << loanTurnExportMode(none) << "نوبت‌های وام"
        << "nobat_vam" << fullLess(ExportList::loanTurn, t({description})) << "";

    // The managers filter changes the title but neither the slug nor the columns. Without access
    // the title for one's own members wins over the managers title, and the leader column goes.
    MemberFilter managers;
    managers.hasPermissions = {AccessLevel::readWrite};
    const ExportList m = ExportList::member, w = ExportList::withdrawnMember;
    QTest::newRow("members") << memberExportMode({}, read) << "اعضا"
                             << "aza" << fullLess(m, t({withdrawalDate})) << "";
    QTest::newRow("members, managers") << memberExportMode(managers, read) << "مدیران"
                                       << "aza" << fullLess(m, t({withdrawalDate})) << "";
    QTest::newRow("members, no access") << memberExportMode(managers, none) << "اعضای من"
                                        << "aza" << fullLess(m, t({withdrawalDate, leader})) << "";
    // These four columns are left out for withdrawn members whatever the access; the leader is
    // left out on top of them when access is missing.
    const QStringList figures = t({deposit, lastDepositMonth, loanBalance, deferredInstallments});
    QTest::newRow("withdrawn members") << withdrawnMemberExportMode(read) << "اعضای انصرافی"
                                       << "aza_enserafi" << fullLess(w, figures) << "";
    QTest::newRow("withdrawn members, no access")
        << withdrawnMemberExportMode(none) << "اعضای انصرافی من"
        << "aza_enserafi" << fullLess(w, figures + t({leader})) << "";
    // Transfers depend on neither a filter nor permissions, so the full list is expected.
    QTest::newRow("transfers") << transferExportMode() << "انتقال بین حساب‌ها"
                               << "enteghal_hesab" << fullColumnList(ExportList::transfer) << "";
}

void TestListExportModes::modes() {
    QFETCH(ListExportMode, mode);
    QFETCH(QString, title);
    QFETCH(QString, slug);
    QFETCH(QStringList, available);
    QFETCH(QString, setAside);
    QCOMPARE(mode.title, title);
    QCOMPARE(mode.fileSlug, slug);
    QCOMPARE(mode.availableColumns, available);
    // A mode that sets nothing aside holds no value here, which is read as an empty string to
    // match the table.
    QCOMPARE(mode.setAside.value_or(QString()), setAside);
}

void TestListExportModes::fullListsHoldTheDefaultsAndFitTheWorkbook() {
    const std::pair<ExportList, QStringList> lists[] = {
        {ExportList::deposit, defaultColumns<DepositList>()},
        {ExportList::incomeExpense, defaultColumns<IncomeExpenseList>()},
        {ExportList::installment, defaultColumns<InstallmentList>()},
        {ExportList::loan, defaultColumns<LoanList>()},
        {ExportList::loanTurn, defaultColumns<LoanTurnList>()},
        {ExportList::member, defaultColumns<MemberList>()},
        {ExportList::withdrawnMember, defaultColumns<WithdrawnMemberList>()},
        {ExportList::transfer, defaultColumns<TransferList>()}};
    for (const auto& [list, defaults] : lists) {
        const QStringList full = fullColumnList(list);
        // Choices are stored as titles, so a title may stand only once in a list. The set drops
        // repeats: if its size is below that of the list, a title occurs twice.
        QVERIFY(full.size() <= 26);
        QCOMPARE(QSet<QString>(full.begin(), full.end()).size(), full.size());
        for (const QString& column : defaults)
            QVERIFY2(full.contains(column), qPrintable(column));
    }
    // A fixed count, to be changed along with the member list.
    QCOMPARE(fullColumnList(ExportList::member).size(), 19);
}

void TestListExportModes::storedChoiceRoundTrips_data() {
    QTest::addColumn<ListExportMode>("mode");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("storedAfter");
    const FundPermissions read = reading();

    QTest::newRow("first withdrawals-only export")
        << depositExportMode(chips(false, true), read) << defaultColumns<DepositList>()
        << t({amount, withdrawer, date}) << t({amount, withdrawer, date, forMonth});
    // The combined column turns into the withdrawer, and the month leaves the chooser but returns
    // at the end of what is stored. The next row goes the opposite way, where the month can be
    // ticked again.
    QTest::newRow("withdrawals after both kinds")
        << depositExportMode(chips(false, true), read) << t({amount, depositorWithdrawer, forMonth})
        << t({amount, withdrawer}) << t({amount, withdrawer, forMonth});
    QTest::newRow("both kinds after withdrawals")
        << depositExportMode(chips(true, true), read) << t({amount, withdrawer, forMonth})
        << t({amount, depositorWithdrawer, forMonth}) << t({amount, depositorWithdrawer, forMonth});
    // Both stored titles would become the depositor here. Only one may remain, and the list's
    // order then puts it after the amount.
    QTest::newRow("deposits only renames the first")
        << depositExportMode(chips(true, false), read) << t({withdrawer, depositorWithdrawer, amount})
        << t({amount, depositor}) << t({amount, depositor});
    QTest::newRow("stored out of order")
        << transferExportMode() << t({date, amount}) << t({amount, date}) << t({amount, date});
    // The leader is lost from the stored choice once it is confirmed without access, whereas a
    // column set aside would come back.
    QTest::newRow("leader without access")
        << memberExportMode({}, FundPermissions{}) << t({firstName, leader, lastName})
        << t({firstName, lastName}) << t({firstName, lastName});
    QTest::newRow("a title stored twice")
        << transferExportMode() << t({amount, date, amount}) << t({amount, date}) << t({amount, date});
    QTest::newRow("fees only turns the title into the borrower")
        << incomeExpenseExportMode(types({fee})) << t({amount, titleBorrower, date})
        << t({amount, borrower, date}) << t({amount, borrower, date});
    // The two stored titles merge into one plain title, and the membership number, stored first,
    // moves to the end.
    QTest::newRow("expenses keep the membership number aside")
        << incomeExpenseExportMode(types({expense})) << t({membershipNumber, titleBorrower, borrower})
        << t({title}) << t({title, membershipNumber});
    QTest::newRow("one loan type keeps the type aside")
        << loanExportMode(LoanFilter{.type = {loanwords::ordinary}}, read) << defaultColumns<LoanList>()
        << t({loanAmount, borrower, lendingDate, loanBalanceSettlementDate})
        << t({loanAmount, borrower, lendingDate, loanBalanceSettlementDate, type});
}

// The chooser's start is the stored choice brought into the mode; confirming it unchanged stores the result
// with the set-aside column at its end.
void TestListExportModes::storedChoiceRoundTrips() {
    QFETCH(ListExportMode, mode);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, storedAfter);
    // The titles have to be adapted before sorting, since the sort keeps only titles that the mode
    // offers. The set-aside column is missing from the sorted start, so storing needs the adapted
    // choice as well to append it.
    const ModeChoice brought = bringIntoMode(stored, mode);
    const QStringList start = sortChosenColumns(brought.chosen, mode.availableColumns);
    QCOMPARE(start, ticked);
    QCOMPARE(choiceToStore(start, brought), storedAfter);
}

void TestListExportModes::chooserStartsInTheListOrderOnce() {
    // A short list written out by hand keeps this check apart from the real lists.
    const QStringList available = t({amount, fromAccount, toAccount, date});
    // The unknown title is dropped, the second date is merged with the first, and the account
    // comes before the date as in the available list.
    QCOMPARE(sortChosenColumns(t({date, u"ناشناخته", fromAccount, date}), available), t({fromAccount, date}));
    // An empty choice stays empty; the sort doesn't fill in defaults.
    QCOMPARE(sortChosenColumns({}, available), QStringList());
}

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code must be included after
// it, or the meta-object would be missing at link time.
PELVORA_GUILESS_TEST(TestListExportModes)
#include "tst_list_export_modes.moc"
