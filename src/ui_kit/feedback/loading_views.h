#pragma once

#include <QWidget>

namespace pelvora {

class BusyClock;

// The hourglass icon (24, primary) inside an indeterminate ring of stroke 3, in a 42 by 42 square.
class LoadingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LoadingIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    BusyClock* clock_;
};

// Dims what lies under it: a radial gradient from white (to 40 % of the radius) to 70 %-opaque white at the
// edge, the radius half the box's shorter side. It takes the presses and focus of what it covers.
class LoadingVeil : public QWidget {
    Q_OBJECT
public:
    explicit LoadingVeil(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An indeterminate progress line 2 high in the primary colour, painted only while running; it keeps its
// height either way, so that nothing under it moves when it starts or stops.
class ProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit ProgressLine(QWidget* parent = nullptr);
    void setRunning(bool running);
    bool isRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BusyClock* clock_;
};

} // namespace pelvora
