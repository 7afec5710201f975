/*
 * Shows the signed-in user's received notifications as a paged column of cards and opens, marks as
 * read and deletes them. Pages flow from the use case through the loader into the model, which the
 * list draws; a reload replaces both model and list. Items are shared records: opening one stamps
 * its read time and signals the change, which redraws the card and refreshes the open dialog.
 * Pushed items enter the same model at the place the inbox rules give. The dialog only reports
 * that deletion was asked for; the screen then confirms it and removes the row.
 */
#include "features/notifications/inbox/inbox_screen.h"

#include "core/base/di_container.h"
#include "features/lists/list_action_dialog.h"
#include "features/notifications/notification_texts.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/navigation/guarded.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pelvora {

namespace {

namespace ntx = notification_texts;

constexpr int cardWidth = 720;

NotificationReadingSetup itemSetup(GetInboxNotificationUseCase getItem, InboxRow item) {
    NotificationReadingSetup setup;
    setup.title = item->notification ? item->notification->title : QString();
    // Each call builds a new loader for the given view. Its lambdas hold the item and the use case
    // by value, so they do not depend on the screen.
    setup.makeLoader = [getItem, item](QWidget* loadingView) -> FutureLoaderBase* {
        auto load = [getItem, item] { return loadInboxItem(getItem, item); };
        auto build = [](const RecipientNotification& delivery) -> QWidget* {
            return makeNotificationTextLabel(delivery.notification ? delivery.notification->content
                                                                   : ntx::noContent);
        };
        return new FutureLoader<RecipientNotification>(load, build, nullptr, loadingView);
    };
    setup.offersDelete = true;
    // Delete is tied to the read time, so it stays disabled for an unread item until loadInboxItem
    // has stamped it. The weak pointer keeps this check from owning the item; once the item is
    // gone it answers false.
    std::weak_ptr<InboxItem> weak = item;
    setup.deleteEnabled = [weak] {
        const InboxRow shown = weak.lock();
        return shown && shown->readAt.has_value();
    };
    // The receiver is the connection's context object, so Qt drops the connection when the
    // receiver is destroyed.
    setup.watch = [item](QObject* receiver, std::function<void()> onChange) {
        QObject::connect(item.get(), &NotificationRecipient::changed, receiver, std::move(onChange));
    };
    return setup;
}

} // namespace

InboxUseCases InboxUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<FetchInboxPageUseCase>(), *c.get<DeleteReceivedNotificationUseCase>(),
            GetInboxNotificationUseCase(c.get<RecipientRepository>()), c.tryGet<PushNotificationStream>()};
}

// Fetches the delivery and copies its read time to the list item. The parameters are taken by
// value because the coroutine still uses them after it has been suspended. The read time is tested
// again after the wait, so one set meanwhile is kept and no second change is signalled.
QCoro::Task<RecipientNotification> loadInboxItem(GetInboxNotificationUseCase getItem, InboxRow item) {
    const bool wasUnread = !item->readAt;
    auto fetching = getItem(item->notificationID, wasUnread);
    RecipientNotification delivery = co_await std::move(fetching);
    // The item is a shared record, not a widget: it follows even when the view has closed.
    if (!item->readAt && delivery.readAt) {
        item->readAt = delivery.readAt;
        item->notifyChanged();
    }
    co_return delivery;
}

InboxItemView::InboxItemView(GetInboxNotificationUseCase getItem, InboxRow item, QWidget* parent)
    : NotificationReadingDialog(itemSetup(std::move(getItem), std::move(item)), parent) {
    setObjectName(QStringLiteral("inboxItemView"));
}

InboxScreen::InboxScreen(InboxUseCases useCases, std::function<void(bool)> onLoaded, QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), onLoaded_(std::move(onLoaded)),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("notificationsScreen"));
    column_->setContentsMargins(0, 0, 0, 0);
    // The cards at most 720 wide, centred.
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    row_ = centred;
    // The two stretches have factor 0 and the list, inserted between them at index 1, has factor
    // 1: it takes the width up to its maximum and the rest is split on both sides.
    centred->addStretch(0);
    centred->addStretch(0);
    column_->addLayout(centred, 1);
    // The stream is optional. It is connected here and not in buildList, so rebuilding the list
    // does not connect it a second time and insert each push twice.
    if (useCases_.push)
        connect(useCases_.push.get(), &PushNotificationStream::inboxNotificationPushed, this,
                [this](std::shared_ptr<InboxItem> item) { insertPushedInboxItem(std::move(item)); });
    buildList();
}

// Returns a reference, so the case without a model needs a static empty list that outlives the
// call.
const QList<InboxRow>& InboxScreen::items() const {
    static const QList<InboxRow> none;
    return model_ ? model_->items() : none;
}

void InboxScreen::buildList() {
    // The rebuild can be started from the old list's own onReload callback, so that list is hidden
    // now and deleted later, once control is back in the event loop.
    if (list_) {
        list_->hide();
        list_->deleteLater();
    }
    ++listKey_;
    QPointer<InboxScreen> self(this);
    auto loader = [this](InboxCursor cursor) { return loadInboxPage(std::move(cursor)); };
    auto builder = [](const InboxRow& item, bool) {
        return item ? inboxRowContent(*item) : inboxPlaceholderRow();
    };
    model_ = new Model(firstInboxCursor(), loader, builder);
    model_->setWide(false);
    PagedListOptions options;
    options.placeholderRow = inboxPlaceholderRow();
    // Only a fresh reload rebuilds the list. onLoaded gets false first, and true again when the
    // new first page arrives.
    options.onReload = [self](bool fresh) {
        if (!self || !fresh)
            return;
        if (self->onLoaded_)
            self->onLoaded_(false);
        self->reloadList();
    };
    list_ = new PagedList(model_, std::move(options));
    list_->setWide(false);
    list_->setMaximumWidth(cardWidth);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row_->insertWidget(1, list_, 1);
    connect(list_->rowDelegate(), &ExpandableListRow::expansionChanged, this, [this](int row, bool) {
        if (row >= 0 && row < items().size())
            runGuarded(this, openInboxItem(items().at(row)), QStringLiteral("inbox item"));
    });
    watchRows();
}

// Redraws a card when its item signals a change. The model is captured locally because model_
// points to another one after a rebuild, and as context object it ends these connections when it
// is destroyed. It must run before rows arrive, since items are hooked up on insertion.
void InboxScreen::watchRows() {
    Model* model = model_;
    connect(model, &QAbstractItemModel::rowsInserted, model,
            [model](const QModelIndex&, int first, int last) {
                for (int i = first; i <= last && i < model->itemCount(); ++i) {
                    const InboxRow item = model->items().at(i);
                    if (!item)
                        continue;
                    // The item owns this connection, so a strong pointer in the lambda would make
                    // the item keep itself alive. The index is looked up at the time of the
                    // change, because inserts and removals may have shifted the row.
                    QObject::connect(item.get(), &NotificationRecipient::changed, model,
                                     [model, weak = std::weak_ptr<InboxItem>(item)] {
                                         const InboxRow changed = weak.lock();
                                         const int at = changed ? int(model->items().indexOf(changed)) : -1;
                                         if (at >= 0)
                                             model->replaceAt(at, changed);
                                     });
                }
            });
}

void InboxScreen::reloadList() {
    buildList();
}

QCoro::Task<InboxPage> InboxScreen::loadInboxPage(InboxCursor cursor) {
    const FetchInboxPageUseCase fetchPage = useCases_.fetchPage;
    // An empty JSON object in the first position marks the first page. This must be read before
    // the cursor is moved into the fetch.
    const bool first = cursor.positions[0].is_object() && cursor.positions[0].empty();
    const std::function<void(bool)> onLoaded = onLoaded_;
    QPointer<InboxScreen> self(this);
    try {
        auto fetching = fetchPage(std::move(cursor));
        InboxPage page = co_await std::move(fetching);
        if (first && self && onLoaded)
            onLoaded(true);
        co_return page;
    } catch (const ApiException& e) {
        // A cached first page also counts as loaded: the pointer form of any_cast gives null when
        // the exception carries no page. The exception is rethrown either way, so the model still
        // receives it.
        if (first && self && onLoaded && std::any_cast<InboxPage>(&e.cached))
            onLoaded(true);
        throw;
    }
}

void InboxScreen::insertPushedInboxItem(InboxRow item) {
    if (!item)
        return;
    InboxListState state;
    state.built = model_ != nullptr;
    if (model_) {
        // An empty list whose first load failed is not treated as loading, so a push is then
        // appended or causes a reload instead of being ignored.
        state.firstPageLoading = model_->itemCount() == 0 && model_->loading() && !model_->error();
        state.allPagesLoaded = !model_->loading() && !model_->hasNextCursor();
    }
    const InboxPushPlacement placement = inboxPushPlacement(items(), state, item->notificationID);
    switch (placement.kind) {
    case InboxPushPlacement::Kind::ignore:
        return;
    // For an append the index equals the item count, so insertAt serves both cases.
    case InboxPushPlacement::Kind::insert:
    case InboxPushPlacement::Kind::append:
        model_->insertAt(placement.index, std::move(item));
        return;
    case InboxPushPlacement::Kind::replace:
        model_->replaceAt(placement.index, std::move(item));
        return;
    case InboxPushPlacement::Kind::reload:
        reloadList();
        return;
    }
}

// Only a dialog result of true leads on to deletion; closing it in another way gives an empty or
// false result and ends here.
QCoro::Task<void> InboxScreen::openInboxItem(InboxRow item) {
    const GetInboxNotificationUseCase getItem = useCases_.getItem;
    const std::function<QWidget*()> build = [getItem, item] { return new InboxItemView(getItem, item); };
    auto showing = showAppDialog<bool>(this, build);
    auto guardedShowing = guardedRoute(this, std::move(showing));
    const std::optional<bool> deleteAsked = co_await std::move(guardedShowing);
    if (!deleteAsked || !*deleteAsked)
        co_return;
    auto deleting = deleteInboxItem(std::move(item));
    co_await std::move(deleting);
}

// The request runs as the confirmation dialog's action, and the row is removed only after a true
// result. indexOf compares shared pointers, so the row is found by object and not by notification
// id.
QCoro::Task<void> InboxScreen::deleteInboxItem(InboxRow item) {
    const DeleteReceivedNotificationUseCase deleteReceived = useCases_.deleteReceived;
    ListActionDialogSetup dialog;
    dialog.type = DialogType::warning;
    dialog.title = ntx::deleteTitle;
    dialog.message = ntx::deleteForMe;
    dialog.confirmLabel = kit_texts::remove;
    dialog.action = [deleteReceived, id = item->notificationID] { return deleteReceived(id, std::nullopt); };
    auto asking = confirmListAction(this, std::move(dialog));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> confirmed = co_await std::move(guardedAsking);
    if (!confirmed || !*confirmed || !model_)
        co_return;
    const int at = int(model_->items().indexOf(item)); // pages may have come while the dialog was open
    if (at >= 0)
        model_->removeAt(at);
}

} // namespace pelvora
