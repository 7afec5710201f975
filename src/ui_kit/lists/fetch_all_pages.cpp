#include "ui_kit/lists/fetch_all_pages.h"

#include "core/net/fire_and_forget.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/route.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <functional>

#include <qcoro/qcorotimer.h>

namespace pelvora {

namespace {

constexpr auto pollInterval = std::chrono::seconds(1);

// The dialog's content: the bar and the count, following every page load.
class FetchAllProgress : public QWidget {
public:
    using Result = bool; // whether every page was fetched
    FetchAllProgress(PagedListModelBase* model, std::optional<int> total) : total_(total) {
        setObjectName(QStringLiteral("fetchAllProgress"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        bar_ = new QProgressBar(this);
        bar_->setFixedHeight(4);
        bar_->setTextVisible(false);
        label_ = new QLabel(this);
        label_->setObjectName(QStringLiteral("fetchAllCount"));
        label_->setAlignment(Qt::AlignCenter);
        column->addWidget(bar_);
        column->addWidget(label_);
        update(model->itemCount());
        QPointer<PagedListModelBase> guard(model);
        // The count follows the pages, shown at most once in progressRefresh: pages that land faster are
        // not painted one by one.
        late_.setSingleShot(true);
        connect(&late_, &QTimer::timeout, this, [this, guard] {
            if (guard)
                update(guard->itemCount());
        });
        connect(model, &PagedListModelBase::progressTicked, this, [this, guard] {
            if (!guard || late_.isActive())
                return;
            const qint64 wait = theme::motion::scaled(theme::motion::progressRefresh) - shown_.elapsed();
            if (wait <= 0)
                update(guard->itemCount());
            else
                late_.start(int(wait));
        });
    }

private:
    void update(int loaded) {
        shown_.start();
        label_->setText(fetchAllCountText(loaded, total_));
        if (fetchAllIsDeterminate(loaded, total_)) {
            bar_->setRange(0, *total_);
            bar_->setValue(loaded);
        } else {
            bar_->setRange(0, 0);
        }
    }

    std::optional<int> total_;
    QProgressBar* bar_;
    QLabel* label_;
    QElapsedTimer shown_;
    QTimer late_;
};

bool listIsMounted(const QPointer<PagedList>& list) {
    return list && isMounted(list.data());
}

// Pages go on past a known total (rows added since it was counted): the bar turns indeterminate. The model
// ends the walk on pages that do not move on (a repeated cursor, only rows already shown).
QCoro::Task<void> loadAllPages(QPointer<PagedList> list, QPointer<QWidget> dialog) {
    auto fetching = [&] { return listIsMounted(list) && list->model()->fetchingAll(); };
    while (fetching() && list->model()->loading() && !list->model()->error()) {
        auto waiting = QCoro::sleepFor(pollInterval); // a page load already runs: let it end first
        co_await std::move(waiting);
    }
    while (fetching() && list->model()->hasNextCursor()) {
        auto loading = list->model()->loadNextPage(false);
        co_await std::move(loading);
    }
    if (fetching()) {
        list->model()->setFetchingAll(false);
        if (dialog)
            closeWithResultOf<FetchAllProgress>(dialog, true);
    }
}

} // namespace

bool fetchAllIsDeterminate(int loaded, std::optional<int> total) {
    return total && *total > 0 && *total >= loaded;
}

QString fetchAllCountText(int loaded, std::optional<int> total) {
    if (fetchAllIsDeterminate(loaded, total))
        return QString::number(loaded) + QStringLiteral("/") + QString::number(*total) +
               list_texts::itemsSuffix;
    return QString::number(loaded) + list_texts::itemsSuffix;
}

QCoro::Task<bool> fetchAllPages(QPointer<PagedList> list, std::optional<int> total) {
    if (!listIsMounted(list))
        co_return false;
    PagedListModelBase* model = list->model();
    model->setFetchingAll(true);
    if (total && *total > model->itemCount())
        model->reserveRows(*total);
    QPointer<QWidget> dialog;
    auto build = [&]() -> QWidget* {
        auto* progress = new FetchAllProgress(model, total);
        dialog = progress;
        auto* cancel = new QPushButton(kit_texts::cancel);
        setButtonKind(cancel, ButtonKind::text);
        QObject::connect(cancel, &QPushButton::clicked, progress,
                         [progress] { closeCurrentRoute(progress); });
        auto* frame = new AppDialog(DialogType::none, kit_texts::fetching);
        frame->setContentInsets(QMargins(18, 22, 18, 8));
        frame->setContent(progress);
        frame->setActions(cancel);
        frame->setWidthRange(304, 560);
        return frame;
    };
    auto interrupted = QObject::connect(model, &PagedListModelBase::fetchAllInterrupted, list, [&dialog] {
        if (dialog)
            closeWithResultOf<FetchAllProgress>(dialog, false);
    });
    auto opened = [list, &dialog] {
        fireAndForget(loadAllPages(list, dialog), QStringLiteral("paged list: fetch all"));
    };
    // Pages to load start with the dialog, not after its fade; a list complete already (or still loading
    // a page) ends once it is open.
    const bool startNow = model->hasNextCursor() && !model->loading();
    auto asking =
        showDialog<FetchAllProgress>(list, build, false, startNow ? std::function<void()>() : opened);
    if (startNow && dialog)
        opened();
    const std::optional<bool> result = co_await std::move(asking);
    QObject::disconnect(interrupted);
    if (!list)
        co_return false;
    list->model()->setFetchingAll(false);
    list->model()->releaseSpareRows();
    if (result != true)
        co_return false;
    if (list->model()->itemCount() > 0)
        co_return true;
    if (isMounted(list.data()))
        showInfoSnackBar(list, list_texts::nothingFound, 4000);
    co_return false;
}

} // namespace pelvora
