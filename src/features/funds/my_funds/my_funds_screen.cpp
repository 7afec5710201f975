/*
 * Keeps the user's funds and join requests in two member lists and draws them as one grid of
 * tiles. Handlers change the lists first and then call rebuild(), which makes the tiles anew from
 * the current lists. Funds come through the loader, which runs loadFundList() and then makeGrid();
 * request pages come separately through loadJoinRequestPage(), started by a fund load, by
 * scrolling or by a retry. Tile signals start coroutines through runGuarded(). Because the lists
 * can change during a co_await, these coroutines hold ids, copies or shared pointers across it,
 * not list positions.
 */
#include "features/funds/my_funds/my_funds_screen.h"

#include "core/base/first_frame.h"
#include "core/base/json_kit.h"
#include "features/funds/fund_routes.h"
#include "features/funds/my_funds/find_fund_dialog.h"
#include "features/funds/my_funds/tile_grid_layout.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pelvora {

namespace {

struct AcceptedInvitation {
    Member member;
    // False when member carries only the fund id; acceptInvitation() then reloads the fund list.
    bool memberRead = true;
};

// The server took the answer but may send no readable member: the tile then gets a member of id 0 and the
// fund list is read again.
QCoro::Task<AcceptedInvitation> acceptReadingMember(QCoro::Task<Member> accepting, qint64 fundId) {
    // Only a ParseError becomes a result. Other exceptions pass through to acceptInvitation(), so
    // a refused answer is not taken for an accepted one.
    try {
        Member member = co_await std::move(accepting);
        co_return AcceptedInvitation{std::move(member), true};
    } catch (const ParseError&) {
        Member unknown;
        unknown.fundID = fundId;
        co_return AcceptedInvitation{unknown, false};
    }
}

} // namespace

namespace {

constexpr int gridMargin = 16;
constexpr int placeholderBoxes = 10;
// These two statuses make acceptInvitation() drop the request from the grid; after other errors
// the request stays.
constexpr int invitationGone = 404;
constexpr int invitationOver = 434;

bool mayEditFund(const MyFund& fund) {
    return fund.member.permissions.all || fund.member.permissions.fundAccounts == AccessLevel::readWrite;
}

// The name and logo that the fund form or the settings hand back: an empty name means only the logo changed.
void takeNameAndLogo(MyFund& fund, const Fund& returned) {
    // With a name, the logo is replaced only if no logoURL came back: a returned name "A" with a
    // URL renames the fund and leaves its logo alone. Without a name the bytes are taken in any
    // case. Taking bytes also drops the old URL, so the two cannot stand for different pictures.
    if (!returned.name.isEmpty()) {
        fund.name = returned.name;
        if (!returned.logoURL) {
            fund.logoBytes = returned.logoBytes;
            fund.logoURL.reset();
        }
    } else {
        fund.logoBytes = returned.logoBytes;
        fund.logoURL.reset();
    }
}

// Runs `work` on a later turn of the event loop: once the program's first frame is painted when it waits
// for one (the tab made at start), else at once; never after `context` is gone.
void afterProgramFirstFrame(QObject* context, std::function<void()> work) {
    // The first frame may come after the context is destroyed, so the QPointer is tested when the
    // callback runs. From then on the timer's context object covers the wait for the next turn.
    auto run = [guard = QPointer<QObject>(context), work = std::move(work)] {
        if (guard)
            QTimer::singleShot(0, guard, work);
    };
    if (firstFrameAwaited())
        afterFirstFrame(std::move(run));
    else
        run();
}

// The scroll area takes ownership of content, whose layout must already be set when setWidget() is
// called. Content follows the viewport's width, so the grid scrolls only vertically.
QWidget* gridHolder(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fundGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

MyFundsScreen::MyFundsScreen(MyFundsServices services, bool openDefaultFund,
                             std::function<void(bool)> onLoading, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), onLoading_(std::move(onLoading)),
      openDefaultFund_(openDefaultFund) {
    setObjectName(QStringLiteral("myFundsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The builder ignores the list it is given, because loadFundList() has already stored it in
    // funds_, where rebuild() reads it.
    auto* loader = new FutureLoader<FundList>(
        [this] { return loadFundList(); }, [this](const FundList&) { return makeGrid(); }, makePlaceholder());
    loader_ = loader;
    column->addWidget(loader_);
    // Whether or not the tab is ever shown (the default fund's shell may cover it before its first frame),
    // the list loads now: the fund opened at start takes its counters from it.
    loader_->start();
    // The callable is tested here once; openDefaultFundOnStart() calls it without a test, but
    // checks again that a fund is stored, as that may change before it runs.
    if (openDefaultFund_ && services_.getDefaultFund && services_.getDefaultFund())
        afterProgramFirstFrame(this, [this] {
            runGuarded(this, openDefaultFundOnStart(), QStringLiteral("openDefaultFundOnStart"));
        });
}

MyFundsScreen::~MyFundsScreen() = default;

QList<QWidget*> MyFundsScreen::tiles() const {
    QList<QWidget*> shown;
    // gridLayout_ is a plain pointer to a layout owned by the grid's content. It is null before
    // the first grid, and grid_ turns null when the grid is destroyed, so both are tested before
    // the layout is touched.
    if (!gridLayout_ || !grid_)
        return shown;
    for (int i = 0; i < gridLayout_->count(); ++i)
        if (QWidget* w = gridLayout_->itemAt(i)->widget())
            shown.append(w);
    return shown;
}

QWidget* MyFundsScreen::tile(const QString& key) const {
    for (QWidget* w : tiles())
        if (w->objectName() == key)
            return w;
    return nullptr;
}

QCoro::Task<MyFundsScreen::FundList> MyFundsScreen::loadFundList() {
    if (onLoading_)
        onLoading_(false);
    // funds_ stays empty while the fetch runs, and also after a failure that brings no cached
    // list.
    funds_.clear();
    listFresh_.reset();
    // True at first and after a request load ended in an ApiException. A later reload, such as the
    // one after an accepted invitation, otherwise keeps the request pages already read.
    if (reloadRequests_) {
        requests_.clear();
        nextCursor_ = firstJoinRequestCursor();
        requestError_.reset();
        runGuarded(this, loadJoinRequestPage(firstJoinRequestCursor()),
                   QStringLiteral("loadJoinRequestPage"));
    }
    auto fetching = services_.fetchMyFunds();
    try {
        auto guardedFetch = guarded(this, std::move(fetching));
        std::optional<FundList> list = co_await std::move(guardedFetch);
        if (!list)
            co_return FundList();
        funds_ = *list;
        listFresh_ = true;
        refreshOpenFundFromList(*list, true);
        if (onLoading_)
            onLoading_(true);
        co_return FundList(*list);
    } catch (const ApiException& e) {
        // A failed fetch can still carry a cached list. It is taken as a list that is not fresh,
        // and the exception goes on to the loader either way; without a cached list onLoading_
        // never hears true for this load.
        if (const FundList* cached = std::any_cast<FundList>(&e.cached)) {
            funds_ = *cached;
            listFresh_ = false;
            refreshOpenFundFromList(*cached, false);
            if (onLoading_)
                onLoading_(true);
        }
        throw;
    }
}

QCoro::Task<void> MyFundsScreen::loadJoinRequestPage(RequestCursor cursor) {
    const bool first = isFirstJoinRequestPage(cursor);
    // Set before the first co_await, so maybeLoadNextPage() and the retry button cannot start a
    // second load while this one runs.
    loadingRequests_ = true;
    // The error tile receives loadingRequests_ when it is built, so a retry has to redraw the grid
    // to pass the new state on.
    if (requestError_)
        rebuild();
    // A request shows once; a page that answers its own cursor ends the paging with the list's error.
    auto take = [this, first, used = cursor](const RequestPage& page) {
        if (first)
            requests_.clear();
        for (const FundRequestItem& item : page.items) {
            const bool shown =
                std::any_of(requests_.cbegin(), requests_.cend(),
                            [&item](const JoinRequestEntry& e) { return e.item.id == item.id; });
            // With requests 3 and 5 held, a following page of 5 and 8 gives 3, 5, 8. The held
            // entry for 5 stays, and with it its accepting and rejecting flags.
            if (!shown)
                requests_.append(JoinRequestEntry{item});
        }
        nextCursor_ = page.nextCursor;
        requestError_.reset();
        // Without this error maybeLoadNextPage() would ask for the same page again and again,
        // since each load ends in a rebuild that repeats its check.
        if (page.nextCursor && *page.nextCursor == used)
            requestError_ = ApiException(0, list_texts::pagesDoNotMove);
    };
    // The cursor is moved away here; `first` and the lambda's own copy were taken beforehand.
    auto fetching = services_.fetchMyJoinRequests(std::move(cursor));
    try {
        auto guardedFetch = guarded(this, std::move(fetching));
        const std::optional<RequestPage> page = co_await std::move(guardedFetch);
        if (!page)
            co_return;
        take(*page);
        reloadRequests_ = false;
    } catch (const ApiException& e) {
        // A cached page is taken like a fresh one and clears the error, but reloadRequests_ is
        // still set, so the next fund load starts the requests over from the first page.
        if (const RequestPage* cached = std::any_cast<RequestPage>(&e.cached)) {
            take(*cached);
        } else {
            requestError_ = copyApiException(e);
            requestErrorUnauthorized_ = dynamic_cast<const UnauthorizedException*>(&e) != nullptr;
        }
        reloadRequests_ = true;
    } catch (...) {
        // The flag must be cleared before the exception leaves, or paging and retrying would stay
        // blocked.
        loadingRequests_ = false;
        rebuild();
        throw;
    }
    loadingRequests_ = false;
    rebuild();
}

void MyFundsScreen::putJoinRequestItem(const FundRequestItem& item) {
    // A first page clears the list when it arrives, so an entry put in now would be lost.
    if (requests_.isEmpty() && loadingRequests_)
        return;
    // The qualified name picks the free function of the namespace; unqualified, the call would
    // find this method.
    pelvora::putJoinRequestItem(requests_, item);
    rebuild();
}

void MyFundsScreen::onJoinApprovedPushed(std::shared_ptr<MyFund> fund) {
    // The push brings a fund and no request id, so requests are matched by fund. While a page is
    // loading they are left as they are.
    if (!requests_.isEmpty() && !loadingRequests_)
        requests_.removeIf([&](const JoinRequestEntry& e) { return e.item.fundID == fund->id; });
    // A fund whose member has id 0 is not put in the list. The fund itself must not be null.
    if (fund->member.id != 0)
        insertFundById(funds_, std::move(fund));
    rebuild();
}

// The pointer leads into requests_ and holds only until that list changes, so callers look the
// entry up again after a co_await. Null when the request is gone.
JoinRequestEntry* MyFundsScreen::entry(qint64 requestId) {
    for (JoinRequestEntry& e : requests_)
        if (e.item.id == requestId)
            return &e;
    return nullptr;
}

void MyFundsScreen::removeRequest(qint64 requestId) {
    requests_.removeIf([&](const JoinRequestEntry& e) { return e.item.id == requestId; });
}

void MyFundsScreen::removeFund(qint64 id) {
    funds_.removeIf([&](const std::shared_ptr<MyFund>& f) { return f->id == id; });
}

// Asks the service on every call. Tiles get this as a callback, so a default fund changed from the
// menu needs no rebuild.
bool MyFundsScreen::isDefaultFund(qint64 id) const {
    if (!services_.getDefaultFund)
        return false;
    const std::optional<DefaultFund> stored = services_.getDefaultFund();
    return stored && stored->id == id;
}

QCoro::Task<void> MyFundsScreen::acceptInvitation(qint64 requestId) {
    JoinRequestEntry* e = entry(requestId);
    // One answer at a time per request: a second click on accept or reject while either is running
    // does nothing.
    if (!e || e->accepting || e->rejecting)
        co_return;
    e->accepting = true;
    // The copy serves the rest of the coroutine, as `e` may dangle once the list changes during
    // the co_await.
    const FundRequestItem item = e->item;
    rebuild();

    std::optional<Member> member;
    bool reloadFunds = false;
    try {
        auto asking = services_.acceptInvitation(item.fundID);
        auto accepting = acceptReadingMember(std::move(asking), item.fundID);
        auto guardedAccept = guarded(this, std::move(accepting));
        std::optional<AcceptedInvitation> accepted = co_await std::move(guardedAccept);
        if (!accepted)
            co_return;
        member = accepted->member;
        reloadFunds = !accepted->memberRead;
    } catch (const ApiException& error) {
        // For these statuses the entry is removed. After other errors it stays, and its flag is
        // cleared below so that the user can try again.
        if (error.statusCode == invitationGone || error.statusCode == invitationOver) {
            removeRequest(requestId);
            showErrorAfterRouteCloses(this, error.message);
        } else {
            reportApiError(error, this);
        }
    } catch (...) {
        if (JoinRequestEntry* still = entry(requestId))
            still->accepting = false;
        rebuild();
        throw;
    }
    if (member) {
        removeRequest(requestId);
        // The tile is built from what the request carried. If the request has no fund, the new
        // entry has just its id, status and member until a list is loaded.
        FundData data;
        data.id = item.fundID;
        if (item.fund) {
            data.name = item.fund->name;
            data.logoBytes = item.fund->logoBytes;
            data.logoURL = item.fund->logoURL;
        }
        data.status = fundstatus::active;
        insertFundById(funds_, std::make_shared<MyFund>(data, *member));
    }
    // After a success the entry is already gone and the lookup gives null; this matters for an
    // entry kept after an error.
    if (JoinRequestEntry* still = entry(requestId))
        still->accepting = false;
    rebuild();
    if (reloadFunds)
        loader_->reload();
}

QCoro::Task<void> MyFundsScreen::rejectOrCancelRequest(qint64 requestId) {
    JoinRequestEntry* e = entry(requestId);
    if (!e || e->accepting || e->rejecting)
        co_return;
    e->rejecting = true;
    const FundRequestItem item = e->item;
    rebuild();
    try {
        // An invitation is declined by fund id alone; the user's own request needs the request id
        // too.
        auto answering = isJoinInvitation(item) ? services_.declineInvitation(item.fundID)
                                                : services_.deleteRequest(item.fundID, item.id);
        auto guardedAnswer = guarded(this, std::move(answering));
        if (!co_await std::move(guardedAnswer))
            co_return;
        removeRequest(requestId);
    } catch (const ApiException& error) {
        reportApiError(error, this);
    } catch (...) {
        if (JoinRequestEntry* still = entry(requestId))
            still->rejecting = false;
        rebuild();
        throw;
    }
    if (JoinRequestEntry* still = entry(requestId))
        still->rejecting = false;
    rebuild();
}

QCoro::Task<void> MyFundsScreen::onFundMenuChoice(std::shared_ptr<MyFund> fund, FundMenuChoice choice) {
    switch (choice) {
    case FundMenuChoice::checkedAutoEntry:
    case FundMenuChoice::uncheckedAutoEntry: {
        // Unchecking stores no default at all. Checking stores the name beside the id, because
        // openDefaultFundOnStart() needs a name before the list has come.
        auto storing = services_.setDefaultFund(choice == FundMenuChoice::checkedAutoEntry
                                                    ? std::optional(DefaultFund{fund->id, fund->name})
                                                    : std::nullopt);
        auto guardedStoring = guarded(this, std::move(storing));
        co_await std::move(guardedStoring);
        co_return;
    }
    case FundMenuChoice::moreSettings:
        break;
    }
    if (!isMounted(this))
        co_return;
    auto opening = openFundSettings(services_.routes, Navigator::of(this), fund);
    auto guardedOpening = guarded(this, std::move(opening));
    const std::optional<ChangedFund> returned = co_await std::move(guardedOpening);
    // The outer optional comes from guarded(), the inner value from the settings page; both must
    // be present before the double dereference below.
    if (!returned || !*returned)
        co_return;
    if ((*returned)->status == fundstatus::deleted)
        removeFund(fund->id);
    else
        takeNameAndLogo(*fund, **returned);
    rebuild();
}

QCoro::Task<void> MyFundsScreen::enterFund(std::shared_ptr<MyFund> fund) {
    auto opening = openFundHome(services_.routes, Navigator::of(this), fund, FundHomeEntry::fromTile);
    auto guardedOpening = guarded(this, std::move(opening));
    if (!co_await std::move(guardedOpening))
        co_return;
    // The page hands back no fund, so a deletion is read from the status of the fund object that
    // was passed to it.
    if (fund->status == fundstatus::deleted)
        removeFund(fund->id);
    rebuild();
}

QCoro::Task<void> MyFundsScreen::showFundDetails(std::shared_ptr<MyFund> fund) {
    auto opening = openFundForm(services_.routes, Navigator::of(this), fund->id, !mayEditFund(*fund));
    auto guardedOpening = guarded(this, std::move(opening));
    const std::optional<ChangedFund> returned = co_await std::move(guardedOpening);
    if (!returned || !*returned)
        co_return;
    takeNameAndLogo(*fund, **returned);
    rebuild();
}

QCoro::Task<void> MyFundsScreen::createFund() {
    auto opening = openFundForm(services_.routes, Navigator::of(this), std::nullopt, false);
    auto guardedOpening = guarded(this, std::move(opening));
    const std::optional<ChangedFund> returned = co_await std::move(guardedOpening);
    if (!returned || !*returned)
        co_return;
    // The reference points into `returned`, which lives to the end of the coroutine. The new tile
    // comes from the form's result, with a member from makeFundCreatorMember(), and the list is
    // not fetched again.
    const Fund& created = **returned;
    FundData data;
    data.id = created.id;
    data.name = created.name;
    data.logoBytes = created.logoBytes;
    data.status = fundstatus::active;
    funds_.append(std::make_shared<MyFund>(data, makeFundCreatorMember()));
    rebuild();
}

QCoro::Task<void> MyFundsScreen::findFund() {
    // The dialog factory captures its own copy of the services, so it does not depend on this
    // screen.
    const MyFundsServices services = services_;
    auto asking = showDialog<FindFundDialog>(this, [services] { return FindFundDialog::create(services); });
    auto guardedAsking = guardedRoute(this, std::move(asking));
    const std::optional<FundRequestItem> item = co_await std::move(guardedAsking);
    if (!item)
        co_return;
    putJoinRequestItem(*item);
}

QCoro::Task<void> MyFundsScreen::openDefaultFundOnStart() {
    if (!isMounted(this))
        co_return;
    const std::optional<DefaultFund> stored = services_.getDefaultFund();
    if (!stored)
        co_return;
    // Only the id and name are stored, so the shell opens on a provisional fund that
    // refreshOpenFundFromList() completes from the list.
    FundData data;
    data.id = stored->id;
    data.name = stored->name;
    data.status = fundstatus::active;
    Member member;
    member.fundID = stored->id;
    openedAtStart_ = std::make_shared<MyFund>(data, member);
    // A list that came before the shell opens is taken as one that comes while it is open.
    if (listFresh_)
        refreshOpenFundFromList(funds_, *listFresh_);
    const std::shared_ptr<MyFund> opened = openedAtStart_;
    auto opening = openFundHome(services_.routes, Navigator::of(this), opened, FundHomeEntry::atStart);
    auto guardedOpening = guarded(this, std::move(opening));
    if (!co_await std::move(guardedOpening))
        co_return;
    // Two objects can stand for this fund: the one the shell worked on and the one in funds_. When
    // the shell closes, its changes are copied to the listed one, or the listed one is removed if
    // the fund was deleted.
    const auto listed =
        std::find_if(funds_.begin(), funds_.end(), [&](const auto& f) { return f->id == opened->id; });
    if (listed != funds_.end()) {
        if (opened->status == fundstatus::deleted) {
            funds_.erase(listed);
        } else {
            MyFund& f = **listed;
            f.name = opened->name;
            f.status = opened->status;
            f.logoBytes = opened->logoBytes;
            f.logoURL = opened->logoURL;
            f.pendingRequestCount = opened->pendingRequestCount;
            f.unreadNotificationCount = opened->unreadNotificationCount;
            // Just the member's id and permissions are copied; its other fields stay as the list
            // gave them.
            f.member.id = opened->member.id;
            f.member.permissions = opened->member.permissions;
            f.notifyChanged();
        }
        rebuild();
    }
    // From here on, newly loaded lists are no longer copied into this fund.
    openedAtStart_.reset();
}

void MyFundsScreen::refreshOpenFundFromList(const FundList& list, bool fresh) {
    if (!openedAtStart_)
        return;
    const auto listed =
        std::find_if(list.cbegin(), list.cend(), [&](const auto& f) { return f->id == openedAtStart_->id; });
    if (listed == list.cend())
        return;
    const MyFund& f = **listed;
    // A cached list may not overwrite the name, while the logo and counters below are taken from
    // either kind of list.
    if (fresh)
        openedAtStart_->name = f.name;
    if (isMounted(this)) {
        openedAtStart_->logoBytes = f.logoBytes;
        openedAtStart_->logoURL = f.logoURL;
        openedAtStart_->pendingRequestCount = f.pendingRequestCount;
        openedAtStart_->unreadNotificationCount = f.unreadNotificationCount;
        openedAtStart_->notifyChanged();
    }
}

QWidget* MyFundsScreen::makePlaceholder() const {
    auto* content = new QWidget;
    auto* layout = new TileGridLayout;
    layout->setContentsMargins(gridMargin, gridMargin, gridMargin, gridMargin);
    content->setLayout(layout);
    // The second argument falls by 4 per box, from 48 for the first to 12 for the tenth. The floor
    // of 8 would cut in only from a twelfth box on.
    for (int i = 0; i < placeholderBoxes; ++i)
        layout->addWidget(new EmptySlotTile(std::nullopt, std::max(0x08, 0x30 - i * 4), content));
    return gridHolder(content);
}

QWidget* MyFundsScreen::makeGrid() {
    auto* content = new QWidget;
    gridLayout_ = new TileGridLayout;
    gridLayout_->setContentsMargins(gridMargin, gridMargin, gridMargin, gridMargin);
    content->setLayout(gridLayout_);
    gridContent_ = content;
    // The cast holds because gridHolder() creates a QScrollArea and returns it as a QWidget. The
    // grid pointers must be set before rebuild(), which does nothing without them.
    auto* holder = static_cast<QScrollArea*>(gridHolder(content));
    grid_ = holder;
    connect(holder->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeLoadNextPage(); });
    // The range also changes without scrolling, for example when the window is resized, and that
    // can bring the end of the list near.
    connect(holder->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { maybeLoadNextPage(); });
    rebuild();
    return holder;
}

void MyFundsScreen::rebuild() {
    // Without a grid only the lists change; makeGrid() draws them when it runs.
    if (!grid_ || !gridContent_)
        return;
    // A tile's own click can lead here while its signal is still being delivered, so the widget is
    // deleted later and only hidden now. The layout item does not own the widget and can go at
    // once.
    while (QLayoutItem* item = gridLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const TileSlot& slot : tileSlots(static_cast<int>(funds_.size()), static_cast<int>(requests_.size()),
                                          requestError_.has_value())) {
        QWidget* tile = makeTile(slot);
        // Funds and requests are named by id and not by position, so tile() finds the same one
        // after the order changes.
        if (slot.kind == TileSlot::Kind::fund)
            tile->setObjectName(QStringLiteral("F%1").arg(funds_[slot.index]->id));
        else if (slot.kind == TileSlot::Kind::request)
            tile->setObjectName(QStringLiteral("R%1").arg(requests_[slot.index].item.id));
        else
            tile->setObjectName(slot.key());
        gridLayout_->addWidget(tile);
        tile->show();
    }
    gridLayout_->invalidate();
    // The scroll range is right only after the new layout has run, so the check waits for a later
    // turn of the event loop.
    QTimer::singleShot(0, this, [this] { maybeLoadNextPage(); });
}

QWidget* MyFundsScreen::makeTile(const TileSlot& slot) {
    switch (slot.kind) {
    case TileSlot::Kind::fund: {
        // The handlers share the fund object itself and keep it alive even if it leaves funds_.
        // Request tiles capture an id instead, because their entries are values inside the list.
        const std::shared_ptr<MyFund> fund = funds_[slot.index];
        auto* tile = new FundTile(
            fund, [this, id = fund->id] { return isDefaultFund(id); }, services_.logos, gridContent_);
        connect(tile, &FundTile::enterClicked, this,
                [this, fund] { runGuarded(this, enterFund(fund), QStringLiteral("enterFund")); });
        connect(tile, &FundTile::editClicked, this,
                [this, fund] { runGuarded(this, showFundDetails(fund), QStringLiteral("showFundDetails")); });
        connect(tile, &FundTile::menuChosen, this, [this, fund](FundMenuChoice choice) {
            runGuarded(this, onFundMenuChoice(fund, choice), QStringLiteral("onFundMenuChoice"));
        });
        return tile;
    }
    case TileSlot::Kind::request: {
        const JoinRequestEntry& e = requests_[slot.index];
        auto* tile = new RequestTile(e, services_.logos, gridContent_);
        const qint64 id = e.item.id;
        connect(tile, &RequestTile::acceptClicked, this,
                [this, id] { runGuarded(this, acceptInvitation(id), QStringLiteral("acceptInvitation")); });
        connect(tile, &RequestTile::rejectClicked, this, [this, id] {
            runGuarded(this, rejectOrCancelRequest(id), QStringLiteral("rejectOrCancelRequest"));
        });
        return tile;
    }
    case TileSlot::Kind::requestError: {
        auto* tile =
            new RequestErrorTile(*requestError_, requestErrorUnauthorized_, loadingRequests_, gridContent_);
        connect(tile, &RequestErrorTile::retryClicked, this, [this] {
            if (requestErrorUnauthorized_) {
                openLoginAfterUnauthorized(this);
                return;
            }
            if (loadingRequests_)
                return;
            // A failed page leaves nextCursor_ unchanged, so the retry asks for that same page.
            // The first cursor is used when none is set.
            runGuarded(this, loadJoinRequestPage(nextCursor_.value_or(firstJoinRequestCursor())),
                       QStringLiteral("loadJoinRequestPage"));
        });
        return tile;
    }
    case TileSlot::Kind::action: {
        auto* tile = new ActionTile(gridContent_);
        connect(tile, &ActionTile::createClicked, this,
                [this] { runGuarded(this, createFund(), QStringLiteral("createFund")); });
        connect(tile, &ActionTile::findClicked, this,
                [this] { runGuarded(this, findFund(), QStringLiteral("findFund")); });
        return tile;
    }
    case TileSlot::Kind::empty:
        break;
    }
    return new EmptySlotTile(slot.index, 0x1F, gridContent_);
}

void MyFundsScreen::maybeLoadNextPage() {
    // An empty cursor means there are no further pages. An error stops automatic paging until the
    // retry button is used.
    if (!grid_ || !nextCursor_ || requestError_ || loadingRequests_ || !isMounted(this))
        return;
    const QScrollBar* bar = grid_->verticalScrollBar();
    // Loads once at most one viewport height is left below. With a maximum of 2000 and a height of
    // 600, position 1300 leaves 700 and waits, while 1400 leaves 600 and loads. If the tiles all
    // fit, 0 is left, so pages keep loading until the view is filled or the cursor runs out.
    if (bar->maximum() - bar->value() > grid_->viewport()->height())
        return;
    runGuarded(this, loadJoinRequestPage(*nextCursor_), QStringLiteral("loadJoinRequestPage"));
}

} // namespace pelvora
