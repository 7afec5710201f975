#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QVariantAnimation;

namespace pelvora {

// The kit's tooltip: shown at once on hover (or on a long press) in a small dark box below the view it
// describes (above when there is no room), hidden 0.1 s after the mouse leaves both, 1.5 s after a long
// press ends. Showing one hides the others; when it closes, the most recently opened of them shows again.
// An empty message shows nothing. It fades in over 150 ms and out over 75 ms.
class AppTooltip : public QObject {
    Q_OBJECT
public:
    static constexpr int hideAfterLeaveMs = 100;
    static constexpr int hideAfterPressMs = 1500;
    static constexpr int fadeInMs = 150;
    static constexpr int fadeOutMs = 75;

    AppTooltip(const QString& message, QWidget* view, int verticalOffset = 32);
    ~AppTooltip() override;

    bool isShown() const;
    QRect boxGeometry() const; // in the window's coordinates
    void show();
    void hide();
    // Every tooltip that is open, in the order opened.
    static QList<AppTooltip*> openTooltips();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void close(bool restoreOther);
    // Hides the box after the fade-out (at once without animations).
    void fadeOutBox();

    QString message_;
    QPointer<QWidget> view_;
    int offset_;
    QPointer<QLabel> box_;
    QPointer<QPropertyAnimation> fadeOut_;
    QTimer hideTimer_;
    QTimer pressTimer_;
    bool hovered_ = false;
};

} // namespace pelvora
