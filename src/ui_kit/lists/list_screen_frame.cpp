/*
 * Assembles a list screen as one column and keeps its parts agreeing on wide or narrow layout. The
 * notifier filters events of the watched widget and its window, and emits only when the width
 * crosses the threshold. The frame passes that on to the list and the statistics bar, then
 * measures the list's columns again and hands the span to the table header and the bar.
 */
#include "ui_kit/lists/list_screen_frame.h"

#include "ui_kit/lists/chrome/list_statistics_bar.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/list_layout.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace pelvora {

WindowWidthNotifier::WindowWidthNotifier(QWidget* watched) : QObject(watched), watched_(watched) {
    watched_->installEventFilter(this);
    check();
}

bool WindowWidthNotifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_ && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
        check();
    else if (watched == window_ && event->type() == QEvent::Resize)
        check();
    return QObject::eventFilter(watched, event);
}

void WindowWidthNotifier::check() {
    QWidget* window = watched_->window();
    if (window != window_) {
        if (window_)
            window_->removeEventFilter(this);
        window_ = window;
        if (window_ && window_ != watched_)
            window_->installEventFilter(this);
    }
    const bool wide = isWideList(window ? window->width() : watched_->width());
    // Resizes on the same side of the threshold stay silent: 900 to 850 emits nothing, 850 to 840
    // emits false.
    if (wide == wide_)
        return;
    wide_ = wide;
    emit wideChanged(wide_);
}

ListScreenFrame::ListScreenFrame(Parts parts, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)), column_(new QVBoxLayout(this)), listSlot_(new QWidget(this)),
      slotLayout_(new QVBoxLayout(listSlot_)), width_(new WindowWidthNotifier(this)) {
    setObjectName(QStringLiteral("listScreenFrame"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    slotLayout_->setContentsMargins(0, 0, 0, 0);
    if (parts_.appBar)
        column_->addWidget(parts_.appBar);
    if (parts_.chipBar)
        column_->addWidget(parts_.chipBar);
    column_->addWidget(listSlot_, 1);
    if (parts_.statisticsBar)
        column_->addWidget(parts_.statisticsBar);
    // The bars are drawn over the list's top edge.
    if (parts_.chipBar)
        parts_.chipBar->raise();
    // Raised after the chip bar, so the app bar ends up on top where the two overlap.
    if (parts_.appBar)
        parts_.appBar->raise();
    // The notifier's first check ran in its constructor, before this connection, so its result has
    // to be read here.
    wide_ = width_->isWide();
    connect(width_, &WindowWidthNotifier::wideChanged, this, &ListScreenFrame::setWide);
    if (parts_.statisticsBar)
        parts_.statisticsBar->setWide(wide_);
    renewList();
}

void ListScreenFrame::renewList() {
    if (!parts_.makeList)
        return;
    // An empty list_ (first call) or a renew() that returns false falls through to building a new
    // list.
    if (list_ && parts_.renewModel && list_->renew(parts_.renewModel(wide_)))
        return;
    if (list_) {
        // deleteLater() keeps the old list alive until control returns to the event loop, so it is
        // hidden now to leave the slot to its successor.
        list_->hide();
        list_->deleteLater();
    }
    list_ = parts_.makeList(wide_);
    list_->setWide(wide_);
    slotLayout_->addWidget(list_);
    connect(list_, &PagedList::columnsMoved, this, &ListScreenFrame::lineUpColumns);
    list_->show();
    lineUpColumns();
}

void ListScreenFrame::renewStatistics() {
    if (parts_.reloadStatistics)
        parts_.reloadStatistics();
}

void ListScreenFrame::setWide(bool wide) {
    if (wide_ == wide)
        return;
    wide_ = wide;
    if (list_)
        list_->setWide(wide);
    if (parts_.statisticsBar)
        parts_.statisticsBar->setWide(wide);
    // Comes after both setWide() calls, because the spans are taken from the list in its new
    // layout.
    lineUpColumns();
    emit wideChanged(wide);
}

void ListScreenFrame::lineUpColumns() {
    if (!list_)
        return;
    if (auto* header = list_->findChild<ListTableHeader*>())
        header->setColumnSpan(list_->columnSpanIn(header));
    if (parts_.statisticsBar)
        parts_.statisticsBar->setColumnSpan(list_->columnSpanIn(parts_.statisticsBar));
}

} // namespace pelvora
