/*
 * Splits a row of card slots into pages by the widget's width and slides between them. `current_`
 * is the page chosen, while `offset_` is the position drawn, in pages, and runs behind it during a
 * slide or ahead of it during a drag. The first resize sets `perPage_` and `current_` and builds
 * the cards; until then page moves return at once. Wheel, drag, tap and the public calls meet in
 * animateToPage, which settles the page first and then animates `offset_`, with place() turning
 * each value into geometry.
 */
#include "ui_kit/elements/carousel.h"

#include "ui_kit/style/theme.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pelvora {

namespace carousel {
namespace {
constexpr int narrowBelow = 560;
constexpr int cardWidth = 400;
constexpr int maxPerPage = 20;
} // namespace

int cardsPerPage(int width) {
    if (width < narrowBelow)
        return 1;
    // Rounds up, so cards come out at most 400 wide before the page share is taken: 800 gives 2,
    // 801 gives 3.
    const int n = (width + cardWidth - 1) / cardWidth;
    return std::clamp(n, 1, maxPerPage);
}

double pageShare(int cardsPerPage) {
    // One card takes 0.695 of the width and two take 0.74; from seven on the cap of 0.95 holds,
    // which leaves the side pages a strip to show in.
    return std::min(0.95, 0.65 + 0.045 * cardsPerPage);
}

int height(int width, int cardsPerPage) {
    // At width 400 with one card: 400 * 0.695 / 1.6 = 173.75, cut to 173. At 300 it would be 130,
    // so minHeight applies.
    const double h = width * pageShare(cardsPerPage) / cardsPerPage / cardAspect;
    return std::max(minHeight, static_cast<int>(h));
}

int pageCount(int maxCards, int cardsPerPage) {
    if (cardsPerPage <= 0)
        return 0;
    // Rounds up to whole pages: 7 cards at 3 per page make 3 pages, the last one partly filled.
    return (std::max(0, maxCards) + cardsPerPage - 1) / cardsPerPage;
}
double pageScale(double distance) {
    // The scale falls linearly up to one page away: half a page gives 1 - 0.3 * 0.5 = 0.85.
    return 1 - (1 - sideScale) * std::min(1.0, std::abs(distance));
}
} // namespace carousel

namespace {
constexpr double dragSlop = 6;
}

Carousel::Carousel(int itemCount, int maxCards, CardBuilder builder, int initialItem, QWidget* parent)
    : QWidget(parent), itemCount_(itemCount), maxCards_(maxCards), builder_(std::move(builder)),
      initialItem_(initialItem), animation_(new QVariantAnimation(this)) {
    setCursor(Qt::SplitHCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble()); });
}

void Carousel::setItemCount(int count) {
    if (count == itemCount_)
        return;
    itemCount_ = count;
    // The page count comes from `maxCards_`, not from the items, so the current page stays valid
    // here.
    rebuild();
}

QWidget* Carousel::card(int slot) const {
    return slot >= 0 && slot < cards_.size() ? cards_[slot] : nullptr;
}

int Carousel::heightForWidth(int width) const {
    return carousel::height(width, carousel::cardsPerPage(width));
}

void Carousel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int n = carousel::cardsPerPage(width());
    // An unset `current_` marks the first resize. The initial page goes to its own listener, which
    // must be set by now to hear of it; `onPage_` is not called.
    if (!current_) {
        perPage_ = n;
        current_ = std::clamp(initialItem_ / n, 0, std::max(0, pageCount() - 1));
        offset_ = *current_;
        rebuild();
        if (onInitialPage_)
            onInitialPage_(*current_);
        return;
    }
    if (n != perPage_) {
        // Keeps the first card of the page in view: page 2 at 3 per page starts at slot 6, which
        // at 2 per page lies on page 3. `perPage_` must change before pageCount() is asked for the
        // new limit.
        const int firstSlot = *current_ * perPage_;
        perPage_ = n;
        current_ = std::clamp(firstSlot / n, 0, std::max(0, pageCount() - 1));
        offset_ = *current_;
        rebuild();
        return;
    }
    place();
}

void Carousel::rebuild() {
    qDeleteAll(cards_);
    qDeleteAll(shields_);
    cards_.clear();
    shields_.clear();
    if (perPage_ <= 0)
        return;
    // Fills whole pages: 7 cards at 3 per page give 9 slots, and the last two get blank widgets
    // without asking the builder.
    const int slotCount = pageCount() * perPage_;
    for (int slot = 0; slot < slotCount; ++slot) {
        QWidget* card = nullptr;
        if (slot < maxCards_ && builder_) {
            const std::optional<int> item = slot < itemCount_ ? std::optional<int>(slot) : std::nullopt;
            card = builder_(item, slot, pageOfSlot(slot));
        }
        if (!card)
            card = new QWidget; // an empty slot
        card->setParent(this);
        // setParent hides a widget, so the card has to be shown again.
        card->show();
        auto* shield = new QWidget(this);
        shield->installEventFilter(this);
        // eventFilter reads this to learn which slot was tapped; it equals the index in both
        // lists.
        shield->setProperty("slot", slot);
        cards_.append(card);
        shields_.append(shield);
    }
    place();
}

void Carousel::place() {
    if (perPage_ <= 0)
        return;
    const double pageWidth = width() * carousel::pageShare(perPage_);
    const double cardWidth = pageWidth / perPage_;
    // Centres the page at `offset_`. At width 1000 with 3 per page a page is 785 wide and starts
    // at 107.5, so the next one begins at 892.5 and shows 107.5 of itself.
    const double start = (width() - pageWidth) / 2.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int current = current_.value_or(0);
    for (int slot = 0; slot < cards_.size(); ++slot) {
        const int page = pageOfSlot(slot);
        // The page at the centre is enlarged: the others are lower, down to `carousel::sideScale` of the
        // height one page away, kept in their places so that they still peek in at the sides.
        const double fromStart = start + (page - offset_) * pageWidth + (slot % perPage_) * cardWidth;
        const double x = rtl ? width() - fromStart - cardWidth : fromStart;
        const double tall = height() * carousel::pageScale(page - offset_);
        const QRect box(static_cast<int>(std::round(x)), static_cast<int>(std::round((height() - tall) / 2)),
                        static_cast<int>(std::round(cardWidth)), static_cast<int>(std::round(tall)));
        cards_[slot]->setGeometry(box);
        shields_[slot]->setGeometry(box);
        // Goes by the chosen page, not by `offset_`: the target's cards take input as soon as a
        // slide starts, and a drag changes no shields until release.
        const bool other = page != current;
        shields_[slot]->setVisible(other);
        if (other) {
            shields_[slot]->raise();
            // Qt has no one-sided resize cursors: both sides show the horizontal one.
            shields_[slot]->setCursor(Qt::SizeHorCursor);
        }
    }
}

void Carousel::setOffset(double offset) {
    offset_ = offset;
    place();
}

void Carousel::settle(int page, CarouselPageReason reason) {
    const bool changed = current_ != page;
    current_ = page;
    // Moves the shields to suit the new page before the listener runs; the listener thus hears of
    // a page at the start of the slide.
    place();
    if (changed && onPage_)
        onPage_(page, reason);
}

void Carousel::animateToPage(int page, CarouselPageReason reason) {
    if (pageCount() == 0)
        return;
    // Past either end the page stays the same, so settle reports nothing.
    page = std::clamp(page, 0, pageCount() - 1);
    animation_->stop();
    settle(page, reason);
    const int duration = theme::motion::scaled(carousel::pageMs);
    if (duration <= 0) {
        setOffset(page);
        return;
    }
    animation_->setDuration(duration);
    // Starts from the drawn position, so an interrupted slide or a drag goes on without a jump.
    // Both ends must be doubles, as QVariantAnimation interpolates between values of one type.
    animation_->setStartValue(offset_);
    animation_->setEndValue(static_cast<double>(page));
    animation_->start();
}

void Carousel::nextPage() {
    animateToPage(current_.value_or(0) + 1);
}

void Carousel::previousPage() {
    animateToPage(current_.value_or(0) - 1);
}

void Carousel::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy < 0)
        animateToPage(current_.value_or(0) + 1, CarouselPageReason::wheel);
    else if (dy > 0)
        animateToPage(current_.value_or(0) - 1, CarouselPageReason::wheel);
    // Accepted at the ends too, so that a scroll area around the carousel does not scroll instead.
    event->accept();
}

void Carousel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    animation_->stop();
    dragging_ = true;
    pressX_ = event->position().x();
    pressOffset_ = offset_;
}

void Carousel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || perPage_ <= 0)
        return;
    const double pageWidth = width() * carousel::pageShare(perPage_);
    double dx = event->position().x() - pressX_;
    if (layoutDirection() == Qt::RightToLeft)
        dx = -dx;
    // Dragging left by half a page width adds 0.5 to the offset. The inner max keeps the upper
    // bound at 0 when there are no pages.
    setOffset(std::clamp(pressOffset_ - dx / pageWidth, 0.0, std::max(0.0, pageCount() - 1.0)));
}

void Carousel::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    // Compares just the press and release points. A short move returns to `current_`, which also
    // finishes a slide that the press had stopped.
    if (std::abs(event->position().x() - pressX_) < dragSlop) {
        setOffset(current_.value_or(0));
        return;
    }
    animateToPage(static_cast<int>(std::lround(offset_)), CarouselPageReason::drag);
}

bool Carousel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int slot = watched->property("slot").toInt();
        if (mouse->button() == Qt::LeftButton && slot >= 0 && slot < shields_.size()) {
            animateToPage(pageOfSlot(slot), CarouselPageReason::tap);
            return true;
        }
    }
    // Swallowed so that the press does not pass on to the carousel and start a drag; the release
    // above does the paging.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace pelvora
