#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;

namespace pelvora {

// One message bar: its text (shown as plain text), background and how long it stays.
struct Message {
    QString text;
    QRgb color = 0;
    int durationMs = 0;
};

// The message bars of one window, at its bottom, above every route. It belongs to the window, not to a page:
// a message shown for a page that then closes stays up. Messages queue: a new one waits until the shown one
// has had its time.
class MessageHost : public QWidget {
    Q_OBJECT
public:
    // The host of the widget's window, made on first use; null when the widget is null.
    static MessageHost* of(const QWidget* context);

    void post(Message message);
    // The message shown now, if any, and how many wait behind it.
    std::optional<Message> current() const { return current_; }
    int waiting() const { return static_cast<int>(queue_.size()); }
    // Ends the shown message now (the next one, if any, follows).
    void dismissCurrent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit MessageHost(QWidget* window);
    void showNext();
    void place();

    QLabel* label_;
    QTimer timer_;
    std::optional<Message> current_;
    QList<Message> queue_;
};

void showAppSnackBar(const QWidget* context, const QString& message, QRgb color, int durationMs = 4000);
void showErrorSnackBar(const QWidget* context, const QString& message);
void showSuccessSnackBar(const QWidget* context, const QString& message);
void showInfoSnackBar(const QWidget* context, const QString& message, int durationMs = 4000);
// A red message for a route that is closing now (the context's own, or the dialog it awaited): shown on the
// context's window from the event loop, once the route has gone, while the window exists.
void showErrorAfterRouteCloses(const QWidget* context, const QString& message);

} // namespace pelvora
