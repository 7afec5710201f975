#pragma once

#include "core/l10n/currency.h"
#include "ui_kit/forms/form_field.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QLineEdit;

namespace pelvora {

// A money field: the amount formatted while typed (digits of the three kinds, grouped, in the display
// currency with its unit: the money input formatter), kept at the right edge. The value is read with
// fieldAmountOrNull (none while empty) and written with formatMoney; required, an empty field answers its
// message ("مبلغ را وارد کنید.").
class MoneyField : public FormField {
    Q_OBJECT
public:
    MoneyField(const QString& label, Currency currency, bool allowZero = true, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    Currency currency() const { return currency_; }
    // None while empty (or holding no readable amount).
    std::optional<qint64> amount() const;
    void setAmount(std::optional<qint64> rials);
    // Makes the field required with this message for an empty field.
    void setRequiredMessage(const QString& message);

signals:
    void valueChanged(std::optional<qint64> rials);

private:
    QLineEdit* edit_;
    Currency currency_;
    std::optional<QString> requiredMessage_;
};

// A field of a whole number: digits only (mapped to ASCII), from 1 up (leading zeros dropped), at the right
// edge; required, an empty field answers its message.
class DigitsField : public FormField {
    Q_OBJECT
public:
    explicit DigitsField(const QString& label, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    std::optional<qint64> value() const;
    void setValue(std::optional<qint64> value);
    void setRequiredMessage(const QString& message);

signals:
    void valueChanged(std::optional<qint64> value);

private:
    QLineEdit* edit_;
    std::optional<QString> requiredMessage_;
};

} // namespace pelvora
