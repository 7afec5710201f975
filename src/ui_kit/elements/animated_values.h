#pragma once

#include "core/l10n/currency.h"
#include "ui_kit/style/theme.h"

#include <QColor>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace pelvora {

namespace animated {
inline constexpr int countMs = 300;
inline constexpr int barMs = 150;
inline constexpr QRgb negative = 0xFFF44336;
// The text of a counting amount: to the nearest rial, and while counting in toman display cut toward zero to
// whole tomans (10 rials) so that no fraction flickers.
QString moneyText(double value, Currency currency, bool counting);
// A counting number: to the nearest whole, grouped as "#,##0" in Persian digits or plain ASCII digits.
QString countText(double value, bool grouped);
// The scale of dot i (0..2) at the point t (0..1) of the cycle.
double dotScale(double t, int index);
// The three loading dots at the point t of their cycle, in a box twice the dot size wide and one high; the
// first dot at the box's start.
void paintLoadingDots(QPainter& painter, const QRectF& box, const QColor& color, double t, bool rightToLeft);
} // namespace animated

// A value that counts linearly over 300 ms from what it shows to its target (from 0 on creation).
class CountingValue : public QWidget {
    Q_OBJECT
public:
    void setTarget(qint64 target);
    qint64 target() const { return target_; }
    double shownValue() const { return value_; }
    bool isCounting() const;
    virtual QString shownText() const = 0;
    // Where the text stands in the box (horizontal part; absolute, not mirrored).
    void setHorizontalAlignment(Qt::Alignment alignment) {
        alignment_ = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        update();
    }

protected:
    CountingValue(qint64 target, const theme::TextStyle& style, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
    virtual QColor textColor() const { return style_.qcolor(); }
    QSize sizeHint() const override;

    theme::TextStyle style_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;

private:
    qint64 target_;
    double value_ = 0;
    QVariantAnimation* animation_;
};

// An amount of rials that counts to its value, formatted in the given display currency; red when negative.
class AnimatedMoneyText : public CountingValue {
    Q_OBJECT
public:
    AnimatedMoneyText(qint64 rials, const theme::TextStyle& style, Currency currency,
                      QWidget* parent = nullptr);
    QString shownText() const override;
    QColor textColor() const override;

private:
    Currency currency_;
};

// A whole number that counts the same way.
class AnimatedCountText : public CountingValue {
    Q_OBJECT
public:
    AnimatedCountText(qint64 count, bool grouped = false, Qt::Alignment alignment = Qt::AlignLeft,
                      const theme::TextStyle& style = theme::text::body, QWidget* parent = nullptr);
    QString shownText() const override;

private:
    bool grouped_;
};

// A vertical line from the top of its box down to height × progress; the flag grows or shrinks it.
class AnimatedBar : public QWidget {
    Q_OBJECT
public:
    AnimatedBar(bool on, QColor color = QColor::fromRgba(0x42000000), int thickness = 10,
                int durationMs = animated::barMs, QWidget* parent = nullptr);
    void setOn(bool on);
    double progress() const { return progress_; }
    QSize sizeHint() const override { return {thickness_, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_;
    QColor color_;
    int thickness_;
    int durationMs_;
    double progress_;
    QVariantAnimation* animation_;
};

// Three dots that swell and shrink one after another while shown.
class LoadingDotsIndicator : public QWidget {
    Q_OBJECT
public:
    LoadingDotsIndicator(QColor color = Qt::white, int size = 14, int cycleMs = 1000,
                         QWidget* parent = nullptr);
    QSize sizeHint() const override { return {2 * size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor color_;
    int size_;
    double t_ = 0;
    QVariantAnimation* animation_;
};

} // namespace pelvora
