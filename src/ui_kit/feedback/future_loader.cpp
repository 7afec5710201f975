/*
 * Each load passes through reload, which shows the loading view, raises the generation and starts
 * the coroutine; its result comes back through one of the show methods. These all end in setView,
 * which swaps the single child view and the state together. The placeholder and loading view are
 * reused across loads, so they move between the loader and its current view.
 */
#include "ui_kit/feedback/future_loader.h"

#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/feedback/stale_data_banner.h"
#include "ui_kit/navigation/route.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QGridLayout>
#include <QPushButton>

namespace pelvora {

FutureLoaderBase::FutureLoaderBase(QWidget* placeholder, QWidget* loadingView, QWidget* parent)
    : QWidget(parent), placeholder_(placeholder), loadingView_(loadingView), grid_(new QGridLayout(this)) {
    setObjectName(QStringLiteral("futureLoader"));
    grid_->setContentsMargins(0, 0, 0, 0);
    keepReused();
}

bool FutureLoaderBase::isMounted(const QWidget* widget) {
    return pelvora::isMounted(widget);
}

// Makes the loader the parent of both widgets while no view holds them, hidden so that they do not
// appear on their own.
void FutureLoaderBase::keepReused() {
    for (QWidget* reused : {placeholder_.data(), loadingView_.data()})
        if (reused) {
            reused->hide();
            reused->setParent(this);
        }
}

void FutureLoaderBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events repeat, for instance after hiding; start ignores those after the first load.
    start();
}

void FutureLoaderBase::start() {
    if (!started_)
        reload();
}

void FutureLoaderBase::reload() {
    started_ = true;
    // Outdates any load still running: if load 1 ends after a retry made the generation 2,
    // isCurrent(1) is false and its result is dropped.
    ++generation_;
    QWidget* above = loadingView_ ? loadingView_.data() : new LoadingIndicator;
    if (placeholder_)
        setView(stackUnderVeil(above, Qt::AlignCenter), State::loading);
    else {
        auto* box = new QWidget;
        auto* layout = new QGridLayout(box);
        layout->addWidget(above, 0, 0, Qt::AlignCenter);
        above->show();
        setView(box, State::loading);
    }
    // Started after the loading view is in place, because the task runs at once and a load that
    // ends without suspending replaces that view immediately.
    runGuarded(this, load(generation_), QStringLiteral("FutureLoader"));
}

QWidget* FutureLoaderBase::stackUnderVeil(QWidget* above, Qt::Alignment aboveAlignment) {
    auto* box = new QWidget;
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // Reparenting also takes the placeholder out of the view being replaced, so setView no longer
    // finds it there.
    placeholder_->setParent(box);
    layout->addWidget(placeholder_, 0, 0, Qt::AlignTop);
    placeholder_->show();
    auto* veil = new LoadingVeil(box);
    // All three share one grid cell, so stacking order matters: placeholder, veil, then the raised
    // widget, whose button stays clickable.
    layout->addWidget(veil, 0, 0);
    layout->addWidget(above, 0, 0, aboveAlignment);
    above->show();
    above->raise();
    return box;
}

void FutureLoaderBase::setView(QWidget* view, State state) {
    if (view_) {
        // The placeholder and loading view are the loader's: take them back before the old view goes.
        for (QWidget* reused : {placeholder_.data(), loadingView_.data()})
            if (reused && view_->isAncestorOf(reused)) {
                reused->hide();
                reused->setParent(this);
            }
        view_->hide();
        // Deletion is deferred because a retry button inside this view may be the sender of the
        // click that led here.
        view_->deleteLater();
    }
    view_ = view;
    state_ = state;
    grid_->addWidget(view_, 0, 0);
    view_->show();
}

void FutureLoaderBase::showValue(QWidget* view) {
    setView(view, State::shown);
}

void FutureLoaderBase::showStale(const ApiException& error, QWidget* view) {
    auto* retry = new QPushButton(kit_texts::retry);
    setButtonKind(retry, ButtonKind::text);
    connect(retry, &QPushButton::clicked, this, &FutureLoaderBase::reload);
    StaleDataBanner::Parts parts;
    parts.content = view;
    parts.retryButton = retry;
    parts.icon = Icon::cloudOff;
    parts.iconColor = theme::colors::warning;
    setView(new StaleDataBanner(&error, parts), State::stale);
}

void FutureLoaderBase::showFailure(const ApiException& error) {
    auto* errorView = new ErrorRetryView(error, [this] { reload(); });
    if (placeholder_)
        setView(stackUnderVeil(errorView, Qt::AlignTop | Qt::AlignHCenter), State::failed);
    else
        setView(errorView, State::failed);
}

void FutureLoaderBase::showUnexpectedFailure(ReportedError failure) {
    reportToCrashReporter(std::move(failure), QStringLiteral("FutureLoader"));
    // A plain ApiException, not an UnauthorizedException, so the error view offers a retry and not
    // the sign-in page.
    showFailure(ApiException(0, kit_texts::unexpectedError));
}

} // namespace pelvora
