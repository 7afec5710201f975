/*
 * Draws a count in a red pill and places it on the button that opens the drawer. The fund's
 * changed signal and a resize of the button both lead to refresh, which works out the count, shows
 * or hides the badge and sets its size and position by hand. A click climbs the parents to a
 * DrawerHost.
 */
#include "ui_kit/lists/chrome/count_badges.h"

#include "core/l10n/persian_text.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace pelvora {

std::optional<qint64> drawerBadgeCount(qint64 pendingRequests, qint64 unreadNotifications) {
    // Each part is raised to 0 before adding, so a negative one cannot eat into the other: -3 and
    // 5 give 5.
    const qint64 sum = std::max<qint64>(0, pendingRequests) + std::max<qint64>(0, unreadNotifications);
    if (sum == 0)
        return std::nullopt;
    return sum;
}

NotificationCountBadge::NotificationCountBadge(qint64 count, bool large, std::optional<QRgb> border,
                                               QWidget* parent)
    : QWidget(parent), count_(count), large_(large), border_(border) {
    // Presses on the badge go on to the widget beneath, so it leaves no dead spot on a button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NotificationCountBadge::setCount(qint64 count) {
    count_ = count;
    updateGeometry();
    update();
}

QFont NotificationCountBadge::font() const {
    QFont f(theme::fontFamily);
    f.setPixelSize(large_ ? 12 : 10);
    return f;
}

QSize NotificationCountBadge::sizeHint() const {
    // Measured with the font that paintEvent draws with. The width never falls below the height,
    // so a short count gives a circle: text 7 wide and metrics 15 high make 17 by 17, text 20 wide
    // makes 28 by 17.
    const QFontMetrics metrics(font());
    const int text = std::max(9, metrics.horizontalAdvance(QString::number(count_)));
    const int height = metrics.height() + 2;
    return {std::max(text + 8, height), height};
}

void NotificationCountBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inward keeps a border 1 wide inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(border_ ? QPen(theme::color(*border_), 1) : Qt::NoPen);
    painter.setBrush(theme::color(theme::colors::error));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(theme::color(theme::colors::white));
    painter.setFont(font());
    painter.drawText(rect().adjusted(0, 2, 0, 0), Qt::AlignCenter, QString::number(count_));
}

QString badgeDescription(qint64 count) {
    return toPersianDigits(QString::number(count)) + list_texts::itemsSuffix;
}

DrawerButtonWithBadge::DrawerButtonWithBadge(std::shared_ptr<MyFund> fund, QWidget* parent)
    : QToolButton(parent), fund_(std::move(fund)) {
    setObjectName(QStringLiteral("drawerButton"));
    setAccessibleName(list_texts::menu);
    setToolTip(list_texts::menu);
    setIcon(makeIcon(Icon::menu, 24, theme::color(theme::colors::white)));
    setIconSize({24, 24});
    setAutoRaise(true);
    setFixedSize(56, 48);
    restyle();
    badge_ = new NotificationCountBadge(0, true, std::nullopt, this);
    if (fund_)
        connect(fund_.get(), &Fund::changed, this, &DrawerButtonWithBadge::refresh);
    connect(this, &QToolButton::clicked, this, [this] {
        // DrawerHost is no QWidget, so the cast crosses to the widget's other base. The nearest
        // host wins; without one the click does nothing.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (auto* host = dynamic_cast<DrawerHost*>(w)) {
                host->openDrawer();
                return;
            }
        }
    });
    refresh();
}

void DrawerButtonWithBadge::refresh() {
    const auto count =
        fund_ ? drawerBadgeCount(fund_->pendingRequestCount, fund_->unreadNotificationCount) : std::nullopt;
    badge_->setVisible(count.has_value());
    if (count)
        badge_->setCount(*count);
    setAccessibleDescription(count ? badgeDescription(*count) : QString());
    // No layout manages the badge, so a new count needs a new size here before the centring uses
    // its height.
    badge_->resize(badge_->sizeHint());
    badge_->move(8, (height() - badge_->height()) / 2);
}

// The round button of 48 at the start, and 8 more at the end, where the badge stands beside the icon (8 from
// the left, right to left) instead of over it.
void DrawerButtonWithBadge::restyle() {
    const QString end =
        layoutDirection() == Qt::RightToLeft ? QStringLiteral("left") : QStringLiteral("right");
    setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:24px;background:transparent;"
                                 "margin-%1:8px;}"
                                 "QToolButton:hover,QToolButton:pressed{background:rgba(255,255,255,40);}")
                      .arg(end));
}

void DrawerButtonWithBadge::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    // The margin's side is fixed text in the style sheet, so a change of direction has to write it
    // anew.
    if (event->type() == QEvent::LayoutDirectionChange)
        restyle();
}

void DrawerButtonWithBadge::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    refresh();
}

} // namespace pelvora
