#pragma once

#include "core/session/fund_permissions.h"
#include "model/lists/list_sort_items.h"
#include "model/requests/fund_notification.h"
#include "model/requests/notification_filter.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>
#include <QString>

#include <memory>

namespace pelvora {

using NotificationRow = std::shared_ptr<NotificationListItem>;

// The fund notification list's traits for the list base: rows placed by id; no statistics.
struct NotificationListTraits {
    using Item = NotificationRow;
    using Cursor = NotificationCursor;
    static qint64 sortKey(const NotificationRow& row) { return row ? row->id : 0; }
    static qint64 rowId(const NotificationRow& row) { return row ? row->id : 0; }
    static QList<qint64> totals(const NotificationRow&) { return {}; }
};

// `notificationInsertIndex`: where a new row goes among the loaded rows. Newest first: before the first row
// whose id is at or below the new one; oldest first: before the first row whose id is above it. No such row:
// the end when every page is loaded, else -1 (the row comes with a later page).
int notificationInsertIndex(const QList<NotificationRow>& rows, bool allPagesLoaded, qint64 id,
                            NotificationSortItem sort);

// The text of a preview: the line breaks turned into blanks and "…" after it in every case.
QString notificationPreviewText(const QString& content);

QList<TableHeaderColumn> notificationTableColumns();

// The row: the title (bold 16, two blanks after it) with the "مهم" pill for an important one, the preview
// in two lines, the date and time, and the unread badge while isNotificationUnread holds with mayRead. Key
// "NT" + id (wide) or "N" + id (narrow).
ListRowContent notificationRowContent(const NotificationListItem& row, bool wide, bool mayRead);
ListRowContent notificationPlaceholderRow(bool wide);

// The row menu by access: with read or readWrite the recipients, a divider, then "ویرایش" (readWrite) or
// "جزییات", and "حذف" with readWrite; none without access.
enum class NotificationMenuEntry { recipients, divider, edit, details, remove };
QList<NotificationMenuEntry> notificationRowMenu(AccessLevel access);

} // namespace pelvora
