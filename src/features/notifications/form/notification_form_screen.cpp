/*
 * Shows one notification in a form that creates it, edits it or displays it read-only. A new form
 * gains a recipient field and is finished at once, while a form for a row fetches the details
 * first and fills its inputs from them. Saving builds a record from the inputs, sends it and
 * closes with the new row or the edited one. The row is shared with the caller, so its changes are
 * announced through notifyChanged. Callbacks reach the form through a QPointer, since it may be
 * gone when they run.
 */
#include "features/notifications/form/notification_form_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/money_input.h"
#include "features/members/picker/member_select_field.h"
#include "features/notifications/notification_counter.h"
#include "features/notifications/notification_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace pelvora {

namespace {

namespace ntx = notification_texts;

constexpr int titleMaxLength = 55;
constexpr int textMaxLength = 510;

FormPage::Options notificationFormOptions(const NotificationFormRequest& request) {
    const FormMode mode = formModeOf(request.row != nullptr, request.readOnly);
    const QString title = mode == FormMode::create ? ntx::newTitle
                          : mode == FormMode::edit ? ntx::editTitle
                                                   : ntx::viewTitle;
    return {mode, title, mode == FormMode::create ? kit_texts::record : kit_texts::edit, std::nullopt};
}

// Without a date there is no stamp at all; a date without a user still gives one, under the
// unknown-user name.
std::optional<FormAuditStamp> stampOf(const std::optional<JalaliDate>& when,
                                      const std::optional<UserName>& who) {
    if (!when)
        return std::nullopt;
    return FormAuditStamp{*when, who.value_or(UserName{ntx::unknownUser, QString()})};
}

} // namespace

NotificationFormDeps NotificationFormDeps::over(const std::shared_ptr<NotificationRepository>& notifications,
                                                MemberPickerUseCases members) {
    return {GetNotificationUseCase(notifications), CreateNotificationUseCase(notifications),
            UpdateNotificationUseCase(notifications), std::move(members)};
}

NotificationFormDeps NotificationFormDeps::fromContainer() {
    return over(DiContainer::instance().get<NotificationRepository>(), MemberPickerUseCases::fromContainer());
}

QCoro::Task<NotificationDetails> fetchNotificationDetails(GetNotificationUseCase getNotification,
                                                          FundId fundId, std::shared_ptr<MyFund> fund,
                                                          std::shared_ptr<NotificationListItem> row,
                                                          bool mayRead) {
    auto fetching = getNotification(fundId, row->id);
    // A failed or cached reply throws here, so the event below is applied for a fresh reply only.
    NotificationDetails details = co_await std::move(fetching);
    // The fund and the row are shared records, not widgets: they follow even when the form has closed.
    applyNotificationEvent(NotificationEvent::detailsLoaded, fund.get(), row.get(), mayRead);
    co_return details;
}

// The base class is initialised before the members, so the options are read from the request while
// it is still whole; only then is it moved into request_. The body must use request_, not the
// parameter.
NotificationFormScreen::NotificationFormScreen(NotificationFormDeps deps, NotificationFormRequest request,
                                               QWidget* parent)
    : FormPage(notificationFormOptions(request), parent), deps_(std::move(deps)),
      request_(std::move(request)) {
    setObjectName(QStringLiteral("notificationFormScreen"));
    const bool editable = !isReadOnly();
    QWidget* cells = formBody();

    if (isNew()) {
        MemberSelectFieldOptions options;
        options.label = ntx::recipientField;
        options.fundId = request_.fundId.value();
        options.members = deps_.members;
        options.filter.withdrawn = false;
        options.filter.hasUser = true;
        // The signed-in user is left out of the picker; the exclusion row carries nothing but the
        // user id.
        RecipientRow self;
        self.recipientID = request_.userId;
        options.filter.excludedRecipients = QList<RecipientRow>{self};
        // The field and the form share this one list, so save() reads the current choice from
        // chosen_ without copying it back.
        options.selection = chosen_;
        options.single = false;
        options.offerAll = true;
        QPointer<NotificationFormScreen> form(this);
        options.onAllChosen = [form](bool all) {
            if (form)
                form->allChosen_ = all;
        };
        // Emptying the selection also drops the "all" flag. If it stayed set, members picked later
        // could be ignored, because recipientChoiceOf returns before reading the list when the
        // flag is true.
        options.onChanged = [form] {
            if (form && form->chosen_->isEmpty())
                form->allChosen_ = false;
        };
        recipients_ = new MemberSelectField(std::move(options), cells);
        recipients_->setObjectName(QStringLiteral("member"));
        validator().add(recipients_->formField());
        grid()->addWidget(recipients_);
    }

    title_ = makeLineEdit(QStringLiteral("title"), titleMaxLength, editable);
    attachInputFormatter(title_, std::make_shared<LatinDigitsInputFormatter>());
    auto* titleCell = new QWidget(cells);
    auto* titleRow = new QHBoxLayout(titleCell);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(4);
    titleRow->addWidget(title_, 1);
    QPointer<NotificationFormScreen> form(this);
    // Stays an empty function in a read-only form, so the checkbox there has no handler that could
    // change the importance.
    std::function<void(bool)> toggle;
    if (editable)
        toggle = [form](bool on) {
            if (form)
                form->setImportant(on);
        };
    important_ = new CheckboxRow(ntx::important, false, toggle, titleCell);
    important_->setObjectName(QStringLiteral("important"));
    important_->setFixedWidth(72);
    titleRow->addWidget(important_);
    FormField* titleField = addField(ntx::titleHeading, titleCell, true, editable);
    // Tests the trimmed title because notificationOfForm trims too: a title of spaces alone would
    // otherwise be sent as an empty one.
    titleField->setValidator([form]() -> std::optional<QString> {
        if (form && form->title_->text().trimmed().isEmpty())
            return ntx::titleRequired;
        return std::nullopt;
    });
    grid()->addWidget(titleField);
    grid()->addSpacer();

    MultiLineField* textField =
        addMultiLineField(ntx::textHeading, QStringLiteral("content"), textMaxLength, true, editable);
    text_ = textField->textEdit();
    text_->setMinimumLines(4);
    connect(title_, &QLineEdit::returnPressed, text_, [this] { text_->setFocus(); });
    textField->setValidator([form]() -> std::optional<QString> {
        return form ? validateNotificationText(form->text_->toPlainText()) : std::nullopt;
    });
    grid()->addWidget(textField, 2);

    // A new notification has nothing to fetch, so the form is completed here and the loading below
    // is for rows only.
    if (isNew()) {
        finishForm();
        return;
    }
    // Copied into locals so that the fetch lambda holds everything it needs and never goes through
    // the form, which may close during the request.
    const GetNotificationUseCase getNotification = deps_.getNotification;
    const FundId fund = request_.fundId;
    const std::shared_ptr<MyFund> myFund = request_.fund;
    const std::shared_ptr<NotificationListItem> row = request_.row;
    // The form is opened from the list's menu, which only users who may read the section get.
    finishLoadingForm<NotificationDetails>(
        [getNotification, fund, myFund, row] {
            return fetchNotificationDetails(getNotification, fund, myFund, row, true);
        },
        [form](const NotificationDetails& details) {
            if (form)
                form->fillNotificationForm(details);
        });
}

// Sets the stored flag and the checkbox together. input() reads the flag and not the widget, so
// changing only the checkbox would not be saved.
void NotificationFormScreen::setImportant(bool important) {
    importantValue_ = important;
    important_->setValue(important);
}

void NotificationFormScreen::fillNotificationForm(const NotificationDetails& details) {
    const NotificationFormInput in = notificationFormInputOf(details);
    setServerText(title_, in.title);
    setServerText(text_, in.content);
    setImportant(in.important);
    std::optional<FormAuditStamp> created;
    std::optional<FormAuditStamp> edited;
    // A missing or zero creator id suppresses both stamps, the edit stamp included, even when the
    // details hold an update time.
    if (details.createdBy && *details.createdBy != 0) {
        created = stampOf(details.createdAt, details.creator);
        if (details.updatedBy)
            edited = stampOf(details.updatedAt, details.updater);
    }
    setAuditStamps(created, edited);
}

NotificationFormInput NotificationFormScreen::input() const {
    return {title_->text(), text_->toPlainText(), importantValue_};
}

// Everything needed from the form is copied or computed before the first co_await. After it, the
// form is used only when the guarded call returned true.
QCoro::Task<void> NotificationFormScreen::save() {
    const NotificationFormDeps deps = deps_;
    const FundId fund = request_.fundId;
    if (isNew()) {
        const NotificationRecipientChoice choice = recipientChoiceOf(*chosen_, allChosen_, request_.userId);
        // The id is 0 until the notification exists. The object is shared with the create call and
        // read again after the reply, so what the call writes into it reaches the new row.
        auto created = std::make_shared<FundNotification>(notificationOfForm(input(), 0));
        auto creating = deps.create(fund, created, choice.recipientIds);
        auto guardedCreating = guarded(this, std::move(creating));
        const bool shown = co_await std::move(guardedCreating);
        if (!shown)
            co_return;
        closeWithResult(this, Result(newNotificationRow(*created, choice.userAmong, jalaliNow())));
        co_return;
    }
    const std::shared_ptr<NotificationListItem> row = request_.row;
    const FundNotificationData edited = notificationOfForm(input(), row->id);
    // An unchanged edit sends no request and closes without a result, so the caller gets no edited
    // row.
    if (!notificationEditChanges(*row, edited)) {
        closeCurrentRoute(this);
        co_return;
    }
    auto updating = deps.update(fund, edited);
    auto guardedUpdating = guarded(this, std::move(updating));
    const bool shown = co_await std::move(guardedUpdating);
    if (!shown)
        co_return;
    // The shared row is written only after the update succeeded, so a failed save leaves the list
    // showing the old texts. notifyChanged comes last so that listeners see all three fields
    // updated.
    row->title = edited.title;
    row->content = edited.content;
    row->priority = edited.priority;
    row->notifyChanged();
    closeWithResult(this, Result(row));
}

} // namespace pelvora
