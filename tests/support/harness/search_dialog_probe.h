#pragma once

#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/search_dialog.h"

#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

namespace pelvora::test {

// A search dialog opened over a KitWindow of its own as its list opens it (openSearchDialog), and the filter
// it closes with. Forget it in the test's cleanup: the window goes, then the wait.
//
//   SearchDialogProbe<DepositFilter> search;
//   SearchDialogBase* dialog = search.open([=] { return depositSearchDialog(…); });
//   QVERIFY(clickShown(dialog, QStringLiteral("جست‌وجو")));
//   QVERIFY(search.closed());
//   const std::optional<DepositFilter>& filter = search.answer();
template <class Filter> class SearchDialogProbe {
public:
    // The dialog `make` returns, opened and on top; null when it did not come.
    template <class Make> SearchDialogBase* open(Make make) {
        if (!kit_)
            kit_ = std::make_unique<KitWindow>();
        answer_.reset();
        auto asking = openSearchDialog<Filter>(kit_->window->centralWidget(), std::move(make));
        waiting_.emplace(keep(std::move(asking)));
        KitWindow::settle();
        return qobject_cast<SearchDialogBase*>(kit_->topContent());
    }
    // The window it opens on (made by open).
    KitWindow& kit() { return *kit_; }

    // Whether the dialog has closed, waited for within spinUntil's bound; closedNow does not wait.
    bool closed() {
        return spinUntil([this] { return answer_.has_value(); });
    }
    bool closedNow() const { return answer_.has_value(); }
    // What it closed with: the filter, or nothing when cancelled. Only once closed.
    const std::optional<Filter>& answer() const { return *answer_; }

    void forget() {
        kit_.reset();
        waiting_.reset();
        answer_.reset();
    }

private:
    QCoro::Task<void> keep(QCoro::Task<std::optional<Filter>> task) { answer_ = co_await std::move(task); }

    std::unique_ptr<KitWindow> kit_;
    std::optional<std::optional<Filter>> answer_;
    std::optional<QCoro::Task<void>> waiting_;
};

} // namespace pelvora::test
