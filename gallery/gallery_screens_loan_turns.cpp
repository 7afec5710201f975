// The loan-turn list with every status pill (an unknown status too, and a withdrawn applicant's row), empty
// and failed, its row menu and search dialog, and the turn form in day and month mode, on a paid turn, and
// asking about a duplicate; wide and narrow come from the renderer.
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/loans/turns/loan_turn_form_screen.h"
#include "features/loans/turns/loan_turn_list_screen.h"
#include "features/loans/turns/loan_turn_search_dialog.h"
#include "features/loans/turns/turn_date_field.h"
#include "features/members/picker/member_select_field.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "model/loans/loan_words.h"
#include "support/fakes/fake_loan_turn_repository.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"

namespace pelvora::gallery {

namespace {

// Sets no member id, since demoTurn does that on the turn itself. The number is 1000 plus the id,
// so applicant 5 is 1005, and a withdrawn applicant gets a fixed date.
MemberRef demoApplicant(qint64 id, const char* first, const char* last, bool withdrawn = false) {
    MemberRef ref;
    ref.membershipNumber = 1000 + id;
    ref.profile = PersonName{QString::fromUtf8(first), QString::fromUtf8(last)};
    if (withdrawn)
        ref.withdrawalDate = JalaliDate(1403, 2, 1);
    return ref;
}

// amount and loan stay empty unless given, so the queue can show turns without either. The status
// is taken as it stands and not checked against the known ones, which lets the queue include an
// unknown one.
LoanTurnListItem demoTurn(qint64 id, const QString& status, JalaliDate date, bool day, MemberRef member,
                          std::optional<qint64> amount = std::nullopt,
                          std::optional<qint64> loan = std::nullopt) {
    LoanTurnListItem t;
    t.id = id;
    // Turn 5 becomes member 25, the id that demoLoanTurns repeats in the details of the same turn.
    t.memberID = id + 20;
    t.status = status;
    t.loanID = loan;
    t.date = date;
    // Says whether the date means a day or a whole month. The month turns of this demo are dated
    // on the last day of their month, such as 1403/7/30 and 1403/5/31.
    t.dateOrder = day ? LoanTurn::dayOrder : LoanTurn::monthOrder;
    t.amount = amount;
    t.description = QStringLiteral("برای خرید جهیزیه");
    t.member = std::move(member);
    return t;
}

// The demo queue: pending turns first, then the others latest first.
QList<LoanTurnListItem> demoQueue() {
    namespace w = loanwords;
    // Turn 4 has a status written out here instead of taken from loanwords, which gives the pill
    // for an unknown status. Turn 5 is the one with a loan. turnRowMenu relies on a pending turn
    // standing first.
    return {
        demoTurn(1, w::turnWaiting, JalaliDate(1403, 7, 30), false, demoApplicant(1, "مینا", "رضایی"),
                 50'000'000),
        demoTurn(2, w::turnWaiting, JalaliDate(1403, 8, 12), true, demoApplicant(2, "علی", "احمدی")),
        demoTurn(3, w::turnWaiting, JalaliDate(1403, 9, 30), false,
                 demoApplicant(3, "امیرحسین", "صادقی طباطبایی", true), 80'000'000),
        demoTurn(4, QStringLiteral("در بررسی"), JalaliDate(1403, 6, 5), true,
                 demoApplicant(4, "سارا", "کریمی")),
        demoTurn(5, w::turnPaid, JalaliDate(1403, 5, 31), false, demoApplicant(5, "حسین", "جعفری"),
                 60'000'000, 41),
        demoTurn(6, w::turnCancelled, JalaliDate(1403, 2, 20), true, demoApplicant(6, "زهرا", "موسوی")),
    };
}

// Empty and error both leave the page without rows; error also makes the calls fail.
enum class TurnListDemo { content, empty, error };

// The demo queue whatever the filter (none, or a failed load, as asked); turn 5's details; with `duplicate`
// the first save is refused for a turn already waiting.
std::shared_ptr<test::FakeLoanTurnRepository> demoLoanTurns(TurnListDemo list = TurnListDemo::content,
                                                            bool duplicate = false) {
    auto turns = std::make_shared<test::FakeLoanTurnRepository>();
    LoanTurnPage page;
    if (list == TurnListDemo::content)
        page.items = demoQueue();
    turns->fetchPage.answerWith(page);
    // Counted from the page itself, so the total can't drift from the rows: 6 for the content
    // state and 0 for the other two.
    turns->fetchStatistics.answerWith(LoanTurnStatistics{static_cast<qint64>(page.items.size())});
    // Both calls must fail, or the error state would show a failed list beside a statistics
    // result.
    if (list == TurnListDemo::error) {
        turns->fetchPage.error = ApiException(0, QStringLiteral("اتصال به سرور برقرار نشد."));
        turns->fetchStatistics.error = ApiException(0, QStringLiteral("اتصال به سرور برقرار نشد."));
    }
    // Repeats turn 5 of demoQueue by hand: member 25, loan 41, 60'000'000 and month 1403/5/31.
    // Change the two together, or the list and the form will disagree about the same turn.
    LoanTurnDetails d;
    d.id = 5;
    d.memberID = 25;
    d.member = demoApplicant(5, "حسین", "جعفری");
    d.status = loanwords::turnPaid;
    d.loanID = 41;
    d.loan = LoanTurnLoanRef{loanwords::emergency, 60'000'000};
    d.date = JalaliDate(1403, 5, 31);
    d.dateOrder = LoanTurn::monthOrder;
    d.amount = 60'000'000;
    d.description = QStringLiteral("برای خرید جهیزیه");
    d.audit.createdBy = 3;
    d.audit.createdAt = JalaliDate(1403, 1, 12, ClockTime{10, 20, 0});
    d.audit.creator = UserName{QStringLiteral("محمد"), QStringLiteral("احمدی")};
    turns->details[d.id] = d;
    // The list holds a single failure, so one create is refused and a second is not refused by it.
    // 412 is the HTTP status for a failed precondition.
    if (duplicate)
        turns->create.failNext = {
            ApiException(412, QStringLiteral("برای این عضو نوبت وام در انتظار دیگری ثبت شده است."))};
    return turns;
}

// A store of its own, apart from the one of the installment states, created on first use and kept
// for the whole run.
std::shared_ptr<SettingsStore> turnSettings() {
    static const auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return settings;
}

// co_return makes this a coroutine, so the picker gets a real task to await, one that ends with an
// empty page.
QCoro::Task<MemberLoanPage> noLoans() {
    co_return MemberLoanPage{};
}

MemberLoanPickerServices demoLoanPicker() {
    MemberLoanPickerServices s;
    // Ignores the fund, member, filter and cursor it is given, so the picker finds no loans for
    // anyone. The other services of the picker stay at their defaults.
    s.fetchMemberLoanPage = [](FundId, qint64, MemberLoanFilter, MemberLoanCursor) { return noLoans(); };
    return s;
}

// The loans level is readWrite whatever the turns level is, so the states differ in access to
// turns alone.
TokenFundClaim demoClaim(AccessLevel turns) {
    FundPermissions levels;
    levels.loanTurns = turns;
    levels.loans = AccessLevel::readWrite;
    return TokenFundClaim{demoFund, QString(), 3, makeFundPermissions(false, levels)};
}

// The demo decides what the fake answers; the access is the manager's in each list state. The
// screen is returned for turnRowMenu to drive.
LoanTurnListScreen* turnList(Navigator* navigator, TurnListDemo demo = TurnListDemo::content) {
    registerFundScreenDemo();
    auto turns = demoLoanTurns(demo);
    LoanTurnListUseCases useCases{FetchLoanTurnPageUseCase(turns),
                                  GetLoanTurnStatisticsUseCase(turns),
                                  UpdateLoanTurnStatusUseCase(turns),
                                  DeleteLoanTurnUseCase(turns),
                                  GetCurrencyUseCase(turnSettings()),
                                  demoLoanPicker(),
                                  {}};
    SectionPageRequest request;
    request.section = DrawerMenuItem::loanTurns;
    request.claim = demoClaim(AccessLevel::readWrite);
    request.fund = demoMyFund(true);
    request.drawerFlag = true;
    auto* screen = new LoanTurnListScreen(useCases, request);
    navigator->pushRoute(screen);
    return screen;
}

// The row menu of the first (pending) row, opened once the rows are there.
void turnRowMenu(Navigator* navigator) {
    LoanTurnListScreen* screen = turnList(navigator);
    // Index 0 is turn 1 of the queue. The list is reached through the screen each time, so the
    // screen must still exist when the rows arrive.
    whenListRows(
        screen, [screen] { return screen->list(); }, 1,
        [screen] { screen->list()->rowDelegate()->actionsRequested(0); });
}

// The dialog gets an empty set of member picker services and no turns, so the filter fills its
// fields and is not run.
void turnSearch(Navigator* navigator, AccessLevel turns) {
    registerFundScreenDemo();
    QWidget* page = galleryBasePage(QStringLiteral("نوبت‌های وام"));
    navigator->pushRoute(page);
    LoanTurnFilter filter;
    filter.member = LoanTurnMemberFilter{
        makeMemberBrief(5, PersonName{QStringLiteral("مینا"), QStringLiteral("رضایی")}, {1005, std::nullopt}),
        std::nullopt};
    // Outside the none level the leader is the same member, so both of the manager's member fields
    // are filled.
    if (turns != AccessLevel::none)
        filter.member->leader = filter.member->member;
    filter.id = 12;
    // Covers the three whole months 7 to 9, which have 30 days each.
    filter.date = DateRange{JalaliDate(1403, 7, 1), JalaliDate(1403, 9, 30)};
    filter.status = {loanwords::turnWaiting};
    showGalleryDialog(page, loanTurnSearchDialog(MemberPickerUseCases{}, demoClaim(turns), filter));
}

// day, month and duplicate are new turns; paid and readOnly open stored turn 5.
enum class TurnFormDemo { day, month, paid, duplicate, readOnly };

// The form reads and saves through one fake, so the refusal set up for duplicate meets the save
// that is clicked at the end.
void turnForm(Navigator* navigator, TurnFormDemo demo) {
    registerFundScreenDemo();
    auto turns = demoLoanTurns(TurnListDemo::content, demo == TurnFormDemo::duplicate);
    // The callable is the whole difference between the day and month demos: it answers false for
    // month alone. It holds demo by value because the form may call it after this function has
    // returned.
    LoanTurnFormUseCases useCases{GetLoanTurnUseCase(turns), SaveLoanTurnUseCase(turns),
                                  GetCurrencyUseCase(turnSettings()),
                                  [demo] { return demo != TurnFormDemo::month; }, demoLoanPicker()};
    LoanTurnFormRequest args{FundId(demoFund)};
    // Both open turn 5, the one turn the fake has details for, and differ in readOnly.
    if (demo == TurnFormDemo::paid || demo == TurnFormDemo::readOnly) {
        args.turnId = 5;
        args.loansShown = true;
        args.readOnly = demo == TurnFormDemo::readOnly;
    }
    // A blank route goes beneath the form, so the form is not the navigator's only page.
    navigator->pushRoute(new QWidget);
    auto* form = new LoanTurnFormScreen(useCases, args);
    // Fills new turns only, since a stored turn brings its own values and these would overwrite
    // them. The same date, 1403/7/12, is given in day and month mode.
    if (!args.turnId) {
        form->applicantField()->applyPicked({makeMemberBrief(
            5, PersonName{QStringLiteral("مینا"), QStringLiteral("رضایی")}, {1005, std::nullopt})});
        form->dateField()->applyPickedDate(JalaliDate(1403, 7, 12));
        form->amountField()->setAmount(50'000'000);
    }
    navigator->pushRoute(form);
    // The save waits for the form to load, then meets the prepared 412 in create, and the question
    // follows. The applicant, date and amount were filled above, before the push.
    if (demo == TurnFormDemo::duplicate)
        whenFormLoaded(form, [form] {
            form->saveButton()->click();
            whenDialogOver(form);
        });
}

} // namespace

// The ids are told apart by screen and then by state. A new TurnListDemo or TurnFormDemo value
// shows up in the gallery only with an entry here.
QList<GalleryState> loanTurnGalleryStates() {
    using F = TurnFormDemo;
    return {
        {"loan-turn-list-content", QStringLiteral("نوبت‌های وام"),
         [](Navigator* n) { turnList(n); }},
        {"loan-turn-list-empty", QStringLiteral("نوبت‌های وام، خالی"),
         [](Navigator* n) { turnList(n, TurnListDemo::empty); }},
        {"loan-turn-list-error", QStringLiteral("نوبت‌های وام، خطا"),
         [](Navigator* n) { turnList(n, TurnListDemo::error); }},
        {"loan-turn-list-row-menu", QStringLiteral("نوبت‌های وام، منوی ردیف"),
         [](Navigator* n) { turnRowMenu(n); }},
        {"loan-turn-search-manager", QStringLiteral("جست‌وجوی نوبت‌ها، مدیر"),
         [](Navigator* n) { turnSearch(n, AccessLevel::readWrite); }},
        {"loan-turn-search-own", QStringLiteral("جست‌وجوی نوبت‌ها، عضو"),
         [](Navigator* n) { turnSearch(n, AccessLevel::none); }},
        {"loan-turn-form-day", QStringLiteral("ثبت نوبت، روز"), [](Navigator* n) { turnForm(n, F::day); }},
        {"loan-turn-form-month", QStringLiteral("ثبت نوبت، ماه"),
         [](Navigator* n) { turnForm(n, F::month); }},
        {"loan-turn-form-paid", QStringLiteral("ویرایش نوبت پرداخت‌شده"),
         [](Navigator* n) { turnForm(n, F::paid); }},
        {"loan-turn-form-duplicate", QStringLiteral("نوبت تکراری"),
         [](Navigator* n) { turnForm(n, F::duplicate); }},
        {"loan-turn-form-read-only", QStringLiteral("جزییات نوبت"),
         [](Navigator* n) { turnForm(n, F::readOnly); }},
    };
}

} // namespace pelvora::gallery
