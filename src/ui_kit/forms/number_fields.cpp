/*
 * Two form fields that keep a number as the text of a line edit. That text is the only store of
 * the value: the getters parse it on each call, and the setters write it with setText, which
 * bypasses the formatter attached for typing. A change of the text, typed or set, goes out as
 * valueChanged with the freshly parsed value.
 */
#include "ui_kit/forms/number_fields.h"

#include "core/l10n/format_error.h"
#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "ui_kit/forms/input_formatting.h"

#include <QLineEdit>

#include <memory>

namespace pelvora {

namespace {

constexpr Qt::Alignment rightEdge = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;

} // namespace

MoneyField::MoneyField(const QString& label, Currency currency, bool allowZero, QWidget* parent)
    : FormField(label, new QLineEdit, parent), edit_(qobject_cast<QLineEdit*>(editor())),
      currency_(currency) {
    edit_->setAlignment(rightEdge);
    edit_->setInputMethodHints(Qt::ImhDigitsOnly);
    attachInputFormatter(
        edit_, std::make_shared<MoneyInputFormatter>(createMoneyInputFormatter(currency, allowZero)));
    // Reads requiredMessage_ when it runs, so a message given after construction still counts;
    // until then an empty field passes.
    setValidator([this]() -> std::optional<QString> {
        if (requiredMessage_ && edit_->text().isEmpty())
            return requiredMessage_;
        return std::nullopt;
    });
    connect(edit_, &QLineEdit::textChanged, this, [this] { emit valueChanged(amount()); });
}

std::optional<qint64> MoneyField::amount() const {
    // An unreadable text answers the same as an empty one. The textChanged handler calls this too,
    // and an exception must not escape through a Qt signal.
    try {
        return fieldAmountOrNull(edit_->text());
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

void MoneyField::setAmount(std::optional<qint64> rials) {
    edit_->setText(rials ? formatMoney(currency_, *rials) : QString());
}

void MoneyField::setRequiredMessage(const QString& message) {
    requiredMessage_ = message;
    setRequired(true);
}

DigitsField::DigitsField(const QString& label, QWidget* parent)
    : FormField(label, new QLineEdit, parent), edit_(qobject_cast<QLineEdit*>(editor())) {
    edit_->setAlignment(rightEdge);
    edit_->setInputMethodHints(Qt::ImhDigitsOnly);
    attachInputFormatter(edit_, std::make_shared<DigitsInputFormatter>(1));
    setValidator([this]() -> std::optional<QString> {
        if (requiredMessage_ && edit_->text().isEmpty())
            return requiredMessage_;
        return std::nullopt;
    });
    connect(edit_, &QLineEdit::textChanged, this, [this] { emit valueChanged(value()); });
}

std::optional<qint64> DigitsField::value() const {
    bool ok = false;
    // toLongLong fails on an empty text and on a number past 9223372036854775807; both answer
    // none.
    const qint64 number = edit_->text().toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

void DigitsField::setValue(std::optional<qint64> value) {
    edit_->setText(value ? QString::number(*value) : QString());
}

void DigitsField::setRequiredMessage(const QString& message) {
    requiredMessage_ = message;
    setRequired(true);
}

} // namespace pelvora
