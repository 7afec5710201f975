/*
 * Translates a request filter into the plain field values of the search dialog and back. The type
 * set has no field there, so building and clearing both take it from the incoming filter.
 */
#include "features/requests/search/request_search_body.h"

#include "core/l10n/date_text.h"

namespace pelvora {

RequestSearchInput requestSearchInput(const RequestFilter& filter) {
    RequestSearchInput input;
    if (filter.status)
        input.statuses = *filter.status;
    if (filter.createdBy)
        input.requester = {*filter.createdBy};
    if (filter.createdAt) {
        // Each bound is tested by itself, and an open side leaves its text empty.
        if (filter.createdAt->from)
            input.createdFrom = jalaliDateText(*filter.createdAt->from, false);
        if (filter.createdAt->to)
            input.createdTo = jalaliDateText(*filter.createdAt->to, false);
    }
    return input;
}

RequestFilter buildRequestFilter(const RequestSearchInput& input, const RequestFilter& incoming) {
    RequestFilter filter;
    filter.type = incoming.type;
    if (!input.statuses.isEmpty())
        filter.status = input.statuses;
    if (!input.requester.isEmpty())
        filter.createdBy = input.requester.first();
    const std::optional<JalaliDate> from = fieldJalaliDateOrNull(input.createdFrom);
    const std::optional<JalaliDate> to = fieldJalaliDateOrNull(input.createdTo);
    // With both dates empty, createdAt stays unset instead of holding a range without bounds. The
    // same day on both sides, say 1403/05/10, covers that whole day.
    if (from || to) {
        CreatedAtRange range;
        if (from)
            range.from = from->withTime({0, 0, 0});
        if (to)
            range.to = to->withTime({23, 59, 59});
        filter.createdAt = range;
    }
    return filter;
}

RequestFilter clearedRequestFilter(const RequestFilter& incoming) {
    RequestFilter filter;
    filter.type = incoming.type;
    return filter;
}

} // namespace pelvora
