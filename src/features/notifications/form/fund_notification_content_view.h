#pragma once

#include "api/requests/notification_use_cases.h"
#include "core/session/session_store.h"
#include "features/notifications/notification_reading_dialog.h"
#include "model/funds/fund.h"

#include <memory>

namespace pelvora {

// `loadNotificationContent`: fetches the text (a cached reply comes marked stale, without an error), then the
// fund's counter and the row's read state follow the reply (notification_counter.h: a cached reply, or one
// still unread on the server, never lowers the counter).
QCoro::Task<NotificationContent> loadNotificationContent(GetNotificationContentUseCase getContent,
                                                         FundId fundId, bool mayRead,
                                                         std::shared_ptr<MyFund> fund,
                                                         std::shared_ptr<NotificationListItem> row);

// `FundNotificationContentView`: a row's notification read in a dialog. A recipient without access to the
// section also gets "حذف", enabled while the row's delivery has a read time; it closes the view with true.
class FundNotificationContentView : public NotificationReadingDialog {
    Q_OBJECT
public:
    FundNotificationContentView(GetNotificationContentUseCase getContent, TokenFundClaim claim,
                                std::shared_ptr<MyFund> fund, std::shared_ptr<NotificationListItem> row,
                                QWidget* parent = nullptr);
};

} // namespace pelvora
