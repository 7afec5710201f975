/*
 * Shows one cursor-paged model as an endless list and decides whether the rows, the empty view,
 * the skeleton or the first-load error fills the page. State changes of the model reach rebuild(),
 * which goes through buildPage() when the wanted view differs from shown_ and otherwise refreshes
 * the banner, then the bottom row. Scrolling and a queued fill check both end in the model's
 * fetchMore(), so they share its guard against parallel loads. takeModel() wires up a model at
 * creation and again in renew(), and needs the widgets built before it.
 */
#include "ui_kit/lists/paged_list.h"

#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/feedback/stale_data_banner.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/navigation/route.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/list_theme.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace pelvora {

namespace l = theme::lists;

namespace {

// The faded copies of the placeholder row: opacity 1/x for x = 1.25, 2.25, ... (7 rows) under a table
// header, x = 1.25, 3.25, 5.25, 7.25 (4 rows) without one.
class SkeletonRows : public QWidget {
public:
    SkeletonRows(bool withHeader, QWidget* parent) : QWidget(parent), withHeader_(withHeader) {
        setFocusPolicy(Qt::NoFocus);
    }
    void setRow(ListRowContent row, bool wide) {
        row_ = std::move(row);
        wide_ = wide;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Every copy has the height of the same row, so copy i starts at i * height.
        const int height = ExpandableListRow::rowHeight(row_, wide_, 0);
        const int count = withHeader_ ? 7 : 4;
        const double step = withHeader_ ? 1.0 : 2.0;
        for (int i = 0; i < count; ++i) {
            // Both shapes fade to the same faintness: with a header i = 6 gives 1 / (1.25 + 6),
            // without one i = 3 gives 1 / (1.25 + 6), about 0.14.
            painter.setOpacity(1.0 / (1.25 + step * i));
            ExpandableListRow::paintRow(painter, QRect(0, i * height, width(), height), row_, wide_, 0);
        }
    }

private:
    ListRowContent row_;
    bool withHeader_;
    bool wide_ = true;
};

QWidget* emptyView(QWidget* parent) {
    auto* view = new QWidget(parent);
    auto* column = new QVBoxLayout(view);
    column->addStretch();
    // The icon is made without a parent; the layout gives it to view, which then owns it.
    column->addWidget(
        new IconView(Icon::insertDriveFile, theme::metrics::errorIconSize, theme::colors::blueGrey), 0,
        Qt::AlignHCenter);
    auto* text = new QLabel(list_texts::nothingFound, view);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setAlignment(Qt::AlignCenter);
    text->setFont(theme::text::emptyMessage.font());
    text->setStyleSheet(QStringLiteral("color: %1").arg(theme::text::emptyMessage.qcolor().name()));
    text->setContentsMargins(16, 16, 16, 16);
    column->addWidget(text);
    column->addStretch();
    return view;
}

} // namespace

PagedList::PagedList(PagedListModelBase* model, PagedListOptions options, QWidget* parent)
    : QWidget(parent), model_(model), options_(std::move(options)) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);

    rowsPage_ = new QWidget(this);
    auto* rowsColumn = new QVBoxLayout(rowsPage_);
    const int inset = options_.hideButtons ? 0 : l::listInset;
    rowsColumn->setContentsMargins(inset, inset, inset, 0);
    rowsColumn->setSpacing(0);
    list_ = new PagedRowsView(rowsPage_);
    list_->setObjectName(QStringLiteral("pagedRows"));
    // columnSpanIn() reads this policy back to count the bar's width while the viewport is hidden.
    list_->setVerticalScrollBarPolicy(
        theme::isDesktopLayout() || options_.hideButtons ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    list_->setFrameShape(QFrame::NoFrame);
    delegate_ = new ExpandableListRow(list_);
    list_->setRowDelegate(delegate_);
    rowsColumn->addWidget(list_, 1);
    // The viewport's own geometry events become columnsMoved() in eventFilter().
    list_->viewport()->installEventFilter(this);

    bottomRow_ = new QWidget(rowsPage_);
    bottomRow_->setObjectName(QStringLiteral("bottomRow"));
    auto* bottom = new QVBoxLayout(bottomRow_);
    bottom->setContentsMargins(0, options_.hideButtons ? 8 : 0, 0, 8);
    bottomLoading_ = new LoadingIndicator(bottomRow_);
    bottomRetry_ = new QPushButton(kit_texts::retry, bottomRow_);
    setButtonKind(bottomRetry_, ButtonKind::text);
    bottom->addWidget(bottomLoading_, 0, Qt::AlignCenter);
    bottom->addWidget(bottomRetry_, 0, Qt::AlignCenter);
    bottomRow_->setMinimumHeight(l::bottomRowHeight + 8);
    rowsColumn->addWidget(bottomRow_);
    // Asking for the page again cannot help a signed-out user, so an UnauthorizedException leads
    // to the login; updateBottomRow() picks the button's text by the same test.
    connect(bottomRetry_, &QPushButton::clicked, this, [this] {
        if (dynamic_cast<const UnauthorizedException*>(model_->error()))
            openLoginAfterUnauthorized(this);
        else
            retry();
    });

    // The one page of every view: the stale banner over the table header and the content, which shows the
    // rows, the empty view or the skeleton (each kept for its next time).
    content_ = new QWidget(this);
    contentColumn_ = new QVBoxLayout(content_);
    contentColumn_->setContentsMargins(0, 0, 0, 0);
    contentColumn_->setSpacing(0);
    contentColumn_->addWidget(rowsPage_, 1);
    auto* retryReload = new QPushButton(kit_texts::retry);
    setButtonKind(retryReload, ButtonKind::text);
    // Unlike retry(), this button leaves the model alone and only asks the owner for a fresh list.
    connect(retryReload, &QPushButton::clicked, this, [this] {
        if (options_.onReload)
            options_.onReload(true);
    });
    banner_ = new StaleDataBanner(
        nullptr, {content_, retryReload, options_.tableHeader, Icon::cloudOff, 0xFFFF9800}, this);
    banner_->setObjectName(QStringLiteral("pagedListPage"));
    layout_->addWidget(banner_);

    if (!options_.hideButtons) {
        topButton_ = new QToolButton(this);
        topButton_->setObjectName(QStringLiteral("scrollToTop"));
        topButton_->setFixedSize(l::fabSide, l::fabSide);
        topButton_->setIcon(
            makeIcon(Icon::arrowUpward, l::topButtonIcon, theme::color(theme::colors::white)));
        topButton_->setIconSize({l::topButtonIcon, l::topButtonIcon});
        topButton_->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border-radius: %2px; border: none; }")
                .arg(theme::color(l::topButton).name())
                .arg(l::fabSide / 2));
        // setTopShown() casts the button's effect to this type unchecked, so no other kind of
        // effect may replace it.
        topButton_->setGraphicsEffect(new QGraphicsOpacityEffect(topButton_));
        topButton_->hide();
        topAnimation_ = new QVariantAnimation(this);
        topAnimation_->setEasingCurve(QEasingCurve::Linear);
        connect(topAnimation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setTopShown(value.toDouble()); });
        connect(topButton_, &QToolButton::clicked, this, [this] {
            // A button still fading out can be clicked; by then showTopButton() is false and the
            // click does nothing.
            if (scroll_.showTopButton())
                list_->scrollToTop();
        });
        if (options_.floatingButton)
            options_.floatingButton->setParent(this);
    } else if (options_.floatingButton) {
        // The list owns the floating button even where it shows none, so it is deleted here, and
        // the cleared pointer keeps later code from touching it.
        options_.floatingButton->deleteLater();
        options_.floatingButton = nullptr;
    }

    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PagedList::onScrolled);
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PagedList::scheduleFillCheck);
    // rebuild() holds back the empty view while rows are leaving, so the end of that animation has
    // to ask again.
    connect(list_, &PagedRowsView::leavingFinished, this, [this] {
        if (isMounted(this))
            rebuild(); // the empty view once the last row has gone, only while the list is shown
    });

    // Comes last because it builds the first page and starts the load, which use the banner, the
    // bottom row, the delegate and the top button's fields.
    takeModel();
}

void PagedList::takeModel() {
    model_->setParent(this);
    // Set before the view gets the model, so the rows are built for the layout the delegate
    // paints.
    model_->setWide(delegate_->isWide());
    list_->setModel(model_);
    connect(model_, &PagedListModelBase::stateChanged, this, &PagedList::rebuild);
    connect(model_, &PagedListModelBase::pageFailed, this,
            [this](const ApiException& error) { reportApiError(error, this); });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &PagedList::scheduleFillCheck);
    buildPage(model_->view());
    // The first load sends no stateChanged when it begins, so the page is built by hand above; a
    // new model has loading_ true and no rows, which gives firstLoad. The connections must be in
    // place by now to hear the load end.
    model_->start();
}

bool PagedList::renew(PagedListRenewal renewal) {
    // Without a model nothing is changed and the current list stays.
    if (!renewal.model)
        return false;
    if (model_->fetchingAll()) {
        // The renewal's model belongs to the list from the call on, so a refusal has to delete it.
        delete renewal.model;
        return false;
    }
    PagedListModelBase* old = model_;
    // A late signal of the old model would otherwise rebuild this list or report an error that no
    // longer concerns it.
    disconnect(old, nullptr, this, nullptr);
    model_ = renewal.model;
    options_.placeholderRow = std::move(renewal.placeholderRow);
    // Open states are kept under row keys, so a new row with an old key could otherwise come up
    // open.
    delegate_->forgetRows();
    scroll_.reset();
    // Stopped before the button is set to 0, or the next animation step would bring it back.
    if (topAnimation_)
        topAnimation_->stop();
    if (topButton_ && topShown_ != 0)
        setTopShown(0);
    takeModel();
    // Its page load may still be running: it ends at its next step, once the model is gone.
    old->setParent(nullptr);
    // Deferred, so that a call still running inside the old model can return before it is deleted.
    old->deleteLater();
    return true;
}

// The model is a child, deleted only by the base destructor when the members here are already
// gone; a signal sent then must not reach rebuild().
PagedList::~PagedList() {
    // The model's signals stop here.
    disconnect(model_, nullptr, this, nullptr);
}

void PagedList::setWide(bool wide) {
    if (delegate_->isWide() == wide)
        return;
    // The delegate changes first, because the model's dataChanged makes views measure the rows
    // again and they must find the new layout.
    delegate_->setWide(wide);
    model_->setWide(wide);
    list_->doItemsLayout();
    if (options_.tableHeader)
        options_.tableHeader->setVisible(wide);
    // The skeleton is drawn for one layout. rebuild() would skip an unchanged view, so the page is
    // built again directly.
    if (shown_ == PagedListView::firstLoad || shown_ == PagedListView::firstLoadError)
        buildPage(shown_);
}

bool PagedList::isWide() const {
    return delegate_->isWide();
}

// Both widgets are mapped to the window and subtracted, so neither has to contain the other, but
// target must lie in the list's window. A null target gives an empty span.
ColumnSpan PagedList::columnSpanIn(const QWidget* target) const {
    const QWidget* viewport = list_->viewport();
    if (!target)
        return {};
    // The estimate puts the scroll bar left of the rows, so its width is added to the left edge
    // and taken from the width. With a list 800 wide at target's own left edge, an inset of 8 and
    // a bar of 12, the span starts at 8 + 12 = 20 and is 800 - 16 - 12 = 772 wide.
    if (!viewport->isVisible())
        // not shown (the skeleton or the empty view): the rows page's inset and a scroll bar as shown
        return {mapTo(window(), QPoint(0, 0)).x() - target->mapTo(window(), QPoint(0, 0)).x() + l::listInset +
                    (list_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                         ? list_->verticalScrollBar()->sizeHint().width()
                         : 0),
                width() - 2 * l::listInset -
                    (list_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                         ? list_->verticalScrollBar()->sizeHint().width()
                         : 0)};
    const int left = viewport->mapTo(window(), QPoint(0, 0)).x() - target->mapTo(window(), QPoint(0, 0)).x();
    return {left, viewport->width()};
}

bool PagedList::eventFilter(QObject* watched, QEvent* event) {
    // Show counts too, since columnSpanIn() then changes from its estimate to the real viewport.
    // The event is only watched and still goes on to the viewport.
    if (watched == list_->viewport() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
        emit columnsMoved();
    return QWidget::eventFilter(watched, event);
}

void PagedList::retry() {
    if (model_->fetchingAll())
        return;
    // The owner refreshes its own data only when the whole page had failed; with rows shown, just
    // the failed page is asked for again.
    if (model_->rowCount() == 0 && options_.onReload)
        options_.onReload(false);
    model_->retry();
}

// An unchanged view keeps its widgets from load to load. A first page that fails twice still gets
// a new error view, because the retry clears the error and passes through firstLoad in between.
void PagedList::rebuild() {
    PagedListView view = model_->view();
    if (view == PagedListView::empty && list_->leavingCount() > 0)
        view = PagedListView::rows; // the last row is still leaving
    if (view != shown_)
        buildPage(view);
    else if (view == PagedListView::rows || view == PagedListView::empty)
        banner_->setError(model_->staleError());
    updateBottomRow();
    scheduleFillCheck();
}

void PagedList::buildPage(PagedListView view) {
    shown_ = view;
    const bool rows = view == PagedListView::rows || view == PagedListView::empty;
    // As a new page: an open banner only over the rows or the empty view, from the top.
    banner_->restart(rows ? model_->staleError() : nullptr);
    if (options_.tableHeader)
        options_.tableHeader->setVisible(delegate_->isWide());
    rowsPage_->setVisible(view == PagedListView::rows);
    // Built at the first need and then only shown or hidden.
    if (view == PagedListView::empty && !emptyView_) {
        emptyView_ = emptyView(content_);
        contentColumn_->addWidget(emptyView_, 1);
    }
    if (emptyView_)
        emptyView_->setVisible(view == PagedListView::empty);
    // Not kept like the other views, because it is made from one particular error. The QPointer is
    // null when there is none, and deleting null does nothing.
    delete errorView_.data();
    if (rows) {
        if (skeleton_)
            skeleton_->hide();
    } else {
        showSkeleton();
        skeletonIndicator_->setVisible(view == PagedListView::firstLoad);
        // pagedListViewFor() gives this view only for a set error, which is what allows error() to
        // be dereferenced here.
        if (view == PagedListView::firstLoadError) {
            auto* error = new ErrorRetryView(
                *model_->error(), [this] { retry(); }, skeleton_);
            error->setObjectName(QStringLiteral("firstLoadError"));
            static_cast<QGridLayout*>(skeleton_->layout())
                ->addWidget(error, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
            errorView_ = error;
        }
    }
    updateBottomRow();
}

// The faded rows of the placeholder under a veil, with the loading indicator or the error view over them.
void PagedList::showSkeleton() {
    // Rows, veil and indicator share grid cell (0, 0) and so lie over each other in the order they
    // are created. buildPage() puts the error view into the same cell and relies on this layout
    // being a QGridLayout.
    if (!skeleton_) {
        skeleton_ = new QWidget(content_);
        auto* stack = new QGridLayout(skeleton_);
        const int inset = options_.hideButtons ? 0 : l::listInset;
        stack->setContentsMargins(inset, inset, inset, inset);
        skeletonRows_ = new SkeletonRows(options_.tableHeader != nullptr, skeleton_);
        stack->addWidget(skeletonRows_, 0, 0);
        stack->addWidget(new LoadingVeil(skeleton_), 0, 0);
        skeletonIndicator_ = new LoadingIndicator(skeleton_);
        stack->addWidget(skeletonIndicator_, 0, 0, Qt::AlignCenter);
        contentColumn_->addWidget(skeleton_, 1);
    }
    // Handed over each time, since renew() can change the placeholder row and setWide() the
    // layout.
    static_cast<SkeletonRows*>(skeletonRows_)->setRow(options_.placeholderRow, delegate_->isWide());
    skeleton_->show();
}

void PagedList::updateBottomRow() {
    // The model keeps loading_ true after a failed page, so the error must win over it, or the
    // indicator would run beside the retry button.
    const bool failed = model_->error() != nullptr;
    // Shown from page to page of a fetch-all, not hidden and shown again (and the rows laid out) each time.
    const bool busy = (model_->loading() || model_->fetchingAll()) && !failed;
    bottomRow_->setVisible(failed || busy);
    bottomLoading_->setVisible(busy);
    bottomRetry_->setVisible(failed);
    if (failed)
        bottomRetry_->setText(dynamic_cast<const UnauthorizedException*>(model_->error())
                                  ? kit_texts::signInAgain
                                  : kit_texts::retry);
    // Room for the floating buttons at the end of the rows, scrolled with them.
    list_->setRoomBelow(!options_.hideButtons && !failed && !busy ? l::buttonRoom : 0);
}

void PagedList::onScrolled(int position) {
    QScrollBar* bar = list_->verticalScrollBar();
    const auto step = scroll_.onScroll(position, list_->viewport()->height(), bar->maximum());
    if (topButton_ && step.topButtonChanged)
        showTopButton(scroll_.showTopButton());
    // Scroll steps keep coming while a page is on its way; canFetchMore() is false until it has
    // ended, so they start no second load.
    if (step.wantsNextPage && model_->canFetchMore())
        model_->fetchMore();
}

void PagedList::scheduleFillCheck() {
    // A fetch-all loads on by itself; its end (a state change) asks again.
    if (fillCheckQueued_ || model_->fetchingAll())
        return;
    // Several causes in one turn of the event loop, such as inserted rows and the new scroll range
    // they bring, share one check, which runs after them.
    fillCheckQueued_ = true;
    QTimer::singleShot(0, this, &PagedList::fillCheck);
}

// Rows that do not reach one viewport height past the end never send a scroll: load on from here.
void PagedList::fillCheck() {
    // Cleared first, so that changes caused by the load below can queue the next check.
    fillCheckQueued_ = false;
    if (shown_ != PagedListView::rows || !model_->canFetchMore() || !list_->isVisible())
        return;
    QScrollBar* bar = list_->verticalScrollBar();
    // Rows 900 high in a viewport of 600 give a maximum of 300, and 0 >= 300 - 600 loads at once.
    // Rows 2000 high give 1400, so loading waits until the position reaches 800.
    if (bar->value() >= bar->maximum() - list_->viewport()->height())
        model_->fetchMore();
}

// Only for a list with buttons: the animation and the button are null otherwise, which
// onScrolled() checks.
void PagedList::showTopButton(bool shown) {
    const double target = shown ? 1.0 : 0.0;
    topAnimation_->stop();
    // The time of a full fade; a partial one takes its share. With 200, a button at 0.25 needs 50
    // to vanish and 150 to appear fully. A duration of 0 jumps to the target.
    const int duration = theme::motion::scaled(l::topButtonFade);
    if (duration <= 0 || topShown_ == target) {
        setTopShown(target);
        return;
    }
    // from where it is now, so a change midway turns back at the same speed
    topAnimation_->setDuration(static_cast<int>(std::lround(duration * std::abs(target - topShown_))));
    topAnimation_->setStartValue(topShown_);
    topAnimation_->setEndValue(target);
    topAnimation_->start();
}

// The one place that changes topShown_, so opacity, icon size, visibility and position stay in
// step. At 0 the button is hidden and takes no clicks.
void PagedList::setTopShown(double shown) {
    topShown_ = shown;
    static_cast<QGraphicsOpacityEffect*>(topButton_->graphicsEffect())->setOpacity(shown);
    topButton_->setIconSize(QSize(l::topButtonIcon, l::topButtonIcon) * shown);
    topButton_->setVisible(shown > 0);
    placeOverlays();
}

void PagedList::placeOverlays() {
    const int inset = l::floatingInset;
    if (topButton_) {
        // scaled about the centre of its full-size place
        const int side = static_cast<int>(std::lround(l::fabSide * topShown_));
        // The centre comes from the full side, so it stays put while the button grows. With a side
        // of 56, an inset of 16 and a list 400 wide it lies at x = 356; at half scale the side is
        // 28 and the left edge 342.
        const QPoint centre(width() - inset - l::fabSide / 2, height() - inset - l::fabSide / 2);
        topButton_->setFixedSize(side, side);
        topButton_->move(centre - QPoint(side / 2, side / 2));
        topButton_->raise();
    }
    if (options_.floatingButton && !options_.hideButtons) {
        QWidget* fab = options_.floatingButton;
        // The size hint is read at each placing, and the bottom edge is kept at the inset whatever
        // the height.
        fab->resize(fab->sizeHint());
        fab->move(inset, height() - inset - fab->height());
        fab->show();
        fab->raise();
    }
}

void PagedList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlays();
    // A taller list may no longer be filled by its rows, and no scroll would tell.
    scheduleFillCheck();
}

} // namespace pelvora
