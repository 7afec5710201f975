/*
 * Keeps the statistics cards in step with the member strip above them. Strip movement closes a
 * veil over the cards; when the pane hands over a member, a coroutine fetches its statistics,
 * stores the result or the error, and lifts the veil if there are figures to show. rebuild()
 * redraws the cards, banner, indicator and error view from statistics_, error_ and loading_, so
 * these are set before it is called.
 */
#include "features/funds/dashboard/dashboard_member_tab.h"

#include "features/funds/dashboard/dashboard_cards.h"
#include "features/funds/dashboard/member_report_entry.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/feedback/stale_data_banner.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route.h"
#include "ui_kit/style/theme.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace pelvora {

DashboardMemberTab::DashboardMemberTab(DashboardUseCases useCases, qint64 fundId, QString fundName,
                                       PrintReady* printReady, QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), fundId_(fundId), fundName_(std::move(fundName)),
      printReady_(printReady), coverAnimation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("dashboardMemberTab"));
    // Read once here: the cards keep this currency for the tab's lifetime, rial when no
    // displayCurrency is supplied.
    if (useCases_.displayCurrency)
        currency_ = useCases_.displayCurrency();

    coverAnimation_->setEasingCurve(QEasingCurve::Linear);
    connect(coverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        cover_ = value.toDouble();
        veilOpacity_->setOpacity(cover_);
        veil_->setVisible(cover_ > 0);
    });

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The statistics area: the cards, the veil over them, the loading or error view over the veil.
    statsArea_ = new QWidget(body);
    // Cards, veil, indicator and error view share one grid cell, so they overlap. Stacking follows
    // creation order: the veil above the cards, the indicator above the veil.
    auto* stack = new QGridLayout(statsArea_);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(statsArea_);
    scroll->setObjectName(QStringLiteral("dashboardCardsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardBox_ = new QWidget;
    cardBox_->setObjectName(QStringLiteral("dashboardCards"));
    grid_ = new ResponsiveGrid(cardGap, std::nullopt, cardBox_);
    grid_->setContentsMargins(cardGap, cardGap, cardGap, cardGap);
    // The box takes the grid's height at its width, not the one-column height as its minimum.
    grid_->setSizeConstraint(QLayout::SetNoConstraint);
    cardBox_->setMinimumSize(1, 1);
    scroll->setWidget(cardBox_);
    stack->addWidget(scroll, 0, 0);
    veil_ = new LoadingVeil(statsArea_);
    veil_->setObjectName(QStringLiteral("dashboardCover"));
    veilOpacity_ = new QGraphicsOpacityEffect(veil_);
    veilOpacity_->setOpacity(1);
    veil_->setGraphicsEffect(veilOpacity_);
    stack->addWidget(veil_, 0, 0);
    indicator_ = new LoadingIndicator(statsArea_);
    stack->addWidget(indicator_, 0, 0, Qt::AlignCenter);
    indicator_->hide();

    auto* retry = new QPushButton(kit_texts::retry);
    connect(retry, &QPushButton::clicked, this, &DashboardMemberTab::reloadSelected);
    banner_ = new StaleDataBanner(nullptr, {.content = body, .retryButton = retry}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(banner_);
    // Dereferences banner_, grid_ and indicator_, so it runs after they are set. The pane follows,
    // since its callbacks drive the veil and rebuild() too.
    rebuild();

    pane_ = new DashboardMemberPane(
        useCases_, fundId_, [this](StripMovement movement) { onMovement(movement); },
        [this](const MemberAbstract& member) {
            runGuarded(this, loadMemberStatisticsForDashboard(member), QStringLiteral("member statistics"));
        },
        body);
    column->addWidget(pane_);
    column->addWidget(statsArea_, 1);
}

void DashboardMemberTab::onMovement(StripMovement movement) {
    switch (movement) {
    case StripMovement::started:
        cover();
        break;
    case StripMovement::updated:
        // Each cover() starts a full duration again, so calling it on every step would hold the
        // veil back while steps keep coming. An uncovering still under way has target 0 and is
        // turned round.
        if (!(coverAnimation_->state() == QAbstractAnimation::Running && coverTarget_ == 1))
            cover();
        break;
    case StripMovement::ended:
        break; // the pane selects the member in the middle
    }
}

void DashboardMemberTab::cover() {
    animateCover(1);
}

void DashboardMemberTab::uncover() {
    animateCover(0);
}

// Runs from the present cover_, so a reversal does not jump: turned round at 0.4, the veil goes
// from 0.4 to 1 over the whole scaled duration. With no duration, or already at the target, the
// value is applied directly.
void DashboardMemberTab::animateCover(double target) {
    coverTarget_ = target;
    coverAnimation_->stop();
    const int duration = theme::motion::scaled(coverMs);
    if (duration <= 0 || cover_ == target) {
        cover_ = target;
        veilOpacity_->setOpacity(cover_);
        veil_->setVisible(cover_ > 0);
        return;
    }
    veil_->show();
    coverAnimation_->setDuration(duration);
    coverAnimation_->setStartValue(cover_);
    coverAnimation_->setEndValue(target);
    coverAnimation_->start();
}

void DashboardMemberTab::reloadSelected() {
    // Forced, because an unforced call returns early for the member already selected.
    if (selected_)
        runGuarded(this, loadMemberStatisticsForDashboard(*selected_, true),
                   QStringLiteral("member statistics"));
}

QCoro::Task<void> DashboardMemberTab::loadMemberStatisticsForDashboard(MemberAbstract member, bool force) {
    if (selected_ && selected_->id == member.id && !force) {
        // The strip came to rest on the member already shown.
        if (!loading_)
            uncover();
        co_return;
    }
    if (printReady_)
        printReady_->set(false);
    selected_ = member;
    cover();
    loading_ = true;
    error_.reset();
    rebuild();
    // The number tells apart two loads of the same member: if load 4 is pending when a retry
    // starts load 5, reply 4 finds request_ at 5 and is dropped.
    const int request = ++request_;
    const qint64 memberId = member.id;
    // Only the newest request of the member still selected may change the tab.
    const auto current = [this, request, memberId] {
        return request_ == request && selected_ && selected_->id == memberId;
    };
    // This copy lives in the coroutine frame, so the fetch callable lasts through the suspension.
    const DashboardUseCases useCases = useCases_;
    try {
        auto fetching = useCases.fetchMemberStatistics(FundId(fundId_), memberId);
        auto guardedFetch = guarded(this, std::move(fetching));
        std::optional<MemberStatistics> statistics = co_await std::move(guardedFetch);
        if (!statistics || !current())
            co_return;
        statistics_ = std::move(*statistics);
        loading_ = false;
        rebuild();
        uncover();
        if (printReady_)
            printReady_->set(true);
    } catch (const ApiException& e) {
        if (!current())
            co_return;
        loading_ = false;
        error_ = keepApiException(e);
        // The pointer form of any_cast gives null instead of throwing when nothing of this type is
        // cached. Null then clears statistics_, so the previous member's figures are dropped, and
        // the veil stays closed beneath the error view.
        const auto* cached = std::any_cast<MemberStatistics>(&e.cached);
        statistics_ = cached ? std::optional<MemberStatistics>(*cached) : std::nullopt;
        rebuild();
        if (cached) {
            uncover();
            if (printReady_)
                printReady_->set(true);
        }
    }
}

// Makes the cards anew each time, from a default MemberStatistics while there are none. During a
// load they still carry the previous member's figures, behind the closing veil.
void DashboardMemberTab::rebuild() {
    banner_->setError(error_.get());
    for (QWidget* card : cards_)
        delete card;
    cards_.clear();
    const MemberStatistics shown = statistics_.value_or(MemberStatistics{});
    for (const DashboardCard& card : dashboardCards(shown)) {
        QWidget* panel = makeDashboardCardPanel(card, currency_, cardBox_);
        grid_->addWidget(panel);
        cards_.append(panel);
    }
    indicator_->setVisible(loading_);
    delete errorView_;
    errorView_ = nullptr;
    // With cached statistics the cards stay in view and only the banner receives the error.
    if (!loading_ && error_ && !statistics_) {
        errorView_ = new ErrorRetryView(
            *error_, [this] { reloadSelected(); }, statsArea_);
        static_cast<QGridLayout*>(statsArea_->layout())->addWidget(errorView_, 0, 0, Qt::AlignCenter);
        errorView_->show();
    }
    indicator_->raise();
}

bool DashboardMemberTab::canPrint() const {
    return static_cast<bool>(useCases_.memberReport);
}

// selected_ changes at the start of a load but statistics_ only at its end, so in between they can
// belong to different members. Call this only while the print flag is on, as DashboardScreen does.
void DashboardMemberTab::printPage() {
    const MemberReportFactory report = useCases_.memberReport;
    if (!report || !selected_ || !statistics_)
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushRoute(report(fundName_, *selected_, *statistics_));
}

} // namespace pelvora
