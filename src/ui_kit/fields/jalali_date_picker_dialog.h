#pragma once

#include "core/l10n/jalali_date.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/kit_texts.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace pelvora {

class AsyncTextButton;
class WheelNumberPicker;
class WheelRow;

namespace picker_texts {
inline const QString today = QStringLiteral("امروز");
inline const QString thisMonth = QStringLiteral("ماه جاری");
} // namespace picker_texts

// What a date picker dialog is opened with. The confirm action, when given, runs with the dialog's content
// (a widget inside the dialog's route: close it with closeCurrentRouteWith) and the chosen date.
struct JalaliDatePickerOptions {
    QString title;
    std::optional<JalaliDate> initial; // none: today
    int firstYear = 1300;
    int lastYear = 1500;
    QString confirmLabel = kit_texts::confirm;
    std::function<QCoro::Task<void>(QWidget* context, JalaliDate date)> confirmAction;
    bool monthMode = false;
};

// The content of the date picker dialog: the chosen date as text over the day, month and year wheels (no
// day wheel in month mode), in reading order. Turning a wheel replaces that part of the date; the day is
// cut to the month's length and the day wheel follows that length.
class JalaliDatePicker : public QWidget {
    Q_OBJECT
public:
    explicit JalaliDatePicker(JalaliDatePickerOptions options, QWidget* parent = nullptr);

    const JalaliDate& chosen() const { return chosen_; }
    QString chosenText() const;
    WheelNumberPicker* dayWheel() const { return dayWheel_; } // null in month mode
    WheelNumberPicker* monthWheel() const { return monthWheel_; }
    WheelNumberPicker* yearWheel() const { return yearWheel_; }

    // "امروز" / "ماه جاری": today with the time of day, every wheel moved to it; nothing while busy.
    void goToToday();
    void stopWheels();
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

private:
    void setChosen(const JalaliDate& date);
    void rebuildDayWheel();
    void connectWheel(WheelNumberPicker* wheel, std::function<JalaliDate(int)> apply);

    JalaliDatePickerOptions options_;
    JalaliDate chosen_;
    QLabel* text_;
    WheelRow* wheels_;
    WheelNumberPicker* dayWheel_ = nullptr;
    WheelNumberPicker* monthWheel_;
    WheelNumberPicker* yearWheel_;
    int jumping_ = 0; // wheels still moving to today; their passing values are not choices
    bool busy_ = false;
};

// The dialog around the picker: the confirm button (an asynchronous text button with a confirm action),
// "انصراف" and "امروز" (or "ماه جاری").
class JalaliDatePickerDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = JalaliDate;
    explicit JalaliDatePickerDialog(JalaliDatePickerOptions options);
    JalaliDatePicker* picker() const;
};
AppDialog* jalaliDatePickerDialog(JalaliDatePickerOptions options);

// Opens the dialog on the context's navigator and waits for the date it closes with.
QCoro::Task<std::optional<JalaliDate>> pickJalaliDate(const QWidget* context,
                                                      JalaliDatePickerOptions options);

} // namespace pelvora
