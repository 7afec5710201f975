/*
 * Lets the user choose a span of months on two pairs of month and year wheels, and shows the
 * chosen span in a form field. MonthRangeField holds the value as a list of two dates or an empty
 * one; openPicker passes it to the dialog and setRange stores what comes back. Inside the dialog,
 * wheel turns go to setDates, which accepts a start after the end and shows the invalid-range
 * text, and only confirm refuses it. As long as jumping_ is above zero, wheel signals come from
 * the code's own moves and are ignored.
 */
#include "ui_kit/fields/month_range_picker.h"

#include "core/l10n/date_text.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/fields/wheel_number_picker.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {
constexpr int firstYear = 1300;
constexpr int lastYear = 1500;
constexpr int rowWidth = 400;

// Day 31 is passed for every month, so this relies on JalaliDate cutting the day to the month's
// length: month 7 of 1402 ends on 1402/07/30, month 6 on 1402/06/31.
JalaliDate endOfMonth(int year, int month) {
    return JalaliDate(year, month, 31);
}

MonthRange thisMonth() {
    const JalaliDate today = jalaliToday();
    return {JalaliDate(today.year(), today.month(), 1), endOfMonth(today.year(), today.month())};
}

// Both year wheels run over these bounds, so a date must be brought inside them before a wheel
// starts on it: 1290 becomes 1300 and 1510 becomes 1500.
JalaliDate inYears(const JalaliDate& date) {
    return date.withYear(std::clamp(date.year(), firstYear, lastYear));
}
} // namespace

MonthRangePicker::MonthRangePicker(const MonthRange& initial, QWidget* parent) : QWidget(parent) {
    // Only a list of exactly two dates is read as a range, which keeps the indexing below within
    // bounds. An empty range, as from a cleared field, opens on the current month.
    const MonthRange start = initial.size() == 2 ? initial : thisMonth();
    first_ = inYears(start[0]);
    last_ = inYears(start[1]);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    text_->setFont(theme::text::dialogContent.font());
    column->addWidget(text_);

    auto* wheels = new WheelRow(this);
    wheels->setFixedWidth(rowWidth);
    column->addWidget(wheels, 0, Qt::AlignHCenter);
    auto add = [wheels](WheelNumberPicker* wheel) { wheels->row()->addWidget(wheel, 1); };
    firstMonth_ = new WheelNumberPicker(1, 12, first_.month(), true, wheels);
    firstYear_ = new WheelNumberPicker(firstYear, lastYear, first_.year(), false, wheels);
    lastMonth_ = new WheelNumberPicker(1, 12, last_.month(), true, wheels);
    lastYear_ = new WheelNumberPicker(firstYear, lastYear, last_.year(), false, wheels);
    add(firstMonth_);
    add(firstYear_);
    auto* divider = new QFrame(wheels);
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background:#9E9E9E;"));
    wheels->row()->addWidget(divider);
    add(lastMonth_);
    add(lastYear_);

    auto onTurn = [this](WheelNumberPicker* wheel, auto apply) {
        connect(wheel, &WheelNumberPicker::valueChanged, this, [this, apply](int value) {
            if (jumping_ == 0)
                apply(value);
        });
    };
    // The start keeps its own day when its month or year turns, which is 1 for a range made by
    // thisMonth.
    onTurn(firstMonth_, [this](int m) { setDates(first_.withMonth(m), last_); });
    onTurn(firstYear_, [this](int y) { setDates(first_.withYear(y), last_); });
    // The end is built anew as a last day instead of using withMonth. Going from 1402/06/31 to
    // month 7 gives day 30, and going back gives 31 again, where withMonth would stay on 30.
    onTurn(lastMonth_, [this](int m) { setDates(first_, endOfMonth(last_.year(), m)); });
    onTurn(lastYear_, [this](int y) { setDates(first_, endOfMonth(y, last_.month())); });
    setDates(first_, last_);
}

bool MonthRangePicker::isValid() const {
    // A range within a single month is valid, since its first day is not after its last:
    // 1402/07/01 to 1402/07/30 passes, 1402/08/01 to 1402/07/30 does not.
    return !isAfterDate(first_, last_);
}

QString MonthRangePicker::rangeText() const {
    return isValid() ? monthRangeText(first_, last_) : picker_texts::invalidRange;
}

void MonthRangePicker::setDates(const JalaliDate& first, const JalaliDate& last) {
    first_ = first;
    last_ = last;
    text_->setText(rangeText());
}

void MonthRangePicker::stopWheels() {
    // Raising the count keeps values sent while stopping from being taken as choices. A counter,
    // unlike a flag, leaves counts held by wheels still on their way untouched.
    ++jumping_;
    for (auto* wheel : {firstMonth_, firstYear_, lastMonth_, lastYear_})
        wheel->stop();
    --jumping_;
}

void MonthRangePicker::goToThisMonth() {
    stopWheels();
    const MonthRange now = thisMonth();
    setDates(now[0], now[1]);
    // The targets are read from first_ and last_, so setDates has to come before this list. The
    // text shows the new range at once while the wheels are still turning towards it.
    const QList<QPair<WheelNumberPicker*, int>> targets{{firstMonth_, first_.month()},
                                                        {firstYear_, first_.year()},
                                                        {lastMonth_, last_.month()},
                                                        {lastYear_, last_.year()}};
    for (const auto& [wheel, target] : targets) {
        if (wheel->value() == target)
            continue;
        // One count is held per moving wheel and given back when it settles, so user turns are
        // heard again only once the last of them has arrived.
        ++jumping_;
        connect(
            wheel, &WheelNumberPicker::settled, this, [this] { --jumping_; }, Qt::SingleShotConnection);
        wheel->animateTo(target);
    }
}

bool MonthRangePicker::confirm() {
    // Stopping comes first, so the range that is checked is also the one returned. An invalid
    // range leaves the dialog open with an error message, and the user can go on turning the
    // wheels.
    stopWheels();
    if (!isValid()) {
        showErrorSnackBar(this, picker_texts::invalidRange);
        return false;
    }
    closeWithResultOf<MonthRangePickerDialog>(this, MonthRange{first_, last_});
    return true;
}

MonthRangePickerDialog::MonthRangePickerDialog(const MonthRange& initial)
    : AppDialog(DialogType::none, picker_texts::monthRangeLabel) {
    auto* picker = new MonthRangePicker(initial);
    setContent(picker);
    auto* confirm = new QPushButton(kit_texts::confirm);
    auto* cancel = new QPushButton(kit_texts::cancel);
    auto* now = new QPushButton(picker_texts::thisMonth);
    for (auto* button : {confirm, cancel, now})
        setButtonKind(button, ButtonKind::text);
    QObject::connect(confirm, &QPushButton::clicked, picker, [picker] { picker->confirm(); });
    QObject::connect(cancel, &QPushButton::clicked, picker, [picker] { closeCurrentRoute(picker); });
    QObject::connect(now, &QPushButton::clicked, picker, [picker] { picker->goToThisMonth(); });
    setActions(confirm, cancel, now);
}

MonthRangePicker* MonthRangePickerDialog::picker() const {
    return findChild<MonthRangePicker*>();
}

AppDialog* monthRangePickerDialog(const MonthRange& initial) {
    return new MonthRangePickerDialog(initial);
}

// The range is taken by value, so the coroutine and its builder work on their own copy even if the
// calling field changes or is destroyed while the dialog is open.
QCoro::Task<std::optional<MonthRange>> pickMonthRange(const QWidget* context, MonthRange initial) {
    auto builder = [initial = std::move(initial)]() -> QWidget* { return monthRangePickerDialog(initial); };
    auto opened = showDialog<MonthRangePickerDialog>(context, builder);
    co_return co_await std::move(opened);
}

MonthRangeField::MonthRangeField(MonthRange range, bool readOnly, QWidget* parent)
    : QWidget(parent), range_(std::move(range)), readOnly_(readOnly), edit_(new QLineEdit),
      field_(new FormField(picker_texts::monthRangeLabel, edit_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(field_);
    edit_->setReadOnly(true); // a display only: the value is the range
    edit_->installEventFilter(this);
    openOnPressKeys(edit_, [this] { runGuarded(this, openPicker(), QStringLiteral("month range picker")); });
    clear_ = edit_->addAction(makeIcon(Icon::clear, 20, theme::color(theme::colors::secondaryText)),
                              QLineEdit::TrailingPosition);
    connect(clear_, &QAction::triggered, this, [this] { setRange({}); });
    // Calling updateText instead of setRange shows the initial range without emitting
    // rangeChanged.
    updateText();
}

void MonthRangeField::setRange(const MonthRange& range) {
    // A list of any size other than two is stored as empty, so listeners receive either two dates
    // or none. The signal goes out on each call, even when the range is the same as before.
    range_ = range.size() == 2 ? range : MonthRange{};
    updateText();
    emit rangeChanged(range_);
}

QString MonthRangeField::text() const {
    return edit_->text();
}

bool MonthRangeField::hasClearButton() const {
    return clear_->isVisible();
}

void MonthRangeField::updateText() {
    if (range_.size() == 2)
        edit_->setText(monthRangeText(range_[0], range_[1]));
    else
        edit_->setText(readOnly_ ? picker_texts::emptyReadOnly : QString());
    // The button depends on the stored range and not on the text, because an empty read-only field
    // shows a placeholder text that is no value.
    clear_->setVisible(!readOnly_ && range_.size() == 2);
}

QCoro::Task<void> MonthRangeField::openPicker() {
    // The dialog can outlive the field, so the pointer is checked after the wait; closing without
    // a range changes nothing and emits nothing.
    QPointer<MonthRangeField> self(this);
    auto picking = pickMonthRange(this, range_);
    std::optional<MonthRange> picked = co_await std::move(picking);
    if (self && picked)
        self->setRange(*picked);
}

bool MonthRangeField::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested before the cast, which is valid only for a mouse event. The release is
    // then passed on, so the line edit still handles it.
    if (watched == edit_ && event->type() == QEvent::MouseButtonRelease && isEnabled() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        runGuarded(this, openPicker(), QStringLiteral("month range picker"));
    return QWidget::eventFilter(watched, event);
}

} // namespace pelvora
