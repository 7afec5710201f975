#pragma once

#include "api/requests/notification_use_cases.h"
#include "features/funds/my_funds/my_funds_services.h"
#include "features/funds/user_home/user_home_pages.h"
#include "features/funds/user_home/user_home_tab_bar.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace pelvora {

class MyFundsScreen;
class PushNotificationStream;
class UpdateChecker;

// The services of the user home: the funds tab's, the two badges' (either may be absent) and the makers of
// the inbox and settings tabs (null: pages saying they are not available).
struct UserHomeServices {
    MyFundsServices funds;
    std::optional<UnreadInboxCountUseCase> unreadInbox;
    std::shared_ptr<UpdateChecker> updates;
    // Absent where the platform has no push instance.
    std::shared_ptr<PushNotificationStream> push = nullptr;
    std::shared_ptr<InboxTabFactory> inboxTab = nullptr;
    std::shared_ptr<SettingsTabFactory> settingsTab = nullptr;

    // The funds tab's use cases, and the unread count over RecipientRepository, UpdateChecker,
    // PushNotificationStream, the inbox (over FetchInboxPageUseCase) and SettingsTabFactory, each when
    // registered, of DiContainer.
    static UserHomeServices fromContainer();
};

// The signed-in user's home: the title bar with the refresh action, three pages kept side by side (the
// user's funds, the inbox, the general settings; the last two are built just after the first frame) and the
// bottom tab bar with its two badges. When first shown it runs the silent update check and refreshes the
// unread-inbox count, both without waiting. With `openDefaultFund` (after sign-in, unlocking or at start; not
// when the fund shell sends the user back) the funds tab opens the stored default fund, until the first
// refresh of the funds tab.
class UserHomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit UserHomeScreen(bool openDefaultFund, QWidget* parent = nullptr);
    UserHomeScreen(bool openDefaultFund, UserHomeServices services, QWidget* parent = nullptr);
    ~UserHomeScreen() override;

    UserHomePage currentTab() const { return current_; }
    // Which page is shown (its index).
    int pagePosition() const;
    // Shows the page at once; coming to the inbox refreshes it as the title bar's action does.
    void switchUserHomeTab(UserHomePage page);
    // The back guard: true on the funds tab (the route may close); on another tab it shows the funds tab.
    bool userHomeBack();
    // The title bar's refresh action of the current tab (nothing on the settings tab).
    void refresh();

    bool fundsBusy() const { return fundsBusy_; }
    bool inboxBusy() const { return inboxBusy_; }
    // The page key: "myFundsScreen" or "notificationsScreen" followed by the refresh token, "settingsScreen".
    QString pageKey(UserHomePage page) const;

    MyFundsScreen* myFunds() const;
    QWidget* page(UserHomePage page) const;
    QLabel* titleLabel() const { return title_; }
    QToolButton* refreshButton() const { return refresh_; }
    UserHomeTabBar* tabBar() const { return tabBar_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab in reading order: the bar above, the page, then the tab bar at the bottom (the page's controls
    // come later than the bar in the focus chain: they are built once their data arrives).
    bool focusNextPrevChild(bool next) override;

private:
    // Builds the inbox and settings pages in place of their stand-ins, once.
    void buildHiddenPages();
    QWidget* makeFundsPage();
    QWidget* makeInboxPage();
    void replacePage(UserHomePage page, QWidget* replacement);
    void updateTitleBar();
    void updateBadges();
    void start();

    UserHomeServices services_;
    bool openDefaultFund_;
    bool started_ = false;
    bool hiddenPagesBuilt_ = false;
    bool hiddenPagesQueued_ = false;
    UserHomePage current_ = UserHomePage::myFunds;
    bool fundsBusy_ = true;
    bool inboxBusy_ = true;
    std::optional<bool> fundsRefreshToken_;
    bool inboxRefreshToken_ = false;
    int fundsGeneration_ = 0;
    int inboxGeneration_ = 0;

    QLabel* title_;
    QToolButton* refresh_;
    QStackedWidget* pages_;
    UserHomeTabBar* tabBar_;
};

} // namespace pelvora
