#pragma once

#include "features/account/user_home_screen_factory.h"

#include "api/account/session_use_cases.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/requests/notification_use_cases.h"
#include "features/funds/shell/section_entries.h"
#include "ui_kit/lists/chrome/count_badges.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace pelvora {

class CachedFileClient;
class FundDrawer;
class UpdateChecker;
struct FundRoutes;

// What the shell calls besides its pages: the claims and the cached fund list, and (each may be absent) the
// user home it leaves to when the member lost the fund (null: back to the first route), the unread
// notification count of the drawer's badge, the unread inbox count and the update entry of the drawer, and
// the fund form and settings (null: pages saying they are not available).
struct FundHomeShellUseCases {
    WatchFundClaimsUseCase watchClaims;
    ForgetCachedFundListUseCase forgetFundList;
    std::shared_ptr<UserHomeScreenFactory> userHome = nullptr;
    std::shared_ptr<GetNotificationStatisticsUseCase> notificationStatistics = nullptr;
    std::optional<UnreadInboxCountUseCase> unreadInbox = std::nullopt;
    std::shared_ptr<UpdateChecker> updateChecker = nullptr;
    std::shared_ptr<FundRoutes> routes = nullptr;
    std::shared_ptr<CachedFileClient> logos = nullptr; // the drawer's logo; null: the fund's own bytes

    // WatchFundClaimsUseCase and ForgetCachedFundListUseCase of DiContainer (throws DiError when one is not
    // registered), and the others when registered (the inbox count over RecipientRepository).
    static FundHomeShellUseCases fromContainer();
};

// The home of one fund: the section drawer (fixed beside the page from a width of 1153, else modal over it)
// and the current section's page, with up to three pages laid over one another when a section is narrowed
// to one member, one loan-fee row or one loan. The fund object is shared with the caller, which reads its
// name, logo, permissions and status when the shell closes:
//
//   auto shell = new FundHomeShell(FundHomeShellUseCases::fromContainer(), fund);
//   auto opened = navigator->push<std::shared_ptr<MyFund>>(shell);
//   co_await std::move(opened);            // then: fund->status == fundstatus::deleted → remove the tile
//
// The route closes without a value on the back action, and with the fund itself after leaving or deleting.
// When it opens, the shell reads the fund's unread notification count (when it is given the use case) for the
// drawer's badge, without waiting for any list.
class FundHomeShell : public QWidget, public DrawerHost {
    Q_OBJECT
public:
    using Result = std::shared_ptr<MyFund>;
    static constexpr int fixedDrawerFrom = 1153;
    static inline const QString keyFromTile = QStringLiteral("fundDrawerScreen");
    static inline const QString keyAtStart = QStringLiteral("immediateFundDrawerScreen");

    // Null factory: buildSectionPage.
    FundHomeShell(FundHomeShellUseCases useCases, std::shared_ptr<MyFund> fund, QString key = keyFromTile,
                  SectionPageFactory factory = {}, QWidget* parent = nullptr);
    ~FundHomeShell() override;

    const std::shared_ptr<MyFund>& fund() const { return fund_; }
    const std::optional<TokenFundClaim>& claim() const { return claim_; }
    DrawerMenuItem currentSection() const { return section_; }
    const SectionContext& sectionContext() const { return context_; }
    bool isFixedDrawer() const;
    bool isDrawerOpen() const { return drawerOpen_; }
    FundDrawer* drawer() const { return drawer_; }
    // The built pages, bottom first; only the last takes input.
    QList<QWidget*> layerPages() const;
    int layerCount() const { return static_cast<int>(layers_.size()); }

    // The first claim whose fund id is the fund's.
    static std::optional<TokenFundClaim> findOwnFundClaim(const FundClaims& claims, qint64 fundId);
    void onFundClaims(const std::optional<FundClaims>& claims);

    // The callbacks handed to section pages.
    void switchSection(DrawerMenuItem section);
    void openSectionForMember(const MemberListItem& member, DrawerMenuItem section);
    void openLoanOfFee(const IncomeExpenseListItem& row);
    void openInstallmentsOfLoan(const LoanListItem& loan);
    // A tap on a section entry of the drawer.
    void chooseDrawerSection(DrawerMenuItem section);

    // The back action: whether the shell's route may close.
    bool fundHomeBack();

    void openDrawer() override;
    void closeDrawer();

    QCoro::Task<void> openFundFormFromShell();
    QCoro::Task<void> openFundSettingsFromShell();
    // The exit entry: every route above the first one (the user home) closes.
    void exitFund();

signals:
    void rebuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct LayerPlan {
        DrawerMenuItem section;
        qint64 key;
        SectionContext narrowedTo;
    };
    struct Layer {
        DrawerMenuItem section;
        qint64 key;
        QPointer<QWidget> page;
    };

    QCoro::Task<void> leaveLostFund();
    QCoro::Task<void> loadUnreadNotificationCount();
    void clearSectionContext();
    qint64 newKey() { return ++lastKey_; }
    QList<LayerPlan> layerPlans() const;
    void rebuild();
    void placeChildren();
    SectionPageState* stateOfKey(std::optional<qint64> key) const;
    void takeFundResult(const Fund& returned);

    WatchFundClaimsUseCase watchClaims_;
    ForgetCachedFundListUseCase forgetFundList_;
    std::shared_ptr<UserHomeScreenFactory> userHome_;
    std::shared_ptr<GetNotificationStatisticsUseCase> notificationStatistics_;
    std::shared_ptr<FundRoutes> routes_;
    std::shared_ptr<MyFund> fund_;
    QString key_;
    SectionPageFactory factory_;
    std::shared_ptr<FundClaimStream> claimStream_;
    std::optional<TokenFundClaim> claim_;
    DrawerMenuItem section_ = DrawerMenuItem::dashboard;
    SectionContext context_;
    qint64 lastKey_ = 0;
    qint64 firstKey_ = 0;
    std::optional<qint64> secondKey_;
    std::optional<qint64> thirdKey_;
    bool drawerOpen_ = false;
    bool leaving_ = false;
    qint64 userId_ = 0;
    QList<Layer> layers_;
    QWidget* pageArea_;
    QWidget* barrier_;
    FundDrawer* drawer_;
    QPointer<QWidget> drawerOpener_; // what had the focus when the drawer opened over the page
};

} // namespace pelvora
