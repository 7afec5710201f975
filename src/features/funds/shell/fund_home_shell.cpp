/*
 * Runs the home of one fund: a stack of section pages beside or beneath a drawer. A stream of
 * claims decides whether the member still belongs to the fund; until the first usable delivery the
 * shell stays blank. Navigation changes the section, the context and up to three layer keys, then
 * calls rebuild(), which turns them into layers and reuses each page whose key and section are
 * unchanged. placeChildren() then lays out the result, with the drawer fixed on wide shells and
 * modal on narrow ones. The back action undoes the same state one layer at a time before the route
 * may be left.
 */
#include "features/funds/shell/fund_home_shell.h"

#include "api/requests/recipient_repository.h"
#include "core/base/di_container.h"
#include "core/platform/update_checker.h"
#include "features/funds/fund_changes.h"
#include "features/funds/fund_routes.h"
#include "features/funds/shell/fund_drawer.h"
#include "features/notifications/notification_counter.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/forms/enter_key.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace pelvora {

namespace {

// The modal drawer's barrier: a tap closes the drawer.
class DrawerBarrier : public QWidget {
public:
    DrawerBarrier(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("drawerBarrier"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(theme::colors::barrier));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// Builds a claim from the data the fund already carries, for use when the token's claims don't
// mention the fund.
TokenFundClaim claimOfFund(const MyFund& fund) {
    return TokenFundClaim{fund.id, fund.status, fund.member.id, fund.member.permissions};
}

} // namespace

// The two use cases fetched with get are dereferenced at once, so they must be registered. The
// others may be absent, and the shell then does without them: with no user home, for example, a
// lost fund leads back to the navigator's first route.
FundHomeShellUseCases FundHomeShellUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    FundHomeShellUseCases useCases{.watchClaims = *c.get<WatchFundClaimsUseCase>(),
                                   .forgetFundList = *c.get<ForgetCachedFundListUseCase>()};
    useCases.userHome = c.tryGet<UserHomeScreenFactory>();
    useCases.notificationStatistics = c.tryGet<GetNotificationStatisticsUseCase>();
    if (auto recipients = c.tryGet<RecipientRepository>())
        useCases.unreadInbox.emplace(std::move(recipients));
    useCases.updateChecker = c.tryGet<UpdateChecker>();
    useCases.routes = c.tryGet<FundRoutes>();
    useCases.logos = PictureSources::fromContainer().files;
    return useCases;
}

FundHomeShell::FundHomeShell(FundHomeShellUseCases useCases, std::shared_ptr<MyFund> fund, QString key,
                             SectionPageFactory factory, QWidget* parent)
    : QWidget(parent), watchClaims_(std::move(useCases.watchClaims)),
      forgetFundList_(std::move(useCases.forgetFundList)), userHome_(std::move(useCases.userHome)),
      notificationStatistics_(std::move(useCases.notificationStatistics)),
      routes_(std::move(useCases.routes)), fund_(std::move(fund)), key_(std::move(key)),
      factory_(factory ? std::move(factory) : SectionPageFactory(buildSectionPage)) {
    setObjectName(key_);
    // The bottom layer needs its key before the first rebuild, which the claim stream may trigger.
    firstKey_ = newKey();
    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("sectionPages"));
    barrier_ = new DrawerBarrier([this] { closeDrawer(); }, this);
    barrier_->hide();
    drawer_ = new FundDrawer(fund_, std::move(useCases.unreadInbox), std::move(useCases.updateChecker),
                             std::move(useCases.logos), this);
    drawer_->hide();
    connect(drawer_, &FundDrawer::sectionChosen, this, &FundHomeShell::chooseDrawerSection);
    connect(drawer_, &FundDrawer::headerTapped, this,
            [this] { runGuarded(this, openFundFormFromShell(), QStringLiteral("openFundFormFromShell")); });
    connect(drawer_, &FundDrawer::settingsChosen, this, [this] {
        runGuarded(this, openFundSettingsFromShell(), QStringLiteral("openFundSettingsFromShell"));
    });
    connect(drawer_, &FundDrawer::exitChosen, this, &FundHomeShell::exitFund);

    // startWatchingFundClaims: the stream delivers the current claims, then each change of the token.
    claimStream_ = watchClaims_();
    if (claimStream_) {
        // The slot is connected before listening starts, so that the first delivery isn't missed.
        // The page area, barrier and drawer already exist by then, as the handler's rebuild() uses
        // them.
        connect(claimStream_.get(), &FundClaimStream::claims, this,
                [this](const std::optional<FundClaims>& claims) { onFundClaims(claims); });
        claimStream_->listen();
    }
    runGuarded(this, loadUnreadNotificationCount(), QStringLiteral("loadUnreadNotificationCount"));
}

FundHomeShell::~FundHomeShell() {
    if (claimStream_)
        claimStream_->cancel();
}

bool FundHomeShell::isFixedDrawer() const {
    return width() >= fixedDrawerFrom;
}

QList<QWidget*> FundHomeShell::layerPages() const {
    QList<QWidget*> out;
    for (const Layer& layer : layers_)
        out.append(layer.page.data());
    return out;
}

std::optional<TokenFundClaim> FundHomeShell::findOwnFundClaim(const FundClaims& claims, qint64 fundId) {
    for (const TokenFundClaim& claim : claims)
        if (claim.fundId == fundId)
            return claim;
    return std::nullopt;
}

// Handles a delivery in one of three ways. If the fund is among the claims, its data and the pages
// take the new claim. If it is absent and no claim was held yet, the fund's own data serves as the
// claim. If it is absent after a claim was held, the membership is taken as lost and the shell
// leaves. A delivery without a value changes nothing.
void FundHomeShell::onFundClaims(const std::optional<FundClaims>& claims) {
    if (!claims || leaving_)
        return;
    if (const std::optional<TokenFundClaim> own = findOwnFundClaim(*claims, fund_->id)) {
        // Compared before claim_ is overwritten, so that listeners of the fund are notified for a
        // real difference and not for each repeated delivery.
        const bool changed = !claim_ || *claim_ != *own;
        fund_->status = own->status;
        fund_->member.id = own->memberId;
        fund_->member.permissions = own->permissions;
        claim_ = own;
        // The pages stay (their keys did not change); they are given the new claim.
        for (const Layer& layer : layers_)
            if (auto* state = dynamic_cast<SectionPageState*>(layer.page.data()))
                state->setClaim(*claim_);
        if (changed)
            fund_->notifyChanged();
        rebuild();
        return;
    }
    if (!claim_) {
        claim_ = claimOfFund(*fund_);
        rebuild();
        return;
    }
    // Set before the leaving starts, so later deliveries are ignored and leaveLostFund() isn't
    // started a second time.
    leaving_ = true;
    runGuarded(this, leaveLostFund(), QStringLiteral("leaveLostFund"));
}

QCoro::Task<void> FundHomeShell::leaveLostFund() {
    // The cached fund list is dropped before the navigation, so that the user home doesn't start
    // from a list that still has the lost fund. An empty answer from guarded() ends the routine
    // with no navigation.
    auto forgetting = forgetFundList_();
    auto guardedForgetting = guarded(this, std::move(forgetting));
    if (!co_await std::move(guardedForgetting))
        co_return;
    // goToUserHome: the user home alone, not opening the default fund.
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    if (userHome_ && userHome_->create)
        navigator->replaceAll(userHome_->create(false));
    else
        navigator->popToFirst();
}

QCoro::Task<void> FundHomeShell::loadUnreadNotificationCount() {
    if (!notificationStatistics_ || !fund_)
        co_return;
    // The use case is copied into the coroutine, so the call doesn't depend on the shell's member
    // while it is suspended.
    const GetNotificationStatisticsUseCase getStatistics = *notificationStatistics_;
    auto loading = getStatistics(FundId(fund_->id));
    std::optional<NotificationStatistics> statistics;
    try {
        auto guardedLoad = guarded(this, std::move(loading));
        statistics = co_await std::move(guardedLoad);
    } catch (const ApiException&) {
        co_return; // the badge keeps the count the fund came with
    }
    if (!statistics)
        co_return;
    NotificationEventFacts facts;
    facts.unreadCount = statistics->unreadCount;
    applyNotificationEvent(NotificationEvent::statisticsArrived, fund_.get(), nullptr, false, facts);
}

// The keys of the upper layers go together with the context, since layerPlans() needs both to
// stack a layer.
void FundHomeShell::clearSectionContext() {
    context_ = {};
    secondKey_.reset();
    thirdKey_.reset();
}

void FundHomeShell::switchSection(DrawerMenuItem section) {
    // A fresh bottom key matches no existing layer, so choosing the section already on show still
    // builds a new page instead of reusing the old one.
    firstKey_ = newKey();
    section_ = section;
    clearSectionContext();
    rebuild();
}

void FundHomeShell::chooseDrawerSection(DrawerMenuItem section) {
    // The switch comes first, so that when the drawer closes, the focus can go to the new page and
    // not to one about to be removed.
    switchSection(section);
    if (drawerOpen_)
        closeDrawer();
}

// Puts a section narrowed to one member above the member list. The bottom key stays the same, so
// the list page survives underneath and is there again on going back.
void FundHomeShell::openSectionForMember(const MemberListItem& member, DrawerMenuItem section) {
    section_ = section;
    context_.member = member;
    secondKey_ = newKey();
    rebuild();
}

void FundHomeShell::openLoanOfFee(const IncomeExpenseListItem& row) {
    section_ = DrawerMenuItem::loans;
    context_.feeRow = row;
    secondKey_ = newKey();
    rebuild();
}

void FundHomeShell::openInstallmentsOfLoan(const LoanListItem& loan) {
    section_ = DrawerMenuItem::installments;
    context_.loan = loan;
    // The loan list is either the bottom layer or already the second one. From the plain loan list
    // the installments become layer two; from members, then a member's loans, the loan list holds
    // the second key and the installments become layer three.
    if (!secondKey_)
        secondKey_ = newKey();
    else
        thirdKey_ = newKey();
    rebuild();
}

// Translates the section, context and keys into layers from bottom to top, each with the filter
// its page is narrowed to. Members, then loans of a member, then installments of a loan gives
// three plans: the member list unfiltered, the loans with the member, and the installments with
// the loan. A combination that fits none of the cases falls through to a single unfiltered layer
// under the first key.
QList<FundHomeShell::LayerPlan> FundHomeShell::layerPlans() const {
    using D = DrawerMenuItem;
    const auto memberList = [this] {
        // This reads the member without a check, so it may be called just where context_.member is
        // set. A withdrawal date decides which of the two lists lies underneath.
        return context_.member->withdrawalDate ? D::withdrawnMembers : D::members;
    };
    const auto memberOnly = [this] { return SectionContext{context_.member, std::nullopt, std::nullopt}; };
    const auto feeOnly = [this] { return SectionContext{std::nullopt, context_.feeRow, std::nullopt}; };
    const auto loanOnly = [this] { return SectionContext{std::nullopt, std::nullopt, context_.loan}; };
    switch (section_) {
    case D::deposits:
    case D::loanTurns:
        if (context_.member && secondKey_)
            return {{memberList(), firstKey_, {}}, {section_, *secondKey_, memberOnly()}};
        break;
    case D::loans:
        if (context_.member && secondKey_)
            return {{memberList(), firstKey_, {}}, {D::loans, *secondKey_, memberOnly()}};
        if (context_.feeRow && secondKey_)
            return {{D::incomeExpenses, firstKey_, {}}, {D::loans, *secondKey_, feeOnly()}};
        break;
    case D::installments:
        if ((context_.member || context_.feeRow) && secondKey_) {
            if (context_.loan && thirdKey_) {
                const D bottom = context_.member ? memberList() : D::incomeExpenses;
                return {{bottom, firstKey_, {}},
                        {D::loans, *secondKey_, context_.member ? memberOnly() : feeOnly()},
                        {D::installments, *thirdKey_, loanOnly()}};
            }
            if (context_.member)
                return {{memberList(), firstKey_, {}}, {D::installments, *secondKey_, memberOnly()}};
        } else if (context_.loan && secondKey_) {
            return {{D::loans, firstKey_, {}}, {D::installments, *secondKey_, loanOnly()}};
        }
        break;
    default:
        break;
    }
    return {{section_, firstKey_, {}}};
}

// Matches the planned layers against the present ones, keeps the pages that fit, creates the
// missing ones and discards the rest. Callers change the section, context and keys first and then
// call this once.
void FundHomeShell::rebuild() {
    if (!claim_) {
        drawer_->hide();
        pageArea_->hide();
        update();
        return;
    }
    const bool modal = !isFixedDrawer();
    QList<Layer> next;
    for (const LayerPlan& plan : layerPlans()) {
        QPointer<QWidget> page;
        for (Layer& old : layers_) {
            // The section is compared along with the key because going back to the dashboard keeps
            // the first key but needs another page.
            if (old.key == plan.key && old.section == plan.section && old.page) {
                // Emptying the old slot marks the page as taken; whatever is still in the old list
                // afterwards is no longer wanted.
                page = std::exchange(old.page, nullptr);
                break;
            }
        }
        if (page) {
            if (auto* state = dynamic_cast<SectionPageState*>(page.data()))
                state->setDrawerFlag(modal);
        } else {
            SectionPageRequest request;
            request.section = plan.section;
            request.key = plan.key;
            request.claim = *claim_;
            request.fund = fund_;
            request.drawerFlag = modal;
            request.narrowedTo = plan.narrowedTo;
            request.userId = userId_;
            // Pages call back through a weak pointer, so a request made after the shell is gone
            // does nothing.
            QPointer<FundHomeShell> self(this);
            request.switchSection = [self](DrawerMenuItem s) {
                if (self)
                    self->switchSection(s);
            };
            request.openSectionForMember = [self](const MemberListItem& m, DrawerMenuItem s) {
                if (self)
                    self->openSectionForMember(m, s);
            };
            request.openLoanOfFee = [self](const IncomeExpenseListItem& row) {
                if (self)
                    self->openLoanOfFee(row);
            };
            request.openInstallmentsOfLoan = [self](const LoanListItem& loan) {
                if (self)
                    self->openInstallmentsOfLoan(loan);
            };
            page = factory_(request);
            if (page)
                page->setParent(pageArea_);
        }
        next.append(Layer{plan.section, plan.key, page});
    }
    for (Layer& old : layers_) {
        if (old.page) {
            old.page->hide();
            // Deletion waits for the event loop because a rebuild can be started by a callback
            // from the very page being removed.
            old.page->deleteLater();
        }
    }
    layers_ = next;
    for (int i = 0; i < layers_.size(); ++i) {
        QWidget* page = layers_[i].page;
        if (!page)
            continue;
        // Lower pages stay alive but hidden and disabled, so they keep their state and can't take
        // the focus until they are on top again.
        const bool top = i == layers_.size() - 1;
        page->setEnabled(top);
        page->setVisible(top);
    }
    drawer_->setClaim(*claim_, section_);
    pageArea_->show();
    placeChildren();
    emit rebuilt();
}

// Sets all the geometry from the current width and the open flag. The drawer sits at the right
// edge: in a shell 1200 wide it starts at 1200 - 304 = 896, and a fixed drawer leaves the pages
// the 896 to its left. A modal drawer lies over pages that use the full width, and it shrinks with
// a shell narrower than 304.
void FundHomeShell::placeChildren() {
    if (!claim_)
        return;
    const bool fixed = isFixedDrawer();
    const int drawerWidth = std::min(FundDrawer::standardWidth, width());
    const QRect drawerRect(width() - drawerWidth, 0, drawerWidth, height());
    if (fixed) {
        // Widening to the fixed layout ends the modal state, so narrowing the window again starts
        // with the drawer closed.
        drawerOpen_ = false;
        barrier_->hide();
        pageArea_->setGeometry(0, 0, width() - drawerWidth, height());
        drawer_->setGeometry(drawerRect);
        drawer_->show();
    } else {
        pageArea_->setGeometry(rect());
        barrier_->setGeometry(rect());
        barrier_->setVisible(drawerOpen_);
        drawer_->setGeometry(drawerRect);
        drawer_->setVisible(drawerOpen_);
        // The order matters: the barrier has to cover the pages, and the drawer has to lie above
        // the barrier to receive taps.
        barrier_->raise();
        drawer_->raise();
    }
    for (const Layer& layer : layers_)
        if (layer.page)
            layer.page->setGeometry(pageArea_->rect());
}

void FundHomeShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Crossing the width limit doesn't rebuild the pages, so the existing ones are told here
    // whether to offer their drawer button.
    const bool modal = !isFixedDrawer();
    for (const Layer& layer : layers_)
        if (auto* state = dynamic_cast<SectionPageState*>(layer.page.data()))
            state->setDrawerFlag(modal);
    placeChildren();
}

void FundHomeShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Route* route = Route::of(this)) {
        QPointer<FundHomeShell> self(this);
        // The guard answers true when the route may be left. It holds the shell weakly and lets
        // the route go once the shell no longer exists.
        route->setLeaveGuard([self] { return !self || self->fundHomeBack(); });
    }
}

void FundHomeShell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(claim_ ? theme::colors::pageGrey : theme::colors::white));
}

void FundHomeShell::openDrawer() {
    if (isFixedDrawer() || !claim_)
        return;
    // Remembered before the focus moves into the drawer, so that closeDrawer() can give it back.
    drawerOpener_ = QApplication::focusWidget();
    drawerOpen_ = true;
    placeChildren();
    // Over the page, the drawer holds the keys: the focus goes into it, as into a dialog.
    moveFocusWithin(drawer_, true);
}

void FundHomeShell::closeDrawer() {
    if (!drawerOpen_)
        return;
    // Asked before placeChildren() hides the drawer, since hiding the focused widget moves the
    // focus elsewhere and the answer would be lost.
    const bool focusInDrawer = drawer_->isAncestorOf(QApplication::focusWidget());
    drawerOpen_ = false;
    placeChildren();
    // The focus back on the button that opened it, or on the page shown now.
    if (focusInDrawer || !QApplication::focusWidget()) {
        if (drawerOpener_ && drawerOpener_->isVisible() && drawerOpener_->isEnabled())
            drawerOpener_->setFocus(Qt::OtherFocusReason);
        else
            moveFocusWithin(pageArea_, true);
    }
}

bool FundHomeShell::focusNextPrevChild(bool next) {
    // Tab stays in the drawer while it lies over the page.
    if (drawerOpen_ && moveFocusWithin(drawer_, next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

// Gives null for an empty key, for a key without a layer and for a page that has no section state;
// fundHomeBack() has a default answer for each.
SectionPageState* FundHomeShell::stateOfKey(std::optional<qint64> key) const {
    if (!key)
        return nullptr;
    for (const Layer& layer : layers_)
        if (layer.key == *key)
            return dynamic_cast<SectionPageState*>(layer.page.data());
    return nullptr;
}

// Takes one step back and returns true when the shell itself may be left, which happens just on
// the dashboard with no drawer and no upper layer. The order is the drawer, the third layer, the
// second, and then the bottom page. At each layer the page is asked first and can keep the user
// there, for example to finish something of its own.
bool FundHomeShell::fundHomeBack() {
    if (drawerOpen_) {
        // The back action closes the modal drawer; the shell stays.
        closeDrawer();
        return false;
    }
    if (thirdKey_) {
        SectionPageState* third = stateOfKey(thirdKey_);
        const SectionBack answer = third ? third->backAction() : SectionBack::leaveAndRefreshBelow;
        if (answer == SectionBack::stay)
            return false;
        // The second key is kept, so the loan list beneath is reused and comes back as it was.
        section_ = DrawerMenuItem::loans;
        context_.loan.reset();
        thirdKey_.reset();
        rebuild();
        // The page below is looked up after the rebuild, when it is on top and enabled again.
        if (answer == SectionBack::leaveAndRefreshBelow)
            if (SectionPageState* second = stateOfKey(secondKey_))
                second->refresh(true);
        return false;
    }
    if (secondKey_) {
        SectionPageState* second = stateOfKey(secondKey_);
        const SectionBack answer = second ? second->backAction() : SectionBack::leaveAndRefreshBelow;
        if (answer == SectionBack::stay)
            return false;
        // The parent is worked out before clearSectionContext() erases the member or fee row it
        // depends on. With neither set, the second layer was opened from the plain loan list.
        DrawerMenuItem parent = DrawerMenuItem::loans;
        if (context_.member)
            parent =
                context_.member->withdrawalDate ? DrawerMenuItem::withdrawnMembers : DrawerMenuItem::members;
        else if (context_.feeRow)
            parent = DrawerMenuItem::incomeExpenses;
        section_ = parent;
        clearSectionContext();
        rebuild();
        if (answer == SectionBack::leaveAndRefreshBelow)
            if (SectionPageState* first = stateOfKey(firstKey_))
                first->refresh(std::nullopt);
        return false;
    }
    SectionPageState* first = stateOfKey(firstKey_);
    const SectionBack answer = first ? first->backAction() : SectionBack::leave;
    if (answer == SectionBack::stay)
        return false;
    if (section_ == DrawerMenuItem::dashboard)
        return true;
    // From another section, back leads to the dashboard first; a second back then leaves the
    // shell.
    section_ = DrawerMenuItem::dashboard;
    clearSectionContext();
    rebuild();
    return false;
}

// Needs a claim, which both callers check for before they open their form.
void FundHomeShell::takeFundResult(const Fund& returned) {
    takeReturnedFund(*fund_, returned);
    drawer_->setClaim(*claim_, section_);
}

QCoro::Task<void> FundHomeShell::openFundFormFromShell() {
    if (!claim_)
        co_return;
    closeDrawer();
    // Any access below read and write opens the form for viewing only.
    const bool readOnly = claim_->permissions.fundAccounts != AccessLevel::readWrite;
    auto opened = openFundForm(routes_, Navigator::of(this), fund_->id, readOnly);
    auto guardedOpened = guarded(this, std::move(opened));
    std::optional<ChangedFund> returned = co_await std::move(guardedOpened);
    // Two levels of emptiness: here guarded() gave no result and the shell isn't touched again,
    // while an empty inner value means that the form closed without returning a fund.
    if (!returned)
        co_return;
    if (*returned)
        takeFundResult(**returned);
    rebuild();
}

QCoro::Task<void> FundHomeShell::openFundSettingsFromShell() {
    if (!claim_)
        co_return;
    closeDrawer();
    auto opened = openFundSettings(routes_, Navigator::of(this), fund_);
    auto guardedOpened = guarded(this, std::move(opened));
    std::optional<ChangedFund> returned = co_await std::move(guardedOpened);
    if (!returned)
        co_return;
    if (*returned) {
        if (isRemovedFund(**returned)) {
            // The shared fund is marked and its listeners are told before the shell closes, and
            // the same object is handed back as the result, so the receiver sees the deleted
            // status.
            fund_->status = fundstatus::deleted;
            fund_->notifyChanged();
            closeWithResult(this, Result(fund_));
            co_return;
        }
        takeFundResult(**returned);
        rebuild();
    } else if (section_ == DrawerMenuItem::members) {
        rebuild();
    }
}

void FundHomeShell::exitFund() {
    closeDrawer();
    if (Navigator* navigator = Navigator::of(this))
        navigator->popToFirst();
}

} // namespace pelvora
