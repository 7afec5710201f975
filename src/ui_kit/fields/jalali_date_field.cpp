/*
 * Keeps a Jalali date, or a month in month mode, as the text of a line edit and lets a dialog
 * write that text. A left click or a press key starts openPicker, which parses the current text
 * for the dialog's starting date, waits, and writes a picked date back through setText. Changes of
 * the text and of the enabled state go through updateState, which derives the required mark and
 * the clear button from the options, the text and isEnabled.
 */
#include "ui_kit/fields/jalali_date_field.h"

#include "core/l10n/date_text.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace pelvora {

JalaliDateField::JalaliDateField(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), edit_(new QLineEdit),
      field_(new FormField(options_.label, edit_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(field_);
    edit_->setReadOnly(options_.readOnly);
    edit_->installEventFilter(this);
    // A date holds no space: Space, like Enter, opens the picker instead of replacing the selected date.
    openOnPressKeys(edit_, [this] { runGuarded(this, openPicker(), QStringLiteral("date picker")); });
    clear_ = edit_->addAction(makeIcon(Icon::clear, 20, theme::color(theme::colors::secondaryText)),
                              QLineEdit::TrailingPosition);
    connect(clear_, &QAction::triggered, this, [this] {
        clearTextField(edit_);
        updateState();
    });
    // The state is updated before the signal goes out, so a listener that asks hasClearButton gets
    // the answer for the new text.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        updateState();
        emit textChanged(text);
    });
    // A date is digits: kept at the field's right edge, whatever its first strong character.
    edit_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    updateState();
}

QString JalaliDateField::text() const {
    return edit_->text();
}

void JalaliDateField::setText(const QString& text) {
    edit_->setText(text);
    updateState();
}

QString JalaliDateField::labelText() const {
    return field_->labelText();
}

// This is the action's own visible flag, so it can be true before the field itself is on screen.
bool JalaliDateField::hasClearButton() const {
    return clear_->isVisible();
}

void JalaliDateField::updateState() {
    // The editor stays enabled when read-only: a tap still opens the picker.
    field_->setRequired(!options_.optional && !options_.readOnly && isEnabled());
    clear_->setVisible(options_.optional && !options_.readOnly && isEnabled() && !edit_->text().isEmpty());
}

std::optional<JalaliDate> JalaliDateField::pickerInitialDate() const {
    const QString text = edit_->text();
    if (text.isEmpty())
        return std::nullopt;
    try {
        return options_.monthMode ? parseMonthText(text, 1) : parseJalaliDateText(text);
    } catch (const std::exception&) {
        return std::nullopt; // unreadable text counts as empty
    }
}

void JalaliDateField::applyPickedDate(const JalaliDate& date) {
    setText(options_.monthMode ? monthText(date) : jalaliDateText(date, false));
}

QCoro::Task<void> JalaliDateField::openPicker() {
    JalaliDatePickerOptions options;
    options.title = options_.label;
    options.initial = pickerInitialDate();
    options.monthMode = options_.monthMode;
    // The field may be destroyed while the dialog is open; the QPointer then turns null and the
    // resumed coroutine leaves it alone. An empty result, as after a cancel, keeps the text as it
    // was.
    QPointer<JalaliDateField> self(this);
    auto picking = pickJalaliDate(this, std::move(options));
    std::optional<JalaliDate> picked = co_await std::move(picking);
    if (self && picked)
        self->applyPickedDate(*picked);
}

bool JalaliDateField::eventFilter(QObject* watched, QEvent* event) {
    // A filter sees the release before the line edit does, and so before Qt drops mouse input for
    // a disabled widget; hence the isEnabled check.
    if (watched == edit_ && event->type() == QEvent::MouseButtonRelease && isEnabled()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            runGuarded(this, openPicker(), QStringLiteral("date picker"));
    }
    return QWidget::eventFilter(watched, event);
}

void JalaliDateField::changeEvent(QEvent* event) {
    // Qt also sends EnabledChange when a parent is enabled or disabled, so the mark and the clear
    // button follow a whole form being switched.
    if (event->type() == QEvent::EnabledChange)
        updateState();
    QWidget::changeEvent(event);
}

} // namespace pelvora
