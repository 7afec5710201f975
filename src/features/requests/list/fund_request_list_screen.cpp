/*
 * Runs the fund's request list: it builds the chips, rows and menus, and carries each menu choice
 * through a dialog to a local change of the list. The tap handlers are coroutines that await a
 * dialog or form and stop quietly when it gives no result. Outcomes that move counts become a
 * RequestListChange, which applyChange spreads over the rows, the statistics and the fund's
 * pending counter. Because the list can change during an await, the code keeps row ids and copies,
 * and looks positions up again afterwards.
 */
#include "features/requests/list/fund_request_list_screen.h"

#include "core/base/clock.h"
#include "core/base/di_container.h"
#include "core/l10n/jalali_date.h"
#include "features/requests/request_texts.h"
#include "features/requests/respond/request_answers.h"
#include "model/requests/request_words.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/style/theme.h"

#include <QTimer>

namespace pelvora {

namespace {

namespace rtx = request_texts;

// The approving entries have no case of their own and share the check mark through the default, as
// would an entry added later without a case.
Icon entryIcon(RequestMenuEntry entry) {
    switch (entry) {
    case RequestMenuEntry::reject:
        return Icon::close;
    case RequestMenuEntry::edit:
        return Icon::editOutlined;
    case RequestMenuEntry::remove:
        return Icon::deleteOutline;
    default:
        return Icon::check;
    }
}

// A type without a form, such as a join request, gives nullopt, and editRow then opens nothing.
std::optional<RequestFormKind> formKindOf(const FundRequest& row) {
    if (sameServerWord(row.type, requesttype::deposit))
        return RequestFormKind::deposit;
    if (sameServerWord(row.type, requesttype::withdrawal))
        return RequestFormKind::withdrawal;
    if (sameServerWord(row.type, requesttype::installment))
        return RequestFormKind::installment;
    if (sameServerWord(row.type, requesttype::loan))
        return RequestFormKind::loan;
    return std::nullopt;
}

// What the new-request menu answers.
struct NewRequestChoice {
    std::optional<RequestFormKind> form; // none: the invitation
};

// The zero timer lets the current call chain return to the event loop before the message shows.
// The widget is the timer's context and is also held weakly, so nothing runs if it is destroyed
// first.
void showSuccessAfterFrame(QWidget* widget, const QString& message) {
    QPointer<QWidget> self(widget);
    QTimer::singleShot(0, widget, [self, message] {
        if (self)
            showSuccessSnackBar(self, message);
    });
}

} // namespace

// The values fill the struct by position, so their order must match the field order in
// RequestListUseCases. The reject and respond use cases are built here on the repository instead
// of being fetched ready-made.
RequestListUseCases RequestListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<FetchRequestPageUseCase>(),
            *c.get<GetRequestStatisticsUseCase>(),
            *c.get<GetRequestSortUseCase>(),
            *c.get<SetRequestSortUseCase>(),
            *c.get<GetCurrencyUseCase>(),
            *c.get<DeleteRequestUseCase>(),
            *c.get<ApproveJoinRequestUseCase>(),
            *c.get<RejectJoinRequestUseCase>(),
            *c.get<CreateJoinInvitationUseCase>(),
            RejectRequestUseCase(c.get<RequestRepository>()),
            RespondToRequestUseCase(c.get<RequestRepository>()),
            MemberPickerUseCases::fromContainer()};
}

FundRequestListScreen::FundRequestListScreen(RequestListUseCases useCases, SectionPageRequest request,
                                             QWidget* parent)
    : UseCaseListScreen(std::move(useCases), std::move(request), parent) {
    setObjectName(QStringLiteral("fundRequestListScreen"));
    // The currency is read before start(), since rowContent passes it into the rows it builds.
    currency_ = useCases_.getCurrency();
    // start() is called here and not from a base constructor, where virtual calls would not yet
    // reach this class's overrides.
    start();
}

// An id of zero or below counts as no user, so later calls receive nullopt instead of a
// meaningless id.
std::optional<qint64> FundRequestListScreen::userId() const {
    if (request().userId <= 0)
        return std::nullopt;
    return request().userId;
}

// The rights depend on the current time as well as on the row and permissions, so they are worked
// out at each call and should not be stored.
RequestRowRights FundRequestListScreen::rightsOf(const FundRequestItem& row) const {
    return requestRowRights(row, claim().permissions, userId(), !isManagerView(), Clock::instance().now());
}

FundListChrome FundRequestListScreen::chrome() const {
    FundListChrome shape;
    const bool manager = isManagerView();
    shape.title = manager ? rtx::managerTitle : rtx::ownTitle;
    shape.access = claim().permissions.requests;
    shape.exportable = false;
    // chrome() is const, but a chip tap must change the filter, hence the const_cast. The weak
    // pointer lets a chip callback that outlives the screen do nothing.
    QPointer<FundListScreenBase> self(const_cast<FundRequestListScreen*>(this));
    // Each chip takes its initial state from filter_, so the chips shown always reflect the filter
    // at the time chrome() is called.
    for (const QString& type : requesttype::all())
        shape.chips << FilterChipSetup{
            type, containsServerWord(filter_.type, type), [self, type](bool on) {
                if (self)
                    static_cast<FundRequestListScreen*>(self.data())->toggleType(type, on);
            }};
    shape.totalLabels = {};
    shape.amountText = [](qint64 value) { return QString::number(value); };
    shape.columns = requestTableColumns(manager);
    shape.rowActionsByRow = true;
    // The button is not tied to write access because the four request forms are offered to
    // everyone; showNewRequestMenu itself restricts the invitation.
    shape.addButtonForEveryone = true;
    return shape;
}

QCoro::Task<ListStatistics> FundRequestListScreen::loadStatistics() {
    // The use case and the fund are copied into locals before the await. After it the coroutine
    // touches only those locals and the reply, not the screen's members.
    const GetRequestStatisticsUseCase getStatistics = useCases_.getStatistics;
    const std::shared_ptr<MyFund> fund = request().fund;
    auto loading = getStatistics(fundId(), filter_);
    const RequestStatistics statistics = co_await std::move(loading);
    // A fresh reply: the drawer badge follows the server.
    if (const std::optional<qint64> pending = pendingCountOf(statistics, true); pending && fund)
        fund->setPendingRequestCount(*pending);
    // The list's statistics carry just the count; the pending figure has already gone to the fund.
    // A pending count of 0 is still a value and is stored, while nullopt leaves the old counter
    // alone.
    co_return RequestListScreenTraits::statistics(statistics);
}

ListRowContent FundRequestListScreen::rowContent(const FundRequestItem& row, bool wide) const {
    return requestRowContent(row, wide, {currency_, isManagerView(), rightsOf(row)});
}

QWidget* FundRequestListScreen::floatingButton() {
    QPointer<QWidget> self(this);
    // The button's callback is an ordinary function, so runGuarded starts the menu coroutine from
    // it.
    auto* add = new AddButton([self] {
        if (auto* screen = static_cast<FundRequestListScreen*>(self.data()))
            runGuarded(screen, screen->showNewRequestMenu(), QStringLiteral("new request menu"));
    });
    add->setObjectName(QStringLiteral("newRequestButton"));
    return add;
}

// Rebuilds the type list from requesttype::all() instead of appending to it, so the order is fixed
// and duplicates vanish. With deposit and loan chosen, turning loan off keeps deposit; turning on
// a type that is already chosen changes nothing.
void FundRequestListScreen::toggleType(const QString& type, bool on) {
    RequestFilter next = filter_;
    QStringList kept;
    // The toggled type follows the switch, and every other type stays only if the filter already
    // had it.
    for (const QString& t : requesttype::all())
        if (sameServerWord(t, type) ? on : containsServerWord(next.type, t))
            kept << t;
    next.type = kept;
    setFilter(std::move(next), ListEvent::chipToggled);
}

QCoro::Task<std::optional<RequestFilter>> FundRequestListScreen::searchDialog() {
    return openRequestSearch(this, useCases_.members, claim(), filter_);
}

// Applies whichever parts of the change are set, in the order insert, replace, remove. Positions
// must suit that order: after an insert, a later index refers to the shifted list. The pending
// counter is moved by a difference here, whereas loadStatistics sets it outright.
void FundRequestListScreen::applyChange(const RequestListChange& change, const FundRequestItem& row) {
    if (change.insertAt)
        insertRow(*change.insertAt, row);
    if (change.replaceAt)
        replaceRow(*change.replaceAt, row);
    if (change.removeAt)
        removeRow(*change.removeAt);
    if (change.countDelta != 0)
        applyStatistics(StatisticsDelta{change.countDelta, {}});
    if (change.pendingDelta != 0 && request().fund)
        request().fund->addPendingRequestCount(change.pendingDelta);
}

void FundRequestListScreen::placeNewRequest(const FundRequestItem& row) {
    // The namespace is spelled out because the member of the same name hides the free function,
    // which decides where, or whether, the row goes in.
    applyChange(pelvora::placeNewRequest(rows(), allPagesLoaded(), row, filter_, sort(), isManagerView()),
                row);
}

void FundRequestListScreen::refreshAnsweredRow(const FundRequestItem& changed) {
    // The position is looked up by id now, since an index taken before the dialog may point at
    // another row.
    const int at = indexOfRow(changed.id);
    RequestListChange change = pelvora::refreshAnsweredRow(at, changed, filter_);
    if (at < 0) { // the row went while the answer was open: only the counter moves
        change.replaceAt.reset();
        change.removeAt.reset();
        change.countDelta = 0;
    }
    applyChange(change, changed);
}

QCoro::Task<void> FundRequestListScreen::showRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // A copy, because the rows may be replaced while the menu is open and a reference would then
    // dangle.
    const FundRequestItem row = rows().at(index);
    const bool ownView = !isManagerView();
    // The rights again at the tap: a response edit ends 72 hours after the answer.
    const RequestRowRights rights = rightsOf(row);
    QList<TypedMenuEntry<RequestMenuEntry>> menu;
    for (const std::optional<RequestMenuEntry>& entry :
         requestMenuEntries(row, claim().permissions, rights, rights.edit)) {
        // An empty entry keeps its place in the menu as a gap without an action, and it must be
        // handled before the entry is dereferenced below.
        if (!entry) {
            menu << std::nullopt;
            continue;
        }
        MenuDialogItem item;
        item.title = requestMenuEntryTitle(*entry, row, ownView);
        item.icon = entryIcon(*entry);
        item.color = requestMenuEntryColor(*entry, row, ownView);
        menu << TypedMenuItem<RequestMenuEntry>{item, *entry};
    }
    if (menu.isEmpty())
        co_return;
    auto choosing = chooseFromMenu<RequestMenuEntry>(this, requestTypeCaption(row.type), menu);
    auto guardedChoosing = guardedRoute(this, std::move(choosing));
    const std::optional<RequestMenuEntry> chosen = co_await std::move(guardedChoosing);
    if (!chosen)
        co_return;
    // Only the id is handed on, so runEntry fetches the row as it stands after the menu closes and
    // stops if it has gone.
    auto running = runEntry(row.id, *chosen);
    co_await std::move(running);
}

QCoro::Task<void> FundRequestListScreen::runEntry(qint64 rowId, RequestMenuEntry entry) {
    const int at = indexOfRow(rowId);
    if (at < 0)
        co_return;
    const FundRequestItem row = rows().at(at);
    switch (entry) {
    // The three approvals share one route, and the entry tells approveThroughForm which was
    // chosen.
    case RequestMenuEntry::approve:
    case RequestMenuEntry::approveLoan:
    case RequestMenuEntry::approveTurn: {
        auto approving = approveThroughForm(this, claim(), row, entry);
        auto guardedApproval = guarded(this, std::move(approving));
        const std::optional<bool> saved = co_await std::move(guardedApproval);
        // An empty result and a false one both leave the row as it was.
        if (!saved || !*saved)
            co_return;
        // The form reports only success, not the new row, so the approved state is written into a
        // copy with the user's id and the current time.
        FundRequestItem changed = row;
        markRequestApproved(changed, userId(), jalaliNow());
        refreshAnsweredRow(changed);
        co_return;
    }
    case RequestMenuEntry::approvePickMember:
    case RequestMenuEntry::approveAddMember: {
        auto answering = approveJoin(row, entry == RequestMenuEntry::approvePickMember);
        co_await std::move(answering);
        co_return;
    }
    case RequestMenuEntry::reject: {
        auto rejecting = rejectRow(row);
        co_await std::move(rejecting);
        co_return;
    }
    case RequestMenuEntry::edit: {
        auto editing = editRow(row);
        co_await std::move(editing);
        co_return;
    }
    case RequestMenuEntry::remove: {
        auto removing = removeRequest(row);
        co_await std::move(removing);
        co_return;
    }
    }
}

// The row is taken by value because it is used after the await, when a reference into the list
// could be invalid.
QCoro::Task<void> FundRequestListScreen::approveJoin(FundRequestItem row, bool byPicking) {
    if (byPicking) {
        auto picking =
            approveJoinByPickingMember(this, useCases_.approveJoin, useCases_.members, fundId(), row.id);
        auto guardedPicking = guardedRoute(this, std::move(picking));
        const std::optional<JoinAnswer> answer = co_await std::move(guardedPicking);
        if (!answer)
            co_return;
        // The reply is merged into the local copy first; refreshAnsweredRow then carries that copy
        // into the list and counters.
        applyJoinAnswer(row, answer->reply);
        refreshAnsweredRow(row);
        showSuccessAfterFrame(this, answer->withdrawnMember ? rtx::linkedWithdrawn : rtx::linked);
        co_return;
    }
    auto adding = approveJoinByAddingMember(this, claim(), row);
    auto guardedAdding = guardedRoute(this, std::move(adding));
    const std::optional<FundRequest> reply = co_await std::move(guardedAdding);
    if (!reply)
        co_return;
    applyJoinAnswer(row, *reply);
    refreshAnsweredRow(row);
    showSuccessAfterFrame(this, rtx::linked);
}

// Join requests take their own dialog, which returns a server reply to merge into the row. The
// other types get back an already updated item that can be used directly.
QCoro::Task<void> FundRequestListScreen::rejectRow(FundRequestItem row) {
    if (sameServerWord(row.type, requesttype::join)) {
        auto asking = confirmRejectJoinRequest(this, useCases_.rejectJoin, fundId(), row.id);
        auto guardedAsking = guardedRoute(this, std::move(asking));
        const std::optional<FundRequest> reply = co_await std::move(guardedAsking);
        if (!reply)
            co_return;
        applyJoinAnswer(row, *reply);
        refreshAnsweredRow(row);
        co_return;
    }
    auto asking = openRejectRequest(this, useCases_.reject, userId(), fundId(), row);
    auto guardedAsking = guardedRoute(this, std::move(asking));
    const std::optional<FundRequestItem> changed = co_await std::move(guardedAsking);
    if (changed)
        refreshAnsweredRow(*changed);
}

// The status picks the editor: a pending request reopens its form, while an approved or rejected
// one opens its response. Other statuses do nothing.
QCoro::Task<void> FundRequestListScreen::editRow(FundRequestItem row) {
    if (sameServerWord(row.status, requeststatus::pending)) {
        const std::optional<RequestFormKind> kind = formKindOf(row);
        if (!kind)
            co_return;
        auto opening = openRequestForm(this, RequestFormRequest{*kind, claim(), userId(), row});
        auto guardedOpening = guardedRoute(this, std::move(opening));
        const std::optional<FundRequestItem> changed = co_await std::move(guardedOpening);
        if (!changed)
            co_return;
        // Editing a pending request leaves it pending, so the row is replaced directly and neither
        // the count nor the pending counter moves.
        const int at = indexOfRow(changed->id);
        if (at >= 0)
            replaceRow(at, *changed);
        co_return;
    }
    if (!sameServerWord(row.status, requeststatus::approved) &&
        !sameServerWord(row.status, requeststatus::rejected))
        co_return;
    auto asking = openEditResponse(this, useCases_.respond, fundId(), row);
    auto guardedAsking = guardedRoute(this, std::move(asking));
    const std::optional<FundRequestItem> changed = co_await std::move(guardedAsking);
    if (!changed)
        co_return;
    const int at = indexOfRow(changed->id);
    // Unlike the form edit above, this goes through applyChange, since the change is worked out
    // against the filter and may touch more than the row's content.
    if (at >= 0)
        applyChange(refreshEditedResponse(at, *changed, filter_), *changed);
}

QCoro::Task<void> FundRequestListScreen::removeRequest(FundRequestItem row) {
    // The same flow serves deleting and cancelling; this flag tells the confirmation which of them
    // applies to the row and view.
    const bool asDelete = requestRemovalIsDelete(row, !isManagerView());
    auto asking = confirmDeleteOrCancelRequest(this, useCases_.deleteRequest, fundId(), row, asDelete);
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> done = co_await std::move(guardedAsking);
    if (!done || !*done)
        co_return;
    const int at = indexOfRow(row.id);
    RequestListChange change = removedRequest(at, row, isManagerView());
    // With the row already gone there is nothing to take out or subtract, but pendingDelta stays.
    // A change with countDelta -1 and pendingDelta -1 would reach applyChange as 0 and -1.
    if (at < 0) {
        change.removeAt.reset();
        change.countDelta = 0;
    }
    applyChange(change, row);
}

QCoro::Task<void> FundRequestListScreen::showNewRequestMenu() {
    QList<TypedMenuEntry<NewRequestChoice>> menu;
    // Builds one menu item whose value carries the form kind; nullopt as the kind stands for the
    // invitation.
    const auto entry = [](const QString& title, Icon icon, std::optional<RequestFormKind> kind) {
        MenuDialogItem item;
        item.title = title;
        item.icon = icon;
        item.color = theme::colors::success;
        return TypedMenuItem<NewRequestChoice>{item, NewRequestChoice{kind}};
    };
    menu << entry(rtx::newDeposit, Icon::add, RequestFormKind::deposit)
         << entry(rtx::newWithdrawal, Icon::removeCircle, RequestFormKind::withdrawal)
         << entry(rtx::newLoan, Icon::payments, RequestFormKind::loan)
         << entry(rtx::newInstallment, Icon::payments, RequestFormKind::installment);
    const FundPermissions& p = claim().permissions;
    // The invitation needs write access to both requests and members. The bare nullopt before it
    // is a menu entry without an action, not a choice.
    if (p.requests == AccessLevel::readWrite && p.members == AccessLevel::readWrite)
        menu << std::nullopt << entry(rtx::invite, Icon::person, std::nullopt);
    auto choosing = chooseFromMenu<NewRequestChoice>(this, rtx::newRequestTitle, menu);
    auto guardedChoosing = guardedRoute(this, std::move(choosing));
    const std::optional<NewRequestChoice> chosen = co_await std::move(guardedChoosing);
    // Two levels of emptiness meet here: no choice at all means the menu was dismissed, while a
    // choice with an empty form means the invitation.
    if (!chosen)
        co_return;
    if (chosen->form) {
        auto writing = newRequest(*chosen->form);
        co_await std::move(writing);
    } else {
        auto inviting = inviteUser();
        co_await std::move(inviting);
    }
}

QCoro::Task<void> FundRequestListScreen::newRequest(RequestFormKind kind) {
    // The nullopt in the row's place marks a new request; editRow passes the existing row there.
    auto opening = openRequestForm(this, RequestFormRequest{kind, claim(), userId(), std::nullopt});
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<FundRequestItem> created = co_await std::move(guardedOpening);
    if (created)
        placeNewRequest(*created);
}

// An invitation returns a request item like any form does, so it enters the list through the same
// placeNewRequest path.
QCoro::Task<void> FundRequestListScreen::inviteUser() {
    auto asking = openInviteUser(this, useCases_.invite, useCases_.members, fundId());
    auto guardedAsking = guardedRoute(this, std::move(asking));
    const std::optional<FundRequestItem> created = co_await std::move(guardedAsking);
    if (created)
        placeNewRequest(*created);
}

} // namespace pelvora
