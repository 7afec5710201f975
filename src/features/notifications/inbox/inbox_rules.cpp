/*
 * Decides where a pushed notification belongs in the loaded inbox and how an inbox item looks as a
 * card. The placement is computed from the items and a small state record alone, and the caller
 * carries it out on its model. The cards are plain row descriptions, with a blank one of the same
 * three-cell shape for rows that have no item yet.
 */
#include "features/notifications/inbox/inbox_rules.h"

#include "core/l10n/date_text.h"
#include "features/notifications/list/notification_list_rows.h"
#include "features/notifications/notification_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace ntx = notification_texts;

InboxPushPlacement inboxPushPlacement(const QList<InboxRow>& items, const InboxListState& state,
                                      qint64 pushedId) {
    using Kind = InboxPushPlacement::Kind;
    if (!state.built || (items.isEmpty() && state.firstPageLoading))
        return {};
    // Relies on the items being in descending id order. With ids 9, 7, 4 loaded, a pushed 7
    // replaces index 1 and a pushed 8 is inserted at index 1. A pushed 2 passes them all: it is
    // appended at index 3 if every page is loaded, otherwise the list reloads. A null item counts
    // as id 0, so a positive id goes before it.
    for (int i = 0; i < items.size(); ++i) {
        const qint64 id = items[i] ? items[i]->notificationID : 0;
        if (id == pushedId)
            return {Kind::replace, i};
        if (id < pushedId)
            return {Kind::insert, i};
    }
    if (state.allPagesLoaded)
        return {Kind::append, int(items.size())};
    return {Kind::reload, -1};
}

ListRowContent inboxRowContent(const InboxItem& item) {
    ListRowContent content;
    content.key = QStringLiteral("N") + QString::number(item.notificationID);
    const FundNotification* n = item.notification.get();
    theme::TextStyle titleStyle = theme::text::body;
    titleStyle.pixelSize = 16;
    titleStyle.weight = QFont::Bold;
    RowCell title(n ? n->title : QString(), titleStyle);
    title.family = ntx::contentFamily;
    theme::TextStyle textStyle = theme::text::body;
    textStyle.color = theme::colors::secondaryText;
    RowCell text(n ? notificationPreviewText(n->content) : QString(), textStyle);
    text.family = ntx::contentFamily;
    text.maxLines = 2;
    // The date on a line of its own: the unread badge takes the card's top corner.
    theme::TextStyle dateStyle = theme::text::subtitle;
    dateStyle.color = theme::colors::blueGrey;
    RowCell date(n ? jalaliDateText(n->createdAt, false) : QString(), dateStyle);
    content.cells = {title, text, date};
    content.unread = !item.readAt;
    return content;
}

ListRowContent inboxPlaceholderRow() {
    ListRowContent content;
    content.key = QStringLiteral("N");
    RowCell text;
    text.maxLines = 2;
    content.cells = {RowCell(), text, RowCell()};
    return content;
}

} // namespace pelvora
