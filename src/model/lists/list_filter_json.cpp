/*
 * Builds the JSON values that list filters share. Most helpers write null for an unset value,
 * whereas a word set that restricts nothing is left out altogether.
 */
#include "model/lists/list_filter_json.h"

#include "core/l10n/validators.h"

#include <QSet>

namespace pelvora {

// Choosing no word and choosing every word both mean no restriction, so both give nothing. With
// all = {a, b}, the choice {b, a} gives nothing and {b, b} gives ["b"].
std::optional<Json> serverWordSetJson(const QStringList& chosen, const QStringList& all) {
    const QSet<QString> wanted(chosen.begin(), chosen.end());
    if (wanted.isEmpty())
        return std::nullopt;
    // Starts false for an empty `all`; otherwise the loop would find nothing lacking and drop the
    // choice.
    bool complete = !all.isEmpty();
    for (const QString& word : all)
        complete = complete && wanted.contains(word);
    if (complete)
        return std::nullopt;
    Json list = Json::array();
    QSet<QString> written;
    for (const QString& word : chosen) {
        if (written.contains(word))
            continue;
        written.insert(word);
        list.push_back(word);
    }
    return list;
}

void putServerWordSet(Json& filter, const char* key, const QStringList& chosen, const QStringList& all) {
    // When there is no list, the key is not touched, so a value already under it stays.
    if (auto list = serverWordSetJson(chosen, all))
        filter[key] = std::move(*list);
}

Json likePatternJson(const std::optional<QString>& text) {
    const auto pattern = toLikePattern(text);
    return pattern ? Json(*pattern) : Json();
}

Json moneyRangeJson(const std::optional<qint64>& from, const std::optional<qint64>& to) {
    return rangeJson(from, to, [](qint64 v) { return v; });
}

Json memberFilterJson(qint64 memberId, const std::optional<qint64>& leaderId) {
    Json o = Json::object();
    o["id"] = memberId;
    o["leaderID"] = leaderId ? Json(*leaderId) : Json();
    return o;
}

Json idListJson(const QList<qint64>& ids) {
    // Starting from an array makes an empty list [] and not null.
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back(id);
    return list;
}

} // namespace pelvora
