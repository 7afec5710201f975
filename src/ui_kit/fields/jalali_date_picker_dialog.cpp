/*
 * Builds the dialog that picks a Jalali date on day, month and year wheels. Turning a wheel sends
 * its value through connectWheel to setChosen, which stores the date, rewrites the text and
 * rebuilds the day wheel when the month length differs. The text and the result both come from
 * chosen_, while jumping_ shuts out wheel signals as the code itself moves or stops the wheels.
 * Confirming stops the wheels, reads chosen_, and either closes the route with it or hands it to
 * the caller's action.
 */
#include "ui_kit/fields/jalali_date_picker_dialog.h"

#include "core/l10n/date_text.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/wheel_number_picker.h"
#include "ui_kit/style/app_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {
constexpr int wheelGap = 8;

QLabel* chosenLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = theme::text::dialogContent.font();
    label->setFont(font);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 4);
    return label;
}
} // namespace

JalaliDatePicker::JalaliDatePicker(JalaliDatePickerOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), chosen_(options_.initial.value_or(jalaliToday())),
      text_(chosenLabel(this)), wheels_(new WheelRow(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(text_);
    column->addWidget(wheels_);
    wheels_->row()->setSpacing(2 * wheelGap);
    wheels_->row()->setContentsMargins(wheelGap, 0, wheelGap, 0);
    // The wheels below start from chosen_, so its year must lie within their bounds first: with
    // the default bounds, an initial date in 1290 opens on 1300. std::clamp needs firstYear to be
    // no greater than lastYear.
    chosen_ = chosen_.withYear(std::clamp(chosen_.year(), options_.firstYear, options_.lastYear));

    if (!options_.monthMode)
        rebuildDayWheel();
    monthWheel_ = new WheelNumberPicker(1, 12, chosen_.month(), true, wheels_);
    yearWheel_ = new WheelNumberPicker(options_.firstYear, options_.lastYear, chosen_.year(), false, wheels_);
    wheels_->row()->addWidget(monthWheel_, 1);
    wheels_->row()->addWidget(yearWheel_, 1);
    connectWheel(monthWheel_, [this](int m) { return chosen_.withMonth(m); });
    connectWheel(yearWheel_, [this](int y) { return chosen_.withYear(y); });
    text_->setText(chosenText());
}

// The apply function runs when the signal arrives and builds on the chosen_ of that moment, so
// turns of different wheels add up.
void JalaliDatePicker::connectWheel(WheelNumberPicker* wheel, std::function<JalaliDate(int)> apply) {
    connect(wheel, &WheelNumberPicker::valueChanged, this, [this, apply = std::move(apply)](int value) {
        if (jumping_ == 0)
            setChosen(apply(value));
    });
}

QString JalaliDatePicker::chosenText() const {
    return options_.monthMode ? monthText(chosen_) : jalaliLongText(chosen_);
}

void JalaliDatePicker::setChosen(const JalaliDate& date) {
    chosen_ = date;
    text_->setText(chosenText());
    // From 1402/06/31, turning to month 7 cuts the day to 30, and a wheel of 1 to 30 replaces the
    // one of 1 to 31. Between months of equal length the day stays, and so does the wheel. A turn
    // of the day wheel leaves the length alone, so that wheel is not replaced from within its own
    // signal.
    if (dayWheel_ && dayWheel_->maximum() != JalaliDate::daysInMonth(chosen_.year(), chosen_.month()))
        rebuildDayWheel();
}

void JalaliDatePicker::rebuildDayWheel() {
    const int length = JalaliDate::daysInMonth(chosen_.year(), chosen_.month());
    auto* wheel = new WheelNumberPicker(1, length, chosen_.day(), true, wheels_);
    wheel->setEnabled(!busy_);
    if (dayWheel_) {
        // The new wheel takes the old one's place at once: shown by the layout only on its next turn, the day
        // column would stand empty in between and ignore a tap.
        const QRect place = dayWheel_->geometry();
        const bool shown = dayWheel_->isVisible();
        // replaceWidget hands back the old layout item, which the caller must delete. The old
        // wheel is a separate object: it goes with deleteLater, and is hidden until then so that
        // it does not lie over the new one.
        delete wheels_->row()->replaceWidget(dayWheel_, wheel);
        dayWheel_->deleteLater();
        dayWheel_->hide();
        wheel->setGeometry(place);
        wheel->setVisible(shown);
    } else {
        wheels_->row()->insertWidget(0, wheel, 1);
    }
    dayWheel_ = wheel;
    connectWheel(dayWheel_, [this](int d) { return chosen_.withDay(d); });
}

void JalaliDatePicker::stopWheels() {
    ++jumping_; // stopping settles on the row shown, which the chosen date already holds
    for (auto* wheel : {dayWheel_, monthWheel_, yearWheel_})
        if (wheel)
            wheel->stop();
    --jumping_;
}

void JalaliDatePicker::goToToday() {
    if (busy_)
        return;
    stopWheels();
    setChosen(jalaliNow());
    // This loop comes after setChosen because that may have swapped in a new day wheel, which then
    // already stands on today's day.
    for (auto* wheel : {dayWheel_, monthWheel_, yearWheel_}) {
        if (!wheel)
            continue;
        const int target = wheel == dayWheel_     ? chosen_.day()
                           : wheel == monthWheel_ ? chosen_.month()
                                                  : chosen_.year();
        if (wheel->value() == target)
            continue;
        // Each moving wheel holds one count until it settles: with month and year both off target,
        // jumping_ reaches 2, and turns count as choices again only after both have settled.
        // Wheels already on target add no count.
        ++jumping_;
        connect(
            wheel, &WheelNumberPicker::settled, this, [this] { --jumping_; }, Qt::SingleShotConnection);
        wheel->animateTo(target);
    }
}

void JalaliDatePicker::setBusy(bool busy) {
    // The flag is kept as well as applied, since a day wheel built later takes its enabled state
    // from it and goToToday checks it.
    busy_ = busy;
    for (auto* wheel : {dayWheel_, monthWheel_, yearWheel_})
        if (wheel)
            wheel->setEnabled(!busy);
}

namespace {

// The confirm button: it runs the confirm action, or closes with the chosen date.
QAbstractButton* datePickerConfirm(JalaliDatePicker* picker, const QString& label,
                                   std::function<QCoro::Task<void>(QWidget*, JalaliDate)> confirmAction) {
    if (confirmAction) {
        auto* confirm = new AsyncTextButton(label);
        confirm->setAction([picker, confirmAction]() -> QCoro::Task<void> {
            // The wheels stop before the date is read. The action gets its own copy of the date,
            // and closing the dialog is left to it.
            picker->stopWheels();
            return confirmAction(picker, picker->chosen());
        });
        QObject::connect(confirm, &AsyncActionButton::busyChanged, picker,
                         [picker](bool busy) { picker->setBusy(busy); });
        return confirm;
    }
    auto* confirm = new QPushButton(label);
    setButtonKind(confirm, ButtonKind::text);
    QObject::connect(confirm, &QPushButton::clicked, picker, [picker] {
        picker->stopWheels();
        closeWithResultOf<JalaliDatePickerDialog>(picker, picker->chosen());
    });
    return confirm;
}

} // namespace

JalaliDatePickerDialog::JalaliDatePickerDialog(JalaliDatePickerOptions options)
    : AppDialog(DialogType::none, options.title) {
    // These values are copied out first because options is moved into the picker below.
    auto confirmAction = options.confirmAction;
    const bool monthMode = options.monthMode;
    const QString confirmLabel = options.confirmLabel;
    auto* picker = new JalaliDatePicker(std::move(options));
    setContent(picker);

    auto* today = new QPushButton(monthMode ? picker_texts::thisMonth : picker_texts::today);
    setButtonKind(today, ButtonKind::text);
    QObject::connect(today, &QPushButton::clicked, picker, [picker] { picker->goToToday(); });
    auto* cancel = new QPushButton(kit_texts::cancel);
    setButtonKind(cancel, ButtonKind::text);
    QObject::connect(cancel, &QPushButton::clicked, picker, [picker] { closeCurrentRoute(picker); });
    setActions(datePickerConfirm(picker, confirmLabel, std::move(confirmAction)), cancel, today);
}

JalaliDatePicker* JalaliDatePickerDialog::picker() const {
    return findChild<JalaliDatePicker*>();
}

AppDialog* jalaliDatePickerDialog(JalaliDatePickerOptions options) {
    return new JalaliDatePickerDialog(std::move(options));
}

QCoro::Task<std::optional<JalaliDate>> pickJalaliDate(const QWidget* context,
                                                      JalaliDatePickerOptions options) {
    // The builder keeps the options and copies them into the dialog on each call, so a repeated
    // call would still find them whole.
    auto builder = [options = std::move(options)]() -> QWidget* { return jalaliDatePickerDialog(options); };
    auto opened = showDialog<JalaliDatePickerDialog>(context, builder);
    co_return co_await std::move(opened);
}

} // namespace pelvora
