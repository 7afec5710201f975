#pragma once

#include <QDialog>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The one way to await a modal dialog of Qt's own or the platform's (file, print, colour, any QDialog),
// without a nested event loop:
//
//     auto* dialog = new QColorDialog(window);
//     auto asking = awaitModalDialog<QColor, QColorDialog>(
//         dialog, [](QColorDialog& d) { return std::optional<QColor>(d.selectedColor()); }, this);
//     const std::optional<QColor> colour = co_await std::move(asking);
//
// The dialog opens window-modal (QDialog::open) and belongs to the helper from then on: it is deleted once
// it has finished, so WA_DeleteOnClose is cleared and the dialog must not be touched after the await (read
// what is needed in `read`). The awaiting coroutine always resumes, from the event loop:
// - accepted: with what `read` gives, taken the moment the dialog finished, while it is alive;
// - rejected (its cancel button, Esc, the window closed): nothing;
// - the dialog deleted meanwhile (with its parent, say): nothing;
// - `asker` (the object that asks, a screen; optional) deleted meanwhile: the dialog is rejected, nothing.
// An exception thrown by `read` is thrown from the await.
template <class T, class D>
QCoro::Task<std::optional<T>> awaitModalDialog(D* dialog, std::function<std::optional<T>(D&)> read,
                                               QObject* asker = nullptr);

// The same for a dialog whose answer is only whether it was accepted (a print dialog fills its printer):
// true when accepted; `onAccepted` runs the moment it was, while the dialog is alive.
QCoro::Task<bool> awaitDialogAccepted(QDialog* dialog, QObject* asker = nullptr,
                                      std::function<void()> onAccepted = {});

template <class T, class D>
QCoro::Task<std::optional<T>> awaitModalDialog(D* dialog, std::function<std::optional<T>(D&)> read,
                                               QObject* asker) {
    auto answer = std::make_shared<std::optional<T>>();
    std::function<void()> keep = [dialog, read = std::move(read), answer] { *answer = read(*dialog); };
    auto waiting = awaitDialogAccepted(dialog, asker, std::move(keep));
    co_await std::move(waiting);
    co_return std::optional<T>(*answer);
}

} // namespace pelvora
