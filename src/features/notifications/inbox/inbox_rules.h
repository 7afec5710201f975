#pragma once

#include "model/requests/notification_recipient.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>

#include <memory>

namespace pelvora {

using InboxRow = std::shared_ptr<InboxItem>;

// What `insertPushedInboxItem` does with a pushed item: walking the loaded items in order, it goes before
// the first one with a smaller notification id, or replaces the one with the same id; finding neither, it is
// appended when every page is loaded, else the list reloads. Ignored while no list exists or while the first
// page is still loading (that page brings it).
struct InboxPushPlacement {
    enum class Kind { ignore, insert, replace, append, reload };
    Kind kind = Kind::ignore;
    int index = -1;
    friend bool operator==(const InboxPushPlacement&, const InboxPushPlacement&) = default;
};
struct InboxListState {
    bool built = false;
    bool firstPageLoading = false; // no items, a load running, no error
    bool allPagesLoaded = false;
};
InboxPushPlacement inboxPushPlacement(const QList<InboxRow>& items, const InboxListState& state,
                                      qint64 pushedId);

// The card: the title in the notification's family, the preview in two lines, the date (no time) in blue
// grey, and the unread badge while the item has no read time. Key "N" + notificationID.
ListRowContent inboxRowContent(const InboxItem& item);
ListRowContent inboxPlaceholderRow();

} // namespace pelvora
