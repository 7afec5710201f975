/*
 * Holds the request list's filter in its two uses, as JSON for a query and as a test on a single
 * row, along with the first cursors, the page and the counts. The type and status choices are
 * written only when they narrow the list, which the two active tests decide through narrows.
 */
#include "model/requests/request_filter.h"

#include "core/l10n/date_text.h"
#include "model/lists/list_descriptors.h"
#include "model/lists/list_filter_json.h"
#include "model/requests/request_words.h"

namespace pelvora {

namespace {

// Whether the chosen words narrow a kind whose every word is `all`.
bool narrows(const QStringList& chosen, const QStringList& all) {
    // No choice at all means no restriction, the same as choosing every word.
    if (chosen.isEmpty())
        return false;
    // Looks for one word left out. Of the words A, B and C, choosing A and B narrows because C is
    // missing; choosing all three does not.
    for (const QString& word : all)
        if (!containsServerWord(chosen, word))
            return true;
    return false;
}

} // namespace

bool isRequestTypeFilterActive(const RequestFilter& filter) {
    return narrows(filter.type, requesttype::all());
}

bool isRequestStatusFilterActive(const RequestFilter& filter) {
    return filter.status && narrows(*filter.status, requeststatus::all());
}

Json toJson(const RequestFilter& filter) {
    Json o = Json::object();
    // An active filter has at least one chosen word, so the set written here is never built from
    // an empty list.
    if (isRequestTypeFilterActive(filter))
        o["type"] = *serverWordSetJson(filter.type, {});
    if (isRequestStatusFilterActive(filter))
        o["status"] = *serverWordSetJson(*filter.status, {});
    if (filter.createdBy && filter.createdBy->userID)
        o["createdBy"] = *filter.createdBy->userID;
    if (filter.createdAt)
        o["createdAt"] = rangeJson(filter.createdAt->from, filter.createdAt->to,
                                   [](const JalaliDate& d) { return jalaliToJson(d); });
    return o;
}

bool requestMatchesFilter(const FundRequest& row, const RequestFilter& filter) {
    // An empty type list lets every type through; the tests that follow must all pass as well, and
    // the first failure ends the check.
    if (!filter.type.isEmpty() && !containsServerWord(filter.type, row.type))
        return false;
    if (filter.status && !containsServerWord(*filter.status, row.status))
        return false;
    if (filter.createdBy && filter.createdBy->userID != row.createdBy)
        return false;
    if (filter.createdAt && !isDateInRange(filter.createdAt->from, filter.createdAt->to, row.createdAt))
        return false;
    return true;
}

RequestCursor firstRequestCursor(RequestSortItem sort) {
    return firstCursorOf<RequestCursor>(sortChoice<RequestList>(sort));
}

RequestCursor firstJoinRequestCursor() {
    // The user's join requests span several funds, so this list starts from fundID, descending,
    // and takes no sort choice.
    return RequestCursor::first("fundID", true);
}

RequestPage parseRequestPage(const Json& body) {
    return parseListPage<FundRequestItem, RequestCursor>(requiredObject(body, "data"), parseFundRequestItem,
                                                         parseListCursor<RequestCursorKeys>);
}

RequestStatistics parseRequestStatistics(const Json& object) {
    // A missing pendingCount stays empty instead of becoming 0, so callers can tell "not given"
    // from "none pending"; count must be present.
    return {required<qint64>(object, "count"), optional<qint64>(object, "pendingCount")};
}

} // namespace pelvora
