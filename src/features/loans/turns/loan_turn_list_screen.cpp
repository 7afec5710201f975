/*
 * Runs the loan-turn list: its filter chips, row menu, dialogs and forms, and the placing of
 * changed rows. showRowMenu works out the rights with turnRowActions, shows the matching entries
 * and passes the choice to one of the ...At methods. Apart from deleting, which is left to the
 * base, these methods work on their own copy of the row, await a form, picker or dialog, and then
 * find the row again by id, because indexes can go stale during the wait. The place... methods
 * then hand the row to the queue rules, which decide its position under the current filter.
 */
#include "features/loans/turns/loan_turn_list_screen.h"

#include "core/base/di_container.h"
#include "features/loans/loan_routes.h"
#include "features/loans/loan_turn_routes.h"
#include "features/loans/turns/loan_turn_form_body.h"
#include "features/loans/turns/loan_turn_texts.h"
#include "model/loans/loan_turn_queue.h"
#include "model/loans/loan_words.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QPointer>

namespace pelvora {

namespace {

namespace ttx = loan_turn_texts;

// open stands for both editing and viewing; the row's rights decide which of the two it is.
enum class TurnEntry { grantLoan, chooseLoan, cancel, open, remove };

TypedMenuItem<TurnEntry> loanTurnMenuItem(TurnEntry entry, Icon icon, QRgb color, const QString& title) {
    MenuDialogItem item;
    item.icon = icon;
    item.color = color;
    item.title = title;
    return {item, entry};
}

QList<TypedMenuEntry<TurnEntry>> loanTurnMenuEntries(const TurnRowActions& actions) {
    namespace c = theme::colors;
    QList<TypedMenuEntry<TurnEntry>> menu;
    if (actions.grantLoan)
        menu << loanTurnMenuItem(TurnEntry::grantLoan, Icon::add, c::success, ttx::grantLoan);
    if (actions.chooseLoan)
        menu << loanTurnMenuItem(TurnEntry::chooseLoan, Icon::check, c::success, ttx::chooseLoan);
    // The empty entry comes in together with cancel, which turnRowActions sets for each editable
    // pending turn. It therefore follows the status entries and is absent when there are none.
    if (actions.cancel)
        menu << loanTurnMenuItem(TurnEntry::cancel, Icon::close, c::warning, ttx::cancelTurn) << std::nullopt;
    // This entry is added whatever the rights are, so the menu is never empty: without edit rights
    // it opens the details instead.
    const RowMenuEntry open = actions.edit ? RowMenuEntry::edit : RowMenuEntry::details;
    menu << loanTurnMenuItem(TurnEntry::open, actions.edit ? Icon::editOutlined : Icon::info,
                             c::secondaryText, rowMenuEntryTitle(open));
    if (actions.remove)
        menu << loanTurnMenuItem(TurnEntry::remove, Icon::close, c::error,
                                 rowMenuEntryTitle(RowMenuEntry::remove));
    return menu;
}

std::optional<LoanTurnMemberFilter> presetTurnMember(const SectionPageRequest& request) {
    // Without a member in the request the list starts with no member filter.
    if (!request.narrowedTo.member)
        return std::nullopt;
    return LoanTurnMemberFilter{memberBriefOf(*request.narrowedTo.member), std::nullopt};
}

MemberBrief applicantBrief(const LoanTurnListItem& row) {
    return makeMemberBrief(row.memberID, row.member.profile.value_or(PersonName{}),
                           {row.member.membershipNumber, row.member.withdrawalDate});
}

// The picker's confirm action: the turn is marked paid by the loan, then the picker closes with it. The
// arguments are the frame's own, so nothing outlives the call.
QCoro::Task<void> markPaidThenClose(UpdateLoanTurnStatusUseCase update, FundId fund, qint64 turnId,
                                    QWidget* context, MemberLoan loan) {
    // The picker can be destroyed while the status is being saved; the weak pointer notices that.
    // On failure the picker is not closed here.
    QPointer<QWidget> picker(context);
    auto marking = update.markLoanTurnPaid(fund, loan.id, turnId);
    auto guardedMarking = guarded(picker, std::move(marking));
    const bool done = co_await std::move(guardedMarking);
    if (!done)
        co_return;
    // The loan is moved last, since its id was still needed for the call above.
    closeWithResultOf<MemberLoanPickerDialog>(picker.data(), std::move(loan));
}

} // namespace

LoanTurnListUseCases LoanTurnListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // Exporters are optional: without them the export services stay empty and the two column use
    // cases are not requested from the container.
    std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
    return {*c.get<FetchLoanTurnPageUseCase>(),
            *c.get<GetLoanTurnStatisticsUseCase>(),
            *c.get<UpdateLoanTurnStatusUseCase>(),
            *c.get<DeleteLoanTurnUseCase>(),
            *c.get<GetCurrencyUseCase>(),
            MemberLoanPickerServices::fromContainer(),
            MemberPickerUseCases::fromContainer(),
            exporters ? listExportServices(exporters, *c.get<GetLoanTurnColumnsUseCase>(),
                                           *c.get<SetLoanTurnColumnsUseCase>())
                      : ListExportServices{}};
}

LoanTurnListScreen::LoanTurnListScreen(LoanTurnListUseCases useCases, SectionPageRequest request,
                                       QWidget* parent)
    : UseCaseListScreen(std::move(useCases), std::move(request), parent) {
    setObjectName(QStringLiteral("loanTurnListScreen"));
    // The request parameter has been moved into the base by now, so it is read back through the
    // accessor. Filter and currency are set before start() because chrome(), rowContent() and
    // exporting read them.
    filter_.member = presetTurnMember(this->request());
    currency_ = useCases_.getCurrency();
    start();
}

FundListChrome LoanTurnListScreen::chrome() const {
    FundListChrome shape;
    shape.title = ttx::listTitle;
    shape.access = claim().permissions.loanTurns;
    // chrome() is const but the chips must change the filter later, hence the cast. The weak
    // pointer turns a click that arrives after the screen is gone into nothing.
    QPointer<FundListScreenBase> self(const_cast<LoanTurnListScreen*>(this));
    for (const QString& status : loanwords::turnStatuses())
        shape.chips << FilterChipSetup{
            status, filter_.status.contains(status), [self, status](bool on) {
                if (self)
                    static_cast<LoanTurnListScreen*>(self.data())->toggleStatus(status, on);
            }};
    shape.columns = loanTurnTableColumns();
    return shape;
}

ListRowContent LoanTurnListScreen::rowContent(const LoanTurnListItem& row, bool wide) const {
    return loanTurnRowContent(row, wide, currency_, access());
}

QWidget* LoanTurnListScreen::floatingButton() {
    QPointer<QWidget> self(this);
    // The button holds the screen weakly too and starts addTurn() through runGuarded, as a click
    // handler cannot await a task.
    auto* add = new AddButton([self] {
        if (auto* screen = static_cast<LoanTurnListScreen*>(self.data()))
            runGuarded(screen, screen->addTurn(), QStringLiteral("add loan turn"));
    });
    add->setObjectName(QStringLiteral("addLoanTurnButton"));
    return add;
}

void LoanTurnListScreen::toggleStatus(const QString& status, bool on) {
    LoanTurnFilter next = filter_;
    // Removing first keeps a status from appearing twice. From [waiting, paid], switching waiting
    // on again gives [paid, waiting], and switching it off gives [paid].
    next.status.removeAll(status);
    if (on)
        next.status << status;
    setFilter(std::move(next), ListEvent::chipToggled);
}

QCoro::Task<void> LoanTurnListScreen::exportList(ExportType type) {
    const ListExportServices& services = useCases_.exporting;
    // Passes the list's current filter, so the export covers what the list is narrowed to.
    return exportRows(type, exportCall(services, &ListExporters::loanTurns), services, filter_, currency_);
}

QCoro::Task<std::optional<LoanTurnFilter>> LoanTurnListScreen::searchDialog() {
    return openLoanTurnSearch(this, useCases_.members, claim(), filter_);
}

void LoanTurnListScreen::placeNewTurn(const LoanTurnListItem& row) {
    // The callback holds row by reference, so it has to run before this method returns.
    placeCreatedRow(row, [&](const QList<LoanTurnListItem>& loaded, bool complete) {
        return afterTurnAdded(loaded, row, filter_, complete);
    });
}

void LoanTurnListScreen::placeEditedTurn(int index, const LoanTurnListItem& row) {
    placeEditedRow(index, row, [&](const QList<LoanTurnListItem>& loaded, bool complete, int at) {
        // An edit can change the date, and with it the place in the queue, so it follows a
        // different rule from the status change below.
        return afterTurnEdit(loaded, at, row, filter_, complete);
    });
}

void LoanTurnListScreen::placeStatusChange(int index, const LoanTurnListItem& row) {
    // Used after granting or choosing a loan and after cancelling, where status and loan are the
    // fields that may differ.
    placeEditedRow(index, row, [&](const QList<LoanTurnListItem>& loaded, bool complete, int at) {
        return afterTurnStatusChange(loaded, at, row, filter_, complete);
    });
}

QCoro::Task<void> LoanTurnListScreen::showRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // Copied, because the rows may change while the menu is open.
    const LoanTurnListItem row = rows().at(index);
    const TurnRowActions actions = turnRowActions(row, access(), loansAccess());
    const QString title = row.member.profile ? personFullName(*row.member.profile) : QString();
    auto choosing = chooseRowEntry<TurnEntry>(row.id, title, loanTurnMenuEntries(actions));
    const std::optional<RowMenuChoice<TurnEntry>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    // The index that comes back with the choice is used from here on, not the parameter, which
    // dates from before the wait.
    const int at = chosen->index;
    switch (chosen->entry) {
    case TurnEntry::grantLoan: {
        auto granting = grantLoanAt(at);
        co_await std::move(granting);
        break;
    }
    case TurnEntry::chooseLoan: {
        auto choosingLoan = chooseLoanAt(at);
        co_await std::move(choosingLoan);
        break;
    }
    case TurnEntry::cancel: {
        auto cancelling = cancelTurnAt(at);
        co_await std::move(cancelling);
        break;
    }
    case TurnEntry::open: {
        auto opening = openTurnAt(at);
        co_await std::move(opening);
        break;
    }
    case TurnEntry::remove: {
        auto deleting = deleteTurnAt(at);
        co_await std::move(deleting);
        break;
    }
    }
}

QCoro::Task<void> LoanTurnListScreen::grantLoanAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    LoanTurnListItem row = rows().at(index);
    LoanFormRequest form{fundId()};
    form.presetMember = applicantBrief(row);
    form.presetAmount = row.amount;
    // The loan form receives the turn's id, and no status update is sent from here, unlike in
    // chooseLoanAt.
    form.loanTurnId = row.id;
    auto opening = openLoanForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<LoanListItem> loan = co_await std::move(guardedOpening);
    // Leaving the loan form without a saved loan keeps the turn pending.
    if (!loan)
        co_return;
    row.status = loanwords::turnPaid;
    row.loanID = loan->id;
    // Looked up again by id: if the row was at 3 and another was added above it meanwhile, 3 would
    // now name a different turn.
    placeStatusChange(indexOfRow(row.id), row);
}

QCoro::Task<void> LoanTurnListScreen::chooseLoanAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    LoanTurnListItem row = rows().at(index);
    MemberLoanPickerOptions options;
    options.title = ttx::chooseLoan;
    options.fundId = fundId().value();
    options.memberId = row.memberID;
    options.filter.notSettled = false;
    options.filter.noTurn = true;
    // No loan to include in addition: the turn is still pending, whereas the edit form names the
    // loan it was loaded with.
    options.filter.includedID = 0;
    options.services = useCases_.loanPicker;
    const UpdateLoanTurnStatusUseCase update = useCases_.updateStatus;
    const FundId fund = fundId();
    const qint64 turnId = row.id;
    // The turn is marked paid while the picker is still open, and the picker closes with the loan
    // once that has succeeded. The lambda holds copies and no pointer to the screen.
    options.confirmAction = [update, fund, turnId](QWidget* context, MemberLoan loan) {
        return markPaidThenClose(update, fund, turnId, context, std::move(loan));
    };
    auto picking = pickMemberLoan(this, std::move(options));
    auto guardedPicking = guardedRoute(this, std::move(picking));
    const std::optional<MemberLoan> loan = co_await std::move(guardedPicking);
    if (!loan)
        co_return;
    // The paid status has already been saved by the confirm action; this brings the list's row in
    // line with it.
    row.status = loanwords::turnPaid;
    row.loanID = loan->id;
    placeStatusChange(indexOfRow(row.id), row);
}

QCoro::Task<void> LoanTurnListScreen::cancelTurnAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    LoanTurnListItem row = rows().at(index);
    const UpdateLoanTurnStatusUseCase update = useCases_.updateStatus;
    const FundId fund = fundId();
    ListActionDialogSetup dialog;
    dialog.type = DialogType::warning;
    dialog.title = QStringLiteral("لغو نوبت");
    dialog.message = QStringLiteral("آیا برای لغو این نوبت اطمینان دارید؟");
    dialog.confirmLabel = ttx::cancelTurn;
    // The cancelling runs as the dialog's own action, on captured copies of the use case, fund and
    // turn id.
    dialog.action = [update, fund, id = row.id] { return update.cancelLoanTurn(fund, id); };
    auto asking = confirmListAction(this, std::move(dialog));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> cancelled = co_await std::move(guardedAsking);
    // No answer and a refusal are treated alike: the row keeps its status.
    if (!cancelled || !*cancelled)
        co_return;
    row.status = loanwords::turnCancelled;
    placeStatusChange(indexOfRow(row.id), row);
}

QCoro::Task<void> LoanTurnListScreen::openTurnAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const LoanTurnListItem row = rows().at(index);
    // The rights are worked out again for this row, and without edit rights the form opens
    // read-only. With readWrite access and a withdrawn applicant, edit is false and the details
    // are shown.
    const TurnRowActions actions = turnRowActions(row, access(), loansAccess());
    LoanTurnFormRequest form{fundId(), row.id, !actions.edit, loansAccess() != AccessLevel::none};
    auto opening = openLoanTurnForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<LoanTurnListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    // The form closes with the complete row, including the loan it kept, so it is placed without
    // changes.
    placeEditedTurn(indexOfRow(row.id), *saved);
}

QCoro::Task<void> LoanTurnListScreen::deleteTurnAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // The base asks the question, deletes and updates the list, so no row is placed here.
    auto removing =
        deleteRowThrough(index, QStringLiteral("حذف نوبت"),
                         QStringLiteral("آیا برای حذف این نوبت اطمینان دارید؟"), useCases_.deleteTurn);
    co_await std::move(removing);
}

QCoro::Task<void> LoanTurnListScreen::addTurn() {
    // A request without a turn id opens the form for a new turn.
    auto opening = openLoanTurnForm(this, LoanTurnFormRequest{fundId()});
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<LoanTurnListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    // Goes through the queue rule for added turns, so the new row lands where its date puts it,
    // not simply at the top.
    placeNewTurn(*saved);
}

} // namespace pelvora
