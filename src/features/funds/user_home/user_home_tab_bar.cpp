/*
 * Builds and paints the row of tabs at the bottom of the user home, with a count badge over two of
 * the icons. The buttons sit in `items_` in the order of `UserHomePage`, and that shared index
 * ties `item()`, `setCurrent()` and the value sent with `tabChosen` together. A click only reports
 * the choice; which tab is marked as current is set through `setCurrent()`. The badges are
 * children of their buttons but outside the layout, so each change of count, version or size ends
 * in `placeBadges()`.
 */
#include "features/funds/user_home/user_home_tab_bar.h"

#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/lists/chrome/count_badges.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace pelvora {

namespace {

constexpr int barHeight = 60;
// Also used by `placeBadges()` to find the icon's edges, so the drawn size and the badge position
// change together.
constexpr int iconSize = 24;

// The icon carries two pixmaps, so checking the button recolours it without further code: `Off` is
// the secondary text colour, `On` the primary one.
QToolButton* tabItem(const QString& label, Icon icon, QWidget* parent) {
    auto* item = new QToolButton(parent);
    item->setText(label);
    QIcon both;
    both.addPixmap(iconPixmap(icon, iconSize, theme::color(theme::colors::secondaryText)), QIcon::Normal,
                   QIcon::Off);
    both.addPixmap(iconPixmap(icon, iconSize, theme::color(theme::colors::primary)), QIcon::Normal,
                   QIcon::On);
    item->setIcon(both);
    item->setIconSize({iconSize, iconSize});
    item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    item->setCheckable(true);
    setAccessibleRole(item, QAccessible::PageTab);
    item->setAutoRaise(true);
    // Expanding in both directions lets the row share its width among the tabs and makes the full
    // height clickable.
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    item->setFont(theme::TextStyle{12, QFont::Normal}.font());
    theme::setFlatButtonLook(item, {theme::colors::secondaryText, theme::colors::primary});
    return item;
}

} // namespace

// There is no `default` case, so a compiler can warn when a new page is not handled; a value
// outside the enum gives an empty string.
QString userHomePageText(UserHomePage page) {
    switch (page) {
    case UserHomePage::myFunds:
        return QStringLiteral("_Page.myFunds");
    case UserHomePage::notifications:
        return QStringLiteral("_Page.notifications");
    case UserHomePage::settings:
        return QStringLiteral("_Page.settings");
    }
    return {};
}

UserHomeTabBar::UserHomeTabBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("userHomeTabBar"));
    setFixedHeight(barHeight);
    setAccessibleRole(this, QAccessible::PageTabList);
    auto* row = new QHBoxLayout(this);
    // The free pixel at the top keeps the buttons off the divider line drawn in `paintEvent()`.
    row->setContentsMargins(0, 1, 0, 0);
    row->setSpacing(0);
    // The order must match `UserHomePage`: the index is cast to a page on a click and a page is
    // cast to an index in `item()`.
    items_ = {tabItem(QStringLiteral("صندوق‌های من"), Icon::home, this),
              tabItem(QStringLiteral("اطلاعیه‌ها"), Icon::notifications, this),
              tabItem(QStringLiteral("تنظیمات"), Icon::settings, this)};
    for (int i = 0; i < items_.size(); ++i) {
        row->addWidget(items_[i]);
        connect(items_[i], &QToolButton::clicked, this, [this, i] {
            items_[i]->setChecked(true); // the current tab stays checked; the screen sets the rest
            emit tabChosen(static_cast<UserHomePage>(i));
        });
    }
    // Created after `items_` is filled, since `item()` indexes it. Both start explicitly hidden,
    // which is what `placeBadges()` tests.
    notificationBadge_ =
        new NotificationCountBadge(0, false, std::nullopt, item(UserHomePage::notifications));
    settingsBadge_ = new NotificationCountBadge(1, false, std::nullopt, item(UserHomePage::settings));
    notificationBadge_->hide();
    settingsBadge_->hide();
    setCurrent(UserHomePage::myFunds);
}

// `setChecked()` does not emit `clicked`, so calling this in answer to `tabChosen` does not emit
// it again.
void UserHomeTabBar::setCurrent(UserHomePage page) {
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setChecked(i == static_cast<int>(page));
}

// The count is set before placing, because the badge's size hint is read there. The item's
// accessible texts repeat the count; below 1 the description is empty.
void UserHomeTabBar::setUnreadCount(qint64 count) {
    notificationBadge_->setCount(count);
    notificationBadge_->setVisible(count >= 1);
    setAccessibleTexts(item(UserHomePage::notifications), item(UserHomePage::notifications)->text(),
                       count >= 1 ? badgeDescription(count) : QString());
    placeBadges();
}

void UserHomeTabBar::setHasNewerVersion(bool newer) {
    settingsBadge_->setVisible(newer);
    setAccessibleTexts(item(UserHomePage::settings), item(UserHomePage::settings)->text(),
                       newer ? badgeDescription(1) : QString());
    placeBadges();
}

void UserHomeTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBadges();
}

void UserHomeTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(theme::colors::white));
    painter.fillRect(QRect(0, 0, width(), 1), theme::color(theme::colors::divider));
}

// Centres each badge on a vertical edge of its icon. With a button 120 wide the icon spans 48 to
// 72, so a badge 16 wide goes to x = 40 in right to left and to 64 otherwise.
void UserHomeTabBar::placeBadges() {
    for (NotificationCountBadge* badge : {notificationBadge_, settingsBadge_}) {
        // `isHidden()` is true only for an explicit hide, so a badge switched on before the window
        // appears is still placed.
        if (badge->isHidden())
            continue; // placed when shown: sizing it would load its font for nothing
        auto* owner = static_cast<QWidget*>(badge->parent());
        badge->resize(badge->sizeHint());
        // Over the icon's upper corner, at the end side of the icon (left in right to left).
        const int iconLeft = (owner->width() - iconSize) / 2;
        const int x = layoutDirection() == Qt::RightToLeft ? iconLeft - badge->width() / 2
                                                           : iconLeft + iconSize - badge->width() / 2;
        badge->move(x, 4);
        badge->raise();
    }
}

} // namespace pelvora
