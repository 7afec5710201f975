#pragma once

#include "api/members/member_picker_use_cases.h"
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
    RejectRequestDialog(RejectRequestUseCase reject, std::optional<qint64> userId, FundId fundId,
                        FundRequestItem row, QWidget* parent = nullptr);
    MultiLineEdit* descriptionEdit() const { return description_; }
    AsyncTextButton* rejectButton() const { return reject_; }
    QCoro::Task<void> submitRequestRejection();

private:
    RejectRequestUseCase rejectCall_;
    std::optional<qint64> userId_;
    FundId fundId_;
    FundRequestItem row_;
    MultiLineEdit* description_ = nullptr;
    AsyncTextButton* reject_ = nullptr;
};

// `EditResponseDialog`: the responder's change of an answer within 72 hours: the status, and the
// explanation while "رد شده" is chosen; "ویرایش" only when something changed.
class EditResponseDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = FundRequestItem;
    EditResponseDialog(RespondToRequestUseCase respond, FundId fundId, FundRequestItem row,
                       QWidget* parent = nullptr);
    QComboBox* statusBox() const { return status_; }
    MultiLineEdit* descriptionEdit() const { return description_; }
    MultiLineField* descriptionField() const { return descriptionField_; }
    AsyncTextButton* editButton() const { return edit_; }
    QString chosenStatus() const;
    void setChosenStatus(const QString& status);
    QCoro::Task<void> submitResponseEdit();

private:
    void refresh();

    RespondToRequestUseCase respondCall_;
    FundId fundId_;
    FundRequestItem row_;
    QComboBox* status_ = nullptr;
    MultiLineEdit* description_ = nullptr;
    MultiLineField* descriptionField_ = nullptr;
    AsyncTextButton* edit_ = nullptr;
};

// `InviteUserDialog`: a mobile number and a member without a user (among `members`); "دعوت" validates,
// sends the invitation and closes with its new row.
class InviteUserDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = FundRequestItem;
    InviteUserDialog(CreateJoinInvitationUseCase invite, const MemberPickerUseCases& members, FundId fundId,
                     QWidget* parent = nullptr);
    QLineEdit* mobileEdit() const { return mobile_; }
    FormField* mobileField() const { return mobileField_; }
    MemberSelectField* memberField() const { return member_; }
    AsyncTextButton* inviteButton() const { return invite_; }
    void setMembers(const QList<MemberBrief>& members);
    QCoro::Task<void> submitInvitation();

private:
    void refresh();

    CreateJoinInvitationUseCase inviteCall_;
    FundId fundId_;
    std::shared_ptr<QList<MemberBrief>> members_;
    QLineEdit* mobile_ = nullptr;
    FormField* mobileField_ = nullptr;
    MemberSelectField* member_ = nullptr;
    AsyncTextButton* invite_ = nullptr;
};

} // namespace pelvora
