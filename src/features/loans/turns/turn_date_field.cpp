/*
 * Edits the date of a loan turn as a text, a day or month mode and a picked date that are kept in
 * step. The text is the meeting point: the picker, the day box and outside callers write it, and
 * its change signal reads it back into the state and refreshes the box. The picker is opened by a
 * left click or a key press and runs as a coroutine, whose result is applied only if a date was
 * chosen.
 */
#include "features/loans/turns/turn_date_field.h"

#include "features/loans/turns/loan_turn_texts.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/navigation/guarded.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pelvora {

namespace ttx = loan_turn_texts;

TurnDateField::TurnDateField(bool readOnly, bool monthMode, QWidget* parent)
    : QWidget(parent), readOnly_(readOnly), edit_(new QLineEdit),
      field_(new FormField(ttx::turnDate, edit_)) {
    state_.monthMode = monthMode;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(field_);
    edit_->setObjectName(QStringLiteral("turnDateText"));
    // The picker alone writes the text; a tap opens it, also on a read-only page.
    edit_->setReadOnly(true);
    // The line edit receives its own mouse events, so this widget has to filter them to notice a
    // click on the text.
    edit_->installEventFilter(this);
    openOnPressKeys(edit_, [this] {
        if (!readOnly_)
            runGuarded(this, openPicker(), QStringLiteral("turn date picker"));
    });
    edit_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    field_->setRequired(true); // its label keeps " *" on a read-only page too
    field_->setValidator([this] { return validate(); });
    // A read-only field has no day box and the pointer stays null, which is why showMode checks
    // it.
    if (!readOnly_) {
        dayBox_ = new CheckboxRow(
            ttx::day, !monthMode, [this](bool) { toggleDayMode(); }, this);
        dayBox_->setObjectName(QStringLiteral("turnDayBox"));
        column->addWidget(dayBox_);
    }
    // Qt emits this only when the text really changes; setting an equal text does not read the
    // state again.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        readTurnDateText(text, state_);
        showMode();
    });
}

QString TurnDateField::text() const {
    return edit_->text();
}

void TurnDateField::setText(const QString& text) {
    edit_->setText(text);
}

std::optional<QString> TurnDateField::validate() const {
    // A text of spaces alone counts as empty. A read-only field passes even without a date, since
    // the user could not fill it in.
    if (readOnly_ || !edit_->text().trimmed().isEmpty())
        return std::nullopt;
    return ttx::turnDate + kit_texts::chooseSuffix;
}

void TurnDateField::showMode() {
    if (dayBox_)
        dayBox_->setValue(!state_.monthMode);
}

void TurnDateField::toggleDayMode() {
    if (readOnly_)
        return;
    // The state is toggled before the text is written, because writing it runs the change handler,
    // which reads into the same state. With no rewritten text the line edit stays as it is.
    const std::optional<QString> rewritten = toggleTurnDayMode(state_);
    showMode();
    if (rewritten)
        edit_->setText(*rewritten);
}

void TurnDateField::applyPickedDate(const JalaliDate& date) {
    // The picked date is stored first, since the text is made from it and setting the text reads
    // the state again.
    state_.picked = date.withoutTime();
    edit_->setText(turnDateText(*state_.picked, state_.monthMode));
}

QCoro::Task<void> TurnDateField::openPicker() {
    JalaliDatePickerOptions options;
    options.title = ttx::turnDate;
    options.initial = state_.picked;
    options.firstYear = 1300;
    options.lastYear = 1500;
    options.monthMode = state_.monthMode;
    auto picking = pickJalaliDate(this, std::move(options));
    auto guardedPicking = guardedRoute(this, std::move(picking));
    const std::optional<JalaliDate> picked = co_await std::move(guardedPicking);
    // Closing the picker without a date leaves text, mode and picked date unchanged.
    if (picked)
        applyPickedDate(*picked);
}

bool TurnDateField::eventFilter(QObject* watched, QEvent* event) {
    // A read-only or disabled field ignores the click. The event is still passed on below, so the
    // line edit handles it as usual.
    if (watched == edit_ && event->type() == QEvent::MouseButtonRelease && !readOnly_ && isEnabled()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            runGuarded(this, openPicker(), QStringLiteral("turn date picker"));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pelvora
