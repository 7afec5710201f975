#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/requests/notification_use_cases.h"
#include "core/net/api_exception.h"
#include "core/session/session_store.h"
#include "model/funds/fund.h"
#include "model/requests/fund_notification.h"
#include "model/requests/recipient_row.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QList>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace pelvora {

// `RecipientsDialog`: who receives a row's notification and whether each has read it; searched by name or
// mobile. With readWrite, "افزودن" adds members through the member picker and each live entry can be taken
// away ("  حذف  "), after which it shows "حذف‌شده" in place. The row's read state and the fund's
// counter follow when the signed-in user is added or removed (notification_counter.h).
class RecipientsDialog : public AppDialog {
    Q_OBJECT
public:
    RecipientsDialog(NotificationRecipientsUseCases useCases, MemberPickerUseCases members, qint64 userId,
                     TokenFundClaim claim, std::shared_ptr<MyFund> fund,
                     std::shared_ptr<NotificationListItem> row, QWidget* parent = nullptr);

    bool mayWrite() const;
    bool isLoaded() const { return all_.has_value(); }
    const QList<RecipientRow>& shown() const { return shown_; }
    QLineEdit* searchField() const { return search_; }
    QPushButton* addButton() const { return add_; } // null without readWrite
    QPushButton* closeButton() const { return close_; }
    // The view the recipients area shows now.
    QWidget* areaView() const;
    // The details and remove buttons of the shown entry at index (remove is null without readWrite).
    QPushButton* detailsButtonAt(int index) const;
    QPushButton* removeButtonAt(int index) const;

    QCoro::Task<void> loadRecipients(bool reset = false);
    void filterRecipients(const std::optional<QString>& text = std::nullopt);
    QCoro::Task<void> addRecipients();
    QCoro::Task<void> removeRecipient(RecipientRow entry);
    QCoro::Task<void> openDetails(RecipientRow entry);

private:
    void render();
    QWidget* entryRow(const RecipientRow& entry);

    NotificationRecipientsUseCases useCases_;
    MemberPickerUseCases members_;
    qint64 userId_;
    TokenFundClaim claim_;
    std::shared_ptr<MyFund> fund_;
    std::shared_ptr<NotificationListItem> row_;
    std::optional<QList<RecipientRow>> all_;
    QList<RecipientRow> shown_;
    std::shared_ptr<const ApiException> error_;
    QLineEdit* search_ = nullptr;
    QStackedLayout* area_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* errorHolder_ = nullptr;
    QWidget* listHolder_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* close_ = nullptr;
    QList<QPushButton*> detailsButtons_;
    QList<QPushButton*> removeButtons_;
};

// `RecipientDetailsView`: one delivery's creation, read and delete times with who created and deleted it.
class RecipientDetailsView : public AppDialog {
    Q_OBJECT
public:
    RecipientDetailsView(GetNotificationRecipientUseCase fetchOne, qint64 userId, FundId fundId,
                         std::shared_ptr<NotificationListItem> row, RecipientRow entry,
                         QWidget* parent = nullptr);
};

} // namespace pelvora
