/*
 * Paints a bar with a row count and optional column totals, and holds the state that feeds it.
 * ListStatisticsHeaderState loads the figures, turns them into texts and hands them over through
 * apply and setValues; it emits changed when they are to be applied again. A total has three
 * states throughout: absent (no cell), present without a value (loading dots) and present with
 * text. The bar has a wide layout that follows the table's columns and a narrow one with labels
 * above values, and the dots animate just while the bar is visible and something is loading.
 */
#include "ui_kit/lists/chrome/list_statistics_bar.h"

#include "ui_kit/feedback/kit_texts.h"

#include "ui_kit/accessibility/accessible_texts.h"

#include "core/l10n/signed_amount.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/table_cells.h"
#include "ui_kit/style/list_theme.h"

#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

namespace pelvora {

namespace l = theme::lists;

namespace {

constexpr int dotSize = 14;

// Draws the text twice, the shadow one pixel lower and then the white text over it; the order
// matters, and the pen is left white.
void shadowedText(QPainter& painter, const QRect& rect, int align, const QString& text) {
    painter.setPen(theme::color(l::valueShadow));
    painter.drawText(rect.translated(0, 1), align, text);
    painter.setPen(theme::color(theme::colors::white));
    painter.drawText(rect, align, text);
}

QFont sized(int pixels) {
    QFont font(theme::fontFamily);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

ListStatisticsBar::ListStatisticsBar(QWidget* parent) : QWidget(parent), dots_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("listStatisticsBar"));
    setAccessibleRole(this, QAccessible::StaticText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    dots_->setStartValue(0.0);
    dots_->setEndValue(1.0);
    dots_->setDuration(1000);
    // Loops without end, so it runs until updateDots or hideEvent stops it.
    dots_->setLoopCount(-1);
    connect(dots_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        dotsT_ = v.toDouble();
        update();
    });
}

// An absent total does not count as loading; a missing count does.
bool ListStatisticsBar::showsLoadingDots() const {
    if (!count_)
        return true;
    for (const auto& total : totals_)
        if (total && !total->value)
            return true;
    return false;
}

bool ListStatisticsBar::loadingDotsRunning() const {
    return dots_->state() == QAbstractAnimation::Running;
}

// Brings the animation in line with the current state and may be called at any time. It needs a
// visible bar, a missing value and a motion setting that leaves durations above zero.
void ListStatisticsBar::updateDots() {
    const bool run = isVisible() && showsLoadingDots() && theme::motion::scaled(1000) > 0;
    // A running animation is not started again, so new values arriving while others still load do
    // not disturb it.
    if (run && !loadingDotsRunning())
        dots_->start();
    else if (!run)
        dots_->stop();
}

void ListStatisticsBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Values set while the bar was hidden did not start the dots, so the check is made again here.
    updateDots();
}

void ListStatisticsBar::hideEvent(QHideEvent* event) {
    dots_->stop();
    QWidget::hideEvent(event);
}

void ListStatisticsBar::paintValue(QPainter& painter, const QRect& rect, int align,
                                   const std::optional<QString>& value) {
    if (value) {
        shadowedText(painter, rect, align, *value);
        return;
    }
    // The dots get a box of 28 by 14, centred in the cell unless the value is right aligned.
    QRectF box(0, 0, 2 * dotSize, dotSize);
    box.moveCenter(QRectF(rect).center());
    // Qt::AlignCenter does not contain the AlignRight bit, so narrow cells keep the dots centred.
    // QRect::right() is the last pixel inside, hence the 1: a cell from 0 with width 100 ends at
    // 99, and the box at 100.
    if (align & Qt::AlignRight)
        box.moveRight(rect.right() + 1);
    animated::paintLoadingDots(painter, box, theme::color(theme::colors::white), dotsT_, true);
}

void ListStatisticsBar::setWide(bool wide) {
    wide_ = wide;
    // The height hint differs between the layouts (56 wide, 72 narrow), so the parent layout has
    // to ask again.
    updateGeometry();
    update();
}

void ListStatisticsBar::setValues(QList<std::optional<StatisticsItem>> totals, std::optional<QString> count) {
    totals_ = std::move(totals);
    count_ = std::move(count);
    // Painted: its totals are its name for a screen reader, as the bar reads ("جمع …", "تعداد ۴۴۵").
    QStringList read;
    for (const std::optional<StatisticsItem>& total : totals_)
        if (total)
            read.append(total->label + QLatin1Char(' ') + total->value.value_or(kit_texts::fetching));
    if (count_)
        read.append(list_texts::count + QLatin1Char(' ') + *count_);
    setAccessibleName(accessibleText(read.join(QStringLiteral("، "))));
    // Needs the new values in place, as it decides from totals_ and count_.
    updateDots();
    update();
}

void ListStatisticsBar::setColumnSpan(std::optional<ColumnSpan> span) {
    if (span == span_)
        return;
    span_ = span;
    update();
}

void ListStatisticsBar::setStartExtra(int startExtra) {
    startExtra_ = startExtra;
    update();
}

QSize ListStatisticsBar::sizeHint() const {
    return {400, wide_ ? 56 : 72};
}

// Returns one rectangle per total in the narrow layout, in the order of totals_, so callers can
// use the same index for both.
QList<QRect> ListStatisticsBar::totalRects() const {
    if (wide_) {
        const QRect strip =
            columnStrip(rect().adjusted(0, l::columnsVertical, 0, -l::columnsVertical), span_);
        return tableCellRects(strip, {int(totals_.size()), 1, startExtra_});
    }
    // Narrow: every present total a share of 2, the count a share of 1, right to left.
    QList<QRect> cells;
    int present = 0;
    for (const auto& total : totals_)
        present += total.has_value();
    const QRect area = rect().adjusted(8, 8, -8, -8);
    // The extra share belongs to the count and keeps the divisor above zero. In a bar 316 wide the
    // area is 300; two present totals make 5 shares, so each total gets 120 and the count 60.
    const int shares = 2 * present + 1;
    int x = area.right() + 1;
    for (const auto& total : totals_) {
        if (!total) {
            // An empty rectangle holds the place of an absent total, so later cells keep their
            // index, and no width is used up.
            cells << QRect();
            continue;
        }
        const int width = area.width() * 2 / shares;
        cells << QRect(x - width, area.top(), width, area.height());
        x -= width;
    }
    return cells;
}

// In the narrow layout this must divide the area exactly as totalRects does, or the count would
// overlap the last total. Without totals it takes the whole area.
QRect ListStatisticsBar::countRect() const {
    if (wide_) {
        // From the bar's left edge to where the rows' columns begin.
        const QRect strip = columnStrip(rect(), span_);
        return {2, 0, strip.left() + l::columnsLeft + l::trailingIcon - 2, height()};
    }
    const QRect area = rect().adjusted(8, 8, -8, -8);
    int present = 0;
    for (const auto& total : totals_)
        present += total.has_value();
    const int width = area.width() / (2 * present + 1);
    return {area.left(), area.top(), width, area.height()};
}

void ListStatisticsBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(theme::colors::primary));
    const auto cells = totalRects();
    if (wide_) {
        // AlignAbsolute keeps right meaning right in a right-to-left layout, where Qt would
        // otherwise mirror it.
        const int align = int((Qt::AlignRight | Qt::AlignAbsolute) | Qt::AlignVCenter | Qt::TextWordWrap);
        if (!totals_.isEmpty()) {
            // The turned coordinates must be undone before the values are drawn, since their cells
            // are in the bar's own coordinates.
            painter.save();
            painter.setFont(sized(13));
            painter.setPen(theme::color(theme::colors::white));
            // In a bar 400 wide the origin is at 396, so the label covers 380 to 396.
            painter.translate(width() - 4, height() / 2.0);
            painter.rotate(90);
            // Turned a quarter clockwise, the label's y runs right to left: 0..16 lies inside the bar.
            painter.drawText(QRect(-height() / 2, 0, height(), 16), Qt::AlignCenter, list_texts::total);
            painter.restore();
        }
        // Total labels are not painted in this layout; they remain in the accessible name.
        painter.setFont(sized(16));
        for (int i = 0; i < cells.size(); ++i)
            if (totals_[i])
                paintValue(painter, cells[i], align, totals_[i]->value);
        const QRect countCell = countRect();
        painter.save();
        painter.setFont(sized(13));
        painter.setPen(theme::color(theme::colors::white));
        // Turned the other way, y runs left to right: -8 to 8 around left + 8 fills the cell's
        // first 16 pixels. The value starts 3 pixels further, so with the cell at 2 the label
        // covers 2 to 18 and the value begins at 21.
        painter.translate(countCell.left() + 8, height() / 2.0);
        painter.rotate(270);
        painter.drawText(QRect(-height() / 2, -8, height(), 16), Qt::AlignCenter, list_texts::count);
        painter.restore();
        painter.setFont(sized(16));
        paintValue(painter, countCell.adjusted(16 + 3, 0, 0, 0),
                   int((Qt::AlignRight | Qt::AlignAbsolute) | Qt::AlignVCenter), count_);
        return;
    }
    auto paintPair = [&](const QRect& cell, const QString& label, const std::optional<QString>& value) {
        const QRect top(cell.left(), cell.top(), cell.width(), cell.height() / 2);
        // The lower half takes the odd pixel: a cell 55 high splits into 27 and 28.
        const QRect bottom(cell.left(), top.bottom() + 1, cell.width(), cell.height() - top.height());
        painter.setFont(sized(12));
        painter.setPen(theme::color(theme::colors::white));
        painter.drawText(top, Qt::AlignCenter, label);
        painter.setFont(sized(14));
        paintValue(painter, bottom, Qt::AlignCenter, value);
    };
    for (int i = 0; i < cells.size(); ++i)
        if (totals_[i])
            paintPair(cells[i], totals_[i]->label, totals_[i]->value);
    paintPair(countRect(), list_texts::count, count_);
}

ListStatisticsHeaderState::ListStatisticsHeaderState(QStringList totalLabels, AmountText amountText,
                                                     QObject* parent)
    : QObject(parent), labels_(std::move(totalLabels)), amountText_(std::move(amountText)) {}

// Clears the old figures, announces the loading state, awaits the loader and announces the
// outcome. An ApiException falls back to the cached reader, and the error text is set just when
// that gives nothing either. Other exceptions pass on to whoever awaits the task.
QCoro::Task<void> ListStatisticsHeaderState::load(Loader loader, CachedReader cached) {
    // This object can be destroyed while the coroutine is suspended, and the pointer then becomes
    // null.
    QPointer<ListStatisticsHeaderState> self(this);
    // A later load (a reload while this one runs) wins: this one's outcome is then dropped.
    const int generation = ++generation_;
    statistics_.reset();
    errorText_.reset();
    emit changed();
    std::optional<ListStatistics> loaded;
    bool failed = false;
    try {
        auto loading = loader();
        loaded = co_await std::move(loading);
    } catch (const ApiException& e) {
        loaded = cached ? cached(e) : std::nullopt;
        failed = !loaded;
    }
    // The order matters: generation_ is a member and may be read only once the object is known to
    // exist.
    if (!self || generation != generation_)
        co_return;
    statistics_ = loaded;
    if (failed)
        errorText_ = list_texts::errorValue;
    emit changed();
}

// Has no effect while nothing is loaded, so a change made during a load is not added to its
// result.
void ListStatisticsHeaderState::addToStatisticsCount(qint64 delta) {
    if (!statistics_)
        return;
    statistics_->count = saturatedSum(statistics_->count, delta);
    emit changed();
}

void ListStatisticsHeaderState::addToStatisticsTotal(int total, qint64 delta) {
    if (!statistics_ || total < 0 || total >= statistics_->totals.size() || !statistics_->totals[total])
        return; // a total the server did not send stays absent
    *statistics_->totals[total] = saturatedSum(*statistics_->totals[total], delta);
    emit changed();
}

// The error text comes first, then the number; no value means still loading, which the bar shows
// as dots.
std::optional<QString> ListStatisticsHeaderState::countText() const {
    if (errorText_)
        return errorText_;
    if (statistics_)
        return QString::number(statistics_->count);
    return std::nullopt;
}

// There is no check for a negative index, so callers must pass 0 or more, as apply does.
std::optional<QString> ListStatisticsHeaderState::totalText(int total) const {
    if (errorText_)
        return errorText_;
    if (statistics_ && total < statistics_->totals.size() && statistics_->totals[total])
        return amountText_ ? amountText_(*statistics_->totals[total])
                           : QString::number(*statistics_->totals[total]);
    return std::nullopt;
}

// With labels "A", "" and "B" and a loaded list holding one total, 5, the first cell shows 5 and
// the other two are absent. Before that load ends, "A" and "B" both show dots; after an error both
// show the error text.
void ListStatisticsHeaderState::apply(ListStatisticsBar* bar) const {
    QList<std::optional<StatisticsItem>> totals;
    for (int i = 0; i < labels_.size(); ++i) {
        // An empty label is a cell that stays empty (under a column without a total).
        const bool absent =
            labels_[i].isEmpty() ||
            (statistics_ && !errorText_ && (i >= statistics_->totals.size() || !statistics_->totals[i]));
        if (absent)
            totals << std::nullopt;
        else
            totals << StatisticsItem{labels_[i], totalText(i)};
    }
    bar->setValues(std::move(totals), countText());
}

} // namespace pelvora
