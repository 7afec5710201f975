#pragma once

#include "api/requests/notification_use_cases.h"
#include "api/requests/push_streams.h"
#include "features/notifications/inbox/inbox_rules.h"
#include "features/notifications/notification_reading_dialog.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace pelvora {

struct InboxUseCases {
    FetchInboxPageUseCase fetchPage;
    DeleteReceivedNotificationUseCase deleteReceived;
    GetInboxNotificationUseCase getItem;          // the item view
    std::shared_ptr<PushNotificationStream> push; // absent where the platform has no push instance
    static InboxUseCases fromContainer();
};

// `loadInboxItem`: the delivery fetched (the repository lowers the stored unread count for an unread item on
// a fresh reply), then the item takes the reply's read time when it had none.
QCoro::Task<RecipientNotification> loadInboxItem(GetInboxNotificationUseCase getItem, InboxRow item);

// `InboxItemView`: an inbox item read in a dialog; "حذف" (enabled once the item has a read time) closes it
// with true.
class InboxItemView : public NotificationReadingDialog {
    Q_OBJECT
public:
    InboxItemView(GetInboxNotificationUseCase getItem, InboxRow item, QWidget* parent = nullptr);
};

// `InboxScreen`: every notification the signed-in user received, newest first, as cards 720 wide at most;
// a tap reads one, "حذف" in the view deletes it; pushed notifications are placed at once. Lives as long as
// the user home, which renews it for a full reload.
class InboxScreen : public QWidget {
    Q_OBJECT
public:
    using Model = PagedListModel<InboxRow, InboxCursor>;
    InboxScreen(InboxUseCases useCases, std::function<void(bool)> onLoaded, QWidget* parent = nullptr);

    PagedList* list() const { return list_; }
    Model* model() const { return model_; }
    const QList<InboxRow>& items() const;
    int listKey() const { return listKey_; }

    void insertPushedInboxItem(InboxRow item);
    QCoro::Task<void> openInboxItem(InboxRow item);
    QCoro::Task<void> deleteInboxItem(InboxRow item);
    // Replaces the list (a new key), loading from the first page.
    void reloadList();

private:
    QCoro::Task<InboxPage> loadInboxPage(InboxCursor cursor);
    void buildList();
    void watchRows();

    InboxUseCases useCases_;
    std::function<void(bool)> onLoaded_;
    QVBoxLayout* column_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QPointer<PagedList> list_;
    QPointer<Model> model_;
    int listKey_ = 0;
};

} // namespace pelvora
