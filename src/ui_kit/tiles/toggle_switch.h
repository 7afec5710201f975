#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace pelvora {

// A painted on/off switch. A click does not flip it: it asks with `flipRequested` (the wanted position), and
// the owner moves it with `setChecked` once the change is accepted, so a switch never shows a value nobody
// stored. The thumb slides in 150 ms; in right to left the "on" end is the left one.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Where the thumb is drawn: 0 off, 1 on (between them while it slides).
    double thumbPosition() const { return position_; }

signals:
    void flipRequested(bool wanted);

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    void checkStateSet() override;
    bool hitButton(const QPoint& pos) const override;

private:
    void slideTo(double target);

    double position_ = 0;
    QVariantAnimation slide_;
};

} // namespace pelvora
