#pragma once

#include "core/net/api_exception.h"
#include "features/funds/my_funds/fund_tile_slots.h"
#include "model/funds/fund.h"

#include <QFrame>
#include <QPushButton>
#include <QWidget>
#include <QWidgetAction>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;

namespace pelvora {

class BusyClock;
class CachedFileClient;
class CachedRemoteImage;
class NotificationCountBadge;
class Ribbon;

// The values of a fund tile's menu.
enum class FundMenuChoice { checkedAutoEntry, uncheckedAutoEntry, moreSettings };

// A text button whose busy face is set from outside: while busy it takes no press and shows a thin progress
// line across its bottom edge.
class ProgressTextButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProgressTextButton(const QString& label, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BusyClock* clock_;
    bool busy_ = false;
};

// A menu entry with a check box before its label, at least 48 high; the check box takes no clicks. A click
// flips the box at once, then triggers the action (which closes the menu).
class AutoEntryMenuItem : public QWidgetAction {
    Q_OBJECT
public:
    AutoEntryMenuItem(FundMenuChoice value, bool ticked, const QString& label, QMenu* menu);
    FundMenuChoice value() const { return value_; }
    QCheckBox* box() const { return box_; }
    QWidget* entry() const { return entry_; }

private:
    FundMenuChoice value_;
    QWidget* entry_;
    QCheckBox* box_;
};

// The card of every tile: white, rounded, with a thin outline.
class TileCard : public QFrame {
    Q_OBJECT
public:
    explicit TileCard(QWidget* parent = nullptr);
};

// A fund tile: the role ribbon, the logo with the fund's badge, the name, "ویرایش" or "درباره", "ورود", and
// the menu button. It follows the fund's changes (badge, name).
class FundTile : public QWidget {
    Q_OBJECT
public:
    // `isDefault` ticks "ورود خودکار"; it is asked each time the menu opens.
    // `logos` null: the logo shows only from the bytes the fund carries.
    FundTile(std::shared_ptr<MyFund> fund, std::function<bool()> isDefault,
             std::shared_ptr<CachedFileClient> logos = nullptr, QWidget* parent = nullptr);

    const std::shared_ptr<MyFund>& fund() const { return fund_; }
    Ribbon* ribbon() const { return ribbon_; }
    QLabel* nameLabel() const { return name_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* enterButton() const { return enter_; }
    QToolButton* menuButton() const { return menuButton_; }
    NotificationCountBadge* badge() const { return badge_; }
    // The menu as it opens now (built afresh: the tick reads the stored default fund again).
    QMenu* buildMenu();

signals:
    void enterClicked();
    void editClicked();
    void menuChosen(FundMenuChoice choice);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void placeBadge();

    std::shared_ptr<MyFund> fund_;
    std::function<bool()> isDefault_;
    Ribbon* ribbon_ = nullptr;
    QWidget* logoBox_;
    CachedRemoteImage* logo_;
    NotificationCountBadge* badge_;
    QLabel* name_;
    QPushButton* edit_;
    QPushButton* enter_;
    QToolButton* menuButton_;
};

// A join request ("درخواست", "لغو", the disabled "در انتظار پاسخ") or an invitation ("دعوت", "رد",
// "تاییـد").
class RequestTile : public QWidget {
    Q_OBJECT
public:
    explicit RequestTile(const JoinRequestEntry& entry, std::shared_ptr<CachedFileClient> logos = nullptr,
                         QWidget* parent = nullptr);
    Ribbon* ribbon() const { return ribbon_; }
    ProgressTextButton* rejectButton() const { return reject_; }
    ProgressTextButton* acceptButton() const { return accept_; }

signals:
    void rejectClicked();
    void acceptClicked();

private:
    Ribbon* ribbon_;
    ProgressTextButton* reject_;
    ProgressTextButton* accept_;
};

// The failed load of the join requests: the message and "ورود دوباره" (401) or "تلاش دوباره".
class RequestErrorTile : public TileCard {
    Q_OBJECT
public:
    RequestErrorTile(const ApiException& error, bool unauthorized, bool loading, QWidget* parent = nullptr);
    ProgressTextButton* button() const { return button_; }

signals:
    void retryClicked();

private:
    ProgressTextButton* button_;
};

// "ایجـاد صندوق" and "یافتن صندوق".
class ActionTile : public TileCard {
    Q_OBJECT
public:
    explicit ActionTile(QWidget* parent = nullptr);
    QPushButton* createButton() const { return create_; }
    QPushButton* findButton() const { return find_; }

signals:
    void createClicked();
    void findClicked();

private:
    QPushButton* create_;
    QPushButton* find_;
};

// A numbered empty slot; without a number, an outlined box of the loading placeholder whose outline has the
// given alpha.
class EmptySlotTile : public QWidget {
    Q_OBJECT
public:
    explicit EmptySlotTile(std::optional<int> number, int outlineAlpha = 0x1F, QWidget* parent = nullptr);
    std::optional<int> number() const { return number_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> number_;
    int outlineAlpha_;
};

} // namespace pelvora
