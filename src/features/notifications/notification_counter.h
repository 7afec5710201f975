#pragma once

#include "core/l10n/jalali_date.h"
#include "model/funds/fund.h"
#include "model/requests/fund_notification.h"

#include <optional>

namespace pelvora {

// Every rule of the fund's unread-notification counter (MyFund::unreadNotificationCount) and of the row's
// read state that goes with it, for the list, the form, the content view and the recipients dialog. The
// screens report what happened; nothing else writes the counter.
enum class NotificationEvent {
    statisticsArrived, // the list started and the server's unread count came
    created,           // the form saved a new notification and returned its row
    deletedForAll,     // the row was deleted for every recipient
    contentReceived,   // the content view received the text
    detailsLoaded,     // the form received the details from the server (not from the cache)
    recipientsAdded,   // recipients were added to the row's notification
    recipientRemoved,  // one recipient's delivery was removed
};

// What an event brings besides the row.
struct NotificationEventFacts {
    qint64 unreadCount = 0;                            // statisticsArrived
    bool cached = false;                               // contentReceived: the reply came from the cache
    std::optional<NotificationReadState> replyReceipt; // contentReceived: the reply's recipient part
    bool userAmong = false; // recipientsAdded: the signed-in user was added; recipientRemoved: it was the
                            // user's own delivery
    bool removedWasRead = false; // recipientRemoved: the delivery had a read time
};

// A change of the counter: set to a value, or moved by a delta (0: unchanged).
struct CounterChange {
    std::optional<qint64> set;
    qint64 delta = 0;
    friend bool operator==(const CounterChange&, const CounterChange&) = default;
};

// The counter's change for the event on the row as it stands before the event. mayRead: the user may read
// the fund's notifications section (read or readWrite).
//   statisticsArrived  set to the count
//   created            +1 when the row has a delivery without read time
//   deletedForAll      -1 when the row had a delivery without read time
//   contentReceived    -1 when the row counts as unread (isNotificationUnread with mayRead), the reply is
//                      fresh and its delivery is read or absent (a cached reply, or one the server still
//                      counts unread, never lowers it)
//   detailsLoaded      -1 when the row has a delivery without read time
//   recipientsAdded    +1 when the user was among the added
//   recipientRemoved   -1 when it was the user's own delivery and it had no read time
CounterChange unreadCounterChange(NotificationEvent event, const NotificationListItem& row, bool mayRead,
                                  const NotificationEventFacts& facts = {});

// The row's read state after the event (`now` is the read time the form gives): contentReceived takes the
// fresh reply's delivery (a cached one leaves the row), detailsLoaded marks an unread delivery read,
// recipientsAdded with the user gives the row an unread delivery, recipientRemoved of the user's own
// delivery takes it away. Other events leave the row.
std::optional<NotificationReadState> readStateAfter(NotificationEvent event, const NotificationListItem& row,
                                                    const NotificationEventFacts& facts,
                                                    const JalaliDate& now);

// Applies both to the fund (when given) and the row; each notifies its listeners when it changed.
void applyNotificationEvent(NotificationEvent event, MyFund* fund, NotificationListItem* row, bool mayRead,
                            const NotificationEventFacts& facts = {});

// The may-read flag of an access level: read or readWrite.
bool mayReadNotifications(AccessLevel level);

} // namespace pelvora
