// The loans list (empty, loaded, settled loans first, at each access level, with its row menu), the loan
// search dialog in both views and the loan form (new with a 12-installment plan, a one-installment loan, an
// edit asking before its schedule changes, a variable plan read-only); wide and narrow come from the
// renderer.
#include "api/funds/fund_account_repository.h"
#include "api/loans/installments/installment_repository.h"
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/loans/loans/loan_form_screen.h"
#include "features/loans/loans/loan_list_screen.h"
#include "features/loans/loans/loan_search_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "model/loans/loan_words.h"
#include "support/fakes/fake_installment_repository.h"
#include "support/fakes/fake_loan_repository.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>

namespace pelvora::gallery {

namespace {

// Holds the one settings store that the list, search and form states share, built on the first
// call over in-memory preferences. The static keeps it for the whole process, so a currency or
// sort saved while one state is open is still there when the next one opens.
std::shared_ptr<SettingsStore> loanSettings() {
    static const auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return settings;
}

// Builds one list row from a few inputs and derives the rest, so that amount, balance and dates
// agree. The month is the lending month of 1402. The id picks the variations: 1 and 5 become
// emergency loans, 3 and 6 carry a contribution, 2 has deferred installments and 6 belongs to a
// withdrawn member. Renumbering a row therefore changes what it demonstrates.
LoanListItem demoLoan(qint64 id, const char* first, const char* last, qint64 amount, int count, int paid,
                      int month) {
    LoanListItem r;
    r.id = id;
    // Loan 1 gets member 5, the same id and name that demoDetails and the prefilled search filter
    // use.
    r.memberID = id + 4;
    r.type = id % 4 == 1 ? loanwords::emergency : loanwords::ordinary;
    r.amount = amount;
    r.installmentCount = count;
    r.paidInstallmentCount = paid;
    // A count of zero keeps the whole amount, which also avoids dividing by zero. A fully paid
    // loan is set to exactly 0, because the integer division may leave a remainder. Otherwise the
    // paid share comes off: loan 1 gives 120,000,000 - 10,000,000 * 3 = 90,000,000.
    r.balance = count && paid == count ? 0 : count ? amount - amount / count * paid : amount;
    r.lendingDate = JalaliDate(1402, month, 10, ClockTime{12, 0, 0});
    r.fundAccount = FundAccountRef(1, QStringLiteral("صندوق نقدی"));
    r.member.membershipNumber = 1000 + id;
    r.member.profile = PersonName{QString::fromUtf8(first), QString::fromUtf8(last)};
    if (id == 6)
        r.member.withdrawalDate = JalaliDate(1403, 2, 1);
    // Dividing by 50 takes two percent, in step with the 2 beside it: loan 3 with 30,000,000 gets
    // 600,000.
    if (id % 3 == 0)
        r.contribution = LoanContribution{2, amount / 50};
    // A fully paid loan has no next installment, so these fields keep their defaults for loans 3
    // and 5.
    if (count && paid < count) {
        r.nextInstallmentID = id * 100 + paid + 1;
        r.nextInstallmentAmount = amount / count;
        // Installments fall on day 10, the first one a month after lending. Adding the paid count
        // to the lending month gives a zero-based month, hence the + 1 after the remainder and the
        // division that carries the year. Loan 1, lent in month 8 with 3 paid, gives 11, so month
        // 12 of 1402.
        r.nextInstallmentDueDate = JalaliDate(1402 + (month + paid) / 12, (month + paid) % 12 + 1, 10);
        r.deferredInstallmentCount = id == 2 ? 2 : 0;
    }
    // Settled loans get this date too. Loan 1 gives 8 + 12 - 1 = 19, which is month 8 of 1403,
    // twelve months after lending.
    if (count)
        r.lastInstallmentDueDate =
            JalaliDate(1402 + (month + count - 1) / 12, (month + count - 1) % 12 + 1, 10);
    if (paid)
        r.lastInstallmentPaymentDate = JalaliDate(1403, 3, 12, ClockTime{9, 30, 0});
    // Must follow the assignment above: a settled loan also has paid installments, and the later
    // date has to replace the earlier one.
    if (r.balance == 0)
        r.lastInstallmentPaymentDate = JalaliDate(1403, 4, 2, ClockTime{12, 0, 0});
    // Odd ids get a code, such as 77311 for loan 1, and even ids show a row without one. The
    // explicit optional gives both branches of the conditional the same type.
    r.trackingCode = id % 2 ? std::optional(QStringLiteral("7731%1").arg(id)) : std::nullopt;
    return r;
}

QList<LoanListItem> demoLoans(bool settledFirst) {
    QList<LoanListItem> rows = {
        demoLoan(1, "مینا", "رضایی", 120'000'000, 12, 3, 8),
        demoLoan(2, "علی", "احمدی", 50'000'000, 10, 2, 6),
        demoLoan(3, "سارا", "کریمی", 30'000'000, 6, 6, 3),
        demoLoan(4, "حسین", "جعفری", 20'000'000, 1, 0, 2),
        demoLoan(5, "امیرحسین", "صادقی طباطبایی", 80'000'000, 12, 12, 1),
        demoLoan(6, "نرگس", "نوروزی", 15'000'000, 5, 1, 1),
    };
    if (settledFirst)
        std::stable_sort(rows.begin(), rows.end(), [](const LoanListItem& a, const LoanListItem& b) {
            // Puts a zero balance before a non-zero one and treats two loans of the same kind as
            // equal. The stable sort then keeps their listed order, giving 3, 5, 1, 2, 4, 6.
            return a.balance == 0 && b.balance;
        });
    return rows;
}

// A stored loan: 60 a plan of 12 monthly installments, 61 one installment, 62 a variable plan.
LoanDetails demoDetails(qint64 id) {
    LoanDetails d;
    d.id = id;
    d.fundAccountID = 1;
    d.installmentsFundAccountID = 2;
    d.memberID = 5;
    d.member = memberRefFrom(demoBrief(5, "مینا", "رضایی"));
    d.type = loanwords::ordinary;
    // The first six monthly steps from this date land in Jalali months that have no day 31, so the
    // plan of loan 60 leaves the day of those due dates to addJalaliMonths.
    d.lendingDate = JalaliDate(1402, 6, 31, ClockTime{12, 0, 0});
    d.trackingCode = QStringLiteral("773190");
    d.audit.createdBy = 3;
    d.audit.createdAt = JalaliDate(1402, 6, 31, ClockTime{12, 5, 0});
    d.audit.creator = UserName{QStringLiteral("محمد"), QStringLiteral("احمدی")};
    if (id == 60) {
        d.amount = 100'000'000;
        d.contributionID = 300;
        d.contribution = LoanContribution{2, 2'000'000};
        // The first installment absorbs the rounding: 8,370,000 + 11 * 8,330,000 = 100,000,000,
        // the amount of the loan. Keep that sum when changing a figure. The first three are paid.
        for (int k = 1; k <= 12; ++k)
            d.installments << LoanInstallment{600 + k, k == 1 ? 8'370'000 : 8'330'000,
                                              addJalaliMonths(JalaliDate(1402, 6, 31), k), k <= 3};
    } else if (id == 61) {
        d.amount = 20'000'000;
        d.installments << LoanInstallment{611, 20'000'000, JalaliDate(1402, 12, 29), false};
    } else {
        d.amount = 30'000'000;
        d.installments << LoanInstallment{621, 10'000'000, JalaliDate(1402, 7, 31), true}
                       << LoanInstallment{622, 12'000'000, JalaliDate(1402, 9, 5), false}
                       << LoanInstallment{623, 8'000'000, JalaliDate(1402, 11, 30), false};
    }
    // Count and balance are taken from the plan, so this part has to run after the installments
    // are filled in. Loan 60 ends at 100,000,000 - 25,030,000 = 74,970,000.
    d.installmentCount = int(d.installments.size());
    d.balance = d.amount;
    for (const LoanInstallment& i : d.installments)
        if (i.paid)
            d.balance -= i.amount;
    return d;
}

// Chooses what demoLoanRepository answers. The value settledFirst changes both the row order and
// the stored sort.
enum class LoanListDemo { content, empty, settledFirst };

// The demo loans whatever the filter (none in the empty state; the last settled first when asked), and the
// details of loans 60 and 62 for the forms.
std::shared_ptr<test::FakeLoanRepository> demoLoanRepository(LoanListDemo demo) {
    auto loans = std::make_shared<test::FakeLoanRepository>();
    LoanPage page;
    LoanStatistics total;
    // The empty state skips this block and answers with a default page and default totals.
    if (demo != LoanListDemo::empty) {
        page.items = demoLoans(demo == LoanListDemo::settledFirst);
        // The totals are added up from the same rows the page shows, and the order does not matter
        // for a sum: 6 loans, 315,000,000 lent and 162,000,000 still owed.
        for (const LoanListItem& r : demoLoans(false)) {
            ++total.count;
            total.amount += r.amount;
            total.balance += r.balance;
        }
    }
    loans->fetchPage.answerWith(page);
    loans->fetchStatistics.answerWith(total);
    for (qint64 id : {60, 62})
        loans->details[id] = demoDetails(id);
    // The rows were already ordered by demoLoans. Storing the matching sort keeps the setting read
    // by GetLoanSortUseCase in agreement with them.
    if (demo == LoanListDemo::settledFirst)
        loans->storedSort = LoanSortItem::lastSettlement;
    return loans;
}

// Expresses one access level in two places that must agree: the permissions inside the claim, and
// the fund, whose flag is set only for readWrite.
SectionPageRequest loanRequest(AccessLevel loans) {
    SectionPageRequest request;
    request.section = DrawerMenuItem::loans;
    FundPermissions levels;
    levels.loans = loans;
    request.claim = TokenFundClaim{demoFund, QString(), 3, makeFundPermissions(false, levels)};
    request.fund = demoMyFund(loans == AccessLevel::readWrite);
    request.drawerFlag = true;
    return request;
}

// Registers the demo services, wires the use cases to fresh fakes and pushes the screen. The loan
// use cases share one repository, so the page, the totals and the sort come from the same data.
// The screen is returned so that loanListMenu can reach its list.
LoanListScreen* loanList(Navigator* navigator, LoanListDemo demo, AccessLevel level) {
    registerFundScreenDemo();
    auto loans = demoLoanRepository(demo);
    auto payments = std::make_shared<test::FakeInstallmentRepository>();
    LoanListUseCases useCases{FetchLoanPageUseCase(loans),
                              GetLoanStatisticsUseCase(loans),
                              DeleteLoanUseCase(loans),
                              SettleLoanUseCase(loans),
                              PayInstallmentUseCase(payments),
                              GetLoanSortUseCase(loans),
                              SetLoanSortUseCase(loans, loanSettings()),
                              GetCurrencyUseCase(loanSettings()),
                              AccountChipsUseCases::over(demoCashAndBankAccounts()),
                              {}};
    auto* screen = new LoanListScreen(useCases, loanRequest(level));
    navigator->pushRoute(screen);
    return screen;
}

// The row menu needs a row to open on, so the request waits in whenListRows until the list has
// some. Row 0 is loan 1, since the content demo is not sorted. The list is looked up through the
// screen each time, not captured beforehand.
void loanListMenu(Navigator* navigator, AccessLevel level) {
    LoanListScreen* screen = loanList(navigator, LoanListDemo::content, level);
    whenListRows(
        screen, [screen] { return screen->list(); }, 1,
        [screen] { screen->list()->rowDelegate()->actionsRequested(0); });
}

// Opens the dialog already filled in over a plain base page, so no loan repository is needed. The
// level goes only into the claim; the filter is the same for both views.
void loanSearch(Navigator* navigator, AccessLevel level) {
    registerFundScreenDemo();
    QWidget* page = galleryBasePage(QStringLiteral("وام‌ها"));
    navigator->pushRoute(page);
    FundPermissions levels;
    levels.loans = level;
    const TokenFundClaim claim{demoFund, QString(), 5, makeFundPermissions(false, levels)};
    LoanFilter filter;
    filter.type = {loanwords::emergency};
    filter.member = LoanMemberFilter{demoBrief(5, "مینا", "رضایی"), std::nullopt};
    // This range is left open at its end while the amount range below has both bounds, so the
    // dialog shows both kinds.
    filter.lendingDate = DateRange{JalaliDate(1402, 1, 1, ClockTime{0, 0, 0}), std::nullopt};
    filter.amount = MoneyRange{10'000'000, 200'000'000};
    showGalleryDialog(page, loanSearchDialog({GetCurrencyUseCase(loanSettings()),
                                              AccountChipsUseCases::over(demoCashAndBankAccounts())},
                                             claim, filter));
}

// The first two values fill in a blank form, while the other two open stored loans, 60 for editing
// and 62 read-only.
enum class LoanFormDemo { newPlan, oneInstallment, editAsking, variableView };

// Builds the form over the same fakes as the list. New loans are filled in before the form is
// pushed; the edit has to wait for its stored loan. A loan id used here must be among the details
// that demoLoanRepository stores.
void loanForm(Navigator* navigator, LoanFormDemo demo) {
    registerFundScreenDemo();
    auto loans = demoLoanRepository(LoanListDemo::content);
    LoanFormUseCases useCases{GetLoanUseCase(loans), SaveLoanUseCase(loans),
                              GetCurrencyUseCase(loanSettings()),
                              AccountDropdownUseCases::over(demoCashAndBankAccounts())};
    LoanFormRequest args;
    args.fundId = FundId(demoFund);
    if (demo == LoanFormDemo::editAsking)
        args.loanId = 60;
    if (demo == LoanFormDemo::variableView) {
        args.loanId = 62;
        args.readOnly = true;
    }
    auto* form = new LoanFormScreen(useCases, args);
    // QLineEdit does not emit textEdited when its text is set from code. Emitting it by hand lets
    // whatever listens for a user's typing react as it would to real input.
    const auto type = [](QLineEdit* edit, const QString& text) {
        edit->setText(text);
        emit edit->textEdited(text);
    };
    if (demo == LoanFormDemo::newPlan || demo == LoanFormDemo::oneInstallment) {
        form->memberField()->applyPicked({demoBrief(5, "مینا", "رضایی")});
        type(form->amountField()->lineEdit(), formatMoney(Currency::rial, 100'000'000));
        type(form->countEdit(), demo == LoanFormDemo::newPlan ? QStringLiteral("12") : QStringLiteral("1"));
        // The fee is two percent of the amount typed above, the same figure loan 60 carries as its
        // contribution.
        if (demo == LoanFormDemo::newPlan)
            type(form->feeField()->lineEdit(), formatMoney(Currency::rial, 2'000'000));
    }
    navigator->pushRoute(form);
    // The stored 100,000,000 is there only after loading, so the edit starts then. Changing it to
    // 110,000,000 and saving brings up the question about the schedule, and whenDialogOver waits
    // for that dialog. The callback copies the typing helper because it may run after this
    // function has returned.
    if (demo == LoanFormDemo::editAsking)
        whenFormLoaded(form, [form, type] {
            type(form->amountField()->lineEdit(), formatMoney(Currency::rial, 110'000'000));
            form->saveButton()->click();
            whenDialogOver(form);
        });
}

} // namespace

// Pairs each state's key and title with the function that opens it; nothing is built until that
// function runs. The first three states show the same six loans and differ only in access level.
QList<GalleryState> loanGalleryStates() {
    using D = LoanListDemo;
    using L = AccessLevel;
    using F = LoanFormDemo;
    return {
        {"loan-list-loaded", QStringLiteral("وام‌ها، مدیر"),
         [](Navigator* n) { loanList(n, D::content, L::readWrite); }},
        {"loan-list-read", QStringLiteral("وام‌ها، ناظر"),
         [](Navigator* n) { loanList(n, D::content, L::read); }},
        {"loan-list-none", QStringLiteral("وام‌های من"),
         [](Navigator* n) { loanList(n, D::content, L::none); }},
        {"loan-list-empty", QStringLiteral("وام‌ها، خالی"),
         [](Navigator* n) { loanList(n, D::empty, L::readWrite); }},
        {"loan-list-settled", QStringLiteral("وام‌ها، آخرین تسویه"),
         [](Navigator* n) { loanList(n, D::settledFirst, L::readWrite); }},
        {"loan-list-row-menu", QStringLiteral("وام‌ها، منوی ردیف"),
         [](Navigator* n) { loanListMenu(n, L::readWrite); }},
        {"loan-list-row-menu-none", QStringLiteral("وام‌های من، منوی ردیف"),
         [](Navigator* n) { loanListMenu(n, L::none); }},
        {"loan-search-manager", QStringLiteral("جست‌وجوی وام‌ها، مدیر"),
         [](Navigator* n) { loanSearch(n, L::readWrite); }},
        {"loan-search-own", QStringLiteral("جست‌وجوی وام‌ها، عضو"),
         [](Navigator* n) { loanSearch(n, L::none); }},
        {"loan-form-new", QStringLiteral("ثبت وام، ۱۲ قسط"), [](Navigator* n) { loanForm(n, F::newPlan); }},
        {"loan-form-one-installment", QStringLiteral("ثبت وام، یک قسط"),
         [](Navigator* n) { loanForm(n, F::oneInstallment); }},
        {"loan-form-edit", QStringLiteral("ویرایش وام، پرسش تغییر اقساط"),
         [](Navigator* n) { loanForm(n, F::editAsking); }},
        {"loan-form-view", QStringLiteral("جزییات وام، اقساط متغیر"),
         [](Navigator* n) { loanForm(n, F::variableView); }},
    };
}

} // namespace pelvora::gallery
