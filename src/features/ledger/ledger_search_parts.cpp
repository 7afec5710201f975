/*
 * Builds the widgets the ledger search dialogs share, so that limits, digit handling and direction
 * are the same in each. The functions keep no state: each call makes new widgets, names them for
 * lookup and fills them with the text it is given. The buttons are made first and then passed to
 * the dialog setup, which puts each in its action slot.
 */
#include "features/ledger/ledger_search_parts.h"

#include "core/l10n/money_input.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace pelvora {

namespace {

// Made without a parent: the button belongs to nobody until a dialog or layout takes it in.
QPushButton* actionButton(const QString& text, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    setButtonKind(button, ButtonKind::text);
    return button;
}

} // namespace

SearchDialogButtons makeSearchDialogButtons() {
    return {actionButton(QStringLiteral("جست‌وجو"), QStringLiteral("searchButton")),
            actionButton(QStringLiteral("انصراف"), QStringLiteral("cancelButton")),
            actionButton(QStringLiteral("پاک‌کردن"), QStringLiteral("clearButton"))};
}

// The content and the buttons are only pointed to here; the setup must be handed to a dialog that
// places them.
AppDialogSetup searchDialogSetup(const QString& title, QWidget* content, const SearchDialogButtons& buttons) {
    AppDialogSetup s;
    s.title = title;
    s.content = content;
    s.primaryAction = buttons.search;
    s.secondaryAction = buttons.cancel;
    s.leadingAction = buttons.clear;
    s.scrollable = true;
    s.minWidth = 304;
    s.maxWidth = 792;
    return s;
}

// Both fields get stretch 1 and so share the width evenly when their minimum sizes allow it: a
// cell 308 wide leaves 300 after the gap of 8, 150 for each. The layout makes the cell the parent
// of both, whatever parent they had before.
QWidget* searchPair(QWidget* first, QWidget* second, QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(searchGridGap);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return cell;
}

QLineEdit* searchIdEdit(const QString& key, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(key);
    // Eighteen digits stay below the qint64 limit of about 9.22 × 10^18, so a typed id cannot
    // overflow; a nineteenth digit could.
    setTypedLengthLimit(edit, 18);
    edit->setLayoutDirection(Qt::LeftToRight);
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

// The text goes into the inner line edit as it is, with no conversion here, so it must already be
// written in the given currency.
MoneyField* searchMoneyField(const QString& label, const QString& key, Currency currency, const QString& text,
                             QWidget* parent) {
    auto* field = new MoneyField(label, currency, true, parent);
    field->setObjectName(key);
    field->lineEdit()->setText(text);
    return field;
}

QWidget* makeSearchArrowRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("transferArrows"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addStretch(1);
    // The list mirrors around its middle value, and the stretches on both sides keep the row
    // centred. Five arrows of 24 with four gaps of 12 take 168. The colour is painted into each
    // pixmap now, so a later theme change needs a new row.
    for (const double opacity : {0.25, 0.5, 1.0, 0.5, 0.25}) {
        QColor color = theme::color(theme::colors::secondaryText);
        color.setAlphaF(opacity);
        auto* arrow = new QLabel(row);
        // The icon points up; the turn of 180 degrees makes it point down.
        arrow->setPixmap(iconPixmap(Icon::arrowUpward, 24, color, IconTransform{180, {}}));
        line->addWidget(arrow);
    }
    line->addStretch(1);
    return row;
}

} // namespace pelvora
