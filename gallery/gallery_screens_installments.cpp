// The installments list at each loans access level (due dates that arrived today, passed and to come, paid
// rows, a withdrawn borrower's row) and its row menu, the search dialog in both views, and the installment
// form: new for a loan, edit, read-only, approving a request, and the adjustment question of each kind.
#include "api/funds/fund_account_repository.h"
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/loans/installments/installment_form_screen.h"
#include "features/loans/installments/installment_list_screen.h"
#include "features/loans/installments/installment_search_dialog.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "support/fakes/fake_installment_repository.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>

namespace pelvora::gallery {

namespace {

// The demo fund's cash account and its installments account.
std::shared_ptr<FundAccountRepository> installmentAccounts() {
    // Account 3 is the one that the rows, demoDetails and the preset loan name as their
    // installments account, so the chips and the form's dropdown have a match for it. Change the
    // id in all of those places together.
    return demoFundAccounts({FundAccountRef(1, QStringLiteral("صندوق نقدی")),
                             FundAccountRef(3, QStringLiteral("حساب اقساط ملت"))});
}

// dueInDays counts from today and is negative for a date already past, so a row keeps its place
// relative to today whenever the gallery runs. The rest derives from id and amount: id 1 with
// 10'000'000 gives loan 21, installment number 2, tracking code 551 and a loan of 120'000'000.
InstallmentListItem installmentRow(qint64 id, const char* first, const char* last, qint64 amount,
                                   qint64 dueInDays, bool paid = false, bool withdrawn = false) {
    InstallmentListItem r;
    r.id = id;
    // Id 70 gives 20 + 70 % 3 = 21, the loan that demoDetails names for the same installment, so
    // the form's row and its details agree.
    r.loanID = 20 + id % 3;
    r.amount = amount;
    r.number = int(id % 12) + 1;
    // The time is dropped so that due dates are plain days; a paid row puts its own noon on the
    // payment date.
    const JalaliDate today = jalaliToday().withoutTime();
    r.dueDate = today.addDays(dueInDays);
    // Paid two days ahead of the due date: a row due 40 days ago was paid 42 days ago.
    if (paid)
        r.paymentDate = today.addDays(dueInDays - 2).withTime(ClockTime{12, 0, 0});
    r.trackingCode = QStringLiteral("55%1").arg(id);
    r.loan->memberID = 4 + id;
    r.loan->installmentCount = 12;
    r.loan->amount = amount * 12;
    r.loan->member.membershipNumber = 1000 + id;
    r.loan->member.profile = PersonName{QString::fromUtf8(first), QString::fromUtf8(last)};
    r.loan->installmentsFundAccount = FundAccountRef(3, QStringLiteral("حساب اقساط ملت"));
    // 200 days back lies before the due date of the withdrawn borrower's row, 70 days back, so
    // that installment fell due after the borrower had left.
    if (withdrawn)
        r.loan->member.withdrawalDate = today.addDays(-200);
    return r;
}

// Installment 70 of loan 21 with the given amount, followed by one installment for each entry of
// next. The adjustment states are set up through these two arguments.
InstallmentDetails demoDetails(qint64 amount, QList<qint64> next) {
    InstallmentDetails d;
    d.id = 70;
    d.loanID = 21;
    d.amount = amount;
    d.dueDate = JalaliDate(1403, 6, 31);
    d.trackingCode = QStringLiteral("842917");
    d.description = QStringLiteral("قسط ششم وام عادی");
    d.loan.installmentsFundAccountID = 3;
    d.loan.memberID = 5;
    d.loan.member.membershipNumber = 1005;
    d.loan.member.profile = PersonName{QStringLiteral("مینا"), QStringLiteral("رضایی")};
    d.loan.type = QStringLiteral("عادی");
    d.loan.amount = 120'000'000;
    d.audit.createdBy = 3;
    d.audit.createdAt = JalaliDate(1403, 1, 10, ClockTime{9, 30, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    QList<ScheduledInstallment> following;
    // Ids run on from 71 and due dates fall on the 30th from month 7: two entries give 71 on
    // 1403/7/30 and 72 on 1403/8/30. A seventh entry would ask for month 13. An empty next gives
    // an empty list.
    for (int k = 0; k < next.size(); ++k)
        following << ScheduledInstallment{71 + k, next[k], JalaliDate(1403, 7 + k, 30)};
    d.nextInstallments = following;
    return d;
}

// Six installments whatever the filter (due today, passed and to come, a paid one, a withdrawn borrower's),
// and installment 70 with the installments after it.
std::shared_ptr<test::FakeInstallmentRepository>
demoInstallments(InstallmentDetails details = demoDetails(10'000'000, {10'000'000, 10'000'000})) {
    auto repository = std::make_shared<test::FakeInstallmentRepository>();
    InstallmentPage page;
    // installmentRowMenu opens the menu of whichever row stands first, here an unpaid one due 12
    // days ago, so reordering these rows changes that state too.
    page.items = {installmentRow(1, "مینا", "رضایی", 10'000'000, -12),
                  installmentRow(2, "علی", "احمدی", 8'500'000, 0),
                  installmentRow(3, "سارا", "کریمی", 12'000'000, 18),
                  installmentRow(4, "محمدرضا", "حسین‌زاده نیک‌پور", 6'000'000, -40, true),
                  installmentRow(5, "زهرا", "امینی", 9'000'000, -70, false, true),
                  installmentRow(6, "حسن", "موسوی", 7'250'000, 48)};
    repository->fetchPage.answerWith(page);
    // Kept by hand in step with the rows above: six of them, whose amounts add up to 52'750'000
    // with the paid row included. A changed row needs a changed total.
    repository->fetchStatistics.answerWith(InstallmentStatistics{6, 52'750'000});
    repository->details[details.id] = details;
    return repository;
}

// The static makes one store for the whole run, created on the first call. The list, search and
// form states share it, so a sort saved in one of them is still there for the next.
std::shared_ptr<SettingsStore> installmentSettings() {
    static const auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return settings;
}

// Sets the loans level alone; the other levels keep the defaults of FundPermissions.
TokenFundClaim claimFor(AccessLevel loans) {
    FundPermissions levels;
    levels.loans = loans;
    return TokenFundClaim{demoFund, QString(), 5, makeFundPermissions(false, levels)};
}

// Builds the list over its own fake repository and pushes it. The screen is returned so that a
// caller such as installmentRowMenu can go on to drive it.
InstallmentListScreen* installmentList(Navigator* navigator, AccessLevel loans) {
    registerFundScreenDemo();
    auto repository = demoInstallments();
    // The list, its statistics and its row actions work on the same repository, so they see the
    // same data. The member picker and the export services are left empty: a state that needs
    // either must supply it here.
    InstallmentListUseCases useCases{FetchInstallmentPageUseCase(repository),
                                     GetInstallmentStatisticsUseCase(repository),
                                     PayInstallmentUseCase(repository),
                                     DeleteInstallmentUseCase(repository),
                                     GetInstallmentSortUseCase(repository),
                                     SetInstallmentSortUseCase(repository, installmentSettings()),
                                     GetCurrencyUseCase(installmentSettings()),
                                     AccountChipsUseCases::over(installmentAccounts()),
                                     MemberPickerUseCases{},
                                     ListExportServices{}};
    SectionPageRequest request;
    request.section = DrawerMenuItem::installments;
    request.claim = claimFor(loans);
    // Follows the claim's level: true for readWrite alone, so the read and none states pass the
    // same value and differ in the claim.
    request.fund = demoMyFund(loans == AccessLevel::readWrite);
    request.drawerFlag = true;
    auto* screen = new InstallmentListScreen(useCases, request);
    navigator->pushRoute(screen);
    return screen;
}

// The row menu of the first row, with the second row open.
void installmentRowMenu(Navigator* navigator) {
    // The rows come after the push, so the menu request waits for at least one. The lambdas hold
    // the bare screen pointer, which must stay alive until then.
    InstallmentListScreen* screen = installmentList(navigator, AccessLevel::readWrite);
    whenListRows(
        screen, [screen] { return screen->list(); }, 1,
        [screen] { screen->list()->rowDelegate()->actionsRequested(0); });
}

// Pushes a plain page first, since the dialog needs one to stand over. The filter is there to fill
// the fields: no installment repository is passed, so nothing is searched.
void installmentSearch(Navigator* navigator, AccessLevel loans) {
    registerFundScreenDemo();
    QWidget* page = galleryBasePage(QStringLiteral("اقساط"));
    navigator->pushRoute(page);
    InstallmentFilter filter;
    filter.loanID = 21;
    InstallmentLoanFilter loan;
    MemberBrief member = makeMemberBrief(5, PersonName{QStringLiteral("مینا"), QStringLiteral("رضایی")},
                                         {.membershipNumber = 1005, .withdrawalDate = std::nullopt});
    // The second member is given unless the loans level is none, which is what sets the two views
    // apart. The explicit std::optional is needed because a conditional finds no common type for a
    // MemberBrief and std::nullopt.
    loan.member =
        InstallmentMemberFilter{member, loans != AccessLevel::none ? std::optional(member) : std::nullopt};
    filter.loan = loan;
    // The dates are closed at both ends, while the amount below has a minimum and no maximum, so
    // both forms of range are on view.
    filter.dueDate = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 12, 29)};
    filter.amount = MoneyRange{1'000'000, std::nullopt};
    showGalleryDialog(page, installmentSearchDialog({GetCurrencyUseCase(installmentSettings()),
                                                     AccountChipsUseCases::over(installmentAccounts())},
                                                    claimFor(loans), filter));
}

// The last three values are edits of installment 70 that go on to enter an amount and save; the
// first four stop at the opened form.
enum class InstallmentFormDemo { newForLoan, edit, view, approving, lowerNext, raiseNext, addNew };

// Works in three steps: details that suit the demo, a request that says how the form opens, and
// for the adjustment demos an amount typed and saved after loading.
void installmentForm(Navigator* navigator, InstallmentFormDemo demo) {
    registerFundScreenDemo();
    // The next installments shape the question: lowerNext has a small one of 3'000'000 first,
    // addNew has none at all, and the others have two of 10'000'000.
    auto repository = demoInstallments(
        demo == InstallmentFormDemo::lowerNext ? demoDetails(10'000'000, {3'000'000, 10'000'000})
        : demo == InstallmentFormDemo::addNew  ? demoDetails(10'000'000, {})
                                               : demoDetails(10'000'000, {10'000'000, 10'000'000}));
    InstallmentFormUseCases useCases{
        GetInstallmentFormDataUseCase(repository, nullptr), SaveInstallmentUseCase(repository),
        GetCurrencyUseCase(installmentSettings()), AccountDropdownUseCases::over(installmentAccounts()),
        MemberLoanPickerServices{}};
    InstallmentFormRequest request{FundId(demoFund)};
    // Each branch fills its own part of the request: a preset member and loan, a member's request
    // with its id, or an existing row.
    if (demo == InstallmentFormDemo::newForLoan) {
        request.presetMember = makeMemberBrief(5, PersonName{QStringLiteral("مینا"), QStringLiteral("رضایی")},
                                               {.membershipNumber = 1005, .withdrawalDate = std::nullopt});
        MemberLoan loan;
        loan.id = 21;
        loan.installmentsFundAccountID = 3;
        loan.type = QStringLiteral("عادی");
        loan.amount = 120'000'000;
        loan.balance = 80'000'000;
        loan.lendingDate = JalaliDate(1403, 1, 5);
        request.presetLoan = loan;
    } else if (demo == InstallmentFormDemo::approving) {
        // Installment 70 is the key the fake stores its details under, and loan and amount match
        // those details. The payment date is three days before the due date of 1403/6/31.
        InstallmentRequestContent content;
        content.installmentID = 70;
        content.loanID = 21;
        content.amount = 10'000'000;
        content.paymentDate = JalaliDate(1403, 6, 28, ClockTime{12, 0, 0});
        content.trackingCode = QStringLiteral("990213");
        request.requestId = 31;
        request.request = content;
    } else {
        // Also the way in for lowerNext, raiseNext and addNew, which are ordinary edits until the
        // amount changes.
        InstallmentListItem row = installmentRow(70, "مینا", "رضایی", 10'000'000, 0);
        request.row = row;
        request.readOnly = demo == InstallmentFormDemo::view;
    }
    auto* form = new InstallmentFormScreen(useCases, request);
    navigator->pushRoute(form);
    // Measured against the stored 10'000'000: 15'000'000 is 5'000'000 over, more than the next
    // installment's 3'000'000; 8'000'000 is 2'000'000 short with a next installment there;
    // 6'000'000 is 4'000'000 short with none. Zero means that nothing is entered or saved.
    const qint64 entered = demo == InstallmentFormDemo::lowerNext   ? 15'000'000
                           : demo == InstallmentFormDemo::raiseNext ? 8'000'000
                           : demo == InstallmentFormDemo::addNew    ? 6'000'000
                                                                    : 0;
    if (entered == 0)
        return;
    // Once loaded: the new amount, then the save, which asks.
    whenFormLoaded(form, [form, entered] {
        // Must come before the click, or the save would go out with the loaded amount. The lambda
        // runs after this function has returned, so it holds form and entered by value.
        form->amountField()->lineEdit()->setText(formatMoney(Currency::rial, entered));
        form->saveButton()->click();
        whenDialogOver(form);
    });
}

} // namespace

// Each entry pairs an id and a title with a lambda that builds the state, so no screen exists
// until its lambda is run. A new InstallmentFormDemo value needs an entry here to be shown.
QList<GalleryState> installmentGalleryStates() {
    using F = InstallmentFormDemo;
    using L = AccessLevel;
    return {
        {"installment-list-content", QStringLiteral("اقساط، مدیر"),
         [](Navigator* n) { installmentList(n, L::readWrite); }},
        {"installment-list-read", QStringLiteral("اقساط، ناظر"),
         [](Navigator* n) { installmentList(n, L::read); }},
        {"installment-list-none", QStringLiteral("اقساط من"),
         [](Navigator* n) { installmentList(n, L::none); }},
        {"installment-list-row-menu", QStringLiteral("اقساط، منوی ردیف"),
         [](Navigator* n) { installmentRowMenu(n); }},
        {"installment-search-manager", QStringLiteral("جست‌وجوی اقساط، مدیر"),
         [](Navigator* n) { installmentSearch(n, L::readWrite); }},
        {"installment-search-own", QStringLiteral("جست‌وجوی اقساط، عضو"),
         [](Navigator* n) { installmentSearch(n, L::none); }},
        {"installment-form-new", QStringLiteral("افزودن قسط برای یک وام"),
         [](Navigator* n) { installmentForm(n, F::newForLoan); }},
        {"installment-form-edit", QStringLiteral("ویرایش قسط"),
         [](Navigator* n) { installmentForm(n, F::edit); }},
        {"installment-form-view", QStringLiteral("جزییات قسط"),
         [](Navigator* n) { installmentForm(n, F::view); }},
        {"installment-form-approve", QStringLiteral("تایید درخواست قسط"),
         [](Navigator* n) { installmentForm(n, F::approving); }},
        {"installment-form-lower-next", QStringLiteral("قسط، کاهش اقساط بعدی"),
         [](Navigator* n) { installmentForm(n, F::lowerNext); }},
        {"installment-form-raise-next", QStringLiteral("قسط، افزایش قسط بعدی"),
         [](Navigator* n) { installmentForm(n, F::raiseNext); }},
        {"installment-form-add-new", QStringLiteral("قسط، افزودن قسط"),
         [](Navigator* n) { installmentForm(n, F::addNew); }},
    };
}

} // namespace pelvora::gallery
