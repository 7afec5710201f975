#include "core/base/json_kit.h"

namespace pelvora {

Json parseJson(const QByteArray& bytes) {
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        throw ParseError(std::string("malformed JSON: ") + e.what());
    }
}

QByteArray toJsonBytes(const Json& value) {
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

const Json& requiredObject(const Json& object, const char* key) {
    if (!object.is_object())
        throw ParseError(std::string("expected an object holding '") + key + "'");
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object())
        throw ParseError(std::string("'") + key + "' is not an object");
    return *it;
}

const Json& requiredArray(const Json& object, const char* key) {
    if (!object.is_object())
        throw ParseError(std::string("expected an object holding '") + key + "'");
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        throw ParseError(std::string("'") + key + "' is not an array");
    return *it;
}

} // namespace pelvora
