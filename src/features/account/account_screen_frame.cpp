#include "features/account/account_screen_frame.h"

#include "ui_kit/style/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelvora {

AccountScreenFrame::AccountScreenFrame(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title) {
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, theme::color(theme::colors::windowBackground));
    setPalette(background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QLabel(title, this);
    bar->setObjectName(QStringLiteral("screenTitle"));
    bar->setTextFormat(Qt::PlainText);
    bar->setFixedHeight(theme::metrics::titleBarHeight);
    bar->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    bar->setContentsMargins(16, 0, 16, 0);
    bar->setFont(theme::text::dialogTitle.font());
    bar->setStyleSheet(
        QStringLiteral("background:%1;color:#FFFFFF;").arg(theme::color(theme::colors::primary).name()));
    column->addWidget(bar);
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    column->addLayout(body_, 1);
}

} // namespace pelvora
