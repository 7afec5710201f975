#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/requests/notification_use_cases.h"
#include "features/notifications/form/notification_form_body.h"
#include "features/notifications/notification_routes.h"
#include "model/members/member_brief.h"
#include "ui_kit/forms/record_form_page.h"

#include <QList>

#include <memory>

namespace pelvora {

class MemberSelectField;

struct NotificationFormDeps {
    GetNotificationUseCase getNotification;
    CreateNotificationUseCase create;
    UpdateNotificationUseCase update;
    MemberPickerUseCases members{}; // the recipients of a new notification
    static NotificationFormDeps over(const std::shared_ptr<NotificationRepository>& notifications,
                                     MemberPickerUseCases members);
    static NotificationFormDeps fromContainer();
};

// `NotificationFormScreen`: a new notification to chosen members or to all (the picker's "همه"), or a row's
// title, text and importance edited, or shown read-only. Loading a row's details marks the user's unread
// delivery read (the fund's counter follows, once). Closes with the new row or the edited row itself.
class NotificationFormScreen
    : public RecordFormPage<NotificationFormDeps, NotificationFormRequest, NotificationDetails,
                            std::shared_ptr<NotificationListItem>> {
    Q_OBJECT
public:
    NotificationFormScreen(NotificationFormDeps deps, NotificationFormRequest request,
                           QWidget* parent = nullptr);

    MemberSelectField* recipientField() const { return recipients_; } // null for a row
    QLineEdit* titleEdit() const { return title_; }
    MultiLineEdit* textEdit() const { return text_; }
    CheckboxRow* importantBox() const { return important_; }
    bool isImportant() const { return importantValue_; }
    bool allChosen() const { return allChosen_; }
    const QList<MemberBrief>& chosen() const { return *chosen_; }

    void setImportant(bool important);

protected:
    // The row's details (marking the user's delivery read).
    QCoro::Task<NotificationDetails> fetchRecord() override;
    // `loadNotificationDetails`' fill: the texts and the importance (fresh or cached details).
    void fillRecord(const NotificationDetails& details) override;
    QCoro::Task<void> save() override;

private:
    NotificationFormInput input() const;

    std::shared_ptr<QList<MemberBrief>> chosen_ = std::make_shared<QList<MemberBrief>>();
    bool allChosen_ = false;
    bool importantValue_ = false;
    MemberSelectField* recipients_ = nullptr;
    QLineEdit* title_ = nullptr;
    MultiLineEdit* text_ = nullptr;
    CheckboxRow* important_ = nullptr;
};

// The details of the row's notification; on a fresh reply the user's unread delivery is marked read and the
// fund's counter lowered (notification_counter.h). A cached reply (in the ApiException) touches neither.
QCoro::Task<NotificationDetails> fetchNotificationDetails(GetNotificationUseCase getNotification,
                                                          FundId fundId, std::shared_ptr<MyFund> fund,
                                                          std::shared_ptr<NotificationListItem> row,
                                                          bool mayRead);

} // namespace pelvora
