#include "ui_kit/lists/chrome/list_statistics_bar.h"

#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/table_cells.h"
#include "ui_kit/style/list_theme.h"

#include <QPainter>
#include <QPointer>

namespace pelvora {

namespace l = theme::lists;

namespace {

const QString loadingDots = QStringLiteral("•••");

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

ListStatisticsBar::ListStatisticsBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("listStatisticsBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ListStatisticsBar::setWide(bool wide) {
    wide_ = wide;
    updateGeometry();
    update();
}

void ListStatisticsBar::setValues(QList<std::optional<StatisticsItem>> totals, std::optional<QString> count) {
    totals_ = std::move(totals);
    count_ = std::move(count);
    update();
}

void ListStatisticsBar::setStartExtra(int startExtra) {
    startExtra_ = startExtra;
    update();
}

QSize ListStatisticsBar::sizeHint() const {
    return {400, wide_ ? 56 : 72};
}

QList<QRect> ListStatisticsBar::totalRects() const {
    if (wide_) {
        const QRect strip = rect().adjusted(0, l::columnsVertical, 0, -l::columnsVertical);
        return tableCellRects(strip, {int(totals_.size()), 2, startExtra_});
    }
    // Narrow: every present total a share of 2, the count a share of 1, right to left.
    QList<QRect> cells;
    int present = 0;
    for (const auto& total : totals_)
        present += total.has_value();
    const QRect area = rect().adjusted(8, 8, -8, -8);
    const int shares = 2 * present + 1;
    int x = area.right() + 1;
    for (const auto& total : totals_) {
        if (!total) {
            cells << QRect();
            continue;
        }
        const int width = area.width() * 2 / shares;
        cells << QRect(x - width, area.top(), width, area.height());
        x -= width;
    }
    return cells;
}

QRect ListStatisticsBar::countRect() const {
    if (wide_)
        return {2, 0, 104 - 2, height()};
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
    const QString count = count_.value_or(loadingDots);
    if (wide_) {
        const int align = int((Qt::AlignRight | Qt::AlignAbsolute) | Qt::AlignVCenter | Qt::TextWordWrap);
        if (!totals_.isEmpty()) {
            painter.save();
            painter.setFont(sized(13));
            painter.setPen(theme::color(theme::colors::white));
            painter.translate(width() - 4, height() / 2.0);
            painter.rotate(90);
            painter.drawText(QRect(-height() / 2, -16, height(), 16), Qt::AlignCenter, list_texts::total);
            painter.restore();
        }
        painter.setFont(sized(16));
        for (int i = 0; i < cells.size(); ++i)
            if (totals_[i])
                shadowedText(painter, cells[i], align, totals_[i]->value.value_or(loadingDots));
        const QRect countCell = countRect();
        painter.save();
        painter.setFont(sized(13));
        painter.setPen(theme::color(theme::colors::white));
        painter.translate(countCell.left() + 8, height() / 2.0);
        painter.rotate(270);
        painter.drawText(QRect(-height() / 2, -8, height(), 16), Qt::AlignCenter, list_texts::count);
        painter.restore();
        painter.setFont(sized(16));
        shadowedText(painter, countCell.adjusted(16 + 3, 0, 0, 0),
                     int((Qt::AlignRight | Qt::AlignAbsolute) | Qt::AlignVCenter), count);
        return;
    }
    auto paintPair = [&](const QRect& cell, const QString& label, const QString& value) {
        const QRect top(cell.left(), cell.top(), cell.width(), cell.height() / 2);
        const QRect bottom(cell.left(), top.bottom() + 1, cell.width(), cell.height() - top.height());
        painter.setFont(sized(12));
        painter.setPen(theme::color(theme::colors::white));
        painter.drawText(top, Qt::AlignCenter, label);
        painter.setFont(sized(14));
        shadowedText(painter, bottom, Qt::AlignCenter, value);
    };
    for (int i = 0; i < cells.size(); ++i)
        if (totals_[i])
            paintPair(cells[i], totals_[i]->label, totals_[i]->value.value_or(loadingDots));
    paintPair(countRect(), list_texts::count, count);
}

ListStatisticsHeaderState::ListStatisticsHeaderState(QStringList totalLabels, AmountText amountText,
                                                     QObject* parent)
    : QObject(parent), labels_(std::move(totalLabels)), amountText_(std::move(amountText)) {}

QCoro::Task<void> ListStatisticsHeaderState::load(Loader loader, CachedReader cached) {
    QPointer<ListStatisticsHeaderState> self(this);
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
    if (!self)
        co_return;
    statistics_ = loaded;
    if (failed)
        errorText_ = list_texts::errorValue;
    emit changed();
}

void ListStatisticsHeaderState::addToStatisticsCount(qint64 delta) {
    if (!statistics_)
        return;
    statistics_->count += delta;
    emit changed();
}

void ListStatisticsHeaderState::addToStatisticsTotal(int total, qint64 delta) {
    if (!statistics_ || total < 0 || total >= statistics_->totals.size() || !statistics_->totals[total])
        return; // a total the server did not send stays absent
    *statistics_->totals[total] += delta;
    emit changed();
}

std::optional<QString> ListStatisticsHeaderState::countText() const {
    if (errorText_)
        return errorText_;
    if (statistics_)
        return QString::number(statistics_->count);
    return std::nullopt;
}

std::optional<QString> ListStatisticsHeaderState::totalText(int total) const {
    if (errorText_)
        return errorText_;
    if (statistics_ && total < statistics_->totals.size() && statistics_->totals[total])
        return amountText_ ? amountText_(*statistics_->totals[total])
                           : QString::number(*statistics_->totals[total]);
    return std::nullopt;
}

void ListStatisticsHeaderState::apply(ListStatisticsBar* bar) const {
    QList<std::optional<StatisticsItem>> totals;
    for (int i = 0; i < labels_.size(); ++i) {
        const bool absent =
            statistics_ && !errorText_ && (i >= statistics_->totals.size() || !statistics_->totals[i]);
        if (absent)
            totals << std::nullopt;
        else
            totals << StatisticsItem{labels_[i], totalText(i)};
    }
    bar->setValues(std::move(totals), countText());
}

} // namespace pelvora
