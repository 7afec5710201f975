/*
 * Builds the pieces a search dialog is put together from: a content widget, three text buttons, an
 * AppDialogSetup that hands them over, and ready-made fields. The parts come first, because their
 * setup is what the dialog's base is constructed with, and the fields are then created inside the
 * content. Each field starts with a text and is later read back as text, so parsing is left to the
 * caller. The id and amount lines also wire Enter in their fields to the search button, so both
 * ways of searching end in the same click.
 */
#include "ui_kit/dialogs/search_dialog_parts.h"

#include "core/l10n/money_input.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/field_pair.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/style/app_style.h"

#include <QLineEdit>

#include <memory>

namespace pelvora {

namespace {

// The button is made without a parent, because the dialog that will own it does not exist yet. The
// object name lets other code find the button without relying on its Persian caption.
QPushButton* textButton(const QString& text, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    setButtonKind(button, ButtonKind::text);
    return button;
}

} // namespace

// Delegates with a fresh, parentless content widget, so both constructors create the buttons in
// one place.
SearchDialogParts::SearchDialogParts() : SearchDialogParts(new QWidget) {}

SearchDialogParts::SearchDialogParts(QWidget* ownContent)
    : content(ownContent),
      search(textButton(QStringLiteral("جست‌وجو"), QStringLiteral("searchButton"))),
      cancel(textButton(QStringLiteral("انصراف"), QStringLiteral("cancelButton"))),
      clear(textButton(QStringLiteral("پاک‌کردن"), QStringLiteral("clearButton"))) {}

// Copies pointers, not widgets: a second call would hand out the same content and buttons again,
// so one set of parts serves one dialog.
AppDialogSetup SearchDialogParts::setup(const QString& title) const {
    AppDialogSetup s;
    s.title = title;
    s.content = content;
    s.primaryAction = search;
    s.secondaryAction = cancel;
    s.leadingAction = clear;
    s.scrollable = true;
    s.minWidth = 304;
    s.maxWidth = 792;
    return s;
}

// Uses the same constant as the grid, so a change to searchGridGap moves both together.
QWidget* searchFieldPair(QWidget* first, QWidget* second, QWidget* parent) {
    return fieldPair(first, second, searchGridGap, parent);
}

QLineEdit* searchIdEdit(const QString& key, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(key);
    setTypedLengthLimit(edit, 18);
    // Fixed left to right so that an id keeps its digit order and cursor movement inside a
    // right-to-left dialog.
    edit->setLayoutDirection(Qt::LeftToRight);
    // Only a hint for on-screen keyboards; it does not stop other characters from a physical one,
    // which is left to the formatter attached next.
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    attachInputFormatter(edit, std::make_shared<DigitsInputFormatter>(1));
    edit->setText(text);
    return edit;
}

QLineEdit* searchTrackingCodeEdit(const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("trackingCode"));
    setTypedLengthLimit(edit, 40);
    edit->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(edit, std::make_shared<LatinDigitsInputFormatter>());
    edit->setText(text);
    return edit;
}

JalaliDateField* searchDateField(const QString& label, const QString& key, bool months, const QString& text,
                                 QWidget* parent) {
    auto* field = new JalaliDateField({label, months, false, true}, parent);
    field->setObjectName(key);
    field->setText(text);
    return field;
}

MoneyField* searchMoneyField(const QString& label, const QString& key, Currency currency, const QString& text,
                             QWidget* parent) {
    auto* field = new MoneyField(label, currency, true, parent);
    field->setObjectName(key);
    // The text goes into the inner line edit as it is, so the caller passes ready money text
    // rather than a number.
    field->lineEdit()->setText(text);
    return field;
}

// Goes through click() instead of calling a search function, so whatever is connected to the
// button runs once for either input, and Enter does nothing while the button is disabled.
void searchOnEnter(QLineEdit* edit, QPushButton* search) {
    QObject::connect(edit, &QLineEdit::returnPressed, search, &QPushButton::click);
}

SearchIdLine searchIdLine(const QString& idLabel, const QString& idKey, const QString& idText,
                          const QString& trackingCodeText, QPushButton* search, QWidget* parent) {
    SearchIdLine l;
    l.id = searchIdEdit(idKey, idText, parent);
    l.trackingCode = searchTrackingCodeEdit(trackingCodeText, parent);
    searchOnEnter(l.id, search);
    searchOnEnter(l.trackingCode, search);
    // The bare edits get their captions from a FormField each. The returned struct still points at
    // the edits, which is what the dialog reads.
    l.line = searchFieldPair(new FormField(idLabel, l.id, parent),
                             new FormField(QStringLiteral("کد پیگیری"), l.trackingCode, parent), parent);
    return l;
}

SearchAmountLine searchAmountLine(Currency currency, const QString& minText, const QString& maxText,
                                  QPushButton* search, QWidget* parent) {
    SearchAmountLine l;
    l.min = searchMoneyField(QStringLiteral("حداقل مبلغ"), QStringLiteral("minAmount"), currency, minText,
                             parent);
    l.max = searchMoneyField(QStringLiteral("حداکثر مبلغ"), QStringLiteral("maxAmount"), currency, maxText,
                             parent);
    // Return is signalled by the line edit inside each money field, so that is what gets
    // connected. The two amounts are not compared here; a minimum above the maximum passes
    // through.
    searchOnEnter(l.min->lineEdit(), search);
    searchOnEnter(l.max->lineEdit(), search);
    l.line = searchFieldPair(l.min, l.max, parent);
    return l;
}

} // namespace pelvora
