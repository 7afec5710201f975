#include "features/notifications/notification_counter.h"

namespace pelvora {

namespace {

bool hasUnreadDelivery(const NotificationListItem& row) {
    return row.recipient && !row.recipient->readAt;
}

bool sameReadState(const std::optional<NotificationReadState>& a,
                   const std::optional<NotificationReadState>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || a->readAt == b->readAt;
}

} // namespace

bool mayReadNotifications(AccessLevel level) {
    return level == AccessLevel::read || level == AccessLevel::readWrite;
}

CounterChange unreadCounterChange(NotificationEvent event, const NotificationListItem& row, bool mayRead,
                                  const NotificationEventFacts& facts) {
    switch (event) {
    case NotificationEvent::statisticsArrived:
        return {facts.unreadCount, 0};
    case NotificationEvent::created:
        return {std::nullopt, hasUnreadDelivery(row) ? 1 : 0};
    case NotificationEvent::deletedForAll:
    case NotificationEvent::detailsLoaded:
        return {std::nullopt, hasUnreadDelivery(row) ? -1 : 0};
    case NotificationEvent::contentReceived: {
        const bool recorded = !facts.cached && (!facts.replyReceipt || facts.replyReceipt->readAt);
        return {std::nullopt, recorded && isNotificationUnread(row, mayRead) ? -1 : 0};
    }
    case NotificationEvent::recipientsAdded:
        return {std::nullopt, facts.userAmong ? 1 : 0};
    case NotificationEvent::recipientRemoved:
        return {std::nullopt, facts.userAmong && !facts.removedWasRead ? -1 : 0};
    }
    return {};
}

std::optional<NotificationReadState> readStateAfter(NotificationEvent event, const NotificationListItem& row,
                                                    const NotificationEventFacts& facts,
                                                    const JalaliDate& now) {
    switch (event) {
    case NotificationEvent::contentReceived:
        return facts.cached ? row.recipient : facts.replyReceipt;
    case NotificationEvent::detailsLoaded:
        if (hasUnreadDelivery(row))
            return NotificationReadState{now};
        return row.recipient;
    case NotificationEvent::recipientsAdded:
        if (facts.userAmong && !row.recipient)
            return NotificationReadState{};
        return row.recipient;
    case NotificationEvent::recipientRemoved:
        return facts.userAmong ? std::nullopt : row.recipient;
    case NotificationEvent::statisticsArrived:
    case NotificationEvent::created:
    case NotificationEvent::deletedForAll:
        break;
    }
    return row.recipient;
}

void applyNotificationEvent(NotificationEvent event, MyFund* fund, NotificationListItem* row, bool mayRead,
                            const NotificationEventFacts& facts) {
    CounterChange change;
    if (row)
        change = unreadCounterChange(event, *row, mayRead, facts);
    else if (event == NotificationEvent::statisticsArrived)
        change.set = facts.unreadCount;
    if (row) {
        std::optional<NotificationReadState> after = readStateAfter(event, *row, facts, jalaliNow());
        if (!sameReadState(after, row->recipient)) {
            row->recipient = std::move(after);
            row->notifyChanged();
        }
    }
    if (!fund)
        return;
    if (change.set)
        fund->setUnreadNotificationCount(*change.set);
    else if (change.delta != 0)
        fund->addUnreadNotificationCount(change.delta);
}

} // namespace pelvora
