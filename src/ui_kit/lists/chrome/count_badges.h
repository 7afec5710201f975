#pragma once

#include "model/funds/fund.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <optional>

namespace pelvora {

// The drawer button's count: pending requests plus unread notifications, each taken as 0 when negative;
// none when the sum is 0.
std::optional<qint64> drawerBadgeCount(qint64 pendingRequests, qint64 unreadNotifications);

// A badge's count as a screen reader is given it, in the description of the control it stands on: "۳ مورد".
QString badgeDescription(qint64 count);

// The count on a red accent circle in white, 12 when large else 10, at least 9 wide, inset 4 and 2.
class NotificationCountBadge : public QWidget {
    Q_OBJECT
public:
    NotificationCountBadge(qint64 count, bool large, std::optional<QRgb> border = {},
                           QWidget* parent = nullptr);
    void setCount(qint64 count);
    qint64 count() const { return count_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;

    qint64 count_;
    bool large_;
    std::optional<QRgb> border_;
};

// The widget that holds a fund's drawer (the fund home shell): the drawer button opens it.
class DrawerHost {
public:
    virtual ~DrawerHost() = default;
    virtual void openDrawer() = 0;
};

// The drawer button with the fund's badge, 8 from its left side, following the fund's changes: 56 wide, the
// round button of 48 at its start, so that the badge stands beside the icon. A click opens the drawer of the
// nearest DrawerHost among its parents.
class DrawerButtonWithBadge : public QToolButton {
    Q_OBJECT
public:
    explicit DrawerButtonWithBadge(std::shared_ptr<MyFund> fund, QWidget* parent = nullptr);
    NotificationCountBadge* badge() const { return badge_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void restyle();

    std::shared_ptr<MyFund> fund_;
    NotificationCountBadge* badge_;
};

} // namespace pelvora
