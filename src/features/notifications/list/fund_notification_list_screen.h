#pragma once

#include "api/lists/list_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/requests/notification_use_cases.h"
#include "features/lists/use_case_list_screen.h"
#include "features/notifications/list/notification_list_rows.h"

namespace pelvora {

struct FundNotificationListUseCases {
    FetchNotificationPageUseCase fetchPage;
    GetNotificationStatisticsUseCase getStatistics;
    DeleteNotificationUseCase deleteNotification;
    DeleteReceivedNotificationUseCase deleteReceived;
    GetNotificationSortUseCase getSort;
    SetNotificationSortUseCase setSort;
    GetNotificationContentUseCase getContent;  // the content view
    NotificationRecipientsUseCases recipients; // the recipients dialog
    MemberPickerUseCases members{};            // its picker of new recipients
    static FundNotificationListUseCases fromContainer();
};

struct NotificationListScreenTraits : NotificationListTraits {
    using UseCases = FundNotificationListUseCases;
    using Filter = NotificationFilter;
    using List = FundNotificationList;
};

// The fund's notifications as the signed-in user may see them: newest or oldest by id, the date-range
// search, the row tap opening the content for everyone, the row menu (recipients, edit or details, delete
// for all) with read or readWrite, the add button with readWrite. Instead of statistics it keeps the fund's
// unread counter (notification_counter.h); the drawer badge reads the fund.
class FundNotificationListScreen : public UseCaseListScreen<NotificationListScreenTraits> {
public:
    FundNotificationListScreen(FundNotificationListUseCases useCases, SectionPageRequest request,
                               QWidget* parent = nullptr);

    bool mayRead() const;
    bool isFilterEmpty() const override { return !filter_.createdAt; }

    // `loadUnreadNotificationStatistics`: the server's count into the fund; a failure leaves it.
    QCoro::Task<void> loadUnreadNotificationStatistics();
    // A row the form created: inserted where notificationInsertIndex says when it matches the filter; the
    // counter follows in every case.
    void placeNewNotification(const NotificationRow& row);

    QCoro::Task<void> addNotification();
    QCoro::Task<void> openNotificationAt(int index);
    QCoro::Task<void> openFormAt(int index);
    QCoro::Task<void> openRecipientsAt(int index);
    QCoro::Task<void> deleteForAllAt(int index);
    QCoro::Task<void> deleteForMe(NotificationRow row);

protected:
    FundListChrome chrome() const override;
    QCoro::Task<std::optional<NotificationFilter>> searchDialog() override;
    ListRowContent rowContent(const NotificationRow& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return notificationPlaceholderRow(wide); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;
    void rowTapped(int index) override;
    void modelCreated(Model* model) override;
};

} // namespace pelvora
