#pragma once

#include "core/l10n/jalali_date.h"

#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QLineEdit;

namespace pelvora {

class FormField;

// A form field holding a Jalali date as text ("1402/05/09"), or in month mode a month ("مهر 1402"). The
// text is the value: the form reads it when it saves. A tap (read-only included) opens the date picker
// dialog; an optional, editable field with text has a clear button.
class JalaliDateField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        bool monthMode = false;
        bool readOnly = false;
        bool optional = false;
    };
    explicit JalaliDateField(Options options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return edit_; }
    FormField* formField() const { return field_; }
    QString labelText() const;
    bool hasClearButton() const;

    // The date the picker opens on: none for an empty or unreadable text.
    std::optional<JalaliDate> pickerInitialDate() const;
    // Writes a picked date (the date alone, or its month in month mode).
    void applyPickedDate(const JalaliDate& date);
    QCoro::Task<void> openPicker();

signals:
    // The text changed: picked, cleared or set by the form.
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateState();

    Options options_;
    QLineEdit* edit_;
    FormField* field_;
    QAction* clear_;
};

} // namespace pelvora
