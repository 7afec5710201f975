#include "features/notifications/list/notification_list_rows.h"
#include "ui_kit/lists/row_cells.h"

#include "core/l10n/date_text.h"
#include "features/notifications/notification_texts.h"
#include "model/lists/list_descriptors.h"
#include "model/lists/list_placement.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace ntx = notification_texts;

int notificationInsertIndex(const QList<NotificationRow>& rows, bool allPagesLoaded, qint64 id,
                            NotificationSortItem sort) {
    auto probe = std::make_shared<NotificationListItem>();
    probe->id = id;
    return newRowIndex<NotificationListTraits>(rows, allPagesLoaded, probe,
                                               sortChoice<FundNotificationList>(sort).direction);
}

QString notificationPreviewText(const QString& content) {
    QString text = content;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text + QStringLiteral("…");
}

QList<TableHeaderColumn> notificationTableColumns() {
    return {{Icon::notifications, ntx::titleHeading},
            {Icon::info, ntx::textHeading},
            {Icon::calendarToday, ntx::createdHeading}};
}

namespace {

theme::TextStyle titleStyle() {
    theme::TextStyle style = theme::text::body;
    style.pixelSize = 16;
    style.weight = QFont::Bold;
    return style;
}

} // namespace

ListRowContent notificationRowContent(const NotificationListItem& row, bool wide, bool mayRead) {
    ListRowContent content;
    content.key = (wide ? QStringLiteral("NT") : QStringLiteral("N")) + QString::number(row.id);
    RowCell title(row.title + QStringLiteral("  "), titleStyle());
    if (row.isImportant())
        title.pills << RowPill{ntx::important, theme::colors::white, theme::colors::warning, 10};
    RowCell text(notificationPreviewText(row.content), greyBodyText());
    text.maxLines = 2;
    RowCell date(jalaliDateText(row.createdAt, true), greyBodyText());
    if (!wide)
        date.icon = Icon::calendarToday;
    content.cells = {title, text, date};
    content.unread = isNotificationUnread(row, mayRead);
    return content;
}

ListRowContent notificationPlaceholderRow(bool wide) {
    ListRowContent content;
    content.key = wide ? QStringLiteral("NT") : QStringLiteral("N");
    RowCell text;
    text.maxLines = 2;
    RowCell date;
    if (!wide)
        date.icon = Icon::calendarToday;
    content.cells = {RowCell(QString(), titleStyle()), text, date};
    return content;
}

QList<NotificationMenuEntry> notificationRowMenu(AccessLevel access) {
    if (access == AccessLevel::none)
        return {};
    QList<NotificationMenuEntry> menu{NotificationMenuEntry::recipients, NotificationMenuEntry::divider};
    if (access == AccessLevel::readWrite)
        menu << NotificationMenuEntry::edit << NotificationMenuEntry::remove;
    else
        menu << NotificationMenuEntry::details;
    return menu;
}

} // namespace pelvora
