/*
 * Builds the dialogs that reject a request, change an earlier answer and invite a user to a
 * member. Each constructor lays its fields out in one fixed-width column and gives the confirming
 * button a coroutine action; in the edit and invite dialogs refresh() sets or removes that action
 * as the fields change. A submit method reads the fields, awaits its use case through guarded()
 * and returns early when that yields nothing. On success it makes the row the list will show and
 * closes with it as Result. The decisions about texts and rows come from the response_rules
 * functions, so this code only moves values between them and the widgets.
 */
#include "features/requests/respond/response_dialogs.h"

#include "core/l10n/jalali_date.h"
#include "core/l10n/money_input.h"
#include "core/l10n/validators.h"
#include "features/members/picker/member_select_field.h"
#include "features/requests/request_texts.h"
#include "features/requests/respond/response_rules.h"
#include "model/requests/request_words.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/multi_line_field.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/style/app_style.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

namespace rtx = request_texts;

constexpr int contentWidth = 384;
constexpr int descriptionLimit = 254;

// The several-line explanation "توضیحات", at most 254 typed characters.
MultiLineField* explanationField(QWidget* parent) {
    auto* field = new MultiLineField(kit_texts::description, descriptionLimit, parent);
    field->textEdit()->setObjectName(QStringLiteral("response"));
    return field;
}

// Closes the route without a result, so whoever awaits the dialog gets none. The button is also
// the context of its own connection, which therefore ends together with it.
QPushButton* responseCancelButton() {
    auto* cancel = new QPushButton(kit_texts::cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    setButtonKind(cancel, ButtonKind::text);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeCurrentRoute(cancel); });
    return cancel;
}

// `column` is an out parameter: it receives the layout, which belongs to the returned widget.
// Spacing is 0, so a gap between fields exists only where a constructor calls addSpacing().
QWidget* contentBox(QVBoxLayout*& column) {
    auto* content = new QWidget;
    content->setFixedWidth(contentWidth);
    column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(0);
    return content;
}

} // namespace

// ---- rejection

RejectRequestDialog::RejectRequestDialog(RejectRequestUseCase reject, std::optional<qint64> userId,
                                         FundId fundId, FundRequestItem row, QWidget* parent)
    : AppDialog(DialogType::danger, rtx::rejectTitle, parent), rejectCall_(std::move(reject)),
      userId_(userId), fundId_(fundId), row_(std::move(row)) {
    QVBoxLayout* column = nullptr;
    QWidget* content = contentBox(column);
    MultiLineField* descriptionField = explanationField(content);
    description_ = descriptionField->textEdit();
    reject_ = new AsyncTextButton(rtx::reject);
    column->addWidget(descriptionField);
    reject_->setObjectName(QStringLiteral("rejectButton"));
    setContent(content);
    setActions(reject_, responseCancelButton());
    setWidthRange(304, 560);
    setObjectName(QStringLiteral("rejectRequestDialog"));
    // The action can outlive the dialog. The QPointer turns null when the dialog is destroyed, and
    // the action then returns an empty task instead of calling a method on a deleted object.
    QPointer<RejectRequestDialog> self(this);
    // A plain function that returns a task, not a coroutine itself: a coroutine lambda reads its
    // captures through the lambda object, which would have to live until the task ends.
    reject_->setAction([self]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->submitRequestRejection();
    });
}

QCoro::Task<void> RejectRequestDialog::submitRequestRejection() {
    // Read once before the await, so the text that is sent and the text put in the row are the
    // same even if the field is edited meanwhile.
    const std::optional<QString> response = responseTextOf(description_->toPlainText());
    auto rejecting = rejectCall_(fundId_, row_.id, response, row_.type);
    auto guardedReject = guarded(this, std::move(rejecting));
    // An empty result ends the task before any member is used again, and row_ keeps its old
    // content.
    if (!co_await std::move(guardedReject))
        co_return;
    // The reply only decides success. The new row is a copy of row_ changed with the values just
    // sent and the current time.
    FundRequestItem changed = row_;
    applyRejection(changed, response, userId_, jalaliNow());
    closeWithResult(this, Result(std::move(changed)));
}

// ---- response edit

EditResponseDialog::EditResponseDialog(RespondToRequestUseCase respond, FundId fundId, FundRequestItem row,
                                       QWidget* parent)
    : AppDialog(DialogType::none, QStringLiteral("ویرایش پاسخ"), parent), respondCall_(std::move(respond)),
      fundId_(fundId), row_(std::move(row)) {
    QVBoxLayout* column = nullptr;
    QWidget* content = contentBox(column);
    status_ = new QComboBox(content);
    descriptionField_ = explanationField(content);
    description_ = descriptionField_->textEdit();
    edit_ = new AsyncTextButton(kit_texts::edit);
    status_->setObjectName(QStringLiteral("status"));
    // The order matters: setChosenStatus() relies on index 0 being approved and index 1 rejected.
    status_->addItems({requeststatus::approved, requeststatus::rejected});
    column->addWidget(new FormField(rtx::status, status_, content));
    column->addSpacing(12);
    column->addWidget(descriptionField_);
    edit_->setObjectName(QStringLiteral("editButton"));
    setContent(content);
    setActions(edit_, responseCancelButton());
    setWidthRange(304, 560);
    setObjectName(QStringLiteral("editResponseDialog"));
    // Filled before the signals are connected, so the prefill does not run refresh(). The explicit
    // call at the end sets the first state: a row already approved opens with the explanation
    // hidden and no action on the button.
    setChosenStatus(row_.status);
    setServerText(description_, row_.response.value_or(QString()));
    connect(status_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(description_, &MultiLineEdit::textChanged, this, [this] { refresh(); });
    refresh();
}

QString EditResponseDialog::chosenStatus() const {
    return status_->currentText();
}

void EditResponseDialog::setChosenStatus(const QString& status) {
    // Every word other than the rejected one selects approved, so a row with some third status
    // opens as approved and already counts as changed.
    const int at = sameServerWord(status, requeststatus::rejected) ? 1 : 0;
    status_->setCurrentIndex(at);
}

void EditResponseDialog::refresh() {
    const QString chosen = chosenStatus();
    // Hiding does not clear the text: switching to approved and back to rejected shows the same
    // explanation again.
    descriptionField_->setVisible(sameServerWord(chosen, requeststatus::rejected));
    if (responseEditEnabled(row_, chosen, description_->toPlainText())) {
        QPointer<EditResponseDialog> self(this);
        edit_->setAction([self]() -> QCoro::Task<void> {
            if (!self)
                return []() -> QCoro::Task<void> { co_return; }();
            return self->submitResponseEdit();
        });
    } else if (!edit_->isBusy()) {
        // Skipped while the button is busy, so typing during a running submit does not take its
        // action away.
        edit_->setAction({});
    }
}

QCoro::Task<void> EditResponseDialog::submitResponseEdit() {
    const QString status = chosenStatus();
    // isVisibleTo(this) asks whether the field is hidden inside the dialog, whatever the state of
    // the dialog's own window. A field hidden by refresh() is not validated, so its leftover text
    // cannot block an approval.
    if (descriptionField_->isVisibleTo(this) && !descriptionField_->validate())
        co_return;
    // Going from rejected to approved sends no response here, although the hidden field may still
    // hold the old text.
    const std::optional<QString> response = editedResponseOf(status, description_->toPlainText());
    auto answering = respondCall_(fundId_, row_.id, response, status, row_.type);
    auto guardedAnswer = guarded(this, std::move(answering));
    if (!co_await std::move(guardedAnswer))
        co_return;
    FundRequestItem changed = row_;
    applyResponseEdit(changed, status, response, jalaliNow());
    closeWithResult(this, Result(std::move(changed)));
}

// ---- invitation

InviteUserDialog::InviteUserDialog(CreateJoinInvitationUseCase invite, const MemberPickerUseCases& members,
                                   FundId fundId, QWidget* parent)
    : AppDialog(DialogType::none, rtx::invite, parent), inviteCall_(std::move(invite)), fundId_(fundId),
      members_(std::make_shared<QList<MemberBrief>>()) {
    QVBoxLayout* column = nullptr;
    QWidget* content = contentBox(column);
    mobile_ = new QLineEdit(content);
    mobileField_ = new FormField(QStringLiteral("کاربر"), mobile_, content);
    invite_ = new AsyncTextButton(QStringLiteral("دعوت"));
    mobile_->setObjectName(QStringLiteral("mobile"));
    mobile_->setPlaceholderText(rtx::mobile);
    mobile_->setLayoutDirection(Qt::LeftToRight);
    mobile_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    setTypedLengthLimit(mobile_, 11);
    // Digits only; a number pasted in its international form ("+98 912…", "0098…") becomes the local one.
    attachInputFormatter(mobile_,
                         std::make_shared<TypedNumberFormatter>(11, TypedNumberFormatter::Kind::mobile));
    // Runs when submitInvitation() calls validate(). Until then refresh() asks only that the text
    // is not empty.
    mobileField_->setValidator([edit = mobile_]() { return validateMobile(edit->text()); });
    column->addWidget(mobileField_);
    column->addSpacing(8);
    invite_->setObjectName(QStringLiteral("inviteButton"));
    setContent(content);
    setActions(invite_, responseCancelButton());
    setWidthRange(304, 560);
    setObjectName(QStringLiteral("inviteUserDialog"));
    QPointer<InviteUserDialog> self(this);
    MemberSelectFieldOptions member;
    member.label = QStringLiteral("عضو");
    member.help = QStringLiteral("کاربر پس از تایید دعوت، به این عضو متصل خواهد شد.");
    member.fundId = fundId_.value();
    member.members = members;
    // Only members without a user are offered, because the invited user is linked to the chosen
    // one on acceptance.
    member.filter.hasUser = false;
    // The field and the dialog share this one list: refresh() and submitInvitation() read the
    // choice from it, with no copying in between.
    member.selection = members_;
    member.single = true;
    member.onChanged = [self] {
        if (self)
            self->refresh();
    };
    member_ = new MemberSelectField(std::move(member), content);
    member_->setObjectName(QStringLiteral("member"));
    column->addWidget(member_);
    connect(mobile_, &QLineEdit::textChanged, this, [this] { refresh(); });
    refresh();
}

void InviteUserDialog::setMembers(const QList<MemberBrief>& members) {
    // This makes a new list instead of changing the shared one, so the field must be handed the
    // new pointer too. Otherwise the field and the dialog would hold different selections.
    members_ = std::make_shared<QList<MemberBrief>>(members);
    member_->setSelection(members_);
    refresh();
}

// Runs after each change of the mobile or the member, and sets or removes the action by
// invitationEnabled(). As in the edit dialog, a busy button keeps the action it has.
void InviteUserDialog::refresh() {
    if (invitationEnabled(mobile_->text(), !members_->isEmpty())) {
        QPointer<InviteUserDialog> self(this);
        invite_->setAction([self]() -> QCoro::Task<void> {
            if (!self)
                return []() -> QCoro::Task<void> { co_return; }();
            return self->submitInvitation();
        });
    } else if (!invite_->isBusy()) {
        invite_->setAction({});
    }
}

QCoro::Task<void> InviteUserDialog::submitInvitation() {
    // Both validations run before either result is tested; joined in one condition, a wrong mobile
    // would keep the member field from being checked.
    const bool mobileValid = mobileField_->validate();
    const bool memberValid = member_->formField()->validate();
    // The isEmpty() test also protects first() below, which must not be called on an empty list.
    if (!mobileValid || !memberValid || members_->isEmpty())
        co_return;
    const qint64 mobile = fieldMobileNumber(mobile_->text());
    // A local copy lives in the coroutine's frame, so the use case stays valid across the await
    // independently of the member.
    const CreateJoinInvitationUseCase invite = inviteCall_;
    auto inviting = invite(fundId_, members_->first().id, mobile);
    auto guardedInvite = guarded(this, std::move(inviting));
    const std::optional<FundRequest> reply = co_await std::move(guardedInvite);
    if (!reply)
        co_return;
    // Here the reply itself is needed, since no earlier row exists to copy. The mobile comes from
    // the value read before the await.
    closeWithResult(this, Result(invitationRow(*reply, mobile)));
}

} // namespace pelvora
