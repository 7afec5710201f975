// The deposit list (deposits and withdrawals with their months pills and withdrawn members' rows, the
// withdrawals chip, each access level, empty and stale), the deposit form in each mode (a new deposit for two
// members, a withdrawal, approving a request, edit and read-only) and the deposit search dialog in both
// views; wide and narrow come from the renderer.
#include "api/funds/fund_account_repository.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/deposits/deposit_list_screen.h"
#include "features/ledger/deposits/deposit_search_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "support/fakes/fake_deposit_repository.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/navigation/navigator.h"

#include <stdexcept>

namespace pelvora::gallery {

namespace {

// Chosen in depositRepository: empty leaves the fake's rows unset, and stale keeps the content
// rows but makes the page call throw.
enum class DepositListDemo { content, empty, stale };

// The list's rows: deposits for several months, withdrawals, and rows of members who have left the fund.
QList<DepositListItem> demoDepositRows() {
    // Eight names for twelve rows, so the last four rows repeat the first four members. The loop's
    // i % 8 must match the length of this table.
    const char* names[][2] = {{"مینا", "رضایی"},  {"علی", "احمدی"},          {"سارا", "کریمی"},
                              {"حسین", "جعفری"},  {"زهرا", "موسوی"},         {"رضا", "محمدی"},
                              {"نرگس", "نوروزی"}, {"مهدی", "صادقی طباطبایی"}};
    QList<DepositListItem> rows;
    // Everything in a row derives from i, so the list is the same on each run. Dates go back as i
    // grows, from 1403/6/28 to 1403/3/6, and ids fall from 300 to 289, which keeps the rows latest
    // first.
    for (int i = 0; i < 12; ++i) {
        DepositListItem row;
        row.id = 300 - i;
        // Even rows use account 1 and odd rows account 2; the title on the next line tests the
        // same i % 2, so id and name stay paired.
        row.fundAccountID = 1 + i % 2;
        row.fundAccount = FundAccountRef(row.fundAccountID, i % 2 ? QStringLiteral("حساب جاری ملت")
                                                                  : QStringLiteral("صندوق نقدی"));
        const int who = i % 8;
        row.memberID = 5 + who;
        // Picks rows 3, 7 and 11. Each is odd, so the withdrawals all come from account 2.
        const bool withdrawal = i % 4 == 3;
        // The sign carries the kind: a withdrawal is negative. Row 3 gives -(1'500'000 + 750'000)
        // = -2'250'000, while deposits run from 2'500'000 in row 0 down to 1'500'000 in row 10 and
        // stay positive.
        row.amount = withdrawal ? -(1'500'000 + i * 250'000) : 2'500'000 - i * 100'000;
        // Three rows share a month and each is two days earlier than the one before: row 4 gives 6
        // - 1 = 5 and 28 - 8 = 20, so 1403/5/20. The day reaches 0 at i = 14, so the loop can't
        // grow past 14 rows without a new formula.
        row.paymentDate = JalaliDate(1403, 6 - i / 3, 28 - i * 2, ClockTime{10, 30, 0});
        // Withdrawals get no months. Among the deposits, rows 0, 6 and 9 cover the first three
        // months of the year and the others the single month they were paid in. Day 31 is valid as
        // an end because the months used, 3 to 6, lie in the half of the Jalali year whose months
        // have 31 days.
        if (!withdrawal)
            row.forDate =
                i % 3 == 0 ? DepositMonths{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)}
                           : DepositMonths{JalaliDate(1403, 6 - i / 3, 1), JalaliDate(1403, 6 - i / 3, 31)};
        // Row 0 gets 842917, the code that depositSearch puts in its filter; the codes then run on
        // to 842928.
        row.trackingCode = QStringLiteral("8429%1").arg(17 + i);
        // A single row has a description, so the list shows rows with and without one.
        if (i == 1)
            row.description = QStringLiteral("سپرده ماهانه، پرداخت با کارت");
        MemberRef member = memberRefFrom(demoBrief(row.memberID, names[who][0], names[who][1]));
        // Members 7 and 11 have left the fund, which marks rows 2, 6 and 10, all of them deposits.
        if (who == 2 || who == 6)
            member.withdrawalDate = JalaliDate(1403, 2, 10);
        row.member = member;
        rows << row;
    }
    return rows;
}

// The list's rows in the state asked for (every member's, whatever the member filter; stale: the rows come
// with a failed call, from the cache), and one stored deposit (id 70) for the edit and read-only states.
std::shared_ptr<test::FakeDepositRepository>
depositRepository(DepositListDemo demo = DepositListDemo::content) {
    auto deposits = std::make_shared<test::FakeDepositRepository>();
    if (demo != DepositListDemo::empty)
        deposits->deposits = demoDepositRows();
    deposits->matchMembers = false;
    // The fake's own answer is copied into fresh before the new one replaces it, so the wrapper
    // calls the original and not itself. The return type has to be written out: the body only
    // throws, and would otherwise be deduced as void.
    if (demo == DepositListDemo::stale)
        deposits->fetchPage.answer = [fresh = deposits->fetchPage.answer](auto& call) -> DepositPage {
            ApiException stale(0, QStringLiteral("اتصال به سرور برقرار نشد."));
            // The page is worked out for this very call, so the cached rows answer the same
            // request that fails.
            stale.cached = fresh(call);
            throw stale;
        };
    // operator[] creates the entry and d refers to it in place, so the lines below fill the stored
    // deposit directly. The key and d.id must both stay 70, the id depositForm asks for.
    DepositDetails& d = deposits->details[70];
    d.id = 70;
    d.fundAccountID = 2;
    d.memberID = 5;
    d.member = memberRefFrom(demoBrief(5, "مینا", "رضایی"));
    d.amount = 2'500'000;
    d.paymentDate = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
    d.forDate = DepositMonths{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)};
    // The line break in the text gives the form a description of two lines.
    d.description = QStringLiteral("سپرده سه ماه اول سال\nواریز از حساب مینا رضایی به حساب جاری ملت");
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return deposits;
}

// edit and view load the stored deposit; newForTwo and withdrawal start blank and have their
// fields filled by depositForm; approving starts from a member's request.
enum class DepositFormDemo { newForTwo, withdrawal, approving, edit, view };

// Sets up the arguments, fills the fields where the demo needs it, and pushes the form last.
void depositForm(Navigator* navigator, DepositFormDemo demo) {
    registerFundScreenDemo();
    auto deposits = depositRepository();
    DepositFormUseCases useCases{GetDepositUseCase(deposits), SaveDepositUseCase(deposits),
                                 GetCurrencyUseCase(demoSettings()),
                                 AccountDropdownUseCases::over(demoCashAndBankAccounts())};
    DepositFormArgs args;
    args.fundId = demoFund;
    args.withdrawal = demo == DepositFormDemo::withdrawal;
    // Without a depositId the form is for a new deposit, which is how the other three demos leave
    // it. edit and view differ in readOnly alone.
    if (demo == DepositFormDemo::edit || demo == DepositFormDemo::view) {
        args.depositId = 70;
        args.readOnly = demo == DepositFormDemo::view;
    }
    // The request id and its content are set together. The request names three members with one
    // amount, and its months are given as two dates, the first day and the last, where the stored
    // deposit has a DepositMonths.
    if (demo == DepositFormDemo::approving) {
        DepositRequestContent request;
        request.members = {{5, 1005, QStringLiteral("مینا"), QStringLiteral("رضایی")},
                           {6, 1006, QStringLiteral("علی"), QStringLiteral("احمدی")},
                           {7, 1007, QStringLiteral("سارا"), QStringLiteral("کریمی")}};
        request.amount = 1'000'000;
        request.paymentDate = JalaliDate(1403, 3, 2);
        request.months = QList<JalaliDate>{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)};
        request.trackingCode = QStringLiteral("842917");
        args.requestId = 31;
        args.request = request;
    }
    auto* form = new DepositFormScreen(useCases, args);
    // The fields are set before the push, so the form is already filled when it appears. Nothing
    // has to be loaded first, since no depositId is set.
    if (demo == DepositFormDemo::newForTwo) {
        form->memberField()->applyPicked({demoBrief(5, "مینا", "رضایی"), demoBrief(6, "علی", "احمدی")});
        form->amountField()->setAmount(1'000'000);
    }
    // The amount is entered as a positive number, unlike the negative ones in the list rows;
    // args.withdrawal tells the form which kind it is.
    if (demo == DepositFormDemo::withdrawal) {
        form->memberField()->applyPicked({demoBrief(5, "مینا", "رضایی")});
        form->amountField()->setAmount(400'000);
    }
    navigator->pushRoute(form);
}

// The deposits section as the shell shows it, at the access level; `withdrawals` ticks that chip alone.
void depositList(Navigator* navigator, DepositListDemo demo, AccessLevel level, bool withdrawals = false) {
    registerFundScreenDemo();
    auto deposits = depositRepository(demo);
    // The use cases share one fake, so rows, statistics and deletion work on the same deposits.
    // The sort and the currency both go through demoSettings.
    DepositListUseCases useCases{FetchDepositPageUseCase(deposits),
                                 GetDepositStatisticsUseCase(deposits),
                                 DeleteDepositUseCase(deposits),
                                 GetDepositSortUseCase(deposits),
                                 SetDepositSortUseCase(deposits, demoSettings()),
                                 GetCurrencyUseCase(demoSettings()),
                                 AccountChipsUseCases::over(demoCashAndBankAccounts())};
    SectionPageRequest request;
    request.section = DrawerMenuItem::deposits;
    FundPermissions levels;
    // The one level that is set; the others keep their defaults, so the states differ in access to
    // deposits alone.
    levels.deposits = level;
    request.claim = TokenFundClaim{demoFund, QString(), 5, makeFundPermissions(false, levels)};
    request.fund = demoMyFund(level == AccessLevel::readWrite);
    request.drawerFlag = true;
    auto* screen = new DepositListScreen(useCases, request);
    navigator->pushRoute(screen);
    // Comes after the push, so it acts on a screen already in place, and it is why the pointer is
    // kept.
    if (withdrawals)
        screen->toggleKind(true, true);
}

// Shows the dialog over a plain page with a part-filled filter. The dialog is given currency and
// account services but no deposits, so the filter only fills its fields.
void depositSearch(Navigator* navigator, AccessLevel level) {
    registerFundScreenDemo();
    QWidget* page = galleryBasePage(QStringLiteral("واریزها و برداشت‌های سپرده"));
    navigator->pushRoute(page);
    FundPermissions levels;
    levels.deposits = level;
    const TokenFundClaim claim{demoFund, QString(), 5, makeFundPermissions(false, levels)};
    DepositFilter filter;
    filter.includeDeposits = true;
    // The leader starts out empty and is set to the same member below unless the level is none,
    // which gives the manager's and the member's own view different filters.
    filter.member = DepositMemberFilter{demoBrief(5, "مینا", "رضایی"), std::nullopt};
    if (level != AccessLevel::none)
        filter.member->leader = filter.member->member;
    // An open end: from 1403/1/1 with no last day, so the dialog shows a range with one side
    // blank.
    filter.paymentDate = ListRange<JalaliDate>{JalaliDate(1403, 1, 1), std::nullopt};
    filter.trackingCode = QStringLiteral("842917");
    showGalleryDialog(page, depositSearchDialog({GetCurrencyUseCase(demoSettings()),
                                                 AccountChipsUseCases::over(demoCashAndBankAccounts())},
                                                claim, filter));
}

// Gives the widget `find` answers, once there, the focus as the keyboard does.
void focusWhenShown(Navigator* navigator, std::function<QWidget*()> find) {
    // find is called once more when the focus is given, instead of keeping an earlier result. It
    // must return null until its widget is ready, and it is captured by value because it outlives
    // this call.
    whenReady(
        navigator, [find] { return find() != nullptr; }, [find] { focusAsFromKeyboard(find()); });
}

} // namespace

// The list and form states come first; the focus states at the end build one of the same screens
// and then wait for a widget inside it, so they follow any change to depositList or depositForm.
QList<GalleryState> ledgerGalleryStates() {
    using F = DepositFormDemo;
    using D = DepositListDemo;
    using L = AccessLevel;
    return {
        {"deposit-list-content", QStringLiteral("واریزها و برداشت‌ها، مدیر"),
         [](Navigator* n) { depositList(n, D::content, L::readWrite); }},
        {"deposit-list-withdrawals", QStringLiteral("برداشت‌ها"),
         [](Navigator* n) { depositList(n, D::content, L::readWrite, true); }},
        {"deposit-list-read", QStringLiteral("واریزها، ناظر"),
         [](Navigator* n) { depositList(n, D::content, L::read); }},
        {"deposit-list-none", QStringLiteral("واریزهای من"),
         [](Navigator* n) { depositList(n, D::content, L::none); }},
        {"deposit-list-empty", QStringLiteral("واریزها، خالی"),
         [](Navigator* n) { depositList(n, D::empty, L::readWrite); }},
        {"deposit-list-stale", QStringLiteral("واریزها، داده‌های قدیمی"),
         [](Navigator* n) { depositList(n, D::stale, L::read); }},
        {"deposit-form-new", QStringLiteral("ثبت واریز، دو عضو"),
         [](Navigator* n) { depositForm(n, F::newForTwo); }},
        {"deposit-form-withdrawal", QStringLiteral("ثبت برداشت"),
         [](Navigator* n) { depositForm(n, F::withdrawal); }},
        {"deposit-form-approve", QStringLiteral("تایید درخواست واریز"),
         [](Navigator* n) { depositForm(n, F::approving); }},
        {"deposit-form-edit", QStringLiteral("ویرایش واریز"), [](Navigator* n) { depositForm(n, F::edit); }},
        {"deposit-form-view", QStringLiteral("جزییات واریز"), [](Navigator* n) { depositForm(n, F::view); }},
        {"deposit-search-manager", QStringLiteral("جست‌وجوی واریزها، مدیر"),
         [](Navigator* n) { depositSearch(n, AccessLevel::readWrite); }},
        {"deposit-search-own", QStringLiteral("جست‌وجوی واریزها، عضو"),
         [](Navigator* n) { depositSearch(n, AccessLevel::none); }},
        // The focus marks, as the keyboard leaves them: the add button, the current row, a form's field.
        {"focus-list-add", QStringLiteral("تمرکز صفحه‌کلید، دکمه افزودن"),
         [](Navigator* n) {
             depositList(n, D::content, L::readWrite);
             // Looks for the button from the navigator down, because depositList returns no screen
             // pointer. Null until the button group exists keeps the wait going.
             focusWhenShown(n, [n]() -> QWidget* {
                 auto* group = n->findChild<FabGroup*>();
                 return group ? group->mainButton() : nullptr;
             });
         }},
        {"focus-list-row", QStringLiteral("تمرکز صفحه‌کلید، سطر جاری"),
         [](Navigator* n) {
             depositList(n, D::content, L::readWrite);
             focusWhenShown(n, [n]() -> QWidget* {
                 auto* rows = n->findChild<PagedRowsView*>();
                 // The order of the tests matters: no view, then no model, then too few rows.
                 // Waiting for at least three of the twelve rows means the list gets the focus
                 // when it has rows to mark, not while it is still loading.
                 return rows && rows->model() && rows->model()->rowCount() > 2 ? rows : nullptr;
             });
         }},
        {"focus-form-field", QStringLiteral("تمرکز صفحه‌کلید، فیلد مبلغ"),
         [](Navigator* n) {
             depositForm(n, F::newForTwo);
             focusWhenShown(n, [n]() -> QWidget* {
                 auto* form = n->findChild<DepositFormScreen*>();
                 // The focus goes to the line edit inside the amount field, the part that takes
                 // the typing, and not to the field around it.
                 return form ? form->amountField()->lineEdit() : nullptr;
             });
         }},
    };
}

} // namespace pelvora::gallery
