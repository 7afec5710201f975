/*
 * Keeps pages on top of each other and switches between them with one animation from 0 to 1, from
 * which both opacities and the reported height are worked out. setCurrentIndex records where
 * things stand and starts the animation; each step goes through applyProgress until finish puts
 * both pages in their rest state. There is no layout: the stack reports its size through the size
 * hints, calls updateGeometry when they may change and places the pages itself. While a switch
 * runs, current_ is already the new page and outgoing_ the old one; outgoing_ is -1 when settled.
 */
#include "ui_kit/style/cross_fade_stack.h"

#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <algorithm>

namespace pelvora {

CrossFadeStack::CrossFadeStack(QWidget* parent) : QWidget(parent) {
    // Focus that reaches the page fading out (Tab, a click that slipped through) goes to the new page.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (outgoing_ >= 0 && now && pages_[outgoing_].widget->isAncestorOf(now))
            moveFocusIn();
    });
}

CrossFadeStack::~CrossFadeStack() {
    // The pages are deleted after this part of the stack: focus leaving them must not reach it.
    disconnect(focusWatch_);
}

int CrossFadeStack::addPage(QWidget* page) {
    page->setParent(this);
    page->installEventFilter(this);
    QGraphicsOpacityEffect* effect = nullptr;
    // A widget holds a single graphics effect and setting another deletes the first, so a page
    // that brought its own keeps it and switches without a fade.
    if (!page->graphicsEffect()) {
        effect = new QGraphicsOpacityEffect(page);
        effect->setEnabled(false); // painted through it only while fading
        page->setGraphicsEffect(effect);
    }
    pages_.append({page, effect});
    const int index = count() - 1;
    if (current_ < 0)
        current_ = index;
    settle(index, index == current_);
    placePages();
    updateGeometry();
    return index;
}

QWidget* CrossFadeStack::page(int index) const {
    return index >= 0 && index < count() ? pages_[index].widget : nullptr;
}

void CrossFadeStack::setCurrentPage(QWidget* page) {
    for (int i = 0; i < count(); ++i)
        if (pages_[i].widget == page)
            setCurrentIndex(i);
}

void CrossFadeStack::setCurrentIndex(int index) {
    if (index < 0 || index >= count() || index == current_)
        return;
    QWidget* focus = QApplication::focusWidget();
    // Asked before any page is hidden, because hiding the page with the focus moves the focus
    // away.
    const bool focusInside = focus && isAncestorOf(focus);
    // A running switch turns around from where it stands: the height it reached, the opacities it reached.
    const bool running = transition_;
    // Measured while current_ and transition_ still describe the old switch; shownHeight reads
    // both.
    const int startHeight = shownHeight(width());
    const qreal outgoingStart = running ? opacityOf(current_) : 1.0;
    const qreal incomingStart = running && index == outgoing_ ? opacityOf(index) : 0.0;
    if (transition_) {
        transition_->disconnect(this);
        transition_->stop();
        // DeleteWhenStopped would delete it only later; deleting it here empties the pointer at
        // once, so shownHeight no longer counts a switch as running.
        delete transition_;
    }
    if (outgoing_ >= 0 && outgoing_ != index)
        settle(outgoing_, false); // a third page: the one still fading out goes at once
    const int previous = current_;
    outgoing_ = -1;
    current_ = index;

    const int duration = theme::motion::scaled(theme::motion::fade);
    if (previous < 0 || duration <= 0 || !isVisible()) {
        // The new page is shown and offered the focus before the old one is hidden, so that hiding
        // does not send the focus elsewhere.
        settle(index, true);
        if (focusInside)
            moveFocusIn();
        if (previous >= 0)
            settle(previous, false);
        placePages();
        updateGeometry();
        return;
    }

    outgoing_ = previous;
    fromHeight_ = startHeight;
    outgoingFrom_ = outgoingStart;
    incomingFrom_ = incomingStart;
    for (const int i : {previous, index}) {
        // Clears the flag on the new page too: it may have been the one fading out until now.
        pages_[i].widget->setAttribute(Qt::WA_TransparentForMouseEvents, i == previous);
        if (pages_[i].effect)
            pages_[i].effect->setEnabled(true);
    }
    // Set before show, so that the new page does not appear at full opacity first.
    setOpacity(previous, outgoingStart);
    setOpacity(index, incomingStart);
    QWidget* incoming = pages_[index].widget;
    incoming->show();
    incoming->raise();

    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(duration);
    connect(animation, &QVariantAnimation::valueChanged, this, &CrossFadeStack::applyProgress);
    connect(animation, &QVariantAnimation::finished, this, &CrossFadeStack::finish);
    // Stored before the geometry is updated: with progress at 0, a followed height then still
    // starts at fromHeight_ instead of jumping to the new one.
    transition_ = animation;
    placePages();
    updateGeometry();
    if (focusInside)
        moveFocusIn();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Without a positive width the size hint counts. The inner max keeps clamp's upper bound from
// falling below its lower one, which clamp does not allow.
int CrossFadeStack::pageHeight(int index, int width) const {
    const QWidget* page = pages_[index].widget;
    int height = width > 0 && page->hasHeightForWidth() ? page->heightForWidth(width) : -1;
    if (height < 0)
        height = page->sizeHint().height();
    return std::clamp(height, page->minimumHeight(), std::max(page->minimumHeight(), page->maximumHeight()));
}

int CrossFadeStack::shownHeight(int width) const {
    if (current_ < 0)
        return 0;
    const int target = pageHeight(current_, width);
    if (!transition_ || !followsHeight_)
        return target;
    // From 100 to 200 at progress 0.25 this gives 125; the target is measured anew each time, so a
    // page that changes its size during a switch is still met at the end.
    return qRound(fromHeight_ + (target - fromHeight_) * progress());
}

qreal CrossFadeStack::progress() const {
    return transition_ ? transition_->currentValue().toReal() : 1.0;
}

qreal CrossFadeStack::opacityOf(int index) const {
    const Page& page = pages_[index];
    if (page.widget->isHidden())
        return 0.0;
    return page.effect && page.effect->isEnabled() ? page.effect->opacity() : 1.0;
}

void CrossFadeStack::setOpacity(int index, qreal opacity) {
    if (QGraphicsOpacityEffect* effect = pages_[index].effect)
        effect->setOpacity(opacity);
}

void CrossFadeStack::applyProgress() {
    const qreal t = progress();
    // Turned around at opacities 0.6 and 0.4, halfway through they are 0.3 and 0.7.
    if (outgoing_ >= 0)
        setOpacity(outgoing_, outgoingFrom_ * (1.0 - t));
    setOpacity(current_, incomingFrom_ + (1.0 - incomingFrom_) * t);
    if (followsHeight_)
        updateGeometry();
    placePages();
}

void CrossFadeStack::finish() {
    // It is still alive during its own finished signal, so the pointer has to be emptied by hand
    // before the heights are asked for.
    transition_ = nullptr; // deletes itself
    if (outgoing_ >= 0)
        settle(outgoing_, false);
    outgoing_ = -1;
    settle(current_, true);
    placePages();
    updateGeometry();
}

void CrossFadeStack::settle(int index, bool shown) {
    const Page& page = pages_[index];
    page.widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (page.effect) {
        page.effect->setOpacity(shown ? 1.0 : 0.0);
        page.effect->setEnabled(false);
    }
    page.widget->setVisible(shown);
}

void CrossFadeStack::placePages() {
    // Each page at its own height from the top; a taller page fading out is cut at the stack's bottom.
    for (int i = 0; i < count(); ++i)
        if (!pages_[i].widget->isHidden())
            pages_[i].widget->setGeometry(0, 0, width(), pageHeight(i, width()));
}

void CrossFadeStack::moveFocusIn() {
    QWidget* page = currentPage();
    if (!page || !page->isVisible())
        return;
    QWidget* candidate = page;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // page; the guard bounds it in any case.
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = candidate->nextInFocusChain();
        if (!candidate || candidate == page)
            break;
        if (page->isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus) &&
            candidate->isEnabled() && candidate->isVisibleTo(page)) {
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Nothing to take it: at least the page fading out keeps none.
    QWidget* focus = QApplication::focusWidget();
    // The focus change this causes names no new widget, so the watch in the constructor does not
    // call back in here.
    if (focus && isAncestorOf(focus) && !page->isAncestorOf(focus))
        focus->clearFocus();
}

QSize CrossFadeStack::sizeHint() const {
    int width = 0;
    // The widest page counts, not just the current one, so a switch leaves the width alone.
    for (const Page& page : pages_)
        width = std::max(width, page.widget->sizeHint().width());
    return {width, shownHeight(-1)};
}

QSize CrossFadeStack::minimumSizeHint() const {
    int width = 0;
    for (const Page& page : pages_)
        width = std::max(width, page.widget->minimumSizeHint().width());
    if (current_ < 0)
        return {width, 0};
    // The current page's own minimum (a wrapping text is measured by heightForWidth, not here); less while
    // the height still grows towards it.
    const QWidget* page = pages_[current_].widget;
    int height = std::clamp(page->minimumSizeHint().height(), page->minimumHeight(),
                            std::max(page->minimumHeight(), page->maximumHeight()));
    if (transition_ && followsHeight_)
        height = std::min(height, shownHeight(-1));
    return {width, height};
}

bool CrossFadeStack::hasHeightForWidth() const {
    // Asked of all pages, so the answer stays the same across switches; pageHeight falls back to
    // the size hint for pages without it.
    return std::any_of(pages_.begin(), pages_.end(),
                       [](const Page& page) { return page.widget->hasHeightForWidth(); });
}

int CrossFadeStack::heightForWidth(int width) const {
    return shownHeight(width);
}

bool CrossFadeStack::event(QEvent* event) {
    // A page's size changed (it has no layout of ours to tell).
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placePages();
    }
    return QWidget::event(event);
}

// Runs before the page handles the event and passes it on, so the page's own layout still works.
bool CrossFadeStack::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
        updateGeometry();
        placePages();
    }
    return QWidget::eventFilter(watched, event);
}

void CrossFadeStack::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePages();
}

} // namespace pelvora
