#pragma once

#include "ui_kit/lists/paged_list.h"

#include <QList>
#include <QPointer>

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The count under the fetch-all bar: "n/total مورد" with a determinate bar when a total above 0 and not
// below the rows loaded is known; else "n مورد" with an indeterminate bar.
bool fetchAllIsDeterminate(int loaded, std::optional<int> total);
QString fetchAllCountText(int loaded, std::optional<int> total);

// Loads every remaining page behind the progress dialog "در حال دریافت اطلاعات…". True when all pages were
// loaded and there are rows; false when it was cancelled (the page in flight still lands in the list), a
// page failed, a cached page interrupted it, the pages did not move on (a repeated cursor, or only rows
// already shown: the list's error), the list went away, or there were no rows ("موردی یافت نشد."). Rows
// past `total` (added since it was counted) do not end it: the bar turns indeterminate.
QCoro::Task<bool> fetchAllPages(QPointer<PagedList> list, std::optional<int> total);

// The same, giving the rows: all of them, or none.
template <class T, class Cursor>
QCoro::Task<std::optional<QList<T>>> fetchAllPagesWithProgress(PagedList* list,
                                                               std::optional<int> total = {}) {
    QPointer<PagedList> guard(list);
    auto fetching = fetchAllPages(guard, total);
    const bool complete = co_await std::move(fetching);
    if (!complete || !guard)
        co_return std::nullopt;
    const auto* model = dynamic_cast<const PagedListModel<T, Cursor>*>(guard->model());
    if (!model)
        co_return std::nullopt;
    co_return std::optional<QList<T>>(model->items());
}

} // namespace pelvora
