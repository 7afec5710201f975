#pragma once

#include "api/requests/request_repository.h"
#include "api/requests/request_use_cases.h"
#include "model/funds/fund_id.h"
#include "model/requests/fund_request.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/forms/multi_line_field.h"

#include <QList>

#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;

namespace pelvora {

class AsyncTextButton;
class FormField;
class MemberSelectField;

// `RejectRequestDialog`: the optional explanation, then "رد" sends the rejection and closes with the row
// changed in place; a failure is shown by the button and the row stays as it was.
class RejectRequestDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = FundRequestItem;
    RejectRequestDialog(std::shared_ptr<RequestRepository> requests, std::optional<qint64> userId,
                        FundId fundId, FundRequestItem row, QWidget* parent = nullptr);
    MultiLineEdit* descriptionEdit() const { return description_; }
    AsyncTextButton* rejectButton() const { return reject_; }
    QCoro::Task<void> submitRequestRejection();

private:
    struct Parts;
    RejectRequestDialog(std::shared_ptr<Parts> parts, std::shared_ptr<RequestRepository> requests,
                        std::optional<qint64> userId, FundId fundId, FundRequestItem row, QWidget* parent);

    std::shared_ptr<RequestRepository> requests_;
    std::optional<qint64> userId_;
    FundId fundId_;
    FundRequestItem row_;
    MultiLineEdit* description_;
    AsyncTextButton* reject_;
};

// `EditResponseDialog`: the responder's change of an answer within 72 hours: the status, and the
// explanation while "رد شده" is chosen; "ویرایش" only when something changed.
class EditResponseDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = FundRequestItem;
    EditResponseDialog(std::shared_ptr<RequestRepository> requests, FundId fundId, FundRequestItem row,
                       QWidget* parent = nullptr);
    QComboBox* statusBox() const { return status_; }
    MultiLineEdit* descriptionEdit() const { return description_; }
    MultiLineField* descriptionField() const { return descriptionField_; }
    AsyncTextButton* editButton() const { return edit_; }
    QString chosenStatus() const;
    void setChosenStatus(const QString& status);
    QCoro::Task<void> submitResponseEdit();

private:
    struct Parts;
    EditResponseDialog(std::shared_ptr<Parts> parts, std::shared_ptr<RequestRepository> requests,
                       FundId fundId, FundRequestItem row, QWidget* parent);
    void refresh();

    std::shared_ptr<RequestRepository> requests_;
    FundId fundId_;
    FundRequestItem row_;
    QComboBox* status_;
    MultiLineEdit* description_;
    MultiLineField* descriptionField_;
    AsyncTextButton* edit_;
};

// `InviteUserDialog`: a mobile number and a member without a user; "دعوت" validates, sends the invitation
// and closes with its new row.
class InviteUserDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = FundRequestItem;
    InviteUserDialog(CreateJoinInvitationUseCase invite, FundId fundId, QWidget* parent = nullptr);
    QLineEdit* mobileEdit() const { return mobile_; }
    FormField* mobileField() const { return mobileField_; }
    MemberSelectField* memberField() const { return member_; }
    AsyncTextButton* inviteButton() const { return invite_; }
    void setMembers(const QList<MemberBrief>& members);
    QCoro::Task<void> submitInvitation();

private:
    struct Parts;
    InviteUserDialog(std::shared_ptr<Parts> parts, CreateJoinInvitationUseCase invite, FundId fundId,
                     QWidget* parent);
    void refresh();

    CreateJoinInvitationUseCase inviteCall_;
    FundId fundId_;
    std::shared_ptr<QList<MemberBrief>> members_;
    QLineEdit* mobile_;
    FormField* mobileField_;
    MemberSelectField* member_;
    AsyncTextButton* invite_;
};

} // namespace pelvora
