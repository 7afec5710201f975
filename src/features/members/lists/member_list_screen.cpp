/*
 * Runs the list of a fund's current members: it loads pages, draws rows and carries out what the
 * row menu offers. The list machinery sits in the base classes; the overrides here hand it the
 * chrome, pages, row contents, floating button and export. A menu choice leads to a coroutine that
 * opens a form or dialog, waits, and then puts the result into the loaded rows. Since rows can
 * move or vanish during such a wait, the deposit, loan and withdrawal steps keep a copy of the row
 * and go by it afterwards instead of by the old index. Pages and the menu share canEditProfiles_,
 * which a page load fills in and the menu and member form read.
 */
#include "features/members/lists/member_list_screen.h"

#include "core/base/clock.h"
#include "core/base/di_container.h"
#include "core/l10n/jalali_date.h"
#include "core/l10n/money.h"
#include "features/funds/dashboard/member_report_entry.h"
#include "features/ledger/ledger_routes.h"
#include "features/lists/list_export_entry.h"
#include "features/loans/loan_routes.h"
#include "features/loans/loan_turn_routes.h"
#include "features/members/member_texts.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/navigation/navigator.h"

#include <algorithm>

namespace pelvora {

namespace {

namespace mtx = member_texts;

// The confirm action of the withdrawal date: refused before the membership day (the dialog stays), else
// the call, then the dialog closes with the date.
QCoro::Task<void> withdrawOnDate(SetMemberWithdrawalUseCase setWithdrawal, FundId fund, MemberListItem row,
                                 QPointer<QWidget> picker, JalaliDate date) {
    // A refused date returns without closing the picker, so the user can choose another; the
    // membership day itself passes.
    if (!withdrawalDateAllowed(row, date)) {
        showErrorSnackBar(picker, mtx::withdrawalBeforeMembership);
        co_return;
    }
    // The time of day is cut off both here and in the dialog's result, so the saved date and the
    // returned date are the same.
    auto saving = setWithdrawal(fund, row.id, std::optional<JalaliDate>(date.withoutTime()));
    auto guardedSave = guarded(picker, std::move(saving));
    const bool shown = co_await std::move(guardedSave);
    // The picker gets a date only after the guarded save reports true. withdrawMemberFromList
    // relies on this: a date in its hands means the withdrawal is already saved.
    if (shown)
        closeWithResultOf<JalaliDatePickerDialog>(picker, date.withoutTime());
}

} // namespace

MemberListUseCases MemberListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
    // Exporters are optional in the container. Without them the empty ListExportServices is passed
    // on, and the two column use cases are not looked up.
    ListExportServices exportServices = exporters
                                            ? listExportServices(exporters, *c.get<GetMemberColumnsUseCase>(),
                                                                 *c.get<SetMemberColumnsUseCase>())
                                            : ListExportServices{};
    // Aggregate initialisation: the values must stay in the order in which MemberListUseCases
    // declares its fields.
    return {MemberListServices::fromContainer(),
            *c.get<GetMemberSortUseCase>(),
            *c.get<SetMemberSortUseCase>(),
            *c.get<GetDeferredDepositPreferenceUseCase>(),
            exportServices,
            c.tryGet<MemberReportSharer>()};
}

QCoro::Task<void> MemberListScreen::exportList(ExportType type) {
    const ListExportServices& services = useCases_.exporting;
    return exportRows(type, exportCall(services, &ListExporters::members), services, filter(), currency());
}

// The base is built before the members, so it reads useCases while the parameter is still whole;
// only then is it moved into useCases_. Moving it earlier would hand the base emptied use cases.
MemberListScreen::MemberListScreen(MemberListUseCases useCases, SectionPageRequest request, QWidget* parent)
    : SortedListScreen(useCases.getSort, useCases.setSort, useCases.shared, makeMemberFilter(false),
                       std::move(request), parent),
      useCases_(std::move(useCases)) {
    setObjectName(QStringLiteral("memberListScreen"));
    // Read before start(), because rowContent depends on it. start() comes last, in this
    // constructor's body, where virtual calls already reach this class's overrides; from a base
    // constructor they would not.
    deferredDeposit_ = useCases_.getDeferredDeposit(fundId());
    start();
}

FundListChrome MemberListScreen::chrome() const {
    const MemberAccessTerms access = terms();
    FundListChrome shape;
    shape.title = access.membersVisible ? mtx::membersTitle : mtx::myMembersTitle;
    shape.access = claim().permissions.members;
    if (access.membersVisible) {
        // chrome() is const, but a chip tap later calls the non-const toggleMemberGroup, hence the
        // cast. The QPointer turns null when the screen is destroyed, so a late tap does nothing.
        QPointer<FundListScreenBase> self(const_cast<MemberListScreen*>(this));
        for (const MemberGroupChip& chip : memberGroupChips()) {
            const AccessLevel level = chip.level;
            // Chips are appended in the order of memberGroupChips(). toggleMemberGroup uses
            // positions in that same list as chip bar indexes, so skipping or reordering chips
            // here would make it select the wrong one.
            shape.chips << FilterChipSetup{
                chip.label, filter_.hasPermissions.contains(level), [self, level](bool on) {
                    if (self)
                        static_cast<MemberListScreen*>(self.data())->toggleMemberGroup(level, on);
                }};
        }
    }
    // One label for each cell of MemberListTraits::totals, in the same order: name column,
    // deposit, loan balance.
    shape.totalLabels = {QString(), mtx::depositTotal, mtx::loanTotal};
    // The formatter captures a copy of the currency and so does not depend on the screen's
    // lifetime.
    const Currency money = currency_;
    shape.amountText = [money](qint64 rials) { return formatMoney(money, rials); };
    // The same inset is used for the statistics and, below, for the table columns, so that the
    // totals start where the columns do.
    shape.statisticsInset = memberLeadingInset;
    shape.columns = memberTableColumns();
    shape.trailingIconCount = 2;
    shape.columnsStartExtra = memberLeadingInset;
    shape.rowActionsAtEveryLevel = true; // the open entry is always there, and the own rows' lists
    shape.pictures = services_.pictures;
    return shape;
}

QCoro::Task<MemberListScreen::Page> MemberListScreen::loadPage(MemberCursor cursor) {
    // The screen may be destroyed while the page is fetched. What the call needs is copied into
    // locals first, and after the wait members are touched only when self is still set.
    QPointer<QWidget> self(this);
    // Profile access is asked for only while it matters: someone who may edit all members needs no
    // answer, and a fresh answer is not asked for twice.
    const bool ask = !terms().membersEditable && !profileAccessKnown_;
    const FetchMemberPageUseCase fetchPage = useCases_.shared.fetchPage;
    const MemberFilter filter = filter_;
    const FundId fund = fundId();
    try {
        auto fetching = fetchPage(std::move(cursor), filter, fund, ask);
        MemberListPage page = co_await std::move(fetching);
        // The flag is checked again because another load may have settled it during the wait; the
        // first fresh answer stands.
        if (self && ask && !profileAccessKnown_) {
            canEditProfiles_ = page.canEditProfiles;
            profileAccessKnown_ = true;
        }
        co_return Page(std::move(page));
    } catch (const ApiException& e) {
        // A stale page tells the flag for now; the next page asks again.
        if (self && ask && !canEditProfiles_)
            if (const auto* cached = std::any_cast<MemberListPage>(&e.cached))
                canEditProfiles_ = cached->canEditProfiles;
        // The error goes on to the caller with its cached page. profileAccessKnown_ stays false on
        // this path, which is what makes the next load ask again.
        throw;
    }
}

ListRowContent MemberListScreen::rowContent(const MemberListItem& row, bool wide) const {
    MemberRowOptions options = rowOptions();
    if (deferredDeposit_ != DeferredDepositPreference::off)
        options.deferredDeposits = deferredDepositCount(row, deferredDeposit_, today());
    return memberRowContent(row, wide, options);
}

JalaliDate MemberListScreen::today() const {
    const QDateTime now = Clock::instance().now();
    // Reads the date anew when there is none yet, when the clock went back before the last
    // reading, or when the safe span is over. This runs for each drawn row that shows a deferred
    // count, so the calendar conversion is kept out of the usual path.
    if (!today_ || now < todayFrom_ || now >= todayUntil_) {
        const JalaliDate local = jalaliFromLocal(now);
        const ClockTime clock = local.time().value_or(ClockTime{});
        // Example: at 10:00:00 the day has used 36000 s, leaving 50400 s; less one hour that is
        // 46800 s, so the date is kept until 23:00. At 23:30 the difference is -1800, clamped to
        // 0, and the date is then read on each call until midnight has passed.
        const int toMidnight = 24 * 3600 - clock.secondsOfDay();
        today_ = local.withoutTime();
        todayFrom_ = now;
        // An hour early: a change of the clocks moves the local midnight by at most that much.
        todayUntil_ = now.addSecs(std::max(0, toMidnight - 3600));
    }
    return *today_;
}

QWidget* MemberListScreen::floatingButton() {
    QPointer<QWidget> self(this);
    auto* add = new AddButton([self] {
        if (auto* screen = static_cast<MemberListScreen*>(self.data()))
            runGuarded(screen, screen->addMember(), QStringLiteral("add member"));
    });
    add->setObjectName(QStringLiteral("addMemberButton"));
    return add;
}

// Brings the chip bar and the filter to the same state, whoever calls it. A chip that already
// shows the wanted state is left alone, and a missing chip bar is tolerated.
void MemberListScreen::toggleMemberGroup(AccessLevel level, bool on) {
    const QList<MemberGroupChip> chips = memberGroupChips();
    for (int i = 0; i < chips.size(); ++i)
        if (chips[i].level == level && chipBar() && chipBar()->isSelected(i) != on)
            chipBar()->setSelected(i, on);
    // The changed copy goes through setFilter rather than into filter_ directly, since that call
    // also carries the event that renews the list.
    setFilter(toggledMemberGroup(filter_, level, on), ListEvent::chipToggled);
}

void MemberListScreen::detailsButtonTapped(int index) {
    runGuarded(this, openMemberForm(index), QStringLiteral("member form"));
}

QCoro::Task<void> MemberListScreen::showMemberRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // Copied, not referenced: the list may change while the menu is open.
    const MemberListItem row = rows().at(index);
    const MemberAccessTerms access = terms();
    // Until a page has told the profile access, value_or(false) treats it as not granted. The same
    // value feeds the menu entries and their wording, so the two agree.
    const bool edits = memberOpenEntryEdits(access, canEditProfiles_.value_or(false), row);
    auto choosing = chooseRowEntry<MemberRowAction>(
        row.id, rowName(index),
        memberMenuEntries(memberRowMenu(access, canEditProfiles_.value_or(false), row), edits));
    const std::optional<RowMenuChoice<MemberRowAction>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    // The index that comes back with the choice replaces the one passed in, which may be out of
    // date once the menu has closed.
    const int at = chosen->index;
    // The entries that lead to another section are handled here, so the switch below covers only
    // the remaining actions.
    if (openListedSectionForRow(at, chosen->entry))
        co_return;
    using A = MemberRowAction;
    switch (chosen->entry) {
    case A::addDeposit:
    case A::addWithdrawal: {
        auto opening = addDepositForRow(at, chosen->entry == A::addWithdrawal);
        co_await std::move(opening);
        break;
    }
    case A::addLoan: {
        auto opening = addLoanForRow(at);
        co_await std::move(opening);
        break;
    }
    case A::addLoanTurn: {
        auto opening = addLoanTurnForRow(at);
        co_await std::move(opening);
        break;
    }
    case A::shareReport: {
        const std::shared_ptr<MyFund> fund = request().fund;
        // A request without a fund still produces a share request, with no name and no logo. The
        // row is copied into it.
        MemberReportShareRequest share{fund ? fund->name : QString(), fund ? fund->logoBytes : std::nullopt,
                                       claim().permissions, rows().at(at)};
        auto sharing = openMemberReportShare(useCases_.shareReport, this, claim().fundId, std::move(share));
        co_await std::move(sharing);
        break;
    }
    case A::open: {
        auto opening = openMemberForm(at);
        co_await std::move(opening);
        break;
    }
    case A::withdraw: {
        auto withdrawing = withdrawMemberFromList(at);
        co_await std::move(withdrawing);
        break;
    }
    case A::remove: {
        auto deleting = deleteMemberFromList(at);
        co_await std::move(deleting);
        break;
    }
    default: // restoring is the withdrawn list's; the listed sections are opened above
        break;
    }
}

QCoro::Task<void> MemberListScreen::openMemberForm(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // True only when profile editing is granted and the row is the user's own or one they lead:
    // with memberId 7, a row with id 7 or with leaderID 7.
    const bool own = canEditProfiles_.value_or(false) && terms().ownOrGroup(rows().at(index));
    auto opening = openMemberFormAt(index, own);
    co_await std::move(opening);
}

QCoro::Task<void> MemberListScreen::addMember() {
    // No index means a new member, so there is no own row to consider either.
    auto opening = openMemberFormAt(std::nullopt, false);
    co_await std::move(opening);
}

QCoro::Task<void> MemberListScreen::withdrawMemberFromList(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // This copy serves the warning, the save and the final removal; the index is not used again
    // after the first wait.
    const MemberListItem row = rows().at(index);
    if (row.userID) {
        ListActionDialogSetup warning;
        warning.type = DialogType::warning;
        warning.title = mtx::linkedWarningTitle;
        warning.message = mtx::linkedWarning;
        warning.confirmLabel = mtx::proceed;
        auto asking = confirmListAction(this, std::move(warning));
        auto guardedAsking = guarded(this, std::move(asking));
        const std::optional<bool> proceed = co_await std::move(guardedAsking);
        // Closing the warning without an answer counts the same as declining it.
        if (!proceed || !*proceed)
            co_return;
    }
    JalaliDatePickerOptions options;
    options.title = mtx::withdrawalDateTitle;
    options.firstYear = 1300;
    options.lastYear = 1500;
    options.confirmLabel = mtx::moveAction;
    const SetMemberWithdrawalUseCase setWithdrawal = useCases_.shared.setWithdrawal;
    const FundId fund = fundId();
    // The action captures copies and not the screen. withdrawOnDate also takes its arguments by
    // value, so its coroutine frame owns them for as long as the save runs.
    options.confirmAction = [setWithdrawal, fund, row](QWidget* picker, JalaliDate date) {
        return withdrawOnDate(setWithdrawal, fund, row, picker, date);
    };
    auto picking = pickJalaliDate(this, std::move(options));
    auto guardedPicking = guardedRoute(this, std::move(picking));
    const std::optional<JalaliDate> withdrawn = co_await std::move(guardedPicking);
    if (!withdrawn)
        co_return;
    // The server already has the withdrawal at this point, so only the list is left to update, by
    // the row itself and not by position.
    removeLeftRow(row);
}

QCoro::Task<void> MemberListScreen::deleteMemberFromList(int index) {
    const QString name = rowName(index);
    auto deleting = deleteMemberAt(index, mtx::deleteMemberTitle, mtx::deleteMemberMessage(name));
    co_await std::move(deleting);
}

QCoro::Task<void> MemberListScreen::addLoanTurnForRow(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    LoanTurnFormRequest form{fundId()};
    form.presetMember = memberBriefOf(rows().at(index));
    auto opening = openLoanTurnForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    // The member's row shows nothing of its turns: the saved turn changes nothing here.
    const std::optional<LoanTurnListItem> saved = co_await std::move(guardedOpening);
    (void)saved;
}

QCoro::Task<void> MemberListScreen::addDepositForRow(int index, bool withdrawal) {
    if (index < 0 || index >= rows().size())
        co_return;
    // Keeps the member's identity across the form; applyDepositForMember looks up the current
    // position by id.
    const MemberListItem row = rows().at(index);
    DepositFormRequest form{fundId(), withdrawal, std::nullopt, false};
    form.presetMember = memberBriefOf(row);
    auto opening = openDepositForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<DepositListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    // The amount is passed with its sign, negative for a withdrawal. Of the months covered only
    // the last one's end matters to the row; a deposit for no months passes none.
    applyDepositForMember(row, saved->memberID, saved->amount,
                          saved->forDate ? std::optional<JalaliDate>(saved->forDate->last) : std::nullopt);
}

QCoro::Task<void> MemberListScreen::addLoanForRow(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const MemberListItem row = rows().at(index);
    LoanFormRequest form;
    form.fundId = fundId();
    form.presetMember = memberBriefOf(row);
    auto opening = openLoanForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<LoanListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    // As with deposits, the form's own member id goes along, so that a loan saved for someone else
    // is noticed.
    applyLoanForMember(row, saved->memberID, saved->balance, saved->deferredInstallmentCount);
}

void MemberListScreen::applyDepositForMember(const MemberListItem& row, qint64 resultMemberId, qint64 amount,
                                             std::optional<JalaliDate> monthTo) {
    // The row is searched again by id, and one that is no longer loaded ends the update here.
    const int index = indexOfRow(row.id);
    if (index < 0)
        return;
    // Starts from the figures in the list now, not from the copy taken before the form opened, so
    // changes made meanwhile are kept. Example: a deposit of 500000 with an amount of -200000
    // becomes 300000.
    const MemberListItem before = rows().at(index);
    const MemberListItem after = memberWithDeposit(before, amount, monthTo);
    // A result for another member must not be added to this row, and that member's row may not be
    // loaded, so the whole list is fetched again.
    if (resultMemberId != row.id) {
        reloadMemberList();
        return;
    }
    // The lambda holds before and after by reference, so it is valid only during this call. It
    // needs both: the difference moves the totals, and the new figures decide the place in the
    // sort or the removal by the filter.
    placeEditedRow(index, after, [&](const QList<MemberListItem>& loaded, bool complete, int at) {
        return placeMemberDeposit(loaded, complete, at, before, after, filter_, sort());
    });
}

void MemberListScreen::applyLoanForMember(const MemberListItem& row, qint64 resultMemberId, qint64 balance,
                                          qint64 deferredInstallments) {
    const int index = indexOfRow(row.id);
    if (index < 0)
        return;
    if (resultMemberId != row.id) {
        reloadMemberList();
        return;
    }
    // Same path as for a deposit: the loan's balance and deferred installments are added to the
    // current row, then placeMemberLoan decides its position and the change in the totals.
    const MemberListItem before = rows().at(index);
    const MemberListItem after = memberWithLoan(before, balance, deferredInstallments);
    placeEditedRow(index, after, [&](const QList<MemberListItem>& loaded, bool complete, int at) {
        return placeMemberLoan(loaded, complete, at, before, after, filter_, sort());
    });
}

QString MemberListScreen::linkedMessage() const {
    return QStringLiteral("کاربر به عضو متصل شد.");
}

QString MemberListScreen::invitedMessage(const QString& mobile) const {
    return QStringLiteral(
               "درخواست پیوستن برای %1 ثبت شد. در صورت تایید توسط کاربر، کاربر به عضو متصل خواهد شد.")
        .arg(mobile);
}

} // namespace pelvora
