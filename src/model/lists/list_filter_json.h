#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/date_text.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pelvora {

// Writers shared by every list filter.

// A set of server words (type or status words): a JSON list only when the chosen set is neither empty nor
// every value of its kind; otherwise nothing (no restriction). Words keep the chosen order, once each.
std::optional<Json> serverWordSetJson(const QStringList& chosen, const QStringList& all);
// Writes the set under `key` only when serverWordSetJson gives a list.
void putServerWordSet(Json& filter, const char* key, const QStringList& chosen, const QStringList& all);

// A contains-filter on a text: the LIKE pattern, or null when no text is set.
Json likePatternJson(const std::optional<QString>& text);

// A range [from, to]; an open end is null. Convert each end with `toValue`.
template <class T, class ToValue>
Json rangeJson(const std::optional<T>& from, const std::optional<T>& to, ToValue toValue) {
    Json range = Json::array();
    range.push_back(from ? Json(toValue(*from)) : Json());
    range.push_back(to ? Json(toValue(*to)) : Json());
    return range;
}
Json moneyRangeJson(const std::optional<qint64>& from, const std::optional<qint64>& to);
// A range of Jalali dates (any range with optional `from` and `to`), each end as its JSON date.
template <class Range> Json dateRangeJson(const Range& range) {
    return rangeJson(range.from, range.to, [](const JalaliDate& d) { return jalaliToJson(d); });
}

// A filter on a member: {"id": member, "leaderID": leader or null}.
Json memberFilterJson(qint64 memberId, const std::optional<qint64>& leaderId);

// A list of ids as a JSON list, in order.
Json idListJson(const QList<qint64>& ids);

} // namespace pelvora
