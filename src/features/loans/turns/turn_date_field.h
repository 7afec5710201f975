#pragma once

#include "features/loans/turns/loan_turn_form_body.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelvora {

class CheckboxRow;
class FormField;

// `TurnDateField`: "تاریخ نوبت" holding a day ("yyyy/mm/dd") or a whole month ("month-name year"). While
// editable it carries the box "روز" (ticked in day mode), whose toggle rewrites the picked date in the other
// mode; a tap opens the date picker in the mode (day wheels only in day mode). The text is read after every
// change (readTurnDateText), so a loaded turn's text sets the mode. Required: an empty text is refused with
// "تاریخ نوبت را انتخاب کنید.".
class TurnDateField : public QWidget {
    Q_OBJECT
public:
    TurnDateField(bool readOnly, bool monthMode, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    bool isMonthMode() const { return state_.monthMode; }
    const std::optional<JalaliDate>& pickedDate() const { return state_.picked; }

    QLineEdit* lineEdit() const { return edit_; }
    FormField* formField() const { return field_; }
    // Null when read-only.
    CheckboxRow* dayBox() const { return dayBox_; }

    std::optional<QString> validate() const;
    // The box "روز" toggled.
    void toggleDayMode();
    // A date chosen in the picker: it becomes the picked date and the text follows the mode.
    void applyPickedDate(const JalaliDate& date);
    QCoro::Task<void> openPicker();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMode();

    bool readOnly_;
    TurnDateState state_;
    QLineEdit* edit_;
    FormField* field_;
    CheckboxRow* dayBox_ = nullptr;
};

} // namespace pelvora
