/*
 * Marks the focused widget with a ring while the keyboard is in use. An application-wide event
 * filter turns the mark on at a key press and off at a mouse press or touch; these, focus changes
 * and geometry changes start one timer, and its timeout decides from the current state where the
 * ring goes. The ring is a child of the window, not of the marked widget, so it can lie outside
 * that widget.
 */
#include "ui_kit/style/focus_marks.h"

#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace pelvora {

namespace {

constexpr int ringOutside = 3; // the ring lies this far outside the widget

class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    void place(const QRect& ring, const QRect& clip) {
        ring_ = QRect(QPoint(0, 0), ring.size());
        // Both rectangles come in window coordinates but painting needs them relative to the ring:
        // a clip from 0,0 and a ring at 97,47 give a clip from -97,-47.
        clip_ = clip.translated(-ring.topLeft());
        setGeometry(ring);
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setClipRect(clip_);
        paintFocusMark(painter, ring_);
    }

private:
    QRect ring_;
    QRect clip_;
};

class FocusMarks : public QObject {
public:
    explicit FocusMarks(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this] { schedule(); });
        placing_.setSingleShot(true);
        // Zero delay gathers a burst of events into one placement, done once control is back in
        // the event loop.
        placing_.setInterval(0);
        connect(&placing_, &QTimer::timeout, this, [this] { place(); });
    }
    bool shown() const { return keyboard_; }
    QWidget* ring() const { return ring_ && ring_->isVisible() ? ring_.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!keyboard_) {
                keyboard_ = true;
                schedule();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            if (keyboard_) {
                keyboard_ = false;
                schedule();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (keyboard_ && watched != ring_ && watched->isWidgetType()) {
                QWidget* focus = QApplication::focusWidget();
                auto* widget = static_cast<QWidget*>(watched);
                // Moving an ancestor shifts the focused widget in the window without a Move event
                // of its own.
                if (focus && (widget == focus || widget->isAncestorOf(focus)))
                    schedule();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void schedule() {
        if (!placing_.isActive())
            placing_.start();
    }
    void place() {
        QWidget* focus = QApplication::focusWidget();
        const bool marked = keyboard_ && focus && focus->isVisible() && !focus->isWindow() &&
                            !focus->property("ownFocusMark").toBool();
        if (!marked) {
            if (ring_)
                ring_->hide();
            return;
        }
        QWidget* window = focus->window();
        // A ring belongs to one window, so focus in another window needs a new one; the pointer
        // empties itself when a window is destroyed together with its ring.
        if (!ring_ || ring_->parentWidget() != window) {
            delete ring_.data();
            ring_ = new FocusRing(window);
        }
        const QRect widget(focus->mapTo(window, QPoint(0, 0)), focus->size());
        // Cut by every widget above it: the part scrolled out of a viewport shows no ring.
        QRect clip = window->rect();
        // Each rectangle is grown by the ring's reach, otherwise a widget filling its parent would
        // lose its ring.
        for (QWidget* above = focus->parentWidget(); above && above != window; above = above->parentWidget())
            clip &= QRect(above->mapTo(window, QPoint(0, 0)), above->size())
                        .adjusted(-ringOutside, -ringOutside, ringOutside, ringOutside);
        // An 80 by 24 widget at 100,50 gets an 86 by 30 ring at 97,47.
        const QRect ring = widget.adjusted(-ringOutside, -ringOutside, ringOutside, ringOutside);
        if (!clip.intersects(ring)) {
            ring_->hide();
            return;
        }
        ring_->place(ring, clip);
    }

    bool keyboard_ = false;
    QPointer<FocusRing> ring_;
    QTimer placing_;
};

FocusMarks* marks = nullptr;

} // namespace

void installFocusMarks() {
    if (marks || !qApp)
        return;
    marks = new FocusMarks(qApp);
    // The application owns the marks; once they are gone with it, this lets a later install work.
    QObject::connect(marks, &QObject::destroyed, [] { marks = nullptr; });
}

bool focusMarksShown() {
    return marks && marks->shown();
}

QWidget* focusMarkWidget() {
    return marks ? marks->ring() : nullptr;
}

void paintFocusMark(QPainter& painter, const QRect& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    QPen outer(theme::color(theme::colors::focusRing), 2);
    painter.setPen(outer);
    // Inset by half its width, the outer line covers the outermost 2 pixels; the inner one, inset
    // by 2.5, covers the third, so both fit into the 3 of ringOutside.
    painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 4, 4);
    QPen inner(theme::color(theme::colors::focusRingInner), 1);
    painter.setPen(inner);
    painter.drawRoundedRect(QRectF(rect).adjusted(2.5, 2.5, -2.5, -2.5), 3, 3);
    painter.restore();
}

} // namespace pelvora
