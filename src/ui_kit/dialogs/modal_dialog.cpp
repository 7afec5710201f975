#include "ui_kit/dialogs/modal_dialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <exception>
#include <utility>

namespace pelvora {

namespace {

// How a modal dialog ended, shared by its connections and the awaiting coroutine. The first end counts;
// the coroutine resumes from the event loop, never inside the dialog's own signal (whose emitter may delete
// the dialog right after it).
struct ModalEnd {
    bool done = false;
    bool accepted = false;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    void finish(bool isAccepted) {
        if (done)
            return;
        done = true;
        accepted = isAccepted;
        if (auto handle = std::exchange(waiter, {}))
            QTimer::singleShot(0, QCoreApplication::instance(), [handle] { handle.resume(); });
    }
};

struct ModalEndAwaiter {
    std::shared_ptr<ModalEnd> end;
    bool await_ready() const noexcept { return end->done; }
    void await_suspend(std::coroutine_handle<> handle) { end->waiter = handle; }
    bool await_resume() const {
        if (end->error)
            std::rethrow_exception(end->error);
        return end->accepted;
    }
};

} // namespace

QCoro::Task<bool> awaitDialogAccepted(QDialog* dialog, QObject* asker, std::function<void()> onAccepted) {
    auto end = std::make_shared<ModalEnd>();
    if (!dialog)
        co_return false;
    QPointer<QDialog> guard(dialog);
    // Deleted here once it finished: a deletion on close would come before a queued resume could.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(dialog, &QDialog::finished, dialog, [end, guard, onAccepted](int result) {
        if (end->done)
            return;
        const bool accepted = result == QDialog::Accepted;
        if (accepted && onAccepted) {
            try {
                onAccepted();
            } catch (...) {
                end->error = std::current_exception();
            }
        }
        end->finish(accepted);
        if (guard)
            guard->deleteLater();
    });
    QObject::connect(dialog, &QObject::destroyed, [end] { end->finish(false); });
    if (asker) // rejected from the event loop, not inside the asker's destructor
        QObject::connect(asker, &QObject::destroyed, dialog, [guard] {
            if (guard)
                QMetaObject::invokeMethod(guard.data(), &QDialog::reject, Qt::QueuedConnection);
        });
    dialog->open();
    ModalEndAwaiter ending{end};
    const bool accepted = co_await ending;
    co_return accepted;
}

} // namespace pelvora
