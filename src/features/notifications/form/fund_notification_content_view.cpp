/*
 * Prepares a reading dialog for one notification out of a row the caller already has: the title is
 * taken from the row at once, while the text is fetched by the loader. The fetch also applies a
 * contentReceived event to the fund and row records, which are shared with the caller, and `watch`
 * ties the dialog to the row's changed signal.
 */
#include "features/notifications/form/fund_notification_content_view.h"

#include "features/notifications/notification_counter.h"
#include "features/notifications/notification_texts.h"

#include <QLabel>

namespace pelvora {

namespace {

NotificationReadingSetup readingSetup(GetNotificationContentUseCase getContent, const TokenFundClaim& claim,
                                      std::shared_ptr<MyFund> fund,
                                      std::shared_ptr<NotificationListItem> row) {
    const bool mayRead = mayReadNotifications(claim.permissions.notifications);
    const FundId fundId(claim.fundId);
    NotificationReadingSetup setup;
    setup.title = row->title;
    // The closures hold copies and shared pointers, with fundId and mayRead taken out of the claim
    // beforehand, because they can run after the claim reference has ended.
    setup.makeLoader = [getContent, fundId, mayRead, fund, row](QWidget* loadingView) -> FutureLoaderBase* {
        auto load = [getContent, fundId, mayRead, fund, row] {
            return loadNotificationContent(getContent, fundId, mayRead, fund, row);
        };
        auto build = [](const NotificationContent& content) -> QWidget* {
            return makeNotificationTextLabel(content.content);
        };
        return new FutureLoader<NotificationContent>(load, build, nullptr, loadingView);
    };
    // Deleting is offered exactly when mayReadNotifications answers false, and is enabled only
    // once the row has a recipient with a `readAt`.
    setup.offersDelete = !mayRead;
    std::weak_ptr<NotificationListItem> weak = row;
    setup.deleteEnabled = [weak] {
        const auto shown = weak.lock();
        return shown && shown->recipient && shown->recipient->readAt.has_value();
    };
    // The receiver is the connection's context object, so Qt drops the connection when the
    // receiver is destroyed.
    setup.watch = [row](QObject* receiver, std::function<void()> onChange) {
        QObject::connect(row.get(), &FundNotification::changed, receiver, std::move(onChange));
    };
    return setup;
}

} // namespace

// The parameters are taken by value because the coroutine keeps them in its frame across co_await,
// where references could dangle. A fetch that throws leaves before the event is applied, so this
// function then changes neither record.
QCoro::Task<NotificationContent> loadNotificationContent(GetNotificationContentUseCase getContent,
                                                         FundId fundId, bool mayRead,
                                                         std::shared_ptr<MyFund> fund,
                                                         std::shared_ptr<NotificationListItem> row) {
    auto fetching = getContent(fundId, row->id);
    NotificationContent content = co_await std::move(fetching);
    NotificationEventFacts facts;
    facts.cached = content.stale;
    facts.replyReceipt = content.recipient;
    // Shared records, not widgets: they follow even when the view has closed.
    applyNotificationEvent(NotificationEvent::contentReceived, fund.get(), row.get(), mayRead, facts);
    co_return content;
}

FundNotificationContentView::FundNotificationContentView(GetNotificationContentUseCase getContent,
                                                         TokenFundClaim claim, std::shared_ptr<MyFund> fund,
                                                         std::shared_ptr<NotificationListItem> row,
                                                         QWidget* parent)
    : NotificationReadingDialog(readingSetup(std::move(getContent), claim, std::move(fund), std::move(row)),
                                parent) {
    setObjectName(QStringLiteral("fundNotificationContentView"));
}

} // namespace pelvora
