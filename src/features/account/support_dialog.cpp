/*
 * Builds the support dialog: two outlined buttons, each showing a contact address, and a text
 * button that closes it. The constructor makes both channel buttons, places them in one column and
 * then connects them. The messenger button just tries to open its link, while the e-mail button
 * copies the address when its link cannot be opened.
 */
#include "features/account/support_dialog.h"

#include "features/account/account_links.h"
#include "ui_kit/feedback/clipboard_copy.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

// A full-width button: icon and label at the reading start, the address (left to right) at the other end.
QPushButton* channelButton(const QString& objectName, Icon icon, const QString& label, const QString& address,
                           QRgb color) {
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // A QPushButton takes its size hint from its own text and icon, not from a layout placed
    // inside it, so the height is set here.
    button->setMinimumHeight(44);
    theme::setOutlinedButtonLook(button, color);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    auto* iconView = new QLabel;
    iconView->setPixmap(iconPixmap(icon, 20, theme::color(color)));
    auto* name = new QLabel(label);
    QFont nameFont = name->font();
    nameFont.setPixelSize(13);
    name->setFont(nameFont);
    theme::setTextColour(name, color);
    auto* value = new QLabel(address);
    value->setTextFormat(Qt::PlainText);
    value->setLayoutDirection(Qt::LeftToRight);
    value->setFont(QFont(theme::plainDigitsFontFamily));
    theme::setTextColour(value, color);
    // The labels cover the button; without this they would receive the mouse events meant for it.
    for (QLabel* part : {iconView, name, value})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(iconView);
    row->addWidget(name);
    row->addStretch();
    row->addWidget(value);
    return button;
}

// The buttons arrive without a parent; adding them to this layout makes them children of the
// content.
QWidget* buildSupportContent(QPushButton* messenger, QPushButton* email) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(messenger);
    column->addWidget(email);
    return content;
}

} // namespace

SupportDialog::SupportDialog(const std::shared_ptr<UrlOpener>& opener, QWidget* parent)
    : AppDialog(DialogType::none, QStringLiteral("پشتیبانی"), parent) {
    messenger_ = channelButton(QStringLiteral("messengerButton"), Icon::send, QStringLiteral("ایتـا"),
                               messengerHandle(), theme::colors::darkOrange);
    email_ = channelButton(QStringLiteral("emailButton"), Icon::email, QStringLiteral("ایمیل"),
                           supportEmail(), theme::colors::secondaryText);
    // The content brings its own margins of 16, so the dialog adds none.
    setContentInsets(QMargins(0, 0, 0, 0));
    setContent(buildSupportContent(messenger_, email_));
    auto* close = new QPushButton(kit_texts::close);
    setActions(close);
    // Equal limits fix the width.
    setWidthRange(320, 320);
    setButtonKind(close, ButtonKind::text);
    connect(close, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
    // The lambdas hold the opener by value, which keeps it alive as long as the connections.
    connect(messenger_, &QPushButton::clicked, this,
            [opener] { openExternalLink(opener, messengerChannelUrl()); });
    connect(email_, &QPushButton::clicked, this, [this, opener] {
        if (!openExternalLink(opener, supportMailUrl()))
            copyTextToClipboard(supportEmail(), this);
    });
}

} // namespace pelvora
