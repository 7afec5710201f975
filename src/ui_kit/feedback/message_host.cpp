/*
 * Shows text bars one at a time at the bottom of a window. The free functions find or make the
 * window's host through of() and hand it a message with post(), which queues it and calls
 * showNext() only when nothing is up. showNext() moves the head of the queue into current_ and
 * starts a single-shot timer; its timeout, or an early caller, runs dismissCurrent(), which goes
 * on to the next message. While one is up, an event filter on the window keeps the bar at the
 * bottom edge and above its siblings.
 */
#include "ui_kit/feedback/message_host.h"

#include "core/l10n/persian_text.h"

#include "ui_kit/style/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace pelvora {

MessageHost::MessageHost(QWidget* window) : QWidget(window), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("messageHost"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(theme::text::messageBar.font());
    label_->setStyleSheet(QStringLiteral("color:white;"));
    const int inset = theme::metrics::messageBarInset;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(label_);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MessageHost::dismissCurrent);
    window->installEventFilter(this);
    hide();
}

MessageHost* MessageHost::of(const QWidget* context) {
    if (!context)
        return nullptr;
    QWidget* window = context->window();
    // Only direct children are searched, so that the host of another window nested under this one
    // is not taken for its own.
    if (auto* host = window->findChild<MessageHost*>(QString(), Qt::FindDirectChildrenOnly))
        return host;
    return new MessageHost(window);
}

void MessageHost::post(Message message) {
    queue_.append(std::move(message));
    if (!current_)
        showNext();
}

void MessageHost::dismissCurrent() {
    timer_.stop();
    // current_ has to be empty before showNext() returns on an empty queue; otherwise post() would
    // take a message to be still up and only queue the new one.
    current_.reset();
    hide();
    showNext();
}

void MessageHost::showNext() {
    if (queue_.isEmpty())
        return;
    current_ = queue_.takeFirst();
    label_->setText(withoutBidiControls(current_->text)); // names from the server reorder nothing
    // Placed after the text is set, because the bar's height comes from that text.
    place();
    QWidget::show();
    raise();
    timer_.start(current_->durationMs);
}

void MessageHost::place() {
    QWidget* window = parentWidget();
    const int width = window->width();
    // The label wraps, so a narrower window can need a taller bar. With a window 600 high and a
    // bar of 48, the top lands at 552.
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    setGeometry(0, window->height() - height, width, height);
}

bool MessageHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && current_)
        place();
    // A new child is stacked above its older siblings and would cover the bar.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && current_)
        raise();
    return QWidget::eventFilter(watched, event);
}

void MessageHost::paintEvent(QPaintEvent*) {
    if (!current_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), theme::color(current_->color));
}

void showAppSnackBar(const QWidget* context, const QString& message, QRgb color, int durationMs) {
    if (MessageHost* host = MessageHost::of(context))
        host->post({message, color, durationMs});
}

void showErrorSnackBar(const QWidget* context, const QString& message) {
    showAppSnackBar(context, message, theme::colors::error, theme::durations::messageBar);
}

void showSuccessSnackBar(const QWidget* context, const QString& message) {
    showAppSnackBar(context, message, theme::colors::success, theme::durations::messageBar);
}

void showInfoSnackBar(const QWidget* context, const QString& message, int durationMs) {
    showAppSnackBar(context, message, theme::colors::info, durationMs);
}

void showErrorAfterRouteCloses(const QWidget* context, const QString& message) {
    if (!context)
        return;
    // The window is looked up now, because the context may be deleted before the timer fires. The
    // timer hangs on the application for the same reason, and the QPointer turns null if the
    // window goes too.
    QPointer<QWidget> window(context->window());
    QTimer::singleShot(0, QCoreApplication::instance(), [window, message] {
        if (window)
            showErrorSnackBar(window, message);
    });
}

} // namespace pelvora
