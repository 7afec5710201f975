#pragma once

#include "core/base/crash_reporter.h"
#include "core/net/api_exception.h"
#include "ui_kit/feedback/guarded_runner.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QGridLayout;

namespace pelvora {

// The part of FutureLoader that does not depend on the value type: the views of its states.
class FutureLoaderBase : public QWidget {
    Q_OBJECT
public:
    enum class State { idle, loading, shown, stale, failed };

    State state() const { return state_; }
    // `reloadFutureLoader`: starts the load again (the retry of the error views). A load still running is
    // left to end; its result is ignored.
    void reload();
    // Starts the first load now, unless one has started; without it the first load starts when the loader is
    // first shown.
    void start();
    // The view of the current state.
    QWidget* currentView() const { return view_; }

protected:
    FutureLoaderBase(QWidget* placeholder, QWidget* loadingView, QWidget* parent);
    virtual QCoro::Task<void> load(int generation) = 0;

    bool isCurrent(int generation) const { return generation == generation_ && isMounted(this); }
    void showValue(QWidget* view);
    void showStale(const ApiException& error, QWidget* view);
    void showFailure(const ApiException& error);
    // Reports a failure that is not an ApiException and shows the generic message with the retry button.
    void showUnexpectedFailure(ReportedError failure);
    void showEvent(QShowEvent* event) override;

private:
    static bool isMounted(const QWidget* widget);
    void setView(QWidget* view, State state);
    void keepReused();
    QWidget* stackUnderVeil(QWidget* above, Qt::Alignment aboveAlignment);

    QPointer<QWidget> placeholder_;
    QPointer<QWidget> loadingView_;
    QWidget* view_ = nullptr;
    QGridLayout* grid_;
    State state_ = State::idle;
    int generation_ = 0;
    bool started_ = false;
};

// Loads one value once, when first shown (or when started earlier), and shows: while loading, the placeholder
// under a LoadingVeil (when given) with the loading view (or a LoadingIndicator) centred over it; the built
// value; on an ApiException that carries a cached value of type T, that value under StaleDataBanner; on any
// other ApiException an ErrorRetryView (over the veiled placeholder when there is one). Any other failure
// goes to the crash reporter and shows the same view with the generic message.
//
// The loader's lambda may be a coroutine: the loader keeps a copy of it while the load runs.
template <typename T> class FutureLoader : public FutureLoaderBase {
public:
    using Loader = std::function<QCoro::Task<T>()>;
    using Builder = std::function<QWidget*(const T&)>;

    FutureLoader(Loader loader, Builder builder, QWidget* placeholder = nullptr,
                 QWidget* loadingView = nullptr, QWidget* parent = nullptr)
        : FutureLoaderBase(placeholder, loadingView, parent), loader_(std::move(loader)),
          builder_(std::move(builder)) {}

protected:
    QCoro::Task<void> load(int generation) override {
        Loader loader = loader_;
        Builder builder = builder_;
        QPointer<FutureLoaderBase> self(this);
        try {
            auto loading = loader();
            T value = co_await std::move(loading);
            if (!self || !isCurrent(generation))
                co_return;
            showValue(builder(value));
        } catch (const ApiException& e) {
            if (!self || !isCurrent(generation))
                co_return;
            if (const T* cached = std::any_cast<T>(&e.cached))
                showStale(e, builder(*cached));
            else
                showFailure(e);
        } catch (...) {
            // A wrong-shaped reply or a fault of the builder: reported, then retried like a failed request.
            ReportedError failure = ReportedError::fromCurrentException();
            if (self && isCurrent(generation))
                showUnexpectedFailure(std::move(failure));
            else
                reportToCrashReporter(std::move(failure), QStringLiteral("FutureLoader"));
        }
    }

private:
    Loader loader_;
    Builder builder_;
};

} // namespace pelvora
