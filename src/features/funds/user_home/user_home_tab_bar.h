#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;

namespace pelvora {

class NotificationCountBadge;

// `_Page`: the tabs of the user home; a value's index is the tab's position.
enum class UserHomePage { myFunds, notifications, settings };
inline constexpr int userHomePageCount = 3;
// "_Page." followed by the value's name.
QString userHomePageText(UserHomePage page);

// The bottom tab bar of the user home: "صندوق‌های من", "اطلاعیه‌ها" with the unread
// count, "تنظیمات" with 1 while a newer version exists. Each badge overlaps a corner of its icon.
class UserHomeTabBar : public QWidget {
    Q_OBJECT
public:
    explicit UserHomeTabBar(QWidget* parent = nullptr);

    void setCurrent(UserHomePage page);
    // No badge below 1.
    void setUnreadCount(qint64 count);
    void setHasNewerVersion(bool newer);

    QToolButton* item(UserHomePage page) const { return items_[static_cast<int>(page)]; }
    NotificationCountBadge* notificationBadge() const { return notificationBadge_; }
    NotificationCountBadge* settingsBadge() const { return settingsBadge_; }

signals:
    void tabChosen(UserHomePage page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeBadges();

    QList<QToolButton*> items_;
    NotificationCountBadge* notificationBadge_;
    NotificationCountBadge* settingsBadge_;
};

} // namespace pelvora
