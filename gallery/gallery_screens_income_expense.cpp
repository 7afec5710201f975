// The income and expense list (empty, each type chip, each access, a loan fee's row menu), its search dialog
// and its form in each mode (new income, new expense, edit, read-only, a loan fee); wide and narrow come from
// the renderer.
#include "api/funds/fund_account_repository.h"
#include "features/ledger/income_expense/income_expense_form_screen.h"
#include "features/ledger/income_expense/income_expense_list_screen.h"
#include "features/ledger/income_expense/income_expense_search_dialog.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "support/fakes/fake_income_expense_repository.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>

namespace pelvora::gallery {

namespace {

// Shows the income and expense list, its search dialog and its form over a fake repository filled
// with fixed entries. The row builders make the list's entries and demoEntryDetails makes the two
// that the forms open, and demoEntries puts both into a new fake for each list or form. The ids
// tie these together: 31 is a loan fee and 30 an expense, in the list and in the forms alike. Each
// state calls registerFundScreenDemo before it builds its page, and the list's menu state also
// waits for rows before it acts.
IncomeExpenseLoanRef demoLoan(qint64 id, const char* first, const char* last, bool withdrawn) {
    IncomeExpenseLoanRef loan;
    loan.id = id;
    // Derived from the loan id, so loan 12 belongs to membership number 1012.
    loan.member.membershipNumber = 1000 + id;
    // The names arrive as plain char literals holding Persian text, so they are decoded as UTF-8
    // explicitly.
    loan.member.profile = PersonName{QString::fromUtf8(first), QString::fromUtf8(last)};
    if (withdrawn)
        loan.member.withdrawalDate = JalaliDate(1403, 1, 15);
    return loan;
}

// The sign of `amount` tells the two kinds of entry apart: the purchases and gifts below are
// negative, the bank profits positive.
IncomeExpenseListItem entryRow(qint64 id, qint64 amount, int month, int day, const QString& title) {
    IncomeExpenseListItem row;
    row.id = id;
    row.amount = amount;
    row.date = JalaliDate(1403, month, day, ClockTime{12, 0, 0});
    // Odd ids go to the cash fund and even ones to the bank account, so both appear in the list:
    // entry 31 is in account 1, entry 30 in account 2.
    row.fundAccount = FundAccountRef(id % 2 ? 1 : 2,
                                     id % 2 ? QStringLiteral("صندوق نقدی") : QStringLiteral("حساب جاری ملت"));
    // Copied from the reference above, so the two account ids in a row cannot differ.
    row.fundAccountID = row.fundAccount.id;
    // Without a title the field keeps its default instead of being set to an empty string. Loan
    // fees rely on this, as they are described by their loan.
    if (!title.isEmpty())
        row.title = title;
    return row;
}

IncomeExpenseListItem demoFee(qint64 id, qint64 amount, int month, int day, IncomeExpenseLoanRef loan) {
    IncomeExpenseListItem row = entryRow(id, amount, month, day, QString());
    row.type = incomeExpenseLoanFeeType;
    row.loan = std::move(loan);
    // The entry id is appended, so fee 31 has the tracking code 552131.
    row.trackingCode = QStringLiteral("5521%1").arg(id);
    return row;
}

QList<IncomeExpenseListItem> incomeExpenseRows() {
    // Entries run from the newest to the oldest, with falling ids. The fee has to stay first,
    // because the menu state opens the actions of row 0.
    return {demoFee(31, 1'200'000, 6, 28, demoLoan(12, "مینا", "رضایی", false)),
            entryRow(30, -450'000, 6, 20, QStringLiteral("خرید لوازم التحریر")),
            entryRow(29, 3'100'000, 6, 2, QStringLiteral("سود سپرده بانکی")),
            demoFee(28, 800'000, 5, 17, demoLoan(9, "علی", "احمدی", true)),
            entryRow(27, -2'000'000, 5, 3, QStringLiteral("هدیه عروسی یکی از اعضا")),
            entryRow(26, 2'950'000, 5, 1, QStringLiteral("سود سپرده بانکی")),
            demoFee(25, 600'000, 4, 9, demoLoan(7, "سارا", "کریمی", false))};
}

IncomeExpenseDetails demoEntryDetails(qint64 id) {
    IncomeExpenseDetails d;
    d.id = id;
    d.fundAccountID = 2;
    d.date = JalaliDate(1403, 6, 20, ClockTime{12, 0, 0});
    // Entry 31 becomes the loan fee, with the amount, loan and tracking code of its list row.
    // Other ids get the expense of row 30.
    if (id == 31) {
        d.amount = 1'200'000;
        d.type = incomeExpenseLoanFeeType;
        d.loan = demoLoan(12, "مینا", "رضایی", false);
        // The code that demoFee builds for id 31, written out in full; the two have to be kept
        // alike.
        d.trackingCode = QStringLiteral("552131");
    } else {
        // Negative because it is an expense, as in the list.
        d.amount = -450'000;
        d.title = QStringLiteral("خرید لوازم التحریر");
        d.description = QStringLiteral("دفتر و خودکار برای جلسه سالانه");
    }
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1403, 6, 20, ClockTime{9, 30, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return d;
}

// The list's demo entries, filtered as the server does (none at all in the empty state); an expense (30) and
// a loan fee (31) stored for the forms.
std::shared_ptr<test::FakeIncomeExpenseRepository> demoEntries(bool empty) {
    auto entries = std::make_shared<test::FakeIncomeExpenseRepository>();
    if (!empty)
        entries->entries = incomeExpenseRows();
    // Both are stored even when the list is empty, so opening an entry by id does not depend on
    // the rows.
    for (qint64 id : {30, 31})
        entries->details[id] = demoEntryDetails(id);
    return entries;
}

enum class IncomeExpenseListDemo { empty, all, fees, expenses, read, none, feeMenu };

void incomeExpenseList(Navigator* navigator, IncomeExpenseListDemo demo) {
    registerFundScreenDemo();
    auto entries = demoEntries(demo == IncomeExpenseListDemo::empty);
    // One fake stands behind the page, the statistics, the deletion and the sort, so they work on
    // the same entries.
    IncomeExpenseListUseCases useCases{FetchIncomeExpensePageUseCase(entries),
                                       GetIncomeExpenseStatisticsUseCase(entries),
                                       DeleteIncomeExpenseUseCase(entries, entries),
                                       GetIncomeExpenseSortUseCase(entries),
                                       SetIncomeExpenseSortUseCase(entries, demoSettings()),
                                       GetCurrencyUseCase(demoSettings()),
                                       AccountChipsUseCases::over(demoCashAndBankAccounts())};
    // Read and none are the two reduced cases; the others, the empty list included, have full
    // access.
    const AccessLevel level = demo == IncomeExpenseListDemo::read   ? AccessLevel::read
                              : demo == IncomeExpenseListDemo::none ? AccessLevel::none
                                                                    : AccessLevel::readWrite;
    SectionPageRequest request;
    request.section = DrawerMenuItem::incomeExpenses;
    FundPermissions levels;
    levels.incomeExpenses = level;
    // Access to loans stays at read whatever the level for income and expenses is.
    levels.loans = AccessLevel::read;
    request.claim = TokenFundClaim{demoFund, QString(), 3, makeFundPermissions(false, levels)};
    // The flag is true only with full access, so the fund passed along changes together with the
    // permissions: the read and none states both get false.
    request.fund = demoMyFund(level == AccessLevel::readWrite);
    request.drawerFlag = true;
    auto* screen = new IncomeExpenseListScreen(useCases, request);
    // The type chip is set before the screen is pushed, so the filter is already in place when it
    // is first shown.
    if (demo == IncomeExpenseListDemo::fees)
        screen->toggleType(incomeExpenseLoanFeeType, true);
    if (demo == IncomeExpenseListDemo::expenses)
        screen->toggleType(incomeExpenseExpenseType, true);
    navigator->pushRoute(screen);
    // The menu needs a row to open on, and the rows are not certain to exist right after the push,
    // so the request waits for them. It then raises the delegate's own signal for row 0, the loan
    // fee 31, as a press on that row's menu would.
    if (demo == IncomeExpenseListDemo::feeMenu)
        whenListRows(
            screen, [screen] { return screen->list(); }, 1,
            [screen] { screen->list()->rowDelegate()->actionsRequested(0); });
}

void incomeExpenseSearch(Navigator* navigator) {
    registerFundScreenDemo();
    // The dialog lies over a plain base page and not over the real list, so no entries are needed
    // here. The page is pushed first because the dialog is shown on it.
    QWidget* page = galleryBasePage(QStringLiteral("درآمدها و هزینه‌ها"));
    navigator->pushRoute(page);
    IncomeExpenseFilter filter;
    filter.type = {incomeExpenseExpenseType};
    filter.title = QStringLiteral("اجاره");
    // Both ranges are open at one end: the date has a start and no end, and the amount below has
    // no lower limit and an upper one of 5,000,000. This shows the dialog with half-filled ranges.
    filter.date = DateRange{JalaliDate(1403, 1, 1, ClockTime{0, 0, 0}), std::nullopt};
    filter.amount = MoneyRange{std::nullopt, 5'000'000};
    showGalleryDialog(page, incomeExpenseSearchDialog({GetCurrencyUseCase(demoSettings()),
                                                       AccountChipsUseCases::over(demoCashAndBankAccounts())},
                                                      demoFund, filter));
}

enum class IncomeExpenseFormDemo { income, expense, edit, view, feeEdit, feeView };

void incomeExpenseForm(Navigator* navigator, IncomeExpenseFormDemo demo) {
    registerFundScreenDemo();
    auto entries = demoEntries(false);
    IncomeExpenseFormUseCases useCases{GetIncomeExpenseUseCase(entries), SaveIncomeExpenseUseCase(entries),
                                       GetCurrencyUseCase(demoSettings()),
                                       AccountDropdownUseCases::over(demoCashAndBankAccounts())};
    IncomeExpenseFormArgs args;
    args.fundId = demoFund;
    // Both fee cases share their mode and their entry, and differ only in being read-only.
    const bool fee = demo == IncomeExpenseFormDemo::feeEdit || demo == IncomeExpenseFormDemo::feeView;
    // Editing and viewing an ordinary entry fall through to the expense mode, which fits because
    // entry 30 is an expense.
    args.mode = fee                                     ? SaveIncomeExpenseScreenMode::loanContribution
                : demo == IncomeExpenseFormDemo::income ? SaveIncomeExpenseScreenMode::income
                                                        : SaveIncomeExpenseScreenMode::expense;
    // The two new-entry cases leave the id unset and are not made read-only here. The ids 31 and
    // 30 must be among those demoEntries stores details for.
    if (demo != IncomeExpenseFormDemo::income && demo != IncomeExpenseFormDemo::expense) {
        args.entryId = fee ? 31 : 30;
        args.readOnly = demo == IncomeExpenseFormDemo::view || demo == IncomeExpenseFormDemo::feeView;
    }
    auto* form = new IncomeExpenseFormScreen(useCases, args);
    // The income form is shown partly filled, with the title and amount of list entry 29, while
    // the new expense form is left as it opens.
    if (demo == IncomeExpenseFormDemo::income) {
        form->titleEdit()->setText(QStringLiteral("سود سپرده بانکی"));
        form->amountField()->setAmount(3'100'000);
    }
    navigator->pushRoute(form);
}

} // namespace

QList<GalleryState> incomeExpenseGalleryStates() {
    using L = IncomeExpenseListDemo;
    using F = IncomeExpenseFormDemo;
    return {
        {"income-expense-list-empty", QStringLiteral("درآمدها و هزینه‌ها، خالی"),
         [](Navigator* n) { incomeExpenseList(n, L::empty); }},
        {"income-expense-list-content", QStringLiteral("درآمدها و هزینه‌ها، مدیر"),
         [](Navigator* n) { incomeExpenseList(n, L::all); }},
        {"income-expense-list-fees", QStringLiteral("درآمدها و هزینه‌ها، کارمزدها"),
         [](Navigator* n) { incomeExpenseList(n, L::fees); }},
        {"income-expense-list-expenses",
         QStringLiteral("درآمدها و هزینه‌ها، هزینه‌ها"),
         [](Navigator* n) { incomeExpenseList(n, L::expenses); }},
        {"income-expense-list-read", QStringLiteral("درآمدها و هزینه‌ها، ناظر"),
         [](Navigator* n) { incomeExpenseList(n, L::read); }},
        {"income-expense-list-none",
         QStringLiteral("درآمدها و هزینه‌ها، بدون دسترسی"),
         [](Navigator* n) { incomeExpenseList(n, L::none); }},
        {"income-expense-list-fee-menu",
         QStringLiteral("درآمدها و هزینه‌ها، منوی کارمزد"),
         [](Navigator* n) { incomeExpenseList(n, L::feeMenu); }},
        {"income-expense-search", QStringLiteral("جست‌وجوی درآمدها و هزینه‌ها"),
         [](Navigator* n) { incomeExpenseSearch(n); }},
        {"income-expense-form-income", QStringLiteral("ثبت درآمد"),
         [](Navigator* n) { incomeExpenseForm(n, F::income); }},
        {"income-expense-form-expense", QStringLiteral("ثبت هزینه"),
         [](Navigator* n) { incomeExpenseForm(n, F::expense); }},
        {"income-expense-form-edit", QStringLiteral("ویرایش هزینه"),
         [](Navigator* n) { incomeExpenseForm(n, F::edit); }},
        {"income-expense-form-view", QStringLiteral("جزییات هزینه"),
         [](Navigator* n) { incomeExpenseForm(n, F::view); }},
        {"income-expense-form-fee-edit", QStringLiteral("ویرایش کارمزد وام"),
         [](Navigator* n) { incomeExpenseForm(n, F::feeEdit); }},
        {"income-expense-form-fee-view", QStringLiteral("جزییات کارمزد وام"),
         [](Navigator* n) { incomeExpenseForm(n, F::feeView); }},
    };
}

} // namespace pelvora::gallery
