#include "features/notifications/list/fund_notification_list_screen.h"

#include "core/base/di_container.h"
#include "features/notifications/notification_counter.h"
#include "features/notifications/notification_routes.h"
#include "features/notifications/notification_texts.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace ntx = notification_texts;

QList<TypedMenuEntry<NotificationMenuEntry>> notificationMenuEntries(AccessLevel access) {
    QList<TypedMenuEntry<NotificationMenuEntry>> menu;
    for (NotificationMenuEntry entry : notificationRowMenu(access)) {
        MenuDialogItem item;
        item.color = theme::colors::secondaryText;
        switch (entry) {
        case NotificationMenuEntry::divider:
            menu << std::nullopt;
            continue;
        case NotificationMenuEntry::recipients:
            item.title = ntx::recipientsEntry;
            item.icon = Icon::group;
            break;
        case NotificationMenuEntry::edit:
            item.title = kit_texts::edit;
            item.icon = Icon::editOutlined;
            break;
        case NotificationMenuEntry::details:
            item.title = kit_texts::details;
            item.icon = Icon::info;
            break;
        case NotificationMenuEntry::remove:
            item.title = kit_texts::remove;
            item.icon = Icon::deleteOutline;
            item.color = theme::colors::error;
            break;
        }
        menu << TypedMenuItem<NotificationMenuEntry>{item, entry};
    }
    return menu;
}

} // namespace

FundNotificationListUseCases FundNotificationListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<FetchNotificationPageUseCase>(),
            *c.get<GetNotificationStatisticsUseCase>(),
            *c.get<DeleteNotificationUseCase>(),
            *c.get<DeleteReceivedNotificationUseCase>(),
            *c.get<GetNotificationSortUseCase>(),
            *c.get<SetNotificationSortUseCase>(),
            GetNotificationContentUseCase(c.get<NotificationRepository>()),
            NotificationRecipientsUseCases::over(c.get<RecipientRepository>()),
            MemberPickerUseCases::fromContainer()};
}

FundNotificationListScreen::FundNotificationListScreen(FundNotificationListUseCases useCases,
                                                       SectionPageRequest request, QWidget* parent)
    : UseCaseListScreen(std::move(useCases), std::move(request), parent) {
    setObjectName(QStringLiteral("fundNotificationListScreen"));
    start();
    runGuarded(this, loadUnreadNotificationStatistics(), QStringLiteral("notification statistics"));
}

bool FundNotificationListScreen::mayRead() const {
    return mayReadNotifications(claim().permissions.notifications);
}

FundListChrome FundNotificationListScreen::chrome() const {
    FundListChrome shape;
    shape.title = ntx::listTitle;
    shape.access = claim().permissions.notifications;
    shape.exportable = false;
    shape.hasStatistics = false;
    shape.columns = notificationTableColumns();
    return shape;
}

QCoro::Task<void> FundNotificationListScreen::loadUnreadNotificationStatistics() {
    const GetNotificationStatisticsUseCase getStatistics = useCases_.getStatistics;
    auto loading = getStatistics(fundId());
    std::optional<NotificationStatistics> statistics;
    try {
        auto guardedLoad = guarded(this, std::move(loading));
        statistics = co_await std::move(guardedLoad);
    } catch (const ApiException&) {
        co_return; // the counter stays as it was
    }
    if (!statistics)
        co_return;
    NotificationEventFacts facts;
    facts.unreadCount = statistics->unreadCount;
    applyNotificationEvent(NotificationEvent::statisticsArrived, request().fund.get(), nullptr, mayRead(),
                           facts);
}

ListRowContent FundNotificationListScreen::rowContent(const NotificationRow& row, bool wide) const {
    return row ? notificationRowContent(*row, wide, mayRead()) : notificationPlaceholderRow(wide);
}

void FundNotificationListScreen::modelCreated(Model* model) {
    // A row that changes its read state (content view, form, recipients) is painted again.
    QObject::connect(
        model, &QAbstractItemModel::rowsInserted, model, [model](const QModelIndex&, int first, int last) {
            for (int i = first; i <= last && i < model->itemCount(); ++i) {
                const NotificationRow row = model->items().at(i);
                if (!row)
                    continue;
                QObject::connect(row.get(), &FundNotification::changed, model,
                                 [model, weak = std::weak_ptr<NotificationListItem>(row)] {
                                     const NotificationRow changed = weak.lock();
                                     const int at = changed ? int(model->items().indexOf(changed)) : -1;
                                     if (at >= 0)
                                         model->replaceAt(at, changed);
                                 });
            }
        });
}

QWidget* FundNotificationListScreen::floatingButton() {
    QPointer<QWidget> self(this);
    auto* add = new AddButton([self] {
        if (auto* screen = static_cast<FundNotificationListScreen*>(self.data()))
            runGuarded(screen, screen->addNotification(), QStringLiteral("add notification"));
    });
    add->setObjectName(QStringLiteral("addNotificationButton"));
    return add;
}

QCoro::Task<std::optional<NotificationFilter>> FundNotificationListScreen::searchDialog() {
    return openNotificationSearch(this, filter_);
}

void FundNotificationListScreen::placeNewNotification(const NotificationRow& row) {
    if (!row)
        return;
    if (model() && notificationMatchesFilter(*row, filter_)) {
        const int at = notificationInsertIndex(rows(), allPagesLoaded(), row->id, sort());
        if (at >= 0)
            insertRow(at, row);
    }
    applyNotificationEvent(NotificationEvent::created, request().fund.get(), row.get(), mayRead());
}

QCoro::Task<void> FundNotificationListScreen::addNotification() {
    NotificationFormRequest form{fundId(), request().userId, request().fund, nullptr, false};
    auto opening = openNotificationForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<NotificationRow> saved = co_await std::move(guardedOpening);
    if (saved)
        placeNewNotification(*saved);
}

QCoro::Task<void> FundNotificationListScreen::showRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const NotificationRow row = rows().at(index);
    auto choosing =
        chooseRowEntry<NotificationMenuEntry>(row->id, row->title, notificationMenuEntries(access()));
    const std::optional<RowMenuChoice<NotificationMenuEntry>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    const int at = chosen->index;
    switch (chosen->entry) {
    case NotificationMenuEntry::recipients: {
        auto opening = openRecipientsAt(at);
        co_await std::move(opening);
        break;
    }
    case NotificationMenuEntry::edit:
    case NotificationMenuEntry::details: {
        auto opening = openFormAt(at);
        co_await std::move(opening);
        break;
    }
    case NotificationMenuEntry::remove: {
        auto deleting = deleteForAllAt(at);
        co_await std::move(deleting);
        break;
    }
    case NotificationMenuEntry::divider:
        break;
    }
}

void FundNotificationListScreen::rowTapped(int index) {
    runGuarded(this, openNotificationAt(index), QStringLiteral("notification content"));
}

QCoro::Task<void> FundNotificationListScreen::openNotificationAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const NotificationRow row = rows().at(index);
    auto opening = openNotificationContent(this, useCases_.getContent, claim(), request().fund, row);
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<bool> deleteAsked = co_await std::move(guardedOpening);
    if (!deleteAsked || !*deleteAsked)
        co_return;
    auto deleting = deleteForMe(row);
    co_await std::move(deleting);
}

QCoro::Task<void> FundNotificationListScreen::deleteForMe(NotificationRow row) {
    const DeleteReceivedNotificationUseCase deleteReceived = useCases_.deleteReceived;
    const FundId fund = fundId();
    ListActionDialogSetup dialog;
    dialog.type = DialogType::warning;
    dialog.title = ntx::deleteTitle;
    dialog.message = ntx::deleteForMe;
    dialog.confirmLabel = kit_texts::remove;
    dialog.action = [deleteReceived, fund, id = row->id] { return deleteReceived(id, fund); };
    auto asking = confirmListAction(this, std::move(dialog));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> confirmed = co_await std::move(guardedAsking);
    if (!confirmed || !*confirmed)
        co_return;
    removeLeftRow(row); // the counter stays: the row was read
}

QCoro::Task<void> FundNotificationListScreen::deleteForAllAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const NotificationRow row = rows().at(index);
    auto removing =
        deleteRowThrough(index, ntx::deleteTitle, ntx::deleteForAll, useCases_.deleteNotification);
    auto guardedRemoving = guarded(this, std::move(removing));
    const std::optional<bool> removed = co_await std::move(guardedRemoving);
    if (removed && *removed)
        applyNotificationEvent(NotificationEvent::deletedForAll, request().fund.get(), row.get(), mayRead());
}

QCoro::Task<void> FundNotificationListScreen::openFormAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const NotificationRow row = rows().at(index);
    NotificationFormRequest form{fundId(), request().userId, request().fund, row,
                                 access() != AccessLevel::readWrite};
    auto opening = openNotificationForm(this, std::move(form));
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<NotificationRow> saved = co_await std::move(guardedOpening);
    if (!saved || !*saved)
        co_return;
    const int at = indexOfRow((*saved)->id);
    if (at < 0)
        co_return;
    if (notificationMatchesFilter(**saved, filter_))
        replaceRow(at, *saved);
    else
        removeRow(at);
}

QCoro::Task<void> FundNotificationListScreen::openRecipientsAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const NotificationRow row = rows().at(index);
    auto opening = openNotificationRecipients(this, useCases_.recipients, useCases_.members, request().userId,
                                              claim(), request().fund, row);
    co_await std::move(opening);
}

} // namespace pelvora
