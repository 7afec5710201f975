/*
 * Supplies the shared parts from which the account dialogs are put together: small widget
 * factories, the dialog frame with its centred column, and the wiring between fields and buttons.
 * The factories return widgets without a parent, so the caller has to place them in a layout or
 * dialog. A dialog's title can be changed later from a widget inside it.
 */
#include "features/account/account_dialog.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pelvora {

QPushButton* cancelDialogButton() {
    auto* cancel = new QPushButton(kit_texts::cancel);
    setButtonKind(cancel, ButtonKind::text);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The button passes itself, so it needs no pointer to the dialog it is later placed in.
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeCurrentRoute(cancel); });
    return cancel;
}

QLabel* dialogText(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    QFont f = label->font();
    f.setPixelSize(theme::text::dialogContent.pixelSize);
    label->setFont(f);
    return label;
}

QLabel* fieldHelpLine(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(theme::text::fieldLabel.pixelSize);
    label->setFont(f);
    theme::setTextColour(label, theme::colors::secondaryText);
    return label;
}

// The column takes the width first, up to 384, and the side stretches share the rest. In a holder
// 560 wide the margins leave 532, so the column gets 384 and each side 74.
AppDialog* accountDialog(DialogType type, const QString& title, QWidget* column, QAbstractButton* primary,
                         QAbstractButton* secondary, QAbstractButton* leading) {
    column->setMaximumWidth(384);
    auto* holder = new QWidget;
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(14, 10, 14, 4);
    centre->addStretch();
    centre->addWidget(column, 100);
    centre->addStretch();
    auto* dialog = new AppDialog(type, title);
    dialog->setContent(holder);
    dialog->setActions(primary, secondary, leading);
    dialog->setWidthRange(304, 560);
    return dialog;
}

// The returned function keeps a bare pointer, so the form must outlive it.
std::function<bool()> formRunCheck(FormValidator* form) {
    return [form] { return form->validate(); };
}

} // namespace pelvora

namespace pelvora {
// Starts at the widget itself and climbs to the nearest AppDialog, so the widget must already sit
// inside the dialog. Without such a parent, or without a label named dialogTitle, nothing changes.
void setDialogTitle(QWidget* inside, const QString& title) {
    for (QWidget* w = inside; w; w = w->parentWidget())
        if (auto* dialog = qobject_cast<AppDialog*>(w)) {
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle")))
                label->setText(title);
            return;
        }
}
void chainSecretFields(QLineEdit* secret, QLineEdit* repeat, QLineEdit* reminder, QAbstractButton* confirm,
                       QWidget* context, const std::function<void()>& update) {
    for (QLineEdit* edit : {secret, repeat, reminder})
        QObject::connect(edit, &QLineEdit::textChanged, context, update);
    // The widget acted on is also the receiver, so Qt drops the connection when that widget is
    // destroyed and the captured pointer is not used afterwards.
    QObject::connect(secret, &QLineEdit::returnPressed, repeat, [repeat] { repeat->setFocus(); });
    QObject::connect(repeat, &QLineEdit::returnPressed, reminder, [reminder] { reminder->setFocus(); });
    QObject::connect(reminder, &QLineEdit::returnPressed, confirm, [confirm] {
        if (confirm->isEnabled())
            confirm->click();
    });
}

} // namespace pelvora
