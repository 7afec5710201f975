/*
 * Feeds the member strip from a stream of lists and turns the end of a strip movement into a
 * selection that is stored and passed on. Each accepted list goes through onList, where
 * recentringFor decides whether the strip jumps, only reports an end of movement or stays. The
 * strip's signals come back into onMovement, so a selection made by a load takes the same path as
 * one made by the user. A generation number ties callbacks to the load that started them.
 */
#include "features/funds/dashboard/dashboard_member_pane.h"

#include "core/net/fire_and_forget.h"
#include "features/funds/dashboard/dashboard_member_strip.h"
#include "features/funds/dashboard/dashboard_recentring.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/route.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pelvora {

namespace {
// The parameters are taken by value, so the coroutine frame owns its copies and the save does not
// depend on the pane's members.
QCoro::Task<void> rememberMember(DashboardUseCases useCases, qint64 fundId, qint64 memberId) {
    auto saving = useCases.saveLastMember(FundId(fundId), memberId);
    co_await std::move(saving);
}
} // namespace

// Copying through the base type alone would lose the derived type, and the cast in showFailure
// that chooses the sign-in button would then fail.
std::shared_ptr<ApiException> keepApiException(const ApiException& e) {
    if (const auto* unauthorized = dynamic_cast<const UnauthorizedException*>(&e))
        return std::make_shared<UnauthorizedException>(*unauthorized);
    return std::make_shared<ApiException>(copyApiException(e));
}

DashboardMemberPane::DashboardMemberPane(DashboardUseCases useCases, qint64 fundId, ScrollCallback onScroll,
                                         SelectCallback onSelect, QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), fundId_(fundId), onScroll_(std::move(onScroll)),
      onSelect_(std::move(onSelect)), strip_(new DashboardMemberStrip(useCases_.images, this)) {
    setObjectName(QStringLiteral("dashboardMemberPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(strip_);
    rememberedId_ = useCases_.readLastMember(FundId(fundId_));
    connect(strip_, &DashboardMemberStrip::movementStarted, this,
            [this] { onMovement(StripMovement::started); });
    connect(strip_, &DashboardMemberStrip::movementUpdated, this,
            [this] { onMovement(StripMovement::updated); });
    connect(strip_, &DashboardMemberStrip::movementEnded, this, [this] { onMovement(StripMovement::ended); });
    // The list loads once the pane is in place (a cached list may come back at once).
    QTimer::singleShot(
        0, this, [this] { runGuarded(this, loadDashboardMembers(), QStringLiteral("dashboard members")); });
}

DashboardMemberPane::~DashboardMemberPane() = default;

void DashboardMemberPane::onMovement(StripMovement movement) {
    if (onScroll_)
        onScroll_(movement);
    if (movement != StripMovement::ended)
        return;
    const std::optional<MemberAbstract> member = strip_->middleMember();
    if (!member)
        return; // an empty list selects nothing
    selectedId_ = member->id;
    // Only a change is stored: with 7 remembered and 7 in the middle, the save is skipped but
    // onSelect_ below still runs.
    if (selectedId_ != rememberedId_) {
        // Kept when chosen: a pane deleted late, after the window closed, can no longer write it.
        rememberedId_ = selectedId_;
        fireAndForget(rememberMember(useCases_, fundId_, *selectedId_),
                      QStringLiteral("last dashboard member"));
    }
    if (onSelect_)
        onSelect_(*member);
}

QCoro::Task<void> DashboardMemberPane::loadDashboardMembers(bool reset) {
    QPointer<DashboardMemberPane> self(this);
    // A callback or continuation holding another number belongs to an older load and must leave
    // the state alone. A retry after the first load raises 1 to 2, and a late list of load 1 is
    // then refused.
    const int generation = ++generation_;
    if (reset) {
        loaded_ = false;
        complete_ = false;
        error_.reset();
        delete retry_;
        retry_ = nullptr;
        strip_->reset();
    }
    strip_->setRunning(true);
    const DashboardUseCases useCases = useCases_;
    // The listener holds a QPointer because a list may arrive after the pane is deleted; self is
    // therefore tested before generation_ is read through it.
    const StreamListener<QList<MemberAbstract>> listener = [self, generation](QList<MemberAbstract> list) {
        if (!self || self->generation_ != generation)
            return false;
        self->onList(std::move(list));
        return isMounted(self);
    };
    try {
        auto stream = useCases.watchMembers(FundId(fundId_), listener);
        auto guardedStream = guarded(this, std::move(stream));
        if (!co_await std::move(guardedStream))
            co_return;
    } catch (const ApiException& e) {
        if (generation_ != generation)
            co_return;
        // The error is kept only while no list has been shown. A failure after a cached list is
        // reported, but showFailure then puts up no button.
        if (!loaded_)
            error_ = keepApiException(e);
        reportApiError(e, this);
        showFailure();
        co_return;
    }
    if (generation_ != generation)
        co_return;
    complete_ = true;
    strip_->setRunning(false);
}

// Ends the load's running state in both cases. The button appears only for a first load that
// failed, and loaded_ is then set too, so isLoaded() can be true without a list.
void DashboardMemberPane::showFailure() {
    complete_ = true;
    strip_->setRunning(false);
    if (!error_ || loaded_)
        return;
    // Nothing had loaded: an empty strip with the sign-in or retry button over it.
    loaded_ = true;
    strip_->setFailed(true);
    const bool unauthorized = dynamic_cast<const UnauthorizedException*>(error_.get()) != nullptr;
    retry_ = new QPushButton(unauthorized ? kit_texts::signInAgain : kit_texts::retry, this);
    retry_->setObjectName(QStringLiteral("dashboardMembersRetry"));
    connect(retry_, &QPushButton::clicked, this, [this, unauthorized] {
        if (unauthorized)
            openLoginAfterUnauthorized(this);
        else
            runGuarded(this, loadDashboardMembers(true), QStringLiteral("dashboard members"));
    });
    retry_->adjustSize();
    retry_->show();
    // A null event centres the new button at once, without a real resize. It comes after
    // adjustSize because the position is computed from the button's size.
    resizeEvent(nullptr);
}

void DashboardMemberPane::resizeEvent(QResizeEvent* event) {
    if (event)
        QWidget::resizeEvent(event);
    if (retry_)
        retry_->move((width() - retry_->width()) / 2, (height() - retry_->height()) / 2);
}

void DashboardMemberPane::onList(QList<MemberAbstract> list) {
    if (!isMounted(this))
        return;
    // The step is worked out before the list is moved away, and applied after setMembers because
    // jumpTo clamps its index to the members the strip holds.
    const RecentringStep step =
        recentringFor(list, selectedId_, rememberedId_, strip_->middleIndex(), strip_->itemExtent());
    strip_->setMembers(std::move(list));
    // Set before the strip moves: its signals run onMovement directly, and onSelect_ should
    // already find the pane loaded.
    loaded_ = true;
    error_.reset();
    switch (step.kind) {
    case RecentringStep::Kind::none:
        break;
    case RecentringStep::Kind::endMovement:
        strip_->endMovement();
        break;
    case RecentringStep::Kind::jump:
        strip_->jumpTo(step.offset);
        break;
    }
}

} // namespace pelvora
