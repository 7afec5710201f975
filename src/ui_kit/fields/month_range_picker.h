#pragma once

#include "core/l10n/jalali_date.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QLabel;
class QLineEdit;

namespace pelvora {

class FormField;
class WheelNumberPicker;

// A month range: [a day of the first month, the last day of the last month]; empty: no months.
using MonthRange = QList<JalaliDate>;

namespace picker_texts {
inline const QString monthRangeLabel = QStringLiteral("بابت ماه");
inline const QString invalidRange = QStringLiteral("بازه زمانی نامعتبر است!");
inline const QString emptyReadOnly = QStringLiteral("—");
} // namespace picker_texts

// The content of the month-range dialog: the range as text over four wheels, in reading order the first
// month and year, a divider, the last month and year.
class MonthRangePicker : public QWidget {
    Q_OBJECT
public:
    explicit MonthRangePicker(const MonthRange& initial, QWidget* parent = nullptr);

    const JalaliDate& first() const { return first_; }
    const JalaliDate& last() const { return last_; }
    bool isValid() const;
    QString rangeText() const;
    WheelNumberPicker* firstMonthWheel() const { return firstMonth_; }
    WheelNumberPicker* firstYearWheel() const { return firstYear_; }
    WheelNumberPicker* lastMonthWheel() const { return lastMonth_; }
    WheelNumberPicker* lastYearWheel() const { return lastYear_; }

    // "ماه جاری": the current month, every wheel moved to it.
    void goToThisMonth();
    void stopWheels();
    // "تاییـد": closes with the range, or shows the invalid-range message and stays; answers whether it
    // closed.
    bool confirm();

private:
    void setDates(const JalaliDate& first, const JalaliDate& last);

    JalaliDate first_;
    JalaliDate last_;
    QLabel* text_;
    WheelNumberPicker* firstMonth_;
    WheelNumberPicker* firstYear_;
    WheelNumberPicker* lastMonth_;
    WheelNumberPicker* lastYear_;
    int jumping_ = 0;
};

class MonthRangePickerDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = MonthRange;
    explicit MonthRangePickerDialog(const MonthRange& initial);
    MonthRangePicker* picker() const;
};
AppDialog* monthRangePickerDialog(const MonthRange& initial);
QCoro::Task<std::optional<MonthRange>> pickMonthRange(const QWidget* context, MonthRange initial);

// The "بابت ماه" field: shows the range as text ("—" when empty and read-only); a tap (read-only included)
// opens the range dialog; editable with a range, a clear button empties it. The range is the value.
class MonthRangeField : public QWidget {
    Q_OBJECT
public:
    explicit MonthRangeField(MonthRange range = {}, bool readOnly = false, QWidget* parent = nullptr);

    const MonthRange& range() const { return range_; }
    void setRange(const MonthRange& range);
    QString text() const;
    bool hasClearButton() const;
    QCoro::Task<void> openPicker();

signals:
    void rangeChanged(const MonthRange& range);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateText();

    MonthRange range_;
    bool readOnly_;
    QLineEdit* edit_;
    FormField* field_;
    QAction* clear_;
};

} // namespace pelvora
