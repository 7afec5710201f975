/*
 * Shows the user's funds, inbox and settings as three stacked pages between a title bar with a
 * refresh button and a tab bar. Refreshing does not reload a page in place: a new page is built
 * and swapped into the same position, and a busy flag for that tab blocks further refreshes until
 * the new page reports content. Pages report through callbacks that end in updateTitleBar, while
 * count and version changes end in updateBadges. The network work of the screen itself starts when
 * it is first shown, not in the constructor.
 */
#include "features/funds/user_home/user_home_screen.h"

#include "api/requests/push_streams.h"
#include "api/requests/recipient_repository.h"
#include "core/base/di_container.h"
#include "core/net/fire_and_forget.h"
#include "core/platform/update_checker.h"
#include "features/funds/my_funds/my_funds_screen.h"
#include "features/funds/user_home/user_home_pages.h"
#include "features/notifications/notification_routes.h"
#include "ui_kit/navigation/route.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/navigation/standard_keys.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

// The pointer is taken by value so that the coroutine's frame keeps the checker alive until the
// check ends. The result is dropped, since the tab bar's mark is read from the checker in
// updateBadges.
QCoro::Task<void> silentUpdateCheck(std::shared_ptr<UpdateChecker> updates) {
    auto checking = updates->checkForUpdate(true);
    (void)co_await std::move(checking);
}

QString tabTitle(UserHomePage page) {
    switch (page) {
    case UserHomePage::myFunds:
        return QStringLiteral("صندوق‌های من");
    case UserHomePage::notifications:
        return QStringLiteral("اطلاعیه‌های سامانه");
    case UserHomePage::settings:
        return QStringLiteral("تنظیمات عمومی");
    }
    return {};
}

} // namespace

UserHomeServices UserHomeServices::fromContainer() {
    DiContainer& c = DiContainer::instance();
    std::optional<UnreadInboxCountUseCase> unreadInbox;
    // Without a recipient repository the optional stays empty; the screen then shows a count of 0
    // and skips the count's refreshes and increments.
    if (auto recipients = c.tryGet<RecipientRepository>())
        unreadInbox.emplace(std::move(recipients));
    UserHomeServices services{MyFundsServices::fromContainer(), std::move(unreadInbox),
                              c.tryGet<UpdateChecker>(), c.tryGet<PushNotificationStream>()};
    // The use case is looked up only to learn whether the inbox can work. If it is missing,
    // inboxTab is not set and makeInboxTabPage falls back to its plain page.
    if (c.tryGet<FetchInboxPageUseCase>())
        services.inboxTab = std::make_shared<InboxTabFactory>(InboxTabFactory{makeInboxScreen});
    services.settingsTab = c.tryGet<SettingsTabFactory>();
    return services;
}

UserHomeScreen::UserHomeScreen(bool openDefaultFund, QWidget* parent)
    : UserHomeScreen(openDefaultFund, UserHomeServices::fromContainer(), parent) {}

UserHomeScreen::UserHomeScreen(bool openDefaultFund, UserHomeServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), openDefaultFund_(openDefaultFund) {
    setObjectName(QStringLiteral("userHomeScreen"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    refresh_ = new QToolButton(this);
    refresh_->setObjectName(QStringLiteral("refreshButton"));
    refresh_->setToolTip(QStringLiteral("تازه‌سازی"));
    refresh_->setAccessibleName(refresh_->toolTip());
    // The key goes through click(), which does nothing on a disabled button, so it obeys the busy
    // state just as the mouse does.
    bindStandardKey(refresh_, QKeySequence::Refresh, [this] { refresh_->click(); });
    refresh_->setAutoRaise(true);
    // Over the blue bar a hover only lightens the round button; the platform's raised panel was a white
    // square.
    theme::setFlatButtonLook(refresh_,
                             {theme::colors::white, 0, false, theme::colors::onPrimaryHover, 20, 8});
    QIcon refreshIcon;
    refreshIcon.addPixmap(
        iconPixmap(Icon::refresh, theme::metrics::titleBarIcon, theme::color(theme::colors::white)),
        QIcon::Normal);
    refreshIcon.addPixmap(iconPixmap(Icon::refresh, theme::metrics::titleBarIcon,
                                     theme::color(theme::colors::onPrimaryDisabled)),
                          QIcon::Disabled);
    refresh_->setIcon(refreshIcon);
    refresh_->setIconSize({theme::metrics::titleBarIcon, theme::metrics::titleBarIcon});
    QWidget* bar = makeScreenTitleBar(QString(), nullptr, this, refresh_);
    // The label is found by its object name, so this name has to match the one makeScreenTitleBar
    // gives it; title_ is used right below without a check.
    title_ = bar->findChild<QLabel*>(QStringLiteral("pageTitle"));
    QFont titleFont = theme::text::dialogTitle.font();
    titleFont.setPixelSize(20);
    title_->setFont(titleFont);
    column->addWidget(bar);

    // The funds tab is shown first; the other two are built right after the first frame (or when asked for
    // earlier) and then kept side by side with it.
    pages_ = new QStackedWidget(this);
    // The title bar has to exist by now, because a page may report its loading while it is being
    // built, and that report writes to title_ and refresh_.
    pages_->addWidget(makeFundsPage());
    // A page's position in the stack is its UserHomePage value cast to int. Both positions are
    // filled now because replacePage expects an old widget where it puts the new one.
    for (int i = 0; i < 2; ++i) {
        auto* pending = new QWidget(pages_);
        pending->setObjectName(QStringLiteral("pendingPage"));
        pages_->addWidget(pending);
    }
    column->addWidget(pages_, 1);

    tabBar_ = new UserHomeTabBar(this);
    column->addWidget(tabBar_);

    connect(refresh_, &QToolButton::clicked, this, &UserHomeScreen::refresh);
    connect(tabBar_, &UserHomeTabBar::tabChosen, this, &UserHomeScreen::switchUserHomeTab);
    if (services_.unreadInbox)
        services_.unreadInbox->watch(this, [this] { updateBadges(); });
    if (services_.updates)
        connect(services_.updates.get(), &UpdateChecker::changed, this, &UserHomeScreen::updateBadges);
    // `countPushedNotification`: every pushed notification raises the inbox's stored count.
    if (services_.push && services_.unreadInbox)
        connect(services_.push.get(), &PushNotificationStream::notificationPushed, this, [this] {
            // The badge is not updated here; that is left to the watch callback connected above.
            fireAndForget(services_.unreadInbox->increment(),
                          QStringLiteral("incrementUnreadSystemNotificationCount"));
        });
    updateBadges();
    updateTitleBar();
}

UserHomeScreen::~UserHomeScreen() = default;

QWidget* UserHomeScreen::makeFundsPage() {
    // The callback remembers the number of its own page. Say page 1 is still loading when page 2
    // replaces it: a late report from page 1 carries 1 while the counter is 2, so it is ignored
    // and cannot enable the refresh button while page 2 loads.
    const int generation = ++fundsGeneration_;
    QPointer<UserHomeScreen> self(this);
    auto onLoading = [self, generation](bool shown) {
        if (!self || self->fundsGeneration_ != generation)
            return;
        self->fundsBusy_ = !shown;
        self->updateTitleBar();
    };
    // Only while the funds tab has never been refreshed may it open the default fund.
    auto* page = new MyFundsScreen(services_.funds, fundsRefreshToken_ ? false : openDefaultFund_, onLoading);
    page->setProperty("pageKey", pageKey(UserHomePage::myFunds));
    return page;
}

QWidget* UserHomeScreen::makeInboxPage() {
    // Counted apart from the funds page, so refreshing one tab does not silence the reports of the
    // other.
    const int generation = ++inboxGeneration_;
    QPointer<UserHomeScreen> self(this);
    QWidget* page = makeInboxTabPage(services_.inboxTab, nullptr, [self, generation](bool shown) {
        if (!self || self->inboxGeneration_ != generation)
            return;
        self->inboxBusy_ = !shown;
        self->updateTitleBar();
    });
    page->setProperty("pageKey", pageKey(UserHomePage::notifications));
    return page;
}

// The key changes whenever a page is replaced by a refresh, because the token in it is flipped
// first. The funds page goes from "myFundsScreennull" to "myFundsScreentrue", then to
// "myFundsScreenfalse" and back to true. The settings page is not refreshed, so its key is
// constant.
QString UserHomeScreen::pageKey(UserHomePage page) const {
    auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    switch (page) {
    case UserHomePage::myFunds:
        return QStringLiteral("myFundsScreen") +
               (fundsRefreshToken_ ? flag(*fundsRefreshToken_) : QStringLiteral("null"));
    case UserHomePage::notifications:
        return QStringLiteral("notificationsScreen") + flag(inboxRefreshToken_);
    case UserHomePage::settings:
        return QStringLiteral("settingsScreen");
    }
    return {};
}

int UserHomeScreen::pagePosition() const {
    return pages_->currentIndex();
}

MyFundsScreen* UserHomeScreen::myFunds() const {
    return qobject_cast<MyFundsScreen*>(pages_->widget(static_cast<int>(UserHomePage::myFunds)));
}

QWidget* UserHomeScreen::page(UserHomePage page) const {
    // Asking for a page builds the hidden ones first, so a caller does not receive a pending
    // widget. The pointer is good until a refresh replaces that page.
    const_cast<UserHomeScreen*>(this)->buildHiddenPages();
    return pages_->widget(static_cast<int>(page));
}

void UserHomeScreen::buildHiddenPages() {
    if (hiddenPagesBuilt_)
        return;
    // Set before the pages are made, so a call arriving during their construction does not build
    // them twice.
    hiddenPagesBuilt_ = true;
    replacePage(UserHomePage::notifications, makeInboxPage());
    replacePage(UserHomePage::settings, makeSettingsTabPage(services_.settingsTab, nullptr));
}

bool UserHomeScreen::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The zero timer fires once control is back in the event loop, after this paint. The queued
    // flag keeps further paints from starting more timers, and if a tab switch builds the pages in
    // the meantime, the timer's call returns at once.
    if (event->type() == QEvent::Paint && !hiddenPagesBuilt_ && !hiddenPagesQueued_) {
        hiddenPagesQueued_ = true;
        QTimer::singleShot(0, this, &UserHomeScreen::buildHiddenPages);
    }
    return handled;
}

void UserHomeScreen::switchUserHomeTab(UserHomePage page) {
    buildHiddenPages();
    // Has to be worked out before current_ is overwritten. Choosing the inbox while it is already
    // open does not count as coming to it, so it is not reloaded.
    const bool toInbox = page == UserHomePage::notifications && current_ != page;
    current_ = page;
    updateTitleBar();
    tabBar_->setCurrent(page);
    pages_->setCurrentIndex(static_cast<int>(page));
    // No push service tells the inbox of a new notification here: once it has shown content, it is read
    // afresh each time its tab comes up (while it still loads, what it loads is fresh).
    if (toInbox)
        refresh();
}

// From the inbox or the settings, the first back action only returns to the funds tab and keeps
// the route open; the next one lets it close.
bool UserHomeScreen::userHomeBack() {
    if (current_ == UserHomePage::myFunds)
        return true;
    switchUserHomeTab(UserHomePage::myFunds);
    return false;
}

void UserHomeScreen::refresh() {
    switch (current_) {
    case UserHomePage::myFunds:
        if (fundsBusy_)
            return;
        // Set before the new page is built, since that page clears the flag by reporting content,
        // possibly during its construction. The token is also flipped first, because makeFundsPage
        // reads it for the page key and to decide whether the default fund may open.
        fundsBusy_ = true;
        fundsRefreshToken_ = !fundsRefreshToken_.value_or(false);
        updateTitleBar();
        replacePage(UserHomePage::myFunds, makeFundsPage());
        return;
    case UserHomePage::notifications:
        // Makes sure the inbox already exists, so that its first build cannot later overwrite the
        // page made below.
        buildHiddenPages();
        if (inboxBusy_)
            return;
        inboxBusy_ = true;
        updateTitleBar();
        // Reads the badge's count again along with the list; the two run independently, and the
        // page does not wait for the count.
        if (services_.unreadInbox)
            fireAndForget(services_.unreadInbox->refresh(),
                          QStringLiteral("refreshUnreadSystemNotificationCount"));
        inboxRefreshToken_ = !inboxRefreshToken_;
        replacePage(UserHomePage::notifications, makeInboxPage());
        return;
    case UserHomePage::settings:
        return;
    }
}

void UserHomeScreen::replacePage(UserHomePage page, QWidget* replacement) {
    const int index = static_cast<int>(page);
    QWidget* old = pages_->widget(index);
    // Inserting before removing keeps the other positions right: for index 0 the old page moves to
    // 1, and taking it out brings the remaining pages back to 1 and 2.
    pages_->insertWidget(index, replacement);
    pages_->removeWidget(old);
    // removeWidget neither deletes the page nor changes its parent, so it is hidden and deleted
    // here. The deletion is deferred so that code of the old page still running can finish.
    old->hide();
    old->deleteLater();
    // The insertion and removal can move the stack's current index, so it is set again from
    // current_, which is the screen's own record of the open tab.
    pages_->setCurrentIndex(static_cast<int>(current_));
}

void UserHomeScreen::updateTitleBar() {
    title_->setText(tabTitle(current_));
    refresh_->setVisible(current_ != UserHomePage::settings);
    // On the settings tab the inbox flag is used, which has no effect: the button is hidden and
    // refresh() does nothing there.
    refresh_->setEnabled(current_ == UserHomePage::myFunds ? !fundsBusy_ : !inboxBusy_);
}

void UserHomeScreen::updateBadges() {
    tabBar_->setUnreadCount(services_.unreadInbox ? services_.unreadInbox->read() : 0);
    tabBar_->setHasNewerVersion(services_.updates && services_.updates->hasNewerVersion());
}

// Pages built after the tab bar can come later than it in Qt's focus chain, so the Tab order is
// put together here: first the stops of the page, then those of the bar, wrapping around at the
// ends.
bool UserHomeScreen::focusNextPrevChild(bool next) {
    QList<QWidget*> page;
    QList<QWidget*> bar;
    // The chain is a ring through the whole window, hence the stop at this widget and the check
    // for descendants. Widgets on hidden pages fail isVisibleTo, and those with a focus proxy are
    // skipped because they hand the focus on.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
            w->isVisibleTo(this))
            (tabBar_->isAncestorOf(w) ? bar : page).append(w);
    const QList<QWidget*> stops = page + bar;
    if (stops.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Going back adds count - 1 instead of subtracting 1, which avoids a negative remainder: with
    // 5 stops, back from 0 gives (0 + 4) % 5 = 4, and forward from 4 gives 5 % 5 = 0. If the focus
    // is on none of the stops, the first or the last one is taken.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void UserHomeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again; the guard and the first requests are
    // set up once.
    if (started_)
        return;
    started_ = true;
    if (Route* route = Route::of(this)) {
        QPointer<UserHomeScreen> self(this);
        // The route may call the guard after the screen is gone; the pointer is null then, and
        // leaving is allowed.
        route->setLeaveGuard([self] { return !self || self->userHomeBack(); });
    }
    start();
}

// Neither task is awaited, so the screen appears without waiting for the network. Their outcome
// reaches the badges through the connections made in the constructor.
void UserHomeScreen::start() {
    if (services_.updates)
        fireAndForget(silentUpdateCheck(services_.updates), QStringLiteral("silentUpdateCheck"));
    if (services_.unreadInbox)
        fireAndForget(services_.unreadInbox->refresh(),
                      QStringLiteral("refreshUnreadSystemNotificationCount"));
}

} // namespace pelvora
