/*
 * Serves the user's inbox, the stored unread count and the recipients of a fund's notifications
 * over HTTP. Inbox reads go through staleFallback, recipient reads through readFreshReply. The
 * count lives in the preferences, and its changes here run through storeCount, which saves first
 * and then emits unreadCountChanged. A sign-out raises signOuts_, which a refresh compares after
 * its wait so as not to store a count belonging to the previous session.
 */
#include "api/requests/recipient_api.h"

#include "api/rest/api_reply.h"
#include "api/rest/fallback_patterns.h"
#include "core/client/api_client.h"
#include "core/session/logout.h"
#include "model/funds/fund_preferences.h"
#include "model/lists/list_filter_json.h"

#include <QPointer>

namespace pelvora {

namespace {

ApiPath inboxPath() {
    return ApiPath("recipient") / "notification";
}

// The recipients of one notification: fund 7 and notification 12 give
// fund/7/notification/12/recipient, to which a recipient id is appended for a single delivery.
ApiPath deliveriesPath(FundId fundId, qint64 notificationId) {
    return ApiPath("fund") / fundId / "notification" / notificationId / "recipient";
}

RecipientNotification readRecipient(const Json& body) {
    return parseRecipientNotification(requiredObject(replyData(body), "recipient"));
}

} // namespace

// The base address is read through client_, not the parameter, which has already been moved from.
RecipientApi::RecipientApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs)
    : client_(std::move(client)), urls_(client_->apiBase()), prefs_(std::move(prefs)) {}

QCoro::Task<InboxPage> RecipientApi::fetchInboxPage(InboxCursor cursor) {
    // The filter is a default-made InboxFilter, since the inbox offers callers no filter of their
    // own.
    auto request = client_->get(urls_.listUrl(inboxPath(), toJson(InboxFilter{}), toJson(cursor)));
    auto read = staleFallback<InboxPage>(std::move(request), parseInboxPage);
    co_return co_await std::move(read);
}

QCoro::Task<RecipientNotification> RecipientApi::fetchInboxNotification(qint64 notificationId,
                                                                        bool wasUnread) {
    auto request = client_->get(urls_.url(inboxPath() / notificationId));
    auto read = staleFallback<RecipientNotification>(std::move(request), readRecipient);
    std::optional<RecipientNotification> item;
    try {
        item = co_await std::move(read);
    } catch (ApiException& e) {
        // Null when the exception holds no value of this type; the original exception is then
        // raised again.
        RecipientNotification* cached = std::any_cast<RecipientNotification>(&e.cached);
        if (!cached)
            throw;
        co_return std::move(*cached); // the server recorded no read: the count stays
    }
    // Read after the reply has arrived, not before the request, so that changes made to the count
    // during the wait are taken into account.
    const qint64 stored = readUnreadSystemNotificationCount();
    // Opening an unread item takes a stored 3 to 2, while a stored 0 stays 0 and never becomes
    // negative. An item already read stores nothing and emits no signal.
    if (wasUnread && stored > 0) {
        auto storing = storeCount(stored - 1);
        co_await std::move(storing);
    }
    co_return std::move(*item);
}

QCoro::Task<void> RecipientApi::deleteInboxNotification(qint64 notificationId) {
    auto deleting = client_->deleteResource(urls_.url(inboxPath() / notificationId));
    co_await std::move(deleting);
}

QCoro::Task<void> RecipientApi::deleteFundInboxNotification(FundId fundId, qint64 notificationId) {
    auto deleting = client_->deleteResource(
        urls_.url(ApiPath("fund") / fundId / "recipient" / "notification" / notificationId));
    co_await std::move(deleting);
}

qint64 RecipientApi::readUnreadSystemNotificationCount() const {
    return fundprefs::readUnreadSystemNotificationCount(*prefs_);
}

// Common end of the count changes: the signal is emitted after the save has finished, so a
// listener that reads the count in response finds the new value.
QCoro::Task<void> RecipientApi::storeCount(qint64 count) {
    QPointer<RecipientApi> self(this);
    auto storing = fundprefs::saveUnreadSystemNotificationCount(*prefs_, count);
    co_await std::move(storing);
    if (self) // the program may have ended while the count was stored
        emit self->unreadCountChanged();
}

// The clearer holds a QPointer, not this, because the Logout may keep it longer than this object
// lives; it then does nothing.
void RecipientApi::watchSignOut(Logout& logout) {
    QPointer<RecipientApi> self(this);
    logout.addMemoryClearer([self] {
        if (!self)
            return;
        // Raised before the signal, so a refresh still waiting for its reply already sees a
        // different number when it resumes.
        ++self->signOuts_;
        emit self->unreadCountChanged();
    });
}

QCoro::Task<void> RecipientApi::refreshUnreadSystemNotificationCount() {
    QPointer<RecipientApi> self(this);
    // Taken before the first wait and compared after the last one before storing: a refresh begun
    // at 2 gives up if it finds 3.
    const quint64 signOuts = signOuts_;
    qint64 count = 0;
    try {
        auto request = client_->get(urls_.url(inboxPath() / "unread"));
        ApiResponse response = co_await std::move(request);
        auto fresh = readFreshReply<qint64>(
            std::move(response), [](const Json& body) { return required<qint64>(replyData(body), "count"); });
        count = co_await std::move(fresh);
    } catch (const ApiException&) {
        co_return; // quietly: the stored count stays
    }
    // The order of the test matters: signOuts_ is a member and may be read only once self has
    // shown that the object still exists.
    if (!self || signOuts_ != signOuts)
        co_return; // the user signed out meanwhile: the count was theirs
    auto storing = storeCount(count);
    co_await std::move(storing);
}

QCoro::Task<void> RecipientApi::incrementUnreadSystemNotificationCount() {
    // Counts up locally from the stored value without asking the server; a later refresh replaces
    // the result with the server's figure.
    auto storing = storeCount(readUnreadSystemNotificationCount() + 1);
    co_await std::move(storing);
}

QCoro::Task<QList<RecipientRow>> RecipientApi::fetchNotificationRecipients(FundId fundId,
                                                                           qint64 notificationId) {
    auto request = client_->get(urls_.url(deliveriesPath(fundId, notificationId)));
    ApiResponse response = co_await std::move(request);
    // No cached list is offered: a failed request raises from the wait above, and the caller gets
    // no older rows.
    auto fresh = readFreshReply<QList<RecipientRow>>(
        std::move(response), [](const Json& body) { return parseRecipientRows(replyData(body)); });
    co_return co_await std::move(fresh);
}

QCoro::Task<RecipientNotification>
RecipientApi::fetchNotificationRecipient(FundId fundId, qint64 notificationId, qint64 recipientId) {
    auto request = client_->get(urls_.url(deliveriesPath(fundId, notificationId) / recipientId));
    ApiResponse response = co_await std::move(request);
    auto fresh = readFreshReply<RecipientNotification>(std::move(response), readRecipient);
    co_return co_await std::move(fresh);
}

QCoro::Task<void> RecipientApi::addNotificationRecipients(FundId fundId, qint64 notificationId,
                                                          QList<qint64> recipientIds) {
    Json recipient = Json::object();
    // Unlike creating a notification, the list is sent even when empty, so the key is present in
    // the request whatever the caller passes.
    recipient["recipientIDs"] = idListJson(recipientIds);
    recipient["push"] = true;
    auto adding = client_->post(urls_.url(deliveriesPath(fundId, notificationId)),
                                requestBody("recipient", std::move(recipient)));
    co_await std::move(adding);
}

QCoro::Task<void> RecipientApi::deleteNotificationRecipient(FundId fundId, qint64 notificationId,
                                                            qint64 recipientId) {
    auto deleting = client_->deleteResource(urls_.url(deliveriesPath(fundId, notificationId) / recipientId));
    co_await std::move(deleting);
}

} // namespace pelvora
