#pragma once

#include "core/l10n/currency.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/style/icons.h"

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>

#include <functional>

namespace pelvora {

// A tappable card: the header view in a circle (its colour, a 2-wide border) and the rows beside it.
class StatisticsPanel : public QFrame {
    Q_OBJECT
public:
    StatisticsPanel(QWidget* header, QRgb circleColor, QRgb borderColor, std::function<void()> onTap,
                    const QList<QWidget*>& rows, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};

struct AmountPanelLine {
    QString label;
    QString amount;
};

// The amount card: the icon in the given colour with a 12 % black border; the title bold 16 and the total
// at 16, then the second and third lines in grey.
class AmountStatisticsPanel : public StatisticsPanel {
    Q_OBJECT
public:
    AmountStatisticsPanel(Icon icon, QRgb color, std::function<void()> onTap, const QString& title,
                          const QString& total, const AmountPanelLine& second, const AmountPanelLine& third,
                          QWidget* parent = nullptr);
};
// The count card: a white circle with the given border; the title and total, then "عادی" and "اضطراری".
class CountStatisticsPanel : public StatisticsPanel {
    Q_OBJECT
public:
    CountStatisticsPanel(QWidget* header, QRgb borderColor, std::function<void()> onTap, const QString& title,
                         qint64 total, qint64 normal, qint64 emergency, QWidget* parent = nullptr);
};

StatisticsPanel* makeAmountStatisticsPanel(Icon icon, QRgb color, std::function<void()> onTap,
                                           const QString& title, const QString& total,
                                           const AmountPanelLine& second, const AmountPanelLine& third,
                                           QWidget* parent = nullptr);
StatisticsPanel* makeCountStatisticsPanel(QWidget* header, QRgb borderColor, std::function<void()> onTap,
                                          const QString& title, qint64 total, qint64 normal, qint64 emergency,
                                          QWidget* parent = nullptr);

// A panel whose figures count from the values shown to new ones (AnimatedMoneyText, or AnimatedCountText for
// counts): an optional title with its headline, then labelled lines ("label: value"), the lines in grey under
// a title and at the headline's size without one. Without a tap action it does not react to taps.
class CountingStatisticsPanel : public StatisticsPanel {
    Q_OBJECT
public:
    struct Line {
        QString label;
        qint64 value = 0;
    };
    struct Setup {
        QString title; // empty: no title and no headline
        qint64 headline = 0;
        QList<Line> lines;
        bool counts = false;
        Currency currency = Currency::rial;
    };
    CountingStatisticsPanel(QWidget* header, QRgb circleColor, QRgb borderColor, std::function<void()> onTap,
                            const Setup& setup, QWidget* parent = nullptr);

    bool isTappable() const { return tappable_; }
    // The new figures (the lines in their order); each counts from what it shows.
    void setValues(qint64 headline, const QList<qint64>& lines);
    CountingValue* headlineValue() const { return headline_; }
    const QList<CountingValue*>& lineValues() const { return lines_; }

private:
    bool tappable_;
    CountingValue* headline_ = nullptr;
    QList<CountingValue*> lines_;
};

// "خوانده‌نشده" in white on a red accent capsule: the row's unread marker as a widget, as large
// as it.
class UnreadBadge : public QLabel {
    Q_OBJECT
public:
    explicit UnreadBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect capsule() const;
};

// A child on a primary-coloured strip with a soft shadow.
class ToolbarStrip : public QFrame {
    Q_OBJECT
public:
    explicit ToolbarStrip(QWidget* child, QWidget* parent = nullptr);
};

} // namespace pelvora
