// Gallery states of the member picker, the member select field, the member-loan picker and the loan field.
#include "core/net/api_exception.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "gallery_states.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/navigation/navigator.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace pelvora::gallery {

namespace {

using namespace std::chrono_literals;

// Builds the gallery states of the member and loan pickers and of the form fields that open them.
// Coroutines stand in for the server: they deliver demo data, fail, or wait so long that the
// loading or busy look stays. One value chooses what the data source does, and for the member
// picker a second one chooses the options and the input. Picker states push a page, open the
// dialog over it and then type or click in it; field states lay several variants of a field in a
// two-column grid.
enum class Stream { content, refreshing, loading, failed, unauthorized, empty };

// The number passed on is 100 + id, so id 5 gets 105. Withdrawal is expressed by a date being
// there, and a member still active has none. The permissions are assigned afterwards, as they are
// not among the arguments of makeMemberBrief.
MemberBrief demoMember(qint64 id, const QString& first, const QString& last, FundPermissions permissions = {},
                       bool withdrawn = false) {
    MemberBrief m =
        makeMemberBrief(id, PersonName{first, last},
                        {100 + id, withdrawn ? std::optional(JalaliDate(1403, 5, 1)) : std::nullopt});
    m.permissions = permissions;
    return m;
}

// The order matters, because the states below pick members by index. The list mixes a member with
// full rights, one who may write deposits, one who may read loans and has a very long name, a
// withdrawn one (id 5), and plain members.
QList<MemberBrief> demoMembers() {
    FundPermissions writer;
    writer.deposits = AccessLevel::readWrite;
    FundPermissions reader;
    reader.loans = AccessLevel::read;
    return {
        demoMember(1, QStringLiteral("حسین"), QStringLiteral("رضایی"), makeFundPermissions(true)),
        demoMember(2, QStringLiteral("زهرا"), QStringLiteral("کریمی"), makeFundPermissions(false, writer)),
        demoMember(3, QStringLiteral("سیده فاطمه‌زهرا"),
                   QStringLiteral("میرحسینی طباطبایی نژاد اصفهانی"), makeFundPermissions(false, reader)),
        demoMember(4, QStringLiteral("محمد"), QStringLiteral("حسینی")),
        demoMember(5, QStringLiteral("رضا"), QStringLiteral("جعفری"), {}, true),
        demoMember(6, QStringLiteral("مریم"), QStringLiteral("صادقی")),
        demoMember(7, QStringLiteral("علی‌اکبر"), QStringLiteral("نوری‌زاده")),
        demoMember(8, QStringLiteral("سارا"), QStringLiteral("قاسمی")),
        demoMember(9, QStringLiteral("مهدی"), QStringLiteral("موسوی")),
    };
}

// The demo stream: the list at once (content), the list and then a wait (refreshing), a wait (loading), or a
// failure.
MemberSummaryWatch demoWatch(Stream stream) {
    // The fund and the filter are ignored, so any request gets the same stream. The captured state
    // lives in the lambda object and not in the coroutine, so the object must stay alive while the
    // coroutine runs.
    return [stream](FundId, MemberSummaryFilter,
                    StreamListener<QList<MemberBrief>> listener) -> QCoro::Task<void> {
        // The empty state still calls the listener, with a list of no members. That tells it apart
        // from loading, where the listener is not called at all.
        if (stream == Stream::content || stream == Stream::refreshing || stream == Stream::empty)
            listener(stream == Stream::empty ? QList<MemberBrief>{} : demoMembers());
        // Thrown inside the coroutine, so the error reaches whoever awaits the task and not the
        // line that starts it. No list has been delivered before it.
        if (stream == Stream::failed)
            throw ConnectionException(
                QStringLiteral("خطای اتصال به سرور؛ لطفا از اتصال دستگاه خود به اینترنت اطمینان حاصل کنید."));
        if (stream == Stream::unauthorized)
            throw UnauthorizedException();
        // Refreshing has passed the listener call above and loading has not, which is the whole
        // difference between the two. The task of either stays unfinished for 24 hours, far longer
        // than a gallery view lasts.
        if (stream == Stream::refreshing || stream == Stream::loading) {
            auto never = QCoro::sleepFor(24h);
            co_await std::move(never);
        }
    };
}

// Independent of Stream: this sets the options and what is typed or clicked, while Stream sets
// what the list receives.
enum class PickerLook { several, single, search, noMatch, busy };

void memberPickerState(Navigator* nav, Stream stream, PickerLook look) {
    QWidget* page = galleryBasePage(QStringLiteral("ارسال اطلاعیه"));
    nav->pushRoute(page);
    MemberPickerOptions options;
    options.title =
        look == PickerLook::single ? QStringLiteral("وام‌گیرنده") : QStringLiteral("گیرندگان");
    options.fundId = 1;
    options.single = look == PickerLook::single;
    // Choosing all makes sense only where several can be chosen, so the two options are kept
    // opposite.
    options.offerAll = !options.single;
    // Indexes 1 and 2 are ids 2 and 3, the writer and the reader with the long name.
    options.initialChoice = {demoMembers()[1], demoMembers()[2]};
    // Has to be set before the dialog is made from the options. The action doesn't finish for 24
    // hours, so the confirm step stays in progress once it is clicked.
    if (look == PickerLook::busy)
        options.confirmAction = [](QWidget*, QList<MemberBrief>) -> QCoro::Task<void> {
            auto never = QCoro::sleepFor(24h);
            co_await std::move(never);
        };
    options.members = {demoWatch(stream)};
    AppDialog* dialog = memberPickerDialog(options);
    showGalleryDialog(page, dialog);
    // The picker exists only inside the finished dialog, so it is looked up by type after the
    // dialog is built and shown.
    auto* picker = dialog->findChild<MemberPicker*>();
    // The two texts depend on the names in demoMembers: the first occurs in the names of ids 1, 3
    // and 4, the second in none. Renaming members can change what these states show.
    if (look == PickerLook::search || look == PickerLook::noMatch)
        picker->setSearchText(look == PickerLook::noMatch ? QStringLiteral("زینب") : QStringLiteral("حسین"));
    // Clicking the real button starts the waiting action set above, so the busy look comes from
    // the picker itself.
    if (look == PickerLook::busy)
        picker->confirmButton()->click();
}

void memberFieldsState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    // The page hands its column back through the pointer, which is null until then.
    QWidget* page = galleryPage(QStringLiteral("فیلد انتخاب عضو"), &column);
    auto* grid = new QGridLayout;
    int n = 0;
    // Takes the options by value, so the caller's copy stays as it was and can serve as the base
    // of a later variant. Each field gets its own selection list; a shared one would tie the
    // choices of the fields together.
    auto add = [&](MemberSelectFieldOptions options, QList<MemberBrief> chosen) {
        options.fundId = 1;
        options.members = {demoWatch(Stream::content)};
        options.selection = std::make_shared<QList<MemberBrief>>(std::move(chosen));
        // Fills the grid row by row in two columns: the fifth field, n = 4, lands in row 2, column
        // 0.
        grid->addWidget(new MemberSelectField(std::move(options)), n / 2, n % 2);
        ++n;
    };
    const QList<MemberBrief> members = demoMembers();
    MemberSelectFieldOptions required;
    required.label = QStringLiteral("وام‌گیرنده");
    add(required, {});
    // Copies the options as they were before add, so the fund, the stream and the selection are
    // set afresh for this field.
    MemberSelectFieldOptions chosen = required;
    chosen.label = QStringLiteral("واریز کننده");
    chosen.help = QStringLiteral("عضوی که مبلغ را واریز کرده است.");
    add(chosen, {members[2]});
    MemberSelectFieldOptions several;
    several.label = QStringLiteral("گیرندگان");
    several.single = false;
    several.offerAll = true;
    add(several, {});
    MemberSelectFieldOptions group;
    group.label = QStringLiteral("سرگروه");
    group.optional = true;
    group.groupValue = true;
    add(group, {members[0]});
    MemberSelectFieldOptions optional;
    optional.label = QStringLiteral("اعضا");
    optional.single = false;
    optional.optional = true;
    // Indexes 3, 5 and 7 are ids 4, 6 and 8, three active members; the withdrawn one sits at index
    // 4.
    add(optional, {members[3], members[5], members[7]});
    MemberSelectFieldOptions readOnly;
    readOnly.label = QStringLiteral("متقاضی");
    readOnly.readOnly = true;
    add(readOnly, {});
    MemberSelectFieldOptions disabled = required;
    disabled.label = QStringLiteral("عضو");
    disabled.enabled = false;
    add(disabled, {members[1]});
    column->addLayout(grid);
    // Takes up the spare height below the grid, so the fields stay together at the top.
    column->addStretch(1);
    nav->pushRoute(page);
}

MemberLoan demoLoan(qint64 id, qint64 amount, qint64 balance, bool emergency, JalaliDate date) {
    MemberLoan loan;
    loan.id = id;
    loan.type = emergency ? QStringLiteral("اضطراری") : QStringLiteral("عادی");
    loan.amount = amount;
    loan.balance = balance;
    loan.lendingDate = date;
    return loan;
}

// Ordered from the newest loan to the oldest. The first two still have a balance, for instance 412
// with 80,000,000 left of 120,000,000, and the last two are down to zero, so running and settled
// loans appear for both types. The states below use indexes 0 and 1.
QList<MemberLoan> demoLoans() {
    return {demoLoan(412, 120'000'000, 80'000'000, false, JalaliDate(1403, 4, 12)),
            demoLoan(377, 30'000'000, 12'500'000, true, JalaliDate(1402, 11, 3)),
            demoLoan(205, 60'000'000, 0, false, JalaliDate(1401, 7, 25)),
            demoLoan(118, 15'000'000, 0, true, JalaliDate(1400, 2, 9))};
}

// Busy loads the same loans as content; it differs only in the confirm action that loanPickerState
// adds.
enum class LoanDemo { content, loading, empty, failed, busy };

MemberLoanPickerServices demoLoanServices(LoanDemo demo) {
    MemberLoanPickerServices services;
    // The member, the filter and the cursor are ignored, so each call that succeeds gets the same
    // page.
    services.fetchMemberLoanPage = [demo](FundId, qint64, MemberLoanFilter,
                                          MemberLoanCursor) -> QCoro::Task<MemberLoanPage> {
        // The state is read again after this wait, so the lambda that holds it has to outlive the
        // suspended coroutine.
        if (demo == LoanDemo::loading) {
            auto never = QCoro::sleepFor(24h);
            co_await std::move(never);
        }
        if (demo == LoanDemo::failed)
            throw ConnectionException(QStringLiteral("اتصال به سرور برقرار نشد."));
        MemberLoanPage page;
        // An empty page is returned as a normal result, unlike the failure above, which arrives as
        // an exception.
        if (demo != LoanDemo::empty)
            page.items = demoLoans();
        co_return page;
    };
    return services;
}

void loanPickerState(Navigator* nav, LoanDemo demo) {
    QWidget* page = galleryBasePage(QStringLiteral("ثبت قسط"));
    nav->pushRoute(page);
    MemberLoanPickerOptions options;
    options.title = loan_picker_texts::loan;
    options.fundId = 1;
    options.memberId = 4;
    // Index 1 is loan 377, an emergency loan with a balance, and it is set as the initial loan in
    // all the dialog states.
    options.initial = demoLoans()[1];
    options.services = demoLoanServices(demo);
    if (demo == LoanDemo::busy)
        options.confirmAction = [](QWidget*, MemberLoan) -> QCoro::Task<void> {
            auto never = QCoro::sleepFor(24h);
            co_await std::move(never);
        };
    AppDialog* dialog = memberLoanPickerDialog(options);
    showGalleryDialog(page, dialog);
    // The click comes after the dialog is shown, and the action set above then keeps the picker
    // busy.
    if (demo == LoanDemo::busy)
        dialog->findChild<MemberLoanPicker*>()->confirmButton()->click();
}

void loanFieldsState(Navigator* nav) {
    QVBoxLayout* column = nullptr;
    QWidget* page = galleryPage(QStringLiteral("فیلد انتخاب وام"), &column);
    auto* grid = new QGridLayout;
    int n = 0;
    auto add = [&](LoanPickerFieldOptions options) {
        options.services = demoLoanServices(LoanDemo::content);
        grid->addWidget(new LoanPickerField(std::move(options)), n / 2, n % 2);
        ++n;
    };
    // Does nothing when called; what matters is that a callback is there. The first three fields
    // carry it, while the fixed and the read-only one are left without.
    const auto changeable = [](const MemberLoan&) {};
    LoanPickerFieldOptions empty;
    empty.onChanged = changeable;
    add(empty);
    // Copied from the empty field to take over its callback, then given loan 412, an ordinary one;
    // the next variant gets the emergency loan 377.
    LoanPickerFieldOptions ordinary = empty;
    ordinary.chosen = demoLoans()[0];
    add(ordinary);
    LoanPickerFieldOptions emergency = empty;
    emergency.chosen = demoLoans()[1];
    add(emergency);
    // Starts from fresh options and not from a copy, so it shows loan 377 with no callback set.
    LoanPickerFieldOptions fixed;
    fixed.chosen = demoLoans()[1];
    add(fixed);
    LoanPickerFieldOptions readOnly;
    readOnly.readOnly = true;
    add(readOnly);
    column->addLayout(grid);
    column->addStretch(1);
    nav->pushRoute(page);
}

} // namespace

QList<GalleryState> pickerGalleryStates() {
    // The two field pages are passed by name, since they already take just a navigator. The others
    // need a lambda to fix their state and look.
    return {
        {"member-picker-content", QStringLiteral("انتخاب اعضا"),
         [](Navigator* n) { memberPickerState(n, Stream::content, PickerLook::several); }},
        {"member-picker-single", QStringLiteral("انتخاب یک عضو"),
         [](Navigator* n) { memberPickerState(n, Stream::content, PickerLook::single); }},
        {"member-picker-refreshing", QStringLiteral("انتخاب اعضا: فهرست ذخیره‌شده"),
         [](Navigator* n) { memberPickerState(n, Stream::refreshing, PickerLook::several); }},
        {"member-picker-search", QStringLiteral("انتخاب اعضا: جست‌وجو"),
         [](Navigator* n) { memberPickerState(n, Stream::content, PickerLook::search); }},
        {"member-picker-no-match", QStringLiteral("انتخاب اعضا: موردی یافت نشد"),
         [](Navigator* n) { memberPickerState(n, Stream::content, PickerLook::noMatch); }},
        {"member-picker-busy", QStringLiteral("انتخاب اعضا: در حال ارسال"),
         [](Navigator* n) { memberPickerState(n, Stream::content, PickerLook::busy); }},
        {"member-picker-loading", QStringLiteral("انتخاب اعضا: در حال دریافت"),
         [](Navigator* n) { memberPickerState(n, Stream::loading, PickerLook::several); }},
        {"member-picker-empty", QStringLiteral("انتخاب اعضا: بدون عضو"),
         [](Navigator* n) { memberPickerState(n, Stream::empty, PickerLook::several); }},
        {"member-picker-error", QStringLiteral("انتخاب اعضا: خطا"),
         [](Navigator* n) { memberPickerState(n, Stream::failed, PickerLook::several); }},
        {"member-picker-unauthorized", QStringLiteral("انتخاب اعضا: خطای ۴۰۱"),
         [](Navigator* n) { memberPickerState(n, Stream::unauthorized, PickerLook::single); }},
        {"member-select-field", QStringLiteral("فیلد انتخاب عضو"), memberFieldsState},
        {"member-loan-picker-content", QStringLiteral("انتخاب وام"),
         [](Navigator* n) { loanPickerState(n, LoanDemo::content); }},
        {"member-loan-picker-loading", QStringLiteral("انتخاب وام: در حال دریافت"),
         [](Navigator* n) { loanPickerState(n, LoanDemo::loading); }},
        {"member-loan-picker-empty", QStringLiteral("انتخاب وام: بدون وام"),
         [](Navigator* n) { loanPickerState(n, LoanDemo::empty); }},
        {"member-loan-picker-error", QStringLiteral("انتخاب وام: خطا"),
         [](Navigator* n) { loanPickerState(n, LoanDemo::failed); }},
        {"member-loan-picker-busy", QStringLiteral("انتخاب وام: در حال ثبت"),
         [](Navigator* n) { loanPickerState(n, LoanDemo::busy); }},
        {"loan-picker-field", QStringLiteral("فیلد انتخاب وام"), loanFieldsState},
    };
}

} // namespace pelvora::gallery
