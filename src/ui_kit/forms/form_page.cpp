/*
 * Builds the page shared by record forms and runs its loading, saving and leaving. The constructor
 * creates the parts, and finishForm or installLoader, called last, puts the body and the bottom
 * bar into the page. Saving depends on loaded_, saving_ and uploaderStatus_; their setters call
 * updateButton, which gives the save button its action or takes it away. A load ends in a queued
 * snapshot of the field values, and the route's Escape hold compares the fields with it. The save
 * action is a coroutine that checks for the page again after waiting.
 */
#include "ui_kit/forms/form_page.h"

#include "core/l10n/money_input.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/elements/record_views.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/enter_key.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/multi_line_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/route.h"
#include "ui_kit/navigation/screen_title_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace pelvora {

// A missing id wins over readOnly: formModeOf(false, true) is create.
FormMode formModeOf(bool hasId, bool readOnly) {
    if (!hasId)
        return FormMode::create;
    return readOnly ? FormMode::view : FormMode::edit;
}

QString emptyMark(bool readOnly) {
    return readOnly ? form_marks::empty : QString();
}

QString shownValue(const std::optional<QString>& value, bool readOnly) {
    if (value && !value->isEmpty())
        return *value;
    return emptyMark(readOnly);
}

// The whole text has to be the mark: "—" gives an empty text, while "— 5" comes back unchanged.
QString typedValue(const QString& text) {
    return text == form_marks::empty ? QString() : text;
}

// scroll_ and bottomBar_ are created without a parent and stay outside the page until finishForm
// or installLoader adds them. save_ stays null in view mode, so code that uses it has to allow for
// that.
FormPage::FormPage(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    setAutoFillBackground(true);
    watchKeyTargets();
    pageColumn_ = new QVBoxLayout(this);
    pageColumn_->setContentsMargins(0, 0, 0, 0);
    pageColumn_->setSpacing(0);
    pageColumn_->addWidget(makeScreenTitleBar(options_.title, nullptr, this));

    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("formScroll"));
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field, not to the scrolled body
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll_);
    body_->setObjectName(QStringLiteral("formBody"));
    auto* outer = new QVBoxLayout(body_);
    outer->setContentsMargins(12, 16, 12, 16);
    outer->setSpacing(16);
    column_ = new QVBoxLayout;
    column_->setSpacing(12);
    outer->addLayout(column_);
    auto* gridHolder = new QWidget(body_);
    grid_ = new ResponsiveGrid(12, 1176, gridHolder);
    outer->addWidget(gridHolder);
    outer->addStretch(1);
    // The body's height is the grid's height at the viewport's width: its one-column height as the minimum
    // would scroll a form that fits into empty space.
    body_->setSizePolicy(body_->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    scroll_->setWidget(body_);

    if (!isReadOnly()) {
        save_ = new AsyncButton(options_.saveLabel);
        save_->setObjectName(QStringLiteral("saveButton"));
        // The lambda delays the virtual call until the button asks, when a subclass's checkForm
        // applies; a direct call in this constructor would reach the base version.
        save_->setCanRun([this] { return checkForm(); });
    }
    bottomBar_ = new FormBottomBar(save_);
}

FormPage::~FormPage() = default;

// Call it after the fields are placed, as the Tab order is taken from what column_ and grid_ hold
// at this point. The snapshot behind setLoaded is queued, so defaults set later in the same
// constructor still count as initial values.
void FormPage::finishForm() {
    pageColumn_->addWidget(scroll_, 1);
    pageColumn_->addWidget(bottomBar_);
    orderTabsByReading();
    setLoaded(true);
}

// The loader takes the stretching place that the scroll area has in a new form. While loaded_ is
// false, updateButton leaves an edit form's button without an action.
void FormPage::installLoader(FutureLoaderBase* loader) {
    loader_ = loader;
    loader_->setObjectName(QStringLiteral("formLoader"));
    pageColumn_->addWidget(loader_, 1);
    pageColumn_->addWidget(bottomBar_);
    orderTabsByReading();
    updateButton();
}

void FormPage::orderTabsByReading() {
    // The grid's items stand in reading order (it places them so); the widgets of one cell in their own.
    QList<QWidget*> order;
    for (int i = 0; i < column_->count(); ++i)
        order << column_->itemAt(i)->widget();
    for (int i = 0; i < grid_->count(); ++i)
        order << grid_->itemAt(i)->widget();
    order << bottomBar_;
    chainTabOrder(order);
}

QWidget* FormPage::formPlaceholder() const {
    return scroll_;
}

// addWidget gives the one scroll area a new parent, so a reload takes it out of the previous
// holder and the field pointers a form keeps stay valid. show() is called because a layout does
// not show a widget that was hidden explicitly.
QWidget* FormPage::takeFormIntoView() {
    // The form keeps its fields and their values: it moves into the shown view.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->show();
    return holder;
}

// For a new record loaded_ is not looked at; for an existing one a reload blocks saving until its
// fill is done. An uploader that is not idle blocks both.
bool FormPage::canSave() const {
    return (isNew() || loaded_) && uploaderStatus_ == UploaderStatus::idle;
}

QList<QWidget*> FormPage::auditLines() const {
    QList<QWidget*> lines;
    for (const QPointer<QWidget>& line : auditLines_)
        if (line)
            lines.append(line.data());
    return lines;
}

void FormPage::setUploaderStatus(UploaderStatus status) {
    uploaderStatus_ = status;
    updateButton();
}

bool FormPage::validateForm() {
    if (!isMounted(this))
        return false;
    return validator_.validate();
}

bool FormPage::checkForm() {
    return validateForm();
}

// The lists are compared by position: a line edit with 12 followed by a ticked box gives "12",
// "1", and a field added or removed after the snapshot makes the lists differ. Read-only line
// edits count too. A composite editor counts through the widgets of these kinds inside it.
QStringList FormPage::fieldValues() const {
    QStringList values;
    const auto widgets = body_->findChildren<QWidget*>();
    for (const QWidget* widget : widgets) {
        if (const auto* line = qobject_cast<const QLineEdit*>(widget))
            values.append(line->text());
        else if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
            values.append(text->toPlainText());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
                 button && button->isCheckable())
            values.append(button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return values;
}

// Compares contents, not edits: typing a digit and deleting it again counts as no change. Until
// the first snapshot is taken the answer is false.
bool FormPage::holdsTypedChanges() const {
    return !isReadOnly() && loadedValues_ && *loadedValues_ != fieldValues();
}

bool FormPage::backAction() {
    if (saving_ || uploaderStatus_ != UploaderStatus::idle)
        return false;
    return leaveForm();
}

// The zero timer runs close on a later turn of the event loop, after backAction has given its
// answer. With this as the timer's context, the call is dropped if the page is destroyed first.
void FormPage::closeAfterBack(std::function<void()> close) {
    QPointer<FormPage> self(this);
    QTimer::singleShot(0, this, [self, close = std::move(close)] {
        if (isMounted(self))
            close();
    });
}

// The field becomes a child of the body but is in no layout yet; the caller places it, usually in
// the grid.
FormField* FormPage::addField(const QString& label, QWidget* editor, bool required,
                              std::optional<bool> editable) {
    auto* field = new FormField(label, editor, body_);
    addField(field, required, editable);
    return field;
}

// The order of these calls is the order in which validateForm looks for the first invalid field,
// so register fields as they read. A field that is not editable has its editor disabled and shows
// no required mark.
void FormPage::addField(FormField* field, bool required, std::optional<bool> editable) {
    const bool canEdit = editable.value_or(!isReadOnly());
    field->setRequired(required);
    field->setEditable(canEdit);
    validator_.add(field);
}

QLineEdit* FormPage::makeLineEdit(const QString& objectName, int maxLength, bool editable) {
    auto* edit = new QLineEdit(body_);
    edit->setObjectName(objectName);
    setTypedLengthLimit(edit, maxLength);
    edit->setReadOnly(!editable);
    return edit;
}

// The direction is fixed so that the code does not follow a right-to-left page.
QLineEdit* FormPage::makeTrackingCodeEdit(bool editable) {
    QLineEdit* edit = makeLineEdit(QStringLiteral("trackingCode"), 40, editable);
    edit->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(edit, std::make_shared<LatinDigitsInputFormatter>());
    return edit;
}

MultiLineField* FormPage::addMultiLineField(const QString& label, const QString& objectName, int maxLength,
                                            bool required, std::optional<bool> editable) {
    auto* field = new MultiLineField(label, maxLength, body_);
    field->textEdit()->setObjectName(objectName);
    field->textEdit()->setReadOnly(!editable.value_or(!isReadOnly()));
    addField(field, required, editable);
    return field;
}

// The parent is the grid's holder, which lies inside the body, so fieldValues also finds line
// edits in this field.
MoneyField* FormPage::addMoneyField(const QString& objectName, const QString& label, Currency currency,
                                    bool allowZero, const std::optional<QString>& requiredMessage) {
    auto* field = new MoneyField(label, currency, allowZero, grid_->parentWidget());
    field->setObjectName(objectName);
    if (requiredMessage)
        field->setRequiredMessage(*requiredMessage);
    addField(field, requiredMessage.has_value());
    field->lineEdit()->setReadOnly(isReadOnly());
    return field;
}

// The field goes straight into the grid and is not added to validator_ here, so validateForm does
// not ask it unless the form registers it.
JalaliDateField* FormPage::addDateField(const QString& objectName, const QString& label, bool optional) {
    auto* field = new JalaliDateField({label, false, isReadOnly(), optional}, grid_->parentWidget());
    field->setObjectName(objectName);
    grid_->addWidget(field);
    return field;
}

// The spacer has to come before the field to break the row. addMultiLineField registers the field
// without placing it, hence the addWidget.
MultiLineEdit* FormPage::addDescription(int limit) {
    grid_->addSpacer();
    MultiLineField* description =
        addMultiLineField(kit_texts::description, QStringLiteral("description"), limit);
    grid_->addWidget(description, 2);
    return description->textEdit();
}

FormPage::EntryNotes FormPage::addTrackingCodeAndDescription(int descriptionLimit) {
    EntryNotes notes;
    notes.trackingCode = makeTrackingCodeEdit(!isReadOnly());
    grid_->addWidget(addField(kit_texts::trackingCode, notes.trackingCode));
    notes.description = addDescription(descriptionLimit);
    return notes;
}

// The enabled state follows saving_ alone: a widget that must stay disabled for another reason
// would be enabled here, and again after a save.
void FormPage::lockWhileSaving(QWidget* widget) {
    lockedWhileSaving_.append(widget);
    widget->setEnabled(!saving_);
}

// Old lines go first, so a second fill, such as a fresh record after a cached one, does not show
// them twice. A line already destroyed reads as null, and deleting null does nothing.
void FormPage::setAuditStamps(const std::optional<FormAuditStamp>& created,
                              const std::optional<FormAuditStamp>& edited) {
    for (const QPointer<QWidget>& line : auditLines_)
        delete line.data();
    auditLines_.clear();
    if (!created && !edited)
        return;
    QWidget* holder = grid_->parentWidget();
    grid_->addSpacer();
    if (created) {
        auto* line = new AuditStampLine(created->when, created->who, element_texts::created, {}, holder);
        line->setObjectName(QStringLiteral("creationTimestamp"));
        grid_->addWidget(line, 2);
        auditLines_.append(line);
    }
    if (edited) {
        auto* line = new AuditStampLine(edited->when, edited->who, element_texts::edited, {}, holder);
        line->setObjectName(QStringLiteral("modificationTimestamp"));
        grid_->addWidget(line, 2);
        auditLines_.append(line);
    }
}

// The edited line depends on the created one: with createdBy 0 and a complete updater both stamps
// stay empty, and the call below just removes the old lines.
void FormPage::setAuditStamps(const AuditFields& audit) {
    std::optional<FormAuditStamp> created;
    if (audit.createdBy != 0 && audit.creator)
        created = FormAuditStamp{audit.createdAt, *audit.creator};
    std::optional<FormAuditStamp> edited;
    if (created && audit.updatedBy && audit.updatedAt && audit.updater)
        edited = FormAuditStamp{*audit.updatedAt, *audit.updater};
    setAuditStamps(created, edited);
}

// Several calls with true before the event loop runs give one formLoaded, because
// loadedSignalQueued_ stays set until the queued call arrives.
void FormPage::setLoaded(bool loaded) {
    loaded_ = loaded;
    updateButton();
    if (!loaded || loadedSignalQueued_)
        return;
    // Queued: the fill runs before the loader shows the form, and a new record's form is still being built.
    loadedSignalQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            loadedSignalQueued_ = false;
            // A reload may have cleared the flag in the meantime. Then nothing is sent, and the
            // next setLoaded(true) queues a new call.
            if (!loaded_)
                return;
            // Taken before the signal, so values that a formLoaded listener changes count as
            // changes in holdsTypedChanges.
            loadedValues_ = fieldValues();
            emit formLoaded();
        },
        Qt::QueuedConnection);
}

// loaded_ alone is not enough: between setLoaded(true) and the queued call the record may not be
// on screen yet, so run waits. The connection is single-shot, so a later reload does not run it
// again.
void FormPage::whenLoaded(std::function<void()> run) {
    if (loaded_ && !loadedSignalQueued_) {
        run();
        return;
    }
    connect(this, &FormPage::formLoaded, this, std::move(run), Qt::SingleShotConnection);
}

void FormPage::setSaving(bool saving) {
    saving_ = saving;
    for (const QPointer<QWidget>& widget : lockedWhileSaving_)
        if (widget)
            widget->setEnabled(!saving);
    updateButton();
}

void FormPage::updateButton() {
    if (!save_)
        return;
    if (!canSave()) {
        // A busy button keeps its action; a later updateButton decides again.
        if (!save_->isBusy())
            save_->setAction({});
        return;
    }
    // A QPointer turns null when the page is destroyed, which can happen while save() is
    // suspended; a captured this could not tell.
    QPointer<FormPage> self(this);
    save_->setAction([self]() -> QCoro::Task<void> {
        if (!isMounted(self))
            co_return;
        // The earlier value is restored instead of false, so an attempt started inside another
        // save leaves the outer one's flag set.
        const bool wasSaving = self->saving_;
        self->setSaving(true);
        try {
            auto saving = self->save();
            auto guardedSaving = guarded(self.data(), std::move(saving));
            if (!co_await std::move(guardedSaving))
                co_return;
        } catch (...) {
            // The flag is restored before the exception goes on, so widgets locked by this save
            // are enabled again by the time the button receives it.
            if (isMounted(self))
                self->setSaving(wasSaving);
            throw;
        }
        if (isMounted(self))
            self->setSaving(wasSaving);
    });
}

// save_ is null in view mode, so the mode is tested before the button is handed on.
void FormPage::keyPressEvent(QKeyEvent* event) {
    // Only what no field of the form took reaches here.
    if (!isReadOnly() && pressOnEnter(event, this, save_))
        return;
    QWidget::keyPressEvent(event);
}

// The focus part runs once: the exchange stands first in its condition, so firstShow_ is used up
// even when the focus is already inside the page and stays where it is.
void FormPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Route* route = Route::of(this)) {
        QPointer<FormPage> self(this);
        // If the page is gone when the route asks, this guard lets it leave, and the hold below
        // does not keep Escape.
        route->setLeaveGuard([self] { return !self || self->backAction(); });
        route->setEscapeHold([self] { return self && self->holdsTypedChanges(); });
    }
    // Opened, the form's first field takes the focus, as a desktop's forms do.
    if (std::exchange(firstShow_, false) && !isAncestorOf(QApplication::focusWidget()))
        for (QWidget* w = body_->nextInFocusChain(); w && body_->isAncestorOf(w); w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
                w->isVisibleTo(body_)) {
                // The walk follows the Tab order and ends at the first widget outside the body.
                // Disabled fields are passed over, so in a view form the editors disabled by
                // addField do not take the focus.
                w->setFocus(Qt::OtherFocusReason);
                break;
            }
}

} // namespace pelvora
