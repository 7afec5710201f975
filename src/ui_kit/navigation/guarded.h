#pragma once

#include "core/net/api_exception.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/navigation/route.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace pelvora {

namespace detail {
// Inside a catch block: drops an ApiException, reports anything else to the crash reporter.
inline void dropFailureOfGoneWidget() {
    try {
        throw;
    } catch (const ApiException&) {
    } catch (...) {
        handleCaughtFailure(nullptr, QStringLiteral("guarded"));
    }
}
} // namespace detail

// The guarded await of widgets, the one way a widget's coroutine waits: awaits the task and gives its value
// only while the widget still exists and its route is still on the stack; empty otherwise. Whether it
// returns a value or throws, the widget is there: a failure of a task whose widget is gone is not thrown (an
// ApiException is dropped, nobody is left to show it; anything else goes to the crash reporter).
//
// A widget's coroutine never uses `this` after a suspension unless a guarded await said it may:
//
//   QCoro::Task<void> MemberForm::load() {
//       auto fetching = repo_->fetchMember(id_);             // the task on its own line, named
//       auto guardedFetch = guarded(this, std::move(fetching));
//       std::optional<Member> member = co_await std::move(guardedFetch);
//       if (!member)
//           co_return;                                       // the form has closed: touch nothing
//       fill(*member);
//   }
template <typename T> QCoro::Task<std::optional<T>> guarded(QPointer<QWidget> widget, QCoro::Task<T> task) {
    try {
        T value = co_await std::move(task);
        if (!isMounted(widget))
            co_return std::nullopt;
        co_return std::optional<T>(std::move(value));
    } catch (...) {
        if (!isMounted(widget)) {
            detail::dropFailureOfGoneWidget();
            co_return std::nullopt;
        }
        throw;
    }
}

// The same for a task without a value: true when it ended and the widget is still mounted.
inline QCoro::Task<bool> guarded(QPointer<QWidget> widget, QCoro::Task<void> task) {
    try {
        co_await std::move(task);
        co_return isMounted(widget);
    } catch (...) {
        if (!isMounted(widget)) {
            detail::dropFailureOfGoneWidget();
            co_return false;
        }
        throw;
    }
}

// The guarded await of a route or dialog (whose task is empty when it was dismissed): its value only while
// the widget is mounted, empty when it was dismissed or the widget is gone. A separate name, so that a task
// whose empty value means something (an API call) is never flattened by accident.
//
//   auto asking = showDialog<ChoiceDialog>(this, [] { return new ChoiceDialog; });
//   auto guardedAsking = guardedRoute(this, std::move(asking));
//   std::optional<ChoiceDialog::Result> chosen = co_await std::move(guardedAsking);
template <typename T>
QCoro::Task<std::optional<T>> guardedRoute(QPointer<QWidget> widget, QCoro::Task<std::optional<T>> route) {
    auto awaiting = guarded(std::move(widget), std::move(route));
    std::optional<std::optional<T>> value = co_await std::move(awaiting);
    if (!value)
        co_return std::nullopt;
    co_return std::optional<T>(std::move(*value));
}

// `setStateIfMounted`: runs the update only while the widget is mounted; returns whether it ran.
template <typename F> bool ifMounted(const QPointer<QWidget>& widget, F&& update) {
    if (!isMounted(widget))
        return false;
    std::forward<F>(update)();
    return true;
}

} // namespace pelvora
