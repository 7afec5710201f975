/*
 * Runs the floating buttons that start a new entry, alone or as a group that unfolds. In the
 * group, open_ flips at once, while progress_ follows between 0 and 1 through the animation;
 * setProgress derives the main button's look and the small buttons' size and place from it.
 * Toggling and closing both end in animateTo. An event filter on the application is installed just
 * while the group is open, to notice presses elsewhere.
 */
#include "ui_kit/lists/chrome/fab_group.h"

#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/standard_keys.h"
#include "ui_kit/style/list_theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace pelvora {

namespace l = theme::lists;

namespace {

QToolButton* roundButton(int side, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setFixedSize(side, side);
    return button;
}

// The radius is half the button's current width, so the button must have its size before this is
// called.
void paintButton(QToolButton* button, QRgb color, Icon icon, int iconSize, double rotation) {
    button->setIcon(makeIcon(icon, iconSize, theme::color(theme::colors::white), {rotation, {}}));
    button->setIconSize({iconSize, iconSize});
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                              .arg(theme::color(color).name())
                              .arg(button->width() / 2));
}

QRgb mix(QRgb from, QRgb to, double t) {
    // A channel going from 0 to 200 stands at 50 when t is 0.25. The result is opaque whatever the
    // alpha of the two colours.
    auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return qRgba(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                 channel(qBlue(from), qBlue(to)), 255);
}

} // namespace

FabGroup::FabGroup(FabSetup primary, FabSetup secondary, QWidget* parent)
    : QWidget(parent), primarySetup_(std::move(primary)), secondarySetup_(std::move(secondary)) {
    setObjectName(QStringLiteral("fabGroup"));
    main_ = roundButton(l::fabSide, this);
    primary_ = roundButton(l::smallFabSide, this);
    secondary_ = roundButton(l::smallFabSide, this);
    primary_->setToolTip(primarySetup_.label);
    secondary_->setToolTip(secondarySetup_.label);
    primary_->setAccessibleName(primarySetup_.label);
    secondary_->setAccessibleName(secondarySetup_.label);
    main_->setObjectName(QStringLiteral("fabMain"));
    main_->setAccessibleName(list_texts::add);
    main_->setToolTip(list_texts::add);
    // New opens the group with the focus on its first entry: Tab, Space or Enter go on from there.
    bindStandardKey(main_, QKeySequence::New, [this] {
        if (!open_)
            toggle();
        primary_->setFocus(Qt::ShortcutFocusReason);
    });
    paintButton(primary_, primarySetup_.color, primarySetup_.icon, 24, 0);
    paintButton(secondary_, secondarySetup_.color, secondarySetup_.icon, 24, 0);
    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
    connect(main_, &QToolButton::clicked, this, &FabGroup::toggle);
    connect(primary_, &QToolButton::clicked, this, [this] { press(primarySetup_); });
    connect(secondary_, &QToolButton::clicked, this, [this] { press(secondarySetup_); });
    // setProgress measures from the bottom by height(), so the size has to be set first.
    resize(FabGroup::sizeHint());
    setProgress(0);
}

QSize FabGroup::sizeHint() const {
    return {l::fabSide, l::fabSide + 2 * (l::smallFabSide + l::fabGap)};
}

void FabGroup::toggle() {
    open_ = !open_;
    if (open_)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    animateTo(open_ ? 1 : 0);
}

bool FabGroup::close() {
    // The answer also guards press: a second click while the group is folding finds open_ false
    // and runs no action.
    if (!open_)
        return false;
    open_ = false;
    qApp->removeEventFilter(this);
    animateTo(0);
    return true;
}

bool FabGroup::eventFilter(QObject* watched, QEvent* event) {
    // The application's filter also sees objects that are no widgets, such as windows, hence the
    // check before the cast.
    if (open_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) &&
        watched->isWidgetType()) {
        auto* pressed = static_cast<QWidget*>(watched);
        // The group's own buttons are left out: a press on the main button would otherwise close
        // the group and its click open it again. Presses in other windows do not count either.
        if (pressed != this && !isAncestorOf(pressed) && pressed->window() == window())
            close();
    }
    return QWidget::eventFilter(watched, event);
}

AddButton::AddButton(std::function<void()> action, const QString& label, QWidget* parent)
    : QToolButton(parent) {
    setObjectName(QStringLiteral("addButton"));
    setFixedSize(l::fabSide, l::fabSide);
    setToolTip(label.isEmpty() ? list_texts::add : label);
    setAccessibleName(label.isEmpty() ? list_texts::add : label);
    paintButton(this, l::fabClosed, Icon::add, l::fabIcon, 0);
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    // The shortcut goes through click(), so it runs the same handler and does nothing while the
    // button is disabled.
    bindStandardKey(this, QKeySequence::New, [this] { click(); });
}

bool closeFabGroup(FabGroup* group) {
    return group && group->close();
}

void FabGroup::press(const FabSetup& setup) {
    if (close() && setup.action)
        setup.action();
}

void FabGroup::animateTo(double target) {
    animation_->stop();
    const int duration = theme::motion::scaled(l::fabAnimation);
    if (duration <= 0) {
        setProgress(target);
        return;
    }
    // The time shrinks with the way left: turning back at 0.5 with a full time of 150 takes 76.
    // The added 1 keeps the duration above 0 when the target is already reached.
    animation_->setDuration(int(duration * std::abs(target - progress_)) + 1);
    animation_->setStartValue(progress_);
    animation_->setEndValue(target);
    animation_->start();
}

void FabGroup::setProgress(double progress) {
    progress_ = progress;
    paintButton(main_, mix(l::fabClosed, l::fabOpen, progress), Icon::add, l::fabIcon, 135.0 * progress);
    // The secondary (nearer the main button) grows in the first three quarters, the primary in the last.
    const double secondary = std::clamp(progress / 0.75, 0.0, 1.0);
    // The two overlap: at 0.5 the secondary is at 2/3 of its size and the primary at 1/3.
    const double primary = std::clamp((progress - 0.25) / 0.75, 0.0, 1.0);
    const int x = (l::fabSide - l::smallFabSide) / 2;
    main_->move(0, height() - l::fabSide);
    auto place = [&](QToolButton* button, int slot, double scale) {
        const int y = height() - l::fabSide - (slot + 1) * (l::smallFabSide + l::fabGap);
        const int side = std::max(1, int(l::smallFabSide * scale));
        button->setFixedSize(side, side);
        // Half of the missing side is added to both coordinates, so the button grows about a fixed
        // centre.
        button->move(x + (l::smallFabSide - side) / 2, y + (l::smallFabSide - side) / 2);
        button->setVisible(scale > 0);
    };
    place(secondary_, 0, secondary);
    place(primary_, 1, primary);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

} // namespace pelvora
