#pragma once

#include "ui_kit/navigation/route_contracts.h"

#include <QPushButton>

#include <functional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class BusyClock;

// A button that runs an asynchronous action with a busy face. A press asks canRun (when set) and, only when
// it answers true, runs the action: busy on, the action awaited, an ApiException shown with reportApiError,
// busy off. Any other failure goes on to the guarded runner (the crash reporter). While busy the button is
// disabled and, unless allowLeaveWhileBusy, its route refuses a guarded pop (back button, back key).
//
// The action's task must not depend on the lambda that made it staying alive (see runGuarded): the button
// keeps a copy of the action while it runs, so a coroutine lambda's captures live as long as its task.
class AsyncActionButton : public QPushButton, public LeaveGuard {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<void>()>;

    void setAction(Action action);                // absent: the button is disabled
    void setCanRun(std::function<bool()> canRun); // absent: always
    void setOnBusyChanged(std::function<void(bool)> onBusyChanged);
    void setAllowLeaveWhileBusy(bool allow) { allowLeaveWhileBusy_ = allow; }

    bool isBusy() const { return busy_; }
    bool allowsLeaving() const override { return !busy_ || allowLeaveWhileBusy_; }

    // `runAsyncAction`: the press handler's work, once canRun has agreed.
    QCoro::Task<void> runAsyncAction();

signals:
    void busyChanged(bool busy);

protected:
    AsyncActionButton(const QString& label, Action action, QWidget* parent);
    BusyClock* busyClock() const { return clock_; }

private:
    void press();
    void setBusy(bool busy);
    void updateEnabled();

    Action action_;
    std::function<bool()> canRun_;
    std::function<void(bool)> onBusyChanged_;
    bool allowLeaveWhileBusy_ = false;
    bool busy_ = false;
    BusyClock* clock_;
};

// The raised button (form save buttons, sign-in): while busy it shows only a ring of stroke 3 in a square of
// 22 times the text scale factor.
class AsyncButton : public AsyncActionButton {
    Q_OBJECT
public:
    explicit AsyncButton(const QString& label, Action action = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The text button (the action button of most dialogs): its label centred in at most 2 lines, elided; while
// busy, disabled, with a thin progress line 2 high across its bottom edge.
class AsyncTextButton : public AsyncActionButton {
    Q_OBJECT
public:
    explicit AsyncTextButton(const QString& label, Action action = {}, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The label as drawn at a width: at most two lines, the second elided.
    QStringList labelLines(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pelvora
