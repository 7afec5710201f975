#pragma once

#include "ui_kit/style/theme.h"

#include <QWidget>

class QHBoxLayout;
class QVariantAnimation;

namespace pelvora {

// A painted number drum: the values from `minimum` to `maximum`, the chosen one in the centre row between the
// two selection lines. Dragging turns it and snaps to a row on release, the mouse wheel and taps above or
// below the centre row move one value; with the focus, the arrow keys move one value, Page Up and Page Down
// five, Home and End go to the ends. A wrap-around wheel runs in an endless loop; otherwise it stops at its
// ends. A disabled wheel ignores the pointer and shows the "forbidden" cursor.
class WheelNumberPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int itemHeight = 50;
    static constexpr double diameterRatio = 1.25;
    static constexpr int moveMs = 200;

    WheelNumberPicker(int minimum, int maximum, int initial, bool wrap, QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    bool wraps() const { return wrap_; }
    // The value in the centre row.
    int value() const;
    void setTextStyle(const theme::TextStyle& style);

    // Moves to a value over 200 ms (ease out); a wrap-around wheel stays in the loop's cycle now shown.
    void animateTo(int value);
    // One value back (-1) or forward (+1), animated; a wheel without wrap-around ignores a step past its
    // ends.
    void step(int direction);
    // Holds the wheel where it is now (on the nearest row).
    void stop();
    bool isMoving() const;

    QSize sizeHint() const override { return {80, 140}; }

signals:
    void valueChanged(int value);
    // An animated move has reached its row.
    void settled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int count() const { return maximum_ - minimum_ + 1; }
    int valueAtRow(long long row) const;
    void setPosition(double position);
    void moveToRow(double row);
    double clampPosition(double position) const;
    void updateCursor();

    int minimum_;
    int maximum_;
    bool wrap_;
    double position_; // rows from the smallest value's row (fractional while turning)
    long long centreRow_;
    theme::TextStyle style_;
    QVariantAnimation* animation_;
    bool dragging_ = false;
    bool dragMoved_ = false;
    double pressY_ = 0;
    double pressPosition_ = 0;
};

// The fading row every picker dialog puts its wheels in: white fading to transparent over the top and
// bottom 15 percent of its height, painted over the wheels.
class WheelRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 140;
    explicit WheelRow(QWidget* parent = nullptr);
    QHBoxLayout* row() const { return row_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A wheel added (or put in place of another) goes under the fade.
    void childEvent(QChildEvent* event) override;

private:
    QWidget* fade_ = nullptr;
    QHBoxLayout* row_ = nullptr;
};

} // namespace pelvora
