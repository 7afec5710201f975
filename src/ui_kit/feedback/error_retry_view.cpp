/*
 * Builds a centred column of icon, message and button, and settles at construction what the button
 * does. The error is read only in the constructor, so it need not outlive it.
 */
#include "ui_kit/feedback/error_retry_view.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

ErrorRetryView::ErrorRetryView(const ApiException& error, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), message_(new QLabel(this)), button_(new QPushButton(this)) {
    setObjectName(QStringLiteral("errorRetryView"));
    // The runtime type decides, since the error arrives as a base reference; both the button's
    // label and its click handler follow from this one result.
    const bool unauthorized = dynamic_cast<const UnauthorizedException*>(&error) != nullptr;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(new IconView(Icon::error, theme::metrics::errorIconSize, theme::colors::blueGrey, this),
                      0, Qt::AlignHCenter);
    // Without this QLabel guesses the format, and a message that looks like markup would be
    // rendered instead of shown literally.
    message_->setTextFormat(Qt::PlainText);
    message_->setText(error.message);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setFont(theme::text::errorMessage.font());
    message_->setStyleSheet(QStringLiteral("color:%1;").arg(theme::color(theme::colors::blueGrey).name()));
    const int inset = theme::metrics::errorTextInset;
    message_->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(message_);
    button_->setText(unauthorized ? kit_texts::signInAgain : kit_texts::retry);
    setButtonKind(button_, ButtonKind::text);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    layout->addStretch();
    // In this case onRetry is dropped and never called.
    if (unauthorized)
        connect(button_, &QPushButton::clicked, this, [this] { openLoginAfterUnauthorized(this); });
    else
        connect(button_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
            // An empty callback leaves a button that does nothing when clicked.
            if (onRetry)
                onRetry();
        });
}

IconView::IconView(Icon icon, int size, QRgb color, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), color_(color) {
    // The fixed size keeps a layout from stretching the widget, so rect() in paintEvent is the
    // requested square.
    setFixedSize(size, size);
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintIcon(painter, rect(), icon_, theme::color(color_));
}

} // namespace pelvora
