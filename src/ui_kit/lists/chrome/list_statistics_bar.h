#pragma once

#include "core/net/api_exception.h"
#include "ui_kit/lists/table_cells.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QVariantAnimation;

namespace pelvora {

// One total of the bar: its label and its text (none: still loading, drawn as dots).
struct StatisticsItem {
    QString label;
    std::optional<QString> value;
};

// The bar under a list: wide, one row of totals in the table's columns and the count at the left; narrow, a
// two-row table (labels, then values) whose totals take a share of 2 each and the count a share of 1.
class ListStatisticsBar : public QWidget {
    Q_OBJECT
public:
    explicit ListStatisticsBar(QWidget* parent = nullptr);

    void setWide(bool wide);
    bool isWide() const { return wide_; }
    // A none entry of totals keeps its cell empty (wide) and is left out (narrow).
    void setValues(QList<std::optional<StatisticsItem>> totals, std::optional<QString> count);
    void setStartExtra(int startExtra);
    // Lines the wide columns up with the rows above it (their span in this bar's coordinates); the count
    // takes the trailing room of the rows' more button and arrow.
    void setColumnSpan(std::optional<ColumnSpan> span);
    QSize sizeHint() const override;
    // The cells of the totals, right to left, and of the count.
    QList<QRect> totalRects() const;
    QRect countRect() const;
    int rowCount() const { return wide_ ? 1 : 2; }
    // Whether a value is still loading: its place shows the loading dots (white, size 14), which swell
    // while the bar is shown.
    bool showsLoadingDots() const;
    bool loadingDotsRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateDots();
    // Draws a value, or the loading dots where it is none.
    void paintValue(QPainter& painter, const QRect& rect, int align, const std::optional<QString>& value);

    QVariantAnimation* dots_;
    double dotsT_ = 0;
    bool wide_ = true;
    int startExtra_ = 0;
    std::optional<ColumnSpan> span_;
    QList<std::optional<StatisticsItem>> totals_;
    std::optional<QString> count_;
};

// A feature's statistics reduced to what the bar shows: a count and totals (a total the server did not send
// stays none). Amount texts come from the feature (formatMoney).
struct ListStatistics {
    qint64 count = 0;
    QList<std::optional<qint64>> totals;
};

// Each list screen's statistics state: loading (values none), loaded, stale (a cached record) or failed
// ("---" everywhere); the adders change the record in place and change nothing before it has loaded.
class ListStatisticsHeaderState : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<ListStatistics>()>;
    // Reads a cached record of this feature out of an ApiException; none when it holds none.
    using CachedReader = std::function<std::optional<ListStatistics>(const ApiException&)>;
    using AmountText = std::function<QString(qint64)>;

    ListStatisticsHeaderState(QStringList totalLabels, AmountText amountText, QObject* parent = nullptr);

    QCoro::Task<void> load(Loader loader, CachedReader cached);
    void addToStatisticsCount(qint64 delta);
    void addToStatisticsTotal(int total, qint64 delta);

    const std::optional<ListStatistics>& statistics() const { return statistics_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    std::optional<QString> countText() const;
    std::optional<QString> totalText(int total) const;
    // Puts the values into a bar (the bar follows changed()); a total with an empty label is an empty cell.
    void apply(ListStatisticsBar* bar) const;

signals:
    void changed();

private:
    QStringList labels_;
    AmountText amountText_;
    std::optional<ListStatistics> statistics_;
    std::optional<QString> errorText_;
    int generation_ = 0;
};

} // namespace pelvora
