/*
 * Lays out a title bar above an empty body layout that takes the remaining height; screens add
 * their own widgets through body().
 */
#include "features/account/account_screen_frame.h"

#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pelvora {

AccountScreenFrame::AccountScreenFrame(const QString& title, QWidget* parent)
    : QWidget(parent), title_(title) {
    // Without this a child widget would not paint the window colour set in the palette below.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, theme::color(theme::colors::windowBackground));
    setPalette(background);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenTitleBar(title, nullptr, this));
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    column->addLayout(body_, 1);
}

} // namespace pelvora
