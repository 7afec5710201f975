/*
 * A click goes to press, which filters it and passes the task of runAsyncAction to runGuarded.
 * That coroutine turns the busy state on, awaits the action and turns the state off again, whether
 * the action returned or threw. setBusy keeps the flag, the animation clock, the enabled state and
 * the busyChanged signal in step. The two subclasses paint that shared state, taking the animation
 * phase from the clock, and the text button also shares its line breaking between measuring and
 * drawing.
 */
#include "ui_kit/feedback/async_button.h"

#include "core/net/api_exception.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/busy_painting.h"
#include "ui_kit/style/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

#include <exception>

namespace pelvora {

AsyncActionButton::AsyncActionButton(const QString& label, Action action, QWidget* parent)
    : QPushButton(label, parent), action_(std::move(action)), clock_(new BusyClock(this)) {
    connect(this, &QPushButton::clicked, this, &AsyncActionButton::press);
    updateEnabled();
}

void AsyncActionButton::setAction(Action action) {
    action_ = std::move(action);
    updateEnabled();
}

void AsyncActionButton::setCanRun(std::function<bool()> canRun) {
    canRun_ = std::move(canRun);
}

void AsyncActionButton::setOnBusyChanged(std::function<void(bool)> onBusyChanged) {
    onBusyChanged_ = std::move(onBusyChanged);
}

void AsyncActionButton::updateEnabled() {
    // Enabled is derived from the action and the busy flag, so an action set during a run does not
    // enable the button before the run ends.
    setEnabled(action_ && !busy_);
}

void AsyncActionButton::setBusy(bool busy) {
    // The flag changes first: updateEnabled reads it, and slots of busyChanged then find isBusy()
    // already at the new value.
    busy_ = busy;
    clock_->setRunning(busy);
    updateEnabled();
    emit busyChanged(busy);
}

void AsyncActionButton::press() {
    if (!action_ || busy_)
        return;
    // Asked at press time and not reflected in the enabled state: a refusal leaves the button
    // clickable, with no busy change.
    if (canRun_ && !canRun_())
        return;
    runGuarded(this, runAsyncAction(), text());
}

QCoro::Task<void> AsyncActionButton::runAsyncAction() {
    // Copies: the action and callback stay alive in this frame even if the button is replaced meanwhile.
    Action action = action_;
    std::function<void(bool)> onBusyChanged = onBusyChanged_;
    // The button may be destroyed during the await, so after it members are reached only through
    // this pointer.
    QPointer<AsyncActionButton> self(this);
    if (!action)
        co_return;
    // Called before setBusy, so in a run begun by press a callback that asks isBusy() here still
    // gets false.
    if (onBusyChanged)
        onBusyChanged(true);
    setBusy(true);
    std::exception_ptr other;
    try {
        // Calling the action inside the try block means that an exception thrown before it returns
        // a task also leads to the busy reset.
        auto running = action();
        co_await std::move(running);
    } catch (const ApiException& e) {
        reportApiError(e, self);
    } catch (...) {
        // Kept for later, so that the button leaves its busy state before the failure travels on
        // to the guarded runner.
        other = std::current_exception();
    }
    // A button destroyed meanwhile gets no closing callback, so a listener cannot count on a false
    // after each true.
    if (self) {
        self->setBusy(false);
        if (onBusyChanged)
            onBusyChanged(false);
    }
    if (other)
        std::rethrow_exception(other);
}

AsyncButton::AsyncButton(const QString& label, Action action, QWidget* parent)
    : AsyncActionButton(label, std::move(action), parent) {
    setObjectName(QStringLiteral("asyncButton"));
    setButtonKind(this, ButtonKind::raised);
}

void AsyncButton::paintEvent(QPaintEvent* event) {
    if (!isBusy()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the style option loses its text and icon; text() stays as it was, so the size hint does
    // not shrink while the ring shows.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    // 22 times the text scale factor (the font's size against the default 14), truncated.
    const int side = static_cast<int>(theme::metrics::busyRingSide * font().pixelSize() / 14.0);
    // With a font of 20 pixels the side is 22 * 20 / 14 = 31.4, cut to 31. The font must be sized
    // in pixels, since pixelSize() is -1 for one sized in points.
    QRectF ring(0, 0, side, side);
    ring.moveCenter(QRectF(rect()).center());
    paintProgressRing(painter, ring, theme::metrics::ringStroke,
                      palette().color(QPalette::Disabled, QPalette::ButtonText), busyClock()->phase());
}

AsyncTextButton::AsyncTextButton(const QString& label, Action action, QWidget* parent)
    : AsyncActionButton(label, std::move(action), parent) {
    setObjectName(QStringLiteral("asyncTextButton"));
    setButtonKind(this, ButtonKind::text);
}

QStringList AsyncTextButton::labelLines(int width) const {
    const QString label = text();
    // The 16 is the 8 pixel inset that paintEvent leaves on each side: a width of 100 gives 84 for
    // text. The lower bound keeps the line width positive.
    const int available = std::max(1, width - 16);
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(label) <= available)
        return {label};
    QTextLayout layout(label, font());
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    // Only the first line is broken here; whatever follows its last character becomes the second
    // line, which is elided instead of wrapped again.
    QTextLine first = layout.createLine();
    first.setLineWidth(available);
    layout.endLayout();
    const QString head = label.left(first.textLength()).trimmed();
    const QString rest = label.mid(first.textLength()).trimmed();
    if (rest.isEmpty())
        return {head};
    return {head, metrics.elidedText(rest, Qt::ElideRight, available)};
}

int AsyncTextButton::heightForWidth(int width) const {
    const int lines = static_cast<int>(labelLines(width).size());
    // Two lines at a line spacing of 20 need 2 * 20 + 8 = 48, used when that exceeds the normal
    // button height.
    return std::max(theme::metrics::textButtonHeight, lines * fontMetrics().lineSpacing() + 8);
}

void AsyncTextButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the button without its label, because the lines from labelLines are drawn
    // separately below.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter,
                     labelLines(width()).join(QLatin1Char('\n')));
    if (!isBusy())
        return;
    const int h = theme::metrics::progressLineHeight;
    paintProgressLine(painter, QRectF(0, height() - h, width(), h), theme::color(theme::colors::primary),
                      busyClock()->phase());
}

} // namespace pelvora
