/*
 * Writes a fund's id and name as a small JSON text and reads it back, returning nothing for text
 * that does not hold both in the right types.
 */
#include "model/funds/default_fund.h"

#include "core/base/json_kit.h"

namespace pelvora {

QString defaultFundToJson(const DefaultFund& fund) {
    nlohmann::ordered_json json;
    json["id"] = fund.id;
    json["name"] = fund.name.toStdString();
    // Gives a single line with non-ASCII letters kept as they are; invalid UTF-8 would be replaced
    // instead of making dump throw.
    return QString::fromStdString(
        json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::optional<DefaultFund> defaultFundFromJson(const QString& text) {
    Json json;
    try {
        json = parseJson(text.toUtf8());
    } catch (const ParseError&) {
        return std::nullopt;
    }
    if (!json.is_object())
        return std::nullopt;
    const auto id = json.find("id");
    const auto name = json.find("name");
    if (id == json.end() || name == json.end() || !name->is_string() || !id->is_number_integer())
        return std::nullopt;
    // 9223372036854775808 still counts as an integer in the JSON library but exceeds qint64, and
    // get would turn it into a negative id.
    if (id->is_number_unsigned() && id->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return DefaultFund{id->get<qint64>(), QString::fromStdString(name->get<std::string>())};
}

} // namespace pelvora
